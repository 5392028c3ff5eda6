/*
 * Runs one table of storage operations in sequence and, after each, tries to open the volume file
 * without sharing. The first test uses a complete volume; the second uses a volume without
 * databases, where each operation but the last must also report failure. Rows work on whatever the
 * rows before them left in g_app and in the file, so their order matters.
 */
#include "tests/storage/ledger_fixture.h"
#include <functional>

// No storage operation keeps the volume: after each one, on success or failure, the file
// can be opened exclusively, which the engine prevents while it is mounted.
static bool VolumeIsFree(const std::wstring &path)
{
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    // A missing file also counts as not free, so the check cannot pass just because no volume was
    // made.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

struct Operation {
    const char *Name;
    // Reads g_app when called, not when the table is built, so record ids are current.
    std::function<BOOL()> Run;
};

// The loads follow the rows that dereference list entries, and "ensure" comes last because it may
// create the databases the second test needs absent. "load each" joins its calls with & so that a
// failed load does not skip the rest.
static const Operation operations[] = {
    {"write new entry", [] { return WriteLedgerRecord(DBSEL_PAYMENTS, 0); }},
    {"write unknown entry", [] { return WriteLedgerRecord(DBSEL_PAYMENTS, 0x7FFFFFF0); }},
    {"write new article", [] { return WriteLedgerRecord(DBSEL_ARTICLE, 0); }},
    {"write unknown article", [] { return WriteLedgerRecord(DBSEL_ARTICLE, 0x7FFFFFF0); }},
    {"write configuration", [] { return WriteLedgerRecord(DBSEL_CONFIGURE, 15); }},
    {"rewrite", [] { return RewriteLedger(15); }},
    {"write entry held", [] { return WriteLedgerEntry(g_app.Payments.Next); }},
    {"delete entry",
     [] { return DeleteLedgerRecord(DBSEL_PAYMENTS, g_app.Payments.Next->RecordId); }},
    {"delete entry held", [] { return DeleteLedgerEntry(g_app.Payments.Next); }},
    {"delete unknown entry", [] { return DeleteLedgerRecord(DBSEL_PAYMENTS, 0x7FFFFFF0); }},
    {"delete article",
     [] { return DeleteLedgerRecord(DBSEL_ARTICLE, g_app.Items.Next->Articles.Next->RecordId); }},
    {"load each",
     [] { return LoadLedger(1) & LoadLedger(2) & LoadLedger(4) & LoadLedger(8) & LoadLedger(16); }},
    {"load all", [] { return LoadLedger(0x1F); }},
    {"ensure", [] { return EnsureLedgerVolume(); }},
};

static void FillLedger()
{
    AppendArticle(AppendItem(1, L"食費", 0), 1, L"パン", 0);
    AddEntry(0x01DA000000000010ull, 1, 1, 5.0f, L"メモ", 0);
}

TEST_F(LedgerStore, OperationsLeaveTheVolumeUnmounted)
{
    EnsureLedgerVolume();
    ASSERT_TRUE(VolumeIsFree(VolumeFile()));
    FillLedger();
    for (const Operation &op : operations) {
        // The result is ignored here, since rows with unknown ids are meant to fail.
        op.Run();
        EXPECT_TRUE(VolumeIsFree(VolumeFile())) << op.Name;
    }
}

// The same when databases are missing and every open fails on its own path.
TEST_F(LedgerStore, FailedOperationsLeaveTheVolumeUnmounted)
{
    CEGUID volume = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    // OPEN_ALWAYS creates the file, and unmounting at once leaves a valid volume with no databases
    // in it.
    ASSERT_TRUE(CeMountDBVolEx(&volume, path, NULL, OPEN_ALWAYS));
    ASSERT_TRUE(CeUnmountDBVol(&volume));
    FillLedger();
    for (const Operation &op : operations) {
        if (strcmp(op.Name, "ensure") != 0) {
            EXPECT_EQ(0, op.Run()) << op.Name;
        }
        EXPECT_TRUE(VolumeIsFree(VolumeFile())) << op.Name;
    }
}
