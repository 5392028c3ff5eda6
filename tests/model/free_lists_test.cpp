/*
 * Checks that freeing article, item and payment lists gives back the records with their texts and
 * leaves the head unlinked. The fixture points g_app.Heap at a private heap, the tests fill it
 * through Append and Copy, and BusyBlocks then counts what remains. List heads are locals or part
 * of another record, so they must outlive the call.
 */
#include <gtest/gtest.h>
#include <string.h>
#include "model/app_state.h"
#include "model/ledger_lists.h"

// Lists built in a private heap, so that a leaked name or note shows as a busy block.
class FreeLists : public ::testing::Test
{
  protected:
    HANDLE savedHeap;

    void SetUp() override
    {
        savedHeap = g_app.Heap;
        g_app.Heap = HeapCreate(0, 0, 0);
    }
    void TearDown() override
    {
        // Destroying the heap also drops blocks a failed test left behind, so they cannot affect
        // the next count.
        HeapDestroy(g_app.Heap);
        g_app.Heap = savedHeap;
    }
    int BusyBlocks()
    {
        // HeapWalk starts from the beginning only when the entry is zeroed, and the heap stays
        // locked so that it cannot change during the walk.
        PROCESS_HEAP_ENTRY entry = {};
        int busy = 0;
        HeapLock(g_app.Heap);
        while (HeapWalk(g_app.Heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy++;
        }
        HeapUnlock(g_app.Heap);
        return busy;
    }
    template <typename T> T *Append(T *last)
    {
        // Zeroed memory leaves Next, the texts and any nested list head null; returning the new
        // tail lets calls be chained.
        T *record = (T *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(T));
        record->Prev = last;
        last->Next = record;
        return record;
    }
    WCHAR *Copy(const WCHAR *text)
    {
        // The size is in bytes with the terminator: one character takes (1 + 1) * 2 = 4.
        size_t size = (wcslen(text) + 1) * sizeof(WCHAR);
        WCHAR *copy = (WCHAR *)HeapAlloc(g_app.Heap, 0, size);
        memcpy(copy, text, size);
        return copy;
    }
};

TEST_F(FreeLists, EmptyListsStayEmpty)
{
    ArticleRecord articles = {};
    ItemRecord items = {};
    PaymentRecord payments = {};

    EXPECT_NE(0, FreeArticleList(&articles));
    EXPECT_NE(0, FreeItemList(&items));
    EXPECT_NE(0, FreePaymentList(&payments));
    EXPECT_EQ(nullptr, articles.Next);
    EXPECT_EQ(nullptr, items.Next);
    EXPECT_EQ(nullptr, payments.Next);
}

TEST_F(FreeLists, ItemListReleasesItemsArticlesAndNames)
{
    ItemRecord head = {};
    ItemRecord *item = &head;
    // Item i gets i articles, the first of them nameless: 3 items, 3 item names, 6 articles and 3
    // article names make 15 blocks.
    for (int i = 1; i <= 3; i++) {
        item = Append(item);
        item->ItemIndex = i;
        item->Name = Copy(L"食費");
        ArticleRecord *article = &item->Articles;
        for (int a = 0; a < i; a++) {
            article = Append(article);
            article->Name = a ? Copy(L"パン") : NULL; // a nameless article must not trip it
        }
    }
    // Shows that the walk does see blocks, without which the zero below would prove nothing.
    ASSERT_GT(BusyBlocks(), 0);

    EXPECT_NE(0, FreeItemList(&head));
    EXPECT_EQ(nullptr, head.Next);
    EXPECT_EQ(0, BusyBlocks());
}

TEST_F(FreeLists, ArticleListReleasesOnlyItsArticles)
{
    // The article head lies inside this heap block, so freeing the head or its owner would show in
    // the count.
    ItemRecord *item = (ItemRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ItemRecord));
    ArticleRecord *article = Append(&item->Articles);
    article->Name = Copy(L"牛乳");
    article = Append(article);
    article->Name = Copy(L"卵");

    EXPECT_NE(0, FreeArticleList(&item->Articles));
    EXPECT_EQ(nullptr, item->Articles.Next);
    EXPECT_EQ(1, BusyBlocks()) << "only the item itself is left";
    HeapFree(g_app.Heap, 0, item);
}

TEST_F(FreeLists, PaymentListReleasesEntriesWithAndWithoutNotes)
{
    PaymentRecord head = {};
    PaymentRecord *entry = Append(&head);
    entry->Note = Copy(L"メモ");
    entry = Append(entry);
    entry = Append(entry);
    // An empty note is still an allocated block and has to be released, unlike the null note of
    // the entry before it.
    entry->Note = Copy(L"");

    EXPECT_NE(0, FreePaymentList(&head));
    EXPECT_EQ(nullptr, head.Next);
    EXPECT_EQ(0, BusyBlocks());
}
