#pragma once
// Portrait or landscape, and the per-orientation words that keep one value for each.
#include <windows.h>

// Landscape when the screen is less high than wide; a square screen is portrait.
BOOL IsLandscape(void);

// A per-orientation word holds the portrait value in its low half and the landscape value
// in its high half.
WORD OrientationHalf(DWORD word, BOOL landscape);
void SetOrientationHalf(DWORD *word, BOOL landscape, WORD value);
