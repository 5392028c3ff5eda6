// The refill: rows, cell texts and totals rebuilt from the ledger, and its three modes.
#include "tests/main/main_window_fixture.h"

namespace
{

const WCHAR *const TITLES[] = {L"日付", L"項目名", L"品目名", L"金額"};

// Items with an income item, an entry linked to a special article, an entry of a vanished
// item and entries of a vanished or unnamed article.
void BuildMixedLedger()
{
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *pay = AddItem(2, L"給料", ITEM_INCOME);
    ItemRecord *fares = AddItem(3, L"交通費");
    AddArticle(food, 1, L"昼食");
    AddArticle(food, 2, L"夕食");
    AddArticle(pay, 1, L"月給");
    AddArticle(fares, 1, L"電車");
    // An article without a name shows the same text as a missing one, but its entry still counts
    // in the subtotal.
    AddArticle(fares, 2, nullptr);
    AddEntry(2026, 12, 20, 1, 1, 1200);
    AddEntry(2026, 12, 19, 2, 1, 250000);
    // A nonzero link puts the asterisk after the amount and keeps the 800 out of the subtotal.
    AddEntry(2026, 12, 18, 1, 2, 800, (3 << 16) | 1);
    // Item 9 was never added, so both names read No Data and the 700 is not summed. The next entry
    // lacks just its article: its 220 is summed.
    AddEntry(2026, 12, 17, 9, 1, 700);
    AddEntry(2026, 12, 16, 3, 5, 220);
    AddEntry(2026, 12, 15, 3, 2, 30.75f);
    g_app.InitMoney = 10000;
}

TEST_F(MainWindowTest, RefillShowsEveryEntryInListOrderWithItsCellsAndTotals)
{
    BuildMixedLedger();
    OpenMainWindow();

    ASSERT_EQ(4, ListViewColumnCount(List()));
    for (int column = 0; column < 4; column++)
        EXPECT_EQ(TITLES[column], ListViewColumnTitle(List(), column));
    std::vector<std::vector<std::wstring>> expected = {
        {ShortDate(EntryAt(0)), L"食費", L"昼食", Money(1200)},
        {ShortDate(EntryAt(1)), L"給料", L"月給", Money(250000)},
        {ShortDate(EntryAt(2)), L"食費", L"夕食", Money(800) + L"*"},
        {ShortDate(EntryAt(3)), L"No Data", L"No Data", Money(700)},
        {ShortDate(EntryAt(4)), L"交通費", L"No Data", Money(220)},
        {ShortDate(EntryAt(5)), L"交通費", L"No Data", Money(30)},
    };
    EXPECT_EQ(expected, ListViewRows(List()));
    // Each row must also carry its own record, in ledger order, since equal texts alone would not
    // prove which entry a row stands for.
    EXPECT_EQ(std::vector<PaymentRecord *>(
                  {EntryAt(0), EntryAt(1), EntryAt(2), EntryAt(3), EntryAt(4), EntryAt(5)}),
              RowEntries());

    // The income lowers the subtotal; the linked entry and the one of a missing item count
    // nowhere; the fraction is cut off.
    LONG subtotal = 1200 - 250000 + 220 + 30;
    // 1200 - 250000 + 220 + 30 is -248550. Cash is the initial 10000 less that, so it rises to
    // 258550.
    EXPECT_EQ(subtotal, g_app.NetTotal);
    EXPECT_EQ(Money(subtotal), Subtotal());
    EXPECT_EQ(Money(10000 - subtotal), Cash());
    EXPECT_NE(Money(-subtotal), Subtotal()) << "a negative subtotal has the negative form";
}

TEST_F(MainWindowTest, ShownColumnsTakeTheirCellsInKindOrder)
{
    BuildMixedLedger();
    // The low word leaves out item and article, so the amount moves from list column 3 to list
    // column 1.
    OpenMainWindow(0x000F0000 | DISP_DATE | DISP_MONEY);

    ASSERT_EQ(2, ListViewColumnCount(List()));
    EXPECT_EQ(L"日付", ListViewColumnTitle(List(), 0));
    EXPECT_EQ(L"金額", ListViewColumnTitle(List(), 1));
    EXPECT_EQ(ShortDate(EntryAt(1)), ListViewCellText(List(), 1, 0));
    EXPECT_EQ(Money(250000), ListViewCellText(List(), 1, 1));
    EXPECT_EQ(Money(800) + L"*", ListViewCellText(List(), 2, 1));
}

TEST_F(MainWindowTest, NoShownColumnLeavesTheListEmptyWithTheTotalsShown)
{
    BuildMixedLedger();
    // Portrait shows no column here, yet the totals must still be summed from the ledger and not
    // from the rows.
    OpenMainWindow(0x000F0000);

    EXPECT_EQ(0, ListViewColumnCount(List()));
    EXPECT_EQ(0, ListViewRowCount(List()));
    EXPECT_EQ(Money(1200 - 250000 + 220 + 30), Subtotal());
    EXPECT_EQ(Money(10000 - (1200 - 250000 + 220 + 30)), Cash());
}

TEST_F(MainWindowTest, WithoutEntriesOrWithoutItemsTheListIsEmptyAndCashIsTheInitialMoney)
{
    struct Case {
        const char *name;
        bool items, entries;
    } cases[] = {{"no items", false, true}, {"no entries", true, false}, {"nothing", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.items)
            AddItem(1, L"食費");
        if (c.entries)
            AddEntry(2026, 12, 1, 1, 1, 500);
        // Set anew in each pass, because ClearLedger at the end of the previous one reset it to
        // its default.
        g_app.InitMoney = -3000;
        OpenMainWindow();
        EXPECT_EQ(0, ListViewRowCount(List()));
        EXPECT_EQ(Money(0), Subtotal());
        EXPECT_EQ(Money(-3000), Cash());
        // The window goes first and its queued messages are pumped while the records still exist;
        // the ledger is released after that.
        DestroyWindow(main);
        main = nullptr;
        PumpFor(20);
        ClearLedger();
    }
}

// Forty entries, more than a page of rows.
class RefillModeTest : public MainWindowTest
{
  protected:
    static constexpr int COUNT = 40;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ItemRecord *food = AddItem(1, L"食費");
        AddArticle(food, 1, L"昼食");
        // Days run from 30 down to 1 and start again at 30 for the last ten entries. Amounts run
        // from 100 to 139, and row i shows entry i.
        for (int i = 0; i < COUNT; i++)
            AddEntry(2026, 11, 30 - i % 30, 1, 1, (float)(100 + i));
        OpenMainWindow();
        ASSERT_EQ(COUNT, ListViewRowCount(List()));
        perPage = (int)SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0);
        // With more than two rows to a page, row 38 of 40 cannot become the top row, which the
        // case near the end of the list relies on.
        ASSERT_GT(perPage, 2);
        ASSERT_LT(perPage, COUNT / 2);
    }
    int TopRow() const
    {
        return (int)SendMessageW(List(), LVM_GETTOPINDEX, 0, 0);
    }
    // Rows come out in ascending order, so the result can be compared directly with the expected
    // list.
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < ListViewRowCount(List()); row++)
            if (SendMessageW(List(), LVM_GETITEMSTATE, row, LVIS_SELECTED))
                rows.push_back(row);
        return rows;
    }
    // The state mask holds just the selected bit, so the row's focus bit is left as it was.
    void Select(int row)
    {
        LVITEMW lvi = {};
        lvi.stateMask = lvi.state = LVIS_SELECTED;
        SendMessageW(List(), LVM_SETITEMSTATE, row, (LPARAM)&lvi);
    }
    int perPage = 0;
};

TEST_F(RefillModeTest, ModesChooseTheTopRowAndTheSelection)
{
    struct Case {
        const char *name;
        // Together with the entry this is what the refill gets: the mode says how to select and
        // scroll, the entry which row to bring to the top.
        WPARAM mode;
        int entry;               // -1: lParam 0
        std::vector<int> before; // rows selected before the refill
        int top;                 // expected top row; -1: the end of the list
        std::vector<int> after;  // rows selected after it
    } cases[] = {
        {"new entry shown, not selected", REFRESH_SHOW, 20, {3}, 20, {}},
        {"modified entry shown and selected", REFRESH_SHOW_SELECT, 25, {3}, 25, {25}},
        {"keep: the lowest selected row stays selected", REFRESH_KEEP, -1, {5, 8}, 10, {8}},
        {"keep with an entry: it comes to the top", REFRESH_KEEP, 12, {}, 12, {}},
        {"an entry near the end leaves the list at its end", REFRESH_SHOW, COUNT - 2, {}, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Refill(REFRESH_SHOW, EntryAt(10)); // start from top row 10, nothing selected
        ASSERT_EQ(10, TopRow());
        for (int row : c.before)
            Select(row);
        Refill(c.mode, c.entry >= 0 ? EntryAt(c.entry) : nullptr);
        // A page of 12 rows, for example, turns -1 into 40 - 12 = 28, the last top row that still
        // fills the page.
        EXPECT_EQ(c.top >= 0 ? c.top : COUNT - perPage, TopRow());
        EXPECT_EQ(c.after, SelectedRows());
        for (int row : c.after)
            EXPECT_TRUE(SendMessageW(List(), LVM_GETITEMSTATE, row, LVIS_FOCUSED));
    }
}

TEST_F(RefillModeTest, DeletingTheLastRowAtTheEndLeavesTheListAtItsNewEnd)
{
    // Scrolls to the last full page, so that losing a row forces the top row to change.
    Refill(REFRESH_SHOW, EntryAt(COUNT - perPage));
    ASSERT_EQ(COUNT - perPage, TopRow());

    PaymentRecord *last = EntryAt(COUNT - 1);
    // The last entry has no successor, so cutting its predecessor's link is enough. It must be
    // done before the release, or the refill would walk into freed memory.
    last->Prev->Next = nullptr;
    HeapFree(g_app.Heap, 0, last);
    Refill(REFRESH_KEEP, nullptr);

    EXPECT_EQ(COUNT - 1, ListViewRowCount(List()));
    // With 12 rows to a page the top goes from 28 to 39 - 12 = 27, and no blank row is left at the
    // bottom.
    EXPECT_EQ(COUNT - 1 - perPage, TopRow());
}

TEST(CompareEntries, ComparesByTheKindAndDirectionOfTheSortState)
{
    // No fixture runs here, so the heap must be set before the first record is allocated.
    // ClearLedger keeps it.
    g_app.Heap = GetProcessHeap();
    ClearLedger();
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *fares = AddItem(2, L"交通費");
    AddArticle(food, 1, L"昼食");
    AddArticle(fares, 1, L"電車");
    PaymentRecord *newer = AddEntry(2026, 12, 2, 1, 1, 500);
    PaymentRecord *older = AddEntry(2026, 12, 1, 2, 1, 500);
    PaymentRecord *sameDay = AddEntry(2026, 12, 1, 2, 1, 900);
    // Item 7 does not exist, and the entry after this one names a missing article. Comparing such
    // a name gives 0 whatever the other entry holds.
    PaymentRecord *lost = AddEntry(2026, 11, 1, 7, 1, 100);
    PaymentRecord *noArticle = AddEntry(2026, 11, 1, 1, 4, 100);
    // The date cases need two entries with exactly the same time stamp.
    sameDay->Date = older->Date;

    struct Case {
        // The mask bits 1, 2, 4 and 8 make date, item, article and amount ascending; a clear bit
        // means descending. Equal dates never give 0: ascending gives -1 with either entry first,
        // descending 1. Kind 7 is no column and gives 0.
        DWORD kind, mask;
        PaymentRecord *a, *b;
        int sign;
    } cases[] = {
        {COLUMN_DATE, 1, newer, older, 1},     {COLUMN_DATE, 1, older, newer, -1},
        {COLUMN_DATE, 0, newer, older, -1},    {COLUMN_DATE, 1, older, sameDay, -1},
        {COLUMN_DATE, 1, sameDay, older, -1},  {COLUMN_DATE, 0, older, sameDay, 1},
        {COLUMN_ITEM, 2, newer, older, 1},     {COLUMN_ITEM, 0, newer, older, -1},
        {COLUMN_ITEM, 2, older, sameDay, 0},   {COLUMN_ITEM, 2, newer, lost, 0},
        {COLUMN_ARTICLE, 4, newer, older, -1}, {COLUMN_ARTICLE, 4, newer, noArticle, 0},
        {COLUMN_MONEY, 8, newer, older, 0},    {COLUMN_MONEY, 8, sameDay, older, 1},
        {COLUMN_MONEY, 0, sameDay, older, -1}, {7, 0xFF, newer, older, 0},
        {COLUMN_MONEY, 1, sameDay, older, -1}, // the mask bit of another kind is descending
    };
    for (const Case &c : cases) {
        SortStateRecord state = {c.kind, c.mask};
        int r = CompareEntries((LPARAM)c.a, (LPARAM)c.b, (LPARAM)&state);
        // Reduces the result to -1, 0 or 1, as the size of the number does not matter to a sort.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << "kind " << c.kind << " mask " << c.mask;
    }
    // g_app is global, so the records must not be left behind for the next test.
    ClearLedger();
}

} // namespace
