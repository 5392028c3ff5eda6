#include "tests/main/ledger_fixture.h"
#include "model/ledger_lists.h"
#include <wchar.h>

static WCHAR *CopyText(const WCHAR *text)
{
    if (!text)
        return nullptr;
    size_t length = wcslen(text);
    WCHAR *copy = (WCHAR *)HeapAlloc(g_app.Heap, 0, (length + 1) * sizeof(WCHAR));
    wmemcpy(copy, text, length + 1);
    return copy;
}

ItemRecord *AddItem(WORD itemIndex, const WCHAR *name, DWORD flag)
{
    ItemRecord *item = (ItemRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ItemRecord));
    item->ItemIndex = itemIndex;
    item->Name = CopyText(name);
    item->Flag = flag;
    ItemRecord *last = &g_app.Items;
    while (last->Next)
        last = last->Next;
    last->Next = item;
    item->Prev = last;
    return item;
}

ArticleRecord *AddArticle(ItemRecord *item, WORD articleIndex, const WCHAR *name)
{
    ArticleRecord *article =
        (ArticleRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ArticleRecord));
    article->ItemIndex = item->ItemIndex;
    article->ArticleIndex = articleIndex;
    article->Name = CopyText(name);
    ArticleRecord *last = &item->Articles;
    while (last->Next)
        last = last->Next;
    last->Next = article;
    article->Prev = last;
    return article;
}

PaymentRecord *AddEntry(WORD year, WORD month, WORD day, WORD itemIndex, WORD articleIndex,
                        float money, DWORD link, const WCHAR *note)
{
    PaymentRecord *entry =
        (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));
    SYSTEMTIME st = {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    SystemTimeToFileTime(&st, &entry->Date);
    entry->ItemIndex = itemIndex;
    entry->ArticleIndex = articleIndex;
    entry->Money = money;
    entry->Link = link;
    entry->Note = CopyText(note);
    PaymentRecord *last = &g_app.Payments;
    while (last->Next)
        last = last->Next;
    last->Next = entry;
    entry->Prev = last;
    return entry;
}

PaymentRecord *EntryAt(int number)
{
    PaymentRecord *entry = g_app.Payments.Next;
    while (entry && number-- > 0)
        entry = entry->Next;
    return entry;
}

void ClearLedger()
{
    FreeItemList(&g_app.Items);
    FreePaymentList(&g_app.Payments);
    FreeArticleList(&g_app.OrphanArticles);
    if (g_app.LinkChoices)
        HeapFree(g_app.Heap, 0, g_app.LinkChoices);
    HINSTANCE instance = g_app.Instance;
    HANDLE heap = g_app.Heap;
    g_app = AppState{};
    g_app.Instance = instance;
    g_app.Heap = heap;
}
