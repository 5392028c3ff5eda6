// The program's icon, name and version, and the maker's notice.
#include "ui/settings/settings.h"
#include "ui/settings/dialog_frame.h"
#include "res/resource.h"
#include "ui/main/main_window.h"

static DialogFrameRecord g_frame;

INT_PTR CALLBACK AboutDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        // An empty soft-key bar; "ok" in the title bar ends the dialog.
        OpenDialogFrame(dlg, &g_frame, 0,
                        SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN |
                            SHIDIF_EMPTYMENU);
        g_frame.LastSize = 0;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK)
            return FALSE;
        EndDialog(dlg, IDOK);
        return TRUE;
    case WM_SIZE:
        LayoutOnNewSize(dlg, &g_frame, lParam, IDD_ABOUT);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dlg, DIALOG_CLOSED);
        return TRUE;
    }
    return FALSE;
}

void RunAboutCommand(HWND hwnd)
{
    RunDialog(hwnd, IDD_ABOUT, AboutDialogProc, 0);
}
