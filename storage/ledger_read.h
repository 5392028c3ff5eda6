#pragma once
// Reading the records of an open database in its sort order, one read per record, the value
// buffer allocated from g_app.Heap by the platform and freed after every record.
#include "storage/storage.h"

// Takes one complete record (as many values as the selector's database requests, in that
// order); FALSE stops the reading.
typedef BOOL (*TakeRecordProc)(CEOID oid, const CEPROPVAL *values, void *context);

// FALSE when a read ended with an error other than the end of the records, or take
// returned FALSE. Incomplete records are passed over.
BOOL ReadLedgerRecords(HANDLE db, DWORD selector, TakeRecordProc take, void *context);

// Reads the record the handle stands on and moves past it; the id read, 0 at the end. take
// is called when the record is complete.
CEOID ReadNextLedgerRecord(HANDLE db, DWORD selector, TakeRecordProc take, void *context);

// Reads the current record once; FALSE unless it is complete.
BOOL ReadOneLedgerRecord(HANDLE db, DWORD selector, TakeRecordProc take, void *context);
