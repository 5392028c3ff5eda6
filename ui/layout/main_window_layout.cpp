/*
 * Places the main window's controls from the bottom up: cash in the lower right corner, the
 * subtotal beside it or in a row above, and the list in the remaining height. When the window
 * spans the screen and the list's width changed, the columns are then matched to the orientation's
 * display flags and widths.
 */
#include "model/app_state.h"
#include "ui/layout/layout.h"
#include "ui/layout/list_columns.h"
#include "ui/layout/orientation.h"
#include "ui/layout/selectors.h"
#include "ui/main/main_window.h"

// Pens make no use of lopnWidth.y; the list and the painted lines are offset by it alike.
static int PenOffset(void)
{
    LOGPEN pen = {};
    GetObjectW(GetStockObject(BLACK_PEN), sizeof pen, &pen);
    return pen.lopnWidth.y;
}

int LayoutMainWindow(HWND hwnd, int width, int height)
{
    HWND list = GetDlgItem(hwnd, IDC_ENTRY_LIST);
    HWND subtotalLabel = GetDlgItem(hwnd, IDC_SUBTOTAL_LABEL);
    HWND subtotal = GetDlgItem(hwnd, IDC_SUBTOTAL);
    HWND cashLabel = GetDlgItem(hwnd, IDC_CASH_LABEL);
    HWND cash = GetDlgItem(hwnd, IDC_CASH);
    if (!list || !subtotalLabel || !subtotal || !cashLabel || !cash)
        return 1;

    int m = GetSystemMetrics(SM_CYHSCROLL) / 2;
    // Preset because MeasureControl leaves the size alone when it fails.
    SIZE value = {width, height}, label = {width, height};
    MeasureControl(cash, L"888888888888", &value);
    MeasureControl(cashLabel, L"＠＠＠", &label);
    int wv = value.cx, hv = value.cy, wl = label.cx, hl = label.cy;

    int y = height - hv - m, listHeight;
    MoveWindow(cash, width - wv, y, wv, hv, FALSE);
    MoveWindow(cashLabel, width - wv - wl, y + (hv - hl) / 2, wl, hl, FALSE);
    // Two label and value pairs fit side by side: labels of 40 and values of 80 need 240.
    // Otherwise the subtotal's row costs the list another value height and margin.
    if (width >= 2 * (wl + wv)) {
        MoveWindow(subtotal, width - 2 * wv - wl, y, wv, hv, FALSE);
        MoveWindow(subtotalLabel, width - 2 * wv - 2 * wl, y + (hv - hl) / 2, wl, hl, FALSE);
        listHeight = height - 2 * m - hv;
    } else {
        y = height - 2 * (hv + m);
        MoveWindow(subtotal, width - wv, y, wv, hv, FALSE);
        MoveWindow(subtotalLabel, width - wv - wl, y + (hv - hl) / 2, wl, hl, FALSE);
        listHeight = height - 3 * m - 2 * hv;
    }
    // Taken before the move, as the test below compares the old width with the new one.
    int oldListWidth = WindowWidth(list);
    MoveWindow(list, 0, PenOffset(), width, listHeight > 0 ? listHeight : 0, FALSE);

    // Columns follow the screen only when the window spans it and the list's width changed.
    if (width != GetSystemMetrics(SM_CXSCREEN) || width == oldListWidth)
        return 1;
    BOOL landscape = IsLandscape();
    DWORD columnSet = OrientationHalf(g_app.DisplayFlags, landscape) &
                      (DISP_DATE | DISP_ITEM | DISP_ARTICLE | DISP_MONEY);
    // The mask above leaves only column bits, so both sets compare directly. Rebuilding empties
    // the list, hence the refill, which is posted so that it runs after the widths are applied.
    if (columnSet != GetListColumnSet(list)) {
        RebuildListColumns(list, columnSet);
        PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
    }
    SetDefaultColumnWidths(list, width, landscape);
    ApplyColumnWidths(list, columnSet, landscape);
    return 1;
}
