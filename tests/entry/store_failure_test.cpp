// A volume that takes no writes: the user is told, the change stays in memory, and it
// reaches the volume with the next store that succeeds.
#include "tests/entry/entry_fixture.h"
#include <commctrl.h>

namespace
{

// Starts from a stored ledger that holds one entry of 10, locks or marks the volume's data as a
// test needs, and collects in told the message of each box that Told() closes.
class StoreFailureTest : public EntryTest
{
  protected:
    HANDLE held = INVALID_HANDLE_VALUE;
    ItemRecord *food = nullptr;
    std::vector<std::wstring> told;

    void SetUp() override
    {
        EntryTest::SetUp();
        ASSERT_TRUE(EnsureLedgerVolume());
        food = AddItem(1, L"食費");
        AddArticle(food, 1, L"昼食");
        AddEntry(2026, 12, 1, 1, 1, 10);
        // Puts the entry of 10 on the volume before any failure, so Stored() can tell an untouched
        // volume from one that took a write.
        ASSERT_TRUE(RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
        OpenMainWindow();
    }
    void TearDown() override
    {
        // A test that stops at an assertion may still hold the file, so the handle is closed
        // before the base class tears down.
        Release();
        EntryTest::TearDown();
    }
    // Another holder of the volume's file, which shares it with no one.
    void Hold()
    {
        // Share mode 0 works both ways: later opens fail while this handle lives, and this open
        // fails if another handle to the file is still open.
        held = CreateFileW((objectStore + L"\\NuvaroMemoWM.vol").c_str(),
                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
    }
    void Release()
    {
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        // The reset lets Release() run twice, once in the test and again from TearDown, without
        // closing the handle a second time.
        held = INVALID_HANDLE_VALUE;
    }
    DialogAct Told()
    {
        // The returned act captures this and appends to told when the box appears, so the order in
        // told is the order of the boxes.
        return [this](HWND box) {
            EXPECT_EQ(g_app.WindowTitle, WindowText(box));
            told.push_back(MessageBoxMessage(box));
            Answer(box, IDOK);
        };
    }
    static DialogAct Fill(const wchar_t *article, const wchar_t *amount)
    {
        return [article, amount](HWND dialog) {
            // A null article leaves the dialog's own choice alone. The lambda keeps the pointers
            // and not the text, so callers pass literals.
            if (article)
                TypeInto(DetailPage(dialog), IDC_DETAIL_ARTICLE, article);
            TypeInto(DetailPage(dialog), IDC_DETAIL_AMOUNT, amount);
            TapSoftKey(dialog, 0);
        };
    }
    void Mark(int row)
    {
        // The selection mark is kept apart from the item states by a list view, so selecting and
        // focusing the row is followed by a message of its own for the mark.
        LVITEMW lvi = {};
        lvi.stateMask = lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(), LVM_SETITEMSTATE, row, (LPARAM)&lvi);
        SendMessageW(List(), LVM_SETSELECTIONMARK, 0, row);
    }
    // What the volume holds: entry amounts newest first, and the article names of item 1.
    static std::pair<std::vector<float>, std::vector<std::wstring>> Stored()
    {
        // The load works on the lists in g_app, so the two heads are copied aside and emptied
        // first. Without that the loaded records would mix with the ones under test.
        ItemRecord items = g_app.Items;
        PaymentRecord payments = g_app.Payments;
        g_app.Items.Next = nullptr;
        g_app.Payments.Next = nullptr;
        std::pair<std::vector<float>, std::vector<std::wstring>> stored;
        // A load that fails leaves both vectors empty, which matches none of the amounts the tests
        // expect.
        if (LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS)) {
            for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
                stored.first.push_back(e->Money);
            for (ArticleRecord *a = g_app.Items.Next ? g_app.Items.Next->Articles.Next : nullptr; a;
                 a = a->Next)
                stored.second.push_back(a->Name);
        }
        // Runs after a failed load as well, so that anything read is freed before the saved heads
        // are put back. The heads return to the same addresses, which keeps back links to them
        // valid.
        FreePaymentList(&g_app.Payments);
        FreeItemList(&g_app.Items);
        g_app.Items = items;
        g_app.Payments = payments;
        return stored;
    }
};

const std::wstring NOT_STORED =
    L"変更を保存できませんでした。\n変更は保持され、次の保存または終了時にもう一度保存します。";

TEST_F(StoreFailureTest, NewEntryThatIsNotStoredIsToldKeptAndStoredWithTheNextWrite)
{
    Hold();
    // The acts are used in order: the entry dialog is filled in first, then the failure message is
    // closed.
    RunCommand(IDM_NEW, {Fill(nullptr, L"20"), Told()});
    EXPECT_EQ(std::vector<std::wstring>({NOT_STORED}), told);
    EXPECT_EQ(20.0f, g_app.Payments.Next->Money) << "kept in memory";
    EXPECT_EQ(2, ListViewRowCount(List()));
    // Only the entries are marked, because Fill was given no article and the article list did not
    // change.
    EXPECT_EQ((DWORD)DBSEL_PAYMENTS, g_app.UnstoredDatabases);
    Release();
    // Stored() opens the volume itself, so the file has to be released first. The entry of 20 is
    // still missing there.
    EXPECT_EQ(std::vector<float>({10.0f}), Stored().first);

    RunCommand(IDM_NEW, {Fill(nullptr, L"30")});
    EXPECT_EQ(1u, told.size()) << "nothing more to tell";
    EXPECT_EQ(0u, g_app.UnstoredDatabases);
    // One successful New writes the whole list: 30 is the new entry, and 20 comes along from the
    // store that failed.
    EXPECT_EQ(std::vector<float>({30.0f, 20.0f, 10.0f}), Stored().first);
}

TEST_F(StoreFailureTest, TypedArticleAndItsEntryReachTheVolumeAtExit)
{
    Hold();
    // A typed article that does not exist yet is stored on its own before the entry, so a held
    // volume gives two failures and two messages.
    RunCommand(IDM_NEW, {Fill(L"弁当", L"40"), Told(), Told()});
    EXPECT_EQ(std::vector<std::wstring>({NOT_STORED, NOT_STORED}), told)
        << "the article, then the entry";
    EXPECT_EQ((DWORD)(DBSEL_ARTICLE | DBSEL_PAYMENTS), g_app.UnstoredDatabases);
    // An exit while the volume is still held warns again and keeps the marks.
    AnswerDialogs([&] { EXPECT_FALSE(StoreUnstoredChanges(main)); }, {Told()});
    // At exit the message is only the first line, without the promise of another try.
    EXPECT_EQ(L"変更を保存できませんでした。", told.back());
    EXPECT_EQ((DWORD)(DBSEL_ARTICLE | DBSEL_PAYMENTS), g_app.UnstoredDatabases);
    Release();
    EXPECT_TRUE(StoreUnstoredChanges(main));
    auto stored = Stored();
    EXPECT_EQ(std::vector<float>({40.0f, 10.0f}), stored.first);
    // The typed article stands after the one that SetUp stored.
    EXPECT_EQ(std::vector<std::wstring>({L"昼食", L"弁当"}), stored.second);
}

TEST_F(StoreFailureTest, DeletedEntryThatStaysOnTheVolumeIsGoneAfterTheNextWrite)
{
    Hold();
    Mark(0);
    // The first act confirms the deletion, the second closes the failure message.
    RunCommand(IDM_DELETE, {[](HWND box) { Answer(box, IDYES); }, Told()});
    EXPECT_EQ(1u, told.size());
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    EXPECT_EQ(0, ListViewRowCount(List()));
    Release();
    RunCommand(IDM_NEW, {Fill(nullptr, L"50")});
    // Had the deletion been forgotten, the volume would hold 50 and 10 here.
    EXPECT_EQ(std::vector<float>({50.0f}), Stored().first);
}

// Entries that start-up could not read are never written over, by New or by Delete, and the
// change is not kept for a later rewrite that would replace what memory lacks.
TEST_F(StoreFailureTest, EntriesThatWereNotLoadedAreNotWrittenOver)
{
    const std::wstring NOT_LOADED = L"家計簿を読み込めなかったため、変更を保存できませんでした。\n"
                                    L"読み込むには、いったん終了してから起動し直してください。";
    // Stands in for a failed read at start-up by setting the mark alone; the entry of 10 is in
    // fact in memory and on the volume.
    g_app.UnloadedDatabases = DBSEL_PAYMENTS;
    RunCommand(IDM_NEW, {Fill(nullptr, L"20"), Told()});
    // Row 1 is the entry of 10 as long as the refused entry of 20 is listed above it.
    Mark(1);
    RunCommand(IDM_DELETE, {[](HWND box) { Answer(box, IDYES); }, Told()});
    EXPECT_EQ(std::vector<std::wstring>({NOT_LOADED, NOT_LOADED}), told);
    // With no mark set, the store at exit has no reason to rewrite the entries from an incomplete
    // list.
    EXPECT_EQ(0u, g_app.UnstoredDatabases);
    g_app.UnloadedDatabases = 0;
    EXPECT_EQ(std::vector<float>({10.0f}), Stored().first);
}

} // namespace
