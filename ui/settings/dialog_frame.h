#pragma once
// What every full-screen settings dialog keeps: its soft-key bar, the size it last laid out
// (-1 while it initialises) and the record the shell's activation handling works on.
#include <windows.h>
#include "platform/shell/shell.h"

#define DIALOG_CLOSED 16 // the result of a dialog ended by WM_CLOSE

struct DialogFrameRecord {
    HWND MenuBar;
    LPARAM LastSize;
    SHACTIVATEINFO ActivateInfo;
};

// Starts WM_INITDIALOG: the bar from menuBarId (none for 0), then the shell's full-screen
// set-up with shellFlags. The caller sets LastSize to 0 when its initialisation is done.
void OpenDialogFrame(HWND dlg, DialogFrameRecord *frame, UINT menuBarId, DWORD shellFlags);
// Lays the dialog out for a size it has not laid out yet, not while it initialises.
void LayoutOnNewSize(HWND dlg, DialogFrameRecord *frame, LPARAM size, int layoutSelector);
// WM_SIZE, WM_ACTIVATE, WM_SETTINGCHANGE and WM_DESTROY as every settings dialog handles
// them, and the two endings that change nothing: IDCANCEL, and WM_CLOSE ending the dialog
// with DIALOG_CLOSED. TRUE when msg was handled.
BOOL HandleDialogFrame(HWND dlg, DialogFrameRecord *frame, UINT msg, WPARAM wParam, LPARAM lParam,
                       int layoutSelector);
// Enter and the action key are bound to no command: the dialog answers them with a command
// 0 that it ignores, whether they reach the dialog itself or the dialog manager turns them
// into the default command. TRUE when msg was handled.
BOOL AnswerUnboundKeys(HWND dlg, UINT msg, WPARAM wParam);
