/*
 * Answers modal dialogs from inside the thread that is blocked by them. A command that opens a
 * dialog does not return until it closes, so a thread timer, served by the dialog's own message
 * loop, looks for a new dialog and hands it to the next act in line. The state of the innermost
 * run is reached through g_answering, which is put back when that run ends. The rest opens single
 * pages under a common parent window, finds windows by class, caption or owner, and turns taps and
 * typing into the messages a page expects.
 */
#include "tests/entry/entry_fixture.h"
#include "platform/shell/shell.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <set>

namespace
{

// The state of one AnswerDialogs call. It lives on that call's stack and borrows the acts and the
// counter. The dialogs in seen have been handed out already, as the timer keeps firing while they
// are open.
struct Answering {
    const std::vector<DialogAct> *acts;
    size_t next;
    std::set<HWND> seen;
    int *unexpected;
};
Answering *g_answering;

// #32770 is the window class of dialogs and message boxes alike. Child dialogs are the pages
// inside one and are passed over, and a dialog not yet visible is left for a later tick.
BOOL CALLBACK FindNewDialog(HWND hwnd, LPARAM found)
{
    if (ClassNameOf(hwnd) == L"#32770" && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) &&
        IsWindowVisible(hwnd) && !g_answering->seen.count(hwnd)) {
        *(HWND *)found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK AnswerTimer(HWND, UINT, UINT_PTR, DWORD)
{
    Answering *a = g_answering;
    if (!a)
        return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindNewDialog, (LPARAM)&dialog);
    if (!dialog)
        return;
    // An act may pump messages; a dialog that opens meanwhile is answered from in there.
    a->seen.insert(dialog);
    // The index moves on before the act runs, so a dialog opened by that act gets the following
    // act and not the same one again.
    if (a->next < a->acts->size()) {
        (*a->acts)[a->next++](dialog);
    } else {
        // Ended at once, because with no act left for it the command would never return.
        ++*a->unexpected;
        EndDialog(dialog, IDABORT);
    }
}

BOOL CALLBACK FindChildDialog(HWND hwnd, LPARAM lParam)
{
    auto *search = (std::pair<const wchar_t *, HWND> *)lParam;
    if (ClassNameOf(hwnd) == L"#32770" && WindowText(hwnd) == search->first) {
        search->second = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Gives null while the page has not been made, which the waiting loops below rely on.
HWND ChildDialog(HWND dialog, const wchar_t *caption)
{
    std::pair<const wchar_t *, HWND> search = {caption, nullptr};
    EnumChildWindows(dialog, FindChildDialog, (LPARAM)&search);
    return search.second;
}

} // namespace

void EntryTest::AnswerDialogs(const std::function<void()> &command,
                              const std::vector<DialogAct> &acts)
{
    // The counter is the fixture's own, so unexpected dialogs add up over all the commands of a
    // test.
    Answering answering = {&acts, 0, {}, &unexpectedDialogs};
    Answering *outer = g_answering;
    g_answering = &answering;
    // Without a window the timer gets its id from the system, and KillTimer needs that id.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerTimer);
    command();
    KillTimer(nullptr, timer);
    g_answering = outer;
    // Catches dialogs that never came. Surplus ones do not fail here; tests look at
    // unexpectedDialogs for those.
    EXPECT_EQ(acts.size(), answering.next) << "dialogs answered";
}

INT_PTR EntryTest::RunEntryDialog(PaymentRecord *record, const DialogAct &act)
{
    INT_PTR result = 0;
    AnswerDialogs([&] { result = RunDialog(main, IDD_ENTRY, EntryDialogProc, (LPARAM)record); },
                  {[&](HWND dialog) {
                      ASSERT_TRUE(
                          PumpUntil([&] { return DetailPage(dialog) && NotePage(dialog); }));
                      PumpFor(20);
                      act(dialog);
                  }});
    return result;
}

void EntryTest::RunCommand(WORD command, const std::vector<DialogAct> &acts)
{
    std::vector<DialogAct> waiting;
    for (const DialogAct &act : acts)
        waiting.push_back([act](HWND dialog) {
            // The entry dialog makes its pages once it runs.
            if (WindowText(dialog) == L"明細")
                PumpUntil([&] { return DetailPage(dialog) && NotePage(dialog); });
            PumpFor(20);
            act(dialog);
        });
    // Returns only when the command and its dialogs are done, so the results can be read right
    // after.
    AnswerDialogs([&] { SendMessageW(main, WM_COMMAND, command, 0); }, waiting);
    PumpFor(30);
}

// The pages go with their parent first, while what the base class set up still stands.
void EntryTest::TearDown()
{
    if (pageParent)
        DestroyWindow(pageParent);
    pageParent = nullptr;
    MainWindowTest::TearDown();
}

HWND EntryTest::OpenDetailPage(PaymentRecord *record)
{
    return OpenPage(IDD_DETAIL_PAGE, DetailPageProc, record);
}

HWND EntryTest::OpenPage(int templateId, DLGPROC proc, PaymentRecord *record)
{
    // Made by the first page a test opens and shared by the later ones.
    if (!pageParent)
        pageParent = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                     nullptr, nullptr, nullptr, nullptr);
    HRSRC found = FindResourceW(g_app.Instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HWND page = CreateDialogIndirectParamW(
        g_app.Instance, (LPCDLGTEMPLATEW)LockResource(LoadResource(g_app.Instance, found)),
        pageParent, proc, (LPARAM)record);
    PumpFor(10);
    return page;
}

HWND EntryTest::DetailPage(HWND dialog)
{
    return ChildDialog(dialog, L"詳細");
}

HWND EntryTest::NotePage(HWND dialog)
{
    return ChildDialog(dialog, L"備考");
}

HWND EntryTest::SoftKeyBar(HWND dialog)
{
    // The bar is a top-level window owned by the dialog and not its child, so it is searched among
    // the thread's windows by owner.
    std::pair<HWND, HWND> search = {dialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            auto *s = (std::pair<HWND, HWND> *)lParam;
            if (ClassNameOf(hwnd) == L"NuvaroMenuBar" && GetWindow(hwnd, GW_OWNER) == s->first) {
                s->second = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.second;
}

void EntryTest::TapSoftKey(HWND dialog, int index)
{
    HWND bar = SoftKeyBar(dialog);
    ASSERT_TRUE(bar);
    RECT rc;
    GetClientRect(bar, &rc);
    // The two keys share the width equally and the tap lands in the middle of one: on a bar 240
    // wide, key 0 is hit at 60 and key 1 at 180.
    LPARAM at = MAKELPARAM(rc.right * (2 * index + 1) / 4, rc.bottom / 2);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(bar, WM_LBUTTONUP, 0, at);
    PumpFor(30);
}

// Posted, so the act returns before the box begins to close.
void EntryTest::Answer(HWND box, int button)
{
    PostMessageW(box, WM_COMMAND, button, 0);
}

std::wstring EntryTest::ComboText(HWND combo)
{
    return WindowText(combo);
}

void EntryTest::TypeInto(HWND page, int id, const wchar_t *text)
{
    HWND control = GetDlgItem(page, id);
    SetWindowTextW(control, text);
    // A combo box does not report text set by the program, so the page is told by hand. A
    // single-line edit control sends its own EN_CHANGE.
    if (ClassNameOf(control) == L"ComboBox")
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), (LPARAM)control);
    PumpFor(10);
}

void EntryTest::ChooseItem(HWND page, const wchar_t *name)
{
    HWND selector = GetDlgItem(page, IDC_DETAIL_ITEM);
    // Selects the first row that begins with the name and notifies nobody, hence the message that
    // follows.
    SendMessageW(selector, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)name);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_DETAIL_ITEM, CBN_CLOSEUP), (LPARAM)selector);
    PumpFor(10);
}

// A zeroed record outside the ledger, dated today at 00:59:59.999. The caller releases it with
// FreeRecord.
PaymentRecord *EntryTest::NewRecord()
{
    PaymentRecord *record =
        (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));
    SYSTEMTIME st;
    GetLocalTime(&st);
    record->Date = Date(st.wYear, st.wMonth, st.wDay, 0, 59, 59, 999);
    return record;
}

// For records that are in no list. The note is a separate block and goes first, as its pointer is
// lost with the record.
void EntryTest::FreeRecord(PaymentRecord *record)
{
    if (record->Note)
        HeapFree(g_app.Heap, 0, record->Note);
    HeapFree(g_app.Heap, 0, record);
}

// Converts without regard to time zones, and Time below does the reverse, so hours and
// milliseconds come back just as they were given.
FILETIME EntryTest::Date(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                         WORD millisecond)
{
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = millisecond;
    FILETIME date = {};
    SystemTimeToFileTime(&st, &date);
    return date;
}

SYSTEMTIME EntryTest::Time(const FILETIME &date)
{
    SYSTEMTIME st = {};
    FileTimeToSystemTime(&date, &st);
    return st;
}
