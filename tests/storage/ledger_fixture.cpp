/*
 * Gives the storage tests a fresh object store and a clean g_app, and reads and writes volume
 * records without going through the ledger's own load and write code. SetUp creates the store
 * folder and resets the state; TearDown frees the lists and removes the folder. ReadDatabase does
 * the reading for ReadAll, DatabaseExists and RecordCount, and each call mounts the volume, opens
 * one database and closes everything again, so no handle stays open between a check and the code
 * under test.
 */
#include "tests/storage/ledger_fixture.h"
#include "model/ledger_lists.h"
#include "storage/ledger_session.h"
#include "tests/support/test_support.h"

void ResetAppState()
{
    // The lists go first, while g_app still holds their pointers and the heap they came from. A
    // test that puts its own heap into g_app must therefore set a living one again before this or
    // TearDown runs.
    if (g_app.Heap)
        FreeLedger();
    g_app = AppState();
    g_app.Heap = GetProcessHeap();
    g_app.DisplayFlags = DISP_DEFAULT;
}

void LedgerStore::SetUp()
{
    root = MakeObjectStore(L"nvs");
    ResetAppState();
}

void LedgerStore::TearDown()
{
    FreeLedger();
    RemoveObjectStore(root);
}

std::wstring LedgerStore::VolumeFile() const
{
    return root + L"\\NuvaroMemoWM.vol";
}

DWORD StoredRecord::Number(CEPROPID prop) const
{
    auto it = Values.find(prop);
    // A missing property gives a value no test expects, so it can't pass for a stored 0.
    if (it == Values.end())
        return 0xDEADBEEF;
    switch (TypeFromPropID(prop)) {
    // Only the 16 bits of uiVal are meaningful for this type; the rest of the union is not read.
    case CEVT_UI2:
        return it->second.val.uiVal;
    case CEVT_I4:
        return (DWORD)it->second.val.lVal;
    default:
        return it->second.val.ulVal;
    }
}

std::wstring StoredRecord::Text(CEPROPID prop) const
{
    auto it = Texts.find(prop);
    return it == Texts.end() ? L"<null>" : it->second;
}

static void CloseAccess(HANDLE db, CEGUID *volume, HANDLE session)
{
    CloseHandle(db);
    CloseLedgerSession(volume, session);
}

bool ReadDatabase(DWORD selector, std::vector<StoredRecord> *records)
{
    CEGUID volume;
    HANDLE session;
    HANDLE db = OpenLedgerSessionDatabase(selector, &volume, &session);
    records->clear();
    if (db == INVALID_HANDLE_VALUE)
        return false;
    // An empty database gives 0 here, so the loop is skipped and the result is true with no
    // records.
    CEOID at = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);
    while (at) {
        WORD count = 0;
        // With no buffer given, CEDB_ALLOWREALLOC lets the call allocate one from the process
        // heap. Each record gets its own, freed at the end of the pass.
        BYTE *buffer = NULL;
        DWORD size = 0;
        CEOID oid = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, NULL, &buffer, &size,
                                        GetProcessHeap());
        // The usual end of the loop for sorted databases: reading steps on by itself, and at keeps
        // its first value.
        if (!oid)
            break;
        StoredRecord record;
        record.Id = oid;
        const CEPROPVAL *values = (const CEPROPVAL *)buffer;
        for (WORD i = 0; i < count; i++) {
            CEPROPVAL value = values[i];
            // The text lies inside the read buffer, so it is copied before the buffer is freed. A
            // null text is left out of Texts but stays in Values, which is how NullText tells it
            // from a missing property.
            if (TypeFromPropID(value.propid) == CEVT_LPWSTR) {
                if (value.val.lpwstr)
                    record.Texts[value.propid] = value.val.lpwstr;
                value.val.lpwstr = NULL;
            }
            record.Values[value.propid] = value;
        }
        HeapFree(GetProcessHeap(), 0, buffer);
        records->push_back(record);
        // The initial money database has no sort order, so no automatic step.
        if (selector == DBSEL_INITIAL_MONEY)
            at = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, records->size(), 0, NULL);
    }
    CloseAccess(db, &volume, session);
    return true;
}

std::vector<StoredRecord> ReadAll(DWORD selector)
{
    std::vector<StoredRecord> records;
    EXPECT_TRUE(ReadDatabase(selector, &records)) << "database " << selector;
    return records;
}

bool DatabaseExists(DWORD selector)
{
    std::vector<StoredRecord> records;
    return ReadDatabase(selector, &records);
}

int RecordCount(DWORD selector)
{
    std::vector<StoredRecord> records;
    // -1 means the database could not be opened, 0 that it is empty.
    return ReadDatabase(selector, &records) ? (int)records.size() : -1;
}

CEOID WriteRaw(DWORD selector, CEOID id, std::vector<CEPROPVAL> props)
{
    CEGUID volume;
    HANDLE session;
    HANDLE db = OpenLedgerSessionDatabase(selector, &volume, &session);
    if (db == INVALID_HANDLE_VALUE)
        return 0;
    CEOID written = CeWriteRecordProps(db, id, (WORD)props.size(), props.data());
    CloseAccess(db, &volume, session);
    return written;
}

CEPROPVAL Prop(CEPROPID prop, DWORD number)
{
    CEPROPVAL value = {};
    value.propid = prop;
    switch (TypeFromPropID(prop)) {
    case CEVT_UI2:
        value.val.uiVal = (USHORT)number;
        break;
    case CEVT_I4:
        value.val.lVal = (long)number;
        break;
    default:
        value.val.ulVal = number;
    }
    return value;
}

CEPROPVAL TextProp(CEPROPID prop, const WCHAR *text)
{
    CEPROPVAL value = {};
    value.propid = prop;
    // Only the pointer is kept: the text must live until the record is written. NULL makes a null
    // text.
    value.val.lpwstr = (LPWSTR)text;
    return value;
}

PaymentRecord *AddEntry(ULONGLONG date, WORD itemIndex, WORD articleIndex, float money,
                        const WCHAR *note, DWORD link)
{
    // FILETIME lists the low half first: 0x01DA000000000001 becomes low 1 and high 0x01DA0000.
    FILETIME stamp = {(DWORD)date, (DWORD)(date >> 32)};
    return AppendPayment(&g_app.Payments, stamp, itemIndex, articleIndex, money, note, link);
}

ULONGLONG DateOf(const PaymentRecord *entry)
{
    return (ULONGLONG)entry->Date.dwHighDateTime << 32 | entry->Date.dwLowDateTime;
}

int ListLength(const PaymentRecord *head)
{
    int n = 0;
    // The head is not an entry itself, so counting starts at its Next and an empty list gives 0.
    for (const PaymentRecord *p = head->Next; p; p = p->Next)
        n++;
    return n;
}

int ListLength(const ArticleRecord *head)
{
    int n = 0;
    for (const ArticleRecord *p = head->Next; p; p = p->Next)
        n++;
    return n;
}
