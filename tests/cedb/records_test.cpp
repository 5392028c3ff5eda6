// Databases, sort orders, reads, writes, seeks and deletes inside one mount and across mounts.
#include "tests/cedb/volume_fixture.h"

// Checks the database calls one behaviour at a time, on a volume each test builds for itself. Most
// tests call MakeDatabase, which commits an empty "Numbers" database, then mount it again through
// OpenVolume and work on the handle in volume.db. Where the stored form matters, the test closes
// the volume, calls ReadFromFileNextTime and opens it again, so that the same expectations are met
// by data from the file. Handles carry a position that seeks set and reads move, so the order of
// calls within a test matters.
class Records : public VolumeTest
{
  protected:
    // A volume with the database "Numbers" sorted by PROP_NUMBER as given.
    void MakeDatabase(DWORD sortFlags = 0)
    {
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", PROP_NUMBER, sortFlags));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
    }
};

TEST_F(Records, MountCreatesAnEmptyVolumeAndFillsTheIdentifier)
{
    CEGUID guid = {};
    ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    EXPECT_NE(0u, guid.Data1);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(HostPath(TEST_VOLUME).c_str()))
        << "the file comes with the commit";
    HANDLE session = CeCreateSession(&guid);
    ASSERT_NE(INVALID_HANDLE_VALUE, session);
    // An id of 0 together with a name asks for a lookup by name.
    CEOID oid = 0;
    SetLastError(0);
    EXPECT_EQ(
        INVALID_HANDLE_VALUE,
        CeOpenDatabaseInSession(session, &guid, &oid, (LPWSTR)L"Missing", nullptr, 0, nullptr));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    CloseHandle(session);
    // The unmount is the commit, and it writes a file even for a volume without databases.
    EXPECT_TRUE(CeUnmountDBVol(&guid));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(HostPath(TEST_VOLUME).c_str()));
    // The identifier stopped naming a mounted volume with the first unmount.
    EXPECT_FALSE(CeUnmountDBVol(&guid));
}

TEST_F(Records, MountRefusesWhatIsNotAVolume)
{
    CEGUID guid = {};
    // Nothing has created the file yet, and OPEN_EXISTING must not do so.
    EXPECT_FALSE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_EXISTING));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    ASSERT_TRUE(CreateDirectoryW(HostPath(L"\\folder.vol").c_str(), nullptr));
    // A path that is there but is no file; the test asks for a refusal and leaves the error code
    // open.
    EXPECT_FALSE(CeMountDBVolEx(&guid, (LPWSTR)L"\\folder.vol", nullptr, OPEN_ALWAYS));
    RemoveDirectoryW(HostPath(L"\\folder.vol").c_str());
    HANDLE file = CreateFileW(HostPath(L"\\text.vol").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(file, "not a volume at all, just text", 30, &written, nullptr);
    // Closed before the mount, because the share mode of 0 would otherwise turn the outcome into a
    // sharing violation.
    CloseHandle(file);
    // OPEN_ALWAYS may create a volume, but it must not replace a file with other contents.
    EXPECT_FALSE(CeMountDBVolEx(&guid, (LPWSTR)L"\\text.vol", nullptr, OPEN_ALWAYS));
    EXPECT_EQ((DWORD)ERROR_FILE_CORRUPT, GetLastError());
    // A volume file another program holds without sharing.
    HANDLE held = CreateFileW(HostPath(L"\\held.vol").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file is empty, yet the sharing violation has to win, as the mount cannot open it at all.
    EXPECT_FALSE(CeMountDBVolEx(&guid, (LPWSTR)L"\\held.vol", nullptr, OPEN_ALWAYS));
    EXPECT_EQ((DWORD)ERROR_SHARING_VIOLATION, GetLastError());
    CloseHandle(held);
    // The file is left as it was.
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Still the 30 bytes written above, so the refused mount neither truncated nor extended the
    // file.
    ASSERT_TRUE(
        GetFileAttributesExW(HostPath(L"\\text.vol").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(30u, data.nFileSizeLow);
}

TEST_F(Records, DatabaseNamesAreUniqueAndObjectIdsNonzero)
{
    CEGUID guid = {};
    ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    CEOID first = CreateTestDatabase(&guid, L"First", PROP_NUMBER);
    // Made without a sort order, which is allowed; its records are then read in the order of
    // creation.
    CEOID second = CreateTestDatabase(&guid, L"Second");
    EXPECT_NE(0u, first);
    EXPECT_NE(0u, second);
    EXPECT_NE(first, second);
    SetLastError(0);
    // Differs from "First" in case alone, so names are compared without regard to case.
    EXPECT_EQ(0u, CreateTestDatabase(&guid, L"first"));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

TEST_F(Records, CreationRefusesBadDescriptions)
{
    CEGUID guid = {};
    ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    // Each case damages one thing in a description that is otherwise valid, so a refusal can be
    // put down to that one thing. The lambdas capture nothing, which is what lets them convert to
    // plain function pointers. The unterminated name overwrites 32 characters, the terminator
    // among them.
    struct Case {
        const char *what;
        void (*spoil)(CEDBASEINFOEX *info, CEPROPSPEC *prop);
    } cases[] = {
        {"version", [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->wVersion = 7; }},
        {"no name flag", [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->dwFlags = 0; }},
        {"unknown flag", [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->dwFlags |= 0x100; }},
        {"empty name", [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->szDbaseName[0] = 0; }},
        {"unterminated name",
         [](CEDBASEINFOEX *i, CEPROPSPEC *) { wmemset(i->szDbaseName, L'x', 32); }},
        {"two sort orders", [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->wNumSortOrder = 2; }},
        {"two key properties",
         [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->rgSortSpecs[0].wNumProps = 2; }},
        {"blob key",
         [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->rgSortSpecs[0].rgPropID[0] = PROP_BLOB; }},
        {"unknown key type",
         [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->rgSortSpecs[0].rgPropID[0] = 0x10077; }},
        {"unknown sort flag",
         [](CEDBASEINFOEX *i, CEPROPSPEC *) { i->rgSortSpecs[0].rgdwFlags[0] = 0x40; }},
        {"property version", [](CEDBASEINFOEX *, CEPROPSPEC *p) { p->wVersion = 3; }},
        {"property type", [](CEDBASEINFOEX *, CEPROPSPEC *p) { p->propid = 0x10077; }},
        {"property flags", [](CEDBASEINFOEX *, CEPROPSPEC *p) { p->dwFlags = 1; }},
    };
    for (const Case &c : cases) {
        // Built anew for every case, so that the damage of one does not carry over to the next.
        CEDBASEINFOEX info = {};
        info.wVersion = CEDBASEINFOEX_VERSION;
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDSORTSPEC;
        wcscpy(info.szDbaseName, L"Spoilt");
        info.wNumSortOrder = 1;
        info.rgSortSpecs[0].wVersion = SORTORDERSPECEX_VERSION;
        info.rgSortSpecs[0].wNumProps = 1;
        info.rgSortSpecs[0].rgPropID[0] = PROP_NUMBER;
        CEPROPSPEC prop = {CEPROPSPEC_VERSION, PROP_NUMBER, 0, (LPWSTR)L"Number"};
        // Has to come after all fields are set, or the valid values would cover the damage.
        c.spoil(&info, &prop);
        SetLastError(0);
        EXPECT_EQ(0u, CeCreateDatabaseWithProps(&guid, &info, 1, &prop)) << c.what;
        // The code was cleared just before, so it comes from this call and not from the previous
        // case.
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError()) << c.what;
    }
    CEDBASEINFOEX info = {};
    // Null pointers for the description and for the identifier must be refused like bad contents.
    EXPECT_EQ(0u, CeCreateDatabaseWithProps(&guid, nullptr, 0, nullptr));
    EXPECT_EQ(0u, CeCreateDatabaseWithProps(nullptr, &info, 0, nullptr));
    EXPECT_TRUE(CeUnmountDBVol(&guid));
}

TEST_F(Records, ReadsFollowTheSortOrderAndEqualKeysTheOrderOfCreation)
{
    // Records are created as 5a, 3a, 5b, 9, 3b and none, which is the order read without a sort
    // property. Descending turns the keys round but not the records of one key: 5a still comes
    // before 5b. The record without a number goes last in both directions, unless
    // CEDB_SORT_UNKNOWNFIRST puts it first.
    struct Case {
        CEPROPID sortProp;
        DWORD flags;
        std::vector<std::wstring> expected; // texts in the order read
    } cases[] = {
        {0, 0, {L"5a", L"3a", L"5b", L"9", L"3b", L"none"}},
        {PROP_NUMBER, 0, {L"3a", L"3b", L"5a", L"5b", L"9", L"none"}},
        {PROP_NUMBER, CEDB_SORT_DESCENDING, {L"9", L"5a", L"5b", L"3a", L"3b", L"none"}},
        {PROP_NUMBER, CEDB_SORT_UNKNOWNFIRST, {L"none", L"3a", L"3b", L"5a", L"5b", L"9"}},
    };
    for (const Case &c : cases) {
        // Every case needs a new volume, as "Numbers" would already exist with the sort order of
        // the case before. In the first pass there may be no file, so the result is not looked at.
        DeleteFileW(HostPath(TEST_VOLUME).c_str());
        CEGUID guid = {};
        ASSERT_TRUE(CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS));
        ASSERT_NE(0u, CreateTestDatabase(&guid, L"Numbers", c.sortProp, c.flags));
        ASSERT_TRUE(CeUnmountDBVol(&guid));
        // Declared inside the loop, so it is gone before the next case deletes the file.
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", c.sortProp, c.flags));
        AddNumberedRecord(volume.db, 5, L"5a");
        AddNumberedRecord(volume.db, 3, L"3a");
        AddNumberedRecord(volume.db, 5, L"5b");
        AddNumberedRecord(volume.db, 9, L"9");
        AddNumberedRecord(volume.db, 3, L"3b");
        CEPROPVAL text = TextValue(L"none");
        // Written with a text but no number, this record has no key in the cases that sort by
        // PROP_NUMBER. The id 0 asks for a new record.
        CeWriteRecordProps(volume.db, 0, 1, &text);
        auto texts = [](const std::vector<ReadRecord> &records) {
            std::vector<std::wstring> result;
            for (const ReadRecord &r : records)
                result.push_back(r.text);
            return result;
        };
        // Inside the mount, then read back from the file.
        CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
        EXPECT_EQ(c.expected, texts(ReadRest(volume.db))) << c.flags;
        ASSERT_TRUE(volume.Close());
        ReadFromFileNextTime();
        // The order among equal keys has to survive the commit too, not just the order of the
        // keys.
        ASSERT_TRUE(volume.Open(L"Numbers", c.sortProp, c.flags));
        EXPECT_EQ(c.expected, texts(ReadRest(volume.db))) << c.flags;
    }
}

TEST_F(Records, ADatabaseOpensOnlyWithItsOwnSortOrder)
{
    MakeDatabase(CEDB_SORT_DESCENDING);
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER, CEDB_SORT_DESCENDING));
    // The first two cases are wrong in the direction and in the property; the third has the right
    // sort order and an unknown open flag.
    struct Case {
        CEPROPID prop;
        DWORD flags;
        DWORD openFlags;
    } cases[] = {
        {PROP_NUMBER, 0, CEDB_AUTOINCREMENT},
        {PROP_TEXT, CEDB_SORT_DESCENDING, CEDB_AUTOINCREMENT},
        {PROP_NUMBER, CEDB_SORT_DESCENDING, 0x80},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, OpenTestDatabase(volume.session, &volume.guid, L"Numbers",
                                                         c.prop, c.flags, c.openFlags));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    // Without a sort order every database opens, in the order of creation.
    HANDLE plain = OpenTestDatabase(volume.session, &volume.guid, L"Numbers");
    EXPECT_NE(INVALID_HANDLE_VALUE, plain);
    CloseHandle(plain);
}

TEST_F(Records, ReadGivesThePropertiesAskedForInOrder)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    BYTE blobBytes[5] = {1, 2, 3, 4, 5};
    // The last two elements start zeroed, so setting their propid and value is enough and their
    // flags stay 0.
    CEPROPVAL values[5] = {NumberValue(42), TextValue(L"家計簿"), DateValue(0x0123456789ABCDEFull)};
    values[3].propid = PROP_SIGNED;
    values[3].val.lVal = -7;
    values[4].propid = PROP_BLOB;
    values[4].val.blob.dwCount = 5;
    values[4].val.blob.lpb = blobBytes;
    // With the id 0 the call creates a record and returns its new id.
    CEOID oid = CeWriteRecordProps(volume.db, 0, 5, values);
    ASSERT_NE(0u, oid);

    // A heap of its own shows that the read allocates from the heap it is given: HeapSize below is
    // asked about this heap.
    HANDLE heap = HeapCreate(0, 0, 0);
    // The order differs from that of the write, and PROP_SHORT was not written at all. It still
    // takes its place in the result, marked CEDB_PROPNOTFOUND, so the index of an id and of its
    // value stay the same.
    CEPROPID ids[6] = {PROP_BLOB, PROP_SHORT, PROP_TEXT, PROP_SIGNED, PROP_DATE, PROP_NUMBER};
    WORD count = 6;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    // A null buffer with CEDB_ALLOWREALLOC leaves the allocation to the call, and the caller frees
    // the result.
    ASSERT_EQ(oid,
              CeReadRecordPropsEx(volume.db, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size, heap));
    ASSERT_NE(nullptr, buffer);
    EXPECT_LE(size, HeapSize(heap, 0, buffer));
    // The buffer begins with the array of values. Texts and blobs are reached through pointers in
    // it, so they are compared before the buffer is freed.
    const CEPROPVAL *got = (const CEPROPVAL *)buffer;
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(ids[i], got[i].propid);
    EXPECT_EQ(0, memcmp(blobBytes, got[0].val.blob.lpb, 5));
    EXPECT_EQ(5u, got[0].val.blob.dwCount);
    EXPECT_STREQ(L"家計簿", got[2].val.lpwstr);
    EXPECT_EQ(-7, got[3].val.lVal);
    // The 64-bit date 0x0123456789ABCDEF comes back in two halves, the lower 32 bits in
    // dwLowDateTime.
    EXPECT_EQ(0x89ABCDEFu, got[4].val.filetime.dwLowDateTime);
    EXPECT_EQ(0x01234567u, got[4].val.filetime.dwHighDateTime);
    EXPECT_EQ(42u, got[5].val.ulVal);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(i == 1 ? CEDB_PROPNOTFOUND : 0, got[i].wFlags) << i;
    HeapFree(heap, 0, buffer);

    // Every property of the record, in the order first written.
    count = 0;
    buffer = nullptr;
    // Back to the same record, since the read above moved the handle on.
    CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    ASSERT_EQ(oid, CeReadRecordPropsEx(volume.db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer,
                                       &size, heap));
    ASSERT_EQ(5, count);
    got = (const CEPROPVAL *)buffer;
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(values[i].propid, got[i].propid);
    HeapFree(heap, 0, buffer);
    HeapDestroy(heap);
}

TEST_F(Records, AFixedBufferMustBeLargeEnough)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    CEOID oid = AddNumberedRecord(volume.db, 1, L"a text of some length");
    CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    CEPROPID ids[2] = {PROP_NUMBER, PROP_TEXT};
    WORD count = 2;
    // Too small for two property values, even before the text is counted.
    BYTE small[16];
    LPBYTE buffer = small;
    DWORD size = sizeof(small);
    SetLastError(0);
    // Without CEDB_ALLOWREALLOC the call may not replace the buffer. It fails, and puts the size
    // it needs into size.
    EXPECT_EQ(0u, CeReadRecordPropsEx(volume.db, 0, &count, ids, &buffer, &size, nullptr));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_GT(size, sizeof(small));
    EXPECT_EQ(small, buffer);
    // Nothing was read: the record is still the current one.
    std::vector<BYTE> enough(size);
    buffer = enough.data();
    EXPECT_EQ(oid, CeReadRecordPropsEx(volume.db, 0, &count, ids, &buffer, &size, nullptr));
    EXPECT_STREQ(L"a text of some length", ((CEPROPVAL *)buffer)[1].val.lpwstr);
}

TEST_F(Records, ReadingMovesOnOnlyWithAutoIncrement)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    AddNumberedRecord(volume.db, 1, L"one");
    AddNumberedRecord(volume.db, 2, L"two");
    // The last 0 leaves out CEDB_AUTOINCREMENT, which is the one difference from the way volume.db
    // has to behave here.
    HANDLE still = OpenTestDatabase(volume.session, &volume.guid, L"Numbers", PROP_NUMBER, 0, 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, still);
    CEPROPID id = PROP_NUMBER;
    for (int i = 0; i < 3; i++) {
        WORD count = 1;
        // Null again in each pass, so every read allocates a buffer of its own.
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        ASSERT_NE(0u, CeReadRecordPropsEx(still, CEDB_ALLOWREALLOC, &count, &id, &buffer, &size,
                                          nullptr));
        EXPECT_EQ(1u, ((CEPROPVAL *)buffer)->val.ulVal);
        // A null heap in the read stands for the process heap, so the buffer goes back there.
        HeapFree(GetProcessHeap(), 0, buffer);
    }
    CloseHandle(still);
    // Positions belong to handles: three reads through the other handle have not moved this one,
    // which still begins at 1.
    EXPECT_EQ((std::vector<ULONG>{1, 2}), NumbersOf(ReadRest(volume.db)));
    // Past the end it stays at the end.
    EXPECT_TRUE(ReadRest(volume.db).empty());
}

TEST_F(Records, AWriteReplacesTheGivenPropertiesAndKeepsTheOthers)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    CEOID first = AddNumberedRecord(volume.db, 10, L"first");
    CEOID second = AddNumberedRecord(volume.db, 20, L"second");
    // A new key moves the record in the sort order.
    CEPROPVAL number = NumberValue(30);
    // The id of an existing record makes this a change, and the same id comes back. The text is
    // not named, so it stays.
    EXPECT_EQ(first, CeWriteRecordProps(volume.db, first, 1, &number));
    CEPROPVAL removal = TextValue(nullptr);
    // The flag is what removes the property. A null text without it is stored as a value, as the
    // next test shows.
    removal.wFlags = CEDB_PROPDELETE;
    EXPECT_EQ(second, CeWriteRecordProps(volume.db, second, 1, &removal));
    ASSERT_TRUE(volume.Close());
    ReadFromFileNextTime();
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    std::vector<ReadRecord> records = ReadRest(volume.db);
    ASSERT_EQ(2u, records.size());
    // The keys are now 20 and 30, so the record created second is read first.
    EXPECT_EQ(second, records[0].oid);
    EXPECT_EQ(20u, records[0].number);
    // A removed text shows up as an empty one in ReadRecord, while the number next to it is
    // untouched.
    EXPECT_EQ(L"", records[0].text);
    EXPECT_EQ(first, records[1].oid);
    EXPECT_EQ(30u, records[1].number);
    EXPECT_EQ(L"first", records[1].text);
    // An id that is no record of the database.
    SetLastError(0);
    // Only 0 creates a record; an unknown id is an error and not a request to create one with that
    // id.
    EXPECT_EQ(0u, CeWriteRecordProps(volume.db, 0x7FFFFFFF, 1, &number));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(Records, ANullTextReadsBackAsANullText)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    CEPROPVAL values[2] = {NumberValue(1), TextValue(nullptr)};
    ASSERT_NE(0u, CeWriteRecordProps(volume.db, 0, 2, values));
    ASSERT_TRUE(volume.Close());
    // The difference between a null text and no text has to be kept in the file, not just in
    // memory.
    ReadFromFileNextTime();
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    CEPROPID ids[2] = {PROP_NUMBER, PROP_TEXT};
    WORD count = 2;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    ASSERT_NE(0u, CeReadRecordPropsEx(volume.db, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size,
                                      nullptr));
    const CEPROPVAL *got = (const CEPROPVAL *)buffer;
    // No CEDB_PROPNOTFOUND here: the property exists, and its value is null.
    EXPECT_EQ(0, got[1].wFlags);
    EXPECT_EQ(nullptr, got[1].val.lpwstr);
    HeapFree(GetProcessHeap(), 0, buffer);
}

TEST_F(Records, SeekFindsTheFirstRecordOfAKey)
{
    MakeDatabase(CEDB_SORT_DESCENDING);
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER, CEDB_SORT_DESCENDING));
    // An empty database has no first record, which the seek reports as 0.
    EXPECT_EQ(0u, CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr));
    // Descending order makes this 9, 7a, 7b, 3, with the two sevens in the order they were
    // created.
    CEOID sevenA = AddNumberedRecord(volume.db, 7, L"7a");
    AddNumberedRecord(volume.db, 9, L"9");
    AddNumberedRecord(volume.db, 7, L"7b");
    CEOID three = AddNumberedRecord(volume.db, 3, L"3");
    CEPROPVAL key = NumberValue(7);
    // Starts with a value that no position here can have, so a call that leaves it alone is
    // noticed.
    DWORD index = 99;
    // For a seek by value the third argument is the address of the key, and the fourth says that
    // there is one. The match is 7a at index 1, behind the 9.
    EXPECT_EQ(sevenA,
              CeSeekDatabaseEx(volume.db, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&key, 1, &index));
    EXPECT_EQ(1u, index);
    // The seek also placed the handle, so reading goes on from 7a and leaves out the 9.
    EXPECT_EQ((std::vector<ULONG>{7, 7, 3}), NumbersOf(ReadRest(volume.db)));
    // 8 would lie between 9 and 7, but this seek wants an equal key and does not settle for a
    // neighbour.
    key = NumberValue(8);
    SetLastError(0);
    EXPECT_EQ(0u,
              CeSeekDatabaseEx(volume.db, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&key, 1, nullptr));
    EXPECT_EQ((DWORD)ERROR_NOT_FOUND, GetLastError());
    // CEDB_SEEK_END stands on the last record itself, not behind it.
    EXPECT_EQ(three, CeSeekDatabaseEx(volume.db, CEDB_SEEK_END, 0, 0, nullptr));
    // Here the third argument is the id itself and not an address.
    EXPECT_EQ(sevenA, CeSeekDatabaseEx(volume.db, CEDB_SEEK_CEOID, sevenA, 0, nullptr));
    // A value of another property, or a database opened without its sort order.
    CEPROPVAL text = TextValue(L"7a");
    EXPECT_EQ(0u,
              CeSeekDatabaseEx(volume.db, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&text, 1, nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(0u, CeSeekDatabaseEx(volume.db, CEDB_SEEK_VALUEFIRSTEQUAL, 0, 1, nullptr));
    // Opened without the sort order, this handle has no key to search by, although the database
    // has one.
    HANDLE plain = OpenTestDatabase(volume.session, &volume.guid, L"Numbers");
    key = NumberValue(7);
    EXPECT_EQ(0u, CeSeekDatabaseEx(plain, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&key, 1, nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    CloseHandle(plain);
}

TEST_F(Records, DeletingEveryFirstRecordEmptiesTheDatabase)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    for (ULONG i = 0; i < 10; i++)
        AddNumberedRecord(volume.db, i, L"x");
    // Both version fields must be filled in before the call; a zeroed structure is refused, as the
    // table of bad arguments below checks.
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = BY_HANDLE_DB_INFORMATION_VERSION;
    info.infDatabase.wVersion = CEDBASEINFOEX_VERSION;
    ASSERT_TRUE(CeGetDBInformationByHandle(volume.db, &info));
    EXPECT_EQ(10u, info.infDatabase.dwNumRecords);
    EXPECT_STREQ(L"Numbers", info.infDatabase.szDbaseName);
    EXPECT_EQ(PROP_NUMBER, info.infDatabase.rgSortSpecs[0].rgPropID[0]);
    int deleted = 0;
    // After each delete the next record becomes the first one. The seek returns 0 when none is
    // left, which ends the loop; the count of 10 makes sure that it did not end early.
    while (CEOID oid = CeSeekDatabaseEx(volume.db, CEDB_SEEK_BEGINNING, 0, 0, nullptr)) {
        ASSERT_TRUE(CeDeleteRecord(volume.db, oid));
        deleted++;
    }
    EXPECT_EQ(10, deleted);
    // The structure is used again as it is, with the version fields still in place.
    ASSERT_TRUE(CeGetDBInformationByHandle(volume.db, &info));
    EXPECT_EQ(0u, info.infDatabase.dwNumRecords);
    // 0 is no record id, and a delete of it must fail also when the database is empty.
    EXPECT_FALSE(CeDeleteRecord(volume.db, 0));
}

TEST_F(Records, AHandleOnADeletedRecordMovesToTheNextOne)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    AddNumberedRecord(volume.db, 1, L"1");
    CEOID two = AddNumberedRecord(volume.db, 2, L"2");
    AddNumberedRecord(volume.db, 3, L"3");
    // Puts the handle on the record that is deleted next, through the same handle.
    CeSeekDatabaseEx(volume.db, CEDB_SEEK_CEOID, two, 0, nullptr);
    ASSERT_TRUE(CeDeleteRecord(volume.db, two));
    // Reading goes on with 3. Record 1 lies before the position and must not turn up again.
    EXPECT_EQ((std::vector<ULONG>{3}), NumbersOf(ReadRest(volume.db)));
    // The deleted record is gone for other databases' handles too.
    EXPECT_FALSE(CeDeleteRecord(volume.db, two));
}

TEST_F(Records, ObjectIdsAreNeverHandedOutTwice)
{
    MakeDatabase();
    // Kept outside the loop, as an id has to differ from those of earlier mounts too.
    std::vector<CEOID> seen;
    for (int round = 0; round < 3; round++) {
        // One mount for each round, so whatever makes ids unique has to be carried over from one
        // mount to the next.
        OpenVolume volume;
        ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
        CEOID oid = AddNumberedRecord(volume.db, 1, L"x");
        ASSERT_NE(0u, oid);
        for (CEOID old : seen)
            EXPECT_NE(old, oid);
        seen.push_back(oid);
        // The newest record goes again: its id must not come back.
        ASSERT_TRUE(CeDeleteRecord(volume.db, oid));
        ASSERT_TRUE(volume.Close());
        // Round 1 follows a plain remount and round 2 one that reads the file, so both ways are
        // covered.
        if (round == 1)
            ReadFromFileNextTime();
    }
}

TEST_F(Records, BadArgumentsFailWithAnErrorCode)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    // Copies of the handle values, needed at the end to show that they are refused once the volume
    // is closed.
    HANDLE session = volume.session, db = volume.db;
    CEGUID zero = {};
    CEPROPVAL value = NumberValue(1);
    CEPROPID id = PROP_NUMBER;
    WORD count = 1;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // These two copies are valid except for one field each: the type in propid, or the flags.
    CEPROPVAL unknownType = value;
    unknownType.propid = 0x10077;
    CEPROPVAL unknownFlag = value;
    unknownFlag.wFlags = 0x4000;
    // Left zeroed on purpose, so its version is 0 and the last case can expect a refusal.
    BY_HANDLE_DB_INFORMATION info = {};
    // A call returns TRUE for success whatever the tested function returns: handles are compared
    // with INVALID_HANDLE_VALUE, ids are cast. The loop below can then expect FALSE throughout.
    struct Case {
        const char *what;
        BOOL (*call)(HANDLE session, HANDLE db, void *context);
        DWORD error;
    };
    // The lambdas have to be plain function pointers and cannot capture, so they reach the local
    // variables through this structure. It holds pointers, so the calls work on the variables
    // themselves.
    struct Context {
        CEGUID *guid, *zero;
        CEPROPVAL *value, *unknownType, *unknownFlag;
        CEPROPID *id;
        WORD *count;
        LPBYTE *buffer;
        DWORD *size;
        HANDLE event;
        BY_HANDLE_DB_INFORMATION *info;
    } context = {&volume.guid, &zero,   &value, &unknownType, &unknownFlag, &id,
                 &count,       &buffer, &size,  event,        &info};
// Works only in a lambda that names its third parameter c.
#define CTX ((Context *)c)
    Case cases[] = {
        {"mount without identifier",
         [](HANDLE, HANDLE, void *) {
             return CeMountDBVolEx(nullptr, TEST_VOLUME, nullptr, OPEN_ALWAYS);
         },
         ERROR_INVALID_PARAMETER},
        {"mount without path",
         [](HANDLE, HANDLE, void *c) {
             return CeMountDBVolEx(CTX->zero, nullptr, nullptr, OPEN_ALWAYS);
         },
         ERROR_INVALID_PARAMETER},
        {"mount with unknown disposition",
         [](HANDLE, HANDLE, void *c) {
             return CeMountDBVolEx(CTX->zero, TEST_VOLUME, nullptr, 77);
         },
         ERROR_INVALID_PARAMETER},
        {"unmount of nothing mounted",
         [](HANDLE, HANDLE, void *c) { return CeUnmountDBVol(CTX->zero); },
         ERROR_INVALID_PARAMETER},
        {"session of nothing mounted",
         [](HANDLE, HANDLE, void *c) {
             // A zeroed identifier belongs to no mounted volume. That is a bad parameter, unlike
             // the cases below with a wrong handle.
             return (BOOL)(CeCreateSession(CTX->zero) != INVALID_HANDLE_VALUE);
         },
         ERROR_INVALID_PARAMETER},
        {"open with a database handle for a session",
         [](HANDLE, HANDLE db, void *c) {
             // The handle is valid but of the wrong kind, and a bad handle is reported as
             // ERROR_INVALID_HANDLE.
             return (BOOL)(OpenTestDatabase(db, CTX->guid, L"Numbers") != INVALID_HANDLE_VALUE);
         },
         ERROR_INVALID_HANDLE},
        {"open without identifier",
         [](HANDLE s, HANDLE, void *) {
             return (BOOL)(OpenTestDatabase(s, nullptr, L"Numbers") != INVALID_HANDLE_VALUE);
         },
         ERROR_INVALID_PARAMETER},
        {"open with notification",
         [](HANDLE s, HANDLE, void *c) {
             // The zeroed request is enough, because passing one at all is what is not supported.
             CENOTIFYREQUEST request = {};
             CEOID oid = 0;
             return (BOOL)(CeOpenDatabaseInSession(s, CTX->guid, &oid, (LPWSTR)L"Numbers", nullptr,
                                                   0, &request) != INVALID_HANDLE_VALUE);
         },
         ERROR_NOT_SUPPORTED},
        {"open without name or id",
         [](HANDLE s, HANDLE, void *c) {
             return (BOOL)(CeOpenDatabaseInSession(s, CTX->guid, nullptr, nullptr, nullptr, 0,
                                                   nullptr) != INVALID_HANDLE_VALUE);
         },
         ERROR_INVALID_PARAMETER},
        {"write with a session handle",
         [](HANDLE s, HANDLE, void *c) { return (BOOL)CeWriteRecordProps(s, 0, 1, CTX->value); },
         ERROR_INVALID_HANDLE},
        {"write to a foreign handle",
         [](HANDLE, HANDLE, void *c) {
             // An event is a real Windows handle, but none that these functions have given out.
             return (BOOL)CeWriteRecordProps(CTX->event, 0, 1, CTX->value);
         },
         ERROR_INVALID_HANDLE},
        {"write to INVALID_HANDLE_VALUE",
         [](HANDLE, HANDLE, void *c) {
             return (BOOL)CeWriteRecordProps(INVALID_HANDLE_VALUE, 0, 1, CTX->value);
         },
         ERROR_INVALID_HANDLE},
        {"write without values",
         [](HANDLE, HANDLE db, void *) { return (BOOL)CeWriteRecordProps(db, 0, 1, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"write of no property",
         [](HANDLE, HANDLE db, void *c) { return (BOOL)CeWriteRecordProps(db, 0, 0, CTX->value); },
         ERROR_INVALID_PARAMETER},
        {"write of an unknown type",
         [](HANDLE, HANDLE db, void *c) {
             return (BOOL)CeWriteRecordProps(db, 0, 1, CTX->unknownType);
         },
         ERROR_INVALID_PARAMETER},
        {"write with an unknown flag",
         [](HANDLE, HANDLE db, void *c) {
             return (BOOL)CeWriteRecordProps(db, 0, 1, CTX->unknownFlag);
         },
         ERROR_INVALID_PARAMETER},
        {"read without count",
         [](HANDLE, HANDLE db, void *c) {
             return (BOOL)CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, nullptr, CTX->id, CTX->buffer,
                                              CTX->size, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"read without buffer",
         [](HANDLE, HANDLE db, void *c) {
             return (BOOL)CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, CTX->count, CTX->id, nullptr,
                                              CTX->size, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"read with unknown flags",
         [](HANDLE, HANDLE db, void *c) {
             return (BOOL)CeReadRecordPropsEx(db, 0x10, CTX->count, CTX->id, CTX->buffer, CTX->size,
                                              nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"seek of unknown type",
         [](HANDLE, HANDLE db, void *) { return (BOOL)CeSeekDatabaseEx(db, 0x400, 0, 0, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"seek on a session",
         [](HANDLE s, HANDLE, void *) {
             return (BOOL)CeSeekDatabaseEx(s, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
         },
         ERROR_INVALID_HANDLE},
        {"delete on a null handle",
         [](HANDLE, HANDLE, void *) { return CeDeleteRecord(nullptr, 1); }, ERROR_INVALID_HANDLE},
        {"information without record",
         [](HANDLE, HANDLE db, void *) { return CeGetDBInformationByHandle(db, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"information of another version",
         [](HANDLE, HANDLE db, void *c) { return CeGetDBInformationByHandle(db, CTX->info); },
         ERROR_INVALID_PARAMETER},
    };
#undef CTX
    for (const Case &c : cases) {
        // Cleared before each call, so a function that fails without setting a code is caught.
        SetLastError(0);
        EXPECT_FALSE(c.call(session, db, &context)) << c.what;
        EXPECT_EQ(c.error, GetLastError()) << c.what;
    }
    CloseHandle(event);
    // Handles of a volume end with its unmount.
    ASSERT_TRUE(volume.Close());
    SetLastError(0);
    EXPECT_EQ(0u, CeWriteRecordProps(db, 0, 1, &value));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    // The session ended with the volume, and the zeroed identifier names nothing, so no database
    // can be opened.
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenTestDatabase(session, &zero, L"Numbers"));
}

TEST_F(Records, AClosedHandleFailsAtOnce)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    // A second handle on the same database, so that closing it leaves the volume mounted and
    // volume.db open.
    HANDLE second = OpenTestDatabase(volume.session, &volume.guid, L"Numbers", PROP_NUMBER);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    EXPECT_TRUE(CloseHandle(second));
    CEPROPVAL value = NumberValue(1);
    SetLastError(0);
    // The refusal must come from the closed handle alone, as the database and its other handle are
    // still there.
    EXPECT_EQ(0u, CeWriteRecordProps(second, 0, 1, &value));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    // Databases opened in a session outlive it.
    EXPECT_TRUE(CloseHandle(volume.session));
    // Keeps the old value for the next call and takes it out of the volume object, which would
    // otherwise go on holding a closed handle.
    HANDLE session = volume.session;
    volume.session = INVALID_HANDLE_VALUE;
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenTestDatabase(session, &volume.guid, L"Numbers"));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    // volume.db was opened through the closed session and still accepts a write.
    EXPECT_NE(0u, CeWriteRecordProps(volume.db, 0, 1, &value));
}

TEST_F(Records, AVolumeMountedTwiceCommitsAtTheLastUnmount)
{
    MakeDatabase();
    CEGUID outer = {}, inner = {}, again = {};
    // OPEN_EXISTING works because MakeDatabase has already committed the file.
    ASSERT_TRUE(CeMountDBVolEx(&outer, TEST_VOLUME, nullptr, OPEN_EXISTING));
    ASSERT_TRUE(CeMountDBVolEx(&inner, TEST_VOLUME, nullptr, OPEN_ALWAYS));
    // Both mounts give the same identifier, so they are one volume that is mounted twice, not two
    // copies of it.
    EXPECT_EQ(0, memcmp(&outer, &inner, sizeof(CEGUID)));
    // CREATE_NEW wants a volume that does not exist yet, so it fails even though the volume could
    // be mounted once more.
    EXPECT_FALSE(CeMountDBVolEx(&again, TEST_VOLUME, nullptr, CREATE_NEW));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    HANDLE session = CeCreateSession(&inner);
    HANDLE db = OpenTestDatabase(session, &inner, L"Numbers", PROP_NUMBER);
    ASSERT_NE(0u, AddNumberedRecord(db, 5, L"five"));
    CloseHandle(db);
    CloseHandle(session);
    WIN32_FILE_ATTRIBUTE_DATA before, between;
    // Taken while the new record exists only in memory; a commit at the inner unmount would show
    // as a different size.
    GetFileAttributesExW(HostPath(TEST_VOLUME).c_str(), GetFileExInfoStandard, &before);
    ASSERT_TRUE(CeUnmountDBVol(&inner));
    // Still mounted: nothing is written yet.
    GetFileAttributesExW(HostPath(TEST_VOLUME).c_str(), GetFileExInfoStandard, &between);
    EXPECT_EQ(before.nFileSizeLow, between.nFileSizeLow);
    // The second of two unmounts for two mounts, and the one that writes the record.
    ASSERT_TRUE(CeUnmountDBVol(&outer));
    // Nothing is left to unmount, so the mount refused with CREATE_NEW was not counted.
    EXPECT_FALSE(CeUnmountDBVol(&outer));
    ReadFromFileNextTime();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    EXPECT_EQ((std::vector<ULONG>{5}), NumbersOf(ReadRest(volume.db)));
}

TEST_F(Records, APropertyGivenTwiceTakesItsLastValue)
{
    MakeDatabase();
    OpenVolume volume;
    ASSERT_TRUE(volume.Open(L"Numbers", PROP_NUMBER));
    // The number appears twice with the text between, so the repeated property is not next to its
    // first value.
    CEPROPVAL values[3] = {NumberValue(1), TextValue(L"first"), NumberValue(2)};
    CEOID oid = CeWriteRecordProps(volume.db, 0, 3, values);
    ASSERT_NE(0u, oid);
    // Many values at once, all of one property: the last one stays.
    std::vector<CEPROPVAL> many(60000, NumberValue(7));
    many.back() = NumberValue(9);
    // The same id comes back: the many values change one record and do not create others.
    ASSERT_EQ(oid, CeWriteRecordProps(volume.db, oid, (WORD)many.size(), many.data()));
    std::vector<ReadRecord> records = ReadRest(volume.db);
    ASSERT_EQ(1u, records.size());
    // 9 was the last of the 60000 values; a 7 would mean that an earlier one had won.
    EXPECT_EQ(9u, records[0].number);
    // The second write named just the number, so the text of the first one is still there.
    EXPECT_EQ(L"first", records[0].text);
}
