// The currency format read from the regional settings, and amounts formatted with it: set
// against the platform's own locale data, and against the texts of the Japanese and the US
// devices written out.
#include "locale/locale.h"
#include "model/app_state.h"
#include "tests/support/test_support.h"
#include <gtest/gtest.h>
#include <string>

namespace
{

std::wstring LocaleText(LCTYPE type)
{
    // The buffer is zeroed, so a failed query yields an empty text.
    WCHAR text[80] = {};
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, text, 80);
    return text;
}

UINT LocaleNumber(LCTYPE type)
{
    // The locale returns its numbers as decimal text. The conversion stops at the first character
    // that isn't a digit, so "3;0" would give 3; groupings go through GroupingNumber for that
    // reason.
    return (UINT)_wtoi(LocaleText(type).c_str());
}

// Formats with whatever g_app.CurrencyFormat holds at the moment, so a test loads the format first
// and may then change single fields of it.
std::wstring Money(LONG amount)
{
    WCHAR text[MONEY_TEXT_CAPACITY];
    EXPECT_TRUE(FormatMoney(amount, text)) << amount;
    return text;
}

// The locale formatting the amount with its own currency format.
std::wstring LocaleMoney(LONG amount)
{
    // Sixteen characters hold any LONG: the longest, -2147483648, takes eleven and the terminator.
    WCHAR digits[16], text[MONEY_TEXT_CAPACITY] = {};
    swprintf(digits, 16, L"%d", (int)amount);
    // With a null format the platform uses the locale's own settings, which makes this text
    // independent of the format held in g_app.
    GetCurrencyFormatW(LOCALE_SYSTEM_DEFAULT, 0, digits, nullptr, text, MONEY_TEXT_CAPACITY);
    return text;
}

class Currency : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Clears any format an earlier test loaded; the first load in a test then counts as a
        // change.
        g_app = AppState{};
    }
};

TEST_F(Currency, FormatHoldsTheLocaleValues)
{
    ASSERT_EQ(1, LoadCurrencyFormat());
    const CURRENCYFMTW &f = g_app.CurrencyFormat;
    EXPECT_EQ(LocaleNumber(LOCALE_ICURRDIGITS), f.NumDigits);
    EXPECT_EQ(LocaleNumber(LOCALE_ILZERO), f.LeadingZero);
    // The locale's grouping is a text such as "3;0", while the structure takes a number, here 3.
    EXPECT_EQ(GroupingNumber(LocaleText(LOCALE_SMONGROUPING).c_str()), f.Grouping);
    EXPECT_EQ(LocaleNumber(LOCALE_INEGCURR), f.NegativeOrder);
    EXPECT_EQ(LocaleNumber(LOCALE_ICURRENCY), f.PositiveOrder);
    EXPECT_EQ(LocaleText(LOCALE_SMONDECIMALSEP), f.lpDecimalSep);
    EXPECT_EQ(LocaleText(LOCALE_SMONTHOUSANDSEP), f.lpThousandSep);
    EXPECT_EQ(LocaleText(LOCALE_SCURRENCY), f.lpCurrencySymbol);
    // These three compare addresses, not texts: the format owns no strings, and its pointers must
    // lead to the buffers in g_app. The lines above have already compared the contents.
    EXPECT_EQ(g_app.DecimalSeparator, f.lpDecimalSep);
    EXPECT_EQ(g_app.ThousandSeparator, f.lpThousandSep);
    EXPECT_EQ(g_app.CurrencySymbol, f.lpCurrencySymbol);
}

TEST_F(Currency, SecondReadWithUnchangedSettingsReportsNoChange)
{
    EXPECT_EQ(1, LoadCurrencyFormat());
    // The result tells whether something changed, not whether the read succeeded; 0 is the normal
    // answer when the settings are the same.
    EXPECT_EQ(0, LoadCurrencyFormat());
}

// Each value of the held format, once it differs from the locale's, is reported and read back.
TEST_F(Currency, AnyDifferingValueIsReportedAndReadAgain)
{
    struct Change {
        const char *name;
        // A plain function pointer is enough, since the lambdas capture nothing and work on the
        // global state.
        void (*apply)();
    };
    // Numbers are moved by one and the leading zero flag is flipped, so each differs from the
    // locale's value whatever that is. The texts become "#".
    const Change changes[] = {
        {"NumDigits", [] { g_app.CurrencyFormat.NumDigits += 1; }},
        {"LeadingZero", [] { g_app.CurrencyFormat.LeadingZero ^= 1; }},
        {"Grouping", [] { g_app.CurrencyFormat.Grouping += 1; }},
        {"NegativeOrder", [] { g_app.CurrencyFormat.NegativeOrder += 1; }},
        {"PositiveOrder", [] { g_app.CurrencyFormat.PositiveOrder += 1; }},
        {"DecimalSeparator", [] { wcscpy(g_app.DecimalSeparator, L"#"); }},
        {"ThousandSeparator", [] { wcscpy(g_app.ThousandSeparator, L"#"); }},
        {"CurrencySymbol", [] { wcscpy(g_app.CurrencySymbol, L"#"); }},
    };
    LoadCurrencyFormat();
    // The pointers in the copied format still lead to the buffers in g_app. Comparing the
    // structures therefore says nothing about the texts, and the three strings are compared
    // separately.
    const AppState read = g_app;
    for (const Change &c : changes) {
        // Just one value differs at a time, because the load that follows has to restore it before
        // the next change is applied.
        c.apply();
        EXPECT_EQ(1, LoadCurrencyFormat()) << c.name;
        EXPECT_EQ(0,
                  memcmp(&read.CurrencyFormat, &g_app.CurrencyFormat, sizeof read.CurrencyFormat))
            << c.name;
        EXPECT_STREQ(read.CurrencySymbol, g_app.CurrencySymbol) << c.name;
        EXPECT_STREQ(read.DecimalSeparator, g_app.DecimalSeparator) << c.name;
        EXPECT_STREQ(read.ThousandSeparator, g_app.ThousandSeparator) << c.name;
    }
}

std::wstring WithoutThousandSeparators(std::wstring text)
{
    const std::wstring separator = LocaleText(LOCALE_SMONTHOUSANDSEP);
    // An empty separator would be found at position 0 again and again without anything being
    // erased, so it ends the loop at once. Otherwise "1,234,567" becomes "1234,567", then
    // "1234567".
    for (size_t at; !separator.empty() && (at = text.find(separator)) != std::wstring::npos;)
        text.erase(at, separator.size());
    return text;
}

// Symbol, sign and decimals as the locale's own formatting places them. Its grouping is not
// compared: Wine's own formatting groups a "3;0" locale only once ("1234,567").
TEST_F(Currency, AmountsAsTheLocaleShowsThem)
{
    LoadCurrencyFormat();
    // The small amounts show the symbol and sign on a text without any separator, the large ones
    // after the separators have been taken out.
    for (LONG amount : {1234567L, 0L, -1234567L, 5L, -5L})
        EXPECT_EQ(WithoutThousandSeparators(LocaleMoney(amount)),
                  WithoutThousandSeparators(Money(amount)))
            << amount;
}

TEST_F(Currency, GroupsOfThreeRepeated)
{
    LoadCurrencyFormat();
    if (LocaleText(LOCALE_SMONGROUPING) != L"3;0")
        GTEST_SKIP() << "the locale does not group by threes";
    const std::wstring separator = L",";
    EXPECT_NE(std::wstring::npos,
              Money(1234567).find(L"1" + separator + L"234" + separator + L"567"));
    EXPECT_NE(std::wstring::npos,
              Money(-1234567).find(L"1" + separator + L"234" + separator + L"567"));
    // Three digits fill exactly one group, so no separator may appear.
    EXPECT_EQ(std::wstring::npos, Money(999).find(separator));
}

// The Japanese device's yen sign is U+00A5, and its negative amounts lead with a minus.
TEST_F(Currency, AmountsAsTheJapaneseAndTheUsDevicesShowThem)
{
    const LCID locale = GetSystemDefaultLCID();
    if (locale != 0x0411 && locale != 0x0409)
        GTEST_SKIP() << "a locale of neither device";
    // The amounts are whole currency units: 1234 is $1,234.00, not $12.34. For -5 the yen text has
    // a leading minus and no decimals, the dollar text has parentheses and two zeros.
    struct Case {
        LONG amount;
        const WCHAR *japanese, *us;
    } cases[] = {
        {1234, L"¥1,234", L"$1,234.00"},
        {0, L"¥0", L"$0.00"},
        {999, L"¥999", L"$999.00"},
        {1234567, L"¥1,234,567", L"$1,234,567.00"},
        {-172552, L"-¥172,552", L"($172,552.00)"},
        {-5, L"-¥5", L"($5.00)"},
    };
    LoadCurrencyFormat();
    for (const Case &c : cases) {
        const std::wstring expected = locale == 0x0411 ? c.japanese : c.us;
        EXPECT_EQ(expected, Money(c.amount)) << c.amount;
        // The helper's texts serve as expectations elsewhere, so they are held to the same
        // written-out strings.
        EXPECT_EQ(expected, DeviceMoney(c.amount)) << "the main window tests' texts";
    }
}

TEST_F(Currency, PositiveZeroAndNegativeAmounts)
{
    LoadCurrencyFormat();
    const std::wstring symbol = g_app.CurrencySymbol;
    std::wstring positive = Money(1234567), zero = Money(0), negative = Money(-1234567);

    EXPECT_NE(std::wstring::npos, positive.find(symbol));
    EXPECT_NE(std::wstring::npos, zero.find(symbol));
    EXPECT_NE(std::wstring::npos, zero.find(L'0'));
    // Zero must carry neither mark of a negative amount.
    EXPECT_EQ(std::wstring::npos, zero.find(L'-'));
    EXPECT_EQ(std::wstring::npos, zero.find(L'('));
    EXPECT_NE(positive, negative);
    EXPECT_NE(std::wstring::npos, negative.find(symbol));
    if (g_app.CurrencyFormat.NegativeOrder == 0) { // the parenthesised form
        EXPECT_EQ(L'(', negative.front());
        EXPECT_EQ(L')', negative.back());
    } else {
        // Some of the other negative orders use parentheses too, with the symbol placed
        // differently, so either mark is accepted here.
        EXPECT_TRUE(negative.find(L'-') != std::wstring::npos ||
                    negative.find(L'(') != std::wstring::npos);
    }
}

// Whole amounts under no decimals show no decimal part; under two they are followed by the
// locale's decimal separator and two zeros, the rest of the text unchanged.
TEST_F(Currency, NoDecimalsAndTwoDecimals)
{
    LoadCurrencyFormat();
    const std::wstring decimals = std::wstring(g_app.DecimalSeparator) + L"00";
    for (LONG amount : {1234567L, 0L, -1234567L}) {
        // Changes the held format directly. There must be no new load before the amount is
        // formatted, since that would bring the locale's own digits back.
        g_app.CurrencyFormat.NumDigits = 0;
        std::wstring whole = Money(amount);
        g_app.CurrencyFormat.NumDigits = 2;
        std::wstring twoDigits = Money(amount);

        EXPECT_EQ(std::wstring::npos, whole.find(g_app.DecimalSeparator)) << amount;
        // The decimals belong right after the last digit, not at the end of the text:
        // "($1,234,567)" becomes "($1,234,567.00)", and a symbol that follows the number stays
        // behind it.
        size_t lastDigit = whole.find_last_of(L"0123456789");
        // Without a digit the position plus one would wrap to 0 and the decimals would be inserted
        // at the front.
        ASSERT_NE(std::wstring::npos, lastDigit);
        std::wstring expected = whole;
        expected.insert(lastDigit + 1, decimals);
        EXPECT_EQ(expected, twoDigits) << amount;
    }
}

TEST_F(Currency, DecimalsOfTheLocale)
{
    LoadCurrencyFormat();
    std::wstring text = Money(1234567);
    const std::wstring decimals = std::wstring(g_app.DecimalSeparator) + L"00";
    // Where the locale has no currency decimals the separator must not appear at all; elsewhere
    // two zeros follow the last group, 567.
    if (LocaleNumber(LOCALE_ICURRDIGITS) == 0)
        EXPECT_EQ(std::wstring::npos, text.find(g_app.DecimalSeparator)) << "yen: whole amounts";
    else
        EXPECT_NE(std::wstring::npos, text.find(L"567" + decimals));
}

TEST_F(Currency, ExtremeAmountsFit)
{
    LoadCurrencyFormat();
    // Two decimals make the texts longer. The magnitude of LONG_MIN, 2147483648, doesn't fit in a
    // LONG, so it would be lost by a plain negation.
    g_app.CurrencyFormat.NumDigits = 2;
    std::wstring lowest = Money(LONG_MIN), highest = Money(LONG_MAX);
    // The last three digits stand together when grouped by threes, so they can be looked for
    // without knowing the separator.
    EXPECT_NE(std::wstring::npos, lowest.find(L"648"));
    EXPECT_NE(std::wstring::npos, highest.find(L"647"));
}

TEST_F(Currency, BeforeTheFormatIsReadMoneyIsAnEmptyText)
{
    WCHAR text[MONEY_TEXT_CAPACITY];
    // The buffer is filled first, so the empty text can come from nothing but FormatMoney: it has
    // to write the terminator even when it returns 0.
    wmemset(text, L'#', MONEY_TEXT_CAPACITY);
    EXPECT_EQ(0, FormatMoney(100, text));
    EXPECT_STREQ(L"", text);
}

} // namespace
