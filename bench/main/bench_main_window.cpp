// The program from start to the first complete refill, one refill alone and column sorts,
// for ledgers of 1,000, 10,000 and 100,000 entries (50 items of 20 articles, a tenth of the
// entries with notes, one in twenty linked).
//
// Start-up is timed from CreateProcess of the program to the moment its list holds every
// entry and its totals are shown, on a volume of that size; the empty ledger shows what
// starting a process costs here. The same moment is also timed from the creation time the
// system records for the program's process. The refill and the sorts are timed in this
// process on a main window created as start-up creates it. Each figure is the median of
// three runs.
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
#include "ui/main/main_window.h"

static const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";
static const WCHAR TITLE[] = L"ぬばろMemoWM";
static const int SIZES[] = {1000, 10000, 100000};

static void BuildLedger(int entries)
{
    WCHAR name[32];
    for (int i = 1; i <= 50; i++) {
        swprintf(name, 32, L"項目%02d", 51 - i);
        ItemRecord *item = AppendItem(i, name, i == 50 ? ITEM_INCOME : 0);
        for (int a = 1; a <= 20; a++) {
            swprintf(name, 32, L"品名%02d-%02d", i, 21 - a);
            AppendArticle(item, a, name, i == 49 ? ARTICLE_LINK_TARGET : 0);
        }
    }
    g_app.LinkItems[0] = 49;
    SYSTEMTIME st = {2026, 12, 0, 31, 23, 59, 0, 0};
    ULARGE_INTEGER newest;
    SystemTimeToFileTime(&st, (FILETIME *)&newest);
    PaymentRecord *last = &g_app.Payments;
    for (int i = 0; i < entries; i++) {
        ULARGE_INTEGER date;
        date.QuadPart = newest.QuadPart - (ULONGLONG)i * 600000000ull; // a minute apart
        FILETIME stamp = {date.LowPart, date.HighPart};
        last = AppendPayment(last, stamp, i % 48 + 1, i % 20 + 1, (float)((i * 37) % 5000 + 1),
                             i % 10 == 0 ? L"メモ" : nullptr, i % 20 == 0 ? (49u << 16) | 1 : 0);
    }
    g_app.InitMoney = 1000000;
}

static std::wstring MakeObjectStore(int entries)
{
    WCHAR temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, L"nmb", 0, folder);
    DeleteFileW(folder);
    CreateDirectoryW(folder, nullptr);
    SetEnvironmentVariableW(L"NUVARO_OBJECT_STORE", folder);
    EnsureLedgerVolume();
    BuildLedger(entries);
    RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS);
    g_app.DisplayFlags = DISP_DEFAULT;
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY | CFG_LINKS);
    FreeLedger();
    return folder;
}

static void RemoveObjectStore(const std::wstring &folder)
{
    DeleteFileW((folder + L"\\NuvaroMemoWM.vol").c_str());
    RemoveDirectoryW(folder.c_str());
}

static std::wstring ProgramPath()
{
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path, length);
    return result.substr(0, result.find_last_of(L"\\/") + 1) + L"NuvaroMemoWM.exe";
}

static bool LedgerShown(HWND main, int entries)
{
    WCHAR text[8];
    return SendMessageW(GetDlgItem(main, IDC_ENTRY_LIST), LVM_GETITEMCOUNT, 0, 0) == entries &&
           GetWindowTextW(GetDlgItem(main, IDC_CASH), text, 8) > 0;
}

// Milliseconds from the process's creation time to now.
static double SinceCreation(HANDLE process)
{
    FILETIME created, exited, kernel, user, now;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return -1;
    GetSystemTimePreciseAsFileTime(&now);
    ULARGE_INTEGER from = {{created.dwLowDateTime, created.dwHighDateTime}};
    ULARGE_INTEGER to = {{now.dwLowDateTime, now.dwHighDateTime}};
    return (double)(to.QuadPart - from.QuadPart) / 10000.0;
}

// Milliseconds from CreateProcess of the program until it shows the whole ledger, and in
// ownStart from the process's own creation time, which leaves out what starting it costs
// this process; -1 on failure.
static double TimeStartUp(int entries, double *ownStart)
{
    *ownStart = -1;
    std::wstring path = ProgramPath(), commandLine = L"\"" + path + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double start = Now(), shown = -1;
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return -1;
    HWND main = nullptr;
    while (Now() - start < 60000 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        if (!main)
            main = FindWindowW(CLASS_NAME, TITLE);
        if (main && LedgerShown(main, entries)) {
            shown = Now() - start;
            *ownStart = SinceCreation(pi.hProcess);
            break;
        }
        Sleep(1);
    }
    if (main)
        PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return shown;
}

static void Pump(DWORD ms)
{
    double end = Now() + ms;
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    } while (Now() < end);
}

static HWND OpenMainWindow(int entries)
{
    HWND main =
        CreateWindowExW(0, CLASS_NAME, TITLE, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_app.Instance, nullptr);
    SetStartValues();
    BuildLedger(entries);
    LoadLocaleFormats();
    FitMainWindow(main);
    double start = Now();
    while (!LedgerShown(main, entries) && Now() - start < 60000)
        Pump(1);
    return main;
}

static double TimeColumnClick(HWND main, int column)
{
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = g_app.EntryList;
    click.hdr.idFrom = IDC_ENTRY_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    double start = Now();
    SendMessageW(main, WM_NOTIFY, IDC_ENTRY_LIST, (LPARAM)&click);
    return Now() - start;
}

int main()
{
    g_app.Instance = GetModuleHandleW(nullptr);
    g_app.Heap = GetProcessHeap();

    printf("start-up to the first complete refill (program started as a process):\n");
    double empty = 0;
    for (int entries : {0, 1000, 10000, 100000}) {
        std::wstring store = MakeObjectStore(entries);
        std::vector<double> runs, ownStarts;
        for (int run = 0; run < 3; run++) {
            double ownStart;
            runs.push_back(TimeStartUp(entries, &ownStart));
            ownStarts.push_back(ownStart);
        }
        double median = Median(runs);
        if (!entries)
            empty = median;
        printf("  %6d entries: %7.1f ms (%6.1f ms over the empty ledger; %7.1f ms from the "
               "process's creation time)\n",
               entries, median, median - empty, Median(ownStarts));
        fflush(stdout);
        RemoveObjectStore(store);
    }

    SHInitExtraControls();
    INITCOMMONCONTROLSEX icc = {sizeof(icc), 0x17F};
    InitCommonControlsEx(&icc);
    RegisterMainWindowClass(g_app.Instance, CLASS_NAME);
    LoadStringW(g_app.Instance, IDS_APP_TITLE, g_app.WindowTitle, 100);
    printf("one refill (in this process):\n");
    for (int entries : SIZES) {
        HWND main = OpenMainWindow(entries);
        std::vector<double> runs;
        for (int run = 0; run < 3; run++) {
            double start = Now();
            SendMessageW(main, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
            runs.push_back(Now() - start);
        }
        printf("  %6d entries: %7.1f ms (%.2f us per entry)\n", entries, Median(runs),
               Median(runs) * 1000 / entries);
        fflush(stdout);
        if (entries == 10000) {
            const char *names[] = {"date", "item name", "article name", "amount"};
            for (int column : {0, 1, 2, 3}) {
                std::vector<double> sorts;
                for (int run = 0; run < 3; run++)
                    sorts.push_back(TimeColumnClick(main, column));
                printf("  sort of %d entries by %s: %.1f ms\n", entries, names[column],
                       Median(sorts));
            }
        }
        DestroyWindow(main);
        Pump(20);
        FreeLedger();
    }
    return 0;
}
