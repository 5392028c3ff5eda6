#pragma once
// Data exchange: the entry export, the settlement that closes a period through it, and the
// item import. The files lie in the documents folder; nonzero is success, 0 failure.
#include <windows.h>

#define EXPORT_FILE_NAME L"import.txt"
#define EXPORT_BACKUP_NAME L"import.bak"

// ExportEntries modes.
#define EXPORT_ONLY 0
#define EXPORT_SETTLE 1

// Writes every entry, oldest first, to "import.txt", the previous one becoming "import.bak".
// With EXPORT_SETTLE the entries are then removed and the period is settled in memory, but
// only once the whole file is on disk; on 0 the ledger and both files are as they were.
BOOL ExportEntries(HWND hwnd, int mode);
// Replaces all items and articles by those of the first import file that opens. On 0 the
// items are as they were.
BOOL ImportItems(HWND hwnd);

// Stores what a settlement changed (the emptied entries, the cash carried forward and the
// articles) in one commit of the volume.
BOOL StoreSettledLedger(void);

// The main window's commands.
void RunExportCommand(HWND hwnd);
void RunSettleCommand(HWND hwnd);
void RunImportItemsCommand(HWND hwnd);
