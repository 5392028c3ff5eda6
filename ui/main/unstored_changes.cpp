// A change that the volume did not take stays in memory and is marked; the next store that
// succeeds, or the exit, writes the marked databases again whole, so nothing the user
// entered is dropped because the volume was busy or full for a moment.
#include "ui/main/main_window.h"
#include "model/app_state.h"
#include "storage/storage.h"

static const WCHAR NOT_STORED[] =
    L"変更を保存できませんでした。\n変更は保持され、次の保存または終了時にもう一度保存します。";

static BOOL StoreMarked(void)
{
    if (!g_app.UnstoredDatabases)
        return TRUE;
    if (!RewriteLedger(g_app.UnstoredDatabases))
        return FALSE;
    g_app.UnstoredDatabases = 0;
    return TRUE;
}

// A database that start-up could not read is never written in this run; a change to it
// stays in memory only, and marking it would promise a store that cannot come.
static const WCHAR NOT_LOADED[] = L"家計簿を読み込めなかったため、変更を保存できませんでした。\n"
                                  L"読み込むには、いったん終了してから起動し直してください。";

BOOL CheckStored(HWND owner, BOOL stored, DWORD selectors)
{
    if (!stored && (selectors & g_app.UnloadedDatabases)) {
        ShowFailureMessage(owner, NOT_LOADED);
        return FALSE;
    }
    if (stored)
        stored = StoreMarked();
    if (!stored) {
        g_app.UnstoredDatabases |= selectors;
        ShowFailureMessage(owner, NOT_STORED);
    }
    return stored;
}

BOOL StoreUnstoredChanges(HWND owner)
{
    if (StoreMarked())
        return TRUE;
    ShowFailureMessage(owner, L"変更を保存できませんでした。");
    return FALSE;
}
