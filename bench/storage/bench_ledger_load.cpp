// Loading and rewriting ledgers of 10,000 and 100,000 entries (50 items of 20 articles, a
// tenth of the entries with notes, one in twenty linked). Each size is built by one child
// process and loaded by another, so the load's peak memory is its own.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "bench/bench_clock.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "platform/device/object_store.h"
#include "storage/storage.h"
#include "tests/support/test_support.h"

// Runs as a parent and as its own children. Without a mode and a count, main makes a fresh object
// store per size and starts this program again, first to build and then to load. The build child
// fills the lists in g_app and has RewriteLedger store them; the load child reads them back with
// LoadLedger and counts the entries. They share only what is on disk, so the build must come first
// and the store is removed after both. A nonzero exit code from either marks the whole run as
// failed.
static void BuildLedger(int entries)
{
    for (int i = 1; i <= 50; i++) {
        WCHAR name[32];
        swprintf(name, 32, L"項目%02d", i);
        ItemRecord *item = AppendItem(i, name, 0);
        for (int a = 1; a <= 20; a++) {
            swprintf(name, 32, L"品名%02d-%02d", i, a);
            AppendArticle(item, a, name, i >= 49 ? ARTICLE_LINK_TARGET : 0);
        }
    }
    // The two items whose articles were flagged ARTICLE_LINK_TARGET above.
    g_app.LinkItems[0] = 49;
    g_app.LinkItems[1] = 50;

    // Newest first, ten entries a day, stamped 10 ms apart.
    ULONGLONG date = 0x01DA9A0000000000ull;
    PaymentRecord *last = &g_app.Payments;
    for (int n = 0; n < entries; n++) {
        date -= n % 10 ? 100000 : 864000000000ull / 2;
        FILETIME stamp = {(DWORD)date, (DWORD)(date >> 32)};
        // Entries use items 1 to 48 only, which keeps them apart from the link items. A link packs
        // the item into the high word and the article into the low one: n = 5 gives 50 << 16 | 6.
        last = AppendPayment(last, stamp, 1 + n % 48, 1 + n % 20, (float)(100 + n % 5000),
                             n % 10 == 0 ? L"メモ: 週末のまとめ買い、特売品" : NULL,
                             n % 20 == 5 ? (DWORD)(49 + n % 2) << 16 | (1 + n % 20) : 0);
    }
}

static int Build(int entries)
{
    EnsureLedgerVolume();
    BuildLedger(entries);
    // Everything but the entries is written before the clock starts, so both timings cover the
    // entries alone.
    if (!RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE) ||
        !WriteLedgerRecord(DBSEL_CONFIGURE,
                           CFG_DISPLAY | CFG_LIST_COLUMNS | CFG_ITEM_COLUMNS | CFG_LINKS))
        return 1;
    double start = Now();
    BOOL first = RewriteLedger(DBSEL_PAYMENTS);
    double onEmpty = Now() - start;
    start = Now();
    // The same entries again, now over the records the first call has just stored.
    BOOL second = RewriteLedger(DBSEL_PAYMENTS);
    double onFull = Now() - start;
    printf("%7d entries  RewriteLedger(entries): into an empty database %7.1f ms, "
           "replacing every record %7.1f ms\n",
           entries, onEmpty, onFull);
    FreeLedger();
    return first && second ? 0 : 1;
}

static int Load(int entries)
{
    PROCESS_MEMORY_COUNTERS_EX before = {}, after = {};
    before.cb = after.cb = sizeof(before);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&before, sizeof(before));

    // The first mount of a process reads and checks the whole volume file.
    double start = Now();
    // Selects no database, so the time is the mount's and the next load is measured without it.
    LoadLedger(0);
    double coldMount = Now() - start;
    start = Now();
    BOOL loaded = LoadLedger(0x1F);
    double first = Now() - start;
    // Read before the repeats below: the peak never falls, so they could only raise it.
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&after, sizeof(after));
    int count = 0;
    for (PaymentRecord *p = g_app.Payments.Next; p; p = p->Next)
        count++;

    std::vector<double> again;
    for (int i = 0; i < 5; i++) {
        start = Now();
        // The load stands left of && so that it runs even after a failed one; the other way round,
        // skipped loads would add near-zero times to the median.
        loaded = LoadLedger(0x1F) && loaded;
        again.push_back(Now() - start);
    }
    printf("%7d entries  LoadLedger(all five): %6.1f ms after the first mount of the process "
           "(%5.1f ms), median of 5 more %6.1f ms; peak working set %.1f MB (+%.1f MB over "
           "start)\n",
           count, first, coldMount, Median(again), after.PeakWorkingSetSize / 1048576.0,
           (after.PeakWorkingSetSize - before.PeakWorkingSetSize) / 1048576.0);
    FreeLedger();
    return loaded && count == entries ? 0 : 1;
}

// Returns the child's exit code, or 1 when it cannot be started.
static int RunChild(const WCHAR *mode, int entries)
{
    WCHAR exe[MAX_PATH], command[MAX_PATH + 64];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    // CreateProcessW needs a writable command line, and the quotes keep a path with spaces in one
    // argument.
    swprintf(command, MAX_PATH + 64, L"\"%ls\" %ls %d", exe, mode, entries);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    // Stays 1, a failure, if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}

int main(int argc, char **argv)
{
    // Set ahead of the mode check, because parent and children all pass here and each process has
    // its own g_app.
    g_app.Heap = GetProcessHeap();
    g_app.DisplayFlags = DISP_DEFAULT;
    if (argc == 3) {
        // Unbuffered, so that a result already printed is not lost if the child ends abnormally.
        setvbuf(stdout, NULL, _IONBF, 0);
        int entries = atoi(argv[2]);
        return strcmp(argv[1], "build") == 0 ? Build(entries) : Load(entries);
    }

    int failed = 0;
    for (int entries : {10000, 100000}) {
        std::wstring folder = MakeObjectStore(L"nvb");
        // Collects failures without stopping: the load and the next size still run after a failed
        // build.
        failed |= RunChild(L"build", entries);
        failed |= RunChild(L"load", entries);
        WCHAR volume[MAX_PATH];
        if (DevicePathToHostPath(LEDGER_VOLUME_PATH, volume, MAX_PATH)) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(volume, GetFileExInfoStandard, &data))
                printf("%7d entries  volume file %.1f MB\n", entries,
                       data.nFileSizeLow / 1048576.0);
        }
        RemoveObjectStore(folder);
    }
    if (failed)
        printf("a run failed\n");
    return failed;
}
