/*
 * Creates the windows, menu bars and dialogs that the shell tests work on, and records what
 * reaches them. The window procedure and the dialog procedure both append command ids and client
 * sizes to g_received, which the tests read and clear between steps. Taps are sent as mouse
 * messages straight to a bar, at points worked out from its client size. Dialogs are built from
 * templates in memory, and the TestDialog passed at creation decides how they initialise.
 */
#include "tests/shell/shell_fixture.h"

Received g_received;

static LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        // The low word is the command id; the high word, a notification code, is dropped.
        g_received.commands.push_back(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        g_received.sizes.push_back({LOWORD(lParam), HIWORD(lParam)});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterTestWindowClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = TEST_WINDOW_CLASS;
    // Runs once from SetUp and again for each window created. A repeated registration fails
    // without harm because the class already exists, so the result is ignored.
    RegisterClassW(&wc);
}

HWND CreateTestWindow(const wchar_t *title)
{
    RegisterTestWindowClass();
    return CreateWindowExW(0, TEST_WINDOW_CLASS, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

HWND CreateTestMenuBar(HWND parent, UINT id)
{
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = parent;
    mbi.nToolBarId = id;
    mbi.hInstRes = GetModuleHandleW(nullptr);
    return SHCreateMenuBar(&mbi) ? mbi.hwndMB : nullptr;
}

RECT WindowRectOf(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return rc;
}

std::string RectText(RECT rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" + std::to_string(rc.right) +
           "," + std::to_string(rc.bottom);
}

SIZE ClientSizeOf(HWND hwnd)
{
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    return {rc.right, rc.bottom};
}

void TapBar(HWND bar, POINT client)
{
    LPARAM at = MAKELPARAM(client.x, client.y);
    // SendMessageW returns after the bar has handled the message, so both halves of the tap are
    // done when this function returns.
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(bar, WM_LBUTTONUP, 0, at);
}

void TapSoftKey(HWND bar, int index)
{
    SIZE size = ClientSizeOf(bar);
    // The centres of two halves lie at one and three quarters of the width: on a bar 240 wide, 60
    // for index 0 and 180 for index 1.
    TapBar(bar, {size.cx * (2 * index + 1) / 4, size.cy / 2});
}

void TapNavigationButton()
{
    HWND navigation = ShellNavigationBar();
    SIZE size = ClientSizeOf(navigation);
    // Takes the button as a square at the right end, as wide as the bar is high: on a bar of 240
    // by 26 the tap lands at 227,13.
    TapBar(navigation, {size.cx - size.cy / 2, size.cy / 2});
}

static void PushText(std::vector<WORD> *words, const wchar_t *text)
{
    // The test comes after the push, so the terminating zero is stored too; an empty text still
    // gives one word.
    do
        words->push_back(*text);
    while (*text++);
}

std::vector<WORD> DialogTemplate(const wchar_t *caption, DWORD style, short cx, short cy)
{
    // The words follow DLGTEMPLATE: style, extended style, control count, position 10,10, size,
    // then zeros for no menu and the default class. The caption comes next. No font data follows,
    // so the style must not contain DS_SETFONT.
    std::vector<WORD> words = {LOWORD(style), HIWORD(style), 0, 0, 0, 10, 10,
                               (WORD)cx,      (WORD)cy,      0, 0};
    PushText(&words, caption);
    return words;
}

INT_PTR CALLBACK TestDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Read during creation and not kept, so the caller's TestDialog need not outlive
        // WM_INITDIALOG.
        const TestDialog *how = (const TestDialog *)lParam;
        if (how->menuBarId)
            CreateTestMenuBar(dlg, how->menuBarId);
        if (how->initFlags >= 0) {
            SHINITDLGINFO shidi = {SHIDIM_FLAGS, dlg, (DWORD)how->initFlags};
            SHInitDialog(&shidi);
        }
        return TRUE;
    }
    case WM_SIZE:
        g_received.sizes.push_back({LOWORD(lParam), HIWORD(lParam)});
        return TRUE;
    case WM_COMMAND:
        g_received.commands.push_back(LOWORD(wParam));
        // Other commands are recorded and leave the dialog open.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}
