#include "storage/ledger_session.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"
#include <vector>

// New record ids of a rewrite, given to the records only once its commit has succeeded: until
// then the volume still holds the old ones.
struct NewRecordId {
    CEOID *RecordId;
    CEOID Id;
};
typedef std::vector<NewRecordId> NewRecordIds;

static BOOL WriteInitialMoney(HANDLE db)
{
    CEPROPVAL props[2];
    CEOID first = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);

    memset(props, 0, sizeof(props));
    props[0].propid = PROP_INIT_MONEY;
    props[0].val.lVal = g_app.InitMoney;
    props[1].propid = PROP_DB_VERSION;
    props[1].val.uiVal = DB_VERSION;
    return CeWriteRecordProps(db, first, 2, props) != 0;
}

// A delete that fails would otherwise be retried forever on the same first record.
static BOOL DeleteAllRecords(HANDLE db)
{
    BY_HANDLE_DB_INFORMATION info;
    CEOID first;

    memset(&info, 0, sizeof(info));
    info.wVersion = 2;
    info.infDatabase.wVersion = 2;
    if (CeGetDBInformationByHandle(db, &info) && info.infDatabase.dwNumRecords == 0)
        return TRUE;
    while ((first = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL)) != 0) {
        if (!CeDeleteRecord(db, first))
            return FALSE;
    }
    return TRUE;
}

// Writes a record as a new one; a failed write leaves its RecordId as it was.
static BOOL AddRecord(HANDLE db, DWORD selector, const void *record, CEOID *recordId,
                      NewRecordIds *ids)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    CEPROPVAL props[LEDGER_MAX_PROPS];
    CEOID written;

    memset(props, 0, sizeof(props));
    FillRecordProps(selector, props, schema->PropCount, record);
    written = CeWriteRecordProps(db, 0, schema->PropCount, props);
    if (written && recordId)
        ids->push_back({recordId, written});
    return written != 0;
}

static BOOL AddArticles(HANDLE db, ArticleRecord *head, NewRecordIds *ids)
{
    ArticleRecord *article;
    BOOL result = TRUE;
    for (article = head->Next; article; article = article->Next) {
        if (!AddRecord(db, DBSEL_ARTICLE, article, &article->RecordId, ids))
            result = FALSE;
    }
    return result;
}

// FALSE when a record could not be written: the database then lacks it.
static BOOL AddAllRecords(HANDLE db, DWORD selector, NewRecordIds *ids)
{
    ItemRecord *item;
    PaymentRecord *entry;
    BOOL result = TRUE;

    switch (selector) {
    case DBSEL_ITEM:
        for (item = g_app.Items.Next; item; item = item->Next) {
            if (!AddRecord(db, DBSEL_ITEM, item, NULL, ids))
                result = FALSE;
        }
        break;
    case DBSEL_ARTICLE:
        for (item = g_app.Items.Next; item; item = item->Next) {
            if (!AddArticles(db, &item->Articles, ids))
                result = FALSE;
        }
        if (!AddArticles(db, &g_app.OrphanArticles, ids))
            result = FALSE;
        break;
    case DBSEL_PAYMENTS:
        for (entry = g_app.Payments.Next; entry; entry = entry->Next) {
            if (!AddRecord(db, DBSEL_PAYMENTS, entry, &entry->RecordId, ids))
                result = FALSE;
        }
        break;
    }
    return result;
}

BOOL RewriteLedger(DWORD selectors)
{
    static const DWORD order[] = {DBSEL_INITIAL_MONEY, DBSEL_ITEM, DBSEL_ARTICLE, DBSEL_PAYMENTS};
    CEGUID volume;
    HANDLE session, db;
    CEOID oid;
    NewRecordIds ids;
    BOOL result = TRUE;
    int i;

    // The databases of one rewrite are one change: none is written when one of them holds
    // records that memory lacks.
    if (selectors & g_app.UnloadedDatabases)
        return FALSE;
    if (!OpenLedgerSession(&volume, &session))
        return FALSE;
    for (i = 0; i < 4; i++) {
        if (!(selectors & order[i]))
            continue;
        oid = 0;
        db = OpenLedgerDatabase(order[i], session, &volume, &oid);
        if (db == INVALID_HANDLE_VALUE) {
            result = FALSE;
            continue;
        }
        if (order[i] == DBSEL_INITIAL_MONEY) {
            if (!WriteInitialMoney(db))
                result = FALSE;
        } else if (!DeleteAllRecords(db) || !AddAllRecords(db, order[i], &ids)) {
            // After a failed delete nothing is added: on top of what is left, records would
            // be stored twice.
            result = FALSE;
        }
        CloseHandle(db);
    }
    if (!CloseLedgerSession(&volume, session))
        return FALSE;
    for (const NewRecordId &id : ids)
        *id.RecordId = id.Id;
    return result;
}
