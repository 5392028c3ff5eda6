// The display settings dialog: the boxes from the word and the word from the boxes, and the
// command's rules for the current and the other orientation's half and the year.
#include "tests/settings/settings_fixture.h"

namespace
{

// Ties box ids to bits of the display word. Boxes 264 to 267 are bits 0 to 3 for portrait, 268 to
// 271 are bits 16 to 19 for landscape, and 272 is the year box, which is read from bit 15 but
// written to bits 15 and 31.
class DisplaySettingsTest : public SettingsDialogTest
{
  protected:
    // Gives the list two rows, with the entry of 2 March on top as the newer one.
    void BuildLedger()
    {
        ItemRecord *food = AddItem(1, L"食費");
        AddArticle(food, 1, L"昼食");
        AddEntry(2026, 3, 2, 1, 1, 800);
        AddEntry(2026, 3, 1, 1, 1, 650);
    }
    static const int BOXES[9];
    static std::vector<int> CheckedBoxes(HWND dlg)
    {
        std::vector<int> checked;
        for (int id : BOXES)
            if (SendDlgItemMessageW(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED)
                checked.push_back(id);
        return checked;
    }
    static void SetBoxes(HWND dlg, const std::vector<int> &checked)
    {
        // Clearing first makes the outcome independent of what the dialog had ticked. BM_SETCHECK
        // sends no click notification, so the dialog sees the new state when it reads the boxes.
        for (int id : BOXES)
            SendDlgItemMessageW(dlg, id, BM_SETCHECK, BST_UNCHECKED, 0);
        for (int id : checked)
            SendDlgItemMessageW(dlg, id, BM_SETCHECK, BST_CHECKED, 0);
    }
    static DWORD StoredDisplayFlags()
    {
        // The marker is what a test expects back when nothing has been stored, so it must not
        // equal a word that a case stores.
        return StoredValue(DBSEL_CONFIGURE, &g_app.DisplayFlags, (DWORD)0xDEADBEEF);
    }
};

// CheckedBoxes collects in this order, so expected lists must be ascending.
const int DisplaySettingsTest::BOXES[9] = {264, 265, 266, 267, 268, 269, 270, 271, 272};

TEST_F(DisplaySettingsTest, BoxesShowTheWordAndTheYearBoxItsPortraitBit)
{
    OpenMainWindow();
    // 0x00050002 has bits 1, 16 and 18, hence boxes 265, 268 and 270. Bit 31 alone ticks nothing,
    // since the year box looks at bit 15, and in 0xFFF0FFF0 the bits that have no box are ignored.
    struct Case {
        DWORD flags;
        std::vector<int> checked;
    } cases[] = {
        {0x000F000F, {264, 265, 266, 267, 268, 269, 270, 271}},
        {0x00050002, {265, 268, 270}},
        {0x00008000, {272}},
        {0x80000000, {}},
        {0x80008000, {272}},
        {0xFFF0FFF0, {272}},
    };
    for (const Case &c : cases) {
        g_app.DisplayFlags = c.flags;
        RunTemplate(IDD_DISPLAY_SETTINGS, DisplaySettingsDialogProc, [&](HWND dlg) {
            EXPECT_EQ(c.checked, CheckedBoxes(dlg)) << std::hex << c.flags;
            Press(dlg, IDCANCEL);
        });
        // Cancel must leave even the bits that no box shows.
        EXPECT_EQ(c.flags, g_app.DisplayFlags);
    }
}

TEST_F(DisplaySettingsTest, OkBuildsTheWordFromTheBoxesAlone)
{
    OpenMainWindow();
    // The old word does not shine through: bit 4 of 0x0001001F is gone afterwards, and 0x80000000
    // with no box ticked becomes 0. Boxes 265 and 271 give 0x2 and 0x80000, together 0x00080002.
    struct Case {
        DWORD before;
        std::vector<int> checked;
        DWORD after;
    } cases[] = {
        {0x0001001F, {264, 265, 266, 267, 268}, 0x0001000F}, // bit 4 has no box
        {0x000F000F, {272}, 0x80008000},
        {0x80000000, {}, 0},
        {0x000F000F, {265, 271}, 0x00080002},
    };
    for (const Case &c : cases) {
        g_app.DisplayFlags = c.before;
        INT_PTR result =
            RunTemplate(IDD_DISPLAY_SETTINGS, DisplaySettingsDialogProc, [&](HWND dlg) {
                SetBoxes(dlg, c.checked);
                Press(dlg, IDOK);
            });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(c.after, g_app.DisplayFlags) << std::hex << c.before;
    }
    // The text of each box, the two with an ideographic space at their end.
    RunTemplate(IDD_DISPLAY_SETTINGS, DisplaySettingsDialogProc, [&](HWND dlg) {
        std::vector<std::wstring> texts;
        // 192 and 193 are the headings of the two halves, so they are not among BOXES.
        for (int id : {192, 264, 265, 266, 267, 193, 268, 269, 270, 271, 272})
            texts.push_back(WindowText(GetDlgItem(dlg, id)));
        std::vector<std::wstring> expected = {L"縦画面時",
                                              L"日付　",
                                              L"項目名",
                                              L"品目名",
                                              L"金額　",
                                              L"横画面時",
                                              L"日付　",
                                              L"項目名",
                                              L"品目名",
                                              L"金額　",
                                              L"日付表示に年を含まない"};
        EXPECT_EQ(expected, texts);
        EXPECT_EQ(L"表示設定", WindowText(dlg));
        Press(dlg, IDCANCEL);
    });
}

TEST_F(DisplaySettingsTest, CancelAndCloseKeepTheWordAndTheList)
{
    BuildLedger();
    OpenMainWindow();
    std::vector<std::vector<std::wstring>> rows = ListViewRows(List());
    // IDCANCEL matters for WM_COMMAND, where it names the button; WM_CLOSE makes no use of it.
    for (UINT msg : {(UINT)WM_COMMAND, (UINT)WM_CLOSE}) {
        RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
            // The boxes are changed first, so that a cancel which took them over would show in the
            // word and in the rows.
            SetBoxes(dlg, {264, 272});
            PostMessageW(dlg, msg, IDCANCEL, 0);
        });
        EXPECT_EQ(DISP_DEFAULT, g_app.DisplayFlags) << msg;
        EXPECT_EQ(rows, ListViewRows(List())) << msg;
    }
    EXPECT_EQ(0xDEADBEEFu, StoredDisplayFlags());
}

// In portrait the landscape half waits for a turn; it is neither applied nor stored now.
TEST_F(DisplaySettingsTest, OtherOrientationsHalfWaits)
{
    BuildLedger();
    OpenMainWindow();
    RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
        // The four portrait boxes stay ticked, so the list keeps four columns; of the landscape
        // half, box 268 alone remains.
        SetBoxes(dlg, {264, 265, 266, 267, 268});
        Press(dlg, IDOK);
    });
    // Gives a rebuild or a store time to happen, so that its absence below means something.
    PumpFor(50);
    EXPECT_EQ(0x0001000Fu, g_app.DisplayFlags);
    EXPECT_EQ(4, ListViewColumnCount(List()));
    EXPECT_EQ(0xDEADBEEFu, StoredDisplayFlags());
}

TEST_F(DisplaySettingsTest, CurrentHalfRebuildsTheColumnsAndIsStored)
{
    BuildLedger();
    OpenMainWindow();
    RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
        // Portrait boxes 265 and 267 give 0xA and the full landscape half gives 0xF, so 0x000F000A
        // is stored and two columns remain.
        SetBoxes(dlg, {265, 267, 268, 269, 270, 271});
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnCount(List()) == 2; }));
    // Rows are awaited separately, as the new columns can be there before the list is filled
    // again.
    ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(List()) == 2; }));
    EXPECT_EQ(L"項目名", ListViewColumnTitle(List(), 0));
    // The column title lacks the ideographic space that ends the box's label.
    EXPECT_EQ(L"金額", ListViewColumnTitle(List(), 1));
    EXPECT_EQ(0x000F000Au, StoredDisplayFlags());
}

// The year box alone changes no column but the dates, which the list shows again.
TEST_F(DisplaySettingsTest, YearBoxRefillsTheDates)
{
    BuildLedger();
    OpenMainWindow();
    std::wstring withYear = ListViewCellText(List(), 0, COLUMN_DATE);
    // Makes sure the date shows the year to begin with, or its later absence would prove nothing.
    ASSERT_NE(std::wstring::npos, withYear.find(L"2026"));
    RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
        // BM_CLICK toggles this box as a tap would and leaves the others as the dialog set them,
        // so the result is the default plus the year flag.
        SendDlgItemMessageW(dlg, IDC_NO_YEAR, BM_CLICK, 0, 0);
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([&] {
        // The row count is part of the condition because a list emptied for the refill has no year
        // in its first cell either.
        return ListViewRowCount(List()) == 2 &&
               ListViewCellText(List(), 0, COLUMN_DATE).find(L"2026") == std::wstring::npos;
    }));
    EXPECT_EQ(DISP_DEFAULT | DISP_NO_YEAR, g_app.DisplayFlags);
    EXPECT_EQ(MonthDay(EntryAt(0)), ListViewCellText(List(), 0, COLUMN_DATE));
    EXPECT_EQ(4, ListViewColumnCount(List()));
    EXPECT_EQ(DISP_DEFAULT | DISP_NO_YEAR, StoredDisplayFlags());
}

} // namespace
