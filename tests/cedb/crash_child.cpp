// Child process of the crash and sharing tests. NUVARO_CEDB_CHILD says what it does:
//   "writer": endless rounds on the test volume, each in its own mount: even rounds add one
//             record to "Singles", odd rounds rewrite "Whole" entirely; it is killed at
//             some moment by the test.
//   "hold":   mounts the test volume and keeps it mounted until killed; says "held" on its
//             standard output when no shared block is named.
//   "probe":  mounts the test volume and ends: exit code 0 when it could, 5 when another
//             mount holds it, 6 otherwise.
//   "create": mounts a new volume "\\new.vol", creates a database in it and waits, mounted,
//             until killed.
// Progress goes to a shared memory block named by NUVARO_CEDB_SHARED.
#include "tests/cedb/crash_shared.h"
#include "tests/cedb/volume_fixture.h"
#include <stdio.h>

static HANDLE OpenNamed(CEGUID *guid, HANDLE session, const WCHAR *name)
{
    return OpenTestDatabase(session, guid, name, PROP_NUMBER);
}

// The last round whose changes are on the volume.
static ULONG LastRound()
{
    OpenVolume volume;
    if (!volume.Open(L"Singles", PROP_NUMBER))
        return 0;
    ULONG last = 0;
    for (const ReadRecord &r : ReadRest(volume.db))
        last = r.number > last ? r.number : last;
    HANDLE whole = OpenNamed(&volume.guid, volume.session, L"Whole");
    std::vector<ReadRecord> records = ReadRest(whole);
    if (!records.empty() && records[0].number > last)
        last = records[0].number;
    CloseHandle(whole);
    return last;
}

static int RunRound(ULONG round)
{
    CEGUID guid = {};
    if (!CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS))
        return 0;
    HANDLE session = CeCreateSession(&guid);
    HANDLE db = OpenNamed(&guid, session, round % 2 == 0 ? L"Singles" : L"Whole");
    WCHAR text[64];
    if (round % 2 == 0) {
        swprintf(text, 64, L"single %lu", round);
        AddNumberedRecord(db, round, text);
    } else {
        while (CEOID oid = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, nullptr))
            CeDeleteRecord(db, oid);
        for (int i = 0; i < WHOLE_RECORDS; i++) {
            swprintf(text, 64, L"whole %lu #%d", round, i);
            AddNumberedRecord(db, round, text);
        }
    }
    CloseHandle(db);
    CloseHandle(session);
    return CeUnmountDBVol(&guid);
}

int main()
{
    WCHAR mode[16] = L"", name[64] = L"";
    GetEnvironmentVariableW(L"NUVARO_CEDB_CHILD", mode, 16);
    GetEnvironmentVariableW(L"NUVARO_CEDB_SHARED", name, 64);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    CrashShared *shared =
        mapping ? (CrashShared *)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(CrashShared))
                : nullptr;
    if (wcscmp(mode, L"probe") == 0) {
        CEGUID guid = {};
        if (CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS))
            return CeUnmountDBVol(&guid) ? 0 : 6;
        return GetLastError() == ERROR_SHARING_VIOLATION ? 5 : 6;
    }
    if (!shared && wcscmp(mode, L"hold") == 0) {
        CEGUID guid = {};
        if (!CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS))
            return 3;
        printf("held\n");
        fflush(stdout);
        Sleep(INFINITE);
    }
    if (!shared)
        return 2;
    if (wcscmp(mode, L"hold") == 0 || wcscmp(mode, L"create") == 0) {
        bool create = mode[0] == L'c';
        CEGUID guid = {};
        if (!CeMountDBVolEx(&guid, create ? (LPWSTR)L"\\new.vol" : TEST_VOLUME, nullptr,
                            create ? CREATE_NEW : OPEN_ALWAYS))
            return 3;
        if (create && !CreateTestDatabase(&guid, L"Singles", PROP_NUMBER))
            return 3;
        InterlockedExchange(&shared->started, 1);
        Sleep(INFINITE);
    }
    ULONG round = LastRound();
    InterlockedExchange(&shared->started, 1);
    for (;;) {
        round++;
        InterlockedExchange(&shared->inFlight, (LONG)round);
        if (!RunRound(round))
            return 4;
        InterlockedExchange(&shared->committed, (LONG)round);
    }
}
