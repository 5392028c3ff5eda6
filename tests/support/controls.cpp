/*
 * Reads what windows, list views, combo boxes and message boxes show, by sending them messages and
 * returning plain numbers and strings. ListViewRows builds its table from the column count, the
 * row count and the cell reader, so the limits of those three apply to it too. Apart from the
 * autosize helper, which sets a column's width for a moment, nothing here changes a control.
 */
#include "tests/support/test_support.h"
#include <commctrl.h>

std::wstring WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    // One extra place takes the terminating null; the resize then cuts the string to the count
    // really copied.
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(hwnd, &text[0], length + 1));
    return text;
}

std::wstring ClassNameOf(HWND hwnd)
{
    wchar_t name[256] = L"";
    GetClassNameW(hwnd, name, 256);
    return name;
}

int ListViewColumnCount(HWND listView)
{
    HWND header = (HWND)SendMessageW(listView, LVM_GETHEADER, 0, 0);
    // A list view without a header counts as having no columns, so ListViewRows then gives rows
    // without cells.
    return header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
}

std::wstring ListViewColumnTitle(HWND listView, int column)
{
    wchar_t text[256] = L"";
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = 256;
    if (!SendMessageW(listView, LVM_GETCOLUMNW, column, (LPARAM)&col))
        return L"";
    return text;
}

int ListViewColumnWidth(HWND listView, int column)
{
    return (int)SendMessageW(listView, LVM_GETCOLUMNWIDTH, column, 0);
}

int ListViewAutosizeWidth(HWND listView, int column)
{
    // The control only tells the autosized width by applying it, so the old width is kept and put
    // back afterwards.
    int own = ListViewColumnWidth(listView, column);
    SendMessageW(listView, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
    int wanted = ListViewColumnWidth(listView, column);
    SendMessageW(listView, LVM_SETCOLUMNWIDTH, column, own);
    return wanted;
}

int ListViewRowCount(HWND listView)
{
    return (int)SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0);
}

std::wstring ListViewCellText(HWND listView, int row, int column)
{
    // The buffer stays empty if nothing is written; longer cells are cut to 511 characters.
    wchar_t text[512] = L"";
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(listView, LVM_GETITEMTEXTW, row, (LPARAM)&item);
    return text;
}

std::vector<std::vector<std::wstring>> ListViewRows(HWND listView)
{
    std::vector<std::vector<std::wstring>> rows;
    int columns = ListViewColumnCount(listView);
    int count = ListViewRowCount(listView);
    for (int row = 0; row < count; row++) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < columns; column++)
            cells.push_back(ListViewCellText(listView, row, column));
        rows.push_back(cells);
    }
    return rows;
}

int ListViewSelectedRow(HWND listView)
{
    // Starting at -1 includes row 0 in the search; the result is -1 when no row is selected.
    return (int)SendMessageW(listView, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

std::wstring MessageBoxMessage(HWND box)
{
    std::wstring message;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassNameOf(child) != L"Static")
            continue;
        // GetWindowTextW can't read a control in another process, so the text is fetched with
        // WM_GETTEXT.
        std::wstring text(SendMessageW(child, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
        text.resize(SendMessageW(child, WM_GETTEXT, text.size(), (LPARAM)&text[0]));
        if (text.size() > message.size())
            message = text;
    }
    return message;
}

std::vector<std::wstring> ComboBoxRows(HWND combo)
{
    std::vector<std::wstring> rows;
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; row++) {
        std::wstring text(SendMessageW(combo, CB_GETLBTEXTLEN, row, 0) + 1, L'\0');
        text.resize(SendMessageW(combo, CB_GETLBTEXT, row, (LPARAM)&text[0]));
        rows.push_back(text);
    }
    return rows;
}
