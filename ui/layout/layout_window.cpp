/*
 * Splits a WM_SIZE lParam into width and height and passes them to the layout chosen by the
 * selector. A null window or a selector without a layout gives 0 and nothing moves.
 */
#include "ui/layout/layout.h"
#include "ui/layout/selectors.h"

int LayoutWindow(HWND hwnd, LPARAM size, int selector)
{
    if (!hwnd)
        return 0;
    int width = LOWORD(size), height = HIWORD(size);
    switch (selector) {
    case 0:
        return LayoutMainWindow(hwnd, width, height);
    case 128:
        return LayoutAboutDialog(hwnd, width, height);
    case 129:
        return LayoutInitialMoneyDialog(hwnd, width, height);
    case 130:
        return LayoutItemSettingsDialog(hwnd, width, height);
    case 132:
        return LayoutDetailPage(hwnd, width, height);
    }
    // The link and display settings dialogs (134, 135) ask too and keep their templates.
    return 0;
}
