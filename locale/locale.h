#pragma once
// Dates and amounts in the device's regional settings, read into g_app ready to use.
#include <windows.h>

#define MONEY_TEXT_CAPACITY 130

// Each reading operation returns 1 when what it read differs from what g_app held.
int LoadCurrencyFormat(void);
int LoadShortDatePattern(void);
int LoadLongDatePattern(void);

// Writes the amount in g_app.CurrencyFormat into text (MONEY_TEXT_CAPACITY units).
int FormatMoney(LONG amount, WCHAR *text);

// The GetCurrencyFormatW grouping number of a LOCALE_SMONGROUPING text: "3;0" gives 3,
// "3;2;0" 32, "3" 30, "3;2" 320.
UINT GroupingNumber(const WCHAR *grouping);

// Writes into yearless (capacity units) the short date picture without its year for the
// LOCALE_IDATE order (0 month-day-year, 1 day-month-year, 2 year-month-day) and the date
// separator. A picture that does not hold the separators and the year where its order says
// is copied whole; an unknown order gives an empty picture. Returns 1 when the year was cut.
int CutYearFromPicture(const WCHAR *picture, int order, const WCHAR *separator, WCHAR *yearless,
                       int capacity);
