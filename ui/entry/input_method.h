#pragma once
// The input method is on for names and notes and off for amounts.
#include <windows.h>

// Switches the input method of the focused field of the page or dialog on or off.
void SetInputMethod(HWND page, BOOL open);
