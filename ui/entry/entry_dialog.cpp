// The frame of the entry dialog: its soft keys, its tabs and the two pages they show.
#include "ui/entry/entry_dialog.h"
#include "model/app_state.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "ui/main/main_window.h"
#include <commctrl.h>

// The dialog is built in two stages. WM_INITDIALOG sets up the soft keys and posts
// WM_APP_CREATE_PAGES, whose handler creates the two pages as modeless dialogs on the same record,
// labels the tabs and forces a layout. From then on the frame passes sizes and setting changes
// down to both pages and offers OK and Cancel to each in turn, while the detail page posts back
// whether OK may be enabled. All handlers share s_entry, where LastSize decides whether a size is
// laid out and the page handles count only as a pair.
#define TAB_TEXT_CAPACITY 260
#define LAST_SIZE_INITIALISING ((LPARAM)-1)

// One entry dialog exists at a time.
static struct {
    HWND MenuBar;
    HWND DetailPage;
    HWND NotePage;
    // Borrowed from the caller of the dialog and handed to both pages. OnCreatePages sets it to
    // nullptr to signal that the pages could not be made.
    PaymentRecord *Record;
    // The last size laid out. LAST_SIZE_INITIALISING makes OnSize ignore everything, and 0 makes
    // the next size count as the first one.
    LPARAM LastSize;
    SHACTIVATEINFO ActivateInfo;
} s_entry;

static void ResetActivateInfo(void)
{
    ZeroMemory(&s_entry.ActivateInfo, sizeof(s_entry.ActivateInfo));
    s_entry.ActivateInfo.cbSize = sizeof(s_entry.ActivateInfo);
}

// An entry already in the list has a predecessor, the first one having the list head, so a null
// Prev marks a new entry.
static BOOL IsModifyMode(const PaymentRecord *record)
{
    return record && record->Prev != nullptr;
}

static void OnInitDialog(HWND hwnd, PaymentRecord *record)
{
    s_entry.LastSize = LAST_SIZE_INITIALISING;
    HWND tabs = GetDlgItem(hwnd, IDC_ENTRY_TABS);
    if (tabs)
        SendMessageW(tabs, CCM_SETVERSION, 0x20E, 0);
    s_entry.DetailPage = s_entry.NotePage = nullptr;
    s_entry.Record = record;

    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = hwnd;
    mbi.nToolBarId = IsModifyMode(record) ? IDR_ENTRY_MODIFY_BAR : IDR_ENTRY_NEW_BAR;
    mbi.hInstRes = g_app.Instance;
    s_entry.MenuBar = SHCreateMenuBar(&mbi) ? mbi.hwndMB : nullptr;
    // The first soft key starts disabled and stays so until the detail page reports a complete
    // entry through WM_APP_UPDATE_MENU.
    SHEnableSoftkey(s_entry.MenuBar, 0, TRUE, FALSE);

    ResetActivateInfo();
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = hwnd;
    shidi.dwFlags = SHIDIF_SIPDOWN | SHIDIF_CANCELBUTTON;
    SHInitDialog(&shidi);

    s_entry.LastSize = 0;
    // Posted rather than sent, so the pages are created after WM_INITDIALOG has returned.
    PostMessageW(hwnd, WM_APP_CREATE_PAGES, 0, 0);
}

// The record travels as the creation parameter and reaches the page in the lParam of its
// WM_INITDIALOG. Returns nullptr when the template cannot be found or loaded.
static HWND CreatePage(HWND hwnd, int templateId, DLGPROC proc)
{
    HRSRC found = FindResourceW(g_app.Instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(g_app.Instance, found) : nullptr;
    if (!loaded)
        return nullptr;
    return CreateDialogIndirectParamW(g_app.Instance, (LPCDLGTEMPLATEW)LockResource(loaded), hwnd,
                                      proc, (LPARAM)s_entry.Record);
}

// The tab's label is the page's own window caption, cut to 259 characters if longer.
static void AddTab(HWND tabs, int index, HWND page)
{
    WCHAR text[TAB_TEXT_CAPACITY] = L"";
    GetWindowTextW(page, text, TAB_TEXT_CAPACITY);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageW(tabs, TCM_INSERTITEMW, index, (LPARAM)&item);
}

static void OnCreatePages(HWND hwnd)
{
    HWND tabs = GetDlgItem(hwnd, IDC_ENTRY_TABS);
    if (!tabs) {
        s_entry.Record = nullptr;
    } else {
        s_entry.DetailPage = CreatePage(hwnd, IDD_DETAIL_PAGE, DetailPageProc);
        s_entry.NotePage = CreatePage(hwnd, IDD_NOTE_PAGE, NotePageProc);
        Sleep(0);
        if (s_entry.DetailPage && s_entry.NotePage) {
            UINT flags = SWP_NOSIZE | SWP_NOMOVE;
            // Front to back the order becomes detail page, note page, tabs. The pages are siblings
            // of the tab control and overlap it, so it has to lie behind them.
            SetWindowPos(s_entry.DetailPage, HWND_TOP, 0, 0, 0, 0, flags);
            SetWindowPos(s_entry.NotePage, s_entry.DetailPage, 0, 0, 0, 0, flags);
            SetWindowPos(tabs, s_entry.NotePage, 0, 0, 0, 0, flags);
            AddTab(tabs, 0, s_entry.DetailPage);
            AddTab(tabs, 1, s_entry.NotePage);
            SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
        } else {
            // One page may exist without the other; it is destroyed, since the rest of the dialog
            // works only with both.
            if (s_entry.DetailPage)
                DestroyWindow(s_entry.DetailPage);
            if (s_entry.NotePage)
                DestroyWindow(s_entry.NotePage);
            s_entry.Record = nullptr;
        }
    }
    if (!s_entry.Record) {
        // The handles are cleared before the dialog ends, so that OnDestroy does not destroy the
        // same windows again.
        s_entry.DetailPage = s_entry.NotePage = nullptr;
        EndDialog(hwnd, IDCANCEL);
        return;
    }
    // The size laid out before the pages existed is laid out again, now for them too; the
    // shell here sends no new size on the setting change that follows.
    s_entry.LastSize = 0;
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(tabs, nullptr, TRUE);
    SetFocus(GetDlgItem(s_entry.DetailPage, IDC_DETAIL_DATE));
}

static BOOL BothPages(void)
{
    return s_entry.DetailPage && s_entry.NotePage;
}

static void OnSelChange(HWND hwnd)
{
    if (!BothPages())
        return;
    // The tabs were inserted as 0 for details and 1 for the note; any other answer, including -1
    // for no selection, shows the details.
    BOOL note = SendDlgItemMessageW(hwnd, IDC_ENTRY_TABS, TCM_GETCURSEL, 0, 0) == 1;
    ShowWindow(note ? s_entry.NotePage : s_entry.DetailPage, SW_SHOW);
    ShowWindow(note ? s_entry.DetailPage : s_entry.NotePage, SW_HIDE);
}

static void OnSize(HWND hwnd, LPARAM size)
{
    if (s_entry.LastSize == LAST_SIZE_INITIALISING || s_entry.LastSize == size)
        return;
    RECT display;
    GetClientRect(hwnd, &display);
    HWND tabs = GetDlgItem(hwnd, IDC_ENTRY_TABS);
    // With FALSE the message turns the control's rectangle into its display area. Only the bottom
    // edge is used: both pages start at 0,0 and take the full width.
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    int width = LOWORD(size), height = HIWORD(size);
    MoveWindow(tabs, 0, 0, width, height, TRUE);
    if (BothPages()) {
        MoveWindow(s_entry.DetailPage, 0, 0, width, display.bottom, TRUE);
        MoveWindow(s_entry.NotePage, 0, 0, width, display.bottom, TRUE);
    }
    // Only the first layout after a reset asks for the input panel state to be handled. Repeating
    // it for later sizes could go round in circles, as that handling may resize the dialog.
    if (s_entry.LastSize == 0)
        PostMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    s_entry.LastSize = size;
}

static void OnSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (wParam == SPI_SETSIPINFO) {
        ResetActivateInfo();
        SHHandleWMSettingChange(hwnd, (WPARAM)-1, 0, &s_entry.ActivateInfo);
    }
    // Every setting change is passed on, not just the input panel's; the detail page needs the
    // regional one to renew its date format.
    if (BothPages()) {
        SendMessageW(s_entry.DetailPage, WM_SETTINGCHANGE, wParam, lParam);
        SendMessageW(s_entry.NotePage, WM_SETTINGCHANGE, wParam, lParam);
    }
}

// The detail page reads its fields first, then the note page; either may keep the dialog
// open.
static void OnOkOrCancel(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (BothPages()) {
        // The page procedure puts its answer in DWLP_MSGRESULT, which is what SendMessageW returns
        // for a dialog. 0 means the page refuses, for instance because the amount is missing, and
        // the note page is then not asked.
        if (!SendMessageW(s_entry.DetailPage, WM_COMMAND, wParam, lParam))
            return;
        if (!SendMessageW(s_entry.NotePage, WM_COMMAND, wParam, lParam))
            return;
    }
    EndDialog(hwnd, LOWORD(wParam));
}

// WM_DESTROY reaches the frame before its child windows are destroyed, so the page handles are
// still valid here.
static void OnDestroy(void)
{
    if (s_entry.MenuBar)
        DestroyWindow(s_entry.MenuBar);
    s_entry.MenuBar = nullptr;
    if (s_entry.DetailPage)
        DestroyWindow(s_entry.DetailPage);
    if (s_entry.NotePage)
        DestroyWindow(s_entry.NotePage);
    s_entry.DetailPage = s_entry.NotePage = nullptr;
}

INT_PTR CALLBACK EntryDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hwnd, (PaymentRecord *)lParam);
        return TRUE;
    case WM_APP_CREATE_PAGES:
        OnCreatePages(hwnd);
        return TRUE;
    case WM_NOTIFY:
        if (((NMHDR *)lParam)->code == TCN_SELCHANGE)
            OnSelChange(hwnd);
        return TRUE;
    case WM_SIZE:
        OnSize(hwnd, lParam);
        return TRUE;
    case WM_SETTINGCHANGE:
        OnSettingChange(hwnd, wParam, lParam);
        return TRUE;
    case WM_ACTIVATE:
        ResetActivateInfo();
        SHHandleWMActivate(hwnd, wParam, lParam, &s_entry.ActivateInfo, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            OnOkOrCancel(hwnd, wParam, lParam);
        return TRUE;
    case WM_APP_UPDATE_MENU:
        // wParam carries the result of IsEntryComplete, 1 or 0.
        SHEnableSoftkey(s_entry.MenuBar, 0, TRUE, (BOOL)wParam);
        return TRUE;
    case WM_CLOSE:
        // Closing bypasses the pages, so no field is read into the entry, and the caller gets a
        // result distinct from OK and Cancel.
        EndDialog(hwnd, ENTRY_DIALOG_CLOSED);
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    }
    return FALSE;
}
