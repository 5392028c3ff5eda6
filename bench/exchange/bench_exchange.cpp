// The export of 10,000 and 100,000 entries, their settlement with the stored rewrite, and the
// import of files of 1,000 and 10,000 rows (50 items of 20 articles, a tenth of the entries
// with notes, one in twenty linked), each in an object store of its own.
#include <windows.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "bench/bench_clock.h"
#include "exchange/exchange.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "platform/device/object_store.h"
#include "platform/shell/shell.h"
#include "storage/storage.h"
#include "tests/support/test_support.h"

// Fills the lists in memory only; the callers decide what is stored. Entries use items 1 to 48,
// while 49 and 50 serve as link targets.
static void BuildLedger(int entries)
{
    for (int i = 1; i <= 50; i++) {
        WCHAR name[32];
        swprintf(name, 32, L"項目%02d", i);
        ItemRecord *item = AppendItem(i, name, i == 48 ? ITEM_INCOME : 0);
        for (int a = 0; a < 20; a++) {
            swprintf(name, 32, L"品名%02d-%02d", i, a);
            // The remainder runs through every combination of the four low flag bits; articles 16
            // to 19 repeat those of 0 to 3.
            ArticleRecord *article =
                AppendArticle(item, a, name, i >= 49 ? ARTICLE_LINK_TARGET : (DWORD)(a % 16));
            // An even share over the 960 articles of items 1 to 48, rounded down: 10 for 10,000
            // entries, 104 for 100,000.
            article->UseCount = i <= 48 ? entries / 960 : 0;
        }
    }
    ULONGLONG date = 0x01DA9A0000000000ull;
    PaymentRecord *last = &g_app.Payments;
    for (int n = 0; n < entries; n++) {
        // Every tenth entry steps back half a day, the others 10 ms, so the entries come in
        // clusters of ten, newest first, and no two share a date.
        date -= n % 10 ? 100000 : 864000000000ull / 2;
        FILETIME stamp = {(DWORD)date, (DWORD)(date >> 32)};
        // A link holds the item in its high word and the article in its low word: n = 5 links to
        // item 50, article 5. The entry returned is the one the next is hung behind.
        last = AppendPayment(last, stamp, 1 + n % 48, n % 20, (float)(100 + n % 5000),
                             n % 10 == 0 ? L"メモ: 週末のまとめ買い、特売品" : NULL,
                             n % 20 == 5 ? (DWORD)(49 + n % 2) << 16 | (n % 20) : 0);
    }
    g_app.InitMoney = 1000000;
}

static double FileMegabytes(const WCHAR *name)
{
    WCHAR path[MAX_PATH];
    WIN32_FILE_ATTRIBUTE_DATA data;
    SHGetSpecialFolderPath(NULL, path, CSIDL_PERSONAL, FALSE);
    wcscat(path, L"\\");
    wcscat(path, name);
    // Only the low half of the size is read, which holds for files below 4 GB; -1 stands for a
    // file that is not there.
    return GetFileAttributesExW(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow / 1048576.0
                                                                    : -1;
}

static int BenchExportAndSettle(int entries)
{
    std::wstring store = MakeObjectStore(L"nxb");
    BuildLedger(entries);
    if (!EnsureLedgerVolume() ||
        !RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS))
        return 1;
    std::vector<double> runs;
    BOOL ok = TRUE;
    for (int i = 0; i < 5; i++) {
        double start = Now();
        // The call stands before ok, so that a failed run does not keep the later ones from being
        // made and timed.
        ok = ExportEntries(NULL, EXPORT_ONLY) && ok;
        runs.push_back(Now() - start);
    }
    printf("%7d entries  export: median of 5 %6.1f ms (%.1f MB)\n", entries, Median(runs),
           FileMegabytes(EXPORT_FILE_NAME));
    // Timed once, not five times: settling changes the ledger, and a second run would not start
    // from the same entries. Both figures count from this start, so the stored one includes the
    // settlement in memory.
    double start = Now();
    ok = ExportEntries(NULL, EXPORT_SETTLE) && ok;
    double settled = Now() - start;
    ok = StoreSettledLedger() && ok;
    double stored = Now() - start;
    printf("%7d entries  settlement: in memory with its export %6.1f ms, stored %6.1f ms\n",
           entries, settled, stored);
    FreeLedger();
    RemoveObjectStore(store);
    return ok ? 0 : 1;
}

static int BenchImport(int rows)
{
    std::wstring store = MakeObjectStore(L"nxb");
    if (!EnsureLedgerVolume())
        return 1;
    // Groups of twenty rows and a total row, in Shift-JIS as a spreadsheet writes them.
    std::wstring text = L"項目,品名,金額\r\n";
    // An item spans 200 rows, so 1,000 rows make 5 items and 10,000 make 50. Row 19 reads 項目000,
    // 20品名00019, 19 and is followed by the first total row; total rows come on top of the count in
    // rows.
    for (int n = 0; n < rows; n++) {
        WCHAR row[64];
        swprintf(row, 64, L"項目%03d,%d品名%05d,%d\r\n", n / 200, n % 20 + 1, n, n);
        text += row;
        if (n % 20 == 19)
            text += L"x,合計,0\r\n";
    }
    // The first call only measures. The length is passed, so no terminating null is counted or
    // written to the file.
    int size = WideCharToMultiByte(932, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
    std::string bytes(size, '\0');
    WideCharToMultiByte(932, 0, text.data(), (int)text.size(), &bytes[0], size, NULL, NULL);
    WCHAR path[MAX_PATH];
    SHGetSpecialFolderPath(NULL, path, CSIDL_PERSONAL, FALSE);
    wcscat(path, L"\\特別品名.csv");
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    // The file was opened without sharing, so it must be closed before the import can open it.
    CloseHandle(file);

    std::vector<double> runs;
    BOOL ok = TRUE;
    // The ledger is not emptied between runs: the first import starts from empty lists, the other
    // four from what the runs before them left.
    for (int i = 0; i < 5; i++) {
        double start = Now();
        ok = ImportItems(NULL) && ok;
        runs.push_back(Now() - start);
    }
    double start = Now();
    // Only the items and articles are rewritten, once, after the last import.
    ok = RewriteLedger(DBSEL_ITEM | DBSEL_ARTICLE) && ok;
    double stored = Now() - start;
    printf("%7d rows     import: median of 5 %6.1f ms, its stored rewrite %6.1f ms\n", rows,
           Median(runs), stored);
    FreeLedger();
    RemoveObjectStore(store);
    return ok ? 0 : 1;
}

int main()
{
    g_app.Heap = GetProcessHeap();
    int failed = 0;
    // A failed size still lets the others run; the exit code is 1 if one of them failed.
    for (int entries : {10000, 100000})
        failed |= BenchExportAndSettle(entries);
    for (int rows : {1000, 10000})
        failed |= BenchImport(rows);
    if (failed)
        printf("a run failed\n");
    return failed;
}
