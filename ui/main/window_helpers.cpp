// Helpers that the main window shares with the item settings dialog.
#include "ui/main/main_window.h"
#include "model/app_state.h"
#include <commctrl.h>

int CreateChildWindows(HWND parent, const ChildWindowRecord *table)
{
    const ChildWindowRecord *row;
    for (row = table; row->Slot; row++)
        *row->Slot = CreateWindowExW(0, row->ClassName, row->Text, row->Style, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent,
                                     (HMENU)(INT_PTR)row->Id, g_app.Instance, nullptr);
    int all = 1;
    for (row = table; row->Slot; row++) {
        if (!*row->Slot) {
            all = 0;
            continue;
        }
        if (row->Id == 33) {
            LPARAM style = SendMessageW(*row->Slot, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
            SendMessageW(*row->Slot, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style | LVS_EX_FULLROWSELECT);
        }
    }
    return all;
}

int ScrollRowToTop(HWND listView, int row)
{
    int target = row + (int)SendMessageW(listView, LVM_GETCOUNTPERPAGE, 0, 0) - 1;
    // A row near the end can't reach the top; the last row then shows it, where a target
    // past the end would not scroll at all.
    int count = (int)SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0);
    if (target >= count)
        target = count - 1;
    SendMessageW(listView, LVM_ENSUREVISIBLE, target, TRUE);
    return 1;
}

void ForceRelayout(HWND hwnd, HWND listView)
{
    RECT rc;
    GetWindowRect(listView, &rc);
    SetWindowPos(listView, nullptr, 0, 0, rc.right - rc.left - 1, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(hwnd, &rc);
    SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    // Setting a window to the size it has sends no WM_SIZE on this platform, nor redraws it;
    // the layout must run all the same, and the children it moved be painted where they are
    // now. A window that got its WM_SIZE already ignores the repeated size.
    GetClientRect(hwnd, &rc);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL HeaderNotificationWidth(HWND listView, const NMHEADERW *notification, int *width)
{
    if (notification->hdr.hwndFrom != (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0))
        return FALSE;
    if (notification->hdr.code == HDN_ENDTRACKW) {
        if (!notification->pitem || !(notification->pitem->mask & HDI_WIDTH))
            return FALSE;
        *width = notification->pitem->cxy;
    } else {
        *width = (int)SendMessageW(listView, LVM_GETCOLUMNWIDTH, notification->iItem, 0);
    }
    if (*width < 0)
        *width = 0;
    if (*width > 0xFFFF)
        *width = 0xFFFF;
    return TRUE;
}
