// Full-screen windows: the handheld has no overlapped windows, so every top-level window the
// program creates, and every dialog that calls SHInitDialog, fills the screen below the
// navigation bar. Wine ignores style and size changes made in the creation hook, so the
// window is subclassed there and changed once its own WM_CREATE / WM_INITDIALOG has run.
#include "platform/shell/shell_internal.h"

// A window's own procedure is replaced rather than subclassed through comctl32: Wine's
// subclass dispatcher reads a window property, a server round trip, for every message, and
// a list view sends its parent a notification per row. The records are found in a table.
#define MAX_SHELL_WINDOWS 64

struct ShellWindow {
    HWND hwnd;
    WNDPROC previous;
    BOOL dialog;
    BOOL fullScreen;
    BOOL initDialogCalled;
    DWORD dialogFlags;
};

static HHOOK g_cbtHook;
static UINT g_fitMessage; // posted to a dialog that called SHInitDialog before it was hooked
static ShellWindow *g_windows[MAX_SHELL_WINDOWS];

static LRESULT CALLBACK ShellWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

static ShellWindow *ShellWindowOf(HWND hwnd)
{
    for (ShellWindow *w : g_windows)
        if (w && w->hwnd == hwnd && hwnd)
            return w;
    return nullptr;
}

static ShellWindow *Subclass(HWND hwnd, BOOL dialog)
{
    ShellWindow **slot = nullptr;
    for (ShellWindow *&w : g_windows)
        if (!w) {
            slot = &w;
            break;
        }
    if (!slot)
        return nullptr;
    ShellWindow *w = (ShellWindow *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(*w));
    if (!w)
        return nullptr;
    w->hwnd = hwnd;
    w->dialog = dialog;
    w->previous = (WNDPROC)SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)ShellWindowProc);
    if (!w->previous) {
        HeapFree(GetProcessHeap(), 0, w);
        return nullptr;
    }
    *slot = w;
    return w;
}

static void Unsubclass(ShellWindow *w)
{
    if ((WNDPROC)GetWindowLongPtrW(w->hwnd, GWLP_WNDPROC) == ShellWindowProc)
        SetWindowLongPtrW(w->hwnd, GWLP_WNDPROC, (LONG_PTR)w->previous);
    for (ShellWindow *&slot : g_windows)
        if (slot == w)
            slot = nullptr;
    HeapFree(GetProcessHeap(), 0, w);
}

// Below the navigation bar to the screen's bottom, or to the top of the window's menu bar.
static RECT FullScreenRect(HWND hwnd, BOOL aboveMenuBar, int screenWidth, int screenHeight)
{
    RECT rc = {0, ShellBarHeight(), screenWidth, screenHeight};
    if (aboveMenuBar && MenuBarOf(hwnd))
        rc.bottom -= ShellBarHeight();
    return rc;
}

static void MoveTo(HWND hwnd, RECT rc, UINT flags)
{
    SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void MakeFullScreen(HWND hwnd, ShellWindow *w, BOOL aboveMenuBar)
{
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    style &= ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    if (w->dialog)
        style &= ~DS_MODALFRAME;
    SetWindowLongW(hwnd, GWL_STYLE, style | WS_POPUP);
    LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    exStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
    SetWindowLongW(hwnd, GWL_EXSTYLE, exStyle);
    w->fullScreen = TRUE;
    MoveTo(hwnd,
           FullScreenRect(hwnd, aboveMenuBar, GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN)),
           SWP_FRAMECHANGED);
}

// Keeps a full-screen window on a screen of the given size; WM_SIZE follows a new size.
static void FitToScreen(HWND hwnd, int screenWidth, int screenHeight)
{
    ShellWindow *w = ShellWindowOf(hwnd);
    if (!w || !w->fullScreen)
        return;
    RECT want = FullScreenRect(hwnd, TRUE, screenWidth, screenHeight), now;
    GetWindowRect(hwnd, &now);
    if (!EqualRect(&want, &now))
        MoveTo(hwnd, want, 0);
}

static LRESULT CALLBACK ShellWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ShellWindow *w = ShellWindowOf(hwnd);
    if (!w)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    WNDPROC previous = w->previous;
    LRESULT result;
    switch (msg) {
    case WM_CREATE:
        result = CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        if (result != -1 && !w->dialog)
            MakeFullScreen(hwnd, w, FALSE);
        return result;
    case WM_INITDIALOG:
        result = CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        if (w->initDialogCalled)
            MakeFullScreen(hwnd, w, TRUE);
        else
            FitMessageBox(hwnd);
        return result;
    case WM_WINDOWPOSCHANGED:
        // Wine drops what a window and its children showed when it is resized without
        // repainting (as the program lifts its window above the menu bar), so once the
        // window has laid itself out for the new size, have everything drawn again.
        result = CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        if (!(((WINDOWPOS *)lParam)->flags & SWP_NOSIZE))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return result;
    case WM_SETTEXT:
        result = CallWindowProcW(previous, hwnd, msg, wParam, lParam);
        NavigationWindowChanged(hwnd);
        return result;
    case WM_NCDESTROY:
        NavigationWindowGone(hwnd);
        Unsubclass(w);
        return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
    }
    if (msg == g_fitMessage && g_fitMessage) {
        MakeFullScreen(hwnd, w, TRUE);
        return 0;
    }
    return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

static BOOL IsDialogWindow(HWND hwnd)
{
    WCHAR name[16];
    return GetClassNameW(hwnd, name, 16) && !lstrcmpW(name, L"#32770");
}

static LRESULT CALLBACK ShellCbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = (HWND)wParam;
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTW *cs = ((CBT_CREATEWNDW *)lParam)->lpcs;
        BOOL topLevel = !(cs->style & WS_CHILD) && cs->hwndParent != HWND_MESSAGE;
        if (topLevel && IsDialogWindow(hwnd))
            Subclass(hwnd, TRUE);
        else if (topLevel && !(cs->style & WS_POPUP) &&
                 GetClassLongPtrW(hwnd, GCLP_HMODULE) == (ULONG_PTR)GetModuleHandleW(nullptr))
            Subclass(hwnd, FALSE);
    } else if (code == HCBT_ACTIVATE) {
        ShowInNavigationBar(hwnd);
    }
    return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

void StartShell(void)
{
    if (!g_cbtHook)
        g_cbtHook = SetWindowsHookExW(WH_CBT, ShellCbtProc, nullptr, GetCurrentThreadId());
    CreateNavigationBar();
}

BOOL SHInitExtraControls(void)
{
    StartShell();
    return TRUE;
}

DWORD DialogFlagsOf(HWND hwnd)
{
    ShellWindow *w = ShellWindowOf(hwnd);
    return w ? w->dialogFlags : 0;
}

BOOL SHInitDialog(SHINITDLGINFO *pshidi)
{
    if (!pshidi || !IsWindow(pshidi->hDlg))
        return FALSE;
    HWND dlg = pshidi->hDlg;
    StartShell();
    ShellWindow *w = ShellWindowOf(dlg);
    if (!w) {
        // Made before the hook was in place: it is sized when this message comes round.
        if (!(w = Subclass(dlg, TRUE)))
            return FALSE;
        if (!g_fitMessage)
            g_fitMessage = RegisterWindowMessageW(L"NuvaroShellFitDialog");
        PostMessageW(dlg, g_fitMessage, 0, 0);
    }
    w->initDialogCalled = TRUE;
    w->dialogFlags = (pshidi->dwMask & SHIDIM_FLAGS) ? pshidi->dwFlags : 0;
    if ((w->dialogFlags & SHIDIF_EMPTYMENU) && !MenuBarOf(dlg)) {
        SHMENUBARINFO mbi = {};
        mbi.cbSize = sizeof(mbi);
        mbi.hwndParent = dlg;
        mbi.dwFlags = SHCMBF_EMPTYBAR;
        SHCreateMenuBar(&mbi);
    }
    ShowInNavigationBar(dlg);
    return TRUE;
}

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO *psai, DWORD)
{
    if (!psai || psai->cbSize != sizeof(SHACTIVATEINFO) || !IsWindow(hwnd))
        return FALSE;
    psai->fActive = LOWORD(wParam) != WA_INACTIVE;
    psai->fSipUp = 0;
    if (psai->fActive)
        ShowInNavigationBar(hwnd);
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM, LPARAM, SHACTIVATEINFO *psai)
{
    if (!psai || psai->cbSize != sizeof(SHACTIVATEINFO) || !IsWindow(hwnd))
        return FALSE;
    FitToScreen(hwnd, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return TRUE;
}

static BOOL CALLBACK ArrangeWindow(HWND hwnd, LPARAM screenSize)
{
    int width = LOWORD(screenSize), height = HIWORD(screenSize);
    if (IsMenuBar(hwnd))
        PlaceMenuBar(hwnd, width, height);
    else
        FitToScreen(hwnd, width, height);
    return TRUE;
}

void ArrangeScreen(int width, int height)
{
    PlaceNavigationBar(width);
    // A window's place depends on whether it has a menu bar, not on where that bar is, so
    // the order of the walk does not matter.
    EnumThreadWindows(GetCurrentThreadId(), ArrangeWindow, MAKELPARAM(width, height));
}
