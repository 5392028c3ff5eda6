#include "exchange/exchange_parts.h"
#include "platform/shell/shell.h"
#include <wchar.h>

// The folder is asked for without creating it: the device has it from the start.
BOOL DocumentsPath(const WCHAR *name, WCHAR *path)
{
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE))
        return FALSE;
    size_t length = wcslen(path);
    if (length + 1 + wcslen(name) >= MAX_PATH)
        return FALSE;
    path[length] = L'\\';
    wcscpy(path + length + 1, name);
    return TRUE;
}
