// The main list's columns follow the screen's orientation, each orientation with its own
// column set and widths.
#include "tests/layout/main_window_frame.h"

namespace
{

class TurnedScreen : public MainWindowFrame
{
  protected:
    int portraitWidth = 0, portraitHeight = 0;

    void SetUp() override
    {
        MainWindowFrame::SetUp();
        // The size is stored before the skip below, because the tear-down also runs for a skipped
        // test and turns the screen back to these values.
        portraitWidth = GetSystemMetrics(SM_CXSCREEN);
        portraitHeight = GetSystemMetrics(SM_CYSCREEN);
        if (portraitWidth > portraitHeight)
            GTEST_SKIP() << "the screen does not start in portrait";
    }
    void TearDown() override
    {
        // Runs even when an assertion ends the test early, so a screen left in landscape doesn't
        // carry over into the next test.
        EXPECT_TRUE(TurnScreen(portraitWidth, portraitHeight));
        MainWindowFrame::TearDown();
    }
};

TEST_F(TurnedScreen, EachOrientationHasItsOwnColumnsAndWidths)
{
    // The shift binds tighter than the or: the upper half holds the landscape columns date,
    // article and money, the lower half the single portrait column.
    g_app.DisplayFlags = (DISP_DATE | DISP_ARTICLE | DISP_MONEY) << 16 | DISP_ITEM;
    // Widths are packed the same way, portrait in the low word and landscape in the high one. The
    // item column has just a portrait width, 0x51, and the article column just a landscape width,
    // 0x62.
    g_app.ListColumnWidths[COLUMN_ITEM] = 0x00000051;
    g_app.ListColumnWidths[COLUMN_ARTICLE] = 0x00620000;
    EXPECT_FALSE(IsLandscape());
    LayoutAt(portraitWidth, 200);
    ASSERT_EQ(1, ListViewColumnCount(list));
    EXPECT_EQ(0x51, ListViewColumnWidth(list, 0));

    ASSERT_TRUE(TurnScreen(portraitHeight, portraitWidth));
    EXPECT_TRUE(IsLandscape());
    // Clears requests left by the portrait layout and the turn, so the count checked below belongs
    // to the landscape layout alone.
    DropRefillRequests();
    LayoutAt(portraitHeight, 150);
    ASSERT_EQ(3, ListViewColumnCount(list));
    EXPECT_EQ(L"日付", ListViewColumnTitle(list, 0));
    EXPECT_EQ(L"品目名", ListViewColumnTitle(list, 1));
    EXPECT_EQ(L"金額", ListViewColumnTitle(list, 2));
    EXPECT_EQ(0x62, ListViewColumnWidth(list, 1));
    EXPECT_EQ(1, DropRefillRequests());
    // Every unset width got its default in its own orientation's half.
    const WORD date = LOWORD(g_app.ListColumnWidths[COLUMN_DATE]);
    EXPECT_GE(date, ListTextWidth(list, L"@@@@"));
    // Both halves got the same default, although the date column isn't shown in portrait.
    EXPECT_EQ(MAKELONG(date, date), g_app.ListColumnWidths[COLUMN_DATE]);
    // Filling in a missing half must leave the stored one alone: 0x51 and 0x62 survive next to
    // their new neighbours.
    EXPECT_EQ(0x51, LOWORD(g_app.ListColumnWidths[COLUMN_ITEM]));
    EXPECT_NE(0, HIWORD(g_app.ListColumnWidths[COLUMN_ITEM]));
    EXPECT_NE(0, LOWORD(g_app.ListColumnWidths[COLUMN_ARTICLE]));
    EXPECT_EQ(0x62, HIWORD(g_app.ListColumnWidths[COLUMN_ARTICLE]));

    // Turning back has to rebuild the single portrait column with its stored width, untouched by
    // the landscape layout in between.
    ASSERT_TRUE(TurnScreen(portraitWidth, portraitHeight));
    LayoutAt(portraitWidth, 200);
    ASSERT_EQ(1, ListViewColumnCount(list));
    EXPECT_EQ(L"項目名", ListViewColumnTitle(list, 0));
    EXPECT_EQ(0x51, ListViewColumnWidth(list, 0));
}

} // namespace
