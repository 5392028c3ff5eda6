#include "app/app.h"
#include "res/resource.h"
#include "ui/main/main_window.h"

static wchar_t g_windowTitle[100];

ATOM RegisterMainWindowClass(HINSTANCE instance, const wchar_t *className)
{
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

BOOL InitInstance(HINSTANCE instance, int showCommand)
{
    (void)showCommand;
    wchar_t className[100];
    LoadStringW(instance, IDS_APP_TITLE, g_windowTitle, 100);
    LoadStringW(instance, IDS_WINDOW_CLASS, className, 100);
    if (!RegisterMainWindowClass(instance, className))
        return FALSE;
    HWND hwnd = CreateWindowExW(0, className, g_windowTitle, WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd)
        return FALSE;
    UpdateWindow(hwnd);
    return TRUE;
}

int RunMessageLoop(HINSTANCE instance)
{
    (void)instance;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
