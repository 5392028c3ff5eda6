// The refill: every row and both totals rebuilt from the ledger.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "locale/locale.h"
#include "model/app_state.h"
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

const ItemRecord *FindItem(WORD itemIndex)
{
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        if (item->ItemIndex == itemIndex)
            return item;
    return nullptr;
}

const ArticleRecord *FindArticle(const ItemRecord *item, WORD articleIndex)
{
    if (!item)
        return nullptr;
    for (const ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        if (article->ArticleIndex == articleIndex)
            return article;
    return nullptr;
}

PaymentRecord *EntryOfRow(int row)
{
    HWND list = g_app.EntryList;
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    if (row < 0 || !SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&lvi))
        return nullptr;
    return (PaymentRecord *)lvi.lParam;
}

static PaymentRecord *LowestSelectedEntry(HWND list)
{
    // Asking every row of a long list costs more than asking whether any is selected.
    if (!SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0))
        return nullptr;
    for (int row = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) - 1; row >= 0; row--)
        if (SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED)
            return EntryOfRow(row);
    return nullptr;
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
        const ArticleRecord *article = FindArticle(item, entry->ArticleIndex);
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

// Inserts the entry's row at its number with the cells of the shown kinds.
static void InsertEntryRow(HWND list, int number, DWORD shownKinds, PaymentRecord *entry,
                           const ItemRecord *item)
{
    WCHAR text[CELL_TEXT_CAPACITY];
    int subItem = 0;
    for (int kind = 0; kind < COLUMN_KIND_COUNT; kind++) {
        if (!(shownKinds & (1u << kind)))
            continue;
        FormatCell(kind, entry, item, text);
        LVITEMW lvi = {};
        lvi.iItem = number;
        lvi.iSubItem = subItem;
        lvi.pszText = text;
        if (subItem == 0) {
            lvi.mask = LVIF_TEXT | LVIF_PARAM;
            lvi.lParam = (LPARAM)entry;
            SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&lvi);
        } else {
            lvi.mask = LVIF_TEXT;
            SendMessageW(list, LVM_SETITEMW, 0, (LPARAM)&lvi);
        }
        subItem++;
    }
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

void RefillEntryList(HWND hwnd, WPARAM mode, PaymentRecord *shown)
{
    HWND list = g_app.EntryList;
    if (list && g_app.CashText && g_app.SubtotalText) {
        PaymentRecord *top = shown, *selected = nullptr;
        if (shown)
            selected = mode == REFRESH_SHOW_SELECT ? shown : nullptr;
        else
            top = EntryOfRow((int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
        if (mode == REFRESH_KEEP)
            selected = LowestSelectedEntry(list);

        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);

        DWORD sum = 0;
        int topRow = -1, selectedRow = -1;
        if (g_app.Payments.Next && g_app.Items.Next) {
            DWORD shownKinds = OrientationHalf(g_app.DisplayFlags, IsLandscape()) & 0xF;
            int number = 0;
            for (PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next) {
                if (entry == top)
                    topRow = number;
                if (entry == selected)
                    selectedRow = number;
                const ItemRecord *item = FindItem(entry->ItemIndex);
                if (shownKinds)
                    InsertEntryRow(list, number, shownKinds, entry, item);
                sum = AddToSum(sum, entry, item);
                number++;
            }
        }
        // The selection first: focusing a row scrolls to it on this platform, and the top
        // row is what the mode asks for.
        if (selectedRow >= 0) {
            LVITEMW lvi = {};
            lvi.stateMask = lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, selectedRow, (LPARAM)&lvi);
        }
        if (topRow >= 0) {
            // Deleting every row leaves the view where it was scrolled to on this platform;
            // the top row is counted from the list's top.
            SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
            ScrollRowToTop(list, topRow);
        }
        if (g_app.SortState.Kind != 0 || g_app.SortState.AscendingMask != 0)
            SendMessageW(list, LVM_SORTITEMS, (WPARAM)&g_app.SortState, (LPARAM)CompareEntries);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);

        g_app.NetTotal = (LONG)sum;
        ShowTotals(hwnd);
    }
    PostMessageW(hwnd, WM_APP_UPDATE_MENU, 0, 0);
}
