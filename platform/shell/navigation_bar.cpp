// The navigation bar along the top of the screen: the active window's title and, for a
// dialog that asked for one, an "ok" or "×" button that ends it.
#include "platform/shell/shell_internal.h"

// Shows the title of one window at a time in a topmost strip and, when that window has a closing
// command, a button that posts it. The shown window is a shared global set by activation, dialog
// setup and window destruction; each change copies its title into the bar's own window text, which
// painting reads back. The button is not stored but worked out anew from the window's flags for
// every paint and tap. The bar also receives the display-change message and starts the rearranging
// of the thread's windows.
static HWND g_navigationBar;
// May be null, or a window that has since been destroyed, so it is checked before its flags are
// read.
static HWND g_shownWindow;
static BOOL g_buttonPressed;

static const COLORREF NAVIGATION_BACKGROUND = RGB(20, 44, 104);
static const COLORREF NAVIGATION_TEXT = RGB(255, 255, 255);
static const COLORREF NAVIGATION_BUTTON = RGB(58, 92, 168);

// The command the navigation button sends to the shown window, 0 when it has none.
static WORD NavigationCommand(void)
{
    if (!g_shownWindow || !IsWindow(g_shownWindow))
        return 0;
    DWORD flags = DialogFlagsOf(g_shownWindow);
    // Cancel wins when a dialog asks for both buttons.
    if (flags & SHIDIF_CANCELBUTTON)
        return IDCANCEL;
    // Windows without a shell record report no dialog flags, so for them only the extended style
    // can give an "ok" button.
    if ((flags & SHIDIF_DONEBUTTON) ||
        (GetWindowLongW(g_shownWindow, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN))
        return IDOK;
    return 0;
}

static RECT NavigationButtonRect(HWND bar)
{
    RECT rc;
    GetClientRect(bar, &rc);
    // The button is one and a half times as wide as the bar is high: on a 240x26 bar it is 39
    // pixels wide and starts at 201.
    rc.left = rc.right - rc.bottom * 3 / 2;
    return rc;
}

static void PaintNavigationBar(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT rc;
    GetClientRect(bar, &rc);
    FillSolid(dc, &rc, NAVIGATION_BACKGROUND);

    HFONT font = CreateShellBarFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, NAVIGATION_TEXT);

    WORD command = NavigationCommand();
    RECT button = NavigationButtonRect(bar);
    RECT title = rc;
    title.left += rc.bottom / 3;
    // Without a button the title may use the full width.
    if (command)
        title.right = button.left;
    WCHAR text[256];
    GetWindowTextW(bar, text, 256);
    DrawTextW(dc, text, -1, &title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

    if (command) {
        // Only the drawing shrinks; taps still count over the whole rectangle.
        InflateRect(&button, -2, -3);
        FillSolid(dc, &button, g_buttonPressed ? NAVIGATION_BACKGROUND : NAVIGATION_BUTTON);
        DrawTextW(dc, command == IDOK ? L"ok" : L"×", -1, &button,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EndPaint(bar, &ps);
}

// False whenever the shown window has no command, so an undrawn button cannot be pressed.
static BOOL InNavigationButton(HWND bar, LPARAM lParam)
{
    RECT button = NavigationButtonRect(bar);
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return NavigationCommand() && PtInRect(&button, pt);
}

static LRESULT CALLBACK NavigationBarProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        if (InNavigationButton(bar, lParam)) {
            g_buttonPressed = TRUE;
            SetCapture(bar);
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (g_buttonPressed) {
            // Cleared before the capture is released, as that sends WM_CAPTURECHANGED back to this
            // procedure.
            g_buttonPressed = FALSE;
            ReleaseCapture();
            InvalidateRect(bar, nullptr, FALSE);
            // The command is worked out again at this point, because the shown window may have
            // changed while the button was held.
            if (InNavigationButton(bar, lParam))
                PostMessageW(g_shownWindow, WM_COMMAND, NavigationCommand(), 0);
        }
        return 0;
    case WM_CAPTURECHANGED:
        g_buttonPressed = FALSE;
        return 0;
    case WM_PAINT:
        PaintNavigationBar(bar);
        return 0;
    case WM_DISPLAYCHANGE:
        // The message carries the new screen size, which is used for the bar, the menu bars and
        // the full-screen windows alike.
        ArrangeScreen(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DESTROY:
        // Lets CreateNavigationBar make a new bar later.
        g_navigationBar = nullptr;
        return 0;
    }
    return DefWindowProcW(bar, msg, wParam, lParam);
}

void PlaceNavigationBar(int screenWidth)
{
    // SWP_NOZORDER is left out on purpose, so each placement also puts the bar back on top.
    SetWindowPos(g_navigationBar, HWND_TOPMOST, 0, 0, screenWidth, ShellBarHeight(),
                 SWP_NOACTIVATE);
}

HWND ShellNavigationBar(void)
{
    return g_navigationBar;
}

// The navigation bar of this process; created on first use.
void CreateNavigationBar(void)
{
    if (g_navigationBar)
        return;
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW; // the button moves when the screen turns
    wc.lpfnWndProc = NavigationBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = NAVIGATION_BAR_CLASS;
    RegisterClassW(&wc);
    // It has no owner, so closing a program window does not destroy it.
    g_navigationBar =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, NAVIGATION_BAR_CLASS,
                        L"", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        ShellBarHeight(), nullptr, nullptr, wc.hInstance, nullptr);
}

void ShowInNavigationBar(HWND hwnd)
{
    // Must be set first, since NavigationWindowChanged ignores every window but the shown one.
    // Null empties the title.
    g_shownWindow = hwnd;
    NavigationWindowChanged(hwnd);
}

void NavigationWindowChanged(HWND hwnd)
{
    if (!g_navigationBar || hwnd != g_shownWindow)
        return;
    WCHAR title[256] = L"";
    if (hwnd)
        GetWindowTextW(hwnd, title, 256);
    SetWindowTextW(g_navigationBar, title);
    // The title's text alone does not tell the whole change: the button may differ even when the
    // title is the same.
    InvalidateRect(g_navigationBar, nullptr, TRUE);
}

// A dialog that ends hands the bar back to the window it belonged to.
void NavigationWindowGone(HWND hwnd)
{
    // A window without an owner gives null here, which leaves the bar blank until another window
    // is shown.
    if (hwnd == g_shownWindow)
        ShowInNavigationBar(GetWindow(hwnd, GW_OWNER));
}
