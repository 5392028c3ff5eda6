#pragma once
// Start-up, message loop and shut-down of the program.
#include <windows.h>

ATOM RegisterMainWindowClass(HINSTANCE instance, const wchar_t *className);
BOOL InitInstance(HINSTANCE instance, int showCommand);
int RunMessageLoop(HINSTANCE instance);
void ShutDownInstance(void);
