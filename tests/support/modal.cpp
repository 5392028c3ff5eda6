/*
 * Drives a modal dialog from inside its own message loop. DriveModal puts a record on its stack,
 * links it to the outer one through g_drive, and installs a hook that catches the dialog's
 * creation and a timer that acts once it is visible. Both are removed when open() returns.
 */
#include "tests/support/test_support.h"

namespace
{

struct ModalDrive {
    const std::function<void(HWND)> *act;
    HWND dialog;
    bool acted;
    DWORD start;
    DWORD timeoutMs;
    HHOOK hook;
    UINT_PTR timer;
    ModalDrive *outer;
};

ModalDrive *g_drive;

bool IsTopLevelDialog(HWND hwnd)
{
    return ClassNameOf(hwnd) == L"#32770" && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Only the first dialog is taken; later ones, such as a message box opened by act, leave the
    // record alone.
    if (code == HCBT_CREATEWND && g_drive && !g_drive->dialog) {
        CBT_CREATEWNDW *create = (CBT_CREATEWNDW *)lParam;
        if (!(create->lpcs->style & WS_CHILD) && create->lpcs->lpszClass == MAKEINTATOM(32770))
            g_drive->dialog = (HWND)wParam;
        else if (IsTopLevelDialog((HWND)wParam))
            g_drive->dialog = (HWND)wParam;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR timer, DWORD)
{
    ModalDrive *drive = g_drive;
    // With nested drives an outer timer also ticks in the inner loop, so the record is found by
    // timer id.
    while (drive && drive->timer != timer)
        drive = drive->outer;
    if (!drive || !drive->dialog || !IsWindow(drive->dialog))
        return;
    if (!drive->acted && IsWindowVisible(drive->dialog)) {
        // Set before the call, because act may pump messages and let this timer tick again.
        drive->acted = true;
        (*drive->act)(drive->dialog);
    } else if (GetTickCount() - drive->start > drive->timeoutMs) {
        EndDialog(drive->dialog, IDABORT);
    }
}

} // namespace

INT_PTR DriveModal(const std::function<INT_PTR()> &open, const std::function<void(HWND)> &act,
                   DWORD timeoutMs)
{
    ModalDrive drive = {&act, nullptr, false, GetTickCount(), timeoutMs, nullptr, 0, g_drive};
    g_drive = &drive;
    drive.hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    drive.timer = SetTimer(nullptr, 0, 20, TimerProc);
    INT_PTR result = open();
    KillTimer(nullptr, drive.timer);
    UnhookWindowsHookEx(drive.hook);
    g_drive = drive.outer;
    return result;
}
