// UTF-8 round-trips every UTF-16 text, and spreadsheet programs open it directly when it
// starts with the byte-order mark; the line ends are those of a text-mode file.
#include "exchange/export_file.h"
#include "model/app_state.h"

// Encodes UTF-16 as UTF-8 into a heap buffer and hands it to the file whenever it is nearly full.
// CreateExportFile comes first, then any number of PutExportText and EndExportLine calls, which
// report no errors themselves; CloseExportFile gives the verdict and must follow each successful
// create, as it releases the handle and the buffer. After a failed create there is nothing to
// close.
#define EXPORT_BUFFER_SIZE 65536

BOOL(WINAPI *ExportWriteFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) = WriteFile;

// A short write counts as a failure. The buffer is emptied even then, so later text always finds
// room and is simply dropped.
static void WriteBuffer(ExportFileRecord *file)
{
    DWORD written = 0;
    if (file->Used && !file->Failed &&
        (!ExportWriteFile(file->File, file->Buffer, file->Used, &written, nullptr) ||
         written != file->Used))
        file->Failed = TRUE;
    file->Used = 0;
}

BOOL CreateExportFile(ExportFileRecord *file, const WCHAR *path)
{
    static const BYTE mark[] = {0xEF, 0xBB, 0xBF};
    file->Used = 0;
    file->Failed = FALSE;
    file->Buffer = (BYTE *)HeapAlloc(g_app.Heap, 0, EXPORT_BUFFER_SIZE);
    if (!file->Buffer)
        return FALSE;
    file->File =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file->File == INVALID_HANDLE_VALUE) {
        HeapFree(g_app.Heap, 0, file->Buffer);
        return FALSE;
    }
    // The mark is only buffered here, so even an export without text writes three bytes at the
    // close.
    memcpy(file->Buffer, mark, sizeof(mark));
    file->Used = sizeof(mark);
    return TRUE;
}

// A lone surrogate is no character and becomes U+FFFD, as the platform's converter makes it.
void PutExportText(ExportFileRecord *file, const WCHAR *text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        // Four bytes is the longest sequence: at 65532 used one still fits, at 65533 the buffer is
        // written first.
        if (file->Used > EXPORT_BUFFER_SIZE - 4)
            WriteBuffer(file);
        BYTE *out = file->Buffer + file->Used;
        DWORD c = text[i];
        // A pair is joined only within one call; split over two, each half becomes U+FFFD. D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and ++i steps past the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out[0] = (BYTE)c;
            file->Used += 1;
        } else if (c < 0x800) {
            out[0] = (BYTE)(0xC0 | c >> 6);
            out[1] = (BYTE)(0x80 | (c & 0x3F));
            file->Used += 2;
        } else if (c < 0x10000) {
            // For example, U+65E5 becomes E6 97 A5.
            out[0] = (BYTE)(0xE0 | c >> 12);
            out[1] = (BYTE)(0x80 | (c >> 6 & 0x3F));
            out[2] = (BYTE)(0x80 | (c & 0x3F));
            file->Used += 3;
        } else {
            out[0] = (BYTE)(0xF0 | c >> 18);
            out[1] = (BYTE)(0x80 | (c >> 12 & 0x3F));
            out[2] = (BYTE)(0x80 | (c >> 6 & 0x3F));
            out[3] = (BYTE)(0x80 | (c & 0x3F));
            file->Used += 4;
        }
    }
}

void EndExportLine(ExportFileRecord *file)
{
    PutExportText(file, L"\r\n", 2);
}

BOOL CloseExportFile(ExportFileRecord *file)
{
    WriteBuffer(file);
    // The flush is skipped after a failed write, but the handle and the buffer are released in
    // every case.
    BOOL flushed = !file->Failed && FlushFileBuffers(file->File);
    BOOL closed = CloseHandle(file->File);
    HeapFree(g_app.Heap, 0, file->Buffer);
    file->Buffer = nullptr;
    return flushed && closed;
}
