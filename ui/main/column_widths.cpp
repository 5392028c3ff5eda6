// Widths the user gives the entry list's columns, stored per orientation at once.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include "storage/storage.h"
#include <commctrl.h>

void StoreColumnWidth(HWND hwnd, const NMHEADERW *notification)
{
    int width;
    if (!g_app.EntryList || !HeaderNotificationWidth(g_app.EntryList, notification, &width))
        return;
    BOOL landscape = IsLandscape();
    // The header reports a position, while widths are stored by kind; with the date hidden,
    // position 0 is kind 1.
    int kind = KindOfColumn(notification->iItem);
    if (kind < 0)
        return;
    // Zero counts as unset. The message is posted, so it is handled after the zero is stored
    // below.
    if (width == 0)
        PostMessageW(hwnd, WM_APP_RELAYOUT, 0, 0);
    SetOrientationHalf(&g_app.ListColumnWidths[kind], landscape, (WORD)width);
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LIST_COLUMNS);
}
