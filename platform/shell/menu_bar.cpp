// Soft-key menu bars along the bottom of the screen, read from the menu-bar resources.
#include "platform/shell/shell_internal.h"

// Draws a bottom bar of up to eight equal-width keys and turns taps into WM_COMMAND messages for
// the window that owns it. SHCreateMenuBar fills a heap record from a raw resource and hands it to
// the new window, whose procedure finds it again through GWLP_USERDATA and frees it on
// WM_NCDESTROY. Painting, hit testing and popup placement share one rectangle calculation, so what
// is drawn is what can be tapped. Other code finds a bar by walking the owner's thread windows,
// and changes keys through the record.
#define MAX_SOFT_KEYS 8
// Submenu value of a key that sends its command directly instead of opening a popup.
#define NO_SUBMENU 0xFFFF
#define BUTTON_ENABLED 0x04 // the tool-bar state bit of the resource

// One button as the resource gives it, seven 16-bit words.
struct MenuBarButtonResource {
    // The loader does not read this word, nor style and reserved; they keep the other words at
    // their offsets in the resource.
    WORD image;
    WORD command;
    WORD state;
    WORD style;
    WORD stringId;
    WORD reserved;
    WORD submenu;
};

struct SoftKey {
    WORD command;
    WORD state;
    WORD submenu;
    WCHAR text[64];
};

// One heap block per bar, owned by the bar's window once WM_NCCREATE has stored its pointer.
struct MenuBar {
    // Both the window's owner and the receiver of its commands.
    HWND parent;
    HMENU menu; // the popups of the buttons, or null
    int count;
    int pressed; // the button held down, -1 for none
    // Only the first count entries are filled; an empty bar has none.
    SoftKey keys[MAX_SOFT_KEYS];
};

static const COLORREF BAR_BACKGROUND = RGB(44, 62, 102);
static const COLORREF BAR_PRESSED = RGB(20, 44, 104);
static const COLORREF BAR_TEXT = RGB(255, 255, 255);
static const COLORREF BAR_DISABLED_TEXT = RGB(128, 140, 166);
static const COLORREF BAR_DIVIDER = RGB(96, 114, 156);

BOOL IsMenuBar(HWND hwnd)
{
    WCHAR name[32];
    return GetClassNameW(hwnd, name, 32) && !lstrcmpW(name, MENU_BAR_CLASS);
}

static MenuBar *MenuBarData(HWND bar)
{
    return (MenuBar *)GetWindowLongPtrW(bar, GWLP_USERDATA);
}

// Reads the resource into data; FALSE when it, its menu or one of its popups is missing.
static BOOL LoadMenuBarResource(HINSTANCE instance, UINT id, MenuBar *data)
{
    // The resource is a menu id and a button count, one word each, then 14 bytes per button: two
    // buttons need 4 + 2 * 14 = 32 bytes. The count is checked against the size before any button
    // is read.
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const WORD *words = loaded ? (const WORD *)LockResource(loaded) : nullptr;
    DWORD size = found ? SizeofResource(instance, found) : 0;
    if (!words || size < 2 * sizeof(WORD))
        return FALSE;
    WORD menuId = words[0], count = words[1];
    if (count > MAX_SOFT_KEYS || size < 2 * sizeof(WORD) + count * sizeof(MenuBarButtonResource))
        return FALSE;
    const MenuBarButtonResource *buttons = (const MenuBarButtonResource *)(words + 2);
    for (int i = 0; i < count; i++) {
        SoftKey *key = &data->keys[i];
        key->command = buttons[i].command;
        key->state = buttons[i].state;
        key->submenu = buttons[i].submenu;
        LoadStringW(instance, buttons[i].stringId, key->text, 64);
        // The menu is loaded only when a key needs a popup, and then once for all keys.
        if (key->submenu == NO_SUBMENU)
            continue;
        if (!data->menu)
            data->menu = LoadMenuW(instance, MAKEINTRESOURCEW(menuId));
        if (!data->menu || !GetSubMenu(data->menu, key->submenu)) {
            // The menu is released here, so after a failure the caller has only the record itself
            // to free.
            if (data->menu)
                DestroyMenu(data->menu);
            data->menu = nullptr;
            return FALSE;
        }
    }
    data->count = count;
    return TRUE;
}

// Both edges come from the same formula, so neighbours share an edge and rounding leaves no gap:
// three keys on 320 pixels span 0-106, 106-213 and 213-320. It divides by count, so it must not be
// called for an empty bar; the loops over count never do.
static RECT SoftKeyRect(HWND bar, const MenuBar *data, int index)
{
    RECT rc;
    GetClientRect(bar, &rc);
    int width = rc.right;
    rc.left = width * index / data->count;
    rc.right = width * (index + 1) / data->count;
    return rc;
}

static int SoftKeyAt(HWND bar, const MenuBar *data, LPARAM lParam)
{
    // The casts to short keep the sign: while the mouse is captured, it can be left of or above
    // the bar, at negative coordinates.
    POINT pt = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    for (int i = 0; i < data->count; i++) {
        RECT rc = SoftKeyRect(bar, data, i);
        if (PtInRect(&rc, pt))
            return i;
    }
    return -1;
}

// Finds a key by position or by command and returns -1 when there is none. If two keys share a
// command, the first one is found.
static int SoftKeyOf(const MenuBar *data, UINT uid, BOOL byIndex)
{
    if (byIndex)
        return uid < (UINT)data->count ? (int)uid : -1;
    for (int i = 0; i < data->count; i++)
        if (data->keys[i].command == uid)
            return i;
    return -1;
}

static void PaintMenuBar(HWND bar, const MenuBar *data)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    RECT rc;
    GetClientRect(bar, &rc);
    FillSolid(dc, &rc, BAR_BACKGROUND);
    HFONT font = CreateShellBarFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < data->count; i++) {
        RECT key = SoftKeyRect(bar, data, i);
        if (i == data->pressed)
            FillSolid(dc, &key, BAR_PRESSED);
        if (i > 0) {
            // The divider leaves out a fifth of the height at each end: on a 26-pixel bar it runs
            // from 5 to 21.
            RECT divider = {key.left, key.top + rc.bottom / 5, key.left + 1,
                            key.bottom - rc.bottom / 5};
            FillSolid(dc, &divider, BAR_DIVIDER);
        }
        BOOL enabled = (data->keys[i].state & BUTTON_ENABLED) != 0;
        SetTextColor(dc, enabled ? BAR_TEXT : BAR_DISABLED_TEXT);
        DrawTextW(dc, data->keys[i].text, -1, &key,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The font must be out of the device context before it is deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    EndPaint(bar, &ps);
}

// A soft key was tapped: its popup opens above it, or its command goes to the parent.
static void ChooseSoftKey(HWND bar, MenuBar *data, int index)
{
    const SoftKey *key = &data->keys[index];
    if (key->submenu == NO_SUBMENU) {
        // Posted rather than sent, so a command that closes the parent, and this bar with it, runs
        // after the button-up handler has finished with the record.
        PostMessageW(data->parent, WM_COMMAND, key->command, 0);
        return;
    }
    RECT rc = SoftKeyRect(bar, data, index);
    // A RECT is passed as two points; the popup needs screen coordinates.
    MapWindowPoints(bar, nullptr, (POINT *)&rc, 2);
    // The last of several keys lines its popup up with its right edge, so that it opens inwards
    // from the screen's edge. A lone key keeps left alignment.
    BOOL rightHalf = index > 0 && index == data->count - 1;
    UINT align = TPM_BOTTOMALIGN | (rightHalf ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
    // TPM_RETURNCMD returns the choice here instead of sending the bar a WM_COMMAND; 0 means that
    // nothing was chosen.
    UINT command = (UINT)TrackPopupMenuEx(GetSubMenu(data->menu, key->submenu),
                                          align | TPM_RETURNCMD | TPM_LEFTBUTTON,
                                          rightHalf ? rc.right : rc.left, rc.top, bar, nullptr);
    if (command)
        PostMessageW(data->parent, WM_COMMAND, command, 0);
}

static LRESULT CALLBACK MenuBarProc(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The record arrives as the creation parameter. Messages that come before this one, or after
    // WM_NCDESTROY has cleared the pointer, get default handling.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(bar, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW *)lParam)->lpCreateParams);
    MenuBar *data = MenuBarData(bar);
    if (!data)
        return DefWindowProcW(bar, msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // A tap must not activate the bar: the activation hook would then show the bar itself in
        // the navigation bar in place of its parent.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
        // While its window is disabled (under a modal dialog) a bar does nothing.
        int index = IsWindowEnabled(data->parent) ? SoftKeyAt(bar, data, lParam) : -1;
        if (index >= 0 && (data->keys[index].state & BUTTON_ENABLED)) {
            data->pressed = index;
            SetCapture(bar);
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // Copied first because ReleaseCapture sends WM_CAPTURECHANGED, which resets pressed to -1
        // before the key is compared.
        int index = data->pressed;
        if (index < 0)
            return 0;
        ReleaseCapture();
        // Sliding off the key before letting go cancels the tap.
        if (SoftKeyAt(bar, data, lParam) == index)
            ChooseSoftKey(bar, data, index);
        data->pressed = -1;
        InvalidateRect(bar, nullptr, FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (data->pressed >= 0 && (HWND)lParam != bar) {
            data->pressed = -1;
            InvalidateRect(bar, nullptr, FALSE);
        }
        return 0;
    case WM_INITMENUPOPUP:
        // The popup is tracked with the bar as its owner, so this message comes here; the parent
        // gets it to prepare the items.
        return SendMessageW(data->parent, msg, wParam, lParam);
    // lParam is the key's command, not its position. The returned popup still belongs to the bar's
    // menu and goes away with it.
    case SHCMBM_GETSUBMENU: {
        int index = SoftKeyOf(data, (UINT)lParam, FALSE);
        if (index < 0 || data->keys[index].submenu == NO_SUBMENU)
            return 0;
        return (LRESULT)GetSubMenu(data->menu, data->keys[index].submenu);
    }
    case WM_PAINT:
        PaintMenuBar(bar, data);
        return 0;
    case WM_NCDESTROY:
        if (data->menu)
            DestroyMenu(data->menu);
        HeapFree(GetProcessHeap(), 0, data);
        SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(bar, msg, wParam, lParam);
}

// The size is passed in, so a turn of the screen can place the bar from the message's own numbers.
// At 240x320 with a 26-pixel bar, the top is at 294.
void PlaceMenuBar(HWND bar, int screenWidth, int screenHeight)
{
    int height = ShellBarHeight();
    SetWindowPos(bar, nullptr, 0, screenHeight - height, screenWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SHCreateMenuBar(SHMENUBARINFO *pmbi)
{
    if (!pmbi || pmbi->cbSize != sizeof(SHMENUBARINFO))
        return FALSE;
    // Cleared early so that the failures below leave no stale handle with the caller.
    pmbi->hwndMB = nullptr;
    if (!IsWindow(pmbi->hwndParent))
        return FALSE;
    MenuBar *data = (MenuBar *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(MenuBar));
    if (!data)
        return FALSE;
    data->parent = pmbi->hwndParent;
    data->pressed = -1;
    // An empty bar reads no resource and keeps the zeroed count, so it is drawn as plain
    // background.
    if (!(pmbi->dwFlags & SHCMBF_EMPTYBAR) &&
        !LoadMenuBarResource(pmbi->hInstRes, pmbi->nToolBarId, data)) {
        HeapFree(GetProcessHeap(), 0, data);
        return FALSE;
    }

    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW; // the soft keys move when the screen turns
    wc.lpfnWndProc = MenuBarProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = MENU_BAR_CLASS;
    // Registering again for a later bar fails because the class exists, which does no harm; the
    // result is not checked.
    RegisterClassW(&wc);
    int height = ShellBarHeight();
    int width = GetSystemMetrics(SM_CXSCREEN);
    // As a popup with an owner, the bar stays above its parent and is destroyed with it. WS_POPUP
    // also keeps the creation hook from making it full-screen.
    HWND bar = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, MENU_BAR_CLASS, L"", WS_POPUP,
                               0, GetSystemMetrics(SM_CYSCREEN) - height, width, height,
                               pmbi->hwndParent, nullptr, wc.hInstance, data);
    if (!bar) {
        if (data->menu)
            DestroyMenu(data->menu);
        HeapFree(GetProcessHeap(), 0, data);
        return FALSE;
    }
    ShowWindow(bar, SW_SHOWNOACTIVATE);
    pmbi->hwndMB = bar;
    return TRUE;
}

BOOL SHEnableSoftkey(HWND hwndMenuBar, UINT uid, BOOL bByIndex, BOOL bEnable)
{
    // The class is checked first because another kind of window may keep something else in its
    // user data.
    MenuBar *data = IsMenuBar(hwndMenuBar) ? MenuBarData(hwndMenuBar) : nullptr;
    if (!data)
        return FALSE;
    int index = SoftKeyOf(data, uid, bByIndex);
    if (index < 0)
        return FALSE;
    if (bEnable)
        data->keys[index].state |= BUTTON_ENABLED;
    else
        data->keys[index].state &= ~BUTTON_ENABLED;
    InvalidateRect(hwndMenuBar, nullptr, FALSE);
    return TRUE;
}

static BOOL CALLBACK FindMenuBarOf(HWND hwnd, LPARAM lParam)
{
    HWND *search = (HWND *)lParam; // [0] the owner, [1] the bar found
    // The record is tested too, since a bar being destroyed has already cleared its pointer.
    if (IsMenuBar(hwnd) && MenuBarData(hwnd) && MenuBarData(hwnd)->parent == search[0]) {
        search[1] = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND MenuBarOf(HWND owner)
{
    HWND search[2] = {owner, nullptr};
    // Bars are owned popups, not children, so they turn up among the thread's top-level windows.
    EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), FindMenuBarOf, (LPARAM)search);
    return search[1];
}
