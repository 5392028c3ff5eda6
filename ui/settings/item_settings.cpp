// Item flags (hidden, income) switched on the items themselves while the dialog is open, the
// flags they had when it opened kept in the high half of Flag for Cancel.
#include "ui/settings/settings.h"
#include "ui/settings/dialog_frame.h"
#include "model/app_state.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include <commctrl.h>

// One record serves each opening of the dialog in turn; OpenDialogFrame resets it.
static DialogFrameRecord g_frame;

// Reads the low half only, as the high half holds the saved flags while the dialog is open.
static const WCHAR *FlagText(DWORD flag)
{
    switch (LOWORD(flag)) {
    case ITEM_HIDDEN:
        return L"H-";
    case ITEM_INCOME:
        return L"-I";
    case ITEM_HIDDEN | ITEM_INCOME:
        return L"HI";
    }
    return L"--";
}

// Copies the current flags into the high half: 0x00000002 becomes 0x00020002. It must run once,
// before the first change, since a second run would overwrite the saved flags with edited ones.
static void SaveFlags(void)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        item->Flag = MAKELONG(LOWORD(item->Flag), LOWORD(item->Flag));
}

// Brings the saved half down and clears the high one: 0x00020003, edited from 2 to 3, becomes 2
// again. Without SaveFlags before it, this would set the flags to 0.
static void RestoreFlags(void)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        item->Flag = HIWORD(item->Flag);
}

// Drops the saved half, so that Flag holds the edited flags alone: 0x00020003 becomes 3.
static void KeepFlags(void)
{
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        item->Flag = LOWORD(item->Flag);
}

static ItemRecord *ItemOfRow(HWND list, int row)
{
    LVITEMW lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = row;
    if (row < 0 || !SendMessageW(list, LVM_GETITEMW, 0, (LPARAM)&lvi))
        return nullptr;
    return (ItemRecord *)lvi.lParam;
}

// The list selects one row at most.
static ItemRecord *SelectedItem(HWND list)
{
    return ItemOfRow(list, (int)SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
}

// Rebuilt whole after every change; the top row and the selection stay on their items.
static void RefillItemList(HWND list)
{
    // Both items are looked up before the rows are deleted, and remembered by record, not by row
    // number. In a list still empty both are null and neither is restored.
    ItemRecord *top = ItemOfRow(list, (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    ItemRecord *selected = SelectedItem(list);
    int topRow = -1, selectedRow = -1;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (ItemRecord *item = g_app.Items.Next; item; item = item->Next, row++) {
        LVITEMW lvi = {};
        lvi.mask = LVIF_TEXT | LVIF_PARAM;
        lvi.iItem = row;
        lvi.pszText = (WCHAR *)FlagText(item->Flag);
        lvi.lParam = (LPARAM)item;
        // The list answers the row it really used; the name, the scrolling and the selection go by
        // that number.
        int inserted = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&lvi);
        lvi.mask = LVIF_TEXT;
        lvi.iItem = inserted;
        lvi.iSubItem = 1;
        lvi.pszText = item->Name ? item->Name : (WCHAR *)L"";
        SendMessageW(list, LVM_SETITEMW, 0, (LPARAM)&lvi);
        if (item == top)
            topRow = inserted;
        if (item == selected)
            selectedRow = inserted;
    }
    if (topRow >= 0)
        ScrollRowToTop(list, topRow);
    if (selectedRow >= 0) {
        // StepFlags finds its row by the selection mark, so the mark is set along with the
        // selection; Enter pressed again then steps the same item.
        SendMessageW(list, LVM_SETSELECTIONMARK, 0, selectedRow);
        SetRowState(list, selectedRow, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Steps the row's flags "--", "H-", "-I", "HI" and round again.
static void StepFlags(HWND dlg, HWND list)
{
    ItemRecord *item = ItemOfRow(list, (int)SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    if (!item)
        return;
    // Only the low half steps; the saved flags stay for Cancel. From "HI", 3 + 1 = 4, and the mask
    // 3 leaves 0, "--": 0x00010003 becomes 0x00010000.
    item->Flag =
        MAKELONG((LOWORD(item->Flag) + 1) & (ITEM_HIDDEN | ITEM_INCOME), HIWORD(item->Flag));
    // Posted, so that the list is rebuilt only after it has finished with the key that led here.
    PostMessageW(dlg, WM_APP_REFRESH_LIST, 0, 0);
}

static void StoreItemColumnWidth(HWND dlg, HWND list, const NMHEADERW *notification)
{
    int width;
    int column = notification->iItem;
    if (column < 0 || column > 1 || !HeaderNotificationWidth(list, notification, &width))
        return;
    // The posted message is handled after this function returns, so the layout runs with the zero
    // width already stored.
    if (width == 0)
        PostMessageW(dlg, WM_APP_RELAYOUT, 0, 0);
    // Only the half for the current orientation is set. HeaderNotificationWidth has limited the
    // width to 0 to 0xFFFF, so the cast to WORD loses nothing.
    SetOrientationHalf(&g_app.ItemColumnWidths[column], IsLandscape(), (WORD)width);
}

// The Enter key belongs to the list, where it switches flags, not to the dialog manager.
static LRESULT CALLBACK ItemListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR)
{
    // Claiming the key makes it reach the list as WM_KEYDOWN; the list then sends LVN_KEYDOWN, and
    // OnNotify steps the flags.
    if (msg == WM_GETDLGCODE && lParam && ((MSG *)lParam)->message == WM_KEYDOWN &&
        ((MSG *)lParam)->wParam == VK_RETURN)
        return DefSubclassProc(list, msg, wParam, lParam) | DLGC_WANTMESSAGE;
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(list, ItemListProc, 0);
    return DefSubclassProc(list, msg, wParam, lParam);
}

static void InitItemSettings(HWND dlg)
{
    OpenDialogFrame(dlg, &g_frame, IDR_SETTINGS_BAR,
                    SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
    // Before anything can change a flag, so that each way out of the dialog has flags to restore.
    SaveFlags();
    HWND list = GetDlgItem(dlg, IDC_ITEM_LIST);
    if (list) {
        const WCHAR *titles[] = {L"属性", L"項目名"};
        for (int column = 0; column < 2; column++) {
            LVCOLUMNW lvc = {};
            lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            lvc.fmt = LVCFMT_LEFT;
            lvc.cx = 60;
            lvc.pszText = (WCHAR *)titles[column];
            lvc.iSubItem = column;
            SendMessageW(list, LVM_INSERTCOLUMNW, column, (LPARAM)&lvc);
        }
        LPARAM style = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style | LVS_EX_FULLROWSELECT);
        SetWindowSubclass(list, ItemListProc, 0, 0);
    }
    PostMessageW(dlg, WM_APP_REFRESH_LIST, 0, 0);
    g_frame.LastSize = 0;
}

// Each ending goes through here, so that no item is left with saved flags in its high half. A
// result other than IDOK puts the old flags back, but column widths stay changed even after
// Cancel.
static void EndItemSettings(HWND dlg, INT_PTR result)
{
    if (result == IDOK)
        KeepFlags();
    else
        RestoreFlags();
    // The widths go again with the whole configuration at exit.
    if (result != DIALOG_CLOSED)
        WriteLedgerRecord(DBSEL_CONFIGURE, CFG_ITEM_COLUMNS);
    EndDialog(dlg, result);
}

static INT_PTR OnNotify(HWND dlg, const NMHDR *hdr)
{
    HWND list = GetDlgItem(dlg, IDC_ITEM_LIST);
    switch (hdr->code) {
    case LVN_KEYDOWN:
        if (hdr->idFrom == IDC_ITEM_LIST && ((const NMLVKEYDOWN *)hdr)->wVKey == VK_RETURN)
            StepFlags(dlg, list);
        return FALSE;
    case HDN_ENDTRACKW:
    case HDN_DIVIDERDBLCLICKW:
        if (list)
            StoreItemColumnWidth(dlg, list, (const NMHEADERW *)hdr);
        return FALSE;
    }
    return FALSE;
}

// Handles WM_COMMAND and WM_CLOSE before HandleDialogFrame can, because that would end the dialog
// without restoring the flags. Sizing, activation and WM_DESTROY still go there.
INT_PTR CALLBACK ItemSettingsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitItemSettings(dlg);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndItemSettings(dlg, LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dlg, (const NMHDR *)lParam);
    case WM_CLOSE:
        // A flag left half-edited would count incomes wrongly until the next start.
        EndItemSettings(dlg, DIALOG_CLOSED);
        return TRUE;
    case WM_APP_RELAYOUT:
        // ForceRelayout sends the size the dialog already has; with the old LastSize,
        // LayoutOnNewSize would skip it.
        g_frame.LastSize = 0;
        ForceRelayout(dlg, GetDlgItem(dlg, IDC_ITEM_LIST));
        return TRUE;
    case WM_APP_REFRESH_LIST:
        if (HWND list = GetDlgItem(dlg, IDC_ITEM_LIST))
            RefillItemList(list);
        return TRUE;
    }
    return HandleDialogFrame(dlg, &g_frame, msg, wParam, lParam, IDD_ITEM_SETTINGS);
}

void RunItemSettingsCommand(HWND hwnd)
{
    if (!g_app.Items.Next)
        return;
    if (RunDialog(hwnd, IDD_ITEM_SETTINGS, ItemSettingsDialogProc, 0) != IDOK)
        return;
    // KeepFlags has already cleared the high halves when RunDialog returns IDOK, so the items are
    // written with plain flags. After any other result the flags are as they were, and there is
    // nothing to write.
    CheckStored(hwnd, RewriteLedger(DBSEL_ITEM), DBSEL_ITEM);
    PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
}
