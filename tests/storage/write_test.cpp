/*
 * Checks how single writes, whole rewrites and deletes change the stored records, by reading the
 * volume raw and comparing it with g_app. The link between the two sides is RecordId: it is zero
 * until a record is stored, a write fills it in, and later writes and deletes look the record up
 * in memory by it. Tests on LedgerStore start from the full set of databases, while those on
 * PartialVolume create just the ones they name, to see what happens when the others or their
 * records are absent.
 */
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"

static const ULONGLONG base = 0x01DA9A0000000000ull;

// Id 0 asks for the entry that has no id yet, and the write puts the new id into it. Writing with
// that id then overwrites the same record, so the id stays the same.
TEST_F(LedgerStore, NewEntryGetsItsIdAndIsReplacedInPlace)
{
    EnsureLedgerVolume();
    PaymentRecord *entry = AddEntry(base, 1, 1, 100.0f, NULL, 0);

    ASSERT_NE(0, WriteLedgerRecord(DBSEL_PAYMENTS, 0));
    CEOID id = entry->RecordId;
    EXPECT_NE(0u, id);
    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(id, stored[0].Id);

    entry->Money = 250.0f;
    // The stored record had a null note, so the replacement has to bring in a text as well as a
    // new amount.
    entry->Note = CopyLedgerText(L"訂正", NULL);
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_PAYMENTS, id));
    EXPECT_EQ(id, entry->RecordId);
    stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(1u, stored.size()) << "replaced, not added";
    EXPECT_EQ(id, stored[0].Id);
    EXPECT_EQ(250u, stored[0].Number(PROP_PAYMENTS_MONEY));
    EXPECT_EQ(L"訂正", stored[0].Text(PROP_PAYMENTS_NOTE));

    // The only entry now has an id, so 0 matches nothing. The count below shows that neither
    // failed call added a record.
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_PAYMENTS, 0)) << "no entry is unstored";
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_PAYMENTS, id + 1000)) << "no entry has that id";
    EXPECT_EQ(1, RecordCount(DBSEL_PAYMENTS));
}

TEST_F(LedgerStore, NewArticleIsFoundUnderAnyItem)
{
    EnsureLedgerVolume();
    ItemRecord *first = AppendItem(1, L"食費", 0);
    // The made-up id marks this article as already stored, so the search for id 0 must pass over
    // it and go on to the second item.
    AppendArticle(first, 1, L"パン", 0)->RecordId = 0x7777;
    ItemRecord *second = AppendItem(2, L"交通費", 0);
    ArticleRecord *typed = AppendArticle(second, 5, L"バス", ARTICLE_ADDED);

    ASSERT_NE(0, WriteLedgerRecord(DBSEL_ARTICLE, 0));
    EXPECT_NE(0u, typed->RecordId);
    std::vector<StoredRecord> stored = ReadAll(DBSEL_ARTICLE);
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(typed->RecordId, stored[0].Id);
    EXPECT_EQ(2u, stored[0].Number(PROP_ARTICLE_ITEM));
    EXPECT_EQ(5u, stored[0].Number(PROP_ARTICLE_INDEX));
    EXPECT_EQ((DWORD)ARTICLE_ADDED, stored[0].Number(PROP_ARTICLE_FLAG));
    EXPECT_EQ(L"バス", stored[0].Text(PROP_ARTICLE_NAME));
}

TEST_F(LedgerStore, RewriteReplacesEveryEntryWithNewIds)
{
    EnsureLedgerVolume();
    // Each entry is 1000 units older than the one before, so list order and stored order agree.
    for (int i = 0; i < 10; i++)
        AddEntry(base - i * 1000, 1, 1, 10.0f * i, NULL, 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_PAYMENTS));
    std::vector<CEOID> oldIds;
    for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
        oldIds.push_back(e->RecordId);
    // Empties the lists in memory while the ten records stay in the volume for the next rewrite to
    // replace.
    FreeLedger();

    // Eight entries against the ten stored before, so records left over from the first rewrite
    // would show in the count. Dates fall from base + 5000 to base + 100, which makes the article
    // index i equal to the position in the volume.
    for (int i = 0; i < 8; i++)
        AddEntry(base + 5000 - i * 700, 2, i, (float)i, NULL, 0);
    for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
        e->RecordId = oldIds[0]; // stale ids must not survive the rewrite
    ASSERT_NE(0, RewriteLedger(DBSEL_PAYMENTS));

    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(8u, stored.size());
    PaymentRecord *e = g_app.Payments.Next;
    for (size_t i = 0; i < stored.size(); i++, e = e->Next) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i].Id, e->RecordId);
        EXPECT_EQ(i, stored[i].Number(PROP_PAYMENTS_INDEX)) << "newest first";
        // Compared with all ten old ids: the rewrite makes new records and does not reuse the old
        // ones.
        for (CEOID old : oldIds)
            EXPECT_NE(old, e->RecordId);
    }
}

TEST_F(LedgerStore, DeleteOnlyWhatMemoryCarries)
{
    EnsureLedgerVolume();
    AddEntry(base + 2, 1, 1, 1.0f, NULL, 0);
    AddEntry(base + 1, 1, 2, 2.0f, NULL, 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_PAYMENTS));
    PaymentRecord *first = g_app.Payments.Next, *second = first->Next;
    // Written past the program's own functions, so no entry in memory carries this id.
    CEOID strayId = WriteRaw(DBSEL_PAYMENTS, 0, {Prop(PROP_PAYMENTS_ITEM, 9)});
    ASSERT_NE(0u, strayId);

    EXPECT_EQ(0, DeleteLedgerRecord(DBSEL_PAYMENTS, strayId));
    EXPECT_EQ(3, RecordCount(DBSEL_PAYMENTS)) << "stored only, so left alone";
    EXPECT_EQ(0, DeleteLedgerRecord(DBSEL_PAYMENTS, 0));

    CEOID id = second->RecordId;
    EXPECT_NE(0, DeleteLedgerRecord(DBSEL_PAYMENTS, id));
    EXPECT_EQ(id, second->RecordId) << "the in-memory entry is the caller's";
    EXPECT_EQ(2, ListLength(&g_app.Payments));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    // What remains is the first entry and the stray record.
    ASSERT_EQ(2u, stored.size());
    for (const StoredRecord &r : stored)
        EXPECT_NE(id, r.Id);
    // The entry in memory still carries the id, so the lookup succeeds and the call fails because
    // the volume no longer has the record.
    EXPECT_EQ(0, DeleteLedgerRecord(DBSEL_PAYMENTS, id)) << "already gone";

    ItemRecord *item = AppendItem(1, L"食費", 0);
    ArticleRecord *article = AppendArticle(item, 1, L"パン", 0);
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_ARTICLE, 0));
    // The id is that of a stored article, but the payments selector looks through the entries
    // alone, so nothing matches.
    EXPECT_EQ(0, DeleteLedgerRecord(DBSEL_PAYMENTS, article->RecordId)) << "wrong list";
    EXPECT_NE(0, DeleteLedgerRecord(DBSEL_ARTICLE, article->RecordId));
    EXPECT_EQ(0, RecordCount(DBSEL_ARTICLE));
}

// Only entries, articles and configuration groups are written one at a time, and only
// entries and articles are deleted one at a time.
TEST_F(LedgerStore, SelectorsThatWriteOrDeleteNothing)
{
    EnsureLedgerVolume();
    AppendItem(1, L"食費", 0);
    g_app.InitMoney = 900;
    AddEntry(base, 1, 1, 1.0f, NULL, 0);
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_PAYMENTS, 0));
    CEOID entryId = g_app.Payments.Next->RecordId;
    // This record and the configuration records were not written by the test; they are present
    // once the volume has been ensured.
    CEOID moneyId = ReadAll(DBSEL_INITIAL_MONEY)[0].Id;
    CEOID linkId = ReadAll(DBSEL_CONFIGURE)[0].Id;

    const DWORD writeSelectors[] = {DBSEL_ITEM, DBSEL_INITIAL_MONEY, 0, 0x20,
                                    DBSEL_PAYMENTS | DBSEL_ARTICLE};
    for (DWORD selector : writeSelectors) {
        EXPECT_EQ(0, WriteLedgerRecord(selector, 0)) << selector;
        EXPECT_EQ(0, WriteLedgerRecord(selector, entryId)) << selector;
    }
    // Apart from the item row, each single selector is paired with an id that exists in its own
    // database, so the refusal comes from the selector and not from a missing record.
    const struct {
        DWORD Selector;
        CEOID Id;
    } deletes[] = {{DBSEL_ITEM, entryId},
                   {DBSEL_INITIAL_MONEY, moneyId},
                   {DBSEL_CONFIGURE, linkId},
                   {DBSEL_PAYMENTS | DBSEL_ARTICLE, entryId},
                   {0, entryId}};
    for (const auto &d : deletes)
        EXPECT_EQ(0, DeleteLedgerRecord(d.Selector, d.Id)) << d.Selector;

    EXPECT_EQ(0, RecordCount(DBSEL_ITEM));
    // Still 0 although memory holds 900: the refused writes did not let the amount through.
    EXPECT_EQ(0u, ReadAll(DBSEL_INITIAL_MONEY)[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ(4, RecordCount(DBSEL_CONFIGURE));
    EXPECT_EQ(1, RecordCount(DBSEL_PAYMENTS));
}

TEST_F(LedgerStore, RewriteItemsAndInitialMoney)
{
    EnsureLedgerVolume();
    AppendItem(1, L"食費", ITEM_HIDDEN);
    // The extra flag bits and the hidden flag are stored first so that the second rewrite can be
    // seen to drop them: item 2 must end with ITEM_INCOME alone.
    AppendItem(2, L"給料", ITEM_INCOME | 0x30000);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM));
    FreeLedger();
    AppendItem(1, L"食費", 0);
    AppendItem(2, L"給料", ITEM_INCOME);
    AppendItem(3, L"雑費", 0);
    g_app.InitMoney = -42;
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM | DBSEL_INITIAL_MONEY));

    std::vector<StoredRecord> items = ReadAll(DBSEL_ITEM);
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(L"雑費", items[2].Text(PROP_ITEM_NAME));
    EXPECT_EQ((DWORD)ITEM_INCOME, items[1].Number(PROP_ITEM_FLAG));
    std::vector<StoredRecord> money = ReadAll(DBSEL_INITIAL_MONEY);
    ASSERT_EQ(1u, money.size()) << "the first record is replaced";
    EXPECT_EQ((DWORD)-42, money[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ((DWORD)DB_VERSION, money[0].Number(PROP_DB_VERSION));
}

// Only the databases asked for exist: the others fail their own part of the work.
class PartialVolume : public LedgerStore
{
  protected:
    // Mounting with OPEN_ALWAYS creates the file, and each named database is added without
    // records. The volume is unmounted at the end because the storage functions mount it
    // themselves. The function returns void because the ASSERT macros need that.
    void Create(std::initializer_list<DWORD> selectors)
    {
        CEGUID volume = {};
        WCHAR path[] = LEDGER_VOLUME_PATH;
        ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
        for (DWORD selector : selectors)
            ASSERT_NE(0, CreateLedgerDatabase(&volume, selector));
        ASSERT_TRUE(CeUnmountDBVol(&volume));
    }
};

TEST_F(PartialVolume, InitialMoneyRecordIsAddedWhenMissing)
{
    Create({DBSEL_INITIAL_MONEY});
    EXPECT_EQ(0, RecordCount(DBSEL_INITIAL_MONEY));
    g_app.InitMoney = 3000;
    // A failed load must leave the amount in memory alone, as the next line checks; the rewrite
    // then has 3000 to store.
    EXPECT_EQ(0, LoadLedger(DBSEL_INITIAL_MONEY)) << "no record to read";
    EXPECT_EQ(3000, g_app.InitMoney);
    EXPECT_NE(0, RewriteLedger(DBSEL_INITIAL_MONEY));
    std::vector<StoredRecord> money = ReadAll(DBSEL_INITIAL_MONEY);
    ASSERT_EQ(1u, money.size());
    EXPECT_EQ(3000u, money[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ((DWORD)DB_VERSION, money[0].Number(PROP_DB_VERSION));
}

TEST_F(PartialVolume, RewriteGoesOnPastAMissingDatabase)
{
    Create({DBSEL_INITIAL_MONEY, DBSEL_PAYMENTS});
    AppendItem(1, L"食費", 0);
    AddEntry(base, 1, 1, 5.0f, NULL, 0);
    g_app.InitMoney = 7;

    // The item database is missing, which makes the whole result 0, yet the entries that come
    // after it are still written, as is the initial money.
    EXPECT_EQ(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_PAYMENTS));
    EXPECT_EQ(1, RecordCount(DBSEL_PAYMENTS));
    EXPECT_EQ(7u, ReadAll(DBSEL_INITIAL_MONEY)[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
}

TEST_F(PartialVolume, LinkGroupWrittenTwiceKeepsOneRecordPerType)
{
    Create({DBSEL_CONFIGURE});
    g_app.LinkItems[0] = 1;
    g_app.LinkItems[3] = 9;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
    // Slots 0 and 1 change between the writes and slot 3 does not. The second write has to find
    // each record by its type id, or there would be eight records.
    g_app.LinkItems[0] = 2;
    g_app.LinkItems[1] = 0xFFFF;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));

    std::vector<StoredRecord> stored = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(4u, stored.size());
    // Slot 0 went from 1 to 2, slot 1 was set to 0xFFFF, slot 2 was never set and slot 3 kept its
    // 9. The type id is 0x400 plus the slot.
    const DWORD values[] = {2, 0xFFFF, 0, 9};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0x400u + i, stored[i].Number(PROP_CONFIGURE_TYPE_ID));
        EXPECT_EQ(values[i], stored[i].Number(PROP_CONFIGURE_VALUE));
    }
}

TEST_F(PartialVolume, ConfigurationGroupsWriteTheirRecords)
{
    Create({DBSEL_CONFIGURE});
    g_app.DisplayFlags = 0x80058007;
    g_app.ListColumnWidths[3] = 0x00410042;
    g_app.ItemColumnWidths[0] = 0x00200010;
    g_app.ItemColumnWidths[1] = 0x00400030;

    // Two groups give three records: one for display and two for the item columns. The list
    // columns set above must not appear yet.
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY | CFG_ITEM_COLUMNS));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(3u, stored.size());
    EXPECT_EQ(0x100u, stored[0].Number(PROP_CONFIGURE_TYPE_ID));
    EXPECT_EQ(0x80058007u, stored[0].Number(PROP_CONFIGURE_VALUE));
    EXPECT_EQ(0x300u, stored[1].Number(PROP_CONFIGURE_TYPE_ID));
    EXPECT_EQ(0x00200010u, stored[1].Number(PROP_CONFIGURE_VALUE));
    EXPECT_EQ(0x301u, stored[2].Number(PROP_CONFIGURE_TYPE_ID));
    EXPECT_EQ(0x00400030u, stored[2].Number(PROP_CONFIGURE_VALUE));

    // All four groups give 1 + 4 + 2 + 4 = 11 records, so the three already stored are replaced
    // and not doubled.
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));
    stored = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(11u, stored.size());
    // In type id order, 0x100 is at position 0 and 0x200 to 0x203 at 1 to 4, so position 4 is the
    // last list column.
    EXPECT_EQ(0x203u, stored[4].Number(PROP_CONFIGURE_TYPE_ID));
    EXPECT_EQ(0x00410042u, stored[4].Number(PROP_CONFIGURE_VALUE));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, 0)) << "no group, nothing written";
}

// A record the volume refuses (larger than a record may be) leaves the rewrite failed, and
// the records written beside it keep their new ids.
TEST_F(LedgerStore, RewriteWithARecordThatCannotBeWrittenFails)
{
    EnsureLedgerVolume();
    // 600000 characters of two bytes are 1,200,000 bytes, more than 1 MiB.
    std::wstring huge(600000, L'長');
    AddEntry(base, 1, 1, 1.0f, NULL, 0);
    AddEntry(base - 1000, 1, 2, 2.0f, huge.c_str(), 0);
    AddEntry(base - 2000, 1, 3, 3.0f, NULL, 0);
    EXPECT_FALSE(RewriteLedger(DBSEL_PAYMENTS));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(stored[0].Id, g_app.Payments.Next->RecordId);
    // The refused entry is left with id 0, the mark of an entry not yet stored, while its
    // neighbours carry the ids of the two stored records.
    EXPECT_EQ(0u, g_app.Payments.Next->Next->RecordId);
    EXPECT_EQ(stored[1].Id, g_app.Payments.Next->Next->Next->RecordId);
}

// A setting stored twice (as a volume written by another program may hold it) loads as its
// first record, which is the one a write replaces; the write leaves one record.
TEST_F(PartialVolume, DuplicatedSettingLoadsAndWritesAsOne)
{
    Create({DBSEL_CONFIGURE});
    // Three records of type 0x100 with the values 1, 2 and 3, with one of type 0x401 written
    // between them. Id 0 makes each call add a record.
    WriteRaw(DBSEL_CONFIGURE, 0,
             {Prop(PROP_CONFIGURE_TYPE_ID, 0x100), Prop(PROP_CONFIGURE_VALUE, 1)});
    WriteRaw(DBSEL_CONFIGURE, 0,
             {Prop(PROP_CONFIGURE_TYPE_ID, 0x100), Prop(PROP_CONFIGURE_VALUE, 2)});
    WriteRaw(DBSEL_CONFIGURE, 0,
             {Prop(PROP_CONFIGURE_TYPE_ID, 0x401), Prop(PROP_CONFIGURE_VALUE, 5)});
    WriteRaw(DBSEL_CONFIGURE, 0,
             {Prop(PROP_CONFIGURE_TYPE_ID, 0x100), Prop(PROP_CONFIGURE_VALUE, 3)});
    ASSERT_NE(0, LoadLedger(DBSEL_CONFIGURE));
    EXPECT_EQ(1u, g_app.DisplayFlags);

    g_app.DisplayFlags = 0x00070007;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_CONFIGURE);
    // The three display records have become one, and the 0x401 record is the other.
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(0x00070007u, stored[0].Number(PROP_CONFIGURE_VALUE));
    EXPECT_EQ(0x401u, stored[1].Number(PROP_CONFIGURE_TYPE_ID)) << "other settings stay";
    // Puts another value in memory first, so the check after the load can pass only if the stored
    // value was read.
    g_app.DisplayFlags = DISP_DEFAULT;
    ASSERT_NE(0, LoadLedger(DBSEL_CONFIGURE));
    EXPECT_EQ(0x00070007u, g_app.DisplayFlags);
    // Type 0x401 belongs to slot 1.
    EXPECT_EQ(5, g_app.LinkItems[1]);
}

// A display record that cannot take its value (another program stored it as large as a
// record may be, without one): the write of several groups fails although the groups after
// it were written.
TEST_F(PartialVolume, AConfigurationWriteFailsWhenAnyOfItsRecordsWasNotWritten)
{
    Create({DBSEL_CONFIGURE});
    // 1,048,556 bytes, 20 short of 1 MiB. Together with the type id this leaves no room in the
    // record for a value property.
    std::vector<BYTE> padding((1u << 20) - 20, 0x5A);
    CEPROPVAL blob = {};
    blob.propid = MAKEPROPID(1, CEVT_BLOB);
    blob.val.blob.dwCount = (DWORD)padding.size();
    // The blob only points at the vector, so padding must stay alive and unchanged until the
    // record is written.
    blob.val.blob.lpb = padding.data();
    ASSERT_NE(0u, WriteRaw(DBSEL_CONFIGURE, 0, {Prop(PROP_CONFIGURE_TYPE_ID, 0x100), blob}));
    g_app.DisplayFlags = 0x00070007;
    g_app.LinkItems[3] = 2;

    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY | CFG_LINKS));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_CONFIGURE);
    // The display record, still without a value, and the four link records. The last one is slot
    // 3, which holds 2.
    ASSERT_EQ(5u, stored.size());
    EXPECT_FALSE(stored[0].Has(PROP_CONFIGURE_VALUE)) << "the display record took no value";
    EXPECT_EQ(2u, stored[4].Number(PROP_CONFIGURE_VALUE));
}
