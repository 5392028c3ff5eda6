// The program from start to the first complete refill, its peak memory and its close, and
// in this process one refill and a sort by each column, for ledgers of 1,000, 10,000 and
// 100,000 entries (50 items of 20 articles, a tenth of the entries with notes, one in twenty
// linked).
//
// Start-up is timed from CreateProcess of the program to the moment its list holds every
// entry and its totals are shown, on a volume of that size; the same moment is also timed
// from the creation time the system records for the program's process. Peak memory is the
// process's peak working set at that moment; the close is timed from posting WM_CLOSE to the
// end of the process. The floor program (list_view_floor: one window with a report list
// view, painted once) is timed alike in the same run, so that the ratio stands. The refill
// and the sorts run on a main window created in this process as start-up creates it, each
// with the repaint it causes, the sorts with a tapped row that moves with its entry. Each figure is
// the median of five runs.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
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

static std::wstring StoreBenchLedger(int entries)
{
    std::wstring folder = MakeObjectStore(L"nmb");
    EnsureLedgerVolume();
    BuildLedger(entries);
    RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS);
    g_app.DisplayFlags = DISP_DEFAULT;
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_DISPLAY | CFG_LINKS);
    FreeLedger();
    return folder;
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

struct ProcessRun {
    double shown = -1;    // ms from CreateProcess until shown
    double ownStart = -1; // ms from the process's creation time until shown
    double peakMb = -1;   // peak working set when shown
    double close = -1;    // ms from WM_CLOSE to the end of the process
};

// Starts a program and waits until isShown(its window) holds; then closes it.
template <typename Shown>
static ProcessRun RunProgram(const std::wstring &path, const WCHAR *className, Shown isShown)
{
    ProcessRun run;
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double start = Now();
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return run;
    HWND window = nullptr;
    while (Now() - start < 60000 && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        if (!window)
            window = FindWindowW(className, nullptr);
        if (window && isShown(window)) {
            run.shown = Now() - start;
            run.ownStart = SinceCreation(pi.hProcess);
            PROCESS_MEMORY_COUNTERS memory = {};
            memory.cb = sizeof(memory);
            if (GetProcessMemoryInfo(pi.hProcess, &memory, sizeof(memory)))
                run.peakMb = memory.PeakWorkingSetSize / 1048576.0;
            break;
        }
        Sleep(1);
    }
    double closing = Now();
    if (window)
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0 && run.shown >= 0)
        run.close = Now() - closing;
    else
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

// The medians of five runs.
template <typename Shown>
static ProcessRun MedianRun(const std::wstring &path, const WCHAR *className, Shown isShown)
{
    std::vector<double> shown, ownStart, peak, close;
    for (int i = 0; i < 5; i++) {
        ProcessRun run = RunProgram(path, className, isShown);
        shown.push_back(run.shown);
        ownStart.push_back(run.ownStart);
        peak.push_back(run.peakMb);
        close.push_back(run.close);
    }
    ProcessRun median;
    median.shown = Median(shown);
    median.ownStart = Median(ownStart);
    median.peakMb = Median(peak);
    median.close = Median(close);
    return median;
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
    PumpUntil([main, entries] { return LedgerShown(main, entries); }, 60000);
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
    UpdateWindow(g_app.EntryList);
    return Now() - start;
}

struct InProcessFigures {
    double refill = -1;
    double sorts[4] = {-1, -1, -1, -1};
};

static InProcessFigures TimeInProcess(int entries)
{
    InProcessFigures figures;
    HWND main = OpenMainWindow(entries);
    std::vector<double> runs;
    for (int run = 0; run < 5; run++) {
        double start = Now();
        SendMessageW(main, WM_APP_REFRESH_LIST, REFRESH_KEEP, 0);
        UpdateWindow(main);
        runs.push_back(Now() - start);
    }
    figures.refill = Median(runs);
    // A row tapped, as before Modify or Delete: its selection, focus and mark go with it.
    LVITEMW tap = {};
    tap.stateMask = tap.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(g_app.EntryList, LVM_SETITEMSTATE, 5, (LPARAM)&tap);
    SendMessageW(g_app.EntryList, LVM_SETSELECTIONMARK, 0, 5);
    for (int column : {0, 1, 2, 3}) {
        // Each click turns the direction over; both directions count.
        std::vector<double> sorts;
        for (int run = 0; run < 5; run++)
            sorts.push_back(TimeColumnClick(main, column));
        figures.sorts[column] = Median(sorts);
    }
    DestroyWindow(main);
    PumpFor(20);
    FreeLedger();
    return figures;
}

int main()
{
    g_app.Instance = GetModuleHandleW(nullptr);
    g_app.Heap = GetProcessHeap();

    ProcessRun floor =
        MedianRun(PathNextToTest(L"list_view_floor.exe"), L"ListViewFloor", [](HWND window) {
            WCHAR text[8];
            return GetWindowTextW(window, text, 8) > 0;
        });
    printf("floor (one window with a report list view, painted once): start-up %.1f ms "
           "(%.1f ms from its creation time), peak %.1f MB, close %.1f ms\n",
           floor.shown, floor.ownStart, floor.peakMb, floor.close);
    fflush(stdout);

    std::vector<ProcessRun> programRuns;
    for (int entries : SIZES) {
        std::wstring store = StoreBenchLedger(entries);
        programRuns.push_back(
            MedianRun(PathNextToTest(L"NuvaroMemoWM.exe"), CLASS_NAME,
                      [entries](HWND main) { return LedgerShown(main, entries); }));
        RemoveObjectStore(store);
        const ProcessRun &run = programRuns.back();
        printf("  %6d entries: start-up %7.1f ms (%.2f x the floor; %7.1f ms from the process's "
               "creation time), peak %6.1f MB, close %7.1f ms\n",
               entries, run.shown, run.shown / floor.shown, run.ownStart, run.peakMb, run.close);
        fflush(stdout);
    }

    SHInitExtraControls();
    INITCOMMONCONTROLSEX icc = {sizeof(icc), 0x17F};
    InitCommonControlsEx(&icc);
    RegisterMainWindowClass(g_app.Instance, CLASS_NAME);
    LoadStringW(g_app.Instance, IDS_APP_TITLE, g_app.WindowTitle, 100);
    std::vector<InProcessFigures> inProcess;
    for (int entries : SIZES) {
        inProcess.push_back(TimeInProcess(entries));
        const InProcessFigures &f = inProcess.back();
        printf("  %6d entries: refill %7.1f ms; sort by date %7.1f, item name %7.1f, article name "
               "%7.1f, amount %7.1f ms\n",
               entries, f.refill, f.sorts[0], f.sorts[1], f.sorts[2], f.sorts[3]);
        fflush(stdout);
    }

    printf("\n| entries | start-up (floor %.0f ms) | peak memory (floor %.1f MB) | one refill | "
           "sort by date / item / article / amount | close (floor %.0f ms) |\n",
           floor.shown, floor.peakMb, floor.close);
    printf("|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < programRuns.size(); i++) {
        const ProcessRun &run = programRuns[i];
        const InProcessFigures &f = inProcess[i];
        printf("| %d | %.0f ms (%.2fx) | %.1f MB | %.1f ms | %.1f / %.1f / %.1f / %.1f ms | %.0f "
               "ms |\n",
               SIZES[i], run.shown, run.shown / floor.shown, run.peakMb, f.refill, f.sorts[0],
               f.sorts[1], f.sorts[2], f.sorts[3], run.close);
    }
    return 0;
}
