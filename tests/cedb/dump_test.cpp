// The volume listing tool, run as users run it.
#include "tests/cedb/volume_fixture.h"
#include "tests/support/test_support.h"

class Dump : public VolumeTest
{
  protected:
    // Runs cedbdump with the arguments; its output in UTF-8 goes to *output.
    long Run(const std::wstring &arguments, std::string *output)
    {
        std::wstring outPath = root_ + L"\\dump.txt";
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, 0, nullptr);
        std::wstring exe = PathNextToTest(L"cedbdump.exe");
        std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = si.hStdError = out;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &si, &pi))
            return -1;
        CloseHandle(out);
        WaitForSingleObject(pi.hProcess, 20000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        HANDLE in = CreateFileW(outPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
        output->resize(GetFileSize(in, nullptr));
        DWORD got = 0;
        ReadFile(in, &(*output)[0], (DWORD)output->size(), &got, nullptr);
        CloseHandle(in);
        return (long)code;
    }
};

TEST_F(Dump, ListsDatabasesAndRecordsInSortOrder)
{
    {
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER, CEDB_SORT_DESCENDING));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER, CEDB_SORT_DESCENDING));
        AddNumberedRecord(volume.db, 1, L"一");
        AddNumberedRecord(volume.db, 300, L"three hundred");
    }
    std::string output;
    ASSERT_EQ(0, Run(TEST_VOLUME, &output));
    EXPECT_NE(std::string::npos,
              output.find("database \"Numbers\": object id 1, type 0, 2 records, sorted by "
                          "Number descending"))
        << output;
    size_t high = output.find("Number=300 (0x12C) 0x0002001F=\"three hundred\"");
    size_t low = output.find("Number=1 0x0002001F=\"\xE4\xB8\x80\"");
    EXPECT_NE(std::string::npos, high) << output;
    EXPECT_NE(std::string::npos, low) << output;
    EXPECT_LT(high, low);
    // A torn tail is shown, and the file is left alone.
    HANDLE file = CreateFileW(HostPath(TEST_VOLUME).c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written;
    WriteFile(file, "torn", 4, &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(0, Run(L"--summary " + HostPath(TEST_VOLUME), &output));
    EXPECT_NE(std::string::npos, output.find("torn or damaged tail of 4 bytes")) << output;
    EXPECT_EQ(std::string::npos, output.find("record ")) << output;
}

TEST_F(Dump, TellsWhatIsNotAVolume)
{
    std::string output;
    EXPECT_EQ(1, Run(L"", &output));
    EXPECT_EQ(2, Run(L"\\missing.vol", &output));
    HANDLE file = CreateFileW(HostPath(L"\\text.vol").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(file, "just some text", 14, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(3, Run(L"\\text.vol", &output));
}

// What the engine refuses to mount, the listing refuses too, and it says why.
TEST_F(Dump, RefusesWhatTheMountRefusesAndSaysWhy)
{
    {
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
        for (ULONG n = 1; n <= 2; n++) {
            OpenVolume volume;
            ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
            AddNumberedRecord(volume.db, n, L"number");
        }
    }
    std::string good;
    ReadFileBytes(HostPath(TEST_VOLUME), &good);
    struct Case {
        const char *why;
        std::string bytes;
        LONGLONG size; // made this large, sparse, when not 0
    } cases[] = {
        {"no volume header", "just some text, no volume", 0},
        // The two deltas are 72 bytes each.
        {"damage before the last frame",
         good.substr(0, good.size() - 100) + "x" + good.substr(good.size() - 99), 0},
        {"larger than 512 MiB", good, (513LL << 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        HANDLE file = CreateFileW(HostPath(L"\\refused.vol").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written;
        WriteFile(file, c.bytes.data(), (DWORD)c.bytes.size(), &written, nullptr);
        if (c.size) {
            LARGE_INTEGER end;
            end.QuadPart = c.size;
            SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
            SetEndOfFile(file);
        }
        CloseHandle(file);
        CEGUID guid = {};
        SetLastError(0);
        EXPECT_FALSE(CeMountDBVolEx(&guid, (LPWSTR)L"\\refused.vol", nullptr, OPEN_EXISTING));
        EXPECT_EQ((DWORD)ERROR_FILE_CORRUPT, GetLastError());
        std::string output;
        EXPECT_EQ(3, Run(L"\\refused.vol", &output));
        EXPECT_NE(std::string::npos, output.find(c.why)) << output;
    }
    DeleteFileW(HostPath(L"\\refused.vol").c_str());
}

// The bytes a mount drops (a flip in the last frame cannot be told from a torn tail) are kept
// beside the volume before the next commit cuts them off, and the listing says so.
TEST_F(Dump, BytesTheRecoveryDropsAreKeptAsideAndShown)
{
    {
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        AddNumberedRecord(volume.db, 1, L"number");
    }
    std::wstring path = HostPath(TEST_VOLUME);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    std::string bytes(GetFileSize(file, nullptr), 0);
    DWORD done;
    ReadFile(file, &bytes[0], (DWORD)bytes.size(), &done, nullptr);
    // The last frame, of one record, is 72 bytes; a byte of its record's text flips.
    size_t lastFrame = bytes.size() - 72;
    bytes[bytes.size() - 10] ^= 0x20;
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
    CloseHandle(file);
    ReadFromFileNextTime();
    {
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        EXPECT_TRUE(ReadRest(volume.db).empty()) << "the damaged frame is dropped";
        AddNumberedRecord(volume.db, 2, L"two");
        ASSERT_TRUE(volume.Close());
    }
    std::string kept;
    ASSERT_TRUE(ReadFileBytes(path + L".dropped", &kept));
    ULONGLONG head[2] = {lastFrame, 72};
    EXPECT_EQ(std::string((const char *)head, 16) + bytes.substr(lastFrame), kept);

    std::string output;
    ASSERT_EQ(0, Run(TEST_VOLUME, &output));
    EXPECT_NE(std::string::npos, output.find("bytes dropped from the volume are kept in"))
        << output;
    EXPECT_NE(std::string::npos,
              output.find("72 bytes that stood at byte " + std::to_string(lastFrame)))
        << output;
}
