#pragma once
// One layout per selector of LayoutWindow; each returns LayoutWindow's result.
#include <windows.h>

int LayoutMainWindow(HWND hwnd, int width, int height);
int LayoutDetailPage(HWND hwnd, int width, int height);
int LayoutAboutDialog(HWND hwnd, int width, int height);
int LayoutInitialMoneyDialog(HWND hwnd, int width, int height);
int LayoutItemSettingsDialog(HWND hwnd, int width, int height);
