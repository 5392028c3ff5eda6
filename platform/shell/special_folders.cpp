// Special folders of the emulated device: "My Documents" lies in its object store, beside
// the database volume.
#include "platform/shell/shell_internal.h"

BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate)
{
    if (!lpszPath)
        return FALSE;
    lpszPath[0] = 0;
    (void)nFolder;
    (void)fCreate;
    return FALSE;
}
