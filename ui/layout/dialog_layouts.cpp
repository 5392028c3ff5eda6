// The About, initial money and item settings dialogs: texts next to or under what they
// belong to, by orientation; the item list and its column widths.
#include "model/app_state.h"
#include "res/resource.h"
#include "ui/layout/layout.h"
#include "ui/layout/orientation.h"
#include "ui/layout/selectors.h"
#include <commctrl.h>

// A missing control gives an all-zero rectangle, so whatever is placed relative to it starts from
// the client area's origin.
static RECT ClientRectOf(HWND parent, HWND control)
{
    RECT rc = {};
    if (control) {
        GetWindowRect(control, &rc);
        RectToClient(parent, &rc);
    }
    return rc;
}

// The texts go right of the icon in landscape and below it in portrait, with half the icon's own
// margin as the gap. An icon from 10 to 42 across puts them at x = 42 + 5 = 47.
int LayoutAboutDialog(HWND hwnd, int, int)
{
    HWND version = GetDlgItem(hwnd, IDC_ABOUT_VERSION);
    HWND notice = GetDlgItem(hwnd, IDC_ABOUT_NOTICE);
    if (!version || !notice)
        return 0;
    RECT icon = ClientRectOf(hwnd, GetDlgItem(hwnd, IDC_ABOUT_ICON));
    SIZE first = {}, second = {};
    MeasureWindowText(version, &first);
    MeasureWindowText(notice, &second);
    int x, y;
    if (IsLandscape()) {
        x = icon.right + icon.left / 2;
        y = icon.top;
    } else {
        x = icon.left;
        y = icon.bottom + icon.top / 2;
    }
    MoveWindow(version, x, y, first.cx, first.cy, FALSE);
    // One and a half heights of the version text separate the two tops: 16 pixels give 24.
    MoveWindow(notice, x, y + first.cy + first.cy / 2, second.cx, second.cy, FALSE);
    return 1;
}

int LayoutInitialMoneyDialog(HWND hwnd, int width, int)
{
    HWND edit = GetDlgItem(hwnd, IDC_INITIAL_MONEY);
    if (!edit)
        return 0;
    RECT label = ClientRectOf(hwnd, GetDlgItem(hwnd, IDC_INITIAL_MONEY_LABEL));
    SIZE size = {};
    // The edit is sized for ten digits whatever it holds now.
    MeasureControl(edit, L"8888888888", &size);
    int labelHeight = label.bottom - label.top;
    // The right margin equals the label's left one.
    int x = width - size.cx - label.left;
    // Landscape centres the edit on the label's line: a label at 20, 16 high, and an edit 22 high
    // give 20 - 3 = 17. Portrait puts it half a label height below the label.
    int y =
        IsLandscape() ? label.top - (size.cy - labelHeight) / 2 : label.bottom + labelHeight / 2;
    MoveWindow(edit, x, y, size.cx, size.cy, FALSE);
    return 1;
}

int LayoutItemSettingsDialog(HWND hwnd, int width, int height)
{
    HWND list = GetDlgItem(hwnd, IDC_ITEM_LIST);
    HWND legend = GetDlgItem(hwnd, IDC_ITEM_LEGEND);
    if (!list || !legend)
        return 0;
    SIZE legendSize = {};
    MeasureWindowText(legend, &legendSize);
    // Read before the list is moved; afterwards it would equal the new width and the columns would
    // never be set.
    int oldWidth = WindowWidth(list);
    MoveWindow(legend, 0, height - legendSize.cy, width, legendSize.cy, FALSE);
    MoveWindow(list, 0, 0, width, height - legendSize.cy, FALSE);
    if (oldWidth == width)
        return 1;

    BOOL landscape = IsLandscape();
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // A stored width wins; zero means unset and is measured once, then kept for this orientation.
    int attribute = OrientationHalf(g_app.ItemColumnWidths[0], landscape);
    if (!attribute) {
        SIZE extent = {};
        MeasureText(list, L"＠属性", &extent);
        attribute = extent.cx;
        SetOrientationHalf(&g_app.ItemColumnWidths[0], landscape, (WORD)attribute);
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, attribute);
    int name = OrientationHalf(g_app.ItemColumnWidths[1], landscape);
    if (!name) {
        // The name column takes what the attribute column, two borders and a scroll bar leave: 240
        // - (60 + 2 + 13) = 165.
        name = width -
               (attribute + 2 * GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXVSCROLL));
        // Too narrow a dialog leaves the width unset, to be measured again next time.
        if (name < 0)
            name = 0;
        SetOrientationHalf(&g_app.ItemColumnWidths[1], landscape, (WORD)name);
    }
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, name);
    // Pairs with the switch-off above; a return added between the two would leave the list not
    // repainting.
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    return 1;
}
