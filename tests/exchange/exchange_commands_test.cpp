// The export, settlement and item import commands of the main window: what they store, what
// they show, and what the user is told when they cannot do their work.
#include "exchange/export_file.h"
#include "model/ledger_lists.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "tests/exchange/exchange_fixture.h"
#include <algorithm>

namespace
{

const WCHAR SETTLEMENT_FAILED[] =
    L"精算できませんでした。\nデータを書き出せなかったため、明細はそのまま残っています。";
const WCHAR EXPORT_FAILED[] =
    L"データを書き出せませんでした。\n前回の書き出しファイルはそのまま残っています。";
const WCHAR NOT_STORED[] =
    L"変更を保存できませんでした。\n変更は保持され、次の保存または終了時にもう一度保存します。";

// Counts across tests and cases, so it is set to 0 each time before FailSecondWrite is installed.
int g_writes;
// Has the signature of WriteFile so that it can take its place in ExportWriteFile. Only the second
// call fails, which leaves the first part of the text already written when the error comes.
BOOL WINAPI FailSecondWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    if (++g_writes == 2) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return WriteFile(file, data, size, written, nullptr);
}

// Runs the commands through the real main window on a stored ledger, then compares three things:
// the lists in memory, the volume and the export file.
class ExchangeCommandTest : public ExchangeTest
{
  protected:
    void TearDown() override
    {
        // The hook is a global, so a failing write left in it would carry over into the next test.
        ExportWriteFile = WriteFile;
        // A read-only file can't be deleted, so the attribute goes before the base class tears
        // down. The call has no effect when there is no such file.
        SetFileAttributesW(DocumentPath(L"import.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        ExchangeTest::TearDown();
    }
    // A stored ledger: food with a used and an idle article, an income, a card as link target.
    void StoreLedger(int extraEntries = 0)
    {
        ASSERT_TRUE(EnsureLedgerVolume());
        ItemRecord *food = AddItem(1, L"食費");
        // The idle article starts ahead of the used one with flag 2, so a settlement shows in two
        // ways: the order changes and the flag rises to 3.
        AddArticle(food, 0, L"夕食")->Flag = 2;
        // Matches the entries that name item 1, article 1: the two of 1200 and 800 below, plus the
        // extra ones.
        AddArticle(food, 1, L"昼食")->UseCount = 2 + extraEntries;
        AddArticle(AddItem(2, L"収入", ITEM_INCOME), 0, L"給与")->UseCount = 1;
        ArticleRecord *card = AddArticle(AddItem(3, L"カード"), 0, L"カード払い");
        card->Flag = ARTICLE_LINK_TARGET;
        // One entry below links to this article. Its link 3 << 16 holds item 3 in the high word
        // and article 0 in the low word.
        card->LinkCount = 1;
        g_app.LinkItems[0] = 3;
        // Entries are added newest first, the order in which the list holds them. The extra ones
        // make the export long enough to need more than one write.
        for (int n = 0; n < extraEntries; n++)
            AddEntry(2026, 12, 30, 1, 1, 10, 0, L"週末のまとめ買い、特売品を少し多めに");
        AddEntry(2026, 12, 20, 1, 1, 1200);
        AddEntry(2026, 12, 15, 2, 0, 5000);
        AddEntry(2026, 12, 10, 1, 1, 800, 3 << 16);
        g_app.InitMoney = 10000;
        ASSERT_TRUE(
            RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    }
    std::string Volume() const
    {
        std::string bytes;
        ReadFileBytes(objectStore + L"\\NuvaroMemoWM.vol", &bytes);
        return bytes;
    }
    static bool Grayed(UINT command)
    {
        HMENU menu = (HMENU)SendMessageW(g_app.MenuBar, SHCMBM_GETSUBMENU, 0, IDM_FUNCTIONS);
        // GetMenuState returns all bits set for a command that the menu lacks, so a missing
        // command reads as grayed too.
        return GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED;
    }
    static int Lines(const std::string &text)
    {
        return (int)std::count(text.begin(), text.end(), '\n');
    }
    void LoadStoredLedger()
    {
        // Memory is emptied first, so whatever is compared afterwards can only have come from the
        // volume.
        ResetLedger();
        ASSERT_TRUE(LoadLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    }
};

TEST_F(ExchangeCommandTest, SettlementStoresTheSettledLedgerAndEmptiesTheList)
{
    StoreLedger();
    OpenMainWindow();
    ASSERT_EQ(3, ListViewRowCount(List()));
    std::wstring cash = Cash();
    // Sets a mark on a row so that the -1 expected later proves the settlement cleared it.
    SendMessageW(List(), LVM_SETSELECTIONMARK, 0, 1);

    EXPECT_EQ(L"", CommandMessage(main, IDM_SETTLE).Caption) << "no message";
    // Checked before any message is pumped: the rows may still be listed at this moment, but they
    // must no longer lead to freed entries.
    EXPECT_EQ(nullptr, EntryOfRow(0)) << "a released entry read through its row";
    ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(List()) == 0; }));
    PumpFor(30);
    // The settled sum moves into the initial money, so the cash shown stays the same although the
    // entries are gone.
    EXPECT_EQ(cash, Cash());
    EXPECT_EQ(Money(0), Subtotal());
    EXPECT_EQ(-1, SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0));
    EXPECT_TRUE(Grayed(IDM_EXPORT));
    EXPECT_TRUE(Grayed(IDM_SETTLE));
    EXPECT_FALSE(Grayed(IDM_IMPORT_ITEMS));
    EXPECT_EQ(0u, g_app.UnstoredDatabases);
    EXPECT_EQ(4, Lines(Bytes(L"import.txt"))) << "three entries, one linked";

    LoadStoredLedger();
    // Gives 13800: the expense of 1200 is taken off and the income of 5000 is added. The entry of
    // 800 is linked to the card and does not touch the cash.
    EXPECT_EQ(10000 - (1200 - 5000), g_app.InitMoney);
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    const ItemRecord *food = g_app.Items.Next;
    ASSERT_TRUE(food);
    // The used article has moved ahead of the idle one, and the indexes below are renumbered from
    // 0 to match the new order.
    EXPECT_EQ((std::vector<std::wstring>{L"昼食", L"夕食"}), ArticleNames(food));
    EXPECT_EQ(0, food->Articles.Next->ArticleIndex);
    EXPECT_EQ(1, food->Articles.Next->Next->ArticleIndex);
    EXPECT_EQ(3u, food->Articles.Next->Next->Flag) << "aged once more";
}

TEST_F(ExchangeCommandTest, ASettlementThatCannotWriteItsFileChangesNothingAndSaysSo)
{
    // Each case puts one obstacle in the way of the export; the same loop body then expects the
    // same message and an unchanged state.
    struct Case {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"import.txt is a folder",
         [this] { ASSERT_TRUE(CreateDirectoryW(DocumentPath(L"import.txt").c_str(), nullptr)); }},
        {"import.txt is read-only",
         [this] {
             WriteBytes(L"import.txt", "previous");
             SetFileAttributesW(DocumentPath(L"import.txt").c_str(), FILE_ATTRIBUTE_READONLY);
         }},
        {"a write fails half-way through the file",
         [this] {
             WriteBytes(L"import.txt", "previous");
             g_writes = 0;
             ExportWriteFile = FailSecondWrite;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With 2000 extra entries the text is long enough for FailSecondWrite to meet a second
        // write.
        StoreLedger(2000);
        OpenMainWindow();
        // Comes before prepare(), which creates its file or folder inside this one.
        CreateDirectoryW(Documents().c_str(), nullptr);
        c.prepare();
        // Taken after the obstacle is in place, so the comparison below covers exactly what the
        // command did.
        std::string volume = Volume(), text = Bytes(L"import.txt");
        std::wstring cash = Cash();

        MessageBoxText shown = CommandMessage(main, IDM_SETTLE);
        EXPECT_EQ(g_app.WindowTitle, shown.Caption);
        EXPECT_EQ(SETTLEMENT_FAILED, shown.Message);
        PumpFor(30);
        // The 2000 extra entries and the three regular ones.
        EXPECT_EQ(2003, EntryCount());
        EXPECT_EQ(2003, ListViewRowCount(List()));
        EXPECT_EQ(cash, Cash());
        EXPECT_EQ(10000, g_app.InitMoney);
        EXPECT_EQ(volume, Volume()) << "nothing stored";
        EXPECT_EQ(text, Bytes(L"import.txt"));
        // No half-written new file may stay behind beside the old export.
        EXPECT_FALSE(Exists(L"import.new"));

        // Clears the obstacle whichever case it was: the attribute first, since it would block the
        // deletion, then the folder or the file. The call that does not apply fails without
        // effect.
        ExportWriteFile = WriteFile;
        SetFileAttributesW(DocumentPath(L"import.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(DocumentPath(L"import.txt").c_str());
        DeleteFileW(DocumentPath(L"import.txt").c_str());
        DestroyWindow(main);
        // The window is gone, so its handle must not be kept; the next case opens another.
        main = nullptr;
        PumpFor(20);
        ResetLedger();
    }
}

// The volume taken by another program: the settled ledger stays in memory, marked, with the
// period complete in the export; the volume still holds the period, not half a settlement.
TEST_F(ExchangeCommandTest, ASettledLedgerThatIsNotStoredIsKeptAndStoredLater)
{
    StoreLedger();
    OpenMainWindow();
    std::string volume = Volume();
    // Share mode 0 keeps others from opening the file even though this handle only reads.
    HANDLE held = CreateFileW((objectStore + L"\\NuvaroMemoWM.vol").c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    MessageBoxText shown = CommandMessage(main, IDM_SETTLE);
    EXPECT_EQ(g_app.WindowTitle, shown.Caption);
    EXPECT_EQ(NOT_STORED, shown.Message);
    ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(List()) == 0; }));
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    EXPECT_EQ(13800, g_app.InitMoney);
    // The item mark is absent: settling changes articles, entries and initial money, but not the
    // items themselves.
    EXPECT_EQ((DWORD)(DBSEL_INITIAL_MONEY | DBSEL_ARTICLE | DBSEL_PAYMENTS),
              g_app.UnstoredDatabases);
    EXPECT_EQ(4, Lines(Bytes(L"import.txt")));
    // The handle has to be closed before Volume() can read the file, because it shares with no
    // one.
    CloseHandle(held);
    EXPECT_EQ(volume, Volume());

    // The marks alone decide what is written now; no command has to be repeated.
    EXPECT_TRUE(StoreUnstoredChanges(main));
    EXPECT_EQ(0u, g_app.UnstoredDatabases);
    LoadStoredLedger();
    EXPECT_EQ(13800, g_app.InitMoney);
    EXPECT_EQ(nullptr, g_app.Payments.Next);
}

// A volume whose entry database is gone: the entries cannot be removed there, so neither
// the cash carried forward nor the tidied articles are stored beside them.
TEST_F(ExchangeCommandTest, WhenTheEntriesCannotBeStoredNothingOfTheSettlementIs)
{
    CEGUID volume = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    ASSERT_TRUE(CeMountDBVolEx(&volume, path, nullptr, OPEN_ALWAYS));
    // Creates every database the ledger needs here except the one for the entries.
    for (DWORD selector : {DBSEL_INITIAL_MONEY, DBSEL_ITEM, DBSEL_ARTICLE, DBSEL_CONFIGURE})
        ASSERT_NE(0u, CreateLedgerDatabase(&volume, selector));
    // Unmounted before the ledger code is used, so that it opens the volume on its own.
    ASSERT_TRUE(CeUnmountDBVol(&volume));
    ItemRecord *food = AddItem(1, L"食費");
    AddArticle(food, 0, L"夕食")->Flag = 2;
    AddArticle(food, 1, L"昼食")->UseCount = 1;
    AddEntry(2026, 12, 20, 1, 1, 1200);
    g_app.InitMoney = 10000;
    // The entries are left out because there is no database to take them.
    ASSERT_TRUE(RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE));
    OpenMainWindow();

    EXPECT_EQ(NOT_STORED, CommandMessage(main, IDM_SETTLE).Message);
    // The entry of 1200 is taken from 10000 in memory, although nothing of it reaches the volume.
    EXPECT_EQ(8800, g_app.InitMoney) << "settled in memory";
    ResetLedger();
    ASSERT_TRUE(LoadLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE));
    // The old cash, the old article order and the old flag show that the parts which could have
    // been written were held back as well.
    EXPECT_EQ(10000, g_app.InitMoney);
    EXPECT_EQ((std::vector<std::wstring>{L"夕食", L"昼食"}), ArticleNames(g_app.Items.Next));
    EXPECT_EQ(2u, g_app.Items.Next->Articles.Next->Flag);
}

TEST_F(ExchangeCommandTest, AnExportThatCannotBeWrittenIsTold)
{
    StoreLedger();
    OpenMainWindow();
    EXPECT_EQ(L"", CommandMessage(main, IDM_EXPORT).Caption) << "no message";
    EXPECT_EQ(4, Lines(Bytes(L"import.txt")));
    EXPECT_EQ(3, EntryCount());

    std::string previous = Bytes(L"import.txt");
    g_writes = 0;
    ExportWriteFile = FailSecondWrite;
    // In UTF-8 the note takes 3 bytes a character, 120000 in all, so the export can't finish
    // within its first write.
    g_app.Payments.Next->Note = CopyLedgerText(std::wstring(40000, L'長').c_str(), nullptr);
    MessageBoxText shown = CommandMessage(main, IDM_EXPORT);
    EXPECT_EQ(g_app.WindowTitle, shown.Caption);
    EXPECT_EQ(EXPORT_FAILED, shown.Message);
    EXPECT_EQ(previous, Bytes(L"import.txt"));
    EXPECT_EQ(3, EntryCount());
}

TEST_F(ExchangeCommandTest, ImportStoresTheItemsAndIsRefusedWhileAnEntryExists)
{
    // A header line and one row in Shift-JIS, which the second round expects as item 食費 with
    // article 朝食.
    WriteBytes(L"特別品名.csv", "h\r\n\x90\x48\x94\xEF,\x92\xA9\x90\x48,1\r\n");
    for (bool withEntry : {true, false}) {
        SCOPED_TRACE(withEntry ? "an entry exists" : "no entry");
        ASSERT_TRUE(EnsureLedgerVolume());
        AddArticle(AddItem(1, L"前の項目"), 0, L"前の品名");
        if (withEntry)
            AddEntry(2026, 12, 1, 1, 0, 100);
        ASSERT_TRUE(RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
        OpenMainWindow();
        // The refusal is silent too: neither round shows a message.
        EXPECT_EQ(L"", CommandMessage(main, IDM_IMPORT_ITEMS).Caption);
        PumpFor(30);
        // With an entry present the old item must survive, because entries refer to items by
        // index.
        std::vector<std::wstring> expected = {withEntry ? L"前の項目" : L"食費"};
        EXPECT_EQ(expected, ItemNames());
        EXPECT_FALSE(Grayed(IDM_ITEM_SETTINGS));
        DestroyWindow(main);
        main = nullptr;
        PumpFor(20);
        LoadStoredLedger();
        EXPECT_EQ(expected, ItemNames()) << "stored";
        if (!withEntry) {
            EXPECT_EQ(std::vector<std::wstring>{L"朝食"}, ArticleNames(g_app.Items.Next));
        }
        ResetLedger();
        // Removes the volume so that the second round does not start from the items of the first.
        DeleteFileW((objectStore + L"\\NuvaroMemoWM.vol").c_str());
    }
}

} // namespace
