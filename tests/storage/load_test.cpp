/*
 * Checks what LoadLedger builds in g_app from stored records, including odd ones: articles without
 * their item, missing names, links to nothing, unknown setting types and a heap that runs out.
 * Tests store records through the ledger's writers or directly with WriteRaw, empty the memory
 * with FreeLedger or ResetAppState, load, and compare lists, counts and bounds. Several then load
 * or rewrite again, because a load must replace what is in memory and a rewrite must not lose what
 * the load could not place or read. Tests that swap g_app.Heap put the process heap back before
 * the fixture's TearDown, which frees through it.
 */
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"

// Goes past the lists in memory, so an article can be stored under an item that does not exist or
// with a null name, which AppendArticle under a real item would not give.
static CEOID StoreArticle(WORD itemIndex, WORD articleIndex, const WCHAR *name, DWORD flag)
{
    return WriteRaw(DBSEL_ARTICLE, 0,
                    {Prop(PROP_ARTICLE_ITEM, itemIndex), Prop(PROP_ARTICLE_INDEX, articleIndex),
                     Prop(PROP_ARTICLE_FLAG, flag), TextProp(PROP_ARTICLE_NAME, name)});
}

static std::vector<std::wstring> Names(const ArticleRecord *head)
{
    std::vector<std::wstring> names;
    for (const ArticleRecord *a = head->Next; a; a = a->Next)
        names.push_back(a->Name);
    return names;
}

// NULL when no such item is loaded. Some callers use the result unchecked, so they depend on the
// load before it having succeeded.
static ItemRecord *Item(WORD itemIndex)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
        if (item->ItemIndex == itemIndex)
            return item;
    }
    return NULL;
}

// Articles whose item is not in memory are kept aside and go back with the next rewrite;
// the articles of the items after them still find their own items.
TEST_F(LedgerStore, ArticlesWithoutTheirItemAreKept)
{
    EnsureLedgerVolume();
    AppendItem(1, L"食費", 0);
    AppendItem(3, L"交通費", 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM));
    // Items 1 and 3 exist, 2 and 7 do not. The articles without an item lie between the others, so
    // a search that stops or loses its place at one of them would misplace those that follow.
    StoreArticle(1, 1, L"パン", 0);
    StoreArticle(2, 1, L"孤児A", ARTICLE_LINK_TARGET);
    StoreArticle(3, 1, L"バス", 0);
    StoreArticle(1, 2, L"牛乳", 0);
    StoreArticle(7, 4, L"孤児B", 0);
    StoreArticle(3, 2, L"電車", 0);
    // Empties the memory, so the lists checked below come from the volume alone.
    FreeLedger();

    ASSERT_NE(0, LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE));
    EXPECT_EQ((std::vector<std::wstring>{L"パン", L"牛乳"}), Names(&Item(1)->Articles));
    EXPECT_EQ((std::vector<std::wstring>{L"バス", L"電車"}), Names(&Item(3)->Articles));
    EXPECT_EQ((std::vector<std::wstring>{L"孤児A", L"孤児B"}), Names(&g_app.OrphanArticles));
    // The first article points back at the list head inside its item, or at the orphan head, not
    // at NULL.
    EXPECT_EQ(&Item(1)->Articles, Item(1)->Articles.Next->Prev);
    EXPECT_EQ(&g_app.OrphanArticles, g_app.OrphanArticles.Next->Prev);

    ASSERT_NE(0, RewriteLedger(DBSEL_ARTICLE));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_ARTICLE);
    ASSERT_EQ(6u, stored.size()) << "nothing lost by the rewrite";
    // Only the articles are read again while the items stay. Lists of two show that the old
    // articles were dropped first; otherwise there would be four.
    ASSERT_NE(0, LoadLedger(DBSEL_ARTICLE));
    EXPECT_EQ(2, ListLength(&Item(1)->Articles));
    EXPECT_EQ(2, ListLength(&Item(3)->Articles));
    EXPECT_EQ(2, ListLength(&g_app.OrphanArticles));
}

TEST_F(LedgerStore, ArticlesWithNoItemsAtAllAreKept)
{
    EnsureLedgerVolume();
    StoreArticle(1, 1, L"パン", 0);
    StoreArticle(2, 1, L"バス", 0);

    EXPECT_NE(0, LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE));
    EXPECT_EQ(nullptr, g_app.Items.Next);
    // With no item in memory every article is an orphan, and the load still counts as a success.
    EXPECT_EQ(2, ListLength(&g_app.OrphanArticles));
    EXPECT_NE(0, RewriteLedger(DBSEL_ARTICLE));
    EXPECT_EQ(2, RecordCount(DBSEL_ARTICLE));
}

// Names that come back null or missing still give every item and article a name.
TEST_F(LedgerStore, NamelessRecordsLoadWithEmptyNames)
{
    EnsureLedgerVolume();
    // Four cases follow: an item with a null name, an item without the property, an article
    // without it, and an article with a null name.
    ASSERT_NE(0u,
              WriteRaw(DBSEL_ITEM, 0, {Prop(PROP_ITEM_INDEX, 1), TextProp(PROP_ITEM_NAME, NULL)}));
    ASSERT_NE(0u, WriteRaw(DBSEL_ITEM, 0, {Prop(PROP_ITEM_INDEX, 2)}));
    ASSERT_NE(
        0u, WriteRaw(DBSEL_ARTICLE, 0, {Prop(PROP_ARTICLE_ITEM, 1), Prop(PROP_ARTICLE_INDEX, 1)}));
    StoreArticle(2, 1, NULL, 0);

    ASSERT_NE(0, LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE));
    ASSERT_NE(nullptr, Item(1));
    ASSERT_NE(nullptr, Item(2));
    EXPECT_STREQ(L"", Item(1)->Name);
    EXPECT_STREQ(L"", Item(2)->Name);
    ASSERT_NE(nullptr, Item(1)->Articles.Next);
    ASSERT_NE(nullptr, Item(2)->Articles.Next);
    EXPECT_STREQ(L"", Item(1)->Articles.Next->Name);
    EXPECT_STREQ(L"", Item(2)->Articles.Next->Name);
    EXPECT_EQ(0, g_app.MaxItemNameLength);
}

// The link target bound is the largest number of targets under one item.
TEST_F(LedgerStore, LinkTargetBoundAndChoices)
{
    EnsureLedgerVolume();
    AppendItem(1, L"立替", 0);
    AppendItem(2, L"貸付", 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM));
    StoreArticle(1, 1, L"A", ARTICLE_LINK_TARGET);
    StoreArticle(1, 2, L"B", 0);
    StoreArticle(2, 1, L"C", ARTICLE_LINK_TARGET);
    // Item 1 has one target and item 2 has two, so the bound is 2 and not the total of 3. The
    // second flag on D shows that the target flag is tested as a bit, not by comparing the whole
    // value.
    StoreArticle(2, 2, L"D", ARTICLE_LINK_TARGET | ARTICLE_ADDED);
    FreeLedger();

    ASSERT_NE(0, LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE));
    EXPECT_EQ(2, g_app.MaxLinkTargets);
    ASSERT_NE(nullptr, g_app.LinkChoices);
    EXPECT_EQ(9 * sizeof(DWORD), HeapSize(g_app.Heap, 0, g_app.LinkChoices));
    // The array moves to a heap of the test's own: one released and allocated again would
    // come from the ledger's heap, even at the address it had before.
    HANDLE own = HeapCreate(0, 0, 0);
    DWORD *choices = (DWORD *)HeapAlloc(own, 0, 9 * sizeof(DWORD));
    ASSERT_NE(nullptr, choices);
    HeapFree(g_app.Heap, 0, g_app.LinkChoices);
    g_app.LinkChoices = choices;
    // The bound is 2 again, so the array must be neither freed nor replaced.
    ASSERT_NE(0, LoadLedger(DBSEL_ARTICLE));
    EXPECT_EQ(choices, g_app.LinkChoices) << "same bound, same array";
    EXPECT_EQ(9 * sizeof(DWORD), HeapSize(own, 0, choices)) << "and still allocated";
    // The fixture frees the lists into the ledger's heap.
    DWORD *copy = (DWORD *)HeapAlloc(g_app.Heap, 0, 9 * sizeof(DWORD));
    g_app.LinkChoices = copy;
    // Releases choices along with the heap. g_app.LinkChoices already points at the copy by now,
    // so TearDown does not touch the destroyed heap.
    HeapDestroy(own);
}

// Counts describe the entries in memory: loading the entries again does not add to them.
TEST_F(LedgerStore, CountsAfterLoadingEntries)
{
    EnsureLedgerVolume();
    ItemRecord *item = AppendItem(1, L"立替", 0);
    AppendArticle(item, 1, L"山田", ARTICLE_LINK_TARGET);
    AppendArticle(item, 2, L"パン", 0);
    // These three use article 2 and link to article 1, which gives bread a UseCount of 3 and the
    // target a LinkCount of 3.
    for (int i = 0; i < 3; i++)
        AddEntry(0x01DA000000000100ull - i, 1, 2, 1.0f, NULL, 0x00010001);
    // Uses article 1, so the target's UseCount is 1, but its link matches no article and raises no
    // LinkCount.
    AddEntry(0x01DA000000000010ull, 1, 1, 1.0f, NULL, 0x00050001); // link to nothing
    // Counted for no article, since item 8 is not there, yet it stays in the list as the fifth
    // entry.
    AddEntry(0x01DA000000000001ull, 8, 2, 1.0f, NULL, 0);          // item not in memory
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    FreeLedger();

    ASSERT_NE(0, LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // If the second load added to the counts, bread's UseCount and the target's LinkCount would be
    // 6.
    ASSERT_NE(0, LoadLedger(DBSEL_PAYMENTS));
    ArticleRecord *target = g_app.Items.Next->Articles.Next, *bread = target->Next;
    EXPECT_EQ(1u, target->UseCount);
    EXPECT_EQ(3u, target->LinkCount);
    EXPECT_EQ(3u, bread->UseCount);
    EXPECT_EQ(0u, bread->LinkCount);
    EXPECT_EQ(3u, g_app.MaxLinkCount);
    EXPECT_EQ(5, ListLength(&g_app.Payments));
}

struct SettingCase {
    WORD Type;
    DWORD Value;
    const char *Applied; // what changes, or null when ignored
};

TEST_F(LedgerStore, ConfigurationTypesAppliedAndIgnored)
{
    // Each range is tried at its first and last type and, for widths and links, just past its end:
    // 0x203 is applied and 0x204 ignored. Display flags accept 0x100 and 0x1FF alike. The value
    // 0xFFFFFFFF is ignored even for a known type.
    const SettingCase cases[] = {
        {0x100, 0x00050003, "DisplayFlags"},
        {0x1FF, 0x00070007, "DisplayFlags"},
        {0x200, 0x00300020, "ListColumnWidths[0]"},
        {0x203, 0x00610060, "ListColumnWidths[3]"},
        {0x300, 0x00110010, "ItemColumnWidths[0]"},
        {0x301, 0x00210020, "ItemColumnWidths[1]"},
        {0x400, 0x00000001, "LinkItems[0]"},
        {0x403, 0x00010004, "LinkItems[3]"},
        {0x204, 0x12345678, NULL},
        {0x302, 0x12345678, NULL},
        {0x404, 0x00000005, NULL},
        {0x500, 0x00000005, NULL},
        {0x000, 0x00000005, NULL},
        {0x100, 0xFFFFFFFF, NULL},
        {0x201, 0xFFFFFFFF, NULL},
        {0x402, 0xFFFFFFFF, NULL},
    };

    for (const SettingCase &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.Type << " " << c.Value);
        // A fresh store for each case, so its record is the only one. The last SetUp is matched by
        // the fixture's own TearDown.
        TearDown();
        SetUp();
        CEGUID volume = {};
        WCHAR path[] = LEDGER_VOLUME_PATH;
        ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
        // The database is created alone, because EnsureLedgerVolume would also store the four link
        // records.
        CreateLedgerDatabase(&volume, DBSEL_CONFIGURE);
        CeUnmountDBVol(&volume);
        ASSERT_NE(0u, WriteRaw(DBSEL_CONFIGURE, 0,
                               {Prop(PROP_CONFIGURE_TYPE_ID, c.Type),
                                Prop(PROP_CONFIGURE_VALUE, c.Value)}));
        AppState before = g_app;

        EXPECT_NE(0, LoadLedger(DBSEL_CONFIGURE));

        // Collects every changed field, so a value that lands in a second or wrong place fails the
        // comparison too.
        std::string changed;
        if (g_app.DisplayFlags != before.DisplayFlags)
            changed += "DisplayFlags";
        for (int i = 0; i < 4; i++) {
            if (g_app.ListColumnWidths[i] != before.ListColumnWidths[i])
                changed += "ListColumnWidths[" + std::to_string(i) + "]";
            if (g_app.LinkItems[i] != before.LinkItems[i])
                changed += "LinkItems[" + std::to_string(i) + "]";
        }
        for (int i = 0; i < 2; i++) {
            if (g_app.ItemColumnWidths[i] != before.ItemColumnWidths[i])
                changed += "ItemColumnWidths[" + std::to_string(i) + "]";
        }
        EXPECT_EQ(c.Applied ? c.Applied : "", changed);
        if (c.Applied && !strncmp(c.Applied, "LinkItems", 9)) {
            EXPECT_EQ(1, g_app.LinkEnabled) << "any assignment enables links";
            // The low word is the item: 0x00010004 under type 0x403 puts 4 into LinkItems[3].
            EXPECT_EQ(LOWORD(c.Value), g_app.LinkItems[c.Type & 3]);
        } else if (c.Applied && c.Applied[0] == 'D') {
            EXPECT_EQ(c.Value, g_app.DisplayFlags);
        }
        // Widths, display flags and ignored records leave links disabled, and so does a link type
        // with the value 0xFFFFFFFF.
        if (!c.Applied || strncmp(c.Applied, "LinkItems", 9)) {
            EXPECT_EQ(0, g_app.LinkEnabled);
        }
    }
}

TEST_F(LedgerStore, LinkEnabledIsOnlyEverSet)
{
    EnsureLedgerVolume();
    g_app.LinkItems[2] = 7;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
    ResetAppState();
    ASSERT_NE(0, LoadLedger(DBSEL_CONFIGURE));
    EXPECT_EQ(1, g_app.LinkEnabled) << "type C alone";

    g_app.LinkItems[2] = 0;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
    // The link is now stored as 0 and loads as 0, but the flag set by the load before stays at 1.
    ASSERT_NE(0, LoadLedger(DBSEL_CONFIGURE));
    EXPECT_EQ(1, g_app.LinkEnabled);
    EXPECT_EQ(0, g_app.LinkItems[2]);
}

// With the heap exhausted before the first item, the stored link assignments must stay.
TEST_F(LedgerStore, ExhaustedMemoryKeepsStoredLinks)
{
    EnsureLedgerVolume();
    AppendItem(1, L"立替", 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM));
    g_app.LinkItems[1] = 1;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
    FreeLedger();

    // A maximum size makes this heap unable to grow. The loop below fills it with ever smaller
    // blocks until not even 8 bytes can be allocated.
    HANDLE full = HeapCreate(0, 0x10000, 0x10000);
    ASSERT_NE(nullptr, full);
    std::vector<void *> blocks;
    for (SIZE_T size = 4096; size >= 8; size /= 2) {
        while (void *block = HeapAlloc(full, 0, size))
            blocks.push_back(block);
    }
    g_app.Heap = full;

    // The list is empty because memory ran out, not because the database is. Taking one for the
    // other would write the links back as 0, as is done for an empty item database.
    EXPECT_EQ(0, LoadLedger(DBSEL_ITEM));
    EXPECT_EQ(nullptr, g_app.Items.Next);
    EXPECT_EQ(1, g_app.LinkItems[1]);

    // Set back before the heap is destroyed, since TearDown frees through g_app.Heap.
    g_app.Heap = GetProcessHeap();
    HeapDestroy(full);
    std::vector<StoredRecord> stored = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(4u, stored.size());
    EXPECT_EQ(1u, stored[1].Number(PROP_CONFIGURE_VALUE));
}

// The heap runs out part-way through the entries, and before the first setting: the entries
// and settings not read are not replaced by what memory holds.
TEST_F(LedgerStore, WhatALoadCouldNotReadIsNotWrittenOver)
{
    EnsureLedgerVolume();
    // With its terminator a note takes 202 bytes, so 300 of them need 60,600 of the 65,536 bytes
    // below, and the entries themselves don't fit beside them.
    std::wstring note(100, L'記');
    for (int i = 0; i < 300; i++)
        AddEntry(0x01DA000000100000ull - i * 1000, 1, 1, (float)i, note.c_str(), 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_PAYMENTS));
    // Differs from the default, so a stored record overwritten from memory would show at the end.
    g_app.DisplayFlags = 0x00030005;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY));
    ResetAppState();

    HANDLE small = HeapCreate(0, 0x10000, 0x10000);
    ASSERT_NE(nullptr, small);
    g_app.Heap = small;
    EXPECT_EQ(0, LoadLedger(DBSEL_PAYMENTS));
    int read = ListLength(&g_app.Payments);
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 300);
    // Uses up what the entries left free, so that not even the first setting can be read.
    std::vector<void *> blocks;
    for (SIZE_T size = 4096; size >= 8; size /= 2) {
        while (void *block = HeapAlloc(small, 0, size))
            blocks.push_back(block);
    }
    LoadLedger(DBSEL_CONFIGURE);
    EXPECT_EQ(DISP_DEFAULT, g_app.DisplayFlags) << "no setting read";
    // With memory free again, the two refusals below come from the incomplete loads and not from a
    // failed allocation.
    for (void *block : blocks)
        HeapFree(small, 0, block);

    // Carrying this out would replace 300 stored entries with the few that were read.
    EXPECT_EQ(0, RewriteLedger(DBSEL_PAYMENTS));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));
    // The entries lie in the small heap, so they are freed while g_app.Heap still names it.
    FreeLedger();
    g_app.Heap = GetProcessHeap();
    HeapDestroy(small);
    EXPECT_EQ(300, RecordCount(DBSEL_PAYMENTS));
    std::vector<StoredRecord> settings = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(5u, settings.size()) << "the links of first start and the display record";
    // The display record was written last but comes first, as its type is lower than the links'
    // 0x400.
    EXPECT_EQ(0x00030005u, settings[0].Number(PROP_CONFIGURE_VALUE));
}

// Counts allocated blocks only; regions and free ranges are passed over. The zeroed entry starts
// the walk at the beginning, and the lock keeps other threads from changing the heap meanwhile.
static int BusyBlocks(HANDLE heap)
{
    PROCESS_HEAP_ENTRY entry = {};
    int busy = 0;
    HeapLock(heap);
    while (HeapWalk(heap, &entry)) {
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
            busy++;
    }
    HeapUnlock(heap);
    return busy;
}

// Loading again replaces what was loaded, read buffers included: once the lists are freed,
// nothing of the ledger's heap is left in use.
TEST_F(LedgerStore, ReloadingLeavesNothingBehind)
{
    EnsureLedgerVolume();
    ItemRecord *item = AppendItem(1, L"立替", 0);
    AppendArticle(item, 1, L"山田", ARTICLE_LINK_TARGET);
    AppendArticle(item, 2, L"パン", 0);
    AddEntry(0x01DA000000000100ull, 1, 2, 1.0f, L"メモ", 0x00010001);
    AddEntry(0x01DA000000000010ull, 1, 1, 1.0f, NULL, 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    StoreArticle(5, 1, L"孤児", ARTICLE_LINK_TARGET);
    StoreArticle(5, 2, L"孤児2", ARTICLE_LINK_TARGET);
    FreeLedger();

    // A heap of its own holds nothing but the ledger's blocks, so the expected count is exactly 0.
    // The process heap also serves the rest of the program.
    g_app.Heap = HeapCreate(0, 0, 0);
    ASSERT_NE(0, LoadLedger(0x1F));
    ASSERT_NE(0, LoadLedger(0x1F));
    // Reloads the articles by themselves, the case in which orphans and link choices are replaced
    // while the items stay.
    ASSERT_NE(0, LoadLedger(DBSEL_ARTICLE));
    EXPECT_EQ(2, ListLength(&g_app.OrphanArticles));
    EXPECT_EQ(2, ListLength(&g_app.Payments));
    FreeLedger();
    EXPECT_EQ(0, BusyBlocks(g_app.Heap));
    HeapDestroy(g_app.Heap);
    // TearDown calls FreeLedger once more and needs a heap that still exists.
    g_app.Heap = GetProcessHeap();
}
