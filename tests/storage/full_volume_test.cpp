// Stores that fail because the volume cannot grow: the test runs with its files limited in
// size (small_disk.sh), and a padding record brings the volume close to that limit.
#include "tests/storage/ledger_fixture.h"
#include "storage/ledger_schema.h"
#include "storage/ledger_session.h"
#include <functional>
#include <set>

#define PROP_PADDING MAKEPROPID(1, CEVT_BLOB)

class FullVolume : public LedgerStore
{
  protected:
    void SetUp() override
    {
        LedgerStore::SetUp();
        WCHAR limit[32] = L"";
        GetEnvironmentVariableW(L"NUVARO_FILE_SIZE_LIMIT", limit, 32);
        limit_ = _wtoi(limit);
        ASSERT_GT(limit_, 0) << "runs under small_disk.sh";
        EnsureLedgerVolume();
        AppendArticle(AppendItem(1, L"食費", 0), 1, L"パン", 0);
        AppendArticle(AppendItem(2, L"交通費", 0), 1, L"バス", 0);
        for (int i = 0; i < 3; i++)
            AddEntry(0x01DA000000000000ull - i * 1000, 1, 1, 100.0f + i, L"メモ", 0);
        ASSERT_TRUE(RewriteLedger(DBSEL_ARTICLE | DBSEL_PAYMENTS));
    }
    LONGLONG VolumeSize()
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(VolumeFile().c_str(), GetFileExInfoStandard, &data))
            return -1;
        return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    }
    // One mount that runs change on a padding database of the ledger volume.
    static bool ChangePadding(const std::function<bool(HANDLE db)> &change)
    {
        CEGUID volume;
        HANDLE session;
        if (!OpenLedgerSession(&volume, &session))
            return false;
        CEOID oid = 0;
        WCHAR name[] = L"Padding";
        HANDLE db = CeOpenDatabaseInSession(session, &volume, &oid, name, NULL, 0, NULL);
        if (db == INVALID_HANDLE_VALUE) {
            CEDBASEINFOEX info = {};
            info.wVersion = 2;
            info.dwFlags = CEDB_VALIDNAME;
            wcscpy(info.szDbaseName, name);
            CEPROPSPEC spec = {};
            spec.wVersion = 1;
            spec.propid = PROP_PADDING;
            CeCreateDatabaseWithProps(&volume, &info, 1, &spec);
            db = CeOpenDatabaseInSession(session, &volume, &oid, name, NULL, 0, NULL);
        }
        bool changed = db != INVALID_HANDLE_VALUE && change(db);
        CloseHandle(db);
        return CloseLedgerSession(&volume, session) && changed;
    }
    // Pads the volume until room bytes are left below the limit. The smallest commit, of one
    // delete, needs 36.
    void LeaveRoom(LONGLONG room)
    {
        ASSERT_TRUE(ChangePadding([](HANDLE) { return true; })); // the database exists
        // A commit of one record adds its frame (28 bytes), the record's head (16) and the
        // blob's property id and length (8).
        LONGLONG blob = (limit_ - room - VolumeSize() - 52) & ~3LL;
        ASSERT_GT(blob, 0);
        std::vector<BYTE> bytes((size_t)blob, 0x5A);
        ASSERT_TRUE(ChangePadding([&](HANDLE db) {
            CEPROPVAL value = {};
            value.propid = PROP_PADDING;
            value.val.blob.dwCount = (DWORD)bytes.size();
            value.val.blob.lpb = bytes.data();
            return CeWriteRecordProps(db, 0, 1, &value) != 0;
        }));
        ASSERT_EQ(limit_ - room, VolumeSize());
    }
    // The file then shrinks: deleting the padding compacts it.
    void RemovePadding()
    {
        ASSERT_TRUE(ChangePadding([](HANDLE db) {
            CEOID first = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);
            return first && CeDeleteRecord(db, first);
        }));
        ASSERT_LT(VolumeSize(), limit_ / 2);
    }
    LONGLONG limit_ = 0;
};

static std::set<CEOID> IdsInMemory(DWORD selector)
{
    std::set<CEOID> ids;
    if (selector == DBSEL_PAYMENTS) {
        for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
            ids.insert(e->RecordId);
    } else {
        for (ItemRecord *item = g_app.Items.Next; item; item = item->Next)
            for (ArticleRecord *a = item->Articles.Next; a; a = a->Next)
                ids.insert(a->RecordId);
    }
    return ids;
}

static std::set<CEOID> IdsStored(DWORD selector)
{
    std::set<CEOID> ids;
    for (const StoredRecord &record : ReadAll(selector))
        ids.insert(record.Id);
    return ids;
}

struct FailingStore {
    const char *Name;
    std::function<BOOL()> Run;
};

// Whatever store fails, every entry and article keeps the id of its record on the volume,
// so that later changes and deletes find it.
TEST_F(FullVolume, AFailedStoreLeavesEveryRecordIdPointingAtItsRecord)
{
    const FailingStore stores[] = {
        {"rewrite entries", [] { return RewriteLedger(DBSEL_PAYMENTS); }},
        {"rewrite articles", [] { return RewriteLedger(DBSEL_ARTICLE); }},
        {"rewrite entries and articles",
         [] { return RewriteLedger(DBSEL_ARTICLE | DBSEL_PAYMENTS); }},
        {"modify entry",
         [] { return WriteLedgerRecord(DBSEL_PAYMENTS, g_app.Payments.Next->RecordId); }},
        {"delete entry",
         [] { return DeleteLedgerRecord(DBSEL_PAYMENTS, g_app.Payments.Next->RecordId); }},
    };
    LeaveRoom(32);
    std::set<CEOID> entries = IdsStored(DBSEL_PAYMENTS), articles = IdsStored(DBSEL_ARTICLE);
    ASSERT_EQ(3u, entries.size());
    ASSERT_EQ(entries, IdsInMemory(DBSEL_PAYMENTS));
    ASSERT_EQ(articles, IdsInMemory(DBSEL_ARTICLE));
    for (const FailingStore &store : stores) {
        SCOPED_TRACE(store.Name);
        EXPECT_FALSE(store.Run());
        EXPECT_EQ(entries, IdsStored(DBSEL_PAYMENTS));
        EXPECT_EQ(entries, IdsInMemory(DBSEL_PAYMENTS));
        EXPECT_EQ(articles, IdsStored(DBSEL_ARTICLE));
        EXPECT_EQ(articles, IdsInMemory(DBSEL_ARTICLE));
    }
}

TEST_F(FullVolume, EntriesOfAFailedRewriteCanBeChangedAndDeletedOnceThereIsRoom)
{
    LeaveRoom(32);
    ASSERT_FALSE(RewriteLedger(DBSEL_PAYMENTS));
    RemovePadding();
    PaymentRecord *first = g_app.Payments.Next;
    first->Money = 555.0f;
    EXPECT_TRUE(WriteLedgerRecord(DBSEL_PAYMENTS, first->RecordId));
    EXPECT_TRUE(DeleteLedgerRecord(DBSEL_PAYMENTS, first->Next->RecordId));
    std::vector<StoredRecord> stored = ReadAll(DBSEL_PAYMENTS);
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(first->RecordId, stored[0].Id);
    EXPECT_EQ(555u, stored[0].Number(PROP_PAYMENTS_MONEY));
    EXPECT_EQ(first->Next->Next->RecordId, stored[1].Id);
}
