// What any program with a list costs here: one window with an empty four-column report list
// view, shown and painted once. Its title becomes "shown" after the first paint; WM_CLOSE
// ends it.
#include <windows.h>
#include <commctrl.h>

// Times nothing itself: wWinMain builds the window, list and columns, forces one paint, then sits
// in the message loop. A WM_CLOSE goes through DefWindowProcW, which destroys the window; the
// WM_DESTROY that follows posts the quit message that ends the loop.
static LRESULT CALLBACK FloorWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    // Registers the list view's window class, which must exist before the list is created.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = FloorWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ListViewFloor";
    RegisterClassW(&wc);
    HWND hwnd =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HWND list =
        CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 0, 0,
                        rc.right, rc.bottom, hwnd, nullptr, instance, nullptr);
    const WCHAR *titles[] = {L"日付", L"項目名", L"品目名", L"金額"};
    for (int i = 0; i < 4; i++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        // Whole pixels: a client width of 1366 gives four columns of 341 and leaves 2 pixels over.
        column.cx = rc.right / 4;
        column.pszText = (WCHAR *)titles[i];
        SendMessageW(list, LVM_INSERTCOLUMNW, i, (LPARAM)&column);
    }
    ShowWindow(hwnd, SW_SHOW);
    // Sends WM_PAINT directly instead of leaving it to the loop, so the title changes only
    // afterwards.
    UpdateWindow(hwnd);
    SetWindowTextW(hwnd, L"shown");
    MSG msg;
    // The comparison with 0 also ends the loop on -1, GetMessageW's error result.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
