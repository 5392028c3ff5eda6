// Another process: one killed at random moments while it writes, one holding the volume.
#include "tests/cedb/crash_shared.h"
#include "tests/cedb/volume_fixture.h"
#include "tests/support/test_support.h"
#include <random>

// Starts a child process that works on the volume, kills it, and checks what a fresh mount finds.
// Start passes the store root, the mode and the name of a shared mapping through the environment,
// then waits for the started flag. The mapping belongs to the test, so its counters outlive the
// child, and the tests compare them with the last round CheckVolume finds. Kill has to come before
// CheckVolume, because two processes cannot mount the volume at once.
class Processes : public VolumeTest
{
  protected:
    void SetUp() override
    {
        VolumeTest::SetUp();
        // The process id keeps test runs that overlap from sharing one mapping.
        name_ = L"nuvaro-cedb-crash-" + std::to_wstring(GetCurrentProcessId());
        // INVALID_HANDLE_VALUE backs the mapping with the paging file, so it starts out as zeros.
        mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(CrashShared), name_.c_str());
        ASSERT_NE(nullptr, mapping_);
        shared_ = (CrashShared *)MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(CrashShared));
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Singles", PROP_NUMBER));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Whole", PROP_NUMBER));
        // Commits both databases and releases the volume, which the child could not mount
        // otherwise.
        ASSERT_TRUE(CeUnmountDBVol(&guid));
    }
    void TearDown() override
    {
        UnmapViewOfFile(shared_);
        CloseHandle(mapping_);
        VolumeTest::TearDown();
    }
    bool Start(const WCHAR *mode, ChildProcess *child)
    {
        // The mapping is used again for every child, so a flag left by the last one would end the
        // wait too early.
        shared_->started = 0;
        std::vector<std::wstring> environment = {
            std::wstring(OBJECT_STORE_VARIABLE) + L"=" + root_,
            std::wstring(L"NUVARO_CEDB_CHILD=") + mode,
            L"NUVARO_CEDB_SHARED=" + name_,
        };
        if (!StartChild(PathNextToTest(L"cedb_crash_child.exe"), child, environment))
            return false;
        DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        while (!shared_->started && GetTickCount() - start < 10000) {
            // The 1 ms wait is also the pause between polls; a signalled process has ended without
            // reporting its start.
            if (WaitForSingleObject(child->process, 1) == WAIT_OBJECT_0)
                return false;
        }
        return shared_->started != 0;
    }
    void Kill(ChildProcess *child)
    {
        TerminateProcess(child->process, 77);
        // TerminateProcess returns before the process is gone. Its handles, the one on the volume
        // included, are closed only when it has ended.
        WaitForSingleObject(child->process, 10000);
        CloseHandle(child->process);
        child->process = nullptr;
    }
    // The rounds on the volume: every single round up to the last, and the last rewrite
    // whole. Returns the last round there, or -1 when the volume is not like that.
    long CheckVolume()
    {
        ReadFromFileNextTime();
        OpenVolume volume;
        if (!volume.Open(L"Singles", PROP_NUMBER))
            return -1;
        long last = 0;
        std::vector<ReadRecord> singles = ReadRest(volume.db);
        for (size_t i = 0; i < singles.size(); i++) {
            // Single rounds are the even ones: records 0, 1 and 2 must carry 2, 4 and 6, so a gap
            // shows at once.
            ULONG expected = 2 * (ULONG)(i + 1);
            EXPECT_EQ(expected, singles[i].number);
            EXPECT_EQ(L"single " + std::to_wstring(expected), singles[i].text);
            if (singles[i].number != expected)
                return -1;
            last = (long)expected;
        }
        HANDLE whole = OpenTestDatabase(volume.session, &volume.guid, L"Whole", PROP_NUMBER);
        std::vector<ReadRecord> records = ReadRest(whole);
        CloseHandle(whole);
        // Without a rewrite no single may be there either: 0 passes, while 2 would mean that round
        // 1 got lost.
        if (records.empty())
            return last <= 1 ? last : -1;
        ULONG generation = records[0].number;
        EXPECT_EQ((size_t)WHOLE_RECORDS, records.size());
        for (size_t i = 0; i < records.size(); i++) {
            std::wstring text =
                L"whole " + std::to_wstring(generation) + L" #" + std::to_wstring(i);
            EXPECT_EQ(generation, records[i].number);
            EXPECT_EQ(text, records[i].text);
            if (records[i].number != generation || records[i].text != text)
                return -1;
        }
        // Rounds alternate: the last rewrite is the round before or after the last single.
        if (records.size() != WHOLE_RECORDS || (long)generation + 1 < last ||
            (long)generation > last + 1)
            return -1;
        return (long)generation > last ? (long)generation : last;
    }
    std::wstring name_;
    HANDLE mapping_ = nullptr;
    CrashShared *shared_ = nullptr;
};

TEST_F(Processes, AKilledWriterLosesAtMostTheMountInFlight)
{
    // The fixed seed repeats the same delays in every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(12345);
    long committedBefore = 0;
    int killedWhileWriting = 0;
    for (int life = 0; life < 40; life++) {
        ChildProcess child;
        ASSERT_TRUE(Start(L"writer", &child)) << life;
        Sleep(random() % 60);
        Kill(&child);
        long committed = shared_->committed;
        long inFlight = shared_->inFlight;
        if (inFlight > committed)
            killedWhileWriting++;
        long last = CheckVolume();
        ASSERT_NE(-1, last) << "life " << life;
        EXPECT_GE(last, committed) << "life " << life;
        EXPECT_GE(last, committedBefore);
        // The mount in flight may have made it or not: with 7 committed and 8 in flight, both 7
        // and 8 are right.
        EXPECT_LE(last, inFlight > committed ? inFlight : committed) << "life " << life;
        committedBefore = last;
        shared_->committed = shared_->inFlight = 0;
    }
    // Guards against a run that proves nothing because the kills fell between mounts.
    EXPECT_GT(killedWhileWriting, 10);
    EXPECT_GT(committedBefore, 10);
}

TEST_F(Processes, AVolumeMountedByAnotherProcessCannotBeMounted)
{
    ChildProcess child;
    ASSERT_TRUE(Start(L"hold", &child));
    CEGUID guid = {};
    SetLastError(0);
    EXPECT_FALSE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    // Plain readers still see the file.
    HANDLE reader = CreateFileW(HostPath(TEST_VOLUME).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    CloseHandle(reader);
    Kill(&child);
    OpenVolume volume;
    // A killed holder must leave nothing behind that blocks the next mount.
    ASSERT_TRUE(volume.Open(L"Singles", PROP_NUMBER));
}

// A first start killed before its commit leaves no volume, so the next start is a first start
// again, rather than a volume without databases used unchanged for ever.
TEST_F(Processes, AVolumeKilledBeforeItsFirstCommitIsNotThere)
{
    ChildProcess child;
    ASSERT_TRUE(Start(L"create", &child));
    Kill(&child);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(HostPath(L"\\new.vol").c_str()));
    CEGUID guid = {};
    // CREATE_NEW repeats the check above, since it refuses a volume that exists.
    ASSERT_TRUE(CeMountDBVolEx(&guid, (LPWSTR)L"\\new.vol", nullptr, CREATE_NEW));
    ASSERT_NE(0u, CreateTestDatabase(&guid, L"Singles", PROP_NUMBER));
    ASSERT_TRUE(CeUnmountDBVol(&guid));
    ReadFromFileNextTime();
    ASSERT_TRUE(CeMountDBVolEx(&guid, (LPWSTR)L"\\new.vol", nullptr, OPEN_EXISTING));
    HANDLE session = CeCreateSession(&guid);
    HANDLE db = OpenTestDatabase(session, &guid, L"Singles", PROP_NUMBER);
    EXPECT_NE(INVALID_HANDLE_VALUE, db);
    CloseHandle(db);
    CloseHandle(session);
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}
