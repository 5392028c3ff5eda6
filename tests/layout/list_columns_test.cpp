// The main list's columns: built for the orientation's column set, with stored or default
// widths, and only when the window spans the screen and the list's width changed.
#include "tests/layout/main_window_frame.h"
#include <string>

namespace
{

// A column carries its kind in iSubItem, so the kind can be read whatever its position; -1 means
// there is no column there.
int ColumnKind(HWND list, int position)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_SUBITEM;
    return SendMessageW(list, LVM_GETCOLUMNW, position, (LPARAM)&column) ? column.iSubItem : -1;
}

// The mask drops the format bits that have nothing to do with alignment. A failed read leaves 0,
// which is LVCFMT_LEFT.
int ColumnFormat(HWND list, int position)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT;
    SendMessageW(list, LVM_GETCOLUMNW, position, (LPARAM)&column);
    return column.fmt & LVCFMT_JUSTIFYMASK;
}

void AddRow(HWND list)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.pszText = (WCHAR *)L"row";
    SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
}

// Holds the default widths the tests expect, measured in the list's own font for the current
// screen, and helpers for settings that keep one WORD per orientation in a DWORD.
class ListColumns : public MainWindowFrame
{
  protected:
    int screen = 0;
    BOOL landscape = FALSE;
    int dateWidth = 0, moneyWidth = 0, nameWidth = 0;

    void SetUp() override
    {
        // The base class has to run first, as the text widths below are measured on its list.
        MainWindowFrame::SetUp();
        screen = GetSystemMetrics(SM_CXSCREEN);
        landscape = IsLandscape();
        // Digits of one width: the last day of the year is as wide as any of its dates.
        wcscpy(g_app.ShortDatePattern, L"yyyy/MM/dd");
        SYSTEMTIME today;
        GetLocalTime(&today);
        // The text of a late-December date plus two digits of spare room.
        dateWidth = ListTextWidth(list, (std::to_wstring(today.wYear) + L"/12/28").c_str()) +
                    ListTextWidth(list, L"88");
        moneyWidth = ListTextWidth(list, L"8888888888");
        // The two name columns share what the scroll bar, date and money leave, each less one
        // border. With a screen of 480, a scroll bar of 16, a date of 80, money of 84 and a border
        // of 1, that is 300 / 2 - 1 = 149.
        nameWidth = (screen - GetSystemMetrics(SM_CXVSCROLL) - dateWidth - moneyWidth) / 2 -
                    GetSystemMetrics(SM_CXBORDER);
        ASSERT_GT(nameWidth, 0);
    }

    // The column set of the current orientation, the other half left alone.
    void ShowKinds(DWORD kinds)
    {
        DWORD flags = g_app.DisplayFlags;
        SetOrientationHalf(&flags, landscape, (WORD)kinds);
        g_app.DisplayFlags = flags;
    }

    // A result of 0 means that no width is stored for that orientation.
    WORD StoredWidth(int kind, BOOL inLandscape)
    {
        return OrientationHalf(g_app.ListColumnWidths[kind], inLandscape);
    }
};

TEST_F(ListColumns, AllFourKindsWithTheirDefaultWidths)
{
    ASSERT_EQ(1, LayoutAt(screen, 300));
    const WCHAR *titles[] = {L"日付", L"項目名", L"品目名", L"金額"};
    const int widths[] = {dateWidth, nameWidth, nameWidth, moneyWidth};
    ASSERT_EQ(4, ListViewColumnCount(list));
    for (int kind = 0; kind < 4; kind++) {
        EXPECT_EQ(kind, ColumnKind(list, kind));
        EXPECT_EQ(titles[kind], ListViewColumnTitle(list, kind));
        EXPECT_EQ(kind == COLUMN_MONEY ? LVCFMT_RIGHT : LVCFMT_LEFT, ColumnFormat(list, kind));
        EXPECT_EQ(widths[kind], StoredWidth(kind, landscape)) << kind;
        EXPECT_EQ(0, StoredWidth(kind, !landscape)) << "the other orientation stays unset";
        EXPECT_EQ(widths[kind], ListViewColumnWidth(list, kind)) << kind;
    }
    EXPECT_EQ(1, DropRefillRequests());
    // The set has one bit per kind, so all four give 0xF.
    EXPECT_EQ(0xFu, GetListColumnSet(list));
}

// Every date of the year in the picture, as rows, fits the measured default.
TEST_F(ListColumns, DefaultDateWidthHoldsEveryDateOfThePicture)
{
    for (const WCHAR *picture : {L"yyyy/MM/dd", L"M/d/yyyy", L"dddd, MMMM d, yyyy", L"ddd M/d"}) {
        wcscpy(g_app.ShortDatePattern, picture);
        // A stored width would be kept, so it is cleared to have the date measured for this
        // picture.
        g_app.ListColumnWidths[COLUMN_DATE] = 0;
        ShowKinds(DISP_DATE);
        // Layout touches the columns only when the list's width changes; narrowing the list first
        // makes the next full layout do the work.
        NarrowList();
        ASSERT_EQ(1, LayoutAt(screen, 300));
        SYSTEMTIME today, day;
        GetLocalTime(&today);
        FILETIME stamp;
        SYSTEMTIME first = {today.wYear, 1, 0, 1, 0, 0, 0, 0};
        SystemTimeToFileTime(&first, &stamp);
        ULARGE_INTEGER at = {{stamp.dwLowDateTime, stamp.dwHighDateTime}};
        // FILETIME counts units of 100 ns, so a day is 24 * 60 * 60 * 10,000,000 =
        // 864,000,000,000.
        for (int n = 0; n < 365; n++, at.QuadPart += 864000000000ull) {
            stamp = {at.LowPart, at.HighPart};
            FileTimeToSystemTime(&stamp, &day);
            WCHAR text[130];
            GetDateFormatW(0, 0, &day, picture, text, 130);
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = n;
            item.pszText = text;
            SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        }
        // The autosize width is what the widest row needs; the default may be larger but not
        // smaller.
        EXPECT_GE(ListViewColumnWidth(list, 0), ListViewAutosizeWidth(list, 0)) << picture;
        // Rows of this picture would otherwise count in the next one's autosize width.
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    }
}

TEST_F(ListColumns, NoColumnWorkWhenTheWindowIsNotTheScreenWide)
{
    // One pixel less and one more than the screen show that the width must match exactly.
    for (int width : {screen - 1, screen + 1, 100}) {
        ASSERT_EQ(1, LayoutAt(width, 300));
        EXPECT_EQ(width, PlaceOf(list).right) << "the list is still placed";
        EXPECT_EQ(0, ListViewColumnCount(list)) << width;
        EXPECT_EQ(0, DropRefillRequests()) << width;
        for (int kind = 0; kind < 4; kind++)
            EXPECT_EQ(0u, g_app.ListColumnWidths[kind]) << width;
    }
}

TEST_F(ListColumns, NoColumnWorkWhileTheListKeepsItsWidth)
{
    LayoutAt(screen, 300);
    // Takes away the request made by the first layout, so the counts below belong to the later
    // ones.
    DropRefillRequests();
    ShowKinds(DISP_ITEM);
    // Only the height changes here, so the four old columns stay although the set now asks for
    // one.
    LayoutAt(screen, 250);
    EXPECT_EQ(4, ListViewColumnCount(list));
    EXPECT_EQ(0, DropRefillRequests());
    NarrowList();
    LayoutAt(screen, 250);
    EXPECT_EQ(1, ListViewColumnCount(list));
    EXPECT_EQ(1, DropRefillRequests());
}

TEST_F(ListColumns, ItemNameAloneBecomesColumnZero)
{
    ShowKinds(DISP_ITEM);
    LayoutAt(screen, 300);
    ASSERT_EQ(1, ListViewColumnCount(list));
    EXPECT_EQ(COLUMN_ITEM, ColumnKind(list, 0));
    EXPECT_EQ(L"項目名", ListViewColumnTitle(list, 0));
    // A name column standing alone keeps its half share and isn't stretched over the free space.
    EXPECT_EQ(nameWidth, ListViewColumnWidth(list, 0));
    EXPECT_EQ(1u << COLUMN_ITEM, GetListColumnSet(list));
}

TEST_F(ListColumns, ColumnsInKindOrderAtTheirDisplayPositions)
{
    // The halves differ, 0x21 = 33 and 0x11 = 17, so a width read from the wrong orientation would
    // show.
    g_app.ListColumnWidths[COLUMN_DATE] = 0x00210011;
    g_app.ListColumnWidths[COLUMN_MONEY] = 0x00430033;
    ShowKinds(DISP_DATE | DISP_MONEY);
    LayoutAt(screen, 300);
    ASSERT_EQ(2, ListViewColumnCount(list));
    EXPECT_EQ(COLUMN_DATE, ColumnKind(list, 0));
    // Positions have no gaps: money follows the date directly when the kinds between them are
    // hidden.
    EXPECT_EQ(COLUMN_MONEY, ColumnKind(list, 1));
    EXPECT_EQ(StoredWidth(COLUMN_DATE, landscape), ListViewColumnWidth(list, 0));
    EXPECT_EQ(StoredWidth(COLUMN_MONEY, landscape), ListViewColumnWidth(list, 1));
}

TEST_F(ListColumns, EmptySetLeavesNoColumns)
{
    LayoutAt(screen, 300);
    AddRow(list);
    DropRefillRequests();
    ShowKinds(0);
    NarrowList();
    LayoutAt(screen, 300);
    EXPECT_EQ(0, ListViewColumnCount(list));
    EXPECT_EQ(0, ListViewRowCount(list));
    // Even with no columns left, the change of set asks for one refill.
    EXPECT_EQ(1, DropRefillRequests());
}

// Bits outside the four column bits of the current orientation don't rebuild the columns,
// which would empty the list.
TEST_F(ListColumns, OtherBitsOfTheDisplaySettingsKeepTheColumns)
{
    LayoutAt(screen, 300);
    AddRow(list);
    DropRefillRequests();
    DWORD flags = g_app.DisplayFlags;
    SetOrientationHalf(&flags, !landscape, DISP_ITEM);
    // 0x00F000F0 sets bits 4 to 7 in both halves.
    g_app.DisplayFlags = flags | DISP_NO_YEAR | 0x00F000F0u;
    // Without this the layout would skip the columns anyway and the test would prove nothing about
    // the comparison of sets.
    NarrowList();
    LayoutAt(screen, 300);
    EXPECT_EQ(4, ListViewColumnCount(list));
    EXPECT_EQ(1, ListViewRowCount(list));
    EXPECT_EQ(0, DropRefillRequests());
}

TEST_F(ListColumns, OnlyUnsetWidthsOfTheOrientationGetDefaults)
{
    // The date has a width for this orientation and must keep it. Item and money have one only for
    // the other, so this half is measured while 55 and 66 stay.
    SetOrientationHalf(&g_app.ListColumnWidths[COLUMN_DATE], landscape, 77);
    SetOrientationHalf(&g_app.ListColumnWidths[COLUMN_ITEM], !landscape, 55);
    SetOrientationHalf(&g_app.ListColumnWidths[COLUMN_MONEY], !landscape, 66);
    LayoutAt(screen, 300);
    EXPECT_EQ(77, StoredWidth(COLUMN_DATE, landscape));
    EXPECT_EQ(77, ListViewColumnWidth(list, 0));
    EXPECT_EQ(nameWidth, StoredWidth(COLUMN_ITEM, landscape));
    EXPECT_EQ(55, StoredWidth(COLUMN_ITEM, !landscape));
    EXPECT_EQ(moneyWidth, StoredWidth(COLUMN_MONEY, landscape));
    EXPECT_EQ(66, StoredWidth(COLUMN_MONEY, !landscape));
    EXPECT_EQ(0, StoredWidth(COLUMN_DATE, !landscape));
}

// A width reset to 0 (a column dragged shut) is measured again on the next full layout.
TEST_F(ListColumns, ResetWidthIsMeasuredAgain)
{
    LayoutAt(screen, 300);
    SetOrientationHalf(&g_app.ListColumnWidths[COLUMN_ARTICLE], landscape, 0);
    // Shuts the column on screen as well, so the width found later must have been applied by the
    // layout.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 0);
    NarrowList();
    LayoutAt(screen, 300);
    EXPECT_EQ(nameWidth, StoredWidth(COLUMN_ARTICLE, landscape));
    EXPECT_EQ(nameWidth, ListViewColumnWidth(list, 2));
    // Two layouts ran, but the set was the same in the second, which only applied widths.
    EXPECT_EQ(1, DropRefillRequests()) << "only the first layout built the columns";
}

// Column work turns the list's drawing off; a list left that way never shows a new row.
TEST_F(ListColumns, ListDrawsAgainAfterColumnWork)
{
    // A hidden window gathers no update region, so the frame must be visible for the checks below.
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    LayoutAt(screen, 300); // columns built, then widths applied
    // Empties the pending update region, so what is found after AddRow comes from the new row.
    UpdateWindow(list);
    AddRow(list);
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE)) << "after building the columns";

    UpdateWindow(list);
    // The set is unchanged, so this layout takes the other path, which sets widths without
    // rebuilding; drawing must be back on after that one too.
    NarrowList();
    LayoutAt(screen, 300); // widths applied alone
    UpdateWindow(list);
    AddRow(list);
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE)) << "after applying the widths";
}

} // namespace
