#pragma once
// A private object store with a test volume in it, and short forms of the engine's calls.
#include "platform/cedb/cedb.h"
#include "platform/device/object_store.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

#define PROP_NUMBER MAKEPROPID(1, CEVT_UI4)
#define PROP_TEXT MAKEPROPID(2, CEVT_LPWSTR)
#define PROP_DATE MAKEPROPID(3, CEVT_FILETIME)
#define PROP_SHORT MAKEPROPID(4, CEVT_UI2)
#define PROP_SIGNED MAKEPROPID(5, CEVT_I4)
#define PROP_BLOB MAKEPROPID(6, CEVT_BLOB)

extern WCHAR TEST_VOLUME[]; // "\test.vol"

class VolumeTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    // Host path of a file in the object store.
    std::wstring HostPath(const WCHAR *devicePath);
    std::wstring root_;
};

// A database with one sort key (propid 0: none) and the test properties.
CEOID CreateTestDatabase(CEGUID *volume, const WCHAR *name, CEPROPID sortProp = 0,
                         DWORD sortFlags = 0);
HANDLE OpenTestDatabase(HANDLE session, CEGUID *volume, const WCHAR *name, CEPROPID sortProp = 0,
                        DWORD sortFlags = 0, DWORD openFlags = CEDB_AUTOINCREMENT);

CEPROPVAL NumberValue(ULONG number);
CEPROPVAL TextValue(const WCHAR *text);
CEPROPVAL DateValue(ULONGLONG time);

// Adds a record with a number and a text.
CEOID AddNumberedRecord(HANDLE db, ULONG number, const WCHAR *text);

struct ReadRecord {
    CEOID oid;
    ULONG number;
    std::wstring text;
    bool hasNumber;
};
// Every record from the current position on, reading number and text.
std::vector<ReadRecord> ReadRest(HANDLE db);
std::vector<ULONG> NumbersOf(const std::vector<ReadRecord> &records);

// Mounts the volume with a session and one opened database; closes all when it ends.
struct OpenVolume {
    CEGUID guid = {};
    HANDLE session = INVALID_HANDLE_VALUE;
    HANDLE db = INVALID_HANDLE_VALUE;
    bool Open(const WCHAR *dbName, CEPROPID sortProp = 0, DWORD sortFlags = 0);
    BOOL Close();
    ~OpenVolume();
};

// Mounts and unmounts another volume so that the next mount reads the test volume's file.
void ReadFromFileNextTime();
