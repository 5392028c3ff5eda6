#include "storage/ledger_session.h"
#include "storage/ledger_read.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"

static PaymentRecord *FindEntryById(CEOID id)
{
    PaymentRecord *entry;
    for (entry = g_app.Payments.Next; entry; entry = entry->Next) {
        if (entry->RecordId == id)
            return entry;
    }
    return NULL;
}

static ArticleRecord *FindArticleById(CEOID id)
{
    ItemRecord *item;
    ArticleRecord *article;
    for (item = g_app.Items.Next; item; item = item->Next) {
        for (article = item->Articles.Next; article; article = article->Next) {
            if (article->RecordId == id)
                return article;
        }
    }
    return NULL;
}

// The in-memory entry or article stored under the id (0: the one never stored yet), and
// where its RecordId lives.
static const void *FindStoredRecord(DWORD selector, CEOID id, CEOID **recordId)
{
    if (selector == DBSEL_PAYMENTS) {
        PaymentRecord *entry = FindEntryById(id);
        if (entry)
            *recordId = &entry->RecordId;
        return entry;
    }
    ArticleRecord *article = FindArticleById(id);
    if (article)
        *recordId = &article->RecordId;
    return article;
}

// A database that the last load did not read whole is never written; see LoadLedger.
static HANDLE OpenDatabaseForWriting(DWORD selector, CEGUID *volume, HANDLE *session)
{
    if (selector & g_app.UnloadedDatabases)
        return INVALID_HANDLE_VALUE;
    return OpenLedgerSessionDatabase(selector, volume, session);
}

// Writes the record under the id it has (0: as a new one) and gives it the id written.
static BOOL WriteRecord(DWORD selector, const void *record, CEOID *recordId)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    CEPROPVAL props[LEDGER_MAX_PROPS];
    CEGUID volume;
    HANDLE session, db;
    CEOID written;

    db = OpenDatabaseForWriting(selector, &volume, &session);
    if (db == INVALID_HANDLE_VALUE)
        return FALSE;
    memset(props, 0, sizeof(props));
    FillRecordProps(selector, props, schema->PropCount, record);
    written = CeWriteRecordProps(db, *recordId, schema->PropCount, props);
    CloseHandle(db);
    // The new id is taken only once the write is durable.
    if (!CloseLedgerSession(&volume, session) || !written)
        return FALSE;
    *recordId = written;
    return TRUE;
}

static BOOL WriteStoredRecord(DWORD selector, CEOID key)
{
    CEOID *recordId = NULL;
    const void *record = FindStoredRecord(selector, key, &recordId);
    return record && WriteRecord(selector, record, recordId);
}

BOOL WriteLedgerEntry(PaymentRecord *entry)
{
    return WriteRecord(DBSEL_PAYMENTS, entry, &entry->RecordId);
}

static DWORD ConfigurationValue(WORD type)
{
    WORD index = type & 0xFF;
    switch (type & 0xFF00) {
    case CFGID_DISPLAY:
        return g_app.DisplayFlags;
    case CFGID_LIST_COLUMN:
        return g_app.ListColumnWidths[index];
    case CFGID_ITEM_COLUMN:
        return g_app.ItemColumnWidths[index];
    case CFGID_LINK:
        return g_app.LinkItems[index];
    }
    return 0xFFFFFFFFu;
}

static BOOL TakeTypeId(CEOID, const CEPROPVAL *values, void *context)
{
    if (values[0].propid == PROP_CONFIGURE_TYPE_ID && !(values[0].wFlags & CEDB_PROPNOTFOUND))
        *(WORD *)context = values[0].val.uiVal;
    return TRUE;
}

// Records of one type follow the first in the sort order. The loader takes the first, so a
// later one would only keep its stale value on the volume.
static BOOL DeleteLaterDuplicates(HANDLE db, CEOID first, WORD type)
{
    CEOID oid;
    WORD read;

    if (CeSeekDatabaseEx(db, CEDB_SEEK_CEOID, first, 0, NULL) != first)
        return FALSE;
    ReadNextLedgerRecord(db, DBSEL_CONFIGURE, TakeTypeId, &read);
    for (;;) {
        read = (WORD)~type;
        oid = ReadNextLedgerRecord(db, DBSEL_CONFIGURE, TakeTypeId, &read);
        if (!oid || read != type)
            return TRUE;
        if (!CeDeleteRecord(db, oid))
            return FALSE;
    }
}

// Each configuration type has one record, replaced in place; a missing one is added.
static BOOL WriteConfigurationRecord(HANDLE db, WORD type)
{
    CEPROPVAL props[2];
    CEOID existing;

    memset(props, 0, sizeof(props));
    props[0].propid = PROP_CONFIGURE_TYPE_ID;
    props[0].val.uiVal = type;
    props[1].propid = PROP_CONFIGURE_VALUE;
    props[1].val.ulVal = ConfigurationValue(type);
    CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);
    existing = CeSeekDatabaseEx(db, CEDB_SEEK_VALUEFIRSTEQUAL, (DWORD_PTR)&props[0], 1, NULL);
    if (!CeWriteRecordProps(db, existing, 2, props))
        return FALSE;
    return !existing || DeleteLaterDuplicates(db, existing, type);
}

BOOL WriteConfigurationGroups(HANDLE session, CEGUID *volume, DWORD mask)
{
    static const struct {
        DWORD Group;
        WORD FirstType;
        WORD Count;
    } groups[] = {
        {CFG_DISPLAY, CFGID_DISPLAY, 1},
        {CFG_LIST_COLUMNS, CFGID_LIST_COLUMN, 4},
        {CFG_ITEM_COLUMNS, CFGID_ITEM_COLUMN, 2},
        {CFG_LINKS, CFGID_LINK, 4},
    };
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_CONFIGURE, session, volume, &oid);
    BOOL written = FALSE, failed = FALSE;
    int g, i;

    if (db == INVALID_HANDLE_VALUE)
        return FALSE;
    for (g = 0; g < 4; g++) {
        if (!(mask & groups[g].Group))
            continue;
        written = TRUE;
        for (i = 0; i < groups[g].Count; i++) {
            if (!WriteConfigurationRecord(db, groups[g].FirstType + i))
                failed = TRUE;
        }
    }
    CloseHandle(db);
    return written && !failed;
}

static BOOL WriteConfiguration(DWORD mask)
{
    CEGUID volume;
    HANDLE session;
    BOOL result;

    if ((DBSEL_CONFIGURE & g_app.UnloadedDatabases) || !OpenLedgerSession(&volume, &session))
        return FALSE;
    result = WriteConfigurationGroups(session, &volume, mask);
    return CloseLedgerSession(&volume, session) && result;
}

BOOL WriteLedgerRecord(DWORD selector, DWORD key)
{
    switch (selector) {
    case DBSEL_PAYMENTS:
    case DBSEL_ARTICLE:
        return WriteStoredRecord(selector, key);
    case DBSEL_CONFIGURE:
        return WriteConfiguration(key);
    }
    return FALSE;
}

static BOOL DeleteRecord(DWORD selector, CEOID id)
{
    CEGUID volume;
    HANDLE session, db;
    BOOL result;

    db = OpenDatabaseForWriting(selector, &volume, &session);
    if (db == INVALID_HANDLE_VALUE)
        return FALSE;
    result = CeDeleteRecord(db, id);
    CloseHandle(db);
    return CloseLedgerSession(&volume, session) && result;
}

// Only a record that is still in its in-memory list is deleted; the caller unlinks and
// frees it afterwards.
BOOL DeleteLedgerRecord(DWORD selector, CEOID id)
{
    CEOID *recordId;

    if (id == 0 || (selector != DBSEL_PAYMENTS && selector != DBSEL_ARTICLE))
        return FALSE;
    return FindStoredRecord(selector, id, &recordId) && DeleteRecord(selector, id);
}

BOOL DeleteLedgerEntry(const PaymentRecord *entry)
{
    return entry->RecordId && DeleteRecord(DBSEL_PAYMENTS, entry->RecordId);
}
