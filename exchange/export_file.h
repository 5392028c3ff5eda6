#pragma once
// The export's file: UTF-8 text after a byte-order mark, lines ended by CR LF, written through
// a buffer. Every write is checked; the first failure sticks until the file is closed.
#include <windows.h>

struct ExportFileRecord {
    HANDLE File;
    BYTE *Buffer;
    DWORD Used;
    BOOL Failed;
};

// The one call that hands bytes to the file system; tests point it at a writer that fails.
extern BOOL(WINAPI *ExportWriteFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

// Creates the file anew and writes the byte-order mark.
BOOL CreateExportFile(ExportFileRecord *file, const WCHAR *path);
void PutExportText(ExportFileRecord *file, const WCHAR *text, size_t length);
void EndExportLine(ExportFileRecord *file);
// Writes what is buffered, flushes the file to disk and closes it: nonzero only when every
// write, the flush and the close succeeded.
BOOL CloseExportFile(ExportFileRecord *file);
