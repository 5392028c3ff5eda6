/*
 * Opens the folder that holds a path and flushes it, as a best effort: the call gives up silently
 * when the path is too long, has no backslash, or its folder cannot be opened.
 */
#include "platform/device/folder_flush.h"
#include <wchar.h>

void FlushFolderOf(const WCHAR *path)
{
    WCHAR folder[MAX_PATH];
    if (wcslen(path) >= MAX_PATH)
        return;
    wcscpy(folder, path);
    WCHAR *slash = wcsrchr(folder, L'\\');
    if (!slash)
        return;
    *slash = 0;
    // Under Wine only a handle with write access flushes a folder.
    HANDLE handle = CreateFileW(folder, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}
