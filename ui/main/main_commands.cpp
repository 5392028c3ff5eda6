// The main window's commands and the enabled state of its soft key and menu.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "exchange/exchange.h"
#include "ui/main/entry_commands.h"
#include "model/app_state.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "ui/settings/settings.h"
#include <commctrl.h>

// Returns 1 when the command was handled; other ids go on to DefWindowProcW.
int RunMainCommand(HWND hwnd, WORD command)
{
    switch (command) {
    case IDM_NEW:
        RunNewEntryCommand(hwnd);
        return 1;
    case IDM_EXPORT:
        RunExportCommand(hwnd);
        return 1;
    case IDM_SETTLE:
        RunSettleCommand(hwnd);
        return 1;
    case IDM_MODIFY:
        RunModifyEntryCommand(hwnd);
        return 1;
    case IDM_DELETE:
        RunDeleteEntryCommand(hwnd);
        return 1;
    case IDM_IMPORT_ITEMS:
        RunImportItemsCommand(hwnd);
        return 1;
    case IDM_ABOUT:
        RunAboutCommand(hwnd);
        return 1;
    case IDM_ITEM_SETTINGS:
        RunItemSettingsCommand(hwnd);
        return 1;
    case IDM_INITIAL_MONEY:
        RunInitialMoneyCommand(hwnd);
        return 1;
    case IDM_DISPLAY_SETTINGS:
        RunDisplaySettingsCommand(hwnd);
        return 1;
    case IDM_LINK_SETTINGS:
        RunLinkSettingsCommand(hwnd);
        return 1;
    case IDM_EXIT:
        // Sent, not posted: MainWindowProc has no case for WM_CLOSE, so DefWindowProcW destroys
        // the window, and WM_DESTROY has released the children and posted the quit message before
        // this call returns. Nothing after it may use hwnd.
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 1;
    }
    return 0;
}

static void GrayMenuItem(HMENU menu, UINT command, BOOL grayed)
{
    EnableMenuItem(menu, command, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
}

void UpdateMainMenu(void)
{
    // Null when the menu bar could not be created, and again once DestroyMainChildren has run.
    if (!g_app.MenuBar)
        return;
    HMENU menu = (HMENU)SendMessageW(g_app.MenuBar, SHCMBM_GETSUBMENU, 0, IDM_FUNCTIONS);
    // Items and Payments are list heads: the first record hangs from Next, so a null Next means an
    // empty list.
    BOOL noItems = g_app.Items.Next == nullptr;
    BOOL noEntries = g_app.Payments.Next == nullptr;
    // The list view answers -1 when no row is marked; row 0 is a valid mark, hence the test for
    // below zero. Commands that change entries clear the mark, which grays Modify and Delete until
    // a row is marked again.
    BOOL noMark =
        g_app.EntryList ? SendMessageW(g_app.EntryList, LVM_GETSELECTIONMARK, 0, 0) < 0 : noEntries;
    // TRUE makes 0 a position, not a command id.
    SHEnableSoftkey(g_app.MenuBar, 0, TRUE, !noItems);
    GrayMenuItem(menu, IDM_ITEM_SETTINGS, noItems);
    GrayMenuItem(menu, IDM_LINK_SETTINGS, noItems);
    GrayMenuItem(menu, IDM_EXPORT, noEntries);
    GrayMenuItem(menu, IDM_SETTLE, noEntries);
    GrayMenuItem(menu, IDM_MODIFY, noMark);
    GrayMenuItem(menu, IDM_DELETE, noMark);
    // The reverse of the lines above: items can be imported only while there are no entries.
    GrayMenuItem(menu, IDM_IMPORT_ITEMS, !noEntries);
}
