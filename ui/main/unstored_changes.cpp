// A change that the volume did not take stays in memory and is marked; the next store that
// succeeds, or the exit, writes the marked databases again whole, so nothing the user
// entered is dropped because the volume was busy or full for a moment.
#include "ui/main/main_window.h"
#include "model/app_state.h"
#include "storage/storage.h"

static const WCHAR NOT_STORED[] =
    L"変更を保存できませんでした。\n変更は保持され、次の保存または終了時にもう一度保存します。";

// The configuration is no database that RewriteLedger replaces: all its groups are written.
static BOOL StoreMarked(void)
{
    DWORD databases = g_app.UnstoredDatabases & ~DBSEL_CONFIGURE;
    if (databases) {
        if (!RewriteLedger(databases))
            return FALSE;
        g_app.UnstoredDatabases &= ~databases;
    }
    if (g_app.UnstoredDatabases & DBSEL_CONFIGURE) {
        if (!WriteLedgerRecord(DBSEL_CONFIGURE,
                               CFG_DISPLAY | CFG_LIST_COLUMNS | CFG_ITEM_COLUMNS | CFG_LINKS))
            return FALSE;
        g_app.UnstoredDatabases &= ~DBSEL_CONFIGURE;
    }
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
