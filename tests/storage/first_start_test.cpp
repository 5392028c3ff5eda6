/*
 * Checks how the ledger's volume file comes into being and what a start finds in it: the first
 * records, an empty ledger, a volume that already exists, one without databases, and the order in
 * which entries come back. A test typically lets EnsureLedgerVolume make the volume, changes g_app
 * or the stored records, runs a load or write, and then looks at the volume through ReadAll,
 * RecordCount or DatabaseExists, which mount it separately. Because g_app is shared by the test
 * and the storage code, ResetAppState stands between storing and loading wherever a value must be
 * shown to come from the volume.
 */
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"

static const DWORD allDatabases[] = {DBSEL_INITIAL_MONEY, DBSEL_ITEM, DBSEL_ARTICLE, DBSEL_PAYMENTS,
                                     DBSEL_CONFIGURE};

TEST_F(LedgerStore, FirstStartCreatesVolumeWithFirstRecords)
{
    // Memory holds values other than 0 before the first start, while the records below are
    // expected to hold 0: the first records are fixed values and are not taken from g_app.
    g_app.InitMoney = 777;
    g_app.LinkItems[2] = 5;

    EXPECT_NE(0, EnsureLedgerVolume());

    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(VolumeFile().c_str()));
    for (DWORD selector : allDatabases)
        EXPECT_TRUE(DatabaseExists(selector)) << "database " << selector;

    std::vector<StoredRecord> money = ReadAll(DBSEL_INITIAL_MONEY);
    ASSERT_EQ(1u, money.size());
    EXPECT_EQ(0u, money[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ((DWORD)DB_VERSION, money[0].Number(PROP_DB_VERSION));

    std::vector<StoredRecord> settings = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(4u, settings.size());
    // Only the four link records, 0x400 to 0x403, exist after a first start. Display flags and
    // column widths get a record when they are first written.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0x400u + i, settings[i].Number(PROP_CONFIGURE_TYPE_ID));
        EXPECT_EQ(0u, settings[i].Number(PROP_CONFIGURE_VALUE));
    }
    EXPECT_EQ(0, RecordCount(DBSEL_ITEM));
    EXPECT_EQ(0, RecordCount(DBSEL_ARTICLE));
    EXPECT_EQ(0, RecordCount(DBSEL_PAYMENTS));
}

// Where no volume is (as after a first start whose commit failed), the loads and writes that
// follow make none: an empty one would be used unchanged from then on, and the next start
// would not be a first start.
TEST_F(LedgerStore, OnlyFirstStartMakesTheVolume)
{
    for (DWORD selector : allDatabases)
        EXPECT_EQ(0, LoadLedger(selector)) << "database " << selector;
    ResetAppState(); // the writes are tried, not refused for what the loads left unread
    // One item, one article and one entry give the writes below something to store, so their 0 is
    // not the result of an empty ledger.
    AppendArticle(AppendItem(1, L"食費", 0), 1, L"パン", 0);
    AddEntry(0x01DA000000000001ull, 1, 1, 5.0f, NULL, 0);
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_PAYMENTS, 0));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_ARTICLE, 0));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));
    EXPECT_EQ(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // The file itself is looked at, because mounting the volume with OPEN_ALWAYS to check it would
    // create it.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(VolumeFile().c_str()));

    // After all the refused calls this still counts as a first start and creates the five
    // databases.
    EXPECT_NE(0, EnsureLedgerVolume());
    for (DWORD selector : allDatabases)
        EXPECT_TRUE(DatabaseExists(selector)) << "database " << selector;
}

TEST_F(LedgerStore, FirstStartLoadsAsEmptyLedger)
{
    EnsureLedgerVolume();
    // Clears what the first start may have left in memory, so the values checked below are those
    // of the load.
    ResetAppState();

    EXPECT_NE(0, LoadLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS |
                            DBSEL_CONFIGURE));

    EXPECT_EQ(0, g_app.InitMoney);
    EXPECT_EQ(nullptr, g_app.Items.Next);
    EXPECT_EQ(nullptr, g_app.OrphanArticles.Next);
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    for (WORD link : g_app.LinkItems)
        EXPECT_EQ(0, link);
    EXPECT_EQ(0, g_app.LinkEnabled);
    // No display record is stored yet, so the flags keep the default that ResetAppState gave them.
    EXPECT_EQ(0x000F000Fu, g_app.DisplayFlags);
    EXPECT_EQ(0, g_app.MaxLinkTargets);
    ASSERT_NE(nullptr, g_app.LinkChoices);
    EXPECT_EQ(sizeof(DWORD), HeapSize(g_app.Heap, 0, g_app.LinkChoices))
        << "one value, for the row without a link";
    EXPECT_EQ(0, g_app.MaxItemNameLength);
    EXPECT_EQ(0, g_app.MaxArticleNameLength);
    EXPECT_EQ(4, RecordCount(DBSEL_CONFIGURE)) << "the empty item database rewrote the links";
}

TEST_F(LedgerStore, ExistingVolumeIsUsedUnchanged)
{
    EnsureLedgerVolume();
    // Both values differ from the 0 of the first records, so a second creation would show as 0 in
    // either database.
    g_app.InitMoney = 12345;
    ASSERT_NE(0, RewriteLedger(DBSEL_INITIAL_MONEY));
    g_app.LinkItems[0] = 3;
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));

    EXPECT_NE(0, EnsureLedgerVolume());

    std::vector<StoredRecord> money = ReadAll(DBSEL_INITIAL_MONEY);
    ASSERT_EQ(1u, money.size());
    EXPECT_EQ(12345u, money[0].Number(PROP_INIT_MONEY));
    EXPECT_EQ(3u, ReadAll(DBSEL_CONFIGURE)[0].Number(PROP_CONFIGURE_VALUE));
}

// A volume file without databases is not repaired: nothing loads, nothing is written.
TEST_F(LedgerStore, VolumeWithoutDatabasesStaysEmpty)
{
    CEGUID volume = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    // OPEN_ALWAYS creates the file when it is absent. Nothing else is added, which leaves a volume
    // that exists but has no databases.
    ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
    ASSERT_TRUE(CeUnmountDBVol(&volume));

    // Succeeds because the file exists; the databases are not looked for.
    EXPECT_NE(0, EnsureLedgerVolume());
    for (DWORD selector : allDatabases)
        EXPECT_FALSE(DatabaseExists(selector)) << "database " << selector;

    // Bounds and array as an earlier load would leave them: two targets go with nine values. The
    // failed load has to reset them, or they would describe articles that are no longer in memory.
    g_app.MaxArticleNameLength = 5;
    g_app.MaxLinkTargets = 2;
    g_app.LinkChoices = (DWORD *)HeapAlloc(g_app.Heap, 0, 9 * sizeof(DWORD));
    EXPECT_EQ(0, LoadLedger(0x1F));
    EXPECT_EQ(nullptr, g_app.Items.Next);
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    EXPECT_EQ(0x000F000Fu, g_app.DisplayFlags);
    EXPECT_EQ(0, g_app.MaxArticleNameLength) << "bounds of articles that are not there";
    EXPECT_EQ(0, g_app.MaxLinkTargets);
    EXPECT_EQ(nullptr, g_app.LinkChoices);
}

TEST_F(LedgerStore, CreateAndOpenRefuseBadArguments)
{
    CEGUID volume = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
    EXPECT_EQ(0, CreateLedgerDatabase(NULL, DBSEL_ITEM));
    // A selector must name exactly one database: 0 names none, the combination names two, and 0x20
    // lies outside the five.
    EXPECT_EQ(0, CreateLedgerDatabase(&volume, 0));
    EXPECT_EQ(0, CreateLedgerDatabase(&volume, DBSEL_ITEM | DBSEL_ARTICLE));
    EXPECT_EQ(0, CreateLedgerDatabase(&volume, 0x20));
    EXPECT_NE(0, CreateLedgerDatabase(&volume, DBSEL_ITEM));
    EXPECT_EQ(0, CreateLedgerDatabase(&volume, DBSEL_ITEM)) << "the name exists";
    CeUnmountDBVol(&volume);

    HANDLE session;
    ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
    session = CeCreateSession(&volume);
    ASSERT_NE(INVALID_HANDLE_VALUE, session);
    CEOID oid = 0;
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenLedgerDatabase(DBSEL_ITEM, NULL, &volume, &oid));
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenLedgerDatabase(DBSEL_ITEM, session, NULL, &oid));
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenLedgerDatabase(DBSEL_ITEM, session, &volume, NULL));
    // 3 has two bits set, so it is refused like the combination above.
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenLedgerDatabase(3, session, &volume, &oid));
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenLedgerDatabase(DBSEL_PAYMENTS, session, &volume, &oid))
        << "never created";
    HANDLE db = OpenLedgerDatabase(DBSEL_ITEM, session, &volume, &oid);
    EXPECT_NE(INVALID_HANDLE_VALUE, db);
    EXPECT_NE(0u, oid);
    // Closed from the inside out: the database, then the session it was opened in, then the
    // volume.
    CloseHandle(db);
    CloseHandle(session);
    CeUnmountDBVol(&volume);
}

// Entries come back newest first, and two of one day in the order of their stamps.
TEST_F(LedgerStore, EntryDatabaseReadsNewestFirst)
{
    EnsureLedgerVolume();
    // Written out of order, so the sorted result can't come from the order of writing. The high
    // half is the same for all four and the low halves differ by at most 800 units of 100 ns, so
    // the low half alone decides.
    const DWORD lows[] = {500, 100, 900, 300};
    for (DWORD low : lows) {
        CEPROPVAL date = {};
        date.propid = PROP_PAYMENTS_DATE;
        date.val.filetime.dwHighDateTime = 0x01DA0000;
        date.val.filetime.dwLowDateTime = low;
        // The item property repeats the low half of the date, since StoredRecord::Number has no
        // case for a FILETIME.
        ASSERT_NE(0u, WriteRaw(DBSEL_PAYMENTS, 0, {date, Prop(PROP_PAYMENTS_ITEM, low)}));
    }
    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(4u, stored.size());
    EXPECT_EQ(900u, stored[0].Number(PROP_PAYMENTS_ITEM));
    EXPECT_EQ(500u, stored[1].Number(PROP_PAYMENTS_ITEM));
    EXPECT_EQ(300u, stored[2].Number(PROP_PAYMENTS_ITEM));
    EXPECT_EQ(100u, stored[3].Number(PROP_PAYMENTS_ITEM));
}

// Link assignments mean nothing without items: loading an empty item database writes them
// back as 0, whatever the volume held.
TEST_F(LedgerStore, EmptyItemDatabaseClearsTheStoredLinks)
{
    EnsureLedgerVolume();
    const WORD stored[4] = {3, 0, 7, 1};
    memcpy(g_app.LinkItems, stored, sizeof(g_app.LinkItems));
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS));
    ResetAppState();
    // Memory gets the old links again after the reset, so the load must clear both places: g_app
    // and the stored records.
    memcpy(g_app.LinkItems, stored, sizeof(g_app.LinkItems));

    EXPECT_NE(0, LoadLedger(DBSEL_ITEM));

    for (WORD link : g_app.LinkItems)
        EXPECT_EQ(0, link);
    std::vector<StoredRecord> settings = ReadAll(DBSEL_CONFIGURE);
    ASSERT_EQ(4u, settings.size());
    // Still four records in the order of their types: the zeros replaced the old values and were
    // not added beside them.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0x400u + i, settings[i].Number(PROP_CONFIGURE_TYPE_ID));
        EXPECT_EQ(0u, settings[i].Number(PROP_CONFIGURE_VALUE)) << i;
    }
}
