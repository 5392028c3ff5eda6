// Sorting the entry list by the column the user clicks.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "model/app_state.h"
#include <commctrl.h>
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

void SortEntryListByColumn(int column)
{
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_SUBITEM;
    if (SendMessageW(g_app.EntryList, LVM_GETCOLUMNW, column, (LPARAM)&lvc) && lvc.iSubItem >= 0 &&
        lvc.iSubItem < COLUMN_KIND_COUNT) {
        DWORD kind = (DWORD)lvc.iSubItem, bit = 1u << kind;
        SortStateRecord *state = &g_app.SortState;
        if (kind != state->Kind)
            state->AscendingMask = (state->AscendingMask & bit) ^ bit;
        else
            state->AscendingMask ^= bit;
        state->Kind = kind;
    }
    SendMessageW(g_app.EntryList, LVM_SORTITEMS, (WPARAM)&g_app.SortState, (LPARAM)CompareEntries);
}
