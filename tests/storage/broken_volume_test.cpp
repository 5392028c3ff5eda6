/*
 * Checks what the ledger code does when its volume can't be read: loads and stores fail, and
 * neither memory nor the file is altered. Two tests make the volume unusable, by blocking its
 * folder or by writing junk into the file, and run the same series of operations on a small ledger
 * in memory. The third makes the volume reachable again after a failed load and expects stores to
 * stay refused until a load succeeds. The tests share the global g_app, so each phase empties or
 * resets it before the next fills it.
 */
#include "tests/storage/ledger_fixture.h"
#include "tests/support/test_support.h"

// A ledger in memory that a failed load must leave exactly as it is.
static void FillLedgerInMemory()
{
    // The record ids, amounts and flags are arbitrary but distinct from zero, so that a load that
    // clears or replaces them shows up in ExpectMemoryUnchanged.
    AppendArticle(AppendItem(1, L"食費", 0), 1, L"パン", 0)->RecordId = 0x10;
    AddEntry(0x01DA000000000001ull, 1, 1, 5.0f, L"メモ", 0)->RecordId = 0x20;
    g_app.InitMoney = 321;
    g_app.DisplayFlags = 0x00030005;
    g_app.LinkItems[0] = 1;
    g_app.MaxItemNameLength = 2;
    g_app.MaxArticleNameLength = 2;
}

static void ExpectMemoryUnchanged()
{
    ASSERT_NE(nullptr, g_app.Items.Next);
    // One item and no more: a failed load may neither free the list nor append to it.
    EXPECT_EQ(nullptr, g_app.Items.Next->Next);
    ASSERT_NE(nullptr, g_app.Items.Next->Articles.Next);
    EXPECT_EQ(0x10u, g_app.Items.Next->Articles.Next->RecordId);
    ASSERT_NE(nullptr, g_app.Payments.Next);
    EXPECT_EQ(0x20u, g_app.Payments.Next->RecordId);
    EXPECT_STREQ(L"メモ", g_app.Payments.Next->Note);
    EXPECT_EQ(321, g_app.InitMoney);
    EXPECT_EQ(0x00030005u, g_app.DisplayFlags);
    EXPECT_EQ(1, g_app.LinkItems[0]);
    EXPECT_EQ(2, g_app.MaxItemNameLength);
    EXPECT_EQ(nullptr, g_app.LinkChoices);
}

static void ExpectEveryOperationFails()
{
    FillLedgerInMemory();
    EXPECT_EQ(0, LoadLedger(0x1F));
    ExpectMemoryUnchanged();

    // An id of 0 stands for an entry not stored yet. A failed write must leave it at 0, or the
    // entry would pass for stored.
    g_app.Payments.Next->RecordId = 0;
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_PAYMENTS, 0));
    EXPECT_EQ(0u, g_app.Payments.Next->RecordId);
    // Memory does hold an article with this id, so the failure can't come from an unknown record.
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_ARTICLE, 0x10));
    EXPECT_EQ(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));
    EXPECT_EQ(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    // A failed rewrite must not hand out new ids either.
    EXPECT_EQ(0x10u, g_app.Items.Next->Articles.Next->RecordId);
    EXPECT_EQ(0, DeleteLedgerRecord(DBSEL_ARTICLE, 0x10));
    EXPECT_NE(0, EnsureLedgerVolume()) << "start-up goes on";
}

// The object store root can't be made: a file stands where its folder should be.
TEST_F(LedgerStore, ObjectStoreThatCannotBeUsed)
{
    std::wstring blocked = root + L"\\blocked";
    HANDLE file = CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    SetEnvironmentVariableW(L"NUVARO_OBJECT_STORE", blocked.c_str());

    ExpectEveryOperationFails();
    // Nothing may have been created under the blocked path.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW((blocked + L"\\NuvaroMemoWM.vol").c_str()));
}

TEST_F(LedgerStore, DamagedVolumeFile)
{
    // A proper volume is written first, so that there is a file to damage; FreeLedger then empties
    // the lists, because ExpectMemoryUnchanged wants exactly one item.
    EnsureLedgerVolume();
    AppendItem(1, L"食費", 0);
    ASSERT_NE(0, RewriteLedger(DBSEL_ITEM));
    FreeLedger();
    // OPEN_EXISTING doesn't truncate: the junk replaces the first 4096 bytes and anything beyond
    // them stays.
    HANDLE file = CreateFileW(VolumeFile().c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    BYTE junk[4096];
    // A fixed pattern rather than random bytes, so each run damages the file in the same way: 11,
    // 48, 85 and so on, wrapping at 256.
    for (size_t i = 0; i < sizeof(junk); i++)
        junk[i] = (BYTE)(i * 37 + 11);
    DWORD written;
    WriteFile(file, junk, sizeof(junk), &written, NULL);
    CloseHandle(file);
    WIN32_FILE_ATTRIBUTE_DATA before;
    GetFileAttributesExW(VolumeFile().c_str(), GetFileExInfoStandard, &before);

    ExpectEveryOperationFails();

    WIN32_FILE_ATTRIBUTE_DATA after;
    GetFileAttributesExW(VolumeFile().c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(before.nFileSizeLow, after.nFileSizeLow) << "the damaged file is left as it is";
}

// The volume out of reach while the ledger loads, as when another process holds it, and
// reachable again afterwards: what memory holds then (start values, and what the user adds
// to an empty ledger) must not be stored over the ledger that could not be read.
TEST_F(LedgerStore, ALedgerThatCouldNotBeLoadedIsNotWrittenOverOnceTheVolumeIsFree)
{
    EnsureLedgerVolume();
    ItemRecord *food = AppendItem(1, L"食費", 0);
    AppendArticle(food, 1, L"パン", 0);
    AddEntry(0x01DA000000000002ull, 1, 1, 5.0f, L"メモ", 0);
    AddEntry(0x01DA000000000001ull, 1, 1, 7.0f, NULL, 0);
    g_app.InitMoney = 321;
    g_app.DisplayFlags = 0x00030005;
    g_app.LinkItems[0] = 1;
    ASSERT_NE(0, RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    ASSERT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, 15));
    // Puts the program's state back as at a fresh start; the bytes read next are what every
    // refused store is compared with.
    ResetAppState();
    std::string stored;
    ReadFileBytes(VolumeFile(), &stored);

    std::wstring blocked = root + L"\\blocked";
    HANDLE file = CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    SetEnvironmentVariableW(L"NUVARO_OBJECT_STORE", blocked.c_str());
    // Loads one part at a time, doubling the selector to reach the next bit, so that each part
    // fails to load by itself.
    for (DWORD selector = DBSEL_INITIAL_MONEY; selector <= DBSEL_CONFIGURE; selector <<= 1)
        EXPECT_EQ(0, LoadLedger(selector));
    // From here on the file can be written again, so what refuses the stores below is the failed
    // load and not the file system.
    SetEnvironmentVariableW(L"NUVARO_OBJECT_STORE", root.c_str());

    ItemRecord *fares = AppendItem(2, L"交通費", 0);
    AppendArticle(fares, 1, L"バス", 0);
    AddEntry(0x01DA000000000003ull, 2, 1, 9.0f, NULL, 0);
    // Each row is one way the program stores something. The lambdas capture nothing, so they
    // convert to plain function pointers.
    const struct {
        const char *Name;
        BOOL (*Store)();
    } stores[] = {
        {"new entry", [] { return WriteLedgerRecord(DBSEL_PAYMENTS, 0); }},
        {"new article", [] { return WriteLedgerRecord(DBSEL_ARTICLE, 0); }},
        {"settings at exit", [] { return WriteLedgerRecord(DBSEL_CONFIGURE, 15); }},
        {"initial money", [] { return RewriteLedger(DBSEL_INITIAL_MONEY); }},
        {"items", [] { return RewriteLedger(DBSEL_ITEM); }},
        {"import", [] { return RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE); }},
        {"settlement",
         [] { return RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ARTICLE | DBSEL_PAYMENTS); }},
    };
    for (const auto &store : stores) {
        EXPECT_EQ(0, store.Store()) << store.Name;
        // Compared after each store and byte for byte, so a failure names the store that touched
        // the file.
        std::string now;
        ReadFileBytes(VolumeFile(), &now);
        EXPECT_TRUE(stored == now) << store.Name << ": the volume changed";
    }
    // The refused entry still counts as not stored.
    EXPECT_EQ(0u, g_app.Payments.Next->RecordId);

    // Read whole, the ledger is written again.
    FreeLedger();
    // Two entries are the stored ones; the one added while the ledger was unread went with
    // FreeLedger.
    ASSERT_NE(0, LoadLedger(0x1F));
    EXPECT_EQ(2, ListLength(&g_app.Payments));
    EXPECT_EQ(321, g_app.InitMoney);
    EXPECT_EQ(0x00030005u, g_app.DisplayFlags);
    g_app.DisplayFlags = DISP_DEFAULT;
    // After a successful load both ways of storing, a single record and a whole rewrite, must work
    // again.
    EXPECT_NE(0, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY));
    EXPECT_NE(0, RewriteLedger(DBSEL_PAYMENTS));
}
