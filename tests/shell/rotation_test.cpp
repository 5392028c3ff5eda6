// Turning the screen resizes the navigation bar, the menu bars and every full-screen window.
// These tests run alone and leave the screen in portrait, whatever happens.
#include "tests/shell/shell_fixture.h"

namespace
{

// Sets up a window and a modeless dialog owned by it, each with its own menu bar, on a portrait
// screen. A test turns the screen, pumps until the window has its new size, then checks positions
// and the WM_SIZE messages received.
class Rotation : public ShellTest
{
  protected:
    HWND window = nullptr, windowBar = nullptr, dialog = nullptr, dialogBar = nullptr;
    std::vector<WORD> dialogTemplate;
    int bar = ShellBarHeight();

    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(TurnScreen(240, 320));
        window = Window(L"ぬばろMemoWM");
        windowBar = CreateTestMenuBar(window, IDR_TEST_MENU);
        RECT rc = WindowRectOf(window);
        // Gives up the strip the menu bar covers, so that the window ends where its bar begins, as
        // ExpectArrangedFor demands. With a bar of 26 on a 320 high screen the window runs from 26
        // to 294.
        MoveWindow(window, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top - bar, FALSE);

        static const TestDialog how = {
            IDR_TEST_DIALOG_BAR, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        dialogTemplate = DialogTemplate(L"設定", WS_POPUP | WS_CAPTION | WS_VISIBLE, 156, 129);
        // A modeless dialog, because the test body has to go on running and pump messages while
        // the dialog is open.
        dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                            (DLGTEMPLATE *)dialogTemplate.data(), window,
                                            TestDialogProc, (LPARAM)&how);
        ASSERT_TRUE(dialog);
        dialogBar = MenuBarOfDialog();
        // Creating and moving the windows has already recorded sizes; ExpectSizeMessages is to
        // count those from turning the screen.
        g_received.sizes.clear();
    }
    void TearDown() override
    {
        // The dialog isn't in the fixture's list of windows, so it is destroyed here, ahead of the
        // window that owns it.
        DestroyWindow(dialog);
        ShellTest::TearDown();
        // Googletest calls TearDown after a failed assertion too, so a test that stops in
        // landscape still gets here.
        EXPECT_TRUE(TurnScreen(240, 320));
    }
    // TestDialogProc creates the bar and drops its handle, so it is looked up among the top-level
    // windows by its owner.
    HWND MenuBarOfDialog()
    {
        HWND found = nullptr;
        for (HWND hwnd = nullptr; (hwnd = FindWindowExW(nullptr, hwnd, L"NuvaroMenuBar", nullptr));)
            if (GetWindow(hwnd, GW_OWNER) == dialog)
                found = hwnd;
        return found;
    }
    // Everything in its place on a screen of cx x cy.
    void ExpectArrangedFor(int cx, int cy)
    {
        EXPECT_EQ(RectText({0, 0, cx, bar}), RectText(WindowRectOf(ShellNavigationBar())));
        EXPECT_EQ(RectText({0, cy - bar, cx, cy}), RectText(WindowRectOf(windowBar)));
        EXPECT_EQ(RectText({0, cy - bar, cx, cy}), RectText(WindowRectOf(dialogBar)));
        EXPECT_EQ(RectText({0, bar, cx, cy - bar}), RectText(WindowRectOf(window)));
        EXPECT_EQ(RectText({0, bar, cx, cy - bar}), RectText(WindowRectOf(dialog)));
    }
    bool SizedTo(HWND hwnd, int cx, int cy)
    {
        SIZE client = ClientSizeOf(hwnd);
        return client.cx == cx && client.cy == cy;
    }
    // Exactly two: a missing message fails, and so does a repeated one. Messages with other sizes
    // aren't counted.
    void ExpectSizeMessages(int cx, int cy)
    {
        int seen = 0;
        for (SIZE size : g_received.sizes)
            if (size.cx == cx && size.cy == cy)
                seen++;
        EXPECT_EQ(2, seen) << "WM_SIZE " << cx << "x" << cy << " to the window and the dialog";
    }
};

TEST_F(Rotation, TurningToLandscapeAndBackResizesEveryFullScreenWindow)
{
    ExpectArrangedFor(240, 320);
    ASSERT_TRUE(TurnScreen(320, 240));
    // The height loses two bars, the navigation bar above and the menu bar below. The wait watches
    // the window alone; the dialog and the bars are checked right after it.
    EXPECT_TRUE(PumpUntil([&] { return SizedTo(window, 320, 240 - 2 * bar); }, 3000));
    ExpectArrangedFor(320, 240);
    ExpectSizeMessages(320, 240 - 2 * bar);

    g_received.sizes.clear();
    ASSERT_TRUE(TurnScreen(240, 320));
    EXPECT_TRUE(PumpUntil([&] { return SizedTo(window, 240, 320 - 2 * bar); }, 3000));
    ExpectArrangedFor(240, 320);
    ExpectSizeMessages(240, 320 - 2 * bar);
}

// Returns the tool's exit code, or -1 if it can't be started.
long RunDeviceControl(const wchar_t *arguments)
{
    std::wstring path = PathNextToTest(L"devicectl.exe");
    // The quotes keep a path with spaces in one piece. The string must be writable, since
    // CreateProcessW may change its command line buffer.
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    ChildProcess child = {pi.hProcess, pi.dwProcessId};
    long code = -1;
    // The tool's change reaches this thread's windows as messages, so keep pumping.
    PumpUntil([&] { return WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0; }, 10000);
    code = WaitChild(&child, 1000);
    return code;
}

TEST_F(Rotation, TheToolTurnsTheScreenFromOutside)
{
    // Without a size the tool is expected to turn the portrait screen to landscape; the second
    // call names the size to return to.
    EXPECT_EQ(0, RunDeviceControl(L"rotate"));
    EXPECT_TRUE(PumpUntil([&] { return SizedTo(window, 320, 240 - 2 * bar); }, 3000));
    ExpectArrangedFor(320, 240);
    EXPECT_EQ(0, RunDeviceControl(L"rotate 240 320"));
    EXPECT_TRUE(PumpUntil([&] { return SizedTo(window, 240, 320 - 2 * bar); }, 3000));
    ExpectArrangedFor(240, 320);
    EXPECT_EQ(2, RunDeviceControl(L"rotate sideways"));
}

} // namespace
