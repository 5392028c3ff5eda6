// Placeholder until the emulated shell lands: every call fails cleanly.
#include "platform/shell/shell.h"

BOOL SHInitExtraControls(void)
{
    return TRUE;
}

BOOL SHCreateMenuBar(SHMENUBARINFO *pmbi)
{
    // The out field is cleared even on failure, so a caller that reads hwndMB finds null instead
    // of a leftover value.
    if (pmbi)
        pmbi->hwndMB = nullptr;
    return FALSE;
}

BOOL SHEnableSoftkey(HWND, UINT, BOOL, BOOL)
{
    return FALSE;
}

BOOL SHInitDialog(SHINITDLGINFO *)
{
    return FALSE;
}

BOOL SHHandleWMActivate(HWND, WPARAM, LPARAM, SHACTIVATEINFO *, DWORD)
{
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND, WPARAM, LPARAM, SHACTIVATEINFO *)
{
    return TRUE;
}

BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int, BOOL)
{
    // The buffer is left as an empty string, so a path used despite the FALSE is still terminated.
    if (lpszPath)
        lpszPath[0] = 0;
    return FALSE;
}
