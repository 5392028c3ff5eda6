/*
 * Releases the ledger's lists by repeatedly unlinking the element behind the head and freeing its
 * text before the record itself. The head is embedded in g_app or in an item, so it is kept and
 * ends up as an empty list, ready for reuse.
 */
#include "model/ledger_lists.h"
#include "model/app_state.h"

BOOL FreeArticleList(ArticleRecord *head)
{
    while (head->Next) {
        ArticleRecord *article = head->Next;
        head->Next = article->Next;
        if (article->Next)
            article->Next->Prev = head;
        if (article->Name)
            HeapFree(g_app.Heap, 0, article->Name);
        HeapFree(g_app.Heap, 0, article);
    }
    return TRUE;
}

BOOL FreeItemList(ItemRecord *head)
{
    while (head->Next) {
        ItemRecord *item = head->Next;
        head->Next = item->Next;
        if (item->Next)
            item->Next->Prev = head;
        // The article list's head lies inside the item, so the articles must go before the item's
        // memory does.
        FreeArticleList(&item->Articles);
        if (item->Name)
            HeapFree(g_app.Heap, 0, item->Name);
        HeapFree(g_app.Heap, 0, item);
    }
    return TRUE;
}

void FreePaymentRecord(PaymentRecord *entry)
{
    if (entry->Note)
        HeapFree(g_app.Heap, 0, entry->Note);
    HeapFree(g_app.Heap, 0, entry);
}

BOOL FreePaymentList(PaymentRecord *head)
{
    while (head->Next) {
        PaymentRecord *entry = head->Next;
        head->Next = entry->Next;
        if (entry->Next)
            entry->Next->Prev = head;
        FreePaymentRecord(entry);
    }
    return TRUE;
}

BOOL FreeLedger(void)
{
    FreeItemList(&g_app.Items);
    FreeArticleList(&g_app.OrphanArticles);
    FreePaymentList(&g_app.Payments);
    if (g_app.LinkChoices)
        HeapFree(g_app.Heap, 0, g_app.LinkChoices);
    // Cleared so that a repeated call does not free the array twice.
    g_app.LinkChoices = NULL;
    return TRUE;
}
