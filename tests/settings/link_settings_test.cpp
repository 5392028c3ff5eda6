// The link settings dialog: the four combos excluding each other's items, what OK stores,
// the read-only mode while entries exist, and LinkEnabled.
#include "tests/settings/settings_fixture.h"

namespace
{

// Drives the four link combos, each of which assigns one item to a link type, and checks their
// rows, the chosen texts and the resulting g_app.LinkItems. An entry there is an item's index, or
// 0 for "未設定". Most tests choose through Choose, which also sends the notification that makes the
// dialog refill the other combos, and then end with OK or Cancel. Tests using RunTemplate look at
// the dialog and LinkItems alone; those using RunCommand also cover LinkEnabled and the stored
// configuration.
class LinkSettingsTest : public SettingsDialogTest
{
  protected:
    static HWND Combo(HWND dlg, int type)
    {
        // The type runs from 0 to 3, which needs the four combo ids to be consecutive.
        return GetDlgItem(dlg, IDC_LINK_COMBO_A + type);
    }
    // Chooses the text in the combo and closes its list, as the user does.
    static void Choose(HWND dlg, int type, const WCHAR *text)
    {
        HWND combo = Combo(dlg, type);
        // The -1 searches from the first row. CB_SELECTSTRING takes the first row that begins with
        // the text, and it sends the parent no notification, so the CBN_CLOSEUP below has to be
        // sent by hand.
        SendMessageW(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)text);
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_LINK_COMBO_A + type, CBN_CLOSEUP),
                     (LPARAM)combo);
    }
    static std::vector<std::wstring> Chosen(HWND dlg)
    {
        std::vector<std::wstring> texts;
        for (int type = 0; type < 4; type++)
            texts.push_back(WindowText(Combo(dlg, type)));
        return texts;
    }
    static WORD StoredLink(int type)
    {
        // 0xBEEF is no index used in these tests, so it cannot pass for a stored 0 or a stored
        // item.
        return StoredValue(DBSEL_CONFIGURE, &g_app.LinkItems[type], (WORD)0xBEEF);
    }
    using Strings = std::vector<std::wstring>;
};

TEST_F(LinkSettingsTest, ChosenItemsAreOfferedInNoOtherCombo)
{
    AddItem(1, L"X");
    AddItem(2, L"Y");
    AddItem(3, L"Z");
    OpenMainWindow();
    RunTemplate(IDD_LINK_SETTINGS, LinkSettingsDialogProc, [&](HWND dlg) {
        for (int type = 0; type < 4; type++)
            EXPECT_EQ((Strings{L"未設定", L"X", L"Y", L"Z"}), ComboBoxRows(Combo(dlg, type)));
        EXPECT_EQ((Strings{L"未設定", L"未設定", L"未設定", L"未設定"}), Chosen(dlg));
        Choose(dlg, 0, L"X");
        // A combo keeps its own choice among its rows; only the other three lose X.
        EXPECT_EQ((Strings{L"未設定", L"X", L"Y", L"Z"}), ComboBoxRows(Combo(dlg, 0)));
        for (int type = 1; type < 4; type++)
            EXPECT_EQ((Strings{L"未設定", L"Y", L"Z"}), ComboBoxRows(Combo(dlg, type)));
        Choose(dlg, 1, L"Y");
        EXPECT_EQ((Strings{L"未設定", L"X", L"Z"}), ComboBoxRows(Combo(dlg, 0)));
        EXPECT_EQ((Strings{L"未設定", L"Y", L"Z"}), ComboBoxRows(Combo(dlg, 1)));
        EXPECT_EQ((Strings{L"未設定", L"Z"}), ComboBoxRows(Combo(dlg, 2)));
        EXPECT_EQ((Strings{L"未設定", L"Z"}), ComboBoxRows(Combo(dlg, 3)));
        // Back to "未設定": X is offered everywhere again.
        Choose(dlg, 0, L"未設定");
        EXPECT_EQ((Strings{L"未設定", L"X", L"Z"}), ComboBoxRows(Combo(dlg, 2)));
        // Refilling the rows must not lose a choice: Y is still chosen in the second combo after
        // all these changes.
        EXPECT_EQ((Strings{L"未設定", L"Y", L"未設定", L"未設定"}), Chosen(dlg));
        Press(dlg, IDOK);
    });
    EXPECT_EQ(0, g_app.LinkItems[0]);
    EXPECT_EQ(2, g_app.LinkItems[1]);
}

TEST_F(LinkSettingsTest, LongestNameStaysChosenAndSameNamesStoreTheFirst)
{
    AddItem(1, L"短い");
    // The indexes have gaps, so storing a row position instead of an item index would show: this
    // item is second in the list but has index 4.
    AddItem(4, L"とても長い項目の名前です");
    AddItem(7, L"同名");
    AddItem(9, L"同名");
    OpenMainWindow();
    // Points at the later of the two items with the same name. OK looks the item up by the text
    // shown, so it finds index 7 before 9.
    g_app.LinkItems[3] = 9;
    RunTemplate(IDD_LINK_SETTINGS, LinkSettingsDialogProc, [&](HWND dlg) {
        EXPECT_EQ(L"同名", WindowText(Combo(dlg, 3)));
        Choose(dlg, 0, L"とても長い項目の名前です");
        EXPECT_EQ(L"とても長い項目の名前です", WindowText(Combo(dlg, 0)));
        Press(dlg, IDOK);
    });
    EXPECT_EQ(4, g_app.LinkItems[0]);
    // Shown by the second item's index, stored as the first one's.
    EXPECT_EQ(7, g_app.LinkItems[3]);
}

TEST_F(LinkSettingsTest, StoredIndexOfNoItemShowsEmptyAndStoresZero)
{
    AddItem(1, L"X");
    OpenMainWindow();
    // No item has index 5, as when the assigned item is gone.
    g_app.LinkItems[2] = 5;
    INT_PTR result = RunTemplate(IDD_LINK_SETTINGS, LinkSettingsDialogProc, [&](HWND dlg) {
        EXPECT_EQ(L"未設定", WindowText(Combo(dlg, 2)));
        Press(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, g_app.LinkItems[2]);
}

// While entries exist each combo holds its assignment alone, and nothing changes.
TEST_F(LinkSettingsTest, ReadOnlyWithEntries)
{
    ItemRecord *x = AddItem(1, L"X");
    AddItem(2, L"Y");
    AddItem(3, L"同名");
    AddItem(4, L"同名");
    AddArticle(x, 1, L"a");
    // A single entry is enough to make the dialog read-only, even though it belongs to X, which is
    // not linked.
    AddEntry(2026, 3, 1, 1, 1, 100);
    OpenMainWindow();
    g_app.LinkItems[0] = 2;
    // Index 4 is the second "同名". Looking it up by name would give 3, so the 4 found after OK
    // shows that this mode writes nothing back.
    g_app.LinkItems[2] = 4;
    struct Case {
        const char *name;
        WORD command;
    } cases[] = {{"確認", IDCANCEL}, {"title ok", IDOK}};
    for (const Case &c : cases) {
        RunTemplate(IDD_LINK_SETTINGS, LinkSettingsDialogProc, [&](HWND dlg) {
            EXPECT_EQ((Strings{L"Y"}), ComboBoxRows(Combo(dlg, 0))) << c.name;
            EXPECT_EQ((Strings{L"未設定"}), ComboBoxRows(Combo(dlg, 1))) << c.name;
            EXPECT_EQ((Strings{L"同名"}), ComboBoxRows(Combo(dlg, 2))) << c.name;
            // Even the notification of a closed list must not refill the combo with the other
            // items.
            Choose(dlg, 1, L"未設定");
            EXPECT_EQ((Strings{L"未設定"}), ComboBoxRows(Combo(dlg, 1))) << c.name;
            Press(dlg, c.command);
        });
        EXPECT_EQ(2, g_app.LinkItems[0]) << c.name;
        EXPECT_EQ(4, g_app.LinkItems[2]) << c.name;
    }
}

TEST_F(LinkSettingsTest, CommandSetsLinkEnabledAndStoresTheTypes)
{
    AddItem(1, L"X");
    AddItem(2, L"Y");
    OpenMainWindow();
    RunCommand(IDM_LINK_SETTINGS, [&](HWND dlg) {
        Choose(dlg, 2, L"Y");
        Press(dlg, IDOK);
    });
    // One assigned type of the four is enough to turn links on.
    EXPECT_EQ(1, g_app.LinkEnabled);
    EXPECT_EQ(2, StoredLink(2));
    // All four on "未設定": links are off, and the zeros are stored.
    RunCommand(IDM_LINK_SETTINGS, [&](HWND dlg) {
        EXPECT_EQ(L"Y", WindowText(Combo(dlg, 2)));
        Choose(dlg, 2, L"未設定");
        Press(dlg, IDOK);
    });
    EXPECT_EQ(0, g_app.LinkEnabled);
    EXPECT_EQ(0, StoredLink(2));
    // Cancel changes nothing, LinkEnabled included.
    g_app.LinkEnabled = 1;
    RunCommand(IDM_LINK_SETTINGS, [&](HWND dlg) {
        Choose(dlg, 0, L"X");
        Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(1, g_app.LinkEnabled);
    EXPECT_EQ(0, g_app.LinkItems[0]);
}

TEST_F(LinkSettingsTest, FailedStoreIsToldAndStoredLater)
{
    AddItem(1, L"X");
    OpenMainWindow();
    BlockVolume();
    RunCommand(IDM_LINK_SETTINGS, [&](HWND dlg) {
        Choose(dlg, 1, L"X");
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_TRUE(g_app.UnstoredDatabases & DBSEL_CONFIGURE);
    // The choice stays in memory although the store failed, and the later store writes it from
    // there.
    EXPECT_EQ(1, g_app.LinkItems[1]);
    UnblockVolume();
    EXPECT_TRUE(StoreUnstoredChanges(main));
    EXPECT_EQ(1, StoredLink(1));
}

// Both commands that work on items open nothing while there is none.
TEST_F(LinkSettingsTest, ItemAndLinkCommandsNeedAnItem)
{
    OpenMainWindow();
    for (WORD command : {IDM_ITEM_SETTINGS, IDM_LINK_SETTINGS}) {
        // The callback runs only if a dialog comes up. It then cancels it, so that SendMessageW
        // can return and the test fails instead of hanging.
        bool opened = false;
        DriveModal([&] { return SendMessageW(main, WM_COMMAND, command, 0); },
                   [&](HWND dlg) {
                       opened = true;
                       Press(dlg, IDCANCEL);
                   },
                   300);
        EXPECT_FALSE(opened) << command;
    }
}

} // namespace
