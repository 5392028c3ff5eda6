// The item settings dialog: flag texts, Enter stepping the flags, Cancel, WM_CLOSE and OK,
// and the widths of its two columns.
#include "tests/settings/settings_fixture.h"
#include "ui/layout/layout.h"
#include "ui/layout/orientation.h"

namespace
{

// Puts a few items in memory, opens the item settings dialog on them, and checks the flags in the
// list view's cells, in the records and in the stored database. Items are added before
// OpenMainWindow; then RunTemplate drives the dialog alone, or RunCommand goes through the menu
// command where storing or the main window's reaction counts. While the dialog is open, a record's
// Flag holds the edited flags in its low half and the found ones in its high half, and closing
// leaves one of the two. The last two tests check column widths, which pack a portrait width (low
// half) and a landscape width (high half) into one DWORD.
class ItemSettingsTest : public SettingsDialogTest
{
  protected:
    // Gives three different starting flags, so that a row mixed up with another shows: food "--",
    // pay "-I", fares "HI".
    void BuildItems()
    {
        food = AddItem(1, L"食費");
        pay = AddItem(2, L"給料", ITEM_INCOME);
        fares = AddItem(3, L"交通費", ITEM_HIDDEN | ITEM_INCOME);
        AddArticle(food, 1, L"昼食");
        AddArticle(pay, 1, L"月給");
        AddArticle(fares, 1, L"電車");
    }
    static HWND List(HWND dlg)
    {
        return GetDlgItem(dlg, IDC_ITEM_LIST);
    }
    // The rows may not be there yet when the callback starts, so a test that reads or selects rows
    // waits here first. ASSERT_TRUE needs a function that returns void.
    static void WaitForRows(HWND dlg)
    {
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(List(dlg)) > 0; }));
    }
    // Enter as the list view sees it; real keys are in the input tests.
    static void PressEnterOnRow(HWND dlg, int row)
    {
        HWND list = List(dlg);
        // A negative row skips the selection and sends the key alone, leaving the selection as it
        // is.
        if (row >= 0) {
            LVITEMW state = {};
            state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(list, LVM_SETITEMSTATE, row, (LPARAM)&state);
            SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
        }
        SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
        // Lets messages posted by the key handling run before the caller reads the cells.
        PumpFor(20);
    }
    static std::vector<std::wstring> FlagColumn(HWND dlg)
    {
        std::vector<std::wstring> texts;
        for (const auto &row : ListViewRows(List(dlg)))
            texts.push_back(row[0]);
        return texts;
    }
    // Null until BuildItems runs. Tests read Flag through these after the dialog has ended, so the
    // dialog has to edit the records in place.
    ItemRecord *food = nullptr, *pay = nullptr, *fares = nullptr;
};

TEST_F(ItemSettingsTest, RowsShowEachItemsFlagTextAndName)
{
    AddItem(1, L"なし", 0);
    AddItem(2, L"非表示", ITEM_HIDDEN);
    AddItem(3, L"収入", ITEM_INCOME);
    AddItem(4, L"両方", ITEM_HIDDEN | ITEM_INCOME);
    // 0x10 has neither flag bit set, so the text is "--" although the flag is not 0.
    AddItem(5, L"ほか", 0x10);
    OpenMainWindow();
    RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
        WaitForRows(dlg);
        std::vector<std::vector<std::wstring>> expected = {{L"--", L"なし"},
                                                           {L"H-", L"非表示"},
                                                           {L"-I", L"収入"},
                                                           {L"HI", L"両方"},
                                                           {L"--", L"ほか"}};
        EXPECT_EQ(expected, ListViewRows(List(dlg)));
        EXPECT_EQ(L"属性", ListViewColumnTitle(List(dlg), 0));
        EXPECT_EQ(L"項目名", ListViewColumnTitle(List(dlg), 1));
        EXPECT_EQ(L"H=非表示/I=収入", WindowText(GetDlgItem(dlg, IDC_ITEM_LEGEND)));
        EXPECT_EQ(L"項目設定", WindowText(dlg));
        // While open, the high half keeps the flags the dialog found.
        EXPECT_EQ(0x00100010u, g_app.Items.Next->Next->Next->Next->Next->Flag);
        Press(dlg, IDCANCEL);
    });
}

TEST_F(ItemSettingsTest, EnterStepsTheFlagsRoundAndClearsOtherBits)
{
    AddItem(1, L"ほか", 0x14);
    OpenMainWindow();
    RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
        WaitForRows(dlg);
        std::vector<std::wstring> seen;
        // Each press adds 1 to the low half and masks it to two bits: 0x15 gives 1 "H-", then 2
        // "-I", 3 "HI", and 4 wraps to 0 "--". The row has to stay selected, or the next Enter
        // would have nothing to act on.
        for (int press = 0; press < 4; press++) {
            PressEnterOnRow(dlg, 0);
            seen.push_back(ListViewCellText(List(dlg), 0, 0));
            EXPECT_EQ(0, ListViewSelectedRow(List(dlg)));
        }
        // 0x14 + 1 keeps only the two flag bits: "H-" first.
        EXPECT_EQ((std::vector<std::wstring>{L"H-", L"-I", L"HI", L"--"}), seen);
        // The low half has come round to 0, while the high half still holds the 0x14 that Cancel
        // would need.
        EXPECT_EQ(0x00140000u, g_app.Items.Next->Flag);
        Press(dlg, IDOK);
    });
    // OK keeps the low half and drops the high one, so 0x00140000 becomes 0.
    EXPECT_EQ(0u, g_app.Items.Next->Flag);
}

TEST_F(ItemSettingsTest, EnterWithNoRowSelectedChangesNothing)
{
    BuildItems();
    OpenMainWindow();
    RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
        WaitForRows(dlg);
        PressEnterOnRow(dlg, -1);
        EXPECT_EQ((std::vector<std::wstring>{L"--", L"-I", L"HI"}), FlagColumn(dlg));
        Press(dlg, IDOK);
    });
    EXPECT_EQ(0u, food->Flag);
}

// Cancel and a close by the system both put back every item, whatever was pressed.
TEST_F(ItemSettingsTest, CancelAndCloseRestoreEveryItem)
{
    BuildItems();
    OpenMainWindow();
    struct Case {
        const char *name;
        UINT msg;
        WPARAM wParam;
        // The close ends with 16 and not with IDCANCEL, so the two ways out can be told apart by
        // the result.
        INT_PTR result;
    } cases[] = {{"cancel", WM_COMMAND, IDCANCEL, IDCANCEL}, {"close", WM_CLOSE, 0, 16}};
    // Both cases run on the same records. The second starts from the right flags only if the first
    // put them back.
    for (const Case &c : cases) {
        INT_PTR result = RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
            WaitForRows(dlg);
            PressEnterOnRow(dlg, 0);
            // Three presses take fares from 3 "HI" through 0 and 1 to 2 "-I"; pay is left alone
            // and shows "-I" all the time.
            PressEnterOnRow(dlg, 2);
            PressEnterOnRow(dlg, 2);
            PressEnterOnRow(dlg, 2);
            EXPECT_EQ((std::vector<std::wstring>{L"H-", L"-I", L"-I"}), FlagColumn(dlg)) << c.name;
            PostMessageW(dlg, c.msg, c.wParam, 0);
        });
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(0u, food->Flag) << c.name;
        EXPECT_EQ((DWORD)ITEM_INCOME, pay->Flag) << c.name;
        EXPECT_EQ((DWORD)(ITEM_HIDDEN | ITEM_INCOME), fares->Flag) << c.name;
    }
}

TEST_F(ItemSettingsTest, OkRewritesTheItemsAndAnIncomeFlagChangesTheSubtotal)
{
    BuildItems();
    AddEntry(2026, 3, 2, 1, 1, 800);
    AddEntry(2026, 3, 1, 2, 1, 5000);
    OpenMainWindow();
    // Income counts against expenses: 800 spent less 5000 earned is -4200.
    EXPECT_EQ(Money(800 - 5000), Subtotal());
    // Emptied before the command, so that any text found in it later shows that the main window
    // has filled its sums again.
    SetWindowTextW(g_app.CashText, L"");
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) {
        WaitForRows(dlg);
        PressEnterOnRow(dlg, 1); // "-I" to "HI": still income
        PressEnterOnRow(dlg, 1); // "HI" to "--": an expense now
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([] { return WindowText(g_app.CashText) != L""; }));
    // With its income bit gone, the 5000 is added instead of subtracted, which gives 5800.
    EXPECT_EQ(Money(800 + 5000), Subtotal());
    EXPECT_EQ((std::vector<DWORD>{0, 0, ITEM_HIDDEN | ITEM_INCOME}), StoredItemFlags());
}

TEST_F(ItemSettingsTest, OkWithNoChangeStillRewritesAndCancelStoresNothing)
{
    BuildItems();
    OpenMainWindow();
    // The items are in memory only up to here. Nothing has been stored, so a list that is still
    // empty after Cancel proves that Cancel wrote nothing.
    EXPECT_EQ(std::vector<DWORD>{}, StoredItemFlags());
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) { Press(dlg, IDCANCEL); });
    EXPECT_EQ(std::vector<DWORD>{}, StoredItemFlags());
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) { Press(dlg, IDOK); });
    EXPECT_EQ((std::vector<DWORD>{0, ITEM_INCOME, ITEM_HIDDEN | ITEM_INCOME}), StoredItemFlags());
}

// A rewrite that fails is told, and the items reach the volume with the next store.
TEST_F(ItemSettingsTest, FailedRewriteIsToldAndStoredLater)
{
    BuildItems();
    OpenMainWindow();
    BlockVolume();
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) {
        WaitForRows(dlg);
        PressEnterOnRow(dlg, 0);
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_NE(std::wstring::npos, messages[0].find(L"保存できませんでした"));
    EXPECT_TRUE(g_app.UnstoredDatabases & DBSEL_ITEM);
    // The failed store does not undo the edit: memory keeps the new flag, and the DBSEL_ITEM bit
    // marks it as still to be written.
    EXPECT_EQ((DWORD)ITEM_HIDDEN, food->Flag);
    UnblockVolume();
    // This writes a record of another database, DBSEL_CONFIGURE, and the waiting items have to go
    // out along with it.
    EXPECT_TRUE(
        CheckStored(main, WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY), DBSEL_CONFIGURE));
    EXPECT_EQ((std::vector<DWORD>{ITEM_HIDDEN, ITEM_INCOME, ITEM_HIDDEN | ITEM_INCOME}),
              StoredItemFlags());
}

// Portrait here; the landscape half is in the input tests, which turn the screen.
TEST_F(ItemSettingsTest, ColumnWidthsComeFromThePortraitHalfOrItsDefault)
{
    BuildItems();
    OpenMainWindow();
    struct Case {
        const char *name;
        DWORD stored[2];
        bool defaults;
    } cases[] = {{"unset", {0x00500000, 0x00600000}, true},
                 {"set", {0x00500031, 0x00600042}, false}};
    for (const Case &c : cases) {
        g_app.ItemColumnWidths[0] = c.stored[0];
        g_app.ItemColumnWidths[1] = c.stored[1];
        RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
            WaitForRows(dlg);
            HWND list = List(dlg);
            RECT client;
            GetClientRect(dlg, &client);
            SIZE attribute = {};
            // The attribute column's default is the width of its title with one more full-width
            // character in front.
            ASSERT_TRUE(MeasureText(list, L"＠属性", &attribute));
            // The name column gets what is left of the client width after the attribute column,
            // two borders and a vertical scroll bar, so the default columns fit without scrolling
            // sideways.
            int name = client.right - (attribute.cx + 2 * GetSystemMetrics(SM_CXBORDER) +
                                       GetSystemMetrics(SM_CXVSCROLL));
            int wantAttribute = c.defaults ? attribute.cx : 0x31;
            int wantName = c.defaults ? name : 0x42;
            EXPECT_EQ(wantAttribute, ListViewColumnWidth(list, 0)) << c.name;
            EXPECT_EQ(wantName, ListViewColumnWidth(list, 1)) << c.name;
            // The width in use is written back to the low half, even when it is a default. The
            // landscape half has to come through unchanged.
            EXPECT_EQ(MAKELONG(wantAttribute, 0x50), g_app.ItemColumnWidths[0]) << c.name;
            EXPECT_EQ(MAKELONG(wantName, 0x60), g_app.ItemColumnWidths[1]) << c.name;
            // The legend along the bottom edge, the list above it, both full width.
            RECT legend, rows;
            GetWindowRect(GetDlgItem(dlg, IDC_ITEM_LEGEND), &legend);
            GetWindowRect(list, &rows);
            RectToClient(dlg, &legend);
            RectToClient(dlg, &rows);
            EXPECT_EQ(client.bottom, legend.bottom) << c.name;
            EXPECT_EQ(legend.top, rows.bottom) << c.name;
            EXPECT_EQ(client.right, legend.right - legend.left) << c.name;
            EXPECT_EQ(client.right, rows.right - rows.left) << c.name;
            Press(dlg, IDCANCEL);
        });
    }
}

// A column dragged to nothing stores 0, and the new layout gives it its default again.
TEST_F(ItemSettingsTest, ZeroWidthFallsBackToTheDefault)
{
    BuildItems();
    OpenMainWindow();
    g_app.ItemColumnWidths[0] = 0x00500031;
    RunTemplate(IDD_ITEM_SETTINGS, ItemSettingsDialogProc, [&](HWND dlg) {
        WaitForRows(dlg);
        HWND list = List(dlg);
        // Builds by hand the notification a header control sends when the user lets go of a column
        // edge, here with the column at width 0.
        HDITEMW item = {};
        item.mask = HDI_WIDTH;
        item.cxy = 0;
        NMHEADERW notification = {};
        notification.hdr.hwndFrom = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
        notification.hdr.idFrom = 0;
        notification.hdr.code = HDN_ENDTRACKW;
        notification.iItem = 0;
        notification.pitem = &item;
        SendMessageW(dlg, WM_NOTIFY, 0, (LPARAM)&notification);
        // The handler stores the 0 at once and keeps the landscape 0x50. The default comes only
        // with the later layout, so this check has to stand before the pumping below.
        EXPECT_EQ(0x00500000u, g_app.ItemColumnWidths[0]);
        SIZE attribute = {};
        ASSERT_TRUE(MeasureText(list, L"＠属性", &attribute));
        ASSERT_TRUE(PumpUntil([&] { return ListViewColumnWidth(list, 0) == attribute.cx; }));
        EXPECT_EQ(MAKELONG(attribute.cx, 0x50), g_app.ItemColumnWidths[0]);
        // A notification of another list's header stores nothing.
        notification.hdr.hwndFrom = dlg;
        // If this were taken, the stored value would read 0x00500007.
        item.cxy = 7;
        SendMessageW(dlg, WM_NOTIFY, 0, (LPARAM)&notification);
        EXPECT_EQ(MAKELONG(attribute.cx, 0x50), g_app.ItemColumnWidths[0]);
        Press(dlg, IDOK);
    });
}

} // namespace
