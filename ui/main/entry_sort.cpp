// Sorting the entry list by the column the user clicks.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include <commctrl.h>
#include <string.h>
#include <wchar.h>

// What an entry sorts by: the entry, and under a name sort the name it shows, null when its
// item, its article or the name is missing (it then compares equal to any other).
struct SortKeyRecord {
    const PaymentRecord *Entry;
    const WCHAR *Name;
};

static SortKeyRecord SortKeyOf(const PaymentRecord *entry, DWORD kind)
{
    SortKeyRecord key = {entry, nullptr};
    if (kind == COLUMN_ITEM || kind == COLUMN_ARTICLE) {
        const ItemRecord *item = FindItemRecord(entry->ItemIndex);
        if (kind == COLUMN_ITEM) {
            key.Name = item ? item->Name : nullptr;
        } else {
            const ArticleRecord *article = FindArticleRecord(item, entry->ArticleIndex);
            key.Name = article ? article->Name : nullptr;
        }
    }
    return key;
}

static int CompareNames(const WCHAR *a, const WCHAR *b)
{
    if (!a || !b)
        return 0;
    return wcscmp(a, b);
}

static int CompareSortKeys(const SortKeyRecord *a, const SortKeyRecord *b,
                           const SortStateRecord *state)
{
    int r = 0;
    switch (state->Kind) {
    case COLUMN_DATE: {
        const FILETIME *fa = &a->Entry->Date, *fb = &b->Entry->Date;
        ULONGLONG da = ((ULONGLONG)fa->dwHighDateTime << 32) | fa->dwLowDateTime;
        ULONGLONG db = ((ULONGLONG)fb->dwHighDateTime << 32) | fb->dwLowDateTime;
        r = da > db ? 1 : -1;
        break;
    }
    case COLUMN_ITEM:
    case COLUMN_ARTICLE:
        r = CompareNames(a->Name, b->Name);
        break;
    case COLUMN_MONEY:
        r = a->Entry->Money > b->Entry->Money ? 1 : a->Entry->Money < b->Entry->Money ? -1 : 0;
        break;
    }
    DWORD bit = state->Kind < 32 ? 1u << state->Kind : 0;
    return (state->AscendingMask & bit) ? r : -r;
}

int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortState)
{
    const SortStateRecord *state = (const SortStateRecord *)sortState;
    SortKeyRecord a = SortKeyOf((const PaymentRecord *)first, state->Kind);
    SortKeyRecord b = SortKeyOf((const PaymentRecord *)second, state->Kind);
    return CompareSortKeys(&a, &b, state);
}

// A forgotten row stands for no entry and is not read; the refill that follows puts every
// row in its place.
static int CompareRows(const SortKeyRecord *a, const SortKeyRecord *b)
{
    if (!a->Entry || !b->Entry)
        return 0;
    return CompareSortKeys(a, b, &g_app.SortState);
}

// A merge sort of row numbers by their keys that puts a later row before an earlier one only
// when the comparison calls the earlier one greater, and halves as the list view's own sort
// does. Where the comparison is no order (it never calls two dates equal, and calls an entry
// of a missing item equal to any other) the rows thus end up as that sort leaves them.
static void MergeRows(int *order, int *scratch, int count, const SortKeyRecord *keys)
{
    if (count < 2)
        return;
    int half = (count + 1) / 2;
    MergeRows(order, scratch, half, keys);
    MergeRows(order + half, scratch, count - half, keys);
    memcpy(scratch, order, half * sizeof(*order));
    int left = 0, right = half, out = 0;
    while (left < half && right < count) {
        if (CompareRows(&keys[scratch[left]], &keys[order[right]]) > 0)
            order[out++] = order[right++];
        else
            order[out++] = scratch[left++];
    }
    while (left < half)
        order[out++] = scratch[left++];
}

// The list keeps its selection, focus and mark by row number: they are given to the rows
// where their entries now stand. oldRows receives the selected rows and must hold every row.
static void MoveRowStates(HWND list, const int *newRowOf, int *oldRows)
{
    int top = (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    int focused = (int)SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    int mark = (int)SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0);
    int selected = 0;
    ForEachSelectedRow(list, [&](int row) {
        oldRows[selected++] = row;
        return TRUE;
    });

    for (int i = 0; i < selected; i++)
        SetRowState(list, oldRows[i], LVIS_SELECTED, 0);
    for (int i = 0; i < selected; i++)
        SetRowState(list, newRowOf[oldRows[i]], LVIS_SELECTED, LVIS_SELECTED);
    if (focused >= 0)
        SetRowState(list, newRowOf[focused], LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, mark >= 0 ? newRowOf[mark] : -1);
    // Focusing a row scrolls to it; the sort itself scrolls nothing.
    int moved = (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0) - top;
    RECT row = {};
    row.left = LVIR_BOUNDS;
    if (moved && SendMessageW(list, LVM_GETITEMRECT, top, (LPARAM)&row))
        SendMessageW(list, LVM_SCROLL, 0, -moved * (row.bottom - row.top));
}

void SortEntryRows(HWND list)
{
    LONG count = g_app.EntryRowCount;
    if (count < 2)
        return;
    // The names are looked up once per row, not once per comparison.
    SortKeyRecord *keys = (SortKeyRecord *)HeapAlloc(g_app.Heap, 0, count * sizeof(*keys));
    int *order = (int *)HeapAlloc(g_app.Heap, 0, 2 * count * sizeof(int));
    PaymentRecord **sorted = (PaymentRecord **)HeapAlloc(g_app.Heap, 0, count * sizeof(*sorted));
    if (keys && order && sorted) {
        int *scratch = order + count;
        for (int row = 0; row < count; row++) {
            const PaymentRecord *entry = g_app.EntryRows[row];
            keys[row] = entry ? SortKeyOf(entry, g_app.SortState.Kind) : SortKeyRecord{};
            order[row] = row;
        }
        MergeRows(order, scratch, count, keys);
        int *newRowOf = scratch;
        for (int row = 0; row < count; row++) {
            sorted[row] = g_app.EntryRows[order[row]];
            newRowOf[order[row]] = row;
        }
        SetEntryRows(sorted, count);
        sorted = nullptr;
        MoveRowStates(list, newRowOf, order);
    }
    void *blocks[] = {keys, order, sorted};
    for (void *block : blocks)
        if (block)
            HeapFree(g_app.Heap, 0, block);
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
    // Moving the focus with its entry scrolls to it and back: the list is not drawn meanwhile.
    HWND list = g_app.EntryList;
    BOOL focused = SendMessageW(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED) >= 0;
    if (focused)
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SortEntryRows(list);
    if (focused)
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}
