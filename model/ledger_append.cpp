/*
 * Builds ledger records on g_app.Heap and links them at the end of their lists. Each function
 * finishes the allocations before touching a list, so running out of memory leaves the list as it
 * was. Order and duplicate indexes are not checked here.
 */
#include "model/ledger_lists.h"
#include "model/app_state.h"

ItemRecord *AppendItem(WORD itemIndex, const WCHAR *name, DWORD flag)
{
    ItemRecord *last = &g_app.Items;
    ItemRecord *item = (ItemRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ItemRecord));

    if (!item)
        return NULL;
    // A null name skips the copy, and the zero fill keeps Name null; only a failed copy undoes the
    // allocation.
    if (name && !(item->Name = CopyLedgerText(name, NULL))) {
        HeapFree(g_app.Heap, 0, item);
        return NULL;
    }
    item->ItemIndex = itemIndex;
    item->Flag = flag;
    while (last->Next)
        last = last->Next;
    // In an empty list last is still the head, so the first element's Prev becomes the head
    // without a special case.
    item->Prev = last;
    last->Next = item;
    return item;
}

ArticleRecord *AppendArticle(ItemRecord *item, WORD articleIndex, const WCHAR *name, DWORD flag)
{
    ArticleRecord *last = &item->Articles;
    ArticleRecord *article =
        (ArticleRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ArticleRecord));

    if (!article)
        return NULL;
    if (name && !(article->Name = CopyLedgerText(name, NULL))) {
        HeapFree(g_app.Heap, 0, article);
        return NULL;
    }
    // The article carries its own copy of the item's index, which must be kept in step if the
    // item's index changes.
    article->ItemIndex = item->ItemIndex;
    article->ArticleIndex = articleIndex;
    article->Flag = flag;
    while (last->Next)
        last = last->Next;
    article->Prev = last;
    last->Next = article;
    return article;
}

PaymentRecord *AppendPayment(PaymentRecord *at, FILETIME date, WORD itemIndex, WORD articleIndex,
                             float money, const WCHAR *note, DWORD link)
{
    PaymentRecord *entry =
        (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));

    if (!entry)
        return NULL;
    if (note && !(entry->Note = CopyLedgerText(note, NULL))) {
        HeapFree(g_app.Heap, 0, entry);
        return NULL;
    }
    entry->Date = date;
    entry->ItemIndex = itemIndex;
    entry->ArticleIndex = articleIndex;
    entry->Money = money;
    entry->Link = link;
    // The walk starts at the given entry, not at the list's head, so at must not be null.
    while (at->Next)
        at = at->Next;
    entry->Prev = at;
    at->Next = entry;
    return entry;
}
