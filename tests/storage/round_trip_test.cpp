/*
 * Takes a ledger through the volume and back: it is built in memory, stored, wiped from memory,
 * loaded again and compared field by field with copies made before the wipe. Two smaller tests
 * check each direction alone, one reading raw what the program wrote and one loading records that
 * were written raw. All of them work on the shared g_app lists, whose head nodes carry no record,
 * and the volume has to be ensured before anything is stored.
 */
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"

// The item index goes into the high word and the article index into the low word: LINK(4, 1) is
// 0x00040001.
#define LINK(item, article) ((DWORD)(item) << 16 | (article))

// Field-by-field copies of the lists, to compare what was stored with what comes back.
struct ArticleCopy {
    WORD ItemIndex, ArticleIndex;
    DWORD Flag;
    CEOID RecordId;
    std::wstring Name;
};
struct ItemCopy {
    WORD ItemIndex;
    DWORD Flag;
    std::wstring Name;
    std::vector<ArticleCopy> Articles;
};
struct EntryCopy {
    ULONGLONG Date;
    WORD ItemIndex, ArticleIndex;
    float Money;
    // Keeps a null note apart from an empty one, as both are copied into Note as empty text.
    bool HasNote;
    std::wstring Note;
    DWORD Link;
    CEOID RecordId;
};

static std::vector<ItemCopy> CopyItems()
{
    std::vector<ItemCopy> items;
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
        ItemCopy copy = {item->ItemIndex, item->Flag, item->Name, {}};
        for (ArticleRecord *a = item->Articles.Next; a; a = a->Next)
            copy.Articles.push_back({a->ItemIndex, a->ArticleIndex, a->Flag, a->RecordId, a->Name});
        items.push_back(copy);
    }
    return items;
}

static std::vector<EntryCopy> CopyEntries()
{
    std::vector<EntryCopy> entries;
    for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
        entries.push_back({DateOf(e), e->ItemIndex, e->ArticleIndex, e->Money, e->Note != NULL,
                           e->Note ? e->Note : L"", e->Link, e->RecordId});
    return entries;
}

// Both indexes are needed, because article indexes repeat between items: index 1 exists under
// items 1, 2 and 4 in the ledger built below. Gives null if there is no such article.
static ArticleRecord *Article(WORD itemIndex, WORD articleIndex)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next) {
        for (ArticleRecord *a = item->Articles.Next; a; a = a->Next) {
            if (item->ItemIndex == itemIndex && a->ArticleIndex == articleIndex)
                return a;
        }
    }
    return NULL;
}

// Fills g_app with a ledger whose entries run from newest to oldest. That is the order a load
// gives back, and the comparison goes by position, so an entry added out of order would break it.
static void BuildLedger()
{
    // One day in FILETIME units of 100 ns: 86400 seconds times 10,000,000.
    const ULONGLONG day = 864000000000ull;
    const ULONGLONG base = 0x01DA9A0000000000ull;

    g_app.InitMoney = -5000;
    ItemRecord *food = AppendItem(1, L"食費", 0);
    AppendArticle(food, 1, L"パン", 0);
    AppendArticle(food, 2, L"牛乳", ARTICLE_ADDED | 2);
    AppendArticle(food, 3, L"卵", 0);
    ItemRecord *pay = AppendItem(2, L"給料", ITEM_INCOME);
    AppendArticle(pay, 1, L"月給", 0);
    AppendItem(3, L"日用品・雑貨", ITEM_HIDDEN | ITEM_INCOME);
    ItemRecord *lent = AppendItem(4, L"立替", ITEM_HIDDEN);
    AppendArticle(lent, 1, L"山田さん", ARTICLE_LINK_TARGET);
    AppendArticle(lent, 2, L"佐藤", ARTICLE_LINK_TARGET);
    AppendArticle(lent, 3, L"鈴木", ARTICLE_LINK_TARGET | 1);

    // This entry and the next are only 10 units apart on the same day, so their order depends on
    // the lowest bits of the date surviving.
    AddEntry(base + 9 * day + 20, 1, 1, 250.0f, L"朝食", 0);
    AddEntry(base + 9 * day + 10, 1, 1, 1000.0f, NULL, LINK(4, 1));
    AddEntry(base + 7 * day, 2, 1, 300000.0f, NULL, 0);
    // The entry is filed under article 4/2 but links to 4/1, so it raises the use count of one
    // article and the link count of another.
    AddEntry(base + 5 * day, 4, 2, 1234.0f, L"", LINK(4, 1));
    AddEntry(base + 2 * day, 1, 2, 99.0f, L"長いメモ\r\n二行目", LINK(4, 3));
    AddEntry(base + 1 * day, 9, 1, 5.0f, NULL, LINK(9, 1)); // item not in memory

    g_app.DisplayFlags = 0x80048005;
    g_app.ListColumnWidths[0] = 0x00500040;
    g_app.ListColumnWidths[1] = 0x00300020;
    g_app.ListColumnWidths[2] = 1;
    g_app.ItemColumnWidths[0] = 0x00640032;
    g_app.ItemColumnWidths[1] = 0x00960050;
    g_app.LinkItems[0] = 4;
    g_app.LinkItems[2] = 2;
}

TEST_F(LedgerStore, LedgerRoundTrip)
{
    EnsureLedgerVolume();
    BuildLedger();
    ASSERT_NE(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE,
                                   CFG_DISPLAY | CFG_LIST_COLUMNS | CFG_ITEM_COLUMNS | CFG_LINKS));
    // The copies are taken after the rewrite because storing is what assigns the record ids, and
    // those are compared with the loaded ones too.
    std::vector<ItemCopy> items = CopyItems();
    std::vector<EntryCopy> entries = CopyEntries();
    // A member-wise copy: its pointers still name the old lists, so after the reset only its plain
    // numbers are read.
    AppState saved = g_app;
    for (const EntryCopy &e : entries)
        EXPECT_NE(0u, e.RecordId) << "every entry got its id";

    ResetAppState();
    // Items come before articles and articles before entries, since articles are hung under items
    // already in memory and entries raise the counts of articles already there.
    ASSERT_NE(0, LoadLedger(DBSEL_INITIAL_MONEY));
    ASSERT_NE(0, LoadLedger(DBSEL_ITEM));
    ASSERT_NE(0, LoadLedger(DBSEL_ARTICLE));
    ASSERT_NE(0, LoadLedger(DBSEL_PAYMENTS));
    ASSERT_NE(0, LoadLedger(DBSEL_CONFIGURE));

    EXPECT_EQ(-5000, g_app.InitMoney);
    std::vector<ItemCopy> loadedItems = CopyItems();
    ASSERT_EQ(items.size(), loadedItems.size());
    for (size_t i = 0; i < items.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].ItemIndex, loadedItems[i].ItemIndex);
        EXPECT_EQ(items[i].Flag, loadedItems[i].Flag);
        EXPECT_EQ(items[i].Name, loadedItems[i].Name);
        ASSERT_EQ(items[i].Articles.size(), loadedItems[i].Articles.size());
        for (size_t a = 0; a < items[i].Articles.size(); a++) {
            const ArticleCopy &want = items[i].Articles[a], &got = loadedItems[i].Articles[a];
            EXPECT_EQ(want.ItemIndex, got.ItemIndex);
            EXPECT_EQ(want.ArticleIndex, got.ArticleIndex);
            EXPECT_EQ(want.Flag, got.Flag);
            EXPECT_EQ(want.RecordId, got.RecordId);
            EXPECT_EQ(want.Name, got.Name);
        }
    }
    std::vector<EntryCopy> loadedEntries = CopyEntries();
    ASSERT_EQ(entries.size(), loadedEntries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].Date, loadedEntries[i].Date);
        EXPECT_EQ(entries[i].ItemIndex, loadedEntries[i].ItemIndex);
        EXPECT_EQ(entries[i].ArticleIndex, loadedEntries[i].ArticleIndex);
        EXPECT_EQ(entries[i].Money, loadedEntries[i].Money);
        EXPECT_EQ(entries[i].HasNote, loadedEntries[i].HasNote);
        EXPECT_EQ(entries[i].Note, loadedEntries[i].Note);
        EXPECT_EQ(entries[i].Link, loadedEntries[i].Link);
        EXPECT_EQ(entries[i].RecordId, loadedEntries[i].RecordId);
    }

    EXPECT_EQ(saved.DisplayFlags, g_app.DisplayFlags);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(saved.ListColumnWidths[i], g_app.ListColumnWidths[i]) << i;
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(saved.ItemColumnWidths[i], g_app.ItemColumnWidths[i]) << i;
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(saved.LinkItems[i], g_app.LinkItems[i]) << i;
    EXPECT_NE(0, g_app.LinkEnabled);

    // UseCount is the number of entries filed under an article, LinkCount the number whose Link
    // names it. Article 1/1 holds the 250 and 1000 entries, giving 2 uses; 4/1 is linked by the
    // 1000 and 1234 entries, giving 2 links. The entry of the absent item 9 adds to none of them.
    struct {
        WORD Item, Article;
        DWORD UseCount, LinkCount;
    } counts[] = {{1, 1, 2, 0}, {1, 2, 1, 0}, {1, 3, 0, 0}, {2, 1, 1, 0},
                  {4, 1, 0, 2}, {4, 2, 1, 0}, {4, 3, 0, 1}};
    for (const auto &c : counts) {
        ArticleRecord *a = Article(c.Item, c.Article);
        ASSERT_NE(nullptr, a) << c.Item << "/" << c.Article;
        EXPECT_EQ(c.UseCount, a->UseCount) << c.Item << "/" << c.Article;
        EXPECT_EQ(c.LinkCount, a->LinkCount) << c.Item << "/" << c.Article;
    }
    // The highest LinkCount in the table above, reached by 4/1. The 3 on the next line is the
    // number of link targets under item 4.
    EXPECT_EQ(2u, g_app.MaxLinkCount);
    EXPECT_EQ(3, g_app.MaxLinkTargets);
    ASSERT_NE(nullptr, g_app.LinkChoices);
    // With 3 targets this is 13 DWORDs, or 52 bytes. HeapSize reports the size that was asked for,
    // so a larger allocation would fail here as well.
    EXPECT_EQ((4 * 3 + 1) * sizeof(DWORD), HeapSize(g_app.Heap, 0, g_app.LinkChoices));
    // Lengths are in characters and leave out the terminator.
    EXPECT_EQ(6, g_app.MaxItemNameLength);    // 日用品・雑貨
    EXPECT_EQ(4, g_app.MaxArticleNameLength); // 山田さん
}

// What the entry writer hands the engine: whole amounts, null for no note.
TEST_F(LedgerStore, EntryValuesAsStored)
{
    EnsureLedgerVolume();
    AddEntry(0x01DA000000000300ull, 1, 2, 1234.0f, NULL, 0);
    AddEntry(0x01DA000000000200ull, 1, 3, 99.9f, L"メモ", 0x00040001);
    ASSERT_NE(0, RewriteLedger(DBSEL_PAYMENTS));

    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(2u, stored.size());
    // Records come newest first, so stored[0] is the entry dated ...300 and stored[1] the one
    // dated ...200.
    EXPECT_EQ(1234u, stored[0].Number(PROP_PAYMENTS_MONEY));
    EXPECT_TRUE(stored[0].NullText(PROP_PAYMENTS_NOTE));
    EXPECT_EQ(99u, stored[1].Number(PROP_PAYMENTS_MONEY)) << "fraction cut off";
    EXPECT_EQ(L"メモ", stored[1].Text(PROP_PAYMENTS_NOTE));
    EXPECT_EQ(0x00040001u, stored[1].Number(PROP_PAYMENTS_LINK));
    EXPECT_EQ(2u, stored[0].Number(PROP_PAYMENTS_INDEX));
}

// A stored amount of 1000 comes back as 1000.0; a missing or null note as no note.
TEST_F(LedgerStore, EntryValuesAsLoaded)
{
    EnsureLedgerVolume();
    CEPROPVAL date = {};
    date.propid = PROP_PAYMENTS_DATE;
    date.val.filetime.dwHighDateTime = 0x01DA0000;
    date.val.filetime.dwLowDateTime = 3;
    CEOID full = WriteRaw(DBSEL_PAYMENTS, 0,
                          {date, Prop(PROP_PAYMENTS_ITEM, 1), Prop(PROP_PAYMENTS_INDEX, 2),
                           Prop(PROP_PAYMENTS_MONEY, 1000), TextProp(PROP_PAYMENTS_NOTE, NULL),
                           Prop(PROP_PAYMENTS_LINK, 0)});
    // The property value was copied into the first record's list, so it can be reused. The lower
    // time sorts this record second, since entries are kept in descending date order.
    date.val.filetime.dwLowDateTime = 2;
    CEOID sparse = WriteRaw(DBSEL_PAYMENTS, 0, {date, Prop(PROP_PAYMENTS_MONEY, 4000000000u)});
    ASSERT_NE(0u, full);
    ASSERT_NE(0u, sparse);

    EXPECT_NE(0, LoadLedger(DBSEL_PAYMENTS));

    ASSERT_EQ(2, ListLength(&g_app.Payments));
    PaymentRecord *first = g_app.Payments.Next, *second = first->Next;
    // The first entry points back to the list head inside g_app, not to null.
    EXPECT_EQ(&g_app.Payments, first->Prev);
    EXPECT_EQ(first, second->Prev);
    EXPECT_EQ(full, first->RecordId);
    EXPECT_EQ(1000.0f, first->Money);
    EXPECT_EQ(nullptr, first->Note);
    EXPECT_EQ(2, first->ArticleIndex);
    EXPECT_EQ(sparse, second->RecordId);
    // 4000000000 does not fit a signed 32-bit number, so this fails if the stored amount is
    // converted as signed. A float holds the value exactly.
    EXPECT_EQ(4000000000.0f, second->Money);
    EXPECT_EQ(nullptr, second->Note) << "a missing note is no note";
    // Numbers missing from a record load as zero, here the item index and the link.
    EXPECT_EQ(0, second->ItemIndex);
    EXPECT_EQ(0u, second->Link);
}
