// Placement of the main window's list and totals for a client size.
#include "tests/layout/main_window_frame.h"

namespace
{

// Position and size are compared one by one, so a failure names the child and shows which of the
// four values is off.
void ExpectPlace(HWND child, int x, int y, int width, int height, const char *name)
{
    RECT rect = PlaceOf(child);
    EXPECT_EQ(x, rect.left) << name;
    EXPECT_EQ(y, rect.top) << name;
    EXPECT_EQ(width, rect.right - rect.left) << name;
    EXPECT_EQ(height, rect.bottom - rect.top) << name;
}

class MainWindowLayout : public MainWindowFrame
{
  protected:
    // Half the scroll bar height is the margin m. The pairs wv/hv and wl/hl are the text sizes of
    // a value and of a label, and each expected rectangle below is built from these five numbers.
    int m = 0, wv = 0, hv = 0, wl = 0, hl = 0;

    void SetUp() override
    {
        // The base set-up has to come first: it creates the cash value and cash label that are
        // measured below.
        MainWindowFrame::SetUp();
        m = GetSystemMetrics(SM_CYHSCROLL) / 2;
        // No font has been set on these controls, so the sizes in their device contexts' own font
        // are the ones to expect.
        SIZE value = Extent(cash, L"888888888888"), label = Extent(cashLabel, L"＠＠＠");
        wv = value.cx, hv = value.cy, wl = label.cx, hl = label.cy;
        // With a zero width, neighbouring controls would share an x position and the placement
        // checks would prove little.
        ASSERT_GT(wv, 0);
        ASSERT_GT(wl, 0);
    }
};

TEST_F(MainWindowLayout, OneRowAtExactlyTwiceLabelAndValue)
{
    // With wl = 30 and wv = 80 the width is 220: cash starts at 140, its label at 110, the
    // subtotal at 30 and its label at 0. The four fill the row with nothing left over.
    const int width = 2 * (wl + wv), height = 300, y = height - hv - m;
    ASSERT_EQ(1, LayoutAt(width, height));
    ExpectPlace(cash, width - wv, y, wv, hv, "cash");
    // A label is centred on its value's height. With hv = 16 and hl = 12 it sits two pixels below
    // the value's top.
    ExpectPlace(cashLabel, width - wv - wl, y + (hv - hl) / 2, wl, hl, "cash label");
    ExpectPlace(subtotal, width - 2 * wv - wl, y, wv, hv, "subtotal");
    ExpectPlace(subtotalLabel, width - 2 * wv - 2 * wl, y + (hv - hl) / 2, wl, hl,
                "subtotal label");
    // The list gives up the row's height and two margins, one above the row and one below it.
    ExpectPlace(list, 0, 0, width, height - 2 * m - hv, "list");
}

TEST_F(MainWindowLayout, TwoRowsOnePixelNarrower)
{
    // One pixel short of the single row, the subtotal pair moves above the cash pair. Each row
    // takes hv + m counted from the bottom, so the upper one starts at height - 2 * (hv + m).
    const int width = 2 * (wl + wv) - 1, height = 300, lower = height - hv - m,
              upper = height - 2 * (hv + m);
    ASSERT_EQ(1, LayoutAt(width, height));
    ExpectPlace(cash, width - wv, lower, wv, hv, "cash");
    ExpectPlace(cashLabel, width - wv - wl, lower + (hv - hl) / 2, wl, hl, "cash label");
    // Both values share one x position, flush with the right edge. With the sample widths 30 and
    // 80 the client is 219 wide and both start at 139.
    ExpectPlace(subtotal, width - wv, upper, wv, hv, "subtotal");
    ExpectPlace(subtotalLabel, width - wv - wl, upper + (hv - hl) / 2, wl, hl, "subtotal label");
    ExpectPlace(list, 0, 0, width, height - 3 * m - 2 * hv, "list");
}

TEST_F(MainWindowLayout, SecondRowCostsTheListOneValueHeightAndMargin)
{
    // Calls the layout twice on the same window, so the second call also has to move controls that
    // are already placed. The list's bottom goes from height - 2m - hv to height - 3m - 2hv.
    const int width = 2 * (wl + wv), height = 300;
    LayoutAt(width, height);
    int oneRow = PlaceOf(list).bottom;
    LayoutAt(width - 1, height);
    EXPECT_EQ(oneRow - (hv + m), PlaceOf(list).bottom);
}

// Both values take the size measured in the cash value, both labels the one measured in the
// cash label, each grown by that control's own border; the subtotal pair's borders don't count.
TEST_F(MainWindowLayout, SizesGrowByTheCashPairsBorders)
{
    // The styles change after the set-up has measured, so wv, hv, wl and hl remain the bare text
    // sizes and the borders are added separately below.
    SetWindowLongW(cash, GWL_STYLE, GetWindowLongW(cash, GWL_STYLE) | WS_BORDER);
    SetWindowLongW(cashLabel, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    // The subtotal gets a different edge from the cash value. If its own border counted, its size
    // would differ from bwv by bhv wherever the two metrics differ.
    SetWindowLongW(subtotal, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    const int bwv = wv + 2 * GetSystemMetrics(SM_CXBORDER),
              bhv = hv + 2 * GetSystemMetrics(SM_CYBORDER),
              bwl = wl + 2 * GetSystemMetrics(SM_CXEDGE),
              bhl = hl + 2 * GetSystemMetrics(SM_CYEDGE);
    const int height = 300, lower = height - bhv - m;

    // The borders move the switch between one and two rows as well: the limit is twice the grown
    // widths, no longer twice the text widths.
    const int oneRow = 2 * (bwl + bwv);
    LayoutAt(oneRow, height);
    ExpectPlace(subtotal, oneRow - 2 * bwv - bwl, lower, bwv, bhv, "subtotal");
    ExpectPlace(subtotalLabel, oneRow - 2 * bwv - 2 * bwl, lower + (bhv - bhl) / 2, bwl, bhl,
                "subtotal label");
    ExpectPlace(list, 0, 0, oneRow, height - 2 * m - bhv, "list");

    const int twoRows = oneRow - 1;
    LayoutAt(twoRows, height);
    ExpectPlace(cash, twoRows - bwv, lower, bwv, bhv, "cash");
    ExpectPlace(cashLabel, twoRows - bwv - bwl, lower + (bhv - bhl) / 2, bwl, bhl, "cash label");
    ExpectPlace(subtotal, twoRows - bwv, height - 2 * (bhv + m), bwv, bhv, "subtotal");
}

TEST_F(MainWindowLayout, ClientTooLowForTheTotalsGivesAnEmptyList)
{
    // The totals and their margins need more than ten pixels, so the height left for the list
    // would be negative. It has to end at zero, and the call still reports 1.
    ASSERT_EQ(1, LayoutAt(100, 10));
    RECT rect = PlaceOf(list);
    EXPECT_EQ(0, rect.bottom - rect.top);
}

TEST_F(MainWindowLayout, MissingChildMovesNothing)
{
    // Odd little rectangles that no layout would produce, so any move of these two children shows.
    MoveWindow(cash, 1, 2, 3, 4, FALSE);
    MoveWindow(list, 5, 6, 7, 8, FALSE);
    DestroyWindow(subtotalLabel);
    // The call still returns 1 with a child gone, so its result doesn't tell whether anything was
    // placed. The list has no columns afterwards either.
    EXPECT_EQ(1, LayoutAt(GetSystemMetrics(SM_CXSCREEN), 300));
    ExpectPlace(cash, 1, 2, 3, 4, "cash");
    ExpectPlace(list, 5, 6, 7, 8, "list");
    EXPECT_EQ(0, ListViewColumnCount(list));
}

TEST_F(MainWindowLayout, OtherSelectorsChangeNothing)
{
    MoveWindow(cash, 1, 2, 3, 4, FALSE);
    // The selector is the third argument, and the placement tests pass 0. Any of these values has
    // to return 0 and leave the cash value where it was put; a null window returns 0 even with
    // selector 0.
    for (int selector : {134, 135, 1, 131, 133, 999, -1}) {
        EXPECT_EQ(0, LayoutWindow(frame, MAKELPARAM(240, 300), selector)) << selector;
        ExpectPlace(cash, 1, 2, 3, 4, "cash");
    }
    EXPECT_EQ(0, LayoutWindow(nullptr, MAKELPARAM(240, 300), 0));
}

} // namespace
