// Figures of the property database engine on ledger-sized volumes, made the way the ledger
// storage makes its calls: every operation mounts, works and unmounts.
#include "bench/bench_clock.h"
#include "platform/cedb/cedb.h"
#include "platform/device/object_store.h"
#include <stdio.h>
#include <string>
#include <vector>

// The second argument is the value's type and decides which member of the value WriteEntry fills:
// uiVal for CEVT_UI2, ulVal for CEVT_UI4.
#define PROP_DATE MAKEPROPID(0x41, CEVT_FILETIME)
#define PROP_ITEM MAKEPROPID(0x42, CEVT_UI2)
#define PROP_INDEX MAKEPROPID(0x43, CEVT_UI2)
#define PROP_MONEY MAKEPROPID(0x44, CEVT_UI4)
#define PROP_NOTE MAKEPROPID(0x45, CEVT_LPWSTR)
#define PROP_LINK MAKEPROPID(0x46, CEVT_UI4)

// CreatePayments pairs its names with these by position and WriteEntry fills its values by the
// same index, so a change of order here must be made in both.
static const CEPROPID g_props[6] = {PROP_DATE,  PROP_ITEM, PROP_INDEX,
                                    PROP_MONEY, PROP_NOTE, PROP_LINK};

// What one mount holds from OpenPayments to Close. Each timed operation makes its own, so no
// handle outlives its mount.
struct Open {
    CEGUID guid = {};
    HANDLE session = INVALID_HANDLE_VALUE;
    HANDLE db = INVALID_HANDLE_VALUE;
};

static bool OpenPayments(WCHAR *volume, Open *open)
{
    open->guid = {};
    if (!CeMountDBVolEx(&open->guid, volume, nullptr, OPEN_ALWAYS)) {
        printf("mount failed: error %lu\n", GetLastError());
        return false;
    }
    open->session = CeCreateSession(&open->guid);
    // The same order as CreatePayments declares, newest date first; an open can only ask for an
    // order the database was created with.
    SORTORDERSPECEX sort = {};
    sort.wVersion = SORTORDERSPECEX_VERSION;
    sort.wNumProps = 1;
    sort.rgPropID[0] = PROP_DATE;
    sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
    // A zero id makes the open go by the database's name.
    CEOID oid = 0;
    // CEDB_AUTOINCREMENT moves on to the next record after each read; the loop in ReadAll depends
    // on it to get past the first one.
    open->db = CeOpenDatabaseInSession(open->session, &open->guid, &oid, (LPWSTR)L"PaymentsData",
                                       &sort, CEDB_AUTOINCREMENT, nullptr);
    return open->db != INVALID_HANDLE_VALUE;
}

// Undoes OpenPayments in reverse: the database and session handles live on the mounted volume, so
// they are closed before it is unmounted.
static bool Close(Open *open)
{
    CloseHandle(open->db);
    CloseHandle(open->session);
    if (CeUnmountDBVol(&open->guid))
        return true;
    printf("unmount failed: error %lu\n", GetLastError());
    return false;
}

// Expects a volume without the database; main deletes the files of an earlier run first.
// OPEN_ALWAYS then makes the volume file anew.
static void CreatePayments(WCHAR *volume)
{
    CEGUID guid = {};
    CeMountDBVolEx(&guid, volume, nullptr, OPEN_ALWAYS);
    CEPROPSPEC specs[6] = {};
    const WCHAR *names[6] = {L"PaymentsDate",  L"PaymentsItem", L"PaymentsIndex",
                             L"PaymentsMoney", L"PaymentsNote", L"PaymentsLink"};
    for (int i = 0; i < 6; i++) {
        specs[i].wVersion = CEPROPSPEC_VERSION;
        specs[i].propid = g_props[i];
        specs[i].pwszPropName = (LPWSTR)names[i];
    }
    CEDBASEINFOEX info = {};
    info.wVersion = CEDBASEINFOEX_VERSION;
    // The flags tell which members of info are filled in: here the name and the sort orders.
    info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
    wcscpy(info.szDbaseName, L"PaymentsData");
    info.wNumSortOrder = 1;
    info.rgSortSpecs[0].wVersion = SORTORDERSPECEX_VERSION;
    info.rgSortSpecs[0].wNumProps = 1;
    info.rgSortSpecs[0].rgPropID[0] = PROP_DATE;
    info.rgSortSpecs[0].rgdwFlags[0] = CEDB_SORT_DESCENDING;
    CeCreateDatabaseWithProps(&guid, &info, 6, specs);
    CeUnmountDBVol(&guid);
}

// One entry as the ledger writes it; every fourth has a note.
static CEOID WriteEntry(HANDLE db, CEOID oid, int n)
{
    CEPROPVAL values[6] = {};
    for (int i = 0; i < 6; i++)
        values[i].propid = g_props[i];
    // 864000000000 units of 100 ns are one day, so entries lie eight hours apart going back: n = 3
    // is a day older than n = 0. Rising n thus gives records already in the database's sort order.
    ULONGLONG date = 132000000000000000ull - (ULONGLONG)n * 864000000000ull / 3;
    values[0].val.filetime.dwLowDateTime = (DWORD)date;
    values[0].val.filetime.dwHighDateTime = (DWORD)(date >> 32);
    // Items, indexes and amounts repeat at different lengths: n = 301 gives item 21, index 1 and
    // amount 401, without a note as 301 is not a multiple of four.
    values[1].val.uiVal = (USHORT)(n % 40);
    values[2].val.uiVal = (USHORT)(n % 300);
    values[3].val.ulVal = 100 + n % 5000;
    values[4].val.lpwstr = n % 4 == 0 ? (LPWSTR)L"ランチ、同僚と" : nullptr;
    values[5].val.ulVal = 0;
    // With oid 0 a new record is made, otherwise the record of that id is changed. The id returned
    // lets WriteCycle change the entry it has just added.
    return CeWriteRecordProps(db, oid, 6, values);
}

// Delete every record and write count new ones, in one mount.
static double Rewrite(WCHAR *volume, int count)
{
    double start = Now();
    Open open;
    OpenPayments(volume, &open);
    // Both version fields must be set before the call, which checks them to know the layout it
    // fills.
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = BY_HANDLE_DB_INFORMATION_VERSION;
    info.infDatabase.wVersion = CEDBASEINFOEX_VERSION;
    CeGetDBInformationByHandle(open.db, &info);
    // Each deletion takes away the first record, so the seek starts from the beginning again until
    // it finds none and returns 0. An empty database skips the loop, as on the first write in
    // main.
    if (info.infDatabase.dwNumRecords)
        while (CEOID oid = CeSeekDatabaseEx(open.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr))
            CeDeleteRecord(open.db, oid);
    for (int n = 0; n < count; n++)
        WriteEntry(open.db, 0, n);
    // Closed before the clock is read, so that the unmount counts in the figure.
    Close(&open);
    return Now() - start;
}

// Times one pass over all records in sort order, mount and unmount included, and leaves the number
// of records read in *read.
static double ReadAll(WCHAR *volume, int *read)
{
    double start = Now();
    Open open;
    OpenPayments(volume, &open);
    HANDLE heap = GetProcessHeap();
    *read = 0;

    for (;;) {
        // The call takes the ids through a writable array and may change count, buffer and size,
        // so all are set afresh for each record. A null buffer with CEDB_ALLOWREALLOC has the call
        // allocate one from heap.
        CEPROPID ids[6];
        std::copy(g_props, g_props + 6, ids);
        WORD count = 6;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        if (!CeReadRecordPropsEx(open.db, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, heap))
            break;
        // The buffer belongs to the caller; without this every record read would leave one behind.
        HeapFree(heap, 0, buffer);
        ++*read;
    }
    Close(&open);
    return Now() - start;
}

// Mounting another volume makes the next mount read its file anew.
static void ForgetImage()
{
    CEGUID guid = {};
    CeMountDBVolEx(&guid, (LPWSTR)L"\\other.vol", nullptr, OPEN_ALWAYS);
    CeUnmountDBVol(&guid);
}

// Mount, session, open, close, unmount with nothing written.
static double EmptyCycle(WCHAR *volume, int rounds)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; i++) {
        double start = Now();
        Open open;
        OpenPayments(volume, &open);
        Close(&open);
        times.push_back(Now() - start);
    }
    return Median(times);
}

// Write cycles as the storage makes them: a new entry, then the same entry changed.
static double WriteCycle(WCHAR *volume, int rounds)
{
    std::vector<double> times;
    CEOID oid = 0;
    for (int i = 0; i < rounds; i++) {
        double start = Now();
        Open open;
        OpenPayments(volume, &open);
        // Round 0 adds a record with the values of n = 0, round 1 gives that same record those of
        // n = 1, round 2 adds the next. The change also moves the date back eight hours, so the
        // sort order is touched too. 301 rounds add 151 records.
        oid = WriteEntry(open.db, i % 2 ? oid : 0, i);
        Close(&open);
        times.push_back(Now() - start);
    }
    return Median(times);
}

static double FileBytes(WCHAR *volume)
{
    WCHAR path[MAX_PATH];
    DevicePathToHostPath(volume, path, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExW(path, GetFileExInfoStandard, &data);
    // The high half counts in steps of 2^32 bytes.
    return (double)data.nFileSizeLow + 4294967296.0 * data.nFileSizeHigh;
}

int main()
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring root = std::wstring(temp) + L"nuvaro-cedb-bench";
    // Set before the first device path is turned into a host path.
    SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, root.c_str());
    WCHAR big[] = L"\\big.vol", small[] = L"\\small.vol";
    WCHAR path[MAX_PATH];
    // Volumes left by an earlier run would add their records and their size to the figures.
    for (WCHAR *v : {big, small})
        if (DevicePathToHostPath(v, path, MAX_PATH))
            DeleteFileW(path);
    CreatePayments(big);
    CreatePayments(small);

    const int records = 100000;
    // The first call finds an empty database and only writes; the second deletes those records
    // before writing as many again.
    printf("first write of %d entries in one mount: %.1f ms\n", records, Rewrite(big, records));
    printf("rewrite (delete %d, write %d, unmount): %.1f ms (goal < 1000 ms)\n", records, records,
           Rewrite(big, records));
    printf("file size: %.0f bytes, %.1f bytes per record\n", FileBytes(big),
           FileBytes(big) / records);

    int read = 0;
    std::vector<double> cold, warm;
    for (int i = 0; i < 5; i++) {
        // Only the first read of each pair follows another volume's mount and must read the file;
        // the second finds the image the first one left.
        ForgetImage();
        cold.push_back(ReadAll(big, &read));
        warm.push_back(ReadAll(big, &read));
    }
    printf("read %d entries in sort order, mount included, file read and parsed: %.1f ms "
           "(median of 5; goal < 100 ms)\n",
           read, Median(cold));
    printf("the same, volume image kept from the last mount: %.1f ms\n", Median(warm));
    printf("mount, session, open, close, unmount, nothing written: %.3f ms (100 records), "
           "%.3f ms (%d records)\n",
           EmptyCycle(small, 301), EmptyCycle(big, 301), records);

    Rewrite(small, 100);
    double smallCycle = WriteCycle(small, 301);
    // Coming from the other volume, the first round has to read the file anew; one slow round
    // among 301 does not move the median.
    double bigCycle = WriteCycle(big, 301);
    printf("write cycle (mount, session, open, write one, close, unmount), median of 301:\n");
    printf("  100 records: %.3f ms, %d records: %.3f ms, ratio %.2f (goal <= 2)\n", smallCycle,
           records, bigCycle, bigCycle / smallCycle);
    // Done before the clock starts, so that only the read of the large volume is timed. The single
    // round adds a new entry.
    ForgetImage();
    double t = Now();
    WriteCycle(big, 1);
    printf("  first write cycle of a process on %d records (file read and parsed): %.1f ms\n",
           records, Now() - t);
    printf("file size after the write cycles: %.1f bytes per record\n", FileBytes(big) / records);
    return 0;
}
