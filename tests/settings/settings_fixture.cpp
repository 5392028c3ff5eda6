/*
 * Runs the settings dialogs modally for tests and acts on them from timers, because the test's own
 * code is blocked while a modal loop runs. SetUp starts a 30 ms thread timer that answers message
 * boxes and collects their texts through g_messages, while KeysThen injects keystrokes and leaves
 * a follow-up in g_then for a one-shot timer. Both dialog runners drop a follow-up that did not
 * fire before they pump messages again. The remaining helpers hold the volume file open, or load
 * the stored items and then put the in-memory list back.
 */
#include "tests/settings/settings_fixture.h"
#include "model/ledger_lists.h"
#include "ui/main/main_window.h"

namespace
{

std::vector<std::wstring> *g_messages;

// A message box is a dialog whose caption is the window title and that has no procedure
// of ours; it is answered as soon as it shows.
BOOL CALLBACK AnswerMessageBox(HWND hwnd, LPARAM)
{
    if (ClassNameOf(hwnd) == L"#32770" && IsWindowVisible(hwnd) &&
        WindowText(hwnd) == g_app.WindowTitle && GetDlgItem(hwnd, IDOK)) {
        if (g_messages)
            g_messages->push_back(MessageBoxMessage(hwnd));
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK WatchMessageBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), AnswerMessageBox, 0);
}

UINT_PTR g_watch;

std::function<void()> g_then;
UINT_PTR g_thenTimer;

void CALLBACK RunThen(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    g_thenTimer = 0;
    // Emptying g_then before the call lets then() call KeysThen again: the nested call sets its
    // own function and timer, and nothing here overwrites them afterwards.
    std::function<void()> then = std::move(g_then);
    g_then = nullptr;
    if (then)
        then();
}

// A dialog that ended before its keys were handled (Enter taken for OK, say) leaves then()
// waiting; it must not run later on a finished test.
void DropPendingThen()
{
    if (!g_thenTimer)
        return;
    KillTimer(nullptr, g_thenTimer);
    g_thenTimer = 0;
    g_then = nullptr;
    ADD_FAILURE() << "the dialog ended before its keys were handled";
}

} // namespace

void SettingsDialogTest::SetUp()
{
    MainWindowTest::SetUp();
    ASSERT_TRUE(EnsureLedgerVolume());
    g_messages = &messages;
    g_watch = SetTimer(nullptr, 0, 30, WatchMessageBoxes);
}

void SettingsDialogTest::TearDown()
{
    KillTimer(nullptr, g_watch);
    g_messages = nullptr;
    UnblockVolume();
    MainWindowTest::TearDown();
}

void SettingsDialogTest::RunCommand(WORD command, const std::function<void(HWND)> &act)
{
    DriveModal([&] { return SendMessageW(main, WM_COMMAND, command, 0); }, act);
    // Comes before the pumping, which could otherwise let the timer run then() against a dialog
    // that is gone.
    DropPendingThen();
    PumpFor(30);
}

INT_PTR SettingsDialogTest::RunTemplate(int templateId, DLGPROC proc,
                                        const std::function<void(HWND)> &act)
{
    INT_PTR result = DriveModal([&] { return RunDialog(main, templateId, proc, 0); }, act);
    DropPendingThen();
    PumpFor(30);
    return result;
}

void SettingsDialogTest::Press(HWND dlg, WORD command)
{
    PostMessageW(dlg, WM_COMMAND, command, 0);
}

void SettingsDialogTest::KeysThen(const std::vector<WORD> &keys, std::function<void()> then)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    g_then = std::move(then);
    SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
    // Timer messages rank below input in the queue, so keys already waiting are taken out first;
    // the 150 ms gives injected keys time to arrive there.
    g_thenTimer = SetTimer(nullptr, 0, 150, RunThen);
}

void SettingsDialogTest::BlockVolume()
{
    std::wstring path = objectStore + L"\\NuvaroMemoWM.vol";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
    // Share mode 0 makes any other open of this file fail until the handle is closed.
    blocker = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, blocker);
}

void SettingsDialogTest::UnblockVolume()
{
    if (blocker != INVALID_HANDLE_VALUE)
        CloseHandle(blocker);
    blocker = INVALID_HANDLE_VALUE;
}

std::vector<DWORD> SettingsDialogTest::StoredItemFlags()
{
    // Keeps the live nodes reachable through a copy of the list head, so that LoadLedger can fill
    // an empty list and only the loaded nodes are freed.
    ItemRecord held = g_app.Items;
    LONG longest = g_app.MaxItemNameLength;
    WORD links[4];
    memcpy(links, g_app.LinkItems, sizeof(links));
    g_app.Items.Next = nullptr;
    std::vector<DWORD> flags;
    if (LoadLedger(DBSEL_ITEM))
        for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
            flags.push_back(item->Flag);
    FreeItemList(&g_app.Items);
    g_app.Items = held;
    // The first live node links back to the head inside g_app, so the link is set again once the
    // head is restored.
    if (held.Next)
        held.Next->Prev = &g_app.Items;
    g_app.MaxItemNameLength = longest;
    memcpy(g_app.LinkItems, links, sizeof(links));
    return flags;
}
