// Full-screen windows and dialogs between the navigation bar and the menu bar.
#include "tests/shell/shell_fixture.h"

namespace
{

// Expected rectangles come from the real screen size, not from constants. The menu bar is as high
// as the navigation bar, so bar is subtracted once for a window that has only the navigation bar
// and twice when both are there. With a 240 by 320 screen and a bar of 26, a window between the
// two runs from y 26 to 294 and is 268 high.
class FullScreen : public ShellTest
{
  protected:
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    int bar = ShellBarHeight();
};

TEST_F(FullScreen, OverlappedWindowFillsTheScreenBelowTheNavigationBar)
{
    HWND window = Window(L"ぬばろMemoWM");
    EXPECT_EQ(RectText({0, bar, cx, cy}), RectText(WindowRectOf(window)));
    SIZE client = ClientSizeOf(window);
    EXPECT_EQ(cx, client.cx) << "no frame left";
    EXPECT_EQ(cy - bar, client.cy);
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION);
    // Stops the test here when no size arrived, since back() on an empty vector is undefined.
    ASSERT_FALSE(g_received.sizes.empty());
    EXPECT_EQ(cx, g_received.sizes.back().cx);
    EXPECT_EQ(cy - bar, g_received.sizes.back().cy);
}

TEST_F(FullScreen, WindowLiftedAboveItsMenuBarSeesTheNewSize)
{
    HWND window = Window();
    HWND menuBar = CreateTestMenuBar(window, IDR_TEST_MENU);
    RECT rc = WindowRectOf(window), mb = WindowRectOf(menuBar);
    // The test itself shortens the window by the height of the menu bar. The top stays at bar, so
    // the client height goes from cy - bar to cy - 2 * bar.
    MoveWindow(window, rc.left, rc.top, rc.right - rc.left,
               rc.bottom - rc.top - (mb.bottom - mb.top), FALSE);
    EXPECT_EQ(RectText({0, bar, cx, cy - bar}), RectText(WindowRectOf(window)));
    EXPECT_EQ(cy - 2 * bar, g_received.sizes.back().cy);
    EXPECT_EQ(mb.top, WindowRectOf(window).bottom) << "ends where the bar starts";
}

TEST_F(FullScreen, PopupWindowsAreLeftAlone)
{
    // The last four numbers are position and size, so 100 by 80 at (5, 6) has its right edge at
    // 105 and its bottom at 86.
    HWND popup = CreateWindowExW(0, TEST_WINDOW_CLASS, L"", WS_POPUP | WS_CAPTION, 5, 6, 100, 80,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    windows.push_back(popup);
    EXPECT_EQ(RectText({5, 6, 105, 86}), RectText(WindowRectOf(popup)));
}

TEST_F(FullScreen, SettingChangeBringsAFullScreenWindowBackToTheScreen)
{
    HWND window = Window();
    CreateTestMenuBar(window, IDR_TEST_MENU);
    // Moves the window out of place first, so that the setting change has something to put right.
    MoveWindow(window, 10, 40, 100, 100, FALSE);
    SHACTIVATEINFO sai = {};
    sai.cbSize = sizeof(sai);
    EXPECT_TRUE(SHHandleWMSettingChange(window, SPI_SETSIPINFO, 0, &sai));
    EXPECT_EQ(RectText({0, bar, cx, cy - bar}), RectText(WindowRectOf(window)));
    EXPECT_EQ(cx, g_received.sizes.back().cx);
    EXPECT_TRUE(SHHandleWMActivate(window, WA_ACTIVE, 0, &sai, 0));
    EXPECT_TRUE(sai.fActive);
    EXPECT_FALSE(sai.fSipUp) << "there is no input panel";
    // A window handle is wider on a 64-bit build, which makes the structure larger than 12 bytes;
    // a caller with the smaller layout has to be refused.
    sai.cbSize = 12;
    EXPECT_FALSE(SHHandleWMSettingChange(window, 0, 0, &sai)) << "the 32-bit size";
    EXPECT_FALSE(SHHandleWMActivate(window, WA_ACTIVE, 0, nullptr, 0));
}

// A dialog of the test template run modally; what it looked like once shown.
struct Shown {
    RECT window;
    SIZE client;
    LONG style;
    // Stays null when the thread has no visible menu bar.
    HWND menuBar;
};

// Runs the dialog, measures it and closes it again. The measuring has to happen in the second
// lambda, while the window still exists; the call returns only after EndDialog, so the template
// and how outlive the dialog that uses them. Width and height are dialog units, not pixels.
Shown RunDialog(const TestDialog &how, short width = 156, short height = 129)
{
    std::vector<WORD> dialog =
        DialogTemplate(L"明細", WS_POPUP | WS_CAPTION | DS_MODALFRAME, width, height);
    Shown shown = {};
    DriveModal(
        [&] {
            return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), (DLGTEMPLATE *)dialog.data(),
                                           nullptr, TestDialogProc, (LPARAM)&how);
        },
        [&](HWND dlg) {
            shown.window = WindowRectOf(dlg);
            shown.client = ClientSizeOf(dlg);
            shown.style = GetWindowLongW(dlg, GWL_STYLE);
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND hwnd, LPARAM lParam) -> BOOL {
                    // EnumThreadWindows takes a plain function pointer, so the lambda can't
                    // capture and gets the result structure through lParam.
                    Shown *s = (Shown *)lParam;
                    if (ClassNameOf(hwnd) == L"NuvaroMenuBar" && IsWindowVisible(hwnd))
                        s->menuBar = hwnd;
                    return TRUE;
                },
                (LPARAM)&shown);
            EndDialog(dlg, IDCANCEL);
        });
    return shown;
}

TEST_F(FullScreen, DialogsFillTheScreenBetweenTheBarsWhateverTheFlags)
{
    struct Case {
        TestDialog how;
        const char *use;
    } cases[] = {
        {{IDR_TEST_DIALOG_BAR, SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON}, "entry dialog 0x88"},
        {{IDR_TEST_DIALOG_BAR, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN},
         "settings dialogs 0xD"},
        {{IDR_TEST_DIALOG_BAR, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON},
         "link settings while editing 0x8C"},
        {{0, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN | SHIDIF_EMPTYMENU},
         "About box 0x2D with its empty bar"},
    };
    // One expected rectangle serves all four flag sets, with or without SHIDIF_SIZEDLGFULLSCREEN;
    // use tells which set failed.
    for (const Case &c : cases) {
        Shown shown = RunDialog(c.how);
        EXPECT_EQ(RectText({0, bar, cx, cy - bar}), RectText(shown.window)) << c.use;
        EXPECT_EQ(cx, shown.client.cx) << c.use;
        EXPECT_EQ(cy - 2 * bar, shown.client.cy) << c.use;
        EXPECT_FALSE(shown.style & WS_CAPTION) << c.use;
        EXPECT_TRUE(shown.menuBar) << c.use;
    }
}

TEST_F(FullScreen, DialogWithoutAnyMenuBarReachesTheBottom)
{
    // With neither a bar resource nor SHIDIF_EMPTYMENU there is nothing at the bottom to leave
    // room for, so the dialog ends at cy instead of cy - bar.
    Shown shown = RunDialog({0, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN});
    EXPECT_EQ(RectText({0, bar, cx, cy}), RectText(shown.window));
}

TEST_F(FullScreen, DialogSeesItsFullScreenSizeAfterInitialising)
{
    RunDialog({IDR_TEST_DIALOG_BAR, SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON});
    ASSERT_FALSE(g_received.sizes.empty()) << "a WM_SIZE after WM_INITDIALOG";
    EXPECT_EQ(cx, g_received.sizes.back().cx);
    EXPECT_EQ(cy - 2 * bar, g_received.sizes.back().cy);
}

TEST_F(FullScreen, DialogsWithoutInitDialogAreLeftAlone)
{
    // The template is small on purpose: a width below cx then shows that nothing stretched the
    // dialog.
    Shown plain = RunDialog({IDR_TEST_DIALOG_BAR, -1}, 60, 40);
    EXPECT_TRUE(plain.style & WS_CAPTION);
    EXPECT_LT(plain.window.right - plain.window.left, cx) << RectText(plain.window);
    EXPECT_NE(bar, plain.window.top) << RectText(plain.window);

    // The page is modeless and lives on after the create call returns, so what its parameter
    // points to is static.
    static const TestDialog pageInit = {0, -1};
    std::vector<WORD> pageTemplate = DialogTemplate(L"詳細", WS_CHILD | WS_VISIBLE, 100, 50);
    HWND page =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), (DLGTEMPLATE *)pageTemplate.data(),
                                   Window(), TestDialogProc, (LPARAM)&pageInit);
    ASSERT_TRUE(page);
    EXPECT_LT(ClientSizeOf(page).cx, cx) << "a page keeps its template size";
    EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_CHILD);
}

// A dialog on a thread that never started the shell: SHInitDialog still makes it full-screen.
DWORD WINAPI RunDialogOnOwnThread(void *shown)
{
    std::vector<WORD> dialog = DialogTemplate(L"別スレッド", WS_POPUP | WS_CAPTION, 60, 40);
    DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), (DLGTEMPLATE *)dialog.data(), nullptr,
        [](HWND dlg, UINT msg, WPARAM, LPARAM lParam) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                // Only WM_INITDIALOG carries the creation parameter; it is kept in the window for
                // the later message that fills in the result.
                SetWindowLongPtrW(dlg, GWLP_USERDATA, lParam);
                SHINITDLGINFO shidi = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON};
                SHInitDialog(&shidi);
                // Posted rather than sent, so the measuring waits until WM_INITDIALOG has
                // returned. The full-screen size is applied after that, and a measurement taken
                // here would be too early.
                PostMessageW(dlg, WM_APP, 0, 0);
                return TRUE;
            }
            if (msg == WM_APP) {
                *(RECT *)GetWindowLongPtrW(dlg, GWLP_USERDATA) = WindowRectOf(dlg);
                EndDialog(dlg, IDOK);
                return TRUE;
            }
            return FALSE;
        },
        (LPARAM)shown);
    return 0;
}

TEST_F(FullScreen, DialogOfAThreadWithoutTheShellIsSizedAfterItsInitialisation)
{
    // The other thread writes into this local through a pointer, so it is read only after the wait
    // for that thread.
    RECT shown = {};
    HANDLE thread = CreateThread(nullptr, 0, RunDialogOnOwnThread, &shown, 0, nullptr);
    ASSERT_TRUE(thread);
    // The navigation bar lives on this thread and hears from the dialog: keep pumping.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }));
    CloseHandle(thread);
    EXPECT_EQ(RectText({0, bar, cx, cy}), RectText(shown));
}

TEST_F(FullScreen, InitDialogRejectsAMissingDialog)
{
    EXPECT_FALSE(SHInitDialog(nullptr));
    // The structure is well formed except for its null dialog, so that alone makes the call fail.
    SHINITDLGINFO shidi = {SHIDIM_FLAGS, nullptr, SHIDIF_DONEBUTTON};
    EXPECT_FALSE(SHInitDialog(&shidi));
}

} // namespace
