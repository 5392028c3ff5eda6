// Every dialog runs modally from its template resource, owned by the main window.
#include "ui/main/main_window.h"
#include "model/app_state.h"

INT_PTR RunDialog(HWND owner, int templateId, DLGPROC proc, LPARAM param)
{
    HRSRC found = FindResourceW(g_app.Instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (!found)
        return -1;
    HGLOBAL loaded = LoadResource(g_app.Instance, found);
    if (!loaded)
        return -1;
    return DialogBoxIndirectParamW(g_app.Instance, (LPCDLGTEMPLATEW)LockResource(loaded), owner,
                                   proc, param);
}
