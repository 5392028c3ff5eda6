#pragma once
// The main window: the entry list, the two totals and the window's private messages.
#include <windows.h>
#include <commctrl.h>
#include "model/ledger.h"
#include "ui/layout/orientation.h" // IsLandscape

// Private messages of the main window; always posted, never sent. The item settings and
// entry dialogs reuse the numbers for their own lists and soft keys.
#define WM_APP_RELAYOUT 0x8002
#define WM_APP_REFRESH_LIST 0x8003 // wParam: REFRESH_ mode, lParam: PaymentRecord * or 0
#define WM_APP_UPDATE_MENU 0x8004

// Refill modes of WM_APP_REFRESH_LIST.
#define REFRESH_KEEP 0        // keep the top row's entry and the selection
#define REFRESH_SHOW 1        // bring the entry in lParam to the top row
#define REFRESH_SHOW_SELECT 2 // bring it to the top row and select it

// Column kinds of the entry list; a column's kind is its subitem number.
#define COLUMN_DATE 0
#define COLUMN_ITEM 1
#define COLUMN_ARTICLE 2
#define COLUMN_MONEY 3
#define COLUMN_KIND_COUNT 4

// Children of the main window.
#define IDC_ENTRY_LIST 33
#define IDC_SUBTOTAL_LABEL 34
#define IDC_SUBTOTAL 35
#define IDC_CASH_LABEL 36
#define IDC_CASH 37

// WM_SETTINGCHANGE lParam announcing changed international settings (wParam 0).
#ifndef INI_INTL
#define INI_INTL 1
#endif

// One row of a CreateChildWindows table; the table ends with a row whose Slot is null.
struct ChildWindowRecord {
    HWND *Slot;
    const WCHAR *ClassName;
    const WCHAR *Text;
    DWORD Style;
    int Id;
};

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

int CreateChildWindows(HWND parent, const ChildWindowRecord *table);
// The comparison the entry list sorts by; sortState points to a SortStateRecord.
int CALLBACK CompareEntries(LPARAM first, LPARAM second, LPARAM sortState);
int ScrollRowToTop(HWND listView, int row);
void ForceRelayout(HWND hwnd, HWND listView);
// The width that HDN_ENDTRACKW or HDN_DIVIDERDBLCLICKW from the list's own header gives its
// column, within 0 to 0xFFFF; FALSE for another header or a notification without a width.
BOOL HeaderNotificationWidth(HWND listView, const NMHEADERW *notification, int *width);

// The entry that a row of the entry list stands for, or null; every reader of a row's entry
// goes through it.
PaymentRecord *EntryOfRow(int row);
// Call before releasing entries: the rows of entry (of every entry when it is null) stand for
// none until the next refill, so that nothing reads a released entry through its row.
void ForgetEntryRows(const PaymentRecord *entry);

// Every command that changes entries clears the list's selection mark before it posts its
// refill.
void ClearSelectionMark(void);

// Runs dialog template templateId modally, owned by owner; -1 when the template is missing.
INT_PTR RunDialog(HWND owner, int templateId, DLGPROC proc, LPARAM param);

// A Japanese message box with the window title as caption, for what did not happen.
void ShowFailureMessage(HWND owner, const WCHAR *text);

// After a store of the databases in selectors: when it failed they are marked unstored and
// the user is told (a store refused because one of them was not loaded is told so and
// marked nothing); when it succeeded, databases marked earlier are written again. Returns
// whether everything is stored now.
BOOL CheckStored(HWND owner, BOOL stored, DWORD selectors);
// At exit: writes what is still marked; tells the user when that fails.
BOOL StoreUnstoredChanges(HWND owner);
