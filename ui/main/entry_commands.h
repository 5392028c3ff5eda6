#pragma once
// The main window's commands on single entries.
#include <windows.h>

void RunNewEntryCommand(HWND hwnd);
void RunModifyEntryCommand(HWND hwnd);
void RunDeleteEntryCommand(HWND hwnd);
