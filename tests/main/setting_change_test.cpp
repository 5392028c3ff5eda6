// A change of the international settings refills the list only when what it shows changed.
#include "tests/main/main_window_fixture.h"
#include <wchar.h>

namespace
{

TEST_F(MainWindowTest, IntlSettingChangeRefillsOnlyWhenCurrencyOrShortDateChanged)
{
    ItemRecord *food = AddItem(1, L"食費");
    AddArticle(food, 1, L"昼食");
    AddEntry(2026, 12, 1, 1, 1, 1500);
    OpenMainWindow();

    // What the program holds is made to differ from the regional settings, as after a
    // change of them; the settings themselves are the machine's.
    struct Case {
        const char *name;
        void (*makeStale)();
        WPARAM wParam;
        LPARAM lParam;
        bool refills;
    } cases[] = {
        {"nothing changed", [] {}, 0, INI_INTL, false},
        {"currency symbol", [] { wcscpy(g_app.CurrencySymbol, L"?"); }, 0, INI_INTL, true},
        {"currency grouping", [] { g_app.CurrencyFormat.Grouping += 1; }, 0, INI_INTL, true},
        {"short date picture", [] { wcscpy(g_app.ShortDatePattern, L"d"); }, 0, INI_INTL, true},
        {"long date picture only", [] { wcscpy(g_app.LongDatePattern, L"d"); }, 0, INI_INTL, false},
        {"another setting", [] { wcscpy(g_app.ShortDatePattern, L"d"); }, SPI_SETSIPINFO, 0, false},
        {"intl with a wParam", [] { wcscpy(g_app.ShortDatePattern, L"d"); }, 1, INI_INTL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadLocaleFormats();
        Refill();
        const std::wstring shown = ListViewCellText(List(), 0, 3);
        // The list formats its cells as they are drawn; a refill shows in the totals, which
        // it writes again.
        SetWindowTextW(g_app.CashText, L"stale");
        c.makeStale();
        SendMessageW(main, WM_SETTINGCHANGE, c.wParam, c.lParam);
        if (c.refills) {
            EXPECT_TRUE(PumpUntil([&] { return WindowText(g_app.CashText) != L"stale"; }, 2000));
            EXPECT_EQ(shown, ListViewCellText(List(), 0, 3));
        } else {
            PumpFor(150);
            EXPECT_EQ(L"stale", WindowText(g_app.CashText));
        }
    }
    LoadLocaleFormats();
}

} // namespace
