// New entries made in the running program through taps, keys and typed text, and what the
// volume holds after the program ends.
#include "locale/locale.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "tests/main/ledger_fixture.h"
#include "tests/support/test_support.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs NuvaroMemoWM.exe as a child process on an object store made for the test and drives it with
// screen taps and key presses. Start launches it and waits for the expected rows, the tests find
// its windows by class and caption and read them across the process boundary, and Stop closes it
// and waits for its end. g_app here is the test process's own copy: StoreTwoItemLedger fills and
// stores it before a start, and LoadLedger reads the stored ledger back after a stop.
const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";
const WCHAR TITLE[] = L"ぬばろMemoWM";

class EntryProgramTest : public ::testing::Test
{
  protected:
    std::wstring store;
    ChildProcess child;

    void SetUp() override
    {
        store = MakeObjectStore(L"nme");
        g_app.Heap = GetProcessHeap();
        ClearLedger();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test before Stop, so the child may still be held here; it is
        // dealt with before its store is removed.
        if (child.process)
            WaitChild(&child, 0);
        ClearLedger();
        RemoveObjectStore(store);
    }

    // The program's main window once it shows rows entries.
    HWND Start(int rows)
    {
        if (!StartChild(PathNextToTest(L"NuvaroMemoWM.exe"), &child,
                        {L"NUVARO_OBJECT_STORE=" + store}))
            return nullptr;
        HWND main = WaitForWindow(CLASS_NAME, TITLE);
        // The row count alone would not show that the totals are filled in, so the cash field must
        // have text too. A null return leaves the child to TearDown.
        bool shown = main && PumpUntil([&] {
                         return IsWindowVisible(main) && ListViewRowCount(List(main)) == rows &&
                                WindowText(GetDlgItem(main, IDC_CASH)) != L"";
                     });
        if (!shown)
            return nullptr;
        // A tap on the list makes the program the one that takes the keys.
        RECT rc;
        GetWindowRect(List(main), &rc);
        // The tap lands 4 pixels above the lower edge, away from the first rows.
        ClickScreen({(rc.left + rc.right) / 2, rc.bottom - 4});
        PumpUntil([&] { return GetForegroundWindow() == main; }, 2000);
        return main;
    }
    long Stop(HWND main)
    {
        // Posted, not sent, so the test goes straight on to waiting for the process to end.
        PostMessageW(main, WM_CLOSE, 0, 0);
        return WaitChild(&child);
    }
    static HWND List(HWND main)
    {
        return GetDlgItem(main, IDC_ENTRY_LIST);
    }

    static HWND SoftKeyBarOf(HWND owner)
    {
        // Carries the owner to look for in first and the bar found in second, because the callback
        // captures nothing and gets only lParam. The bar is a top-level window owned by the main
        // window or dialog, not a child of it, so a search among children would miss it.
        std::pair<HWND, HWND> search = {owner, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM lParam) -> BOOL {
                auto *s = (std::pair<HWND, HWND> *)lParam;
                if (ClassNameOf(hwnd) == L"NuvaroMenuBar" &&
                    GetWindow(hwnd, GW_OWNER) == s->first) {
                    s->second = hwnd;
                    // FALSE stops the enumeration at the first match; with no match second stays
                    // null.
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&search);
        return search.second;
    }
    static void TapSoftKey(HWND owner, int index)
    {
        RECT rc;
        GetWindowRect(SoftKeyBarOf(owner), &rc);
        // Aims at the middle of the left or right half: on a bar 240 pixels wide, index 0 gives
        // 240 * 1 / 4 = 60 and index 1 gives 240 * 3 / 4 = 180.
        ClickScreen(
            {rc.left + (rc.right - rc.left) * (2 * index + 1) / 4, (rc.top + rc.bottom) / 2});
    }
    // A tap near the left end of a control, where a combo box has its text.
    static void Tap(HWND control)
    {
        RECT rc;
        GetWindowRect(control, &rc);
        ClickScreen({rc.left + 8, (rc.top + rc.bottom) / 2});
    }
    static HWND EntryDialog()
    {
        // Waits for the frame first and then for its detail page, since the tests go on to use
        // controls on that page. The short pump after that lets the dialog settle before keys are
        // sent. Null means no dialog came within 3 seconds.
        HWND dialog = WaitForWindow(L"#32770", L"明細", 3000);
        if (dialog)
            PumpUntil([&] { return DetailPage(dialog) && IsWindowVisible(dialog); });
        PumpFor(100);
        return dialog;
    }
    static HWND DetailPage(HWND dialog)
    {
        // The pages are child dialogs of the frame, told apart by their captions. The entry's
        // controls belong to the page, so GetDlgItem has to be given the page and not the frame.
        return FindWindowExW(dialog, nullptr, L"#32770", L"詳細");
    }
    static HWND NotePage(HWND dialog)
    {
        return FindWindowExW(dialog, nullptr, L"#32770", L"備考");
    }
    static bool DialogGone()
    {
        return PumpUntil([] { return !FindWindowW(L"#32770", L"明細"); }, 3000);
    }
    static std::wstring Money(LONG amount)
    {
        // Expected amounts go through the same formatting code as the ledger's, so the tests do
        // not depend on one currency format.
        LoadCurrencyFormat();
        WCHAR text[MONEY_TEXT_CAPACITY];
        FormatMoney(amount, text);
        return text;
    }
};

TEST_F(EntryProgramTest, WithoutItemsOnlyCtrlNOpensTheDialogAndItsEntryIsDiscarded)
{
    HWND main = Start(0);
    ASSERT_TRUE(main);
    TapSoftKey(main, 0);
    // Gives a dialog that should not open time to appear before its absence is checked.
    PumpFor(300);
    EXPECT_FALSE(FindWindowW(L"#32770", L"明細")) << "新規 is disabled without items";

    PressKey('N', true);
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "Ctrl+N opens the entry dialog";
    HWND page = DetailPage(dialog);
    EXPECT_EQ(0, SendDlgItemMessageW(page, IDC_DETAIL_ITEM, CB_GETCOUNT, 0, 0));
    Tap(GetDlgItem(page, IDC_DETAIL_ARTICLE));
    TypeText(L"パン");
    Tap(GetDlgItem(page, IDC_DETAIL_AMOUNT));
    TypeText(L"300");
    TapSoftKey(dialog, 0);
    ASSERT_TRUE(DialogGone()) << "an article and an amount complete the entry";
    // The list is expected to stay empty, so there is no change to wait for; the pause gives a
    // wrongly added row time to show.
    PumpFor(200);
    EXPECT_EQ(0, ListViewRowCount(List(main)));
    EXPECT_EQ(0, Stop(main));

    // Loaded only after Stop, when the program has ended and can no longer write to the store.
    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    EXPECT_EQ(nullptr, g_app.Payments.Next) << "nothing stored";
}

// GetWindowTextW does not ask a window of another process for its text.
std::wstring ControlText(HWND control)
{
    WCHAR text[300] = L"";
    // The system carries the text of WM_GETTEXT between processes, so a local buffer will do. It
    // does not do so for the list view messages below, whose structures need memory in the other
    // process.
    SendMessageW(control, WM_GETTEXT, 300, (LPARAM)text);
    return text;
}

// A cell of a list view of another process, read through memory of that process.
std::wstring RemoteCellText(HWND list, int row, int column)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    // The question mark keeps a process that could not be opened apart from an empty cell.
    if (!process)
        return L"?";
    const int capacity = 130;
    // One block holds the LVITEMW and, right behind it, the room for the text.
    BYTE *remote = (BYTE *)VirtualAllocEx(
        process, nullptr, sizeof(LVITEMW) + capacity * sizeof(WCHAR), MEM_COMMIT, PAGE_READWRITE);
    LVITEMW item = {};
    item.iSubItem = column;
    // This must be an address in the list's process, because the control there writes through it.
    // The structure is copied byte for byte, so test and program need the same pointer size.
    item.pszText = (WCHAR *)(remote + sizeof(LVITEMW));
    item.cchTextMax = capacity;
    WriteProcessMemory(process, remote, &item, sizeof(item), nullptr);
    SendMessageW(list, LVM_GETITEMTEXTW, row, (LPARAM)remote);
    WCHAR text[capacity] = L"";
    ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof(text), nullptr);
    // Ends the text even when the cell filled the whole buffer; at most 129 characters come back.
    text[capacity - 1] = 0;
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

// Sends a list view message whose lParam points at a structure, through memory of the list's
// process; the structure comes back changed.
template <typename T> void RemoteListMessage(HWND list, UINT msg, WPARAM wParam, T *data)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return;
    void *remote = VirtualAllocEx(process, nullptr, sizeof(T), MEM_COMMIT, PAGE_READWRITE);
    // Copied in as well as out, because some messages read the structure first: TapRow passes the
    // wanted part of the row in it. T must hold no pointers into this process. If the process
    // cannot be opened, data stays as it was.
    WriteProcessMemory(process, remote, data, sizeof(T), nullptr);
    SendMessageW(list, msg, wParam, (LPARAM)remote);
    ReadProcessMemory(process, remote, data, sizeof(T), nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

void TapRow(HWND list, int row)
{
    RECT rc = {};
    // LVM_GETITEMRECT takes the part wanted in left and then overwrites it with the answer, here
    // the label's rectangle in client coordinates.
    rc.left = LVIR_LABEL;
    RemoteListMessage(list, LVM_GETITEMRECT, row, &rc);
    POINT at = {rc.left + 4, (rc.top + rc.bottom) / 2};
    ClientToScreen(list, &at);
    ClickScreen(at);
}

void TapButton(HWND box, int id)
{
    RECT rc;
    GetWindowRect(GetDlgItem(box, id), &rc);
    ClickScreen({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// Two items with articles and two entries of earlier days, stored, then released.
void StoreTwoItemLedger()
{
    ASSERT_TRUE(EnsureLedgerVolume());
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *fares = AddItem(2, L"交通費");
    AddArticle(food, 1, L"昼食");
    AddArticle(food, 2, L"夕食");
    AddArticle(fares, 1, L"電車");
    // Rows are listed newest first, so row 0 is the 1200 of the 10th and row 1 the 300 of the 5th;
    // the tests tap and compare by these positions.
    AddEntry(2026, 12, 10, 1, 1, 1200);
    AddEntry(2026, 12, 5, 2, 1, 300);
    g_app.InitMoney = 10000;
    ASSERT_TRUE(RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // The test's copy is emptied so that a later LoadLedger shows only what the store holds.
    ClearLedger();
}

// The second row of a dropped-down combo box list, tapped.
void TapSecondRowOfDroppedList(HWND combo)
{
    HWND list = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // The dropped list is a top-level window of its own and not a child of the combo box, so
        // it is looked up by its system class.
        list = FindWindowW(L"ComboLBox", nullptr);
        return list && IsWindowVisible(list);
    }));
    RECT rc;
    GetWindowRect(list, &rc);
    int rowHeight = (int)SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    // One and a half row heights down is the middle of the second row: with rows of 20 pixels, 20
    // + 10 = 30.
    ClickScreen({rc.left + 10, rc.top + rowHeight + rowHeight / 2});
}

TEST_F(EntryProgramTest, EntryTypedInFullIsTheTopRowWithTheTotalsAndIsThereAfterARestart)
{
    StoreTwoItemLedger();
    HWND main = Start(2);
    ASSERT_TRUE(main);
    TapSoftKey(main, 0);
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    HWND page = DetailPage(dialog);

    // The date picker has the focus: the third field, the day, one back.
    for (int i = 0; i < 3; i++)
        PressKey(VK_RIGHT);
    PressKey(VK_DOWN);
    HWND item = GetDlgItem(page, IDC_DETAIL_ITEM);
    RECT rc;
    GetWindowRect(item, &rc);
    // Near the right edge is the drop-down arrow, which opens the list.
    ClickScreen({rc.right - 5, (rc.top + rc.bottom) / 2});
    TapSecondRowOfDroppedList(item);
    ASSERT_TRUE(PumpUntil([&] { return ControlText(item) == L"交通費"; }));
    HWND article = GetDlgItem(page, IDC_DETAIL_ARTICLE);
    EXPECT_TRUE(PumpUntil([&] { return ControlText(article) == L"電車"; }))
        << "closing the item list shows that item's first article";
    Tap(article);
    PressKey(VK_END);
    // Four presses are more than the two characters of 電車 need; the extra ones find nothing to
    // delete.
    for (int i = 0; i < 4; i++)
        PressKey(VK_BACK);
    // 交通費 has no article of this name, so OK must add one; the checks at the end look for it.
    TypeText(L"定期券");
    Tap(GetDlgItem(page, IDC_DETAIL_AMOUNT));
    TypeText(L"6400");

    HWND tabs = GetDlgItem(dialog, IDC_ENTRY_TABS);
    GetWindowRect(tabs, &rc);
    // Taps along the tab strip at the bottom in steps of 12 pixels until the note page shows, so
    // the test needs no tab widths.
    for (int x = rc.left + 10; x < rc.right && !IsWindowVisible(NotePage(dialog)); x += 12)
        ClickScreen({x, rc.bottom - 6});
    ASSERT_TRUE(IsWindowVisible(NotePage(dialog)));
    Tap(GetDlgItem(NotePage(dialog), IDC_NOTE_TEXT));
    TypeText(L"通勤");
    // Enter must start a new line in the note and not close the dialog; it is stored as a carriage
    // return and a line feed.
    PressKey(VK_RETURN);
    TypeText(L"3か月");
    TapSoftKey(dialog, 0);
    ASSERT_TRUE(DialogGone());

    HWND list = List(main);
    ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(list) == 3; }));
    std::vector<std::wstring> top = {RemoteCellText(list, 0, 1), RemoteCellText(list, 0, 2),
                                     RemoteCellText(list, 0, 3)};
    EXPECT_EQ(std::vector<std::wstring>({L"交通費", L"定期券", Money(6400)}), top);
    // The date text is kept to be compared with the same cell after the restart.
    std::wstring date = RemoteCellText(list, 0, 0);
    // The subtotal is 1200 + 300 + 6400 = 7900, and the cash is the initial 10000 less that, 2100.
    EXPECT_EQ(Money(1200 + 300 + 6400), WindowText(GetDlgItem(main, IDC_SUBTOTAL)));
    EXPECT_EQ(Money(10000 - 7900), WindowText(GetDlgItem(main, IDC_CASH)));
    EXPECT_EQ(0, Stop(main));

    main = Start(3);
    ASSERT_TRUE(main);
    EXPECT_EQ(top, std::vector<std::wstring>({RemoteCellText(List(main), 0, 1),
                                              RemoteCellText(List(main), 0, 2),
                                              RemoteCellText(List(main), 0, 3)}));
    EXPECT_EQ(date, RemoteCellText(List(main), 0, 0));
    EXPECT_EQ(0, Stop(main));

    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    PaymentRecord *entry = g_app.Payments.Next;
    ASSERT_TRUE(entry);
    EXPECT_EQ(2, entry->ItemIndex);
    // The item had article 1 only, so the added one gets index 2.
    EXPECT_EQ(2, entry->ArticleIndex);
    EXPECT_EQ(6400.0f, entry->Money);
    ASSERT_TRUE(entry->Note);
    EXPECT_STREQ(L"通勤\r\n3か月", entry->Note);
    SYSTEMTIME st, today;
    FileTimeToSystemTime(&entry->Date, &st);
    GetLocalTime(&today);
    // Only the day field was stepped, and these checks count on that not carrying into the month
    // or year.
    EXPECT_EQ(today.wYear, st.wYear);
    EXPECT_EQ(today.wMonth, st.wMonth);
    EXPECT_NE(today.wDay, st.wDay) << "the day was changed";
    // Items and Articles are list heads: this walks to the second item, 交通費, and to its second
    // article.
    ArticleRecord *added = g_app.Items.Next->Next->Articles.Next->Next;
    ASSERT_TRUE(added);
    EXPECT_STREQ(L"定期券", added->Name);
    EXPECT_EQ((DWORD)ARTICLE_ADDED, added->Flag);
}

TEST_F(EntryProgramTest, CtrlMChangesTheTappedEntryInPlaceAndCtrlDDeletesItOnlyOnYes)
{
    StoreTwoItemLedger();
    HWND main = Start(2);
    ASSERT_TRUE(main);
    HWND list = List(main);
    TapRow(list, 1);
    PressKey('M', true);
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    HWND amount = GetDlgItem(DetailPage(dialog), IDC_DETAIL_AMOUNT);
    EXPECT_EQ(L"300", ControlText(amount));
    Tap(amount);
    PressKey(VK_END);
    // Three presses clear the three digits of 300.
    for (int i = 0; i < 3; i++)
        PressKey(VK_BACK);
    TypeText(L"350");
    TapSoftKey(dialog, 0);
    ASSERT_TRUE(DialogGone());
    ASSERT_TRUE(PumpUntil([&] { return RemoteCellText(list, 1, 3) == Money(350); }));
    // The date was not touched, so the entry keeps its row.
    EXPECT_EQ(L"交通費", RemoteCellText(list, 1, 1)) << "the same place";
    EXPECT_EQ(1, ListViewSelectedRow(list));
    // Back from the dialog, the keys reach the list without a tap.
    PressKey(VK_UP);
    EXPECT_TRUE(PumpUntil([&] { return ListViewSelectedRow(list) == 0; }))
        << "the up key moved no selection";

    // No comes first: it must leave both rows, so that the second round still has a row 1 to
    // delete.
    for (int answer : {IDNO, IDYES}) {
        TapRow(list, 1);
        PressKey('D', true);
        // The message box carries the main window's title, so the dialog class is what tells them
        // apart.
        HWND box = WaitForWindow(L"#32770", TITLE, 3000);
        ASSERT_TRUE(box);
        PumpFor(100);
        EXPECT_EQ(L"12/05\n交通費\n電車\nを削除しますか？", MessageBoxMessage(box));
        TapButton(box, answer);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }));
        PumpFor(200);
        // Two rows remain after No and one after Yes.
        EXPECT_EQ(answer == IDNO ? 2 : 1, ListViewRowCount(list));
    }
    EXPECT_EQ(L"食費", RemoteCellText(list, 0, 1));
    EXPECT_EQ(Money(1200), ControlText(GetDlgItem(main, IDC_SUBTOTAL)));
    EXPECT_EQ(0, Stop(main));

    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    ASSERT_TRUE(g_app.Payments.Next);
    EXPECT_EQ(1200.0f, g_app.Payments.Next->Money);
    EXPECT_EQ(nullptr, g_app.Payments.Next->Next);
}

TEST_F(EntryProgramTest, CancelAndCloseLeaveTheEntryAndANewDateMovesIt)
{
    StoreTwoItemLedger();
    HWND main = Start(2);
    ASSERT_TRUE(main);
    HWND list = List(main);
    struct Case {
        const char *name;
        std::function<void(HWND)> end;
    } cases[] = {
        {"キャンセル", [](HWND dialog) { TapSoftKey(dialog, 1); }},
        {"WM_CLOSE", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
    };
    for (const Case &c : cases) {
        TapRow(list, 0);
        PressKey('M', true);
        HWND dialog = EntryDialog();
        ASSERT_TRUE(dialog) << c.name;
        HWND page = DetailPage(dialog);
        // Date, article and amount are all changed, so a page that wrote any of them early would
        // be noticed. The row check below covers item, article and amount; the date is covered by
        // the last part, which must start from the 10th to reach the 3rd.
        PressKey(VK_RIGHT);
        PressKey(VK_DOWN);
        Tap(GetDlgItem(page, IDC_DETAIL_ARTICLE));
        TypeText(L"X");
        Tap(GetDlgItem(page, IDC_DETAIL_AMOUNT));
        TypeText(L"9");
        c.end(dialog);
        ASSERT_TRUE(DialogGone()) << c.name;
        PumpFor(200);
        EXPECT_EQ(std::vector<std::wstring>({L"食費", L"昼食", Money(1200)}),
                  std::vector<std::wstring>({RemoteCellText(list, 0, 1), RemoteCellText(list, 0, 2),
                                             RemoteCellText(list, 0, 3)}))
            << c.name;
    }

    // The day of the 10th, seven days back: older than the other entry's 5th.
    TapRow(list, 0);
    PressKey('M', true);
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog);
    for (int i = 0; i < 3; i++)
        PressKey(VK_RIGHT);
    // 10 - 7 = 3, which is before the 5th, so the entry has to change places with the other one.
    for (int i = 0; i < 7; i++)
        PressKey(VK_DOWN);
    TapSoftKey(dialog, 0);
    ASSERT_TRUE(DialogGone());
    ASSERT_TRUE(PumpUntil([&] { return RemoteCellText(list, 1, 1) == L"食費"; }))
        << "moved below the entry of the 5th";
    EXPECT_EQ(L"交通費", RemoteCellText(list, 0, 1));
    // The selection follows the moved entry to its new row.
    EXPECT_EQ(1, ListViewSelectedRow(list));
    EXPECT_EQ(0, Stop(main));

    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // The stored order is newest first as well: 交通費 of the 5th, then 食費 of the 3rd.
    PaymentRecord *fares = g_app.Payments.Next;
    ASSERT_TRUE(fares && fares->Next);
    PaymentRecord *food = fares->Next;
    SYSTEMTIME st;
    FileTimeToSystemTime(&fares->Date, &st);
    EXPECT_EQ(std::vector<int>({5, 0, 0, 0, 0}),
              std::vector<int>({st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}))
        << "the entry left alone keeps its date and time";
    FileTimeToSystemTime(&food->Date, &st);
    EXPECT_EQ(
        std::vector<int>({12, 3, 0, 0, 0, 0}),
        std::vector<int>({st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds}))
        << "alone on its new day: the whole hour it had";
    EXPECT_EQ(1200.0f, food->Money);
    EXPECT_EQ(1, food->ArticleIndex);
    // The second article's Next is null, so 食費 still has its two and the cancelled text left none
    // behind.
    EXPECT_EQ(nullptr, g_app.Items.Next->Articles.Next->Next->Next) << "no article was added";
}

} // namespace
