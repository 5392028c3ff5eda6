/*
 * Keeps the main list's columns in step with a set of kinds and with the widths stored per
 * orientation in g_app.ListColumnWidths. Every column carries its kind as its subitem number, so a
 * position can be turned back into a kind when hidden kinds shift the rest to the left. Defaults
 * have to be stored before widths are applied, since ApplyColumnWidths only reads the stored
 * values. It also turns on again the redrawing that RebuildListColumns leaves off.
 */
#include "ui/layout/list_columns.h"
#include "model/app_state.h"
#include "ui/layout/layout.h"
#include "ui/layout/orientation.h"
#include "ui/main/main_window.h"
#include <commctrl.h>

#define DATE_TEXT_CAPACITY 130

static const WCHAR *const g_columnTitles[COLUMN_KIND_COUNT] = {L"日付", L"項目名", L"品目名",
                                                               L"金額"};

// A position without a column fails the query and adds nothing. Columns of kinds 0, 1 and 3 give 1
// + 2 + 8 = 11. The bound of 32 keeps the shift defined.
DWORD GetListColumnSet(HWND listView)
{
    DWORD columnSet = 0;
    for (int position = 0; position < COLUMN_KIND_COUNT; position++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_SUBITEM;
        if (SendMessageW(listView, LVM_GETCOLUMNW, position, (LPARAM)&column) &&
            column.iSubItem >= 0 && column.iSubItem < 32)
            columnSet |= 1u << column.iSubItem;
    }
    return columnSet;
}

void RebuildListColumns(HWND listView, DWORD columnSet)
{
    SendMessageW(listView, WM_SETREDRAW, FALSE, 0);
    SendMessageW(listView, LVM_DELETEALLITEMS, 0, 0);
    // Position 0 is deleted each time because the remaining columns move down; once none is left,
    // the further calls simply fail.
    for (int i = 0; i < COLUMN_KIND_COUNT; i++)
        SendMessageW(listView, LVM_DELETECOLUMN, 0, 0);
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++) {
        if (!(columnSet & (1u << kind)))
            continue;
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = kind == COLUMN_MONEY ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.pszText = (WCHAR *)g_columnTitles[kind];
        column.iSubItem = kind;
        // Position = kind appends behind the columns already present.
        SendMessageW(listView, LVM_INSERTCOLUMNW, kind, (LPARAM)&column);
    }
}

static int TextWidth(HWND listView, const WCHAR *text)
{
    SIZE size = {};
    MeasureText(listView, text, &size);
    return size.cx;
}

// Wide enough for every date the short picture gives: each month, with two-digit days that
// fall on each day of the week (for pictures with month or day names), and the cell's margins.
static int DefaultDateWidth(HWND listView)
{
    SYSTEMTIME today;
    GetLocalTime(&today);
    // The sample is a lower bound, which also serves when no date can be formatted.
    int widest = TextWidth(listView, L"@@@@");
    for (WORD month = 1; month <= 12; month++) {
        // These seven days exist in every month, February included.
        for (WORD day = 22; day <= 28; day++) {
            SYSTEMTIME date = {today.wYear, month, 0, day, 0, 0, 0, 0};
            FILETIME stamp;
            WCHAR text[DATE_TEXT_CAPACITY];
            // The round trip fills in the day of the week.
            if (!SystemTimeToFileTime(&date, &stamp) || !FileTimeToSystemTime(&stamp, &date) ||
                !GetDateFormatW(0, 0, &date, g_app.ShortDatePattern, text, DATE_TEXT_CAPACITY))
                continue;
            int textWidth = TextWidth(listView, text);
            if (textWidth > widest)
                widest = textWidth;
        }
    }
    return widest + TextWidth(listView, L"88");
}

void SetDefaultColumnWidths(HWND listView, int width, BOOL landscape)
{
    // When every width of this orientation is set, the 84 dates are not formatted and measured at
    // all.
    int unset = 0;
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++)
        unset |= !OrientationHalf(g_app.ListColumnWidths[kind], landscape);
    if (!unset)
        return;
    int date = DefaultDateWidth(listView);
    int money = TextWidth(listView, L"8888888888");
    // The two name columns share what is left: with a width of 240, a scroll bar of 13, a date of
    // 60, money of 70 and a border of 1, each gets 97 / 2 - 1 = 47.
    int name =
        (width - GetSystemMetrics(SM_CXVSCROLL) - date - money) / 2 - GetSystemMetrics(SM_CXBORDER);
    // A screen too narrow for the name columns leaves them unset rather than wrapping around.
    if (name < 0)
        name = 0;
    const int defaults[COLUMN_KIND_COUNT] = {date, name, name, money};
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++) {
        // Only unset widths are filled, so a width the user chose survives next to measured ones.
        if (!OrientationHalf(g_app.ListColumnWidths[kind], landscape))
            SetOrientationHalf(&g_app.ListColumnWidths[kind], landscape, (WORD)defaults[kind]);
    }
}

void ApplyColumnWidths(HWND listView, DWORD columnSet, BOOL landscape)
{
    SendMessageW(listView, WM_SETREDRAW, FALSE, 0);
    int position = 0;
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++) {
        if (!(columnSet & (1u << kind)))
            continue;
        // The position advances only for shown kinds: with just kinds 0 and 3 shown, kind 3 is at
        // position 1.
        SendMessageW(listView, LVM_SETCOLUMNWIDTH, position++,
                     OrientationHalf(g_app.ListColumnWidths[kind], landscape));
    }
    SendMessageW(listView, WM_SETREDRAW, TRUE, 0);
}
