// Sorting the entry list by the column the user clicks.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include <commctrl.h>
#include <string.h>
#include <wchar.h>

static const WCHAR *ArticleName(const PaymentRecord *entry)
{
    const ArticleRecord *article = FindArticle(FindItem(entry->ItemIndex), entry->ArticleIndex);
    return article ? article->Name : nullptr;
}

static int CompareNames(const WCHAR *a, const WCHAR *b)
{
    if (!a || !b)
        return 0;
    return wcscmp(a, b);
}

int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortState)
{
    const PaymentRecord *a = (const PaymentRecord *)first;
    const PaymentRecord *b = (const PaymentRecord *)second;
    const SortStateRecord *state = (const SortStateRecord *)sortState;
    int r = 0;
    switch (state->Kind) {
    case COLUMN_DATE: {
        ULONGLONG da = ((ULONGLONG)a->Date.dwHighDateTime << 32) | a->Date.dwLowDateTime;
        ULONGLONG db = ((ULONGLONG)b->Date.dwHighDateTime << 32) | b->Date.dwLowDateTime;
        r = da > db ? 1 : -1;
        break;
    }
    case COLUMN_ITEM: {
        const ItemRecord *ia = FindItem(a->ItemIndex), *ib = FindItem(b->ItemIndex);
        if (ia && ib)
            r = CompareNames(ia->Name, ib->Name);
        break;
    }
    case COLUMN_ARTICLE:
        r = CompareNames(ArticleName(a), ArticleName(b));
        break;
    case COLUMN_MONEY:
        r = a->Money > b->Money ? 1 : a->Money < b->Money ? -1 : 0;
        break;
    }
    DWORD bit = state->Kind < 32 ? 1u << state->Kind : 0;
    return (state->AscendingMask & bit) ? r : -r;
}

// A forgotten row stands for no entry and is not read; the refill that follows puts every
// row in its place.
static int CompareRows(const PaymentRecord *a, const PaymentRecord *b)
{
    if (!a || !b)
        return 0;
    return CompareEntries((LPARAM)a, (LPARAM)b, (LPARAM)&g_app.SortState);
}

// A merge sort of row numbers by their entries that puts a later row before an earlier one
// only when the comparison calls the earlier one greater, as the list view's own sort does.
// The comparison never calls two dates equal, so this rule decides where entries of one date
// go: in their order when ascending, turned over when descending.
static void MergeRows(int *order, int *scratch, int count)
{
    if (count < 2)
        return;
    int half = (count + 1) / 2;
    MergeRows(order, scratch, half);
    MergeRows(order + half, scratch, count - half);
    memcpy(scratch, order, half * sizeof(*order));
    int left = 0, right = half, out = 0;
    while (left < half && right < count) {
        if (CompareRows(g_app.EntryRows[scratch[left]], g_app.EntryRows[order[right]]) > 0)
            order[out++] = order[right++];
        else
            order[out++] = scratch[left++];
    }
    while (left < half)
        order[out++] = scratch[left++];
}

static void SetRowState(HWND list, int row, UINT mask, UINT state)
{
    LVITEMW lvi = {};
    lvi.stateMask = mask;
    lvi.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&lvi);
}

// The list keeps its selection, focus and mark by row number: they are given to the rows
// where their entries now stand. oldRows receives the selected rows and must hold every row.
static void MoveRowStates(HWND list, const int *newRowOf, int *oldRows)
{
    int top = (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    int focused = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    int mark = (int)SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0);
    int selected = 0;
    for (int row = -1; (row = (int)SendMessageW(list, LVM_GETNEXTITEM, row, LVNI_SELECTED)) >= 0;)
        oldRows[selected++] = row;

    for (int i = 0; i < selected; i++)
        SetRowState(list, oldRows[i], LVIS_SELECTED, 0);
    for (int i = 0; i < selected; i++)
        SetRowState(list, newRowOf[oldRows[i]], LVIS_SELECTED, LVIS_SELECTED);
    if (focused >= 0)
        SetRowState(list, newRowOf[focused], LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, mark >= 0 ? newRowOf[mark] : -1);
    // Focusing a row scrolls to it; the sort itself scrolls nothing.
    if ((int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0) != top) {
        SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
        ScrollRowToTop(list, top);
    }
}

void SortEntryRows(HWND list)
{
    LONG count = g_app.EntryRowCount;
    if (count < 2)
        return;
    int *order = (int *)HeapAlloc(g_app.Heap, 0, 2 * count * sizeof(int));
    PaymentRecord **sorted = (PaymentRecord **)HeapAlloc(g_app.Heap, 0, count * sizeof(*sorted));
    if (order && sorted) {
        int *scratch = order + count;
        for (int row = 0; row < count; row++)
            order[row] = row;
        MergeRows(order, scratch, count);
        int *newRowOf = scratch;
        for (int row = 0; row < count; row++) {
            sorted[row] = g_app.EntryRows[order[row]];
            newRowOf[order[row]] = row;
        }
        SetEntryRows(sorted, count);
        sorted = nullptr;
        MoveRowStates(list, newRowOf, order);
    }
    if (order)
        HeapFree(g_app.Heap, 0, order);
    if (sorted)
        HeapFree(g_app.Heap, 0, sorted);
}

void SortEntryListByColumn(int column)
{
    int kind = KindOfColumn(column);
    if (kind >= 0) {
        DWORD bit = 1u << kind;
        SortStateRecord *state = &g_app.SortState;
        if ((DWORD)kind != state->Kind)
            state->AscendingMask = (state->AscendingMask & bit) ^ bit;
        else
            state->AscendingMask ^= bit;
        state->Kind = (DWORD)kind;
    }
    HWND list = g_app.EntryList;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SortEntryRows(list);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}
