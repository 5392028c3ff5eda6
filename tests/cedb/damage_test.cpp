// Damaged volume files: a torn or damaged last frame is dropped, anything else refused.
#include "tests/cedb/volume_fixture.h"
#include "platform/cedb/checksum.h"

class Damage : public VolumeTest
{
  protected:
    std::vector<BYTE> ReadVolumeFile()
    {
        std::vector<BYTE> bytes;
        HANDLE file = CreateFileW(HostPath(TEST_VOLUME).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        bytes.resize(GetFileSize(file, nullptr));
        DWORD got = 0;
        ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr);
        CloseHandle(file);
        return bytes;
    }
    void WriteVolumeFile(const std::vector<BYTE> &bytes, size_t length)
    {
        HANDLE file = CreateFileW(HostPath(TEST_VOLUME).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, bytes.data(), (DWORD)length, &written, nullptr);
        CloseHandle(file);
        ReadFromFileNextTime();
    }
    // Numbers of the records, or {99999} when the volume does not mount.
    std::vector<ULONG> Numbers()
    {
        OpenVolume volume;
        if (!volume.Open(L"Numbers", PROP_NUMBER))
            return {99999};
        return NumbersOf(ReadRest(volume.db));
    }
    // Three commits after the creation: records 1 to 5; 6 added and 1 changed to 7;
    // the sizes of the file after each.
    void MakeVolume(size_t *afterFirst, size_t *afterSecond)
    {
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        CEOID first = AddNumberedRecord(volume.db, 1, L"one");
        for (ULONG n = 2; n <= 5; n++)
            AddNumberedRecord(volume.db, n, L"more");
        ASSERT_TRUE(volume.Close());
        *afterFirst = ReadVolumeFile().size();
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        AddNumberedRecord(volume.db, 6, L"six");
        CEPROPVAL seven = NumberValue(7);
        ASSERT_EQ(first, CeWriteRecordProps(volume.db, first, 1, &seven));
        ASSERT_TRUE(volume.Close());
        *afterSecond = ReadVolumeFile().size();
    }
};

TEST_F(Damage, ATailCutAnywhereInTheLastFrameIsDropped)
{
    size_t afterFirst, afterSecond;
    MakeVolume(&afterFirst, &afterSecond);
    std::vector<BYTE> whole = ReadVolumeFile();
    ASSERT_EQ((std::vector<ULONG>{2, 3, 4, 5, 6, 7}), Numbers());
    for (size_t length = afterFirst; length < afterSecond; length++) {
        WriteVolumeFile(whole, length);
        ASSERT_EQ((std::vector<ULONG>{1, 2, 3, 4, 5}), Numbers()) << length;
        // Mounting alone changes nothing in the file.
        ASSERT_EQ(length, ReadVolumeFile().size());
    }
    // The next commit replaces the torn tail.
    WriteVolumeFile(whole, (afterFirst + afterSecond) / 2);
    {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        AddNumberedRecord(volume.db, 8, L"eight");
    }
    ReadFromFileNextTime();
    EXPECT_EQ((std::vector<ULONG>{1, 2, 3, 4, 5, 8}), Numbers());
}

TEST_F(Damage, ALastFrameWithAFlippedByteIsDropped)
{
    size_t afterFirst, afterSecond;
    MakeVolume(&afterFirst, &afterSecond);
    std::vector<BYTE> whole = ReadVolumeFile();
    for (size_t at : {afterFirst, afterFirst + 4, afterFirst + 30, afterSecond - 1}) {
        std::vector<BYTE> damaged = whole;
        damaged[at] ^= 0x10;
        WriteVolumeFile(damaged, damaged.size());
        EXPECT_EQ((std::vector<ULONG>{1, 2, 3, 4, 5}), Numbers()) << at;
    }
}

TEST_F(Damage, DamageBeforeTheLastFrameRefusesTheMount)
{
    size_t afterFirst, afterSecond;
    MakeVolume(&afterFirst, &afterSecond);
    std::vector<BYTE> whole = ReadVolumeFile();
    struct Case {
        const char *what;
        size_t at;
    } cases[] = {
        {"magic", 0},
        {"header checksum", 28},
        {"first frame's length", 32 + 4},
        {"first frame", 32 + 20},
        {"a middle frame", afterFirst - 30},
        {"a middle frame's checksum", afterFirst - 1},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> damaged = whole;
        damaged[c.at] ^= 0x01;
        WriteVolumeFile(damaged, damaged.size());
        CEGUID guid = {};
        SetLastError(0);
        EXPECT_FALSE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS)) << c.what;
        EXPECT_EQ((DWORD)ERROR_FILE_CORRUPT, GetLastError()) << c.what;
        // The file stays as it is, for whoever recovers it.
        EXPECT_EQ(damaged, ReadVolumeFile()) << c.what;
    }
}

TEST_F(Damage, AFileCutInsideItsFirstFrameIsRefused)
{
    CEGUID guid = {};
    ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    ASSERT_TRUE(CeUnmountDBVol(&guid));
    std::vector<BYTE> empty = ReadVolumeFile();
    for (size_t length = 0; length < empty.size(); length++) {
        WriteVolumeFile(empty, length);
        EXPECT_FALSE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS)) << length;
    }
    WriteVolumeFile(empty, empty.size());
    EXPECT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

// A record whose data spells a whole, good frame (a blob here; a note a user typed does as
// well) cut anywhere inside the last frame: the look-alike is not taken for a frame after
// the torn one, which would refuse the whole volume.
TEST_F(Damage, AFrameSpelledInsideATornLastFrameIsNoFrame)
{
    size_t afterFirst, afterSecond;
    MakeVolume(&afterFirst, &afterSecond);
    BYTE lookAlike[32] = {};
    DWORD head[6] = {0x52464E56, 4, 4, 0, 100, 2}; // magic, payload, sequence 4, next id, delta
    memcpy(lookAlike, head, sizeof(head));
    DWORD crc = Crc32c(lookAlike, 28);
    memcpy(lookAlike + 28, &crc, 4);
    {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        CEPROPVAL values[2] = {NumberValue(8), {}};
        values[1].propid = PROP_BLOB;
        values[1].val.blob.dwCount = sizeof(lookAlike);
        values[1].val.blob.lpb = lookAlike;
        ASSERT_NE(0u, CeWriteRecordProps(volume.db, 0, 2, values));
        ASSERT_TRUE(volume.Close());
    }
    std::vector<BYTE> whole = ReadVolumeFile();
    ASSERT_EQ((std::vector<ULONG>{2, 3, 4, 5, 6, 7, 8}), Numbers());
    for (size_t length = afterSecond; length < whole.size(); length++) {
        WriteVolumeFile(whole, length);
        ASSERT_EQ((std::vector<ULONG>{2, 3, 4, 5, 6, 7}), Numbers()) << length;
    }
}
