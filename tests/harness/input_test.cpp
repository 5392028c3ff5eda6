// Real input through the system's queue, proven on plain common controls. These tests
// run alone: input goes to whatever window is under the pointer or has the focus.
#include "tests/harness/plain_controls.h"

namespace
{

// The header tells the list of a click and the list sends LVN_COLUMNCLICK to the frame, whose
// procedure records the column. Clicking 2 before 0 also proves the order.
TEST_F(PlainControls, RealClicksOnTheHeaderReachTheParent)
{
    HWND list = CreateReportList();
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    // The vector is static and may still hold clicks from an earlier test.
    clickedColumns.clear();
    for (int column : {2, 0}) {
        RECT rc;
        SendMessageW(header, HDM_GETITEMRECT, column, (LPARAM)&rc);
        ClickClient(header, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    }
    ASSERT_TRUE(PumpUntil([] { return clickedColumns.size() == 2; }, 2000));
    EXPECT_EQ(2, clickedColumns[0]);
    EXPECT_EQ(0, clickedColumns[1]);
}

TEST_F(PlainControls, RealClickDropsAComboBoxDown)
{
    HWND combo = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                                 10, 150, 120, frame, (HMENU)40, nullptr, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"食費");
    SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)L"交通費");
    RECT rc;
    GetClientRect(combo, &rc);
    // Five pixels in from the right edge lies on the drop-down arrow.
    ClickClient(combo, {rc.right - 5, rc.bottom / 2});
    EXPECT_TRUE(
        PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 2000));
    // Nothing is selected yet, so Down moves to the first entry and Return accepts it and closes
    // the list.
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_TRUE(
        PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 2000));
    EXPECT_EQ(L"食費", WindowText(combo));
}

TEST_F(PlainControls, TypedTextAndKeysReachAFocusedEdit)
{
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 24,
                                frame, (HMENU)41, nullptr, nullptr);
    // Keyboard input goes to the focus window of the foreground thread, so the frame has to come
    // forward before the edit can receive keys.
    SetForegroundWindow(frame);
    SetFocus(edit);
    TypeText(L"12a食費");
    // Backspace takes off the last character typed, leaving four of the five.
    PressKey(VK_BACK);
    EXPECT_TRUE(PumpUntil([&] { return WindowText(edit) == L"12a食"; }, 2000))
        << WindowText(edit).size();
}

} // namespace
