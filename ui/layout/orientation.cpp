/*
 * Compares the screen's sides for the orientation, and reads or replaces one half of a
 * per-orientation word, keeping the other half.
 */
#include "ui/layout/orientation.h"

BOOL IsLandscape(void)
{
    return GetSystemMetrics(SM_CYSCREEN) < GetSystemMetrics(SM_CXSCREEN);
}

WORD OrientationHalf(DWORD word, BOOL landscape)
{
    return landscape ? HIWORD(word) : LOWORD(word);
}

void SetOrientationHalf(DWORD *word, BOOL landscape, WORD value)
{
    if (landscape)
        *word = MAKELONG(LOWORD(*word), value);
    else
        *word = MAKELONG(value, HIWORD(*word));
}
