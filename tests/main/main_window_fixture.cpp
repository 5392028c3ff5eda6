/*
 * Prepares the process for the main window and opens that window over a ledger the test has built
 * in g_app. SetUp makes a new object store and an empty ledger. A test then adds its records, and
 * OpenMainWindow holds them aside while the window is created and puts them back before the list
 * is filled. CashText serves as the sign that a refill has run, so both waits here watch that
 * control.
 */
#include "tests/main/main_window_fixture.h"
#include "platform/shell/shell.h"
#include "res/resource.h"

static const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";

static void StartShellOnce()
{
    static bool started = [] {
        SHInitExtraControls();
        INITCOMMONCONTROLSEX icc = {sizeof(icc), 0x17F};
        InitCommonControlsEx(&icc);
        // A window class can be registered once per process, so the result is kept in the static
        // and later tests reuse it.
        return RegisterMainWindowClass(GetModuleHandleW(nullptr), CLASS_NAME) != 0;
    }();
    ASSERT_TRUE(started);
}

void MainWindowTest::SetUp()
{
    objectStore = MakeObjectStore(L"nmw");
    g_app.Instance = GetModuleHandleW(nullptr);
    g_app.Heap = GetProcessHeap();
    ClearLedger();
    StartShellOnce();
    LoadStringW(g_app.Instance, IDS_APP_TITLE, g_app.WindowTitle, 100);
}

void MainWindowTest::TearDown()
{
    // A test that destroys the window itself must set main to null, or it would be destroyed a
    // second time here.
    if (main)
        DestroyWindow(main);
    PumpFor(20);
    ClearLedger();
    RemoveObjectStore(objectStore);
}

void MainWindowTest::OpenMainWindow(DWORD displayFlags)
{
    // The ledger is in memory already; start-up's loading would replace it.
    ItemRecord items = g_app.Items;
    PaymentRecord payments = g_app.Payments;
    LONG initMoney = g_app.InitMoney;
    DWORD widths[4];
    memcpy(widths, g_app.ListColumnWidths, sizeof(widths));
    g_app.Items.Next = nullptr;
    g_app.Payments.Next = nullptr;

    main =
        CreateWindowExW(0, CLASS_NAME, g_app.WindowTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_app.Instance, nullptr);
    ASSERT_TRUE(main);
    SetStartValues();
    g_app.DisplayFlags = displayFlags;
    g_app.Items = items;
    g_app.Payments = payments;
    // The heads travel by value, so the first record's back link is set to the head in g_app and
    // not to the local copy.
    if (items.Next)
        items.Next->Prev = &g_app.Items;
    if (payments.Next)
        payments.Next->Prev = &g_app.Payments;
    g_app.InitMoney = initMoney;
    memcpy(g_app.ListColumnWidths, widths, sizeof(widths));
    LoadLocaleFormats();
    FitMainWindow(main);
    ASSERT_TRUE(PumpUntil([] { return WindowText(g_app.CashText) != L""; }));
    PumpFor(20);
}

void MainWindowTest::Refill(WPARAM mode, PaymentRecord *entry)
{
    // Without emptying the text first, the wait would end at once on the total of the previous
    // refill.
    SetWindowTextW(g_app.CashText, L"");
    PostMessageW(main, WM_APP_REFRESH_LIST, mode, (LPARAM)entry);
    ASSERT_TRUE(PumpUntil([] { return WindowText(g_app.CashText) != L""; }));
}

std::vector<PaymentRecord *> MainWindowTest::RowEntries() const
{
    std::vector<PaymentRecord *> entries;
    int count = ListViewRowCount(List());
    for (int row = 0; row < count; row++)
        entries.push_back(EntryOfRow(row));
    return entries;
}
