// New entries made in the running program through taps, keys and typed text, and what the
// volume holds after the program ends.
#include "locale/locale.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "tests/main/ledger_fixture.h"
#include "tests/support/test_support.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <gtest/gtest.h>

namespace
{

const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";
const WCHAR TITLE[] = L"ぬばろMemoWM";

class EntryProgramTest : public ::testing::Test
{
  protected:
    std::wstring store;
    ChildProcess child;

    void SetUp() override
    {
        store = MakeObjectStore(L"nme");
        g_app.Heap = GetProcessHeap();
        ClearLedger();
    }
    void TearDown() override
    {
        if (child.process)
            WaitChild(&child, 0);
        ClearLedger();
        RemoveObjectStore(store);
    }

    // The program's main window once it shows rows entries.
    HWND Start(int rows)
    {
        if (!StartChild(PathNextToTest(L"NuvaroMemoWM.exe"), &child,
                        {L"NUVARO_OBJECT_STORE=" + store}))
            return nullptr;
        HWND main = WaitForWindow(CLASS_NAME, TITLE);
        bool shown = main && PumpUntil([&] {
                         return IsWindowVisible(main) && ListViewRowCount(List(main)) == rows &&
                                WindowText(GetDlgItem(main, IDC_CASH)) != L"";
                     });
        if (!shown)
            return nullptr;
        // A tap on the list makes the program the one that takes the keys.
        RECT rc;
        GetWindowRect(List(main), &rc);
        ClickScreen({(rc.left + rc.right) / 2, rc.bottom - 4});
        PumpUntil([&] { return GetForegroundWindow() == main; }, 2000);
        return main;
    }
    long Stop(HWND main)
    {
        PostMessageW(main, WM_CLOSE, 0, 0);
        return WaitChild(&child);
    }
    static HWND List(HWND main)
    {
        return GetDlgItem(main, IDC_ENTRY_LIST);
    }

    static HWND SoftKeyBarOf(HWND owner)
    {
        std::pair<HWND, HWND> search = {owner, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM lParam) -> BOOL {
                auto *s = (std::pair<HWND, HWND> *)lParam;
                if (ClassNameOf(hwnd) == L"NuvaroMenuBar" &&
                    GetWindow(hwnd, GW_OWNER) == s->first) {
                    s->second = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&search);
        return search.second;
    }
    static void TapSoftKey(HWND owner, int index)
    {
        RECT rc;
        GetWindowRect(SoftKeyBarOf(owner), &rc);
        ClickScreen(
            {rc.left + (rc.right - rc.left) * (2 * index + 1) / 4, (rc.top + rc.bottom) / 2});
    }
    // A tap near the left end of a control, where a combo box has its text.
    static void Tap(HWND control)
    {
        RECT rc;
        GetWindowRect(control, &rc);
        ClickScreen({rc.left + 8, (rc.top + rc.bottom) / 2});
    }
    static HWND EntryDialog()
    {
        HWND dialog = WaitForWindow(L"#32770", L"明細", 3000);
        if (dialog)
            PumpUntil([&] { return DetailPage(dialog) && IsWindowVisible(dialog); });
        PumpFor(100);
        return dialog;
    }
    static HWND DetailPage(HWND dialog)
    {
        return FindWindowExW(dialog, nullptr, L"#32770", L"詳細");
    }
    static HWND NotePage(HWND dialog)
    {
        return FindWindowExW(dialog, nullptr, L"#32770", L"備考");
    }
    static bool DialogGone()
    {
        return PumpUntil([] { return !FindWindowW(L"#32770", L"明細"); }, 3000);
    }
    static std::wstring Money(LONG amount)
    {
        LoadCurrencyFormat();
        WCHAR text[MONEY_TEXT_CAPACITY];
        FormatMoney(amount, text);
        return text;
    }
};

TEST_F(EntryProgramTest, WithoutItemsOnlyCtrlNOpensTheDialogAndItsEntryIsDiscarded)
{
    HWND main = Start(0);
    ASSERT_TRUE(main);
    TapSoftKey(main, 0);
    PumpFor(300);
    EXPECT_FALSE(FindWindowW(L"#32770", L"明細")) << "新規 is disabled without items";

    PressKey('N', true);
    HWND dialog = EntryDialog();
    ASSERT_TRUE(dialog) << "Ctrl+N opens the entry dialog";
    HWND page = DetailPage(dialog);
    EXPECT_EQ(0, SendDlgItemMessageW(page, IDC_DETAIL_ITEM, CB_GETCOUNT, 0, 0));
    Tap(GetDlgItem(page, IDC_DETAIL_ARTICLE));
    TypeText(L"パン");
    Tap(GetDlgItem(page, IDC_DETAIL_AMOUNT));
    TypeText(L"300");
    TapSoftKey(dialog, 0);
    ASSERT_TRUE(DialogGone()) << "an article and an amount complete the entry";
    PumpFor(200);
    EXPECT_EQ(0, ListViewRowCount(List(main)));
    EXPECT_EQ(0, Stop(main));

    ASSERT_TRUE(LoadLedger(DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    EXPECT_EQ(nullptr, g_app.Payments.Next) << "nothing stored";
}

} // namespace
