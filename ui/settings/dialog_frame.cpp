/*
 * Runs what settings dialogs have in common: the shell's full-screen set-up, layout when the size
 * changes, the shell's handling of activation and settings changes, and closing. The state lives
 * in the caller's DialogFrameRecord. OpenDialogFrame comes first and sets LastSize to -1, which
 * holds back layout until the caller sets it to 0. TRUE from HandleDialogFrame or
 * AnswerUnboundKeys tells the dialog procedure to stop there, FALSE to go on with its own cases.
 */
#include "ui/settings/dialog_frame.h"
#include "model/app_state.h"
#include "ui/layout/layout.h"

#define VK_ACTION 0x86

void OpenDialogFrame(HWND dlg, DialogFrameRecord *frame, UINT menuBarId, DWORD shellFlags)
{
    frame->LastSize = -1;
    frame->MenuBar = nullptr;
    if (menuBarId) {
        SHMENUBARINFO mbi = {};
        mbi.cbSize = sizeof(mbi);
        mbi.hwndParent = dlg;
        mbi.nToolBarId = menuBarId;
        mbi.hInstRes = g_app.Instance;
        if (SHCreateMenuBar(&mbi))
            frame->MenuBar = mbi.hwndMB;
    }
    ZeroMemory(&frame->ActivateInfo, sizeof(frame->ActivateInfo));
    frame->ActivateInfo.cbSize = sizeof(frame->ActivateInfo);
    SHINITDLGINFO shidi = {SHIDIM_FLAGS, dlg, shellFlags};
    SHInitDialog(&shidi);
}

void LayoutOnNewSize(HWND dlg, DialogFrameRecord *frame, LPARAM size, int layoutSelector)
{
    if (frame->LastSize == -1 || frame->LastSize == size)
        return;
    LayoutWindow(dlg, size, layoutSelector);
    // A caller that needs the same size laid out again sets LastSize back to 0 first.
    frame->LastSize = size;
}

BOOL HandleDialogFrame(HWND dlg, DialogFrameRecord *frame, UINT msg, WPARAM wParam, LPARAM lParam,
                       int layoutSelector)
{
    switch (msg) {
    case WM_SIZE:
        LayoutOnNewSize(dlg, frame, lParam, layoutSelector);
        return TRUE;
    case WM_ACTIVATE:
        SHHandleWMActivate(dlg, wParam, lParam, &frame->ActivateInfo, 0);
        return TRUE;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(dlg, wParam, lParam, &frame->ActivateInfo);
        return TRUE;
    case WM_COMMAND:
        // Other commands, IDOK among them, are left to the dialog's own procedure.
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case WM_CLOSE:
        EndDialog(dlg, DIALOG_CLOSED);
        return TRUE;
    case WM_DESTROY:
        if (frame->MenuBar)
            DestroyWindow(frame->MenuBar);
        frame->MenuBar = nullptr;
        return TRUE;
    }
    return FALSE;
}

BOOL AnswerUnboundKeys(HWND dlg, UINT msg, WPARAM wParam)
{
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam != VK_RETURN && wParam != VK_ACTION)
            return FALSE;
        PostMessageW(dlg, WM_COMMAND, 0, 0);
        return TRUE;
    case DM_GETDEFID:
        // Enter at a control: the dialog manager sends the default command, here 0.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, MAKELONG(0, DC_HASDEFID));
        // TRUE makes the dialog manager take the answer from DWLP_MSGRESULT.
        return TRUE;
    }
    return FALSE;
}
