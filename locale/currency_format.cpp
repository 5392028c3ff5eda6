/*
 * Reads the system locale's currency settings into g_app.CurrencyFormat and the three text buffers
 * it points at. LoadCurrencyFormat saves the old state, clears the numbers, refills everything
 * through the two small readers and compares the result with what it saved.
 */
#include "locale/locale.h"
#include "model/app_state.h"
#include <string.h>
#include <wchar.h>

UINT GroupingNumber(const WCHAR *grouping)
{
    // Digits gather in g, and separators are skipped. An ending other than ";0" multiplies by ten,
    // and an empty text gives 0. With "3;2", g goes 3, then 32, and the end returns 320.
    UINT g = 0;
    const WCHAR *p = grouping;
    for (;;) {
        if (*p < '0' || *p > '9')
            return g * 10;
        g = 10 * g + (*p - '0');
        p++;
        if (!*p)
            return g * 10;
        if (*p == ';') {
            p++;
            if (*p == '0')
                return g;
        }
    }
}

// Reads a numeric currency setting; a setting that can't be read leaves the member 0.
static void ReadCurrencyNumber(LCTYPE type, UINT *member)
{
    WCHAR text[80];
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, text, 80))
        *member = type == LOCALE_SMONGROUPING ? GroupingNumber(text) : (UINT)_wtoi(text);
}

// A text that can't be read is left empty rather than holding what the failed call wrote.
static void ReadCurrencyText(LCTYPE type, WCHAR *text)
{
    if (!GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, text, 32))
        text[0] = 0;
}

int LoadCurrencyFormat(void)
{
    CURRENCYFMTW *format = &g_app.CurrencyFormat;
    // The copied struct still points at the live g_app buffers, which are overwritten below, so
    // the old texts need copies of their own.
    CURRENCYFMTW before = *format;
    WCHAR decimal[32], thousand[32], symbol[32];
    memcpy(decimal, g_app.DecimalSeparator, sizeof decimal);
    memcpy(thousand, g_app.ThousandSeparator, sizeof thousand);
    memcpy(symbol, g_app.CurrencySymbol, sizeof symbol);

    // A failed numeric read leaves its member untouched, so clearing first is what makes it 0.
    memset(format, 0, sizeof *format);
    ReadCurrencyNumber(LOCALE_ICURRDIGITS, &format->NumDigits);
    ReadCurrencyNumber(LOCALE_ILZERO, &format->LeadingZero);
    ReadCurrencyNumber(LOCALE_SMONGROUPING, &format->Grouping);
    ReadCurrencyNumber(LOCALE_INEGCURR, &format->NegativeOrder);
    ReadCurrencyNumber(LOCALE_ICURRENCY, &format->PositiveOrder);
    ReadCurrencyText(LOCALE_SMONDECIMALSEP, g_app.DecimalSeparator);
    format->lpDecimalSep = g_app.DecimalSeparator;
    ReadCurrencyText(LOCALE_SMONTHOUSANDSEP, g_app.ThousandSeparator);
    format->lpThousandSep = g_app.ThousandSeparator;
    ReadCurrencyText(LOCALE_SCURRENCY, g_app.CurrencySymbol);
    format->lpCurrencySymbol = g_app.CurrencySymbol;

    // Texts are compared by content, since the pointers lead to the same buffers before and after.
    return format->NumDigits != before.NumDigits || format->LeadingZero != before.LeadingZero ||
           format->Grouping != before.Grouping || format->NegativeOrder != before.NegativeOrder ||
           format->PositiveOrder != before.PositiveOrder ||
           wcscmp(decimal, g_app.DecimalSeparator) || wcscmp(thousand, g_app.ThousandSeparator) ||
           wcscmp(symbol, g_app.CurrencySymbol);
}
