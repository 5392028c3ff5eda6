// The entry dialog on a large ledger: 100,000 entries, 50 items, the first of them with
// 1,000 articles whose use counts reach 10,000.
//
// Printed: the time from the New command to the dialog being ready for input (its pages
// made, the date picker focused), from OK to the list refilled with the new entry (the
// pages reading their fields and the store, up to the refill being posted, then the
// refill), FillArticleList alone next to the walk of the articles once per use count that
// it replaces, and one stored change (a new entry, the newest and the oldest entry changed)
// at 100 and at 100,000 entries. Medians of five runs, of 51 for the stores.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "app/app.h"
#include "bench/bench_clock.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "platform/shell/shell.h"
#include "res/resource.h"
#include "storage/storage.h"
#include "tests/support/test_support.h"
#include "ui/entry/entry_dialog.h"
#include "ui/main/main_window.h"

static const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";
static const int RUNS = 5;
static const int STORE_RUNS = 51;

static void BuildLedger(int entries)
{
    WCHAR name[32];
    for (int i = 1; i <= 50; i++) {
        swprintf(name, 32, L"項目%02d", i);
        ItemRecord *item = AppendItem(i, name, 0);
        int articles = i == 1 ? 1000 : 20;
        for (int a = 1; a <= articles; a++) {
            swprintf(name, 32, L"品名%02d-%04d", i, a);
            ArticleRecord *article = AppendArticle(item, a, name, 0);
            // Use counts from 10 to 10,000, equal counts in pairs, in no order.
            article->UseCount = i == 1 ? (DWORD)((a * 7919) % 1000 + 1) * 10 : 0;
        }
    }
    SYSTEMTIME st = {2026, 12, 0, 1, 23, 59, 0, 0};
    ULARGE_INTEGER newest;
    SystemTimeToFileTime(&st, (FILETIME *)&newest);
    PaymentRecord *last = &g_app.Payments;
    for (int i = 0; i < entries; i++) {
        ULARGE_INTEGER date;
        date.QuadPart = newest.QuadPart - (ULONGLONG)i * 600000000ull; // a minute apart
        FILETIME stamp = {date.LowPart, date.HighPart};
        last =
            AppendPayment(last, stamp, i % 50 + 1, i % 20 + 1, (float)(i % 5000 + 1), nullptr, 0);
    }
}

static std::wstring StoreBenchLedger(int entries)
{
    std::wstring folder = MakeObjectStore(L"nmd");
    EnsureLedgerVolume();
    BuildLedger(entries);
    RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS);
    return folder;
}

static void RemoveBenchLedger(const std::wstring &folder)
{
    FreeLedger();
    RemoveObjectStore(folder);
}

static void PumpUntilIdle(void)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

static HWND OpenMainWindow(void)
{
    // The ledger is in memory; the window is made as start-up makes it.
    ItemRecord items = g_app.Items;
    PaymentRecord payments = g_app.Payments;
    g_app.Items.Next = nullptr;
    g_app.Payments.Next = nullptr;
    HWND main =
        CreateWindowExW(0, CLASS_NAME, g_app.WindowTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_app.Instance, nullptr);
    SetStartValues();
    g_app.Items = items;
    g_app.Payments = payments;
    items.Next->Prev = &g_app.Items;
    payments.Next->Prev = &g_app.Payments;
    LoadLocaleFormats();
    FitMainWindow(main);
    PumpFor(3000);
    return main;
}

// The dialog is ready for input once its date picker takes the focus; OK follows at once.
static struct {
    double Command, Ready, Ok, Posted;
    HHOOK Hook, PostedHook;
} s_times;

// The refill is posted once the entry is stored; its message is taken when the modal loop
// is gone.
static LRESULT CALLBACK PostedHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && ((MSG *)lParam)->message == WM_APP_REFRESH_LIST && !s_times.Posted)
        s_times.Posted = Now();
    return CallNextHookEx(s_times.PostedHook, code, wParam, lParam);
}

static LRESULT CALLBACK ReadyHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && GetDlgCtrlID((HWND)wParam) == IDC_DETAIL_DATE && !s_times.Ready) {
        s_times.Ready = Now();
        HWND page = GetParent((HWND)wParam);
        SetDlgItemTextW(page, IDC_DETAIL_AMOUNT, L"1234");
        s_times.Ok = Now();
        PostMessageW(GetParent(page), WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(s_times.Hook, code, wParam, lParam);
}

static void TimeNewCommand(HWND main)
{
    std::vector<double> ready, stored, refilled;
    for (int run = 0; run < RUNS; run++) {
        int rows = (int)SendMessageW(g_app.EntryList, LVM_GETITEMCOUNT, 0, 0);
        s_times.Ready = s_times.Posted = 0;
        s_times.Hook = SetWindowsHookExW(WH_CBT, ReadyHook, nullptr, GetCurrentThreadId());
        s_times.PostedHook =
            SetWindowsHookExW(WH_GETMESSAGE, PostedHook, nullptr, GetCurrentThreadId());
        s_times.Command = Now();
        SendMessageW(main, WM_COMMAND, IDM_NEW, 0);
        UnhookWindowsHookEx(s_times.Hook);
        while (SendMessageW(g_app.EntryList, LVM_GETITEMCOUNT, 0, 0) == rows)
            PumpUntilIdle();
        double end = Now();
        UnhookWindowsHookEx(s_times.PostedHook);
        ready.push_back(s_times.Ready - s_times.Command);
        stored.push_back(s_times.Posted - s_times.Ok);
        refilled.push_back(end - s_times.Ok);
    }
    printf("  New to the dialog ready for input: %7.1f ms\n", Median(ready));
    printf("  OK to the list refilled:           %7.1f ms (stored, refill posted: %.1f ms)\n",
           Median(refilled), Median(stored));
}

// The order FillArticleList gives, made the way it replaces: the articles walked once per
// use count from 0 to the largest, each match inserted at the top.
static void FillByWalkingEveryCount(HWND field, const ItemRecord *item)
{
    SendMessageW(field, CB_RESETCONTENT, 0, 0);
    DWORD largest = 0;
    const ArticleRecord *last = nullptr;
    for (const ArticleRecord *a = item->Articles.Next; a; a = a->Next) {
        if (a->UseCount > largest)
            largest = a->UseCount;
        last = a;
    }
    for (DWORD count = 0; count <= largest; count++)
        for (const ArticleRecord *a = last; a != &item->Articles; a = a->Prev)
            if (a->UseCount == count)
                SendMessageW(field, CB_INSERTSTRING, 0, (LPARAM)a->Name);
}

static INT_PTR CALLBACK PlainPage(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

static void TimeFillArticleList(void)
{
    HRSRC found = FindResourceW(g_app.Instance, MAKEINTRESOURCEW(IDD_DETAIL_PAGE), RT_DIALOG);
    HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND page = CreateDialogIndirectParamW(
        g_app.Instance, (LPCDLGTEMPLATEW)LockResource(LoadResource(g_app.Instance, found)), parent,
        PlainPage, 0);
    std::vector<double> fill, walk;
    for (int run = 0; run < RUNS; run++) {
        double start = Now();
        FillArticleList(page, 1);
        fill.push_back(Now() - start);
        start = Now();
        FillByWalkingEveryCount(GetDlgItem(page, IDC_DETAIL_ARTICLE), g_app.Items.Next);
        walk.push_back(Now() - start);
    }
    printf("  FillArticleList, 1,000 articles:   %7.1f ms (walking every count: %.1f ms)\n",
           Median(fill), Median(walk));
    DestroyWindow(parent);
}

// One entry stored as New stores it, and the newest and the oldest one as Modify stores
// them; next to the last, the oldest written by its id, which is looked up from the newest on.
static void TimeStores(int entries)
{
    std::vector<double> added, newest, oldest, byId;
    PaymentRecord *last = g_app.Payments.Next;
    while (last->Next)
        last = last->Next;
    for (int run = 0; run < STORE_RUNS; run++) {
        PaymentRecord *entry =
            AppendPayment(&g_app.Payments, g_app.Payments.Next->Date, 1, 1, 10, nullptr, 0);
        // The newest first, as New links it.
        entry->Prev->Next = nullptr;
        entry->Next = g_app.Payments.Next;
        entry->Prev = &g_app.Payments;
        g_app.Payments.Next->Prev = entry;
        g_app.Payments.Next = entry;
        double start = Now();
        WriteLedgerEntry(entry);
        added.push_back(Now() - start);
        entry->Money += 1;
        start = Now();
        WriteLedgerEntry(entry);
        newest.push_back(Now() - start);
        last->Money += 1;
        start = Now();
        WriteLedgerEntry(last);
        oldest.push_back(Now() - start);
        start = Now();
        WriteLedgerRecord(DBSEL_PAYMENTS, last->RecordId);
        byId.push_back(Now() - start);
    }
    printf("  %6d entries: a new entry %.2f ms, the newest changed %.2f ms, the oldest changed "
           "%.2f ms (by its id: %.2f ms)\n",
           entries, Median(added), Median(newest), Median(oldest), Median(byId));
}

int main()
{
    g_app.Instance = GetModuleHandleW(nullptr);
    g_app.Heap = GetProcessHeap();
    SHInitExtraControls();
    INITCOMMONCONTROLSEX icc = {sizeof(icc), 0x17F};
    InitCommonControlsEx(&icc);
    RegisterMainWindowClass(g_app.Instance, CLASS_NAME);
    LoadStringW(g_app.Instance, IDS_APP_TITLE, g_app.WindowTitle, 100);

    printf("entry dialog, 100,000 entries, 50 items, 1,000 articles of use counts to 10,000:\n");
    std::wstring store = StoreBenchLedger(100000);
    HWND main = OpenMainWindow();
    TimeNewCommand(main);
    TimeFillArticleList();
    DestroyWindow(main);
    PumpUntilIdle();
    printf("one stored change:\n");
    TimeStores(100000);
    RemoveBenchLedger(store);
    store = StoreBenchLedger(100);
    TimeStores(100);
    RemoveBenchLedger(store);
    return 0;
}
