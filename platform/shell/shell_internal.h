#pragma once
// What the parts of the emulated shell share among themselves.
#include "platform/shell/device_screen.h"
#include "platform/shell/shell.h"

#define MENU_BAR_CLASS L"NuvaroMenuBar"
#define NAVIGATION_BAR_CLASS L"NuvaroNavigationBar"

// The bold message font at a size that fits a bar; the caller deletes it.
HFONT CreateShellBarFont(void);
// Fills rc with one colour, as the bars paint their faces.
void FillSolid(HDC dc, const RECT *rc, COLORREF color);

// Puts up the process's navigation bar, once, and the window hook of the calling thread.
void StartShell(void);

// The menu bar whose parent is owner, or null.
HWND MenuBarOf(HWND owner);
BOOL IsMenuBar(HWND hwnd);

// Moves the navigation bar, the menu bars and the full-screen windows of this thread onto a
// screen of the given size.
void ArrangeScreen(int width, int height);
void PlaceMenuBar(HWND bar, int screenWidth, int screenHeight);
void PlaceNavigationBar(int screenWidth);
void CreateNavigationBar(void);

// Keeps a message box, once laid out by its WM_INITDIALOG, within the screen; any other
// dialog is left alone.
void FitMessageBox(HWND box);

// The SHIDIF_* flags a dialog gave SHInitDialog, 0 for any other window.
DWORD DialogFlagsOf(HWND hwnd);

// The navigation bar shows the title and the ok / × button of the active window.
void ShowInNavigationBar(HWND hwnd);
void NavigationWindowChanged(HWND hwnd);
void NavigationWindowGone(HWND hwnd);
