#pragma once
#include <windows.h>

ATOM RegisterMainWindowClass(HINSTANCE instance, const wchar_t *className);
BOOL InitInstance(HINSTANCE instance, int showCommand);
int RunMessageLoop(HINSTANCE instance);
