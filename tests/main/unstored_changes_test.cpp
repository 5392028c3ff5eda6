// What the user is told when a change could not be stored, and what is kept for later.
#include "model/ledger_lists.h"
#include "storage/storage.h"
#include "tests/main/main_window_fixture.h"

namespace
{

int StoredEntries()
{
    FreeLedger();
    LoadLedger(DBSEL_PAYMENTS);
    int entries = 0;
    for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
        entries++;
    return entries;
}

// With the entries not loaded at start (the volume was busy), a new entry is never stored:
// the user is told so, and nothing is marked that a later store would write over the stored
// entries.
TEST_F(MainWindowTest, AChangeToADatabaseThatWasNotLoadedIsToldAndNotKeptForLater)
{
    ASSERT_TRUE(EnsureLedgerVolume());
    AddEntry(2026, 12, 2, 1, 1, 500);
    AddEntry(2026, 12, 1, 1, 1, 300);
    ASSERT_TRUE(RewriteLedger(DBSEL_PAYMENTS));
    FreeLedger();
    OpenMainWindow();
    g_app.UnloadedDatabases =
        DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS | DBSEL_CONFIGURE;

    AddEntry(2026, 12, 3, 1, 1, 700);
    BOOL stored = WriteLedgerRecord(DBSEL_PAYMENTS, 0);
    EXPECT_FALSE(stored);
    std::wstring told;
    EXPECT_FALSE(DriveModal([&] { return (INT_PTR)CheckStored(main, stored, DBSEL_PAYMENTS); },
                            [&](HWND box) {
                                told = WindowText(GetDlgItem(box, 0xFFFF));
                                PostMessageW(box, WM_COMMAND, IDOK, 0);
                            }));
    EXPECT_EQ(0u, told.find(L"家計簿を読み込めなかったため、変更を保存できませんでした。"));
    ASSERT_EQ(0u, g_app.UnstoredDatabases) << "later stores would write it, and tell again";
    EXPECT_TRUE(CheckStored(main, TRUE, DBSEL_CONFIGURE)) << "a later store that succeeded";
    EXPECT_TRUE(StoreUnstoredChanges(main)) << "the exit";

    DestroyWindow(main); // its rows point into the entries in memory
    main = nullptr;
    g_app.UnloadedDatabases = 0;
    EXPECT_EQ(2, StoredEntries());
}

} // namespace
