// Sorting by real clicks on the header, widths dragged with the mouse, and the emulated
// screen turned. These tests run alone: they use real input and turn the screen.
#include "tests/main/main_window_fixture.h"
#include "storage/storage.h"
#include "ui/layout/orientation.h"

namespace
{

class MainWindowInputTest : public MainWindowTest
{
  protected:
    void TearDown() override
    {
        if (IsLandscape())
            TurnTo(240, 320);
        MainWindowTest::TearDown();
    }

    HWND Header() const
    {
        return (HWND)SendMessageW(List(), LVM_GETHEADER, 0, 0);
    }
    RECT HeaderItem(int column) const
    {
        RECT rc = {};
        SendMessageW(Header(), HDM_GETITEMRECT, column, (LPARAM)&rc);
        return rc;
    }
    // Clicks alternate between two points of the item, so that two clicks on one column
    // are not taken for a double click.
    void ClickHeader(int column)
    {
        SetForegroundWindow(main);
        RECT rc = HeaderItem(column);
        int width = rc.right - rc.left;
        int x = rc.left + width * ((clicks++ % 2) ? 3 : 2) / 5;
        ClickClient(Header(), {x, (rc.top + rc.bottom) / 2});
        PumpFor(50);
    }
    int clicks = 0;
    // Drags the divider at the right edge of the column by dx pixels with the mouse.
    void DragDivider(int column, int dx)
    {
        SetForegroundWindow(main);
        RECT rc = HeaderItem(column);
        POINT from = {rc.right - 1, (rc.top + rc.bottom) / 2};
        ClientToScreen(Header(), &from);
        int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        auto at = [&](int x, int y, DWORD flags) {
            INPUT input = {};
            input.type = INPUT_MOUSE;
            input.mi.dx = (x * 65536 + cx / 2) / cx;
            input.mi.dy = (y * 65536 + cy / 2) / cy;
            input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
            SendInput(1, &input, sizeof(input));
            PumpFor(40);
        };
        at(from.x, from.y, 0);
        at(from.x, from.y, MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 4; step++)
            at(from.x + dx * step / 4, from.y, 0);
        at(from.x + dx, from.y, MOUSEEVENTF_LEFTUP);
        PumpFor(50);
    }
    static void TurnTo(DWORD width, DWORD height)
    {
        DEVMODEW mode = {};
        mode.dmSize = sizeof(mode);
        mode.dmPelsWidth = width;
        mode.dmPelsHeight = height;
        mode.dmDisplayOrientation = DMDO_DEFAULT;
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION;
        ASSERT_EQ(DISP_CHANGE_SUCCESSFUL,
                  ChangeDisplaySettingsExW(nullptr, &mode, nullptr, 0, nullptr));
        ASSERT_TRUE(PumpUntil([&] {
            return GetSystemMetrics(SM_CXSCREEN) == (int)width && g_app.LastClientSize &&
                   LOWORD(g_app.LastClientSize) == width;
        }));
        PumpFor(100);
    }
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> cells;
        for (int row = 0; row < ListViewRowCount(List()); row++)
            cells.push_back(ListViewCellText(List(), row, column));
        return cells;
    }
};

// Four entries whose dates, items, articles and amounts each sort differently.
void BuildSortLedger()
{
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *pay = AddItem(2, L"給料", ITEM_INCOME);
    ItemRecord *fares = AddItem(3, L"交通費");
    AddArticle(food, 1, L"昼食");
    AddArticle(food, 2, L"夕食");
    AddArticle(pay, 1, L"月給");
    AddArticle(fares, 1, L"電車");
    AddEntry(2026, 12, 20, 3, 1, 300);
    AddEntry(2026, 12, 18, 1, 1, 1200);
    AddEntry(2026, 12, 15, 2, 1, 300);
    AddEntry(2026, 12, 10, 1, 2, 50);
}

TEST_F(MainWindowInputTest, HeaderClicksSortByTheColumnFirstAscendingThenDescending)
{
    BuildSortLedger();
    OpenMainWindow();
    PaymentRecord *e[] = {EntryAt(0), EntryAt(1), EntryAt(2), EntryAt(3)};
    using Rows = std::vector<PaymentRecord *>;
    ASSERT_EQ(Rows({e[0], e[1], e[2], e[3]}), RowEntries());

    ClickHeader(0);
    EXPECT_EQ(Rows({e[3], e[2], e[1], e[0]}), RowEntries()) << "first click: oldest first";
    ClickHeader(0);
    EXPECT_EQ(Rows({e[0], e[1], e[2], e[3]}), RowEntries()) << "second click: newest first";
    EXPECT_EQ(0u, g_app.SortState.Kind);
    EXPECT_EQ(0u, g_app.SortState.AscendingMask);

    ClickHeader(1);
    EXPECT_EQ(std::vector<std::wstring>({L"交通費", L"給料", L"食費", L"食費"}), Column(1));
    ClickHeader(1);
    EXPECT_EQ(std::vector<std::wstring>({L"食費", L"食費", L"給料", L"交通費"}), Column(1));

    ClickHeader(3);
    EXPECT_EQ(e[3], RowEntries()[0]);
    EXPECT_EQ(e[1], RowEntries()[3]);
    Refill();
    EXPECT_EQ(e[3], RowEntries()[0]) << "a refill keeps the sort";
    EXPECT_EQ(e[1], RowEntries()[3]);

    // Back to the date, which was last descending: it now sorts ascending... then
    // descending, which is the list order, kept by later refills without sorting.
    ClickHeader(0);
    ClickHeader(0);
    Refill();
    EXPECT_EQ(Rows({e[0], e[1], e[2], e[3]}), RowEntries());
}

// Modify and Delete act on the row of the selection mark, which a tap sets: after a sort it
// is the row where the tapped entry now stands.
TEST_F(MainWindowInputTest, TappedRowsMarkFollowsItsEntryThroughASort)
{
    BuildSortLedger();
    OpenMainWindow();
    PaymentRecord *tapped = EntryAt(1);
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendMessageW(List(), LVM_GETITEMRECT, 1, (LPARAM)&rc);
    SetForegroundWindow(main);
    ClickClient(List(), {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    ASSERT_EQ(1, (int)SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0));

    ClickHeader(3); // amounts up: the tapped 1200 goes last
    int mark = (int)SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0);
    EXPECT_EQ(3, mark);
    EXPECT_EQ(tapped, EntryOfRow(mark));
    EXPECT_EQ(L"昼食", ListViewCellText(List(), mark, 2));
    EXPECT_EQ(mark, ListViewSelectedRow(List()));
}

TEST_F(MainWindowInputTest, DraggedWidthIsStoredInThisOrientationsHalfAtOnce)
{
    ASSERT_TRUE(EnsureLedgerVolume());
    BuildSortLedger();
    g_app.ListColumnWidths[COLUMN_ITEM] = 77u << 16; // a landscape width of its own
    OpenMainWindow();
    int before = ListViewColumnWidth(List(), 1);
    ASSERT_EQ(before, OrientationHalf(g_app.ListColumnWidths[COLUMN_ITEM], FALSE));

    DragDivider(1, 16);
    int after = ListViewColumnWidth(List(), 1);
    EXPECT_GT(after, before);
    EXPECT_EQ(after, OrientationHalf(g_app.ListColumnWidths[COLUMN_ITEM], FALSE));
    EXPECT_EQ(77, OrientationHalf(g_app.ListColumnWidths[COLUMN_ITEM], TRUE));

    // Stored on the volume, not only in memory.
    DWORD inMemory = g_app.ListColumnWidths[COLUMN_ITEM];
    g_app.ListColumnWidths[COLUMN_ITEM] = 0;
    ASSERT_TRUE(LoadLedger(DBSEL_CONFIGURE));
    EXPECT_EQ(inMemory, g_app.ListColumnWidths[COLUMN_ITEM]);
}

TEST_F(MainWindowInputTest, WidthDraggedToZeroIsReplacedByAMeasuredDefault)
{
    BuildSortLedger();
    OpenMainWindow();
    int measured = ListViewColumnWidth(List(), 0);
    ASSERT_GT(measured, 0);
    g_app.ListColumnWidths[COLUMN_DATE] = (55u << 16) | 90; // portrait 90, landscape 55
    PostMessageW(main, WM_APP_RELAYOUT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnWidth(List(), 0) == 90; }));

    DragDivider(0, -120);
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnWidth(List(), 0) == measured; }))
        << ListViewColumnWidth(List(), 0);
    EXPECT_EQ(measured, OrientationHalf(g_app.ListColumnWidths[COLUMN_DATE], FALSE));
    EXPECT_EQ(55, OrientationHalf(g_app.ListColumnWidths[COLUMN_DATE], TRUE));
}

TEST_F(MainWindowInputTest, TurningTheScreenShowsTheOtherOrientationsColumnsAndWidths)
{
    BuildSortLedger();
    g_app.ListColumnWidths[COLUMN_DATE] = (70u << 16) | 50;
    g_app.ListColumnWidths[COLUMN_ARTICLE] = (120u << 16) | 60;
    g_app.ListColumnWidths[COLUMN_MONEY] = (80u << 16) | 40;
    // Portrait: date, item, article, amount. Landscape: date, article, amount.
    OpenMainWindow(0x000D000F);
    ASSERT_EQ(4, ListViewColumnCount(List()));
    EXPECT_EQ(50, ListViewColumnWidth(List(), 0));
    EXPECT_EQ(60, ListViewColumnWidth(List(), 2));
    DWORD portraitItemWidth = OrientationHalf(g_app.ListColumnWidths[COLUMN_ITEM], FALSE);

    TurnTo(320, 240);
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnCount(List()) == 3; }));
    EXPECT_EQ(L"日付", ListViewColumnTitle(List(), 0));
    EXPECT_EQ(L"品目名", ListViewColumnTitle(List(), 1));
    EXPECT_EQ(L"金額", ListViewColumnTitle(List(), 2));
    EXPECT_EQ(std::vector<int>({70, 120, 80}),
              std::vector<int>({ListViewColumnWidth(List(), 0), ListViewColumnWidth(List(), 1),
                                ListViewColumnWidth(List(), 2)}));
    EXPECT_EQ(4, ListViewRowCount(List())) << "refilled for the new columns";
    EXPECT_EQ(L"昼食", ListViewCellText(List(), 1, 1));

    DragDivider(1, -20); // the article column, in landscape
    EXPECT_LT(ListViewColumnWidth(List(), 1), 120);
    EXPECT_EQ(ListViewColumnWidth(List(), 1),
              OrientationHalf(g_app.ListColumnWidths[COLUMN_ARTICLE], TRUE));
    EXPECT_EQ(60, OrientationHalf(g_app.ListColumnWidths[COLUMN_ARTICLE], FALSE));

    TurnTo(240, 320);
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnCount(List()) == 4; }));
    EXPECT_EQ(60, ListViewColumnWidth(List(), 2));
    EXPECT_EQ((int)portraitItemWidth, ListViewColumnWidth(List(), 1));
}

} // namespace
