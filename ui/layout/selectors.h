#pragma once
// One layout per selector of LayoutWindow; each returns LayoutWindow's result.
#include <windows.h>

int LayoutMainWindow(HWND hwnd, int width, int height);
int LayoutDetailPage(HWND hwnd, int width, int height);
int LayoutAboutDialog(HWND hwnd, int width, int height);
int LayoutInitialMoneyDialog(HWND hwnd, int width, int height);
int LayoutItemSettingsDialog(HWND hwnd, int width, int height);

// The window size of a control showing text, grown from the text's extent by the control's
// own border. A failed measurement leaves size as it was.
void MeasureControl(HWND control, const WCHAR *text, SIZE *size);
// The width of the window's rectangle; a list's columns are redone only when it changes.
int WindowWidth(HWND hwnd);
