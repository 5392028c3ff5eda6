// Memory that runs out for the first record of a load, after the platform's read succeeded:
// the list stays empty, the load reports failure, and what is stored is left as it was.
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_session.h"
#include "tests/support/test_support.h"
#include <string>

namespace
{

// The size of the value buffer a read of the database's first record takes.
DWORD FirstRecordBufferSize(DWORD selector)
{
    CEGUID volume;
    HANDLE session;
    HANDLE db = OpenLedgerSessionDatabase(selector, &volume, &session);
    if (db == INVALID_HANDLE_VALUE)
        return 0;
    WORD count = 0;
    BYTE *buffer = nullptr;
    DWORD size = 0;
    CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, GetProcessHeap());
    if (buffer)
        HeapFree(GetProcessHeap(), 0, buffer);
    CloseHandle(db);
    CloseLedgerSession(&volume, session);
    return size;
}

// A heap whose only room is one block of the given size: the read's buffer fits, nothing
// allocated beside it does.
HANDLE HeapWithRoomFor(DWORD size)
{
    HANDLE heap = HeapCreate(0, 0x10000, 0x10000);
    void *room = HeapAlloc(heap, 0, size);
    if (!room) {
        HeapDestroy(heap);
        return nullptr;
    }
    for (SIZE_T block = 4096; block >= 8; block /= 2)
        while (HeapAlloc(heap, 0, block))
            ;
    HeapFree(heap, 0, room);
    return heap;
}

TEST_F(LedgerStore, NoMemoryForTheFirstRecordLeavesItsListEmpty)
{
    const std::wstring longText(600, L'長');
    struct Case {
        const char *name;
        DWORD selector;
        DWORD before; // databases loaded first, with memory to spare
    } cases[] = {
        {"items", DBSEL_ITEM, 0},
        {"articles", DBSEL_ARTICLE, DBSEL_ITEM},
        {"entries", DBSEL_PAYMENTS, DBSEL_ITEM | DBSEL_ARTICLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResetAppState();
        RemoveObjectStore(root);
        root = MakeObjectStore(L"nvs");
        ASSERT_NE(0, EnsureLedgerVolume());
        ItemRecord *item = AppendItem(1, longText.c_str(), 0);
        AppendArticle(item, 1, longText.c_str(), 0);
        AddEntry(0x01DA000000000100ull, 1, 1, 500.0f, longText.c_str(), 0);
        ASSERT_NE(0, RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
        g_app.LinkItems[2] = 1;
        ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
        ResetAppState();
        if (c.before) {
            ASSERT_NE(0, LoadLedger(c.before));
        }
        HeapFree(g_app.Heap, 0, g_app.LinkChoices);
        g_app.LinkChoices = nullptr;

        HANDLE heap = HeapWithRoomFor(FirstRecordBufferSize(c.selector));
        ASSERT_NE(nullptr, heap);
        HANDLE ledgerHeap = g_app.Heap;
        g_app.Heap = heap;
        EXPECT_EQ(0, LoadLedger(c.selector));
        g_app.Heap = ledgerHeap;
        HeapDestroy(heap);

        switch (c.selector) {
        case DBSEL_ITEM:
            EXPECT_EQ(nullptr, g_app.Items.Next);
            EXPECT_EQ(0, g_app.MaxItemNameLength);
            break;
        case DBSEL_ARTICLE:
            ASSERT_NE(nullptr, g_app.Items.Next);
            EXPECT_EQ(nullptr, g_app.Items.Next->Articles.Next);
            EXPECT_EQ(nullptr, g_app.OrphanArticles.Next);
            break;
        case DBSEL_PAYMENTS:
            EXPECT_EQ(nullptr, g_app.Payments.Next);
            EXPECT_EQ(0u, g_app.MaxLinkCount);
            break;
        }
        EXPECT_EQ(1, RecordCount(c.selector)) << "the stored record stays";
        std::vector<StoredRecord> links = ReadAll(DBSEL_CONFIGURE);
        ASSERT_EQ(4u, links.size());
        EXPECT_EQ(1u, links[2].Number(0x00520013)) << "the link assignments stay";
        // The articles' choice array was allocated from the emptied heap, or not at all.
        g_app.LinkChoices = nullptr;
    }
}

} // namespace
