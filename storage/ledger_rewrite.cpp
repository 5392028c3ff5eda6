#include "storage/ledger_session.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"

static void WriteInitialMoney(HANDLE db)
{
    CEPROPVAL props[2];
    CEOID first = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);

    memset(props, 0, sizeof(props));
    props[0].propid = PROP_INIT_MONEY;
    props[0].val.lVal = g_app.InitMoney;
    props[1].propid = PROP_DB_VERSION;
    props[1].val.uiVal = DB_VERSION;
    CeWriteRecordProps(db, first, 2, props);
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
static void AddRecord(HANDLE db, DWORD selector, const void *record, CEOID *recordId)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    CEPROPVAL props[LEDGER_MAX_PROPS];
    CEOID written;

    memset(props, 0, sizeof(props));
    FillRecordProps(selector, props, schema->PropCount, record);
    written = CeWriteRecordProps(db, 0, schema->PropCount, props);
    if (written && recordId)
        *recordId = written;
}

static void AddArticles(HANDLE db, ArticleRecord *head)
{
    ArticleRecord *article;
    for (article = head->Next; article; article = article->Next)
        AddRecord(db, DBSEL_ARTICLE, article, &article->RecordId);
}

static void AddAllRecords(HANDLE db, DWORD selector)
{
    ItemRecord *item;
    PaymentRecord *entry;

    switch (selector) {
    case DBSEL_ITEM:
        for (item = g_app.Items.Next; item; item = item->Next)
            AddRecord(db, DBSEL_ITEM, item, NULL);
        break;
    case DBSEL_ARTICLE:
        for (item = g_app.Items.Next; item; item = item->Next)
            AddArticles(db, &item->Articles);
        AddArticles(db, &g_app.OrphanArticles);
        break;
    case DBSEL_PAYMENTS:
        for (entry = g_app.Payments.Next; entry; entry = entry->Next)
            AddRecord(db, DBSEL_PAYMENTS, entry, &entry->RecordId);
        break;
    }
}

BOOL RewriteLedger(DWORD selectors)
{
    static const DWORD order[] = {DBSEL_INITIAL_MONEY, DBSEL_ITEM, DBSEL_ARTICLE, DBSEL_PAYMENTS};
    CEGUID volume;
    HANDLE session, db;
    CEOID oid;
    BOOL result = TRUE;
    int i;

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
        if (order[i] == DBSEL_INITIAL_MONEY)
            WriteInitialMoney(db);
        else if (DeleteAllRecords(db))
            AddAllRecords(db, order[i]);
        else
            result = FALSE; // writing on top of what is left would store records twice
        CloseHandle(db);
    }
    return CloseLedgerSession(&volume, session) && result;
}
