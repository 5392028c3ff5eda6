#pragma once
// The ledger's storage: one database volume with five databases. Every operation mounts the
// volume, opens a session and the databases it needs, works, and closes and unmounts
// everything before it returns; none keeps a handle. Nonzero is success, 0 failure.
#include "model/ledger.h"
#include "platform/cedb/cedb.h"

#define LEDGER_VOLUME_PATH L"\\NuvaroMemoWM.vol"

// Database selectors; LoadLedger and RewriteLedger take a mask of them.
#define DBSEL_INITIAL_MONEY 0x01
#define DBSEL_ITEM 0x02
#define DBSEL_ARTICLE 0x04
#define DBSEL_PAYMENTS 0x08
#define DBSEL_CONFIGURE 0x10

// Configuration groups, the key of WriteLedgerRecord(DBSEL_CONFIGURE, mask).
#define CFG_DISPLAY 0x1
#define CFG_LIST_COLUMNS 0x2
#define CFG_ITEM_COLUMNS 0x4
#define CFG_LINKS 0x8

// ConfigureTypeID: the group in the high byte, the index within it in the low byte.
#define CFGID_DISPLAY 0x100
#define CFGID_LIST_COLUMN 0x200
#define CFGID_ITEM_COLUMN 0x300
#define CFGID_LINK 0x400

// Written with every InitialMoney record, never acted on when read.
#define DB_VERSION 0x0400

BOOL EnsureLedgerVolume(void);
BOOL CreateLedgerDatabase(CEGUID *volume, DWORD selector);
HANDLE OpenLedgerDatabase(DWORD selector, HANDLE session, CEGUID *volume, CEOID *oid);

// A database that a load could not read whole (volume busy or damaged, a read that failed)
// is not written by any operation below until a later load reads it whole: what memory holds
// of it would replace records it lacks.
BOOL LoadLedger(DWORD selectors);

BOOL FillRecordProps(DWORD selector, CEPROPVAL *props, int count, const void *record);
BOOL WriteLedgerRecord(DWORD selector, DWORD key);
BOOL RewriteLedger(DWORD selectors);
BOOL DeleteLedgerRecord(DWORD selector, CEOID id);
// The same for an entry the caller holds, which must be in Payments: nothing looks it up by
// its id, so the cost does not grow with the ledger.
BOOL WriteLedgerEntry(PaymentRecord *entry);
BOOL DeleteLedgerEntry(const PaymentRecord *entry);
