// Leaving the year out of a short date picture, for each date order.
#include "locale/locale.h"
#include <gtest/gtest.h>

namespace
{

struct YearCutCase {
    const WCHAR *picture;
    // 0 is month, day, year; 1 is day, month, year; 2 is year, month, day. Any other value gives
    // an empty text and returns 0.
    int order;
    const WCHAR *separator;
    const WCHAR *yearless;
    // The expected return value: 1 when the year was taken out, 0 when the picture comes back
    // whole or the order is unknown.
    int cut;
};

TEST(CutYearFromPicture, ForEachDateOrder)
{
    const YearCutCase cases[] = {
        {L"yyyy/MM/dd", 2, L"/", L"MM/dd", 1},
        {L"yyyy/M/d", 2, L"/", L"M/d", 1},
        {L"M/d/yyyy", 0, L"/", L"M/d", 1},
        {L"MM/dd/yy", 0, L"/", L"MM/dd", 1},
        {L"dd.MM.yyyy", 1, L".", L"dd.MM", 1},
        {L"d/M/yyyy (ddd)", 1, L"/", L"d/M (ddd)", 1},
        {L"dd. MM. yyyy", 1, L". ", L"dd. MM", 1},
        {L"yyyy-MM-dd", 2, L"-", L"MM-dd", 1},
        // Pictures that do not hold what their order says keep their year.
        {L"yyyyMMdd", 2, L"/", L"yyyyMMdd", 0},
        {L"M/d", 0, L"/", L"M/d", 0},
        {L"d/M/gg", 1, L"/", L"d/M/gg", 0},
        {L"yyyy.MM.dd", 0, L"/", L"yyyy.MM.dd", 0},
        {L"M/d/yyyy", 0, L"", L"M/d/yyyy", 0},
        // There is no such order.
        {L"M/d/yyyy", 3, L"/", L"", 0},
        {L"M/d/yyyy", -1, L"/", L"", 0},
    };
    for (const YearCutCase &c : cases) {
        WCHAR yearless[128];
        // The filler shows up in the loop below if the function stops at the terminator instead of
        // zeroing the rest of the 128 characters.
        wmemset(yearless, L'#', 128);
        EXPECT_EQ(c.cut, CutYearFromPicture(c.picture, c.order, c.separator, yearless, 128))
            << "picture " << c.picture << " order " << c.order;
        EXPECT_STREQ(c.yearless, yearless) << "picture " << c.picture << " order " << c.order;
        for (int i = (int)wcslen(yearless); i < 128; i++)
            ASSERT_EQ(0, yearless[i]) << "the rest of the buffer is cleared";
    }
}

TEST(CutYearFromPicture, StaysWithinTheBuffer)
{
    WCHAR yearless[5];
    wmemset(yearless, L'#', 5);
    // The size passed is 4, so the fifth element must keep its filler. Three characters of the
    // shortened text and the terminator fit: MM/.
    CutYearFromPicture(L"yyyy/MM/dd HH", 2, L"/", yearless, 4);
    EXPECT_STREQ(L"MM/", yearless);
    EXPECT_EQ(L'#', yearless[4]);
}

} // namespace
