// Real taps on the soft keys, the popup and the navigation bar. These tests run alone: input
// goes to whatever window is under the pointer.
#include "tests/shell/shell_fixture.h"

namespace
{

// Clicks popup items in turn from inside the popup's own loop, which the tap entered.
struct PopupClicks {
    HMENU popup;
    std::vector<int> positions;
    // Index into positions of the item to click next.
    size_t next;
    int ticks;
    // Set when a further click is due and the popup is still there; a popup closed by the first
    // click leaves it false.
    bool stillOpenAfterEachClick;
};
// Global because a timer callback gets no pointer of the caller's.
PopupClicks g_clicks;

// Menus of all programs share the class #32768, so the search skips hidden ones and those of other
// threads.
HWND OpenPopupWindow()
{
    HWND menu = nullptr;
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)))
        if (IsWindowVisible(menu) &&
            GetWindowThreadProcessId(menu, nullptr) == GetCurrentThreadId())
            return menu;
    return nullptr;
}

// Runs from the popup's message loop, which dispatches the timer while the test's own code is held
// up by the menu.
void CALLBACK ClickPopupItems(HWND, UINT, UINT_PTR, DWORD)
{
    // The order matters: ticks count only while the popup is open and items remain. Every fifth
    // tick gets past this line, so with a 20 ms timer the clicks come about 100 ms apart, which
    // gives the popup time to react to one before the next.
    if (!OpenPopupWindow() || g_clicks.next >= g_clicks.positions.size() || ++g_clicks.ticks % 5)
        return;
    if (g_clicks.next > 0)
        g_clicks.stillOpenAfterEachClick = true;
    RECT item;
    // Advances even if the rectangle can't be had, so an item is tried once.
    if (GetMenuItemRect(nullptr, g_clicks.popup, g_clicks.positions[g_clicks.next++], &item))
        QueueClick({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

// The same point as TapSoftKey uses, turned into screen coordinates because real input is aimed at
// the screen.
POINT SoftKeyOnScreen(HWND bar, int index)
{
    SIZE size = ClientSizeOf(bar);
    POINT pt = {size.cx * (2 * index + 1) / 4, size.cy / 2};
    ClientToScreen(bar, &pt);
    return pt;
}

TEST_F(ShellTest, RealTapOnTheRightSoftKeyOpensThePopupAndItsItemReachesTheParent)
{
    HWND window = Window();
    HWND bar = CreateTestMenuBar(window, IDR_TEST_MENU);
    ASSERT_TRUE(bar);
    HMENU popup = (HMENU)SendMessageW(bar, SHCMBM_GETSUBMENU, 0, IDM_TEST_FUNCTIONS);
    EnableMenuItem(popup, IDM_TEST_EXPORT, MF_BYCOMMAND | MF_GRAYED);
    SetForegroundWindow(window);
    PumpFor(50);

    // Filled in before the timer starts, since the callback reads it from its first tick on.
    g_clicks = {popup, {0, 1}, 0, 0, false}; // the greyed "データ書き出し", then "精算"
    UINT_PTR timer = SetTimer(nullptr, 0, 20, ClickPopupItems);
    ClickScreen(SoftKeyOnScreen(bar, 1));
    EXPECT_TRUE(PumpUntil([] { return !g_received.commands.empty(); }, 3000));
    KillTimer(nullptr, timer);
    // Exactly one command: the greyed item, clicked first, must have sent none.
    EXPECT_EQ(std::vector<WORD>{IDM_TEST_SETTLE}, g_received.commands);
    EXPECT_TRUE(g_clicks.stillOpenAfterEachClick) << "the greyed item left the popup open";
    EXPECT_FALSE(OpenPopupWindow());
}

TEST_F(ShellTest, RealTapOnAPlainSoftKeySendsItsCommandUnlessDisabled)
{
    HWND window = Window();
    HWND bar = CreateTestMenuBar(window, IDR_TEST_MENU);
    SetForegroundWindow(window);
    SHEnableSoftkey(bar, 0, TRUE, FALSE);
    ClickScreen(SoftKeyOnScreen(bar, 0));
    // That nothing arrives can't be waited for, so the test gives a command 50 ms to show up.
    PumpFor(50);
    EXPECT_TRUE(g_received.commands.empty());
    SHEnableSoftkey(bar, 0, TRUE, TRUE);
    ClickScreen(SoftKeyOnScreen(bar, 0));
    EXPECT_TRUE(PumpUntil([] { return !g_received.commands.empty(); }, 2000));
    EXPECT_EQ(std::vector<WORD>{IDM_TEST_NEW}, g_received.commands);
}

// Follows the title through four stages: window activated, window renamed, dialog open over it,
// dialog closed again.
TEST_F(ShellTest, NavigationBarShowsTheActiveWindowsTitle)
{
    HWND navigation = ShellNavigationBar();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(RectText({0, 0, GetSystemMetrics(SM_CXSCREEN), ShellBarHeight()}),
              RectText(WindowRectOf(navigation)));
    HWND window = Window(L"ぬばろMemoWM");
    SetForegroundWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(navigation) == L"ぬばろMemoWM"; }, 2000));
    SetWindowTextW(window, L"別の題");
    // No pumping in between: the bar must have the new title by the time SetWindowTextW returns.
    EXPECT_EQ(L"別の題", WindowText(navigation));

    std::vector<WORD> dialog = DialogTemplate(L"明細", WS_POPUP | WS_CAPTION, 156, 129);
    static const TestDialog how = {IDR_TEST_DIALOG_BAR, SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON};
    std::wstring shownInDialog;
    DriveModal(
        [&] {
            return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (DLGTEMPLATE *)dialog.data(),
                                           window, TestDialogProc, (LPARAM)&how);
        },
        [&](HWND dlg) {
            // Copied while the dialog is open, because the bar goes back to the window's title
            // once it closes.
            shownInDialog = WindowText(navigation);
            EndDialog(dlg, IDCANCEL);
        });
    EXPECT_EQ(L"明細", shownInDialog);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(navigation) == L"別の題"; }, 2000));
}

TEST_F(ShellTest, NavigationButtonEndsTheDialogWithOkOrCancel)
{
    struct Case {
        LONG flags;
        INT_PTR result;
    } cases[] = {
        {SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, IDOK},
        {SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU, IDOK},
        {SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON, IDCANCEL},
        {SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON, IDCANCEL},
    };
    std::vector<WORD> dialog = DialogTemplate(L"設定", WS_POPUP | WS_CAPTION, 156, 129);
    for (const Case &c : cases) {
        // The SHIDIF_EMPTYMENU case creates no menu bar of its own; the others get the test bar.
        TestDialog how = {c.flags & SHIDIF_EMPTYMENU ? 0u : IDR_TEST_DIALOG_BAR, c.flags};
        INT_PTR result = DriveModal(
            [&] {
                return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                               (DLGTEMPLATE *)dialog.data(), nullptr,
                                               TestDialogProc, (LPARAM)&how);
            },
            [&](HWND) {
                int cx = GetSystemMetrics(SM_CXSCREEN), bar = ShellBarHeight();
                // The middle of a square at the right end of the navigation bar, which lies at the
                // top of the screen: with a width of 240 and a bar of 26, the point 227,13.
                ClickScreen({cx - bar / 2, bar / 2});
            },
            3000);
        EXPECT_EQ(c.result, result) << std::hex << c.flags;
    }
}

TEST_F(ShellTest, DialogWithoutNavigationButtonIgnoresATapThere)
{
    std::vector<WORD> dialog = DialogTemplate(L"設定", WS_POPUP | WS_CAPTION, 156, 129);
    // Neither SHIDIF_DONEBUTTON nor SHIDIF_CANCELBUTTON is given, so the bar has no button to tap.
    static const TestDialog how = {IDR_TEST_DIALOG_BAR, SHIDIF_SIZEDLGFULLSCREEN};
    INT_PTR result = DriveModal(
        [&] {
            return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (DLGTEMPLATE *)dialog.data(),
                                           nullptr, TestDialogProc, (LPARAM)&how);
        },
        [&](HWND) {
            int cx = GetSystemMetrics(SM_CXSCREEN), bar = ShellBarHeight();
            ClickScreen({cx - bar / 2, bar / 2});
        },
        1000);
    // IDOK or IDCANCEL here would mean that the tap had closed the dialog.
    EXPECT_EQ(IDABORT, result) << "still open when the drive gave up";
}

} // namespace
