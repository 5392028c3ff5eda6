// The settings dialogs under real input and with the screen turned: Enter on a row, ticking
// boxes, opening a combo's list, typing digits, keys that are bound to nothing, Ctrl+A, and
// each dialog laid out again for the other orientation. These tests run alone.
#include "tests/settings/settings_fixture.h"
#include "app/app.h"
#include "platform/shell/device_screen.h"
#include "ui/layout/layout.h"
#include "ui/layout/orientation.h"

namespace
{

class SettingsInputTest : public SettingsDialogTest
{
  protected:
    void TearDown() override
    {
        TurnScreen(240, 320);
        PumpFor(50);
        SettingsDialogTest::TearDown();
    }
    static RECT ClientRectOf(HWND dlg, int id)
    {
        RECT rc;
        GetWindowRect(GetDlgItem(dlg, id), &rc);
        RectToClient(dlg, &rc);
        return rc;
    }
    static void ClickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT rc;
        GetClientRect(control, &rc);
        ClickClient(control, {rc.bottom / 2, rc.bottom / 2});
    }
    // Turns the screen and waits until the dialog has its new size.
    static void TurnWith(HWND dlg, int width, int height)
    {
        ASSERT_TRUE(TurnScreen(width, height));
        ASSERT_TRUE(PumpUntil([&] {
            RECT rc;
            GetWindowRect(dlg, &rc);
            return rc.right - rc.left == width;
        }));
        PumpFor(50);
    }
    static HWND SoftKeyBar(HWND dlg)
    {
        HWND bar = FindWindowExW(nullptr, nullptr, L"NuvaroMenuBar", nullptr);
        while (bar && GetParent(bar) != dlg && GetWindow(bar, GW_OWNER) != dlg)
            bar = FindWindowExW(nullptr, bar, L"NuvaroMenuBar", nullptr);
        return bar;
    }
    // A tap on the bar at quarter of its width, in the middle of its height.
    static void TapBarAt(HWND bar, int quarter)
    {
        RECT rc;
        GetClientRect(bar, &rc);
        ClickClient(bar, {rc.right * quarter / 4, rc.bottom / 2});
    }
    static LONG TopRow(HWND list)
    {
        return (LONG)SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
    }
};

TEST_F(SettingsInputTest, EnterOnARowStepsItsFlagsKeepingSelectionAndScroll)
{
    for (int i = 1; i <= 40; i++)
        AddItem((WORD)i, (L"項目" + std::to_wstring(i)).c_str());
    OpenMainWindow();
    int steppedRow = 0;
    LONG top = 0;
    HWND list = nullptr;
    std::vector<std::wstring> seen;
    // One Enter at a time through the dialog's own loop; the fifth, then OK.
    std::function<void(HWND, int)> press = [&](HWND dlg, int count) {
        KeysThen({VK_RETURN}, [&, dlg, count] {
            seen.push_back(ListViewCellText(list, steppedRow, 0));
            EXPECT_EQ(steppedRow, ListViewSelectedRow(list)) << count;
            EXPECT_EQ(top, TopRow(list)) << count;
            if (count < 5)
                press(dlg, count + 1);
            else
                Press(dlg, IDOK);
        });
    };
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) {
        list = GetDlgItem(dlg, IDC_ITEM_LIST);
        ASSERT_TRUE(PumpUntil([&] { return ListViewRowCount(list) == 40; }));
        ScrollRowToTop(list, 20);
        PumpFor(30);
        top = TopRow(list);
        ASSERT_GT(top, 10);
        RECT row = {};
        row.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, top + 2, (LPARAM)&row);
        ClickClient(list, {row.left + 20, (row.top + row.bottom) / 2});
        ASSERT_EQ(top + 2, ListViewSelectedRow(list));
        steppedRow = top + 2;
        press(dlg, 1);
    });
    // Enter is the list's, not the dialog's: the dialog stayed for all five.
    EXPECT_EQ((std::vector<std::wstring>{L"H-", L"-I", L"HI", L"--", L"H-"}), seen);
    // The fifth press left the row hidden, which OK keeps; every other item is as it was.
    std::vector<DWORD> flags;
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        flags.push_back(item->Flag);
    std::vector<DWORD> expected(40, 0);
    expected[steppedRow] = ITEM_HIDDEN;
    EXPECT_EQ(expected, flags);
}

TEST_F(SettingsInputTest, TickedBoxesAndTheSoftKeySetTheWord)
{
    OpenMainWindow();
    RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
        ClickControl(dlg, IDC_PORTRAIT_DATE + 1);  // item name off
        ClickControl(dlg, IDC_LANDSCAPE_DATE + 3); // landscape amount off
        ClickControl(dlg, IDC_NO_YEAR);
        EXPECT_EQ(BST_CHECKED, SendDlgItemMessageW(dlg, IDC_NO_YEAR, BM_GETCHECK, 0, 0));
        // Enter and the action key are bound to nothing.
        KeysThen({VK_RETURN, 0x86}, [dlg] {
            ASSERT_TRUE(IsWindow(dlg));
            EXPECT_EQ(DISP_DEFAULT, g_app.DisplayFlags);
            ASSERT_TRUE(SoftKeyBar(dlg));
            TapBarAt(SoftKeyBar(dlg), 1); // "設定"
        });
    });
    EXPECT_EQ(0x8007800Du, g_app.DisplayFlags);
}

// The landscape half chosen in portrait shows once the screen is turned.
TEST_F(SettingsInputTest, OtherHalfTakesEffectAtTheTurn)
{
    ItemRecord *food = AddItem(1, L"食費");
    AddArticle(food, 1, L"昼食");
    AddEntry(2026, 3, 1, 1, 1, 800);
    OpenMainWindow();
    RunCommand(IDM_DISPLAY_SETTINGS, [&](HWND dlg) {
        for (int id : {IDC_LANDSCAPE_DATE, IDC_LANDSCAPE_DATE + 2})
            SendDlgItemMessageW(dlg, id, BM_SETCHECK, BST_UNCHECKED, 0);
        Press(dlg, IDOK);
    });
    PumpFor(50);
    EXPECT_EQ(4, ListViewColumnCount(List()));
    ASSERT_TRUE(TurnScreen(320, 240));
    ASSERT_TRUE(PumpUntil([&] { return ListViewColumnCount(List()) == 2; }));
    EXPECT_EQ(L"項目名", ListViewColumnTitle(List(), 0));
    EXPECT_EQ(L"金額", ListViewColumnTitle(List(), 1));
}

TEST_F(SettingsInputTest, OpenedComboListRebuildsTheOthers)
{
    AddItem(1, L"X");
    AddItem(2, L"Y");
    AddItem(3, L"Z");
    OpenMainWindow();
    RunCommand(IDM_LINK_SETTINGS, [&](HWND dlg) {
        HWND combo = GetDlgItem(dlg, IDC_LINK_COMBO_A);
        RECT rc;
        GetClientRect(combo, &rc);
        ClickClient(combo, {rc.right - 5, rc.bottom / 2});
        ASSERT_TRUE(PumpUntil([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        KeysThen({VK_DOWN, VK_RETURN}, [dlg, combo] {
            EXPECT_EQ(0, SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(L"X", WindowText(combo));
            EXPECT_EQ((std::vector<std::wstring>{L"未設定", L"Y", L"Z"}),
                      ComboBoxRows(GetDlgItem(dlg, IDC_LINK_COMBO_A + 1)));
            ASSERT_TRUE(IsWindow(dlg)) << "the Enter closed the list only";
            // With the list closed, Enter and the action key are bound to nothing.
            KeysThen({VK_RETURN, 0x86}, [dlg] {
                EXPECT_TRUE(IsWindow(dlg));
                Press(dlg, IDOK);
            });
        });
    });
    EXPECT_EQ(1, g_app.LinkItems[0]);
}

TEST_F(SettingsInputTest, TypedDigitsStopAtTenAndEnterConfirmsNothing)
{
    OpenMainWindow();
    g_app.InitMoney = 5;
    RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, IDC_INITIAL_MONEY);
        ASSERT_EQ(edit, GetFocus());
        SendMessageW(edit, EM_SETSEL, 0, -1);
        TypeText(L"00123456789");
        EXPECT_EQ(L"0012345678", WindowText(edit));
        SetWindowTextW(edit, L"");
        TypeText(L"12345678901234");
        EXPECT_EQ(L"1234567890", WindowText(edit));
        KeysThen({VK_RETURN, 0x86}, [dlg] {
            EXPECT_TRUE(IsWindow(dlg));
            EXPECT_EQ(5, g_app.InitMoney);
            Press(dlg, IDOK);
        });
    });
    EXPECT_EQ(1234567890, g_app.InitMoney);
}

// While entries exist the one key "確認" spans the bar and the navigation bar has "ok"; while
// none do, the left key is "設定" and the navigation bar has "×".
TEST_F(SettingsInputTest, LinkDialogWithEntriesOnlyConfirms)
{
    ItemRecord *x = AddItem(1, L"X");
    AddArticle(x, 1, L"a");
    OpenMainWindow();
    struct Case {
        const char *name;
        bool entries;
        bool navigationButton;
        INT_PTR result;
    } cases[] = {{"editing, left key", false, false, IDOK},
                 {"editing, navigation button", false, true, IDCANCEL},
                 {"shown, left quarter", true, false, IDCANCEL},
                 {"shown, navigation button", true, true, IDOK}};
    for (const Case &c : cases) {
        if (c.entries && !g_app.Payments.Next)
            AddEntry(2026, 3, 1, 1, 1, 100);
        INT_PTR result = RunTemplate(IDD_LINK_SETTINGS, LinkSettingsDialogProc, [&](HWND dlg) {
            if (c.navigationButton) {
                int bar = ShellBarHeight();
                ClickScreen({GetSystemMetrics(SM_CXSCREEN) - bar / 2, bar / 2});
            } else {
                ASSERT_TRUE(SoftKeyBar(dlg)) << c.name;
                TapBarAt(SoftKeyBar(dlg), 1);
            }
        });
        EXPECT_EQ(c.result, result) << c.name;
    }
}

// Counts the commands with identifier 0 that reach the dialog, however they came.
LRESULT CALLBACK CountCommandZero(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR count)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == 0)
        ++*(int *)count;
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, CountCommandZero, 0);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Enter at a control, and Enter or the action key at the dialog window itself, each answer
// with a command 0 that leaves the dialog open and changes nothing.
TEST_F(SettingsInputTest, EnterAndTheActionKeyAnswerWithAnIgnoredCommand)
{
    AddItem(1, L"X");
    OpenMainWindow();
    g_app.InitMoney = 5;
    struct Case {
        WORD command;
        int control;
    } cases[] = {{IDM_DISPLAY_SETTINGS, IDC_NO_YEAR},
                 {IDM_LINK_SETTINGS, IDC_LINK_COMBO_A},
                 {IDM_INITIAL_MONEY, IDC_INITIAL_MONEY}};
    for (const Case &c : cases) {
        int zeros = 0;
        RunCommand(c.command, [&](HWND dlg) {
            SetWindowSubclass(dlg, CountCommandZero, 0, (DWORD_PTR)&zeros);
            SetFocus(GetDlgItem(dlg, c.control));
            KeysThen({VK_RETURN}, [&, dlg] {
                EXPECT_EQ(1, zeros) << c.command << " Enter at the control";
                // The dialog hands its own focus on to a control, so these are sent.
                for (WPARAM key : {VK_RETURN, 0x86})
                    SendMessageW(dlg, WM_KEYDOWN, key, 0);
                PumpFor(30);
                EXPECT_EQ(3, zeros) << c.command << " at the dialog";
                EXPECT_TRUE(IsWindow(dlg)) << c.command;
                Press(dlg, IDCANCEL);
            });
        });
        EXPECT_EQ(DISP_DEFAULT, g_app.DisplayFlags) << c.command;
        EXPECT_EQ(0, g_app.LinkItems[0]) << c.command;
        EXPECT_EQ(5, g_app.InitMoney) << c.command;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsInputTest, CtrlAOpensTheAboutDialog)
{
    OpenMainWindow();
    SetForegroundWindow(main);
    SetFocus(List());
    PumpFor(30);
    std::wstring caption;
    INPUT keys[4] = {};
    for (INPUT &key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = keys[2].ki.wVk = 'A';
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
    // The loop ends after the dialog, or after a while when none came.
    UINT_PTR stop =
        SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    DriveModal([&] { return (INT_PTR)RunMessageLoop(g_app.Instance); },
               [&](HWND dlg) {
                   caption = WindowText(dlg);
                   Press(dlg, IDOK);
                   PostQuitMessage(0);
               },
               2000);
    KillTimer(nullptr, stop);
    PumpFor(30);
    EXPECT_EQ(L"バージョン情報 NuvaroMemoWM", caption);
}

// Each dialog laid out anew when the screen turns while it is open, and back again.
TEST_F(SettingsInputTest, AboutTextsMoveBesideTheIconInLandscape)
{
    OpenMainWindow();
    RunCommand(IDM_ABOUT, [&](HWND dlg) {
        RECT icon = ClientRectOf(dlg, IDC_ABOUT_ICON);
        RECT portrait = ClientRectOf(dlg, IDC_ABOUT_VERSION);
        EXPECT_EQ(icon.left, portrait.left);
        TurnWith(dlg, 320, 240);
        RECT first = ClientRectOf(dlg, IDC_ABOUT_VERSION);
        RECT second = ClientRectOf(dlg, IDC_ABOUT_NOTICE);
        icon = ClientRectOf(dlg, IDC_ABOUT_ICON);
        EXPECT_EQ(icon.right + icon.left / 2, first.left);
        EXPECT_EQ(icon.top, first.top);
        EXPECT_EQ(first.left, second.left);
        EXPECT_EQ(first.top + (first.bottom - first.top) * 3 / 2, second.top);
        TurnWith(dlg, 240, 320);
        EXPECT_EQ(portrait.left, ClientRectOf(dlg, IDC_ABOUT_VERSION).left);
        EXPECT_EQ(portrait.top, ClientRectOf(dlg, IDC_ABOUT_VERSION).top);
        Press(dlg, IDOK);
    });
}

TEST_F(SettingsInputTest, InitialMoneyEditMovesBesideTheLabelInLandscape)
{
    OpenMainWindow();
    RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) {
        RECT portrait = ClientRectOf(dlg, IDC_INITIAL_MONEY);
        TurnWith(dlg, 320, 240);
        RECT label = ClientRectOf(dlg, IDC_INITIAL_MONEY_LABEL);
        RECT edit = ClientRectOf(dlg, IDC_INITIAL_MONEY);
        RECT client;
        GetClientRect(dlg, &client);
        int labelHeight = label.bottom - label.top, editHeight = edit.bottom - edit.top;
        EXPECT_EQ(label.top - (editHeight - labelHeight) / 2, edit.top);
        EXPECT_EQ(client.right - label.left, edit.right);
        EXPECT_GT(edit.left, label.right);
        TurnWith(dlg, 240, 320);
        RECT back = ClientRectOf(dlg, IDC_INITIAL_MONEY);
        EXPECT_EQ(portrait.top, back.top);
        EXPECT_EQ(portrait.left, back.left);
        Press(dlg, IDCANCEL);
    });
}

// Widths set in one orientation are not used in the other.
TEST_F(SettingsInputTest, ItemColumnsTakeTheLandscapeHalfAfterATurn)
{
    AddItem(1, L"食費");
    OpenMainWindow();
    g_app.ItemColumnWidths[0] = MAKELONG(44, 0);
    g_app.ItemColumnWidths[1] = MAKELONG(111, 155);
    RunCommand(IDM_ITEM_SETTINGS, [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_ITEM_LIST);
        EXPECT_EQ(44, ListViewColumnWidth(list, 0));
        EXPECT_EQ(111, ListViewColumnWidth(list, 1));
        TurnWith(dlg, 320, 240);
        SIZE attribute = {};
        ASSERT_TRUE(MeasureText(list, L"＠属性", &attribute));
        EXPECT_EQ(attribute.cx, ListViewColumnWidth(list, 0));
        EXPECT_EQ(155, ListViewColumnWidth(list, 1));
        EXPECT_EQ(MAKELONG(44, attribute.cx), g_app.ItemColumnWidths[0]);
        RECT client, rows;
        GetClientRect(dlg, &client);
        GetWindowRect(list, &rows);
        EXPECT_EQ(client.right, rows.right - rows.left);
        TurnWith(dlg, 240, 320);
        EXPECT_EQ(44, ListViewColumnWidth(list, 0));
        EXPECT_EQ(111, ListViewColumnWidth(list, 1));
        Press(dlg, IDCANCEL);
    });
}

// The dialogs whose templates are kept stay full-screen through a turn.
TEST_F(SettingsInputTest, LinkAndDisplayDialogsFollowTheTurn)
{
    AddItem(1, L"X");
    OpenMainWindow();
    for (WORD command : {IDM_LINK_SETTINGS, IDM_DISPLAY_SETTINGS}) {
        RunCommand(command, [&](HWND dlg) {
            RECT before =
                ClientRectOf(dlg, command == IDM_LINK_SETTINGS ? IDC_LINK_COMBO_A : IDC_NO_YEAR);
            TurnWith(dlg, 320, 240);
            RECT after =
                ClientRectOf(dlg, command == IDM_LINK_SETTINGS ? IDC_LINK_COMBO_A : IDC_NO_YEAR);
            EXPECT_TRUE(EqualRect(&before, &after)) << command;
            TurnWith(dlg, 240, 320);
            Press(dlg, IDCANCEL);
        });
    }
}

} // namespace
