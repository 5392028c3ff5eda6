#pragma once
// Start-up, message loop and shut-down of the program.
#include <windows.h>

ATOM RegisterMainWindowClass(HINSTANCE instance, const wchar_t *className);
BOOL InitInstance(HINSTANCE instance, int showCommand);
// Steps of InitInstance that tests and benchmarks take one by one.
void SetStartValues(void);
void LoadLocaleFormats(void);
void FitMainWindow(HWND hwnd);
int RunMessageLoop(HINSTANCE instance);
void ShutDownInstance(void);
