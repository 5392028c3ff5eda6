// The initial money dialog (signed value, ten characters, refused overflow, the plain cash
// text) and the About dialog (texts, icon, layout per orientation).
#include "tests/settings/settings_fixture.h"
#include "ui/layout/layout.h"

namespace
{

// Opens the initial money dialog, sets its edit text, ends it, and checks g_app.InitMoney, the
// stored value, the messages and the main window's cash text; the About tests below check that
// dialog's texts, result and layout. RunTemplate shows a dialog and its result alone, while
// RunCommand adds the storing and the new cash text. Layout checks turn window rectangles into
// client coordinates first, since they compare them with the dialog's client area and with each
// other.
class InitialMoneyTest : public SettingsDialogTest
{
  protected:
    static HWND Edit(HWND dlg)
    {
        return GetDlgItem(dlg, IDC_INITIAL_MONEY);
    }
    static LONG StoredInitMoney()
    {
        // 0x5EED is none of the amounts used here, so it cannot pass for a stored one.
        return StoredValue(DBSEL_INITIAL_MONEY, &g_app.InitMoney, (LONG)0x5EED);
    }
};

TEST_F(InitialMoneyTest, ShowsTheSignedValueLimitedToTenCharacters)
{
    OpenMainWindow();
    // The lowest LONG is written as a subtraction because 2147483648 by itself does not fit a
    // 32-bit long.
    for (LONG value : {0L, 50000L, -1500L, 2147483647L, -2147483647L - 1}) {
        g_app.InitMoney = value;
        RunTemplate(IDD_INITIAL_MONEY, InitialMoneyDialogProc, [&](HWND dlg) {
            EXPECT_EQ(std::to_wstring(value), WindowText(Edit(dlg)));
            // The limit and ES_NUMBER hold back typing only, not text set by the program. That is
            // how "-2147483648", with its sign and eleven characters, can be shown and confirmed
            // unchanged.
            EXPECT_EQ(10, SendMessageW(Edit(dlg), EM_GETLIMITTEXT, 0, 0));
            EXPECT_TRUE(GetWindowLongW(Edit(dlg), GWL_STYLE) & ES_NUMBER);
            EXPECT_EQ(L"初期金額：", WindowText(GetDlgItem(dlg, IDC_INITIAL_MONEY_LABEL)));
            EXPECT_EQ(L"初期金額", WindowText(dlg));
            Press(dlg, IDOK);
        });
        EXPECT_EQ(value, g_app.InitMoney) << "confirmed unchanged";
    }
}

TEST_F(InitialMoneyTest, OkTakesTheTextEmptyAsZero)
{
    OpenMainWindow();
    struct Case {
        const WCHAR *text;
        // Leading zeros are dropped, and a minus sign is taken although it cannot be typed.
        LONG value;
    } cases[] = {{L"0000012345", 12345}, {L"", 0}, {L"2147483647", 2147483647}, {L"-2500", -2500}};
    for (const Case &c : cases) {
        // 777 is none of the expected values, so an OK that stored nothing would show.
        g_app.InitMoney = 777;
        INT_PTR result = RunTemplate(IDD_INITIAL_MONEY, InitialMoneyDialogProc, [&](HWND dlg) {
            SetWindowTextW(Edit(dlg), c.text);
            Press(dlg, IDOK);
        });
        EXPECT_EQ(IDOK, result) << c.text;
        EXPECT_EQ(c.value, g_app.InitMoney) << c.text;
    }
    EXPECT_TRUE(messages.empty());
}

// A number beyond the signed range is refused with a message; the dialog stays open.
TEST_F(InitialMoneyTest, OverflowIsRefusedNotStoredAsZero)
{
    OpenMainWindow();
    g_app.InitMoney = 777;
    // The first text is one above the highest LONG, the second the largest number that ten digits
    // can hold.
    for (const WCHAR *text : {L"2147483648", L"9999999999"}) {
        messages.clear();
        INT_PTR result = RunTemplate(IDD_INITIAL_MONEY, InitialMoneyDialogProc, [&](HWND dlg) {
            SetWindowTextW(Edit(dlg), text);
            // Sent, not posted, so the refusal is over before the next checks look at the dialog
            // and the value.
            SendMessageW(dlg, WM_COMMAND, IDOK, 0);
            EXPECT_TRUE(IsWindow(dlg)) << text;
            EXPECT_EQ(777, g_app.InitMoney) << text;
            Press(dlg, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        // The list is cleared for each text, so exactly one message means that OK complained once
        // and Cancel did not.
        ASSERT_EQ(1u, messages.size()) << text;
        EXPECT_NE(std::wstring::npos, messages[0].find(L"2147483647")) << messages[0];
        EXPECT_EQ(777, g_app.InitMoney);
    }
}

TEST_F(InitialMoneyTest, CommandStoresAndShowsThePlainCash)
{
    ItemRecord *food = AddItem(1, L"食費");
    AddArticle(food, 1, L"昼食");
    AddEntry(2026, 3, 1, 1, 1, 2500);
    g_app.InitMoney = 1000;
    OpenMainWindow();
    // Cash is the initial money less the expense: 1000 - 2500 = -1500, in the currency format
    // after a normal fill.
    EXPECT_EQ(Money(-1500), Cash());
    RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) { Press(dlg, IDOK); });
    // After OK the same amount stands as bare digits, even though the value has not changed.
    EXPECT_EQ(L"-1500", Cash());
    EXPECT_EQ(1000, StoredInitMoney());
    RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) {
        SetWindowTextW(Edit(dlg), L"3000");
        Press(dlg, IDOK);
    });
    // 3000 - 2500 = 500, worked out from the new initial value.
    EXPECT_EQ(L"500", Cash());
    EXPECT_EQ(3000, StoredInitMoney());
    // The next refill writes the currency format again.
    Refill();
    EXPECT_EQ(Money(500), Cash());
    // Cancel and a close leave the value, the cash and the volume alone.
    for (UINT msg : {(UINT)WM_COMMAND, (UINT)WM_CLOSE}) {
        RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) {
            SetWindowTextW(Edit(dlg), L"9");
            PostMessageW(dlg, msg, IDCANCEL, 0);
        });
        EXPECT_EQ(3000, g_app.InitMoney);
        EXPECT_EQ(Money(500), Cash());
        EXPECT_EQ(3000, StoredInitMoney());
    }
}

TEST_F(InitialMoneyTest, FailedRewriteIsToldAndStoredLater)
{
    OpenMainWindow();
    BlockVolume();
    RunCommand(IDM_INITIAL_MONEY, [&](HWND dlg) {
        SetWindowTextW(Edit(dlg), L"4200");
        Press(dlg, IDOK);
    });
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_TRUE(g_app.UnstoredDatabases & DBSEL_INITIAL_MONEY);
    // With no entries the cash equals the initial money. It shows the new value even though the
    // store has failed.
    EXPECT_EQ(L"4200", Cash());
    UnblockVolume();
    EXPECT_TRUE(StoreUnstoredChanges(main));
    EXPECT_EQ(4200, StoredInitMoney());
}

// Portrait: the edit under the label, its right margin the label's left one.
TEST_F(InitialMoneyTest, EditLiesUnderTheLabelInPortrait)
{
    OpenMainWindow();
    RunTemplate(IDD_INITIAL_MONEY, InitialMoneyDialogProc, [&](HWND dlg) {
        RECT client, label, edit;
        GetClientRect(dlg, &client);
        GetWindowRect(GetDlgItem(dlg, IDC_INITIAL_MONEY_LABEL), &label);
        GetWindowRect(Edit(dlg), &edit);
        RectToClient(dlg, &label);
        RectToClient(dlg, &edit);
        SIZE digits = {};
        // Ten digits, as many as the edit accepts, must fit with room to spare.
        ASSERT_TRUE(MeasureText(Edit(dlg), L"8888888888", &digits));
        EXPECT_LT(digits.cx, edit.right - edit.left);
        // With a client width of 240 and the label at 8, the edit ends at 232.
        EXPECT_EQ(client.right - label.left, edit.right);
        // The gap is half the label's height: a label from 10 to 30 puts the edit at 40.
        EXPECT_EQ(label.bottom + (label.bottom - label.top) / 2, edit.top);
        Press(dlg, IDCANCEL);
    });
}

// The layout runs for a size the dialog has not laid out yet, never again for the same one.
TEST_F(InitialMoneyTest, RepeatedSizeLaysNothingOut)
{
    OpenMainWindow();
    RunTemplate(IDD_INITIAL_MONEY, InitialMoneyDialogProc, [&](HWND dlg) {
        RECT client, laidOut, edit;
        GetClientRect(dlg, &client);
        GetWindowRect(Edit(dlg), &laidOut);
        RectToClient(dlg, &laidOut);
        // Moves the edit to the corner without telling the dialog, so that a layout run shows by
        // moving it back.
        SetWindowPos(Edit(dlg), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SendMessageW(dlg, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        GetWindowRect(Edit(dlg), &edit);
        RectToClient(dlg, &edit);
        EXPECT_EQ(0, edit.left) << "the same size";
        // One pixel less in height counts as a new size. The edit's place in portrait does not
        // depend on the height, so it returns to exactly the first rectangle.
        SendMessageW(dlg, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom - 1));
        GetWindowRect(Edit(dlg), &edit);
        RectToClient(dlg, &edit);
        EXPECT_TRUE(EqualRect(&laidOut, &edit)) << "another size";
        Press(dlg, IDCANCEL);
    });
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class AboutTest : public SettingsDialogTest
{
};

TEST_F(AboutTest, ShowsIconNameVersionAndNoticeUnderTheIconInPortrait)
{
    OpenMainWindow();
    INT_PTR result = 0;
    DriveModal([&] { return SendMessageW(main, WM_COMMAND, IDM_ABOUT, 0); },
               [&](HWND dlg) {
                   EXPECT_EQ(L"バージョン情報 NuvaroMemoWM", WindowText(dlg));
                   HWND icon = GetDlgItem(dlg, IDC_ABOUT_ICON);
                   HWND version = GetDlgItem(dlg, IDC_ABOUT_VERSION);
                   HWND notice = GetDlgItem(dlg, IDC_ABOUT_NOTICE);
                   EXPECT_TRUE(SendMessageW(icon, STM_GETICON, 0, 0));
                   EXPECT_EQ(L"NuvaroMemoWM Version 0.6.12", WindowText(version));
                   // Without this style a static control takes "&" as a mark for an underlined
                   // letter.
                   EXPECT_TRUE(GetWindowLongW(version, GWL_STYLE) & SS_NOPREFIX);
                   EXPECT_FALSE(WindowText(notice).empty());
                   RECT iconRect, first, second;
                   GetWindowRect(icon, &iconRect);
                   GetWindowRect(version, &first);
                   GetWindowRect(notice, &second);
                   RectToClient(dlg, &iconRect);
                   RectToClient(dlg, &first);
                   RectToClient(dlg, &second);
                   SIZE size = {};
                   ASSERT_TRUE(MeasureWindowText(version, &size));
                   // The version control is exactly as wide as its measured text.
                   EXPECT_EQ(size.cx, first.right - first.left);
                   EXPECT_EQ(iconRect.left, first.left);
                   // The gap is half the icon's top margin: an icon from 16 to 48 puts the version
                   // at 56.
                   EXPECT_EQ(iconRect.bottom + iconRect.top / 2, first.top);
                   EXPECT_EQ(iconRect.left, second.left);
                   // The notice starts one and a half text heights below the version's top: 56 and
                   // a height of 16 give 80.
                   EXPECT_EQ(first.top + size.cy + size.cy / 2, second.top);
                   // No command of its own but OK ends it.
                   SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
                   EXPECT_TRUE(IsWindow(dlg));
                   Press(dlg, IDOK);
               });
    EXPECT_TRUE(IsWindow(main));
    // Run from the template this time, because the result of the close is what counts.
    result = RunTemplate(IDD_ABOUT, AboutDialogProc,
                         [&](HWND dlg) { PostMessageW(dlg, WM_CLOSE, 0, 0); });
    EXPECT_EQ(16, result);
}

// Selectors of dialogs that keep their templates change nothing and say so.
TEST_F(AboutTest, LayoutNeedsTheControlsOfItsSelector)
{
    OpenMainWindow();
    // A bare window with no child controls, so a layout that looks for its controls finds none and
    // has to return 0.
    HWND plain = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    for (int selector : {128, 129, 130, 134, 135, 131})
        EXPECT_EQ(0, LayoutWindow(plain, MAKELPARAM(100, 100), selector)) << selector;
    // The popup has no owner whose end would take it along, so the test destroys it. EXPECT_EQ
    // does not leave the test, so this runs after a failed check too.
    DestroyWindow(plain);
}

} // namespace
