// The export: one tab-separated line per entry, oldest first, and a second line for a linked
// entry. The new file is written whole next to the old one and takes its name only once it
// is on disk, so a failure at any point leaves "import.txt" and "import.bak" as they were.
#include "exchange/exchange.h"
#include "exchange/exchange_parts.h"
#include "exchange/export_file.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "platform/device/folder_flush.h"
#include "ui/main/main_window_parts.h"
#include <wchar.h>

static void PutName(ExportFileRecord *file, const WCHAR *name)
{
    if (name)
        PutExportText(file, name, wcslen(name));
}

// A date beyond the calendar does not split; its fields are then written as zeros.
static void PutDate(ExportFileRecord *file, const FILETIME *date)
{
    SYSTEMTIME st = {};
    WCHAR text[16];
    if (!FileTimeToSystemTime(date, &st))
        ZeroMemory(&st, sizeof(st));
    int length = swprintf(text, 16, L"%04d/%02d/%02d\t", st.wYear, st.wMonth, st.wDay);
    PutExportText(file, text, length);
}

static void PutAmount(ExportFileRecord *file, float money)
{
    WCHAR text[16];
    int length = swprintf(text, 16, L"\t%d\t", (int)WholeAmount(money));
    PutExportText(file, text, length);
}

// The note on one line: line feeds dropped, carriage returns as spaces.
static void PutNote(ExportFileRecord *file, const WCHAR *note)
{
    if (!note)
        return;
    const WCHAR *run = note;
    for (const WCHAR *p = note;; p++) {
        if (*p && *p != L'\r' && *p != L'\n')
            continue;
        PutExportText(file, run, p - run);
        if (!*p)
            break;
        if (*p == L'\r')
            PutExportText(file, L" ", 1);
        run = p + 1;
    }
}

static void PutNames(ExportFileRecord *file, WORD itemIndex, WORD articleIndex)
{
    const ItemRecord *item = FindItemRecord(itemIndex);
    const ArticleRecord *article = FindArticleRecord(item, articleIndex);
    PutName(file, item ? item->Name : nullptr);
    PutExportText(file, L"\t", 1);
    PutName(file, article ? article->Name : nullptr);
}

static void PutEntry(ExportFileRecord *file, const PaymentRecord *entry)
{
    PutDate(file, &entry->Date);
    PutNames(file, entry->ItemIndex, entry->ArticleIndex);
    PutAmount(file, entry->Money);
    PutNote(file, entry->Note);
    EndExportLine(file);
    if (entry->Link) {
        PutDate(file, &entry->Date);
        PutNames(file, HIWORD(entry->Link), LOWORD(entry->Link));
        PutAmount(file, entry->Money);
        EndExportLine(file);
    }
}

static BOOL WriteExport(const WCHAR *path)
{
    ExportFileRecord file;
    if (!CreateExportFile(&file, path))
        return FALSE;
    const PaymentRecord *entry = &g_app.Payments;
    while (entry->Next)
        entry = entry->Next;
    for (; entry != &g_app.Payments; entry = entry->Prev)
        PutEntry(&file, entry);
    return CloseExportFile(&file);
}

// A folder or a read-only file of the name is the user's and is neither replaced nor moved.
static BOOL MayReplace(const WCHAR *path)
{
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

// The complete new file takes the name "import.txt"; the old one becomes "import.bak".
// Without an old one the earlier backup goes, and no new backup is made.
static BOOL PutInPlace(const WCHAR *fresh, const WCHAR *current, const WCHAR *backup)
{
    if (GetFileAttributesW(current) == INVALID_FILE_ATTRIBUTES) {
        if (!MoveFileW(fresh, current))
            return FALSE;
        DeleteFileW(backup);
    } else {
        if (!MoveFileExW(current, backup, MOVEFILE_REPLACE_EXISTING))
            return FALSE;
        if (!MoveFileW(fresh, current)) {
            MoveFileW(backup, current);
            return FALSE;
        }
    }
    FlushFolderOf(current);
    return TRUE;
}

BOOL ExportEntries(HWND hwnd, int mode)
{
    (void)hwnd;
    WCHAR current[MAX_PATH], backup[MAX_PATH], fresh[MAX_PATH];
    if (!DocumentsPath(EXPORT_FILE_NAME, current) || !DocumentsPath(EXPORT_BACKUP_NAME, backup) ||
        !DocumentsPath(EXPORT_NEW_NAME, fresh))
        return FALSE;
    if (!MayReplace(current) || !MayReplace(backup))
        return FALSE;
    if (!WriteExport(fresh) || !PutInPlace(fresh, current, backup)) {
        DeleteFileW(fresh);
        return FALSE;
    }
    if (mode == EXPORT_SETTLE)
        SettlePeriod();
    return TRUE;
}
