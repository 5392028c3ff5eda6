// Start-up, message loop and shut-down.
#include "app/app.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "ui/main/main_window.h"
#include <commctrl.h>

#define NAME_CAPACITY 100

// What was not read is left on the volume as it is: nothing of this run is stored over it.
static const WCHAR LEDGER_NOT_LOADED[] =
    L"家計簿を読み込めませんでした。\n"
    L"保存されている家計簿と設定は、このまま終了しても変更されません。"
    L"読み込むには、いったん終了してから起動し直してください。";

ATOM RegisterMainWindowClass(HINSTANCE instance, const wchar_t *className)
{
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = className;
    return RegisterClassW(&wc);
}

// The settings a ledger without stored configuration runs with.
void SetStartValues(void)
{
    g_app.DisplayFlags = DISP_DEFAULT;
    ZeroMemory(g_app.ListColumnWidths, sizeof(g_app.ListColumnWidths));
    ZeroMemory(g_app.ItemColumnWidths, sizeof(g_app.ItemColumnWidths));
    ZeroMemory(g_app.LinkItems, sizeof(g_app.LinkItems));
    g_app.LinkEnabled = 0;
    g_app.SortState.Kind = 0;
    g_app.SortState.AscendingMask = 0;
    g_app.MaxItemNameLength = 0;
    g_app.MaxArticleNameLength = 0;
    g_app.MaxLinkTargets = 0;
    g_app.MaxLinkCount = 0;
    g_app.LinkChoices = nullptr;
}

// The short date honours the year setting of the configuration, so this follows its load.
void LoadLocaleFormats(void)
{
    LoadCurrencyFormat();
    LoadShortDatePattern();
    LoadLongDatePattern();
}

// Lifts the window's bottom edge above its soft-key bar, and lays it out with the ledger and
// configuration now in memory.
void FitMainWindow(HWND hwnd)
{
    g_app.LedgerLoaded = TRUE;
    if (g_app.MenuBar) {
        RECT window, bar;
        GetWindowRect(hwnd, &window);
        GetWindowRect(g_app.MenuBar, &bar);
        window.bottom -= bar.bottom - bar.top;
        MoveWindow(hwnd, window.left, window.top, window.right - window.left,
                   window.bottom - window.top, FALSE);
    }
    // The shell gave the window its full width while it was being created, before the
    // configuration was loaded; a size change that keeps the width would not build the
    // list's columns.
    PostMessageW(hwnd, WM_APP_RELAYOUT, 0, 0);
    // Without a column to show the layout builds none and asks for no refill; the totals are
    // shown all the same.
    if (!(OrientationHalf(g_app.DisplayFlags, IsLandscape()) & 0xF))
        PostMessageW(hwnd, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
}

// Two copies started at the same moment would both look for the other's window before
// either exists. The first to create the named mutex owns it until its process ends, after
// its exit has stored the settings; another copy waits for that one's window, or for its end
// and then runs. *window: the other copy's window, null when none showed.
static BOOL AnotherCopyRuns(const WCHAR *className, HWND *window)
{
    HANDLE mutex;
    DWORD wait;
    int waits;

    *window = FindWindowW(className, g_app.WindowTitle);
    if (*window)
        return TRUE;
    mutex = CreateMutexW(nullptr, TRUE, className);
    if (!mutex || GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;
    for (waits = 0; waits < 200; waits++) {
        wait = WaitForSingleObject(mutex, 50);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            return FALSE;
        *window = FindWindowW(className, g_app.WindowTitle);
        if (*window)
            break;
    }
    CloseHandle(mutex);
    return TRUE;
}

BOOL InitInstance(HINSTANCE instance, int showCommand)
{
    (void)showCommand; // the window is created visible
    g_app.Instance = instance;
    ZeroMemory(&g_app.CurrencyFormat, sizeof(g_app.CurrencyFormat));
    g_app.Heap = GetProcessHeap();
    SHInitExtraControls();

    WCHAR className[NAME_CAPACITY];
    LoadStringW(instance, IDS_APP_TITLE, g_app.WindowTitle, NAME_CAPACITY);
    LoadStringW(instance, IDS_WINDOW_CLASS, className, NAME_CAPACITY);

    HWND running;
    if (AnotherCopyRuns(className, &running)) {
        // The handheld brings a window's owned pop-ups along when the handle's low bit is
        // set; here that handle names no window, and the pop-up last active is brought
        // forward instead (the window itself when it has none).
        if (running)
            SetForegroundWindow(GetLastActivePopup(running));
        return FALSE;
    }

    if (!RegisterMainWindowClass(instance, className))
        return FALSE;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), 0x17F};
    InitCommonControlsEx(&icc);

    HWND hwnd =
        CreateWindowExW(0, className, g_app.WindowTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwnd)
        return FALSE;

    SetStartValues();
    // Articles hang under items already loaded and entries count their articles' uses; the
    // configuration comes last so that it overrides the start values.
    if (EnsureLedgerVolume()) {
        LoadLedger(DBSEL_INITIAL_MONEY);
        LoadLedger(DBSEL_ITEM);
        LoadLedger(DBSEL_ARTICLE);
        LoadLedger(DBSEL_PAYMENTS);
        LoadLedger(DBSEL_CONFIGURE);
    }
    LoadLocaleFormats();
    FitMainWindow(hwnd);
    UpdateWindow(hwnd);
    if (g_app.UnloadedDatabases)
        ShowFailureMessage(hwnd, LEDGER_NOT_LOADED);
    return TRUE;
}

int RunMessageLoop(HINSTANCE instance)
{
    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
    MSG msg = {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Keys go to the focused child, the list; the commands belong to its window.
        HWND target = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (!target || !TranslateAcceleratorW(target, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return (int)msg.wParam;
}

// Everything but the configuration was stored by the operation that changed it, or marked
// when that failed. Settings that were never read are not written, as start-up told.
void ShutDownInstance(void)
{
    StoreUnstoredChanges(nullptr);
    if (!WriteLedgerRecord(DBSEL_CONFIGURE,
                           CFG_DISPLAY | CFG_LIST_COLUMNS | CFG_ITEM_COLUMNS | CFG_LINKS) &&
        !(g_app.UnloadedDatabases & DBSEL_CONFIGURE))
        ShowFailureMessage(nullptr, L"設定を保存できませんでした。");
    FreeLedger();
}
