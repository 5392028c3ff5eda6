// The detail page's rows for a page size: side by side or staggered, their steps, the link
// row, and the scroll bar of a page taller than its space.
#include "tests/entry/entry_fixture.h"
#include "ui/layout/layout.h"

namespace
{

// The two arrays run in parallel, one index per row. The link row comes last, so a count of 4
// leaves it out and 5 includes it.
const int LABELS[] = {IDC_DETAIL_DATE_LABEL, IDC_DETAIL_ITEM_LABEL, IDC_DETAIL_ARTICLE_LABEL,
                      IDC_DETAIL_AMOUNT_LABEL, IDC_DETAIL_LINK_LABEL};
const int FIELDS[] = {IDC_DETAIL_DATE, IDC_DETAIL_ITEM, IDC_DETAIL_ARTICLE, IDC_DETAIL_AMOUNT,
                      IDC_DETAIL_LINK};

INT_PTR CALLBACK PlainPageProc(HWND, UINT msg, WPARAM, LPARAM)
{
    // Handles nothing but WM_INITDIALOG, so the controls keep their template places until a test
    // calls LayoutWindow itself.
    return msg == WM_INITDIALOG;
}

class DetailLayoutTest : public EntryTest
{
  protected:
    HWND page = nullptr; // a child of pageParent, which goes with the test
    bool Unmoved(const RECT &before, int id) const
    {
        RECT now = RectOf(id);
        return EqualRect(&before, &now) != FALSE;
    }
    // The result is in the page's client coordinates, so a scrolled control shows a smaller top,
    // which may be negative.
    RECT RectOf(int id) const
    {
        RECT rc;
        GetWindowRect(GetDlgItem(page, id), &rc);
        RectToClient(page, &rc);
        return rc;
    }
    SIZE Measured(int id) const
    {
        SIZE size = {};
        MeasureWindowText(GetDlgItem(page, id), &size);
        return size;
    }
    struct Row {
        int labelX, labelY, fieldX, fieldY;
        bool operator==(const Row &o) const
        {
            return labelX == o.labelX && labelY == o.labelY && fieldX == o.fieldX &&
                   fieldY == o.fieldY;
        }
    };
    std::vector<Row> Rows(int count) const
    {
        std::vector<Row> rows;
        for (int i = 0; i < count; i++) {
            RECT label = RectOf(LABELS[i]), field = RectOf(FIELDS[i]);
            rows.push_back({label.left, label.top, field.left, field.top});
        }
        return rows;
    }
    // Where the rows belong, from the extents the layout measures.
    std::vector<Row> Expected(int count, bool staggered) const
    {
        // The two squares give the spacing unit: half their width is the left margin and half
        // their height the top margin.
        SIZE sample = {};
        MeasureText(page, L"■■", &sample);
        int sw = sample.cx, sh = sample.cy;
        // The label column is the date label's width plus an eighth, in whole pixels: 40 gives 45.
        int dw = Measured(LABELS[0]).cx + Measured(LABELS[0]).cx / 8;
        std::vector<Row> rows;
        int y = sh / 2;
        for (int i = 0; i < count; i++) {
            // Field heights are read from the controls as they stand at the time of the call.
            RECT field = RectOf(FIELDS[i]);
            int lh = Measured(LABELS[i]).cy, fh = field.bottom - field.top;
            // Only the field's top differs between the arrangements. With sh 12, lh 12 and fh 20
            // the first label is at 6; its field is at 6 - 4 = 2 side by side, centred on the
            // label, or at 18 staggered. The next row starts at 6 + 18 + 20 = 44 either way.
            rows.push_back({sw / 2, y, sw + dw, staggered ? y + lh : y - (fh - lh) / 2});
            y += sh + sh / 2 + fh;
        }
        return rows;
    }
    // The narrowest page width at which the rows go side by side.
    int SideBySideWidth() const
    {
        SIZE sample = {};
        MeasureText(page, L"■■", &sample);
        int dw = Measured(LABELS[0]).cx + Measured(LABELS[0]).cx / 8;
        // The picker's present width goes into the result, so call this before a narrow layout,
        // which can pull in the field's right edge.
        RECT picker = RectOf(IDC_DETAIL_DATE);
        // With a sample 24 wide, a label column of 45 and a picker of 80, the row takes 24 + 12 +
        // 45 + 80 = 161, and the limit is 322.
        return 2 * (sample.cx + sample.cx / 2 + dw + picker.right - picker.left);
    }
};

TEST_F(DetailLayoutTest, RowsGoSideBySideFromTwiceTheDateRowsWidthAndStaggeredBelow)
{
    page = OpenPage(IDD_DETAIL_PAGE, PlainPageProc, nullptr);
    ASSERT_TRUE(page);
    int wide = SideBySideWidth();
    struct Case {
        int width;
        bool staggered;
    } cases[] = {{wide, false}, {wide - 1, true}, {wide + 200, false}};
    for (const Case &c : cases) {
        // The size is packed as in WM_SIZE, width in the low word and height in the high word.
        ASSERT_EQ(1, LayoutWindow(page, MAKELPARAM(c.width, 300), IDD_DETAIL_PAGE));
        EXPECT_TRUE(Expected(4, c.staggered) == Rows(4)) << c.width;
    }
}

TEST_F(DetailLayoutTest, LinkRowIsPlacedOnlyWithLinkTypes)
{
    page = OpenPage(IDD_DETAIL_PAGE, PlainPageProc, nullptr);
    // Taken before the first layout, while the controls are still where the template put them.
    RECT templateLabel = RectOf(IDC_DETAIL_LINK_LABEL), templateField = RectOf(IDC_DETAIL_LINK);
    int width = SideBySideWidth() + 10;
    // This half of the test relies on LinkEnabled still being zero.
    LayoutWindow(page, MAKELPARAM(width, 300), IDD_DETAIL_PAGE);
    EXPECT_TRUE(Unmoved(templateLabel, IDC_DETAIL_LINK_LABEL));
    EXPECT_TRUE(Unmoved(templateField, IDC_DETAIL_LINK));

    g_app.LinkEnabled = 1;
    LayoutWindow(page, MAKELPARAM(width, 300), IDD_DETAIL_PAGE);
    EXPECT_TRUE(Expected(5, false) == Rows(5));
}

TEST_F(DetailLayoutTest, FieldsEndAtTheRightMarginOfANarrowPage)
{
    page = OpenPage(IDD_DETAIL_PAGE, PlainPageProc, nullptr);
    SIZE sample = {};
    MeasureText(page, L"■■", &sample);
    // A page only as wide as the date picker can't hold the picker beside its indent, so the
    // layout has to shorten the fields to keep the margin.
    int width = RectOf(IDC_DETAIL_DATE).right - RectOf(IDC_DETAIL_DATE).left;
    LayoutWindow(page, MAKELPARAM(width, 300), IDD_DETAIL_PAGE);
    for (int id : {IDC_DETAIL_DATE, IDC_DETAIL_ITEM, IDC_DETAIL_ARTICLE, IDC_DETAIL_AMOUNT})
        EXPECT_EQ(width - sample.cx / 2, RectOf(id).right) << id;
}

TEST_F(DetailLayoutTest, MissingControlLeavesEverythingInPlace)
{
    page = OpenPage(IDD_DETAIL_PAGE, PlainPageProc, nullptr);
    RECT before = RectOf(IDC_DETAIL_DATE);
    // The test does not turn links on, yet the missing link field must still stop the layout. The
    // unmoved date field shows that this is noticed before anything is moved.
    DestroyWindow(GetDlgItem(page, IDC_DETAIL_LINK));
    EXPECT_EQ(0, LayoutWindow(page, MAKELPARAM(400, 300), IDD_DETAIL_PAGE));
    EXPECT_TRUE(Unmoved(before, IDC_DETAIL_DATE));
}

TEST_F(DetailLayoutTest, TallRowsScrollInStepsOfFourWithinTheRange)
{
    AddItem(1, L"食費");
    // The page is opened on this record, so it is freed only after the last message sent to the
    // page.
    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    int width = SideBySideWidth() + 10;
    // Forty pixels is less than the rows need, which brings up the scroll bar.
    MoveWindow(page, 0, 0, width, 40, FALSE);
    ASSERT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(page, SB_VERT, &si);
    // Read at position 0. With a first label at 6 and a last field ending at 150, the range's
    // maximum is 156.
    RECT top = RectOf(IDC_DETAIL_DATE_LABEL), bottom = RectOf(IDC_DETAIL_AMOUNT);
    EXPECT_EQ(top.top + bottom.bottom, si.nMax) << "the top margin is repeated below";
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(40u, si.nPage);
    EXPECT_EQ(0, si.nPos);
    // A scroll bar's last position is its maximum less the page size plus one: 156 - 40 + 1 = 117.
    int end = si.nMax - 40 + 1;

    // The cases run in order, each starting where the one before stopped. A line is 4 and a page
    // is 40, so a page down from the thumb's 7 gives 47, or the end if that is nearer. The second
    // SB_LINEUP at 0 and the SB_LINEDOWN at the end check that the position stays in range.
    struct Case {
        WORD code, thumb;
        int position;
    } cases[] = {
        {SB_LINEDOWN, 0, 4},
        {SB_LINEDOWN, 0, 8},
        {SB_LINEUP, 0, 4},
        {SB_LINEUP, 0, 0},
        {SB_LINEUP, 0, 0},
        {SB_THUMBTRACK, 7, 7},
        {SB_PAGEDOWN, 0, 47 < end ? 47 : end},
        {SB_BOTTOM, 0, end},
        {SB_LINEDOWN, 0, end},
        {SB_PAGEUP, 0, end - 40 > 0 ? end - 40 : 0},
        {SB_TOP, 0, 0},
    };
    int labelTop = top.top;
    HBRUSH stale = CreateSolidBrush(RGB(255, 0, 0));
    for (const Case &c : cases) {
        int before = si.nPos;
        // Pixels that only a repaint of the page's background replaces.
        UpdateWindow(page);
        HDC dc = GetDC(page);
        RECT client;
        GetClientRect(page, &client);
        // Pending painting was flushed first; otherwise it could wipe out the red later and hide a
        // strip that scrolling failed to repaint.
        FillRect(dc, &client, stale);
        SendMessageW(page, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
        UpdateWindow(page);
        GetScrollInfo(page, SB_VERT, &si);
        EXPECT_EQ(c.position, si.nPos) << "code " << c.code;
        // labelTop was taken at position 0, so the label must always sit exactly the position's
        // distance above it.
        EXPECT_EQ(labelTop - c.position, RectOf(IDC_DETAIL_DATE_LABEL).top)
            << "the rows move with the position, code " << c.code;
        // A step of 4 on the 40 pixel page uncovers rows 36 to 39 going down and 0 to 3 going up,
        // so rows 38 and 1 fall inside the strip. Where the position did not change nothing is
        // uncovered and the red may stay.
        if (si.nPos != before) {
            // Left of the labels, in the strip the rows leave at the bottom or the top.
            EXPECT_NE(RGB(255, 0, 0), GetPixel(dc, 1, si.nPos > before ? 38 : 1))
                << "the strip the rows leave is painted again, code " << c.code;
        }
        ReleaseDC(page, dc);
    }
    DeleteObject(stale);

    // Scrolls away from 0 first, so that the label's return to labelTop shows the position was
    // reset when the page grew.
    SendMessageW(page, WM_VSCROLL, SB_LINEDOWN, 0);
    MoveWindow(page, 0, 0, width, 400, FALSE);
    EXPECT_FALSE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(labelTop, RectOf(IDC_DETAIL_DATE_LABEL).top) << "laid out again, unscrolled";
    // At this height the rows fit, so there is nothing to scroll and the result is 0.
    EXPECT_EQ(0, UpdateDetailScrollBar(page, MAKELPARAM(width, 400)));
    FreeRecord(record);
}

TEST_F(DetailLayoutTest, RepeatedSizeIsNotLaidOutAgain)
{
    AddItem(1, L"食費");
    PaymentRecord *record = NewRecord();
    page = OpenDetailPage(record);
    SendMessageW(page, WM_SIZE, 0, MAKELPARAM(300, 400));
    HWND label = GetDlgItem(page, IDC_DETAIL_ITEM_LABEL);
    // Moving the label by hand leaves a mark: it stays at 1 if the next size message is skipped
    // and is put back if the page is laid out again.
    SetWindowPos(label, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(page, WM_SIZE, 0, MAKELPARAM(300, 400));
    EXPECT_EQ(1, RectOf(IDC_DETAIL_ITEM_LABEL).left);
    // One pixel more in width counts as a new size.
    SendMessageW(page, WM_SIZE, 0, MAKELPARAM(301, 400));
    EXPECT_NE(1, RectOf(IDC_DETAIL_ITEM_LABEL).left);
    FreeRecord(record);
}

} // namespace
