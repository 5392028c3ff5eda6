#pragma once
// What the export, the settlement and the import share inside the subsystem.
#include <windows.h>

#define EXPORT_NEW_NAME L"import.new"

// folder of the documents, a backslash and the name, in a buffer of MAX_PATH; 0 when the
// folder is not there or the path would not fit.
BOOL DocumentsPath(const WCHAR *name, WCHAR *path);

// Removes every entry, carries the period's cash forward into InitMoney and ages, prunes,
// reorders and renumbers the articles.
void SettlePeriod(void);
