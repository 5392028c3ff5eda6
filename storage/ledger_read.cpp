/*
 * Steps through the records of an open database and hands each complete one to a callback.
 * ReadRecord does a single read and reports its outcome; the public functions around it differ in
 * where they start and in what they make of an incomplete record or an error.
 */
#include "storage/ledger_read.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"
#include <string.h>

// One read: TRUE with *taken when the record was complete and handed to take, whose result
// lands in *accepted. *oid is what the read returned, *error the error it left.
static void ReadRecord(HANDLE db, const LedgerSchemaRecord *schema, TakeRecordProc take,
                       void *context, CEOID *oid, DWORD *error, BOOL *taken, BOOL *accepted)
{
    CEPROPID props[LEDGER_MAX_PROPS];
    // Goes in as the number of properties requested and comes back as the number returned; a
    // difference marks the record as incomplete.
    WORD count = schema->PropCount;
    BYTE *buffer = NULL;
    DWORD size = 0;

    memcpy(props, schema->Props, sizeof(props));
    // Clears any older error, so that the code fetched after the read belongs to this read.
    SetLastError(0);
    *oid = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, props, &buffer, &size, g_app.Heap);
    *error = GetLastError();
    *taken = *oid && buffer && count == schema->PropCount;
    *accepted = *taken && take(*oid, (const CEPROPVAL *)buffer, context);
    // Text values point into this buffer, so take must copy whatever it keeps.
    if (buffer)
        HeapFree(g_app.Heap, 0, buffer);
}

BOOL ReadLedgerRecords(HANDLE db, DWORD selector, TakeRecordProc take, void *context)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    CEOID oid;
    DWORD error;
    BOOL taken, accepted;

    // No first record means an empty database, which counts as read whole.
    if (!CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL))
        return TRUE;
    for (;;) {
        ReadRecord(db, schema, take, context, &oid, &error, &taken, &accepted);
        if (taken && !accepted)
            return FALSE;
        if (!oid)
            return error == ERROR_NO_MORE_ITEMS;
    }
}

CEOID ReadNextLedgerRecord(HANDLE db, DWORD selector, TakeRecordProc take, void *context)
{
    CEOID oid;
    DWORD error;
    BOOL taken, accepted;

    ReadRecord(db, LedgerSchema(selector), take, context, &oid, &error, &taken, &accepted);
    return oid;
}

BOOL ReadOneLedgerRecord(HANDLE db, DWORD selector, TakeRecordProc take, void *context)
{
    CEOID oid;
    DWORD error;
    BOOL taken, accepted;

    CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL);
    ReadRecord(db, LedgerSchema(selector), take, context, &oid, &error, &taken, &accepted);
    return accepted;
}
