// The entry dialog on a turned screen: the frame, its tabs and the detail page take the new
// size and the page lays its rows out again. Alone: it turns the screen.
#include "tests/entry/entry_fixture.h"
#include "ui/layout/layout.h"

namespace
{

class EntryTurnTest : public EntryTest
{
  protected:
    int portraitWidth = 0, portraitHeight = 0;
    void SetUp() override
    {
        EntryTest::SetUp();
        portraitWidth = GetSystemMetrics(SM_CXSCREEN);
        portraitHeight = GetSystemMetrics(SM_CYSCREEN);
        if (portraitWidth > portraitHeight)
            GTEST_SKIP() << "the screen does not start in portrait";
        AddItem(1, L"食費");
        OpenMainWindow();
    }
    void TearDown() override
    {
        if (portraitWidth) {
            EXPECT_TRUE(TurnScreen(portraitWidth, portraitHeight));
        }
        EntryTest::TearDown();
    }
    static SIZE ClientSize(HWND hwnd)
    {
        RECT rc;
        GetClientRect(hwnd, &rc);
        return {rc.right, rc.bottom};
    }
};

TEST_F(EntryTurnTest, TurningTheScreenLaysTheDialogAndTheDetailPageOutAgain)
{
    PaymentRecord *record = NewRecord();
    INT_PTR result = RunEntryDialog(record, [&](HWND dialog) {
        HWND page = DetailPage(dialog), tabs = GetDlgItem(dialog, IDC_ENTRY_TABS);
        EXPECT_EQ(portraitWidth, ClientSize(dialog).cx);
        HWND date = GetDlgItem(page, IDC_DETAIL_DATE);
        RECT before;
        GetWindowRect(date, &before);
        RectToClient(page, &before);
        // Moved away here, it is back in its column only when the page is laid out again.
        SetWindowPos(date, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

        ASSERT_TRUE(TurnScreen(portraitHeight, portraitWidth));
        ASSERT_TRUE(PumpUntil([&] { return ClientSize(dialog).cx == portraitHeight; }));
        PumpFor(100);
        EXPECT_EQ(ClientSize(dialog).cx, ClientSize(tabs).cx);
        EXPECT_EQ(ClientSize(dialog).cy, ClientSize(tabs).cy);
        RECT pageRect;
        GetWindowRect(page, &pageRect);
        EXPECT_EQ(portraitHeight, pageRect.right - pageRect.left);
        EXPECT_LT(pageRect.bottom - pageRect.top, ClientSize(dialog).cy) << "the tabs below";
        EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL)
            << "four rows are taller than a landscape page here";
        RECT after;
        GetWindowRect(date, &after);
        RectToClient(page, &after);
        EXPECT_EQ(before.left, after.left) << "the same field column";
        EXPECT_EQ(before.top, after.top);
        TapSoftKey(dialog, 1);
    });
    EXPECT_EQ(IDCANCEL, result);
    FreeRecord(record);
}

} // namespace
