// The date pictures read from the regional settings, with and without the year.
#include "locale/locale.h"
#include "model/app_state.h"
#include "tests/support/test_support.h"
#include <gtest/gtest.h>
#include <string>

namespace
{

std::wstring LocaleText(LCTYPE type)
{
    // Zeroed, so a failed query reads as an empty text.
    WCHAR text[128] = {};
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, text, 128);
    return text;
}

std::wstring FormatDate(const WCHAR *picture)
{
    SYSTEMTIME date = {};
    // Year, month and day end in 26, 11 and 23, three different two-digit numbers, so a test can
    // search the formatted text for each part whatever the order of the picture.
    date.wYear = 2026;
    date.wMonth = 11;
    date.wDay = 23;
    WCHAR text[128] = {};
    GetDateFormatW(0, 0, &date, picture, text, 128);
    return text;
}

class DatePattern : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Drops the pictures and display flags of earlier tests; the first load of each picture
        // then reports a change.
        g_app = AppState{};
    }
};

TEST_F(DatePattern, PicturesOfTheLocale)
{
    EXPECT_EQ(1, LoadShortDatePattern());
    EXPECT_EQ(1, LoadLongDatePattern());
    EXPECT_EQ(LocaleText(LOCALE_SSHORTDATE), g_app.ShortDatePattern);
    EXPECT_EQ(LocaleText(LOCALE_SLONGDATE), g_app.LongDatePattern);
}

// A day with a one-digit day of the month, as the Japanese and the US devices write it.
TEST_F(DatePattern, ShortDateOfAFixedDay)
{
    const LCID locale = GetSystemDefaultLCID();
    if (locale != 0x0411 && locale != 0x0409)
        GTEST_SKIP() << "a locale of neither device";
    LoadShortDatePattern();
    // The third field is the day of the week, 2 for Tuesday, and the day of the month comes after
    // it: this is 8 December 2026.
    SYSTEMTIME day = {2026, 12, 2, 8, 0, 0, 0, 0};
    WCHAR text[128] = {};
    // The loaded picture alone decides the order and separators, giving "2026/12/8" or
    // "12/8/2026".
    GetDateFormatW(0, 0, &day, g_app.ShortDatePattern, text, 128);
    EXPECT_EQ(std::wstring(locale == 0x0411 ? L"2026/12/8" : L"12/8/2026"), text);
    // The helper's date is used as an expectation elsewhere, so it has to match the text formatted
    // here.
    EXPECT_EQ(text, DeviceShortDate(2026, 12, 8)) << "the main window tests' texts";
}

TEST_F(DatePattern, SecondReadWithUnchangedSettingsReportsNoChange)
{
    LoadShortDatePattern();
    LoadLongDatePattern();
    EXPECT_EQ(0, LoadShortDatePattern());
    EXPECT_EQ(0, LoadLongDatePattern());
    // The locale hasn't changed, but the flag alters the resulting picture, and that counts as a
    // change. The load after it compares with the picture already cut and reports 0.
    g_app.DisplayFlags = DISP_DEFAULT | DISP_NO_YEAR;
    EXPECT_EQ(1, LoadShortDatePattern());
    EXPECT_EQ(0, LoadShortDatePattern());
}

TEST_F(DatePattern, YearSettingCutsTheYearAndBringsItBack)
{
    LoadShortDatePattern();
    const std::wstring full = g_app.ShortDatePattern;
    // Without a year in the locale's picture there would be nothing to cut and the checks below
    // would pass for no reason.
    ASSERT_NE(std::wstring::npos, full.find(L'y'));

    g_app.DisplayFlags = DISP_DEFAULT | DISP_NO_YEAR;
    EXPECT_EQ(1, LoadShortDatePattern());
    std::wstring yearless = g_app.ShortDatePattern;
    EXPECT_EQ(std::wstring::npos, yearless.find(L'y')) << yearless;
    // Looking at the formatted date as well shows that the cut picture still works: the year is
    // gone, while month and day are both there.
    EXPECT_EQ(std::wstring::npos, FormatDate(g_app.ShortDatePattern).find(L"26"));
    EXPECT_NE(std::wstring::npos, FormatDate(g_app.ShortDatePattern).find(L"11"));
    EXPECT_NE(std::wstring::npos, FormatDate(g_app.ShortDatePattern).find(L"23"));

    g_app.DisplayFlags = DISP_DEFAULT;
    // The year can't be rebuilt from the cut picture, so the load has to take the full one from
    // the locale again.
    EXPECT_EQ(1, LoadShortDatePattern());
    EXPECT_EQ(full, g_app.ShortDatePattern);
}

TEST_F(DatePattern, OnlyThePortraitCopyOfTheYearSettingCounts)
{
    LoadShortDatePattern();
    const std::wstring full = g_app.ShortDatePattern;
    // The mask keeps the bits of the flag in the upper half, which belongs to landscape. The short
    // picture follows the lower half, so this load finds no change and the year stays.
    g_app.DisplayFlags = DISP_DEFAULT | (DISP_NO_YEAR & 0xFFFF0000u);
    EXPECT_EQ(0, LoadShortDatePattern());
    EXPECT_EQ(full, g_app.ShortDatePattern);
}

TEST_F(DatePattern, LongPictureKeepsTheYear)
{
    // The same flag that cuts the short picture is set before the long one is read, and the result
    // must still equal the locale's text.
    g_app.DisplayFlags = DISP_DEFAULT | DISP_NO_YEAR;
    LoadLongDatePattern();
    EXPECT_EQ(LocaleText(LOCALE_SLONGDATE), g_app.LongDatePattern);
}

// A change of the long picture alone concerns neither the list's dates nor its amounts.
TEST_F(DatePattern, LongPictureChangeReportsOnlyThere)
{
    // All three are loaded once beforehand, so the results below reflect the altered long picture
    // and not a first read.
    LoadCurrencyFormat();
    LoadShortDatePattern();
    LoadLongDatePattern();
    // Overwrites the held picture in place of a changed regional setting; the long load has to
    // notice the difference, while the other two report 0.
    wcscpy(g_app.LongDatePattern, L"d");
    EXPECT_EQ(0, LoadCurrencyFormat());
    EXPECT_EQ(0, LoadShortDatePattern());
    EXPECT_EQ(1, LoadLongDatePattern());
}

} // namespace
