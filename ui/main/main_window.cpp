// The main window's procedure: its children, size changes, painting and the private
// messages. Commands and the menu state are in main_commands.cpp.
#include "ui/main/main_window.h"
#include "ui/main/main_window_parts.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "ui/layout/layout.h"
#include <commctrl.h>

#define STATIC_RIGHT (WS_CHILD | WS_VISIBLE | SS_RIGHT)

static int CreateMainChildren(HWND hwnd)
{
    SHMENUBARINFO mbi = {};
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = hwnd;
    mbi.nToolBarId = IDR_MAIN_MENU;
    mbi.hInstRes = g_app.Instance;
    if (SHCreateMenuBar(&mbi)) {
        g_app.MenuBar = mbi.hwndMB;
        SHEnableSoftkey(g_app.MenuBar, 0, TRUE, FALSE);
    } else {
        g_app.MenuBar = nullptr;
    }

    ZeroMemory(&g_app.MainActivateInfo, sizeof(g_app.MainActivateInfo));
    g_app.MainActivateInfo.cbSize = sizeof(g_app.MainActivateInfo);
    g_app.EntryList = g_app.SubtotalLabel = g_app.SubtotalText = nullptr;
    g_app.CashLabel = g_app.CashText = nullptr;
    g_app.DashPen = nullptr;
    g_app.LastClientSize = 0;
    g_app.LedgerLoaded = FALSE;

    // Hidden, with the wait cursor, until the first layout.
    ShowWindow(hwnd, SW_HIDE);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));

    const ChildWindowRecord children[] = {
        // The rows' cells are asked for as they are drawn (g_app.EntryRows): a list view that
        // keeps a copy of every row takes seconds and hundreds of megabytes for a long ledger.
        {&g_app.EntryList, WC_LISTVIEWW, L"",
         WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDATA, IDC_ENTRY_LIST},
        {&g_app.SubtotalLabel, L"Static", L"小計", STATIC_RIGHT, IDC_SUBTOTAL_LABEL},
        {&g_app.SubtotalText, L"Static", L"", STATIC_RIGHT, IDC_SUBTOTAL},
        {&g_app.CashLabel, L"Static", L"現金", STATIC_RIGHT, IDC_CASH_LABEL},
        {&g_app.CashText, L"Static", L"", STATIC_RIGHT, IDC_CASH},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    CreateChildWindows(hwnd, children);

    LOGPEN pen;
    if (GetObjectW(GetStockObject(BLACK_PEN), sizeof(pen), &pen) == sizeof(pen)) {
        pen.lopnStyle = PS_DASH;
        g_app.DashPen = CreatePenIndirect(&pen);
    }

    if (!g_app.EntryList || !g_app.SubtotalLabel || !g_app.SubtotalText || !g_app.CashLabel ||
        !g_app.CashText || !g_app.DashPen)
        return -1;
    SetFocus(g_app.EntryList);
    return 0;
}

static void DestroyMainChildren(void)
{
    if (g_app.MenuBar)
        DestroyWindow(g_app.MenuBar);
    g_app.MenuBar = nullptr;
    HWND *children[] = {&g_app.EntryList, &g_app.SubtotalText, &g_app.SubtotalLabel,
                        &g_app.CashText, &g_app.CashLabel};
    for (HWND *child : children) {
        if (*child)
            DestroyWindow(*child);
        *child = nullptr;
    }
    if (g_app.DashPen)
        DeleteObject(g_app.DashPen);
    g_app.DashPen = nullptr;
    ForgetEntryRows(nullptr);
    PostQuitMessage(0);
}

static void OnSize(HWND hwnd, LPARAM size)
{
    // Wine sends a size while the window is being created, before anything is loaded.
    if (!g_app.LedgerLoaded || (DWORD)size == g_app.LastClientSize)
        return;
    LayoutWindow(hwnd, size, 0);
    DWORD last = g_app.LastClientSize;
    // Showing the window sends this size again; kept first, it is not laid out twice.
    g_app.LastClientSize = (DWORD)size;
    if (last == 0) {
        ShowWindow(hwnd, SW_SHOW);
        SetCursor(nullptr);
    }
}

static void OnSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    SHHandleWMSettingChange(hwnd, wParam, lParam, &g_app.MainActivateInfo);
    if (wParam != 0 || lParam != INI_INTL)
        return;
    int currencyChanged = LoadCurrencyFormat();
    int dateChanged = LoadShortDatePattern();
    if (currencyChanged || dateChanged)
        PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
}

static LRESULT OnNotify(HWND hwnd, NMHDR *hdr)
{
    switch (hdr->code) {
    case LVN_GETDISPINFOW:
        if (hdr->idFrom == IDC_ENTRY_LIST)
            ShowEntryCell((NMLVDISPINFOW *)hdr);
        break;
    case LVN_ODFINDITEMW:
        if (hdr->idFrom == IDC_ENTRY_LIST)
            return FindEntryRow((NMLVFINDITEMW *)hdr);
        break;
    case LVN_DELETEALLITEMS:
        // The layout empties the list when it rebuilds the columns; the rows go with it.
        if (hdr->idFrom == IDC_ENTRY_LIST) {
            ForgetEntryRows(nullptr);
            return TRUE;
        }
        break;
    case LVN_COLUMNCLICK:
        if (hdr->idFrom == IDC_ENTRY_LIST)
            SortEntryListByColumn(((NMLISTVIEW *)hdr)->iSubItem);
        break;
    case LVN_ITEMCHANGED:
        if (hdr->idFrom == IDC_ENTRY_LIST)
            PostMessageW(hwnd, WM_APP_UPDATE_MENU, 0, 0);
        break;
    case HDN_ENDTRACKW:
    case HDN_DIVIDERDBLCLICKW:
        StoreColumnWidth(hwnd, (NMHEADERW *)hdr);
        break;
    }
    return 0;
}

// The dashed lines under the two values.
static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (g_app.DashPen && g_app.SubtotalText && g_app.CashText) {
        LOGPEN stock = {};
        GetObjectW(GetStockObject(BLACK_PEN), sizeof(stock), &stock);
        HGDIOBJ previous = SelectObject(dc, g_app.DashPen);
        HWND values[] = {g_app.SubtotalText, g_app.CashText};
        for (HWND value : values) {
            RECT rc;
            GetWindowRect(value, &rc);
            RectToClient(hwnd, &rc);
            int y = rc.bottom + stock.lopnWidth.y;
            MoveToEx(dc, rc.left, y, nullptr);
            LineTo(dc, rc.right, y);
        }
        SelectObject(dc, previous);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return CreateMainChildren(hwnd);
    case WM_DESTROY:
        DestroyMainChildren();
        return 0;
    case WM_WINDOWPOSCHANGING:
        // Creation with WS_VISIBLE shows the window once WM_CREATE has returned; the window
        // stays hidden until the layout that follows the load.
        if (!g_app.LedgerLoaded)
            ((WINDOWPOS *)lParam)->flags &= ~SWP_SHOWWINDOW;
        break;
    case WM_SIZE:
        OnSize(hwnd, lParam);
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(hwnd, wParam, lParam, &g_app.MainActivateInfo, 0);
        // Back from a dialog or a message box, the keys and the selection's highlight belong
        // to the list again.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && g_app.EntryList)
            SetFocus(g_app.EntryList);
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange(hwnd, wParam, lParam);
        return 0;
    case WM_NOTIFY:
        return OnNotify(hwnd, (NMHDR *)lParam);
    case WM_COMMAND:
        if (RunMainCommand(hwnd, LOWORD(wParam)))
            return 0;
        break;
    case WM_APP_RELAYOUT:
        g_app.LastClientSize = 0;
        ForceRelayout(hwnd, g_app.EntryList);
        return 0;
    case WM_APP_REFRESH_LIST:
        RefillEntryList(hwnd, wParam, (PaymentRecord *)lParam);
        return 0;
    case WM_APP_UPDATE_MENU:
        UpdateMainMenu();
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    case WM_CTLCOLORSTATIC:
        // The totals and their labels stand on the window's own background.
        SetBkMode((HDC)wParam, TRANSPARENT);
        return (LRESULT)GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
