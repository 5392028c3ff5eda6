#pragma once
// Placement of the main window's and the dialogs' controls for any client size, from the
// extents of sample strings in the device's font.
#include <windows.h>

// size is the WM_SIZE lParam. selector 0 is the main window, otherwise the dialog
// template's number. Returns 1 when the layout ran.
int LayoutWindow(HWND hwnd, LPARAM size, int selector);

int MeasureText(HWND hwnd, const WCHAR *text, SIZE *size);
// Measures a space followed by the window's own text.
int MeasureWindowText(HWND hwnd, SIZE *size);
// The window size of a control showing text, grown from the text's extent by the control's
// own border. A failed measurement leaves size as it was.
void MeasureControl(HWND control, const WCHAR *text, SIZE *size);
// The width of the window's rectangle; a list's columns are redone only when it changes.
int WindowWidth(HWND hwnd);
// Converts both corners of a screen rectangle to hwnd's client coordinates.
int RectToClient(HWND hwnd, RECT *rect);
// The set of column kinds (bit 1 << kind) of the list view's columns at positions 0 to 3.
DWORD GetListColumnSet(HWND listView);
