// The refill: every row and both totals rebuilt from the ledger.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include <commctrl.h>
#include <wchar.h>

#define CELL_TEXT_CAPACITY 130

static const WCHAR NO_DATA[] = L"No Data";

// Amounts are summed as whole signed 32-bit numbers; the fraction is cut off and what lies
// outside that range is held at its bound rather than left to the conversion.
LONG WholeAmount(float money)
{
    if (!(money > -2147483648.0f))
        return money < 0 ? LONG_MIN : 0;
    if (money >= 2147483648.0f)
        return LONG_MAX;
    return (LONG)money;
}

static PaymentRecord *LowestSelectedEntry(HWND list)
{
    int lowest = -1;
    ForEachSelectedRow(list, [&](int row) {
        lowest = row;
        return TRUE;
    });
    return EntryOfRow(lowest);
}

static void FormatCell(int kind, const PaymentRecord *entry, const ItemRecord *item, WCHAR *text)
{
    text[0] = 0;
    switch (kind) {
    case COLUMN_DATE: {
        SYSTEMTIME st;
        if (!FileTimeToSystemTime(&entry->Date, &st) ||
            !GetDateFormatW(0, 0, &st, g_app.ShortDatePattern, text, CELL_TEXT_CAPACITY))
            text[0] = 0;
        break;
    }
    case COLUMN_ITEM:
        lstrcpynW(text, item ? (item->Name ? item->Name : L"") : NO_DATA, CELL_TEXT_CAPACITY);
        break;
    case COLUMN_ARTICLE: {
        const ArticleRecord *article = FindArticleRecord(item, entry->ArticleIndex);
        lstrcpynW(text, article && article->Name ? article->Name : NO_DATA, CELL_TEXT_CAPACITY);
        break;
    }
    case COLUMN_MONEY:
        FormatMoney(WholeAmount(entry->Money), text);
        if (entry->Link && wcslen(text) + 1 < CELL_TEXT_CAPACITY)
            wcscat(text, L"*");
        break;
    }
}

// The kind of the entry list's column at a display position, or -1.
int KindOfColumn(int column)
{
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_SUBITEM;
    if (!SendMessageW(g_app.EntryList, LVM_GETCOLUMNW, column, (LPARAM)&lvc) || lvc.iSubItem < 0 ||
        lvc.iSubItem >= COLUMN_KIND_COUNT)
        return -1;
    return lvc.iSubItem;
}

void ShowEntryCell(NMLVDISPINFOW *request)
{
    LVITEMW *cell = &request->item;
    if (!(cell->mask & LVIF_TEXT) || !cell->pszText || cell->cchTextMax <= 0)
        return;
    cell->pszText[0] = 0;
    const PaymentRecord *entry = EntryOfRow(cell->iItem);
    int kind = KindOfColumn(cell->iSubItem);
    if (!entry || kind < 0)
        return;
    WCHAR text[CELL_TEXT_CAPACITY];
    FormatCell(kind, entry, FindItemRecord(entry->ItemIndex), text);
    lstrcpynW(cell->pszText, text, cell->cchTextMax);
}

// Typing in the list selects the next row, from the row after the focused one and round to
// the top, whose first cell begins with the typed text, case ignored.
int FindEntryRow(const NMLVFINDITEMW *request)
{
    const WCHAR *typed = request->lvfi.psz;
    UINT flags = request->lvfi.flags;
    int kind = KindOfColumn(0), count = (int)g_app.EntryRowCount;
    if (!(flags & (LVFI_STRING | LVFI_PARTIAL)) || !typed || kind < 0 || count <= 0)
        return -1;
    size_t length = wcslen(typed);
    int start = request->iStart >= 0 && request->iStart < count ? request->iStart : 0;
    for (int i = 0; i < count; i++) {
        int row = (start + i) % count;
        if (!(flags & LVFI_WRAP) && row < start)
            break;
        const PaymentRecord *entry = EntryOfRow(row);
        if (!entry)
            continue;
        WCHAR text[CELL_TEXT_CAPACITY];
        FormatCell(kind, entry, FindItemRecord(entry->ItemIndex), text);
        if ((flags & LVFI_PARTIAL) ? !_wcsnicmp(text, typed, length) : !_wcsicmp(text, typed))
            return row;
    }
    return -1;
}

// Expenses minus incomes over the unlinked entries of known items, in wrapping 32-bit
// arithmetic as the device sums them.
static DWORD AddToSum(DWORD sum, const PaymentRecord *entry, const ItemRecord *item)
{
    if (entry->Link || !item)
        return sum;
    DWORD amount = (DWORD)WholeAmount(entry->Money);
    return (item->Flag & ITEM_INCOME) ? sum - amount : sum + amount;
}

static void ShowTotals(HWND hwnd)
{
    WCHAR text[MONEY_TEXT_CAPACITY];
    FormatMoney(g_app.NetTotal, text);
    SetDlgItemTextW(hwnd, IDC_SUBTOTAL, text);
    FormatMoney((LONG)((DWORD)g_app.InitMoney - (DWORD)g_app.NetTotal), text);
    SetDlgItemTextW(hwnd, IDC_CASH, text);
}

// A refill starts from no selected or focused row and no selection mark, as a list that
// has dropped every row. Row by row: clearing every row at once visits each of them.
static void ClearRowStates(HWND list)
{
    ForEachSelectedRow(list, [&](int row) {
        SetRowState(list, row, LVIS_SELECTED, 0);
        return TRUE;
    });
    int focused = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    if (focused >= 0)
        SetRowState(list, focused, LVIS_FOCUSED, 0);
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, -1);
}

// The rows of the entries in list order, when there are items and columns to show them in.
static void FillEntryRows(DWORD shownKinds)
{
    LONG count = 0;
    if (shownKinds && g_app.Items.Next)
        for (PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next)
            count++;
    PaymentRecord **rows = nullptr;
    if (count)
        rows = (PaymentRecord **)HeapAlloc(g_app.Heap, 0, count * sizeof(*rows));
    if (rows) {
        LONG number = 0;
        for (PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next)
            rows[number++] = entry;
    }
    SetEntryRows(rows, count);
}

static int RowOfEntry(const PaymentRecord *entry)
{
    if (entry)
        for (LONG row = 0; row < g_app.EntryRowCount; row++)
            if (g_app.EntryRows[row] == entry)
                return row;
    return -1;
}

static DWORD SumEntries(void)
{
    DWORD sum = 0;
    if (g_app.Items.Next)
        for (const PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next)
            sum = AddToSum(sum, entry, FindItemRecord(entry->ItemIndex));
    return sum;
}

void RefillEntryList(HWND hwnd, WPARAM mode, PaymentRecord *shown)
{
    HWND list = g_app.EntryList;
    if (list && g_app.CashText && g_app.SubtotalText) {
        // Entries are only compared here: a row's entry may have been released already.
        PaymentRecord *top = shown, *selected = nullptr;
        if (shown)
            selected = mode == REFRESH_SHOW_SELECT ? shown : nullptr;
        else
            top = EntryOfRow((int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
        if (mode == REFRESH_KEEP)
            selected = LowestSelectedEntry(list);

        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ClearRowStates(list);
        FillEntryRows(OrientationHalf(g_app.DisplayFlags, IsLandscape()) & 0xF);
        // The view stays where it is unless the mode moves it.
        SendMessageW(list, LVM_SETITEMCOUNT, g_app.EntryRowCount,
                     LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        int topRow = RowOfEntry(top), selectedRow = RowOfEntry(selected);
        // The selection first: focusing a row scrolls to it on this platform, and the top
        // row is what the mode asks for.
        if (selectedRow >= 0)
            SetRowState(list, selectedRow, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
        if (topRow >= 0) {
            // The top row is counted from the list's top.
            SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
            ScrollRowToTop(list, topRow);
        }
        // Under a sort of the user's choice the scroll position is that of the list order,
        // while the selection moves with its entry.
        if (g_app.SortState.Kind != 0 || g_app.SortState.AscendingMask != 0)
            SortEntryRows(list);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);

        g_app.NetTotal = (LONG)SumEntries();
        ShowTotals(hwnd);
    }
    PostMessageW(hwnd, WM_APP_UPDATE_MENU, 0, 0);
}
