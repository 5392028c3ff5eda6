#pragma once
// The emulated device's screen as its tools and tests see it.
#include <windows.h>

// Height in pixels of the navigation bar and of a menu bar at the screen's resolution.
int ShellBarHeight(void);

// This process's navigation bar (after SHInitExtraControls), or null.
HWND ShellNavigationBar(void);

// Turns the emulated screen to width x height (e.g. 320x240 for landscape QVGA); every
// top-level window hears of it through WM_DISPLAYCHANGE. Nonzero on success.
int SetDeviceScreenSize(int width, int height);
