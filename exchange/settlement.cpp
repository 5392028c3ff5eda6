// Closing a period once its entries are safely in the export: the entries go, the cash is
// carried forward, and the articles are aged, pruned and put in the order of their use.
#include "exchange/exchange_parts.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "ui/main/main_window_parts.h"

#define IDLE_LIMIT 15

// Expenses minus incomes of the unlinked entries, summed as the entry list sums its
// subtotal, so that the cash shown stays the same across the settlement.
static DWORD NetSpending(void)
{
    DWORD sum = 0;
    for (const PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next) {
        const ItemRecord *item = FindItemRecord(entry->ItemIndex);
        if (entry->Link || !item)
            continue;
        DWORD amount = (DWORD)WholeAmount(entry->Money);
        sum = (item->Flag & ITEM_INCOME) ? sum - amount : sum + amount;
    }
    return sum;
}

// The indexes of an item stay without gaps.
static void DeleteArticle(ItemRecord *item, ArticleRecord *article)
{
    article->Prev->Next = article->Next;
    if (article->Next)
        article->Next->Prev = article->Prev;
    for (ArticleRecord *other = item->Articles.Next; other; other = other->Next)
        if (other->ArticleIndex > article->ArticleIndex)
            other->ArticleIndex--;
    if (article->Name)
        HeapFree(g_app.Heap, 0, article->Name);
    HeapFree(g_app.Heap, 0, article);
}

// Returns the largest use count among the item's articles, read before any change.
static DWORD AgeArticles(ItemRecord *item)
{
    DWORD mostUsed = 0;
    ArticleRecord *article = item->Articles.Next;
    while (article) {
        ArticleRecord *next = article->Next;
        BOOL drop = FALSE;
        if (article->UseCount > mostUsed)
            mostUsed = article->UseCount;
        if (article->Flag & ARTICLE_ADDED) {
            article->Flag &= ~ARTICLE_ADDED;
            drop = article->UseCount == 0;
        } else if (article->Flag & ARTICLE_LINK_TARGET) {
            article->LinkCount = 0;
        } else if (article->UseCount) {
            article->Flag &= ~ARTICLE_IDLE_MASK;
        } else {
            DWORD age = (article->Flag & ARTICLE_IDLE_MASK) + 1;
            drop = age >= IDLE_LIMIT;
            article->Flag = (article->Flag & ~ARTICLE_IDLE_MASK) | age;
        }
        if (drop)
            DeleteArticle(item, article);
        article = next;
    }
    return mostUsed;
}

// Merges two chains (linked by Next only) by decreasing use count; on equal counts the
// first chain's article comes first, which keeps the sort stable.
static ArticleRecord *MergeByUse(ArticleRecord *first, ArticleRecord *second)
{
    ArticleRecord head = {}, *tail = &head;
    while (first && second) {
        ArticleRecord **taken = second->UseCount > first->UseCount ? &second : &first;
        tail->Next = *taken;
        tail = *taken;
        *taken = (*taken)->Next;
    }
    tail->Next = first ? first : second;
    return head.Next;
}

static ArticleRecord *SortByUse(ArticleRecord *chain, size_t length)
{
    if (length < 2) {
        if (chain)
            chain->Next = nullptr;
        return chain;
    }
    ArticleRecord *middle = chain;
    for (size_t i = 0; i < length / 2; i++)
        middle = middle->Next;
    ArticleRecord *first = SortByUse(chain, length / 2);
    ArticleRecord *second = SortByUse(middle, length - length / 2);
    return MergeByUse(first, second);
}

// Most used first, equal counts in their previous order; numbered 0, 1, 2 ... in that order.
static void ReorderArticles(ItemRecord *item)
{
    size_t length = 0;
    for (ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        length++;
    item->Articles.Next = SortByUse(item->Articles.Next, length);
    WORD index = 0;
    ArticleRecord *prev = &item->Articles;
    for (ArticleRecord *article = item->Articles.Next; article; article = article->Next) {
        article->Prev = prev;
        article->ArticleIndex = index++;
        article->UseCount = 0;
        prev = article;
    }
}

void SettlePeriod(void)
{
    g_app.InitMoney = (LONG)((DWORD)g_app.InitMoney - NetSpending());
    FreePaymentList(&g_app.Payments);
    g_app.NetTotal = 0;
    g_app.MaxLinkCount = 0;
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        if (AgeArticles(item))
            ReorderArticles(item);
}
