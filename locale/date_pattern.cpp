/*
 * Loads the system locale's short and long date pictures into g_app and reports whether either
 * changed. For the short picture, the display flag can route the text through LeaveOutYear, which
 * fetches the locale's field order and separator and lets CutYearFromPicture rewrite the pattern
 * in place of the full one.
 */
#include "locale/locale.h"
#include "model/app_state.h"
#include <string.h>
#include <wchar.h>

#define DATE_PATTERN_CAPACITY 128

// Stops at the terminator, at count or one unit short of capacity. It writes no terminator, so the
// buffer must be zeroed beforehand; a count of (size_t)-1 means the whole rest.
static void AppendUnits(WCHAR *out, int capacity, int *length, const WCHAR *from, size_t count)
{
    while (count-- && *from && *length < capacity - 1)
        out[(*length)++] = *from++;
}

int CutYearFromPicture(const WCHAR *picture, int order, const WCHAR *separator, WCHAR *yearless,
                       int capacity)
{
    size_t separatorLength = wcslen(separator);
    int length = 0;
    // This clears the output before picture is read, so the two buffers must not overlap.
    memset(yearless, 0, capacity * sizeof(WCHAR));
    if (order < 0 || order > 2)
        return 0;

    // wcsstr finds an empty separator at the very start, so that case is treated as no separator
    // at all.
    const WCHAR *first = separatorLength ? wcsstr(picture, separator) : nullptr;
    // With the year in front, everything through the first separator goes: "yyyy-MM-dd" becomes
    // "MM-dd".
    if (first && order == 2) {
        AppendUnits(yearless, capacity, &length, first + separatorLength, (size_t)-1);
        return 1;
    }
    const WCHAR *second = first ? wcsstr(first + separatorLength, separator) : nullptr;
    const WCHAR *year = second ? wcschr(second, L'y') : nullptr;
    if (!year) {
        AppendUnits(yearless, capacity, &length, picture, (size_t)-1);
        return 0;
    }
    // The second separator goes with the year, while text after the year stays: "dd.MM.yyyy."
    // gives "dd.MM" and then ".", so "dd.MM.".
    AppendUnits(yearless, capacity, &length, picture, second - picture);
    while (*year == L'y')
        year++;
    AppendUnits(yearless, capacity, &length, year, (size_t)-1);
    return 1;
}

// Reads a locale text into a heap buffer sized by the platform; null when that fails.
static WCHAR *ReadLocaleText(LCTYPE type)
{
    int length = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, nullptr, 0);
    if (length <= 0)
        return nullptr;
    WCHAR *text = (WCHAR *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, length * sizeof(WCHAR));
    if (text && !GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, text, length)) {
        HeapFree(GetProcessHeap(), 0, text);
        return nullptr;
    }
    return text;
}

// When anything needed can't be had, the full picture stays, year included.
static void LeaveOutYear(void)
{
    size_t length = wcslen(g_app.ShortDatePattern);
    WCHAR *picture = (WCHAR *)HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(WCHAR));
    if (!picture)
        return;
    // The pattern buffer is also the output of the cut, so the picture is read from this copy.
    memcpy(picture, g_app.ShortDatePattern, (length + 1) * sizeof(WCHAR));
    WCHAR *order = ReadLocaleText(LOCALE_IDATE);
    WCHAR *separator = order ? ReadLocaleText(LOCALE_SDATE) : nullptr;
    if (separator)
        CutYearFromPicture(picture, _wtoi(order), separator, g_app.ShortDatePattern,
                           DATE_PATTERN_CAPACITY);
    HeapFree(GetProcessHeap(), 0, separator);
    HeapFree(GetProcessHeap(), 0, order);
    HeapFree(GetProcessHeap(), 0, picture);
}

static void ReadDatePicture(LCTYPE type, WCHAR *picture)
{
    if (!GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, type, picture, DATE_PATTERN_CAPACITY))
        picture[0] = 0;
}

int LoadShortDatePattern(void)
{
    WCHAR before[DATE_PATTERN_CAPACITY];
    memcpy(before, g_app.ShortDatePattern, sizeof before);
    ReadDatePicture(LOCALE_SSHORTDATE, g_app.ShortDatePattern);
    // The year setting's portrait copy decides; the display settings keep both copies alike.
    if (g_app.DisplayFlags & LOWORD(DISP_NO_YEAR))
        LeaveOutYear();
    // Compared only after the year is cut, because the old pattern was stored in its cut form too.
    return wcscmp(before, g_app.ShortDatePattern) != 0;
}

int LoadLongDatePattern(void)
{
    WCHAR before[DATE_PATTERN_CAPACITY];
    memcpy(before, g_app.LongDatePattern, sizeof before);
    ReadDatePicture(LOCALE_SLONGDATE, g_app.LongDatePattern);
    return wcscmp(before, g_app.LongDatePattern) != 0;
}
