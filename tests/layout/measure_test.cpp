// Measuring sample strings and window texts, converting rectangles, reading the column set.
#include "tests/layout/main_window_frame.h"

namespace
{

class Measure : public MainWindowFrame
{
};

TEST_F(Measure, TextExtentInTheWindowsContext)
{
    for (const WCHAR *text : {L"888888888888", L"＠＠＠", L"@@@@", L"■■", L""}) {
        // Starts at -1, a size no text has, so a call that returned 1 without writing the result
        // would be caught.
        SIZE size = {-1, -1};
        ASSERT_EQ(1, MeasureText(cash, text, &size));
        SIZE expected = Extent(cash, text);
        EXPECT_EQ(expected.cx, size.cx) << text;
        EXPECT_EQ(expected.cy, size.cy) << text;
    }
    // Comparing with Extent alone would pass if both gave a constant; ten eights must also be
    // wider than five.
    SIZE eights, at;
    MeasureText(cash, L"8888888888", &eights);
    MeasureText(cash, L"88888", &at);
    EXPECT_GT(eights.cx, at.cx);
}

// A control draws in the font it was given, not in the one its device context starts with: a
// list view's own font grows with the screen's resolution, so measuring in the context's font
// cut its column titles short on the VGA screen.
TEST_F(Measure, TextOfAControlWithAFontIsMeasuredInThatFont)
{
    // A negative height asks for the character height in pixels. Forty is far from the usual
    // default, so the two fonts can't be mistaken for each other.
    HFONT big = CreateFontW(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                            0, L"IPAGothic");
    ASSERT_TRUE(big);
    for (HWND control : {list, cashLabel}) {
        SendMessageW(control, WM_SETFONT, (WPARAM)big, FALSE);
        SetWindowTextW(control, L"属性");
        HDC dc = GetDC(control);
        // The expected sizes come from a context with the font selected by hand. The old font goes
        // back in before the context is released.
        HGDIOBJ old = SelectObject(dc, big);
        SIZE expected = {}, window = {};
        GetTextExtentPoint32W(dc, L"＠属性", 3, &expected);
        // The window text is measured with a space in front, so its expected size needs the space
        // too.
        GetTextExtentPoint32W(dc, L" 属性", 3, &window);
        SelectObject(dc, old);
        ReleaseDC(control, dc);
        SIZE size = {};
        ASSERT_EQ(1, MeasureText(control, L"＠属性", &size));
        EXPECT_EQ(expected.cx, size.cx);
        EXPECT_EQ(expected.cy, size.cy);
        // Extent selects no font. A different height here proves that MeasureText used the
        // control's font and didn't just agree with the context by chance.
        EXPECT_NE(Extent(control, L"＠属性").cy, size.cy) << "the context's own font";
        ASSERT_EQ(1, MeasureWindowText(control, &size));
        EXPECT_EQ(window.cx, size.cx);
        EXPECT_EQ(window.cy, size.cy);
        // The control lets go of the font before it is deleted after the loop; otherwise it would
        // keep a handle to a deleted object.
        SendMessageW(control, WM_SETFONT, 0, FALSE);
    }
    DeleteObject(big);
}

TEST_F(Measure, NullArgumentsLeaveTheSizeAlone)
{
    // Each call has one null argument and must return 0. The -7 in both fields shows afterwards
    // that none of the failing calls wrote to the size.
    SIZE size = {-7, -7};
    EXPECT_EQ(0, MeasureText(nullptr, L"8", &size));
    EXPECT_EQ(0, MeasureText(cash, nullptr, &size));
    EXPECT_EQ(0, MeasureText(cash, L"8", nullptr));
    EXPECT_EQ(0, MeasureWindowText(nullptr, &size));
    EXPECT_EQ(0, MeasureWindowText(cash, nullptr));
    EXPECT_EQ(-7, size.cx);
    EXPECT_EQ(-7, size.cy);
}

TEST_F(Measure, WindowTextWithASpaceInFront)
{
    SetWindowTextW(cashLabel, L"日付：");
    SIZE size = {};
    ASSERT_EQ(1, MeasureWindowText(cashLabel, &size));
    EXPECT_EQ(Extent(cashLabel, L" 日付：").cx, size.cx);
    // Rules out that the space is dropped: the result must exceed the bare text's width.
    EXPECT_GT(size.cx, Extent(cashLabel, L"日付：").cx);

    // An empty window text still measures as one space, so the width isn't zero.
    SetWindowTextW(cashLabel, L"");
    ASSERT_EQ(1, MeasureWindowText(cashLabel, &size));
    EXPECT_EQ(Extent(cashLabel, L" ").cx, size.cx);
}

TEST_F(Measure, RectangleFromScreenToClient)
{
    // Moves the frame off the screen's origin. At 0, 0 screen and client coordinates would be
    // equal and a missing conversion would go unnoticed.
    SetWindowPos(frame, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(cash, 11, 22, 33, 44, FALSE);
    RECT rect;
    GetWindowRect(cash, &rect);
    ASSERT_EQ(1, RectToClient(frame, &rect));
    EXPECT_EQ(11, rect.left);
    EXPECT_EQ(22, rect.top);
    // Right and bottom are converted as corners, not as a size: 11 + 33 = 44 and 22 + 44 = 66.
    EXPECT_EQ(44, rect.right);
    EXPECT_EQ(66, rect.bottom);
    EXPECT_EQ(0, RectToClient(nullptr, &rect));
    EXPECT_EQ(0, RectToClient(frame, nullptr));
}

// Bit n of the expected set stands for a column with subitem number n, wherever it is placed among
// the positions asked.
struct ColumnSetCase {
    std::vector<int> kinds; // subitem numbers by position
    DWORD columnSet;
};

// Only the positions 0 to 3 are asked.
TEST_F(Measure, ColumnSetOfTheListsColumns)
{
    // Subitems 0 and 3 give 0x1 | 0x8 = 0x9. In the five-column case 5 to 8 give 0x1E0, and the 0
    // at position 4 adds nothing. Two columns of subitem 2 set the same bit once, giving 0x4.
    const ColumnSetCase cases[] = {
        {{}, 0x0},     {{0, 1, 2, 3}, 0xF},      {{1}, 0x2},    {{0, 3}, 0x9},
        {{3, 1}, 0xA}, {{5, 6, 7, 8, 0}, 0x1E0}, {{2, 2}, 0x4},
    };
    for (const ColumnSetCase &c : cases) {
        // Deletes the first column until the call fails, so each case starts with an empty list.
        while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
            ;
        for (size_t position = 0; position < c.kinds.size(); position++) {
            LVCOLUMNW column = {};
            column.mask = LVCF_SUBITEM | LVCF_WIDTH;
            // The subitem number is independent of the position passed to the insert message,
            // which is what lets a case put 3 before 1.
            column.iSubItem = c.kinds[position];
            column.cx = 20;
            SendMessageW(list, LVM_INSERTCOLUMNW, position, (LPARAM)&column);
        }
        EXPECT_EQ(c.columnSet, GetListColumnSet(list)) << c.kinds.size() << " columns";
    }
}

} // namespace
