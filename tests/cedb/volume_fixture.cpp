/*
 * Gives a test its own object store folder and wraps the database engine's calls in helpers that
 * share one set of test properties. SetUp points the object store variable at the folder, and the
 * volume path is resolved through that variable from then on. CreateTestDatabase needs the GUID of
 * a mounted volume; OpenVolume mounts the volume itself, then opens a session and a database in
 * it. Records are written from the value builders and come back through ReadRest as plain structs
 * that no longer depend on engine memory.
 */
#include "tests/cedb/volume_fixture.h"
#include "tests/support/test_support.h"

WCHAR TEST_VOLUME[] = L"\\test.vol";

void VolumeTest::SetUp()
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // The process id keeps parallel runs apart, and the suite and test names keep the tests of one
    // run apart.
    root_ = std::wstring(temp) + L"nuvaro-cedb-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::wstring(name.begin(), name.end());
    SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, root_.c_str());
    // The variable must be set before this, because HostPath resolves through it. A volume left by
    // an earlier run that had the same process id would otherwise be opened with its old records.
    DeleteFileW(HostPath(TEST_VOLUME).c_str());
}

void VolumeTest::TearDown()
{
    RemoveObjectStore(root_);
}

std::wstring VolumeTest::HostPath(const WCHAR *devicePath)
{
    WCHAR path[MAX_PATH];
    // ASSERT_TRUE returns without a value, so it can't be used in a function that returns a
    // string.
    EXPECT_TRUE(DevicePathToHostPath(devicePath, path, MAX_PATH));
    return path;
}

CEOID CreateTestDatabase(CEGUID *volume, const WCHAR *name, CEPROPID sortProp, DWORD sortFlags)
{
    CEPROPSPEC props[6] = {};
    const CEPROPID ids[6] = {PROP_NUMBER, PROP_TEXT, PROP_DATE, PROP_SHORT, PROP_SIGNED, PROP_BLOB};
    for (int i = 0; i < 6; i++) {
        props[i].wVersion = CEPROPSPEC_VERSION;
        props[i].propid = ids[i];
    }
    props[0].pwszPropName = (LPWSTR)L"Number";
    CEDBASEINFOEX info = {};
    info.wVersion = CEDBASEINFOEX_VERSION;
    // The flags tell the engine which fields of the structure to read: the name here, and the sort
    // order only when a sort property is given.
    info.dwFlags = CEDB_VALIDNAME;
    wcscpy(info.szDbaseName, name);
    if (sortProp) {
        info.dwFlags |= CEDB_VALIDSORTSPEC;
        info.wNumSortOrder = 1;
        info.rgSortSpecs[0].wVersion = SORTORDERSPECEX_VERSION;
        info.rgSortSpecs[0].wNumProps = 1;
        info.rgSortSpecs[0].rgPropID[0] = sortProp;
        info.rgSortSpecs[0].rgdwFlags[0] = sortFlags;
    }
    return CeCreateDatabaseWithProps(volume, &info, 6, props);
}

HANDLE OpenTestDatabase(HANDLE session, CEGUID *volume, const WCHAR *name, CEPROPID sortProp,
                        DWORD sortFlags, DWORD openFlags)
{
    SORTORDERSPECEX sort = {};
    sort.wVersion = SORTORDERSPECEX_VERSION;
    sort.wNumProps = 1;
    sort.rgPropID[0] = sortProp;
    sort.rgdwFlags[0] = sortFlags;
    CEOID oid = 0;
    // The object id is zero, so the database is looked up by name. With sortProp 0 the filled sort
    // structure is ignored and null is passed.
    return CeOpenDatabaseInSession(session, volume, &oid, (LPWSTR)name, sortProp ? &sort : nullptr,
                                   openFlags, nullptr);
}

CEPROPVAL NumberValue(ULONG number)
{
    CEPROPVAL value = {};
    value.propid = PROP_NUMBER;
    value.val.ulVal = number;
    return value;
}

CEPROPVAL TextValue(const WCHAR *text)
{
    CEPROPVAL value = {};
    value.propid = PROP_TEXT;
    // Only the pointer is stored, so the text must outlive the returned value.
    value.val.lpwstr = (LPWSTR)text;
    return value;
}

CEPROPVAL DateValue(ULONGLONG time)
{
    CEPROPVAL value = {};
    value.propid = PROP_DATE;
    // The cast keeps the low 32 bits and the shift the high ones: 0x100000002 gives low 2 and high
    // 1.
    value.val.filetime.dwLowDateTime = (DWORD)time;
    value.val.filetime.dwHighDateTime = (DWORD)(time >> 32);
    return value;
}

CEOID AddNumberedRecord(HANDLE db, ULONG number, const WCHAR *text)
{
    CEPROPVAL values[2] = {NumberValue(number), TextValue(text)};
    // Record id 0 asks for a new record instead of changing an existing one.
    return CeWriteRecordProps(db, 0, 2, values);
}

std::vector<ReadRecord> ReadRest(HANDLE db)
{
    std::vector<ReadRecord> records;
    // Moving on to the next record relies on the handle having been opened with
    // CEDB_AUTOINCREMENT, the default of OpenTestDatabase. Without it the same record would be
    // read again and the loop would not end.
    for (;;) {
        CEPROPID ids[2] = {PROP_NUMBER, PROP_TEXT};
        WORD count = 2;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        CEOID oid = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, ids, &buffer, &size,
                                        GetProcessHeap());
        if (!oid) {
            // An id of zero means the end or a failure, and the error code tells them apart.
            EXPECT_EQ((DWORD)ERROR_NO_MORE_ITEMS, GetLastError());
            break;
        }
        const CEPROPVAL *values = (const CEPROPVAL *)buffer;
        ReadRecord record;
        record.oid = oid;
        record.hasNumber = !(values[0].wFlags & CEDB_PROPNOTFOUND);
        record.number = record.hasNumber ? values[0].val.ulVal : 0;
        // The string lies inside the engine's buffer, so it is copied into the record before the
        // buffer is freed.
        if (!(values[1].wFlags & CEDB_PROPNOTFOUND) && values[1].val.lpwstr)
            record.text = values[1].val.lpwstr;
        records.push_back(record);
        HeapFree(GetProcessHeap(), 0, buffer);
    }
    return records;
}

std::vector<ULONG> NumbersOf(const std::vector<ReadRecord> &records)
{
    std::vector<ULONG> numbers;
    for (const ReadRecord &r : records)
        numbers.push_back(r.number);
    return numbers;
}

bool OpenVolume::Open(const WCHAR *dbName, CEPROPID sortProp, DWORD sortFlags)
{
    // OPEN_ALWAYS creates the volume file if it does not exist. A later step that fails leaves the
    // earlier ones open for Close or the destructor to undo.
    if (!CeMountDBVolEx(&guid, TEST_VOLUME, nullptr, OPEN_ALWAYS))
        return false;
    session = CeCreateSession(&guid);
    if (session == INVALID_HANDLE_VALUE)
        return false;
    db = OpenTestDatabase(session, &guid, dbName, sortProp, sortFlags);
    return db != INVALID_HANDLE_VALUE;
}

BOOL OpenVolume::Close()
{
    // Handles are closed from the inside out: database, session, then the volume they depend on.
    if (db != INVALID_HANDLE_VALUE)
        CloseHandle(db);
    if (session != INVALID_HANDLE_VALUE)
        CloseHandle(session);
    db = session = INVALID_HANDLE_VALUE;
    // A nonzero Data1 marks the volume as mounted. Clearing the GUID afterwards makes a second
    // Close return FALSE and the destructor do nothing.
    BOOL ok = guid.Data1 ? CeUnmountDBVol(&guid) : FALSE;
    guid = {};
    return ok;
}

OpenVolume::~OpenVolume()
{
    if (guid.Data1)
        Close();
}

void ReadFromFileNextTime()
{
    CEGUID other = {};
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(CeMountDBVolEx(&other, (LPWSTR)L"\\other.vol", nullptr, OPEN_ALWAYS));
    ASSERT_TRUE(CeUnmountDBVol(&other));
}
