// Widths the user gives the entry list's columns, stored per orientation at once.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include "storage/storage.h"
#include <commctrl.h>

// The kind shown at the given display position in the current orientation, or -1.
static int KindOfColumn(int column, BOOL landscape)
{
    DWORD shownKinds = OrientationHalf(g_app.DisplayFlags, landscape) & 0xF;
    int position = 0;
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++) {
        if (!(shownKinds & (1u << kind)))
            continue;
        if (position == column)
            return kind;
        position++;
    }
    return -1;
}

void StoreColumnWidth(HWND hwnd, const NMHEADERW *notification)
{
    int width;
    if (!g_app.EntryList || !HeaderNotificationWidth(g_app.EntryList, notification, &width))
        return;
    BOOL landscape = IsLandscape();
    int kind = KindOfColumn(notification->iItem, landscape);
    if (kind < 0)
        return;
    if (width == 0)
        PostMessageW(hwnd, WM_APP_RELAYOUT, 0, 0);
    SetOrientationHalf(&g_app.ListColumnWidths[kind], landscape, (WORD)width);
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LIST_COLUMNS);
}
