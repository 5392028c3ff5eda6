// Shows the test window with its soft keys and the right soft key's popup open, first on
// the portrait screen, then turned to landscape, for the screenshots of the documentation:
//   popup open from 1 s to 5 s (portrait) and from 6 s to 10 s (landscape); ends at 11 s.
#include "tests/shell/shell_fixture.h"

static HWND g_bar;

static void OpenFunctionsPopup()
{
    SIZE size = ClientSizeOf(g_bar);
    LPARAM at = MAKELPARAM(size.cx * 3 / 4, size.cy / 2);
    PostMessageW(g_bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(g_bar, WM_LBUTTONUP, 0, at);
}

static void TurnScreen()
{
    SetDeviceScreenSize(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN));
}

static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    static int seconds;
    seconds++;
    if (seconds == 1 || seconds == 6) {
        OpenFunctionsPopup();
    } else if (seconds == 5) {
        EndMenu();
        TurnScreen();
    } else if (seconds == 10) {
        EndMenu();
    } else if (seconds == 11) {
        TurnScreen();
        PostQuitMessage(0);
    }
}

int main()
{
    SHInitExtraControls();
    HWND window = CreateTestWindow(L"シェルのテスト");
    CreateWindowExW(0, L"STATIC", L"ソフトキーと全画面のウィンドウ", WS_CHILD | WS_VISIBLE, 8, 8,
                    220, 40, window, nullptr, nullptr, nullptr);
    g_bar = CreateTestMenuBar(window, IDR_TEST_MENU);
    RECT rc = WindowRectOf(window), bar = WindowRectOf(g_bar);
    MoveWindow(window, rc.left, rc.top, rc.right - rc.left,
               rc.bottom - rc.top - (bar.bottom - bar.top), FALSE);
    SetTimer(nullptr, 0, 1000, Step);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(window);
    return 0;
}
