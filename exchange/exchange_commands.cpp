// The main window's export, settlement and item import commands.
#include "exchange/exchange.h"
#include "model/app_state.h"
#include "storage/ledger_session.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"

static const WCHAR EXPORT_FAILED[] =
    L"データを書き出せませんでした。\n前回の書き出しファイルはそのまま残っています。";
static const WCHAR SETTLEMENT_FAILED[] =
    L"精算できませんでした。\nデータを書き出せなかったため、明細はそのまま残っています。";

void RunExportCommand(HWND hwnd)
{
    if (g_app.Payments.Next && !ExportEntries(hwnd, EXPORT_ONLY))
        ShowFailureMessage(hwnd, EXPORT_FAILED);
}

// Both rewrites under one mount: the engine commits what a mount wrote together when the
// mount ends, so the volume holds either the period or its settlement, never the cash
// carried forward beside the entries it came from. The entries go first, so that when they
// cannot, nothing else is written.
BOOL StoreSettledLedger(void)
{
    CEGUID volume;
    HANDLE session;
    if (!OpenLedgerSession(&volume, &session))
        return FALSE;
    BOOL stored =
        RewriteLedger(DBSEL_PAYMENTS) && RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ARTICLE);
    return CloseLedgerSession(&volume, session) && stored;
}

void RunSettleCommand(HWND hwnd)
{
    if (!g_app.Payments.Next)
        return;
    if (!ExportEntries(hwnd, EXPORT_SETTLE)) {
        ShowFailureMessage(hwnd, SETTLEMENT_FAILED);
        return;
    }
    // The period's entries are released: their rows stand for none until the refill, which
    // is queued before anything can show a message.
    ForgetEntryRows(nullptr);
    ClearSelectionMark();
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
    // Not stored, the settled ledger stays in memory marked for the next store; until then
    // the volume still holds the period, which the complete export holds as well.
    CheckStored(hwnd, StoreSettledLedger(), DBSEL_INITIAL_MONEY | DBSEL_ARTICLE | DBSEL_PAYMENTS);
}

void RunImportItemsCommand(HWND hwnd)
{
    if (g_app.Payments.Next || !ImportItems(hwnd))
        return;
    CheckStored(hwnd, RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE), DBSEL_ITEM | DBSEL_ARTICLE);
    PostMessageW(hwnd, WM_APP_UPDATE_MENU, 0, 0);
}
