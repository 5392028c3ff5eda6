#pragma once
// The settings dialogs and the main window's commands that run them. Each command is given
// the main window, which owns the dialog and gets the refill.
#include <windows.h>

INT_PTR CALLBACK ItemSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DisplaySettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LinkSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InitialMoneyDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

void RunItemSettingsCommand(HWND hwnd);
void RunDisplaySettingsCommand(HWND hwnd);
void RunLinkSettingsCommand(HWND hwnd);
void RunInitialMoneyCommand(HWND hwnd);
void RunAboutCommand(HWND hwnd);
