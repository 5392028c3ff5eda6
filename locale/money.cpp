/*
 * Turns a whole amount into currency text using the loaded g_app.CurrencyFormat; failure gives
 * empty text and 0.
 */
#include "locale/locale.h"
#include "model/app_state.h"
#include <stdio.h>

int FormatMoney(LONG amount, WCHAR *text)
{
    WCHAR digits[16];
    swprintf(digits, 16, L"%d", (int)amount);
    if (GetCurrencyFormatW(0, 0, digits, &g_app.CurrencyFormat, text, MONEY_TEXT_CAPACITY))
        return 1;
    text[0] = 0;
    return 0;
}
