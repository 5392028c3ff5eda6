// Special folders of the emulated device: "My Documents" lies in its object store, beside
// the database volume, so both live on one emulated device. The store is set up with the
// folder, as a device comes with it.
#include "platform/device/object_store.h"
#include "platform/shell/shell.h"

// TRUE when the folder exists, or was created because fCreate asked for it; the path is
// filled in either way unless the folder is unknown or the object store has no root.
BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate)
{
    if (!lpszPath)
        return FALSE;
    lpszPath[0] = 0;
    if (nFolder != CSIDL_PERSONAL ||
        !DevicePathToHostPath(L"\\" DOCUMENTS_FOLDER, lpszPath, MAX_PATH))
        return FALSE;
    if (fCreate && !CreateDirectoryW(lpszPath, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;
    DWORD attributes = GetFileAttributesW(lpszPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
