// The rows of a long ledger: what a refill keeps, how a header sort orders them, where the
// selection mark goes, and that a released entry is read through no row.
#include "tests/main/main_window_fixture.h"
#include "model/ledger_lists.h"
#include "ui/layout/list_columns.h"
#include "ui/main/main_window_parts.h"
#include <algorithm>

namespace
{

// Entries whose sort keys repeat: runs of three entries share one date, amounts and names
// repeat, and some entries have a vanished item or article.
class LongLedgerTest : public MainWindowTest
{
  protected:
    static constexpr int COUNT = 3000;
    static constexpr int PER_DAY = 72; // three entries an hour
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const WCHAR *names[] = {L"食費", L"給料", L"交通費", L"住居費", L"雑費"};
        for (WORD i = 1; i <= 5; i++) {
            ItemRecord *item = AddItem(i, names[i - 1], i == 2 ? ITEM_INCOME : 0);
            AddArticle(item, 1, L"昼食");
            AddArticle(item, 2, L"電車");
            AddArticle(item, 3, L"夕食");
        }
        SYSTEMTIME st = {2026, 12, 0, 31, 23, 0, 0, 0};
        ULARGE_INTEGER newest;
        SystemTimeToFileTime(&st, (FILETIME *)&newest);
        PaymentRecord *last = &g_app.Payments;
        for (int i = 0; i < COUNT; i++) {
            ULARGE_INTEGER date;
            date.QuadPart = newest.QuadPart - (ULONGLONG)(i / 3) * 36000000000ull;
            FILETIME stamp = {date.LowPart, date.HighPart};
            // Item 6 and article 4 exist nowhere.
            last = AppendPayment(last, stamp, (WORD)(i % 6 + 1), (WORD)(i % 4 + 1),
                                 (float)((i * 37) % 50 * 10), nullptr, i % 11 == 0 ? 0x10001 : 0);
        }
        OpenMainWindow();
        ASSERT_EQ(COUNT, ListViewRowCount(List()));
        perPage = (int)SendMessageW(List(), LVM_GETCOUNTPERPAGE, 0, 0);
        ASSERT_GT(perPage, 2);
    }
    void TearDown() override
    {
        g_app.SortState = SortStateRecord{};
        MainWindowTest::TearDown();
    }
    int TopRow() const
    {
        return (int)SendMessageW(List(), LVM_GETTOPINDEX, 0, 0);
    }
    int Mark() const
    {
        return (int)SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0);
    }
    int Focused() const
    {
        return (int)SendMessageW(List(), LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
    }
    void ClickColumn(int column)
    {
        NMLISTVIEW click = {};
        click.hdr.hwndFrom = List();
        click.hdr.idFrom = IDC_ENTRY_LIST;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        SendMessageW(main, WM_NOTIFY, IDC_ENTRY_LIST, (LPARAM)&click);
    }
    // Selects, focuses and marks the row as a tap on it does.
    void Tap(int row)
    {
        LVITEMW lvi = {};
        lvi.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&lvi);
        lvi.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(List(), LVM_SETITEMSTATE, row, (LPARAM)&lvi);
        SendMessageW(List(), LVM_SETSELECTIONMARK, 0, row);
    }
    // The cells the user sees in a row, and those the entry has when formatted on its own.
    std::vector<std::wstring> Cells(int row) const
    {
        std::vector<std::wstring> cells;
        for (int column = 0; column < 4; column++)
            cells.push_back(ListViewCellText(List(), row, column));
        return cells;
    }
    static std::vector<std::wstring> CellsOf(const PaymentRecord *entry)
    {
        const ItemRecord *item = nullptr;
        for (const ItemRecord *i = g_app.Items.Next; i && !item; i = i->Next)
            if (i->ItemIndex == entry->ItemIndex)
                item = i;
        const ArticleRecord *article = nullptr;
        for (const ArticleRecord *a = item ? item->Articles.Next : nullptr; a && !article;
             a = a->Next)
            if (a->ArticleIndex == entry->ArticleIndex)
                article = a;
        return {ShortDate(entry), item ? item->Name : L"No Data",
                article ? article->Name : L"No Data",
                Money((LONG)entry->Money) + (entry->Link ? L"*" : L"")};
    }
    int perPage = 0;
};

TEST_F(LongLedgerTest, RefillKeepsTheTopRowsEntryAndTheSelection)
{
    struct Case {
        const char *name;
        int added;    // entries added above the top row before the refill
        bool topGone; // the top row's entry is released before the refill
        int top;      // expected top row
        int selected; // expected selected row
    } cases[] = {
        {"nothing changed", 0, false, 2000, 2003},
        {"two entries added above", 2, false, 2002, 2005},
        {"the top row's entry released: the view stays", 0, true, 2000, 2002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Refill(REFRESH_SHOW, EntryAt(2000));
        ASSERT_EQ(2000, TopRow());
        Tap(2003);
        ASSERT_EQ(2000, TopRow());
        PaymentRecord *selected = EntryAt(2003);
        for (int i = 0; i < c.added; i++) {
            PaymentRecord *added =
                (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));
            *added = *EntryAt(0);
            added->Prev = &g_app.Payments;
            added->Next = g_app.Payments.Next;
            added->Next->Prev = added;
            g_app.Payments.Next = added;
        }
        if (c.topGone) {
            PaymentRecord *top = EntryAt(2000);
            ForgetEntryRows(top);
            top->Prev->Next = top->Next;
            top->Next->Prev = top->Prev;
            HeapFree(g_app.Heap, 0, top);
        }
        Refill(REFRESH_KEEP);
        EXPECT_EQ(c.top, TopRow());
        EXPECT_EQ(c.selected, ListViewSelectedRow(List()));
        EXPECT_EQ(c.selected, Focused());
        EXPECT_EQ(c.selected, Mark());
        EXPECT_EQ(selected, EntryOfRow(c.selected));
        EXPECT_EQ(CellsOf(selected), Cells(c.selected));
        EXPECT_EQ(ListViewRowCount(List()), (int)RowEntries().size());
    }
}

// The list view's own sort, run on a list that holds every row, is the reference: header
// clicks in a row sort what the previous one left, with the same comparison and the same
// handling of the dates it never calls equal.
TEST_F(LongLedgerTest, HeaderClicksOrderTheRowsAsTheListViewsOwnSortDoes)
{
    HWND reference = CreateWindowExW(0, WC_LISTVIEWW, L"", LVS_REPORT, 0, 0, 100, 100, main,
                                     nullptr, g_app.Instance, nullptr);
    ASSERT_TRUE(reference);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 50;
    SendMessageW(reference, LVM_INSERTCOLUMNW, 0, (LPARAM)&column);
    int row = 0;
    for (PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next) {
        LVITEMW lvi = {};
        lvi.mask = LVIF_PARAM;
        lvi.iItem = row++;
        lvi.lParam = (LPARAM)entry;
        SendMessageW(reference, LVM_INSERTITEMW, 0, (LPARAM)&lvi);
    }
    auto referenceOrder = [&] {
        std::vector<PaymentRecord *> entries;
        for (int r = 0; r < COUNT; r++) {
            LVITEMW lvi = {};
            lvi.mask = LVIF_PARAM;
            lvi.iItem = r;
            SendMessageW(reference, LVM_GETITEMW, 0, (LPARAM)&lvi);
            entries.push_back((PaymentRecord *)lvi.lParam);
        }
        return entries;
    };

    Refill(REFRESH_SHOW, EntryAt(1500));
    Tap(1502);
    PaymentRecord *marked = EntryAt(1502);
    // Date up, date down (the list order, sorted all the same), then each other column up
    // and down, and the date again.
    for (int click : {0, 0, 1, 1, 2, 2, 3, 3, 0}) {
        SCOPED_TRACE(testing::Message() << "column " << click << " kind " << g_app.SortState.Kind
                                        << " mask " << g_app.SortState.AscendingMask);
        ClickColumn(click);
        SortStateRecord state = g_app.SortState;
        SendMessageW(reference, LVM_SORTITEMS, (WPARAM)&state, (LPARAM)CompareEntries);
        ASSERT_EQ(referenceOrder(), RowEntries());
        EXPECT_EQ(1500, TopRow()) << "a sort scrolls nothing";
        // Modify and Delete read the mark: it names the entry the user sees in its row.
        ASSERT_GE(Mark(), 0);
        EXPECT_EQ(marked, EntryOfRow(Mark()));
        EXPECT_EQ(CellsOf(marked), Cells(Mark()));
        EXPECT_EQ(Mark(), ListViewSelectedRow(List()));
        EXPECT_EQ(Mark(), Focused());
    }
    DestroyWindow(reference);
}

// The layout empties the list when it builds other columns; the rows go with it until the
// refill it asks for.
TEST_F(LongLedgerTest, RowsDroppedWithTheColumnsStandForNoEntry)
{
    RebuildListColumns(List(), DISP_DATE | DISP_MONEY);
    EXPECT_EQ(0, ListViewRowCount(List()));
    EXPECT_EQ(nullptr, EntryOfRow(0));
    Refill(REFRESH_KEEP);
    ASSERT_EQ(COUNT, ListViewRowCount(List()));
    EXPECT_EQ(EntryAt(0), EntryOfRow(0));
    EXPECT_EQ(Money((LONG)EntryAt(1)->Money), ListViewCellText(List(), 1, 1));
}

// Typing in the list goes to the next row whose first cell begins with the typed text; the
// list asks the window for that row, from where its search starts.
TEST_F(LongLedgerTest, TypedTextFindsTheNextRowWhoseFirstCellBeginsWithIt)
{
    const int day = (1501 / PER_DAY) * PER_DAY; // the first row of row 1501's day
    std::wstring date = ShortDate(EntryAt(1501));
    struct Case {
        const char *name;
        std::wstring text;
        int start;
        UINT flags;
        int row;
    } cases[] = {
        {"from above", date, 1000, LVFI_PARTIAL | LVFI_WRAP, day},
        {"round to the top", date, day + PER_DAY, LVFI_PARTIAL | LVFI_WRAP, day},
        {"not round without wrap", date, day + PER_DAY, LVFI_PARTIAL, -1},
        {"from a row of that day", date, 1501, LVFI_PARTIAL | LVFI_WRAP, 1501},
        {"no row begins with it", L"#", 0, LVFI_PARTIAL | LVFI_WRAP, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NMLVFINDITEMW find = {};
        find.iStart = c.start;
        find.lvfi.flags = c.flags;
        find.lvfi.psz = c.text.c_str();
        EXPECT_EQ(c.row, FindEntryRow(&find));
    }

    // A key typed with row 10 focused goes to the next row that begins with it.
    Tap(10);
    SendMessageW(List(), WM_CHAR, ShortDate(EntryAt(11))[0], 1);
    EXPECT_EQ(11, Focused());
    EXPECT_EQ(11, ListViewSelectedRow(List()));
}

// Between the release of an entry and the refill that follows, the entry's memory is gone:
// here it is made unreadable, so that any read of it through its row faults.
TEST_F(LongLedgerTest, AReleasedEntryIsReadThroughNoRowUntilTheRefill)
{
    const int row = 5;
    Tap(row);
    PaymentRecord *entry = EntryAt(row);
    PaymentRecord *guarded = (PaymentRecord *)VirtualAlloc(
        nullptr, sizeof(PaymentRecord), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_TRUE(guarded);
    *guarded = *entry;
    guarded->Prev->Next = guarded;
    guarded->Next->Prev = guarded;
    HeapFree(g_app.Heap, 0, entry);
    Refill(REFRESH_SHOW_SELECT, guarded);
    ASSERT_EQ(guarded, EntryOfRow(row));

    // What a delete does: forget, unlink, release; then the refill it posted.
    ForgetEntryRows(guarded);
    guarded->Prev->Next = guarded->Next;
    guarded->Next->Prev = guarded->Prev;
    DWORD old;
    ASSERT_TRUE(VirtualProtect(guarded, sizeof(PaymentRecord), PAGE_NOACCESS, &old));

    EXPECT_EQ(nullptr, EntryOfRow(row));
    EXPECT_EQ(std::vector<std::wstring>(4, L""), Cells(row));
    ClickColumn(3);
    RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PostMessageW(main, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
    ClickColumn(0);
    Refill(REFRESH_KEEP);

    EXPECT_EQ(COUNT - 1, ListViewRowCount(List()));
    std::vector<PaymentRecord *> rows = RowEntries();
    EXPECT_EQ(rows.end(), std::find(rows.begin(), rows.end(), guarded));
    EXPECT_EQ(-1, ListViewSelectedRow(List())) << "the selected entry is gone";
    VirtualFree(guarded, 0, MEM_RELEASE);
}

} // namespace
