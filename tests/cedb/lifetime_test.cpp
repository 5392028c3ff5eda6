// Long use: the file does not grow without bound, and nothing leaks over many mounts.
#include "tests/cedb/volume_fixture.h"
#include <psapi.h>

// Puts a volume through many cycles of mounting, rewriting and closing, and watches the file size,
// the handle count and the private memory. SetUp leaves a committed volume with an empty "Numbers"
// database, so the tests begin with a file on disk. Closing the volume commits it, so sizes are
// taken after Close.
class Lifetime : public VolumeTest
{
  protected:
    void SetUp() override
    {
        VolumeTest::SetUp();
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
    }
    // Gives 0 when the attributes cannot be read, which lets the tests use 0 to show that no
    // test.vol.new is left.
    ULONGLONG FileSize(const WCHAR *devicePath)
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(HostPath(devicePath).c_str(), GetFileExInfoStandard, &data))
            return 0;
        return ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    }
};

TEST_F(Lifetime, RewritesReclaimTheSpaceOfWhatTheyReplace)
{
    ULONGLONG largest = 0, firstSize = 0;
    for (ULONG round = 1; round <= 40; round++) {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        // Seeks from the start again after every delete, until 0 reports an empty database; in
        // round 1 that happens at once.
        while (CEOID oid = CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr))
            ASSERT_TRUE(CeDeleteRecord(volume.db, oid));
        for (ULONG i = 0; i < 2000; i++)
            AddNumberedRecord(volume.db, round, L"a rewritten record");
        ASSERT_TRUE(volume.Close()) << GetLastError();
        ULONGLONG size = FileSize(TEST_VOLUME);
        firstSize = firstSize ? firstSize : size;
        largest = size > largest ? size : largest;
    }
    // A first size of 100000 bytes allows 562144, while forty copies kept side by side would need
    // about 4000000.
    EXPECT_LT(largest, 3 * firstSize + (256u << 10));
    EXPECT_EQ(0u, FileSize(L"\\test.vol.new"));
    ReadFromFileNextTime();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    std::vector<ReadRecord> records = ReadRest(volume.db);
    ASSERT_EQ(2000u, records.size());
    // Records come sorted by number, so 40 at both ends means that no older round is left.
    EXPECT_EQ(40u, records.front().number);
    EXPECT_EQ(40u, records.back().number);
}

TEST_F(Lifetime, AReaderWithoutDeleteSharingKeepsTheFileGrowingInstead)
{
    // Without FILE_SHARE_DELETE, Windows refuses to delete or rename the file while this handle is
    // open; reading and writing stay possible.
    HANDLE reader =
        CreateFileW(HostPath(TEST_VOLUME).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    for (ULONG round = 1; round <= 3; round++) {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        while (CEOID oid = CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr))
            ASSERT_TRUE(CeDeleteRecord(volume.db, oid));
        for (ULONG i = 0; i < 5000; i++)
            AddNumberedRecord(volume.db, round, L"a record that is rewritten");
        ASSERT_TRUE(volume.Close());
    }
    // Three rewrites of some 400 KB each, none compacted away.
    EXPECT_GT(FileSize(TEST_VOLUME), 1100000u);
    CloseHandle(reader);
    ReadFromFileNextTime();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    std::vector<ReadRecord> records = ReadRest(volume.db);
    ASSERT_EQ(5000u, records.size());
    EXPECT_EQ(3u, records.front().number);
    EXPECT_EQ(0u, FileSize(L"\\test.vol.new"));
}

static size_t PrivateBytes()
{
    // PrivateUsage exists only in the EX structure, and the size passed is what makes the call
    // fill it.
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&counters,
                         sizeof(counters));
    return counters.PrivateUsage;
}

TEST_F(Lifetime, TensOfThousandsOfMountsLeakNothing)
{
    {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        for (ULONG i = 0; i < 100; i++)
            AddNumberedRecord(volume.db, i, L"kept");
    }
    // A failed ASSERT in here leaves the lambda, not the test.
    auto cycles = [](int count, bool write) {
        for (int i = 0; i < count; i++) {
            OpenVolume volume;
            ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
            ASSERT_EQ(100u, ReadRest(volume.db).size());
            // 1000 is above the numbers 0 to 99, so the rewritten record stays last and the count
            // stays 100.
            CEPROPVAL number = NumberValue(1000);
            if (write) {
                CEOID oid = CeSeekDatabaseEx(volume.db, CEDB_SEEK_END, 0, 0, nullptr);
                ASSERT_EQ(oid, CeWriteRecordProps(volume.db, oid, 1, &number));
            }
            ASSERT_TRUE(volume.Close());
        }
    };
    // Warm-up, so that one-time allocations are already in the baseline.
    cycles(200, false);
    cycles(20, true);
    DWORD handles = 0, handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    size_t bytes = PrivateBytes();
    cycles(10000, false);
    cycles(200, true);
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_LE(handlesAfter, handles + 2);
    // 1 MB over 10200 mounts leaves room for about 100 bytes a mount.
    EXPECT_LT(PrivateBytes(), bytes + (1u << 20));
}
