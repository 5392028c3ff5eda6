/*
 * Maps device paths to host paths below one root folder, the object store. The root comes from an
 * environment variable or, when that gives none, from the user's local application data.
 * ObjectStoreRoot also creates the root and its documents folder, so each path translation makes
 * sure that they exist. Functions return 0 on failure and write the caller's buffer only through a
 * final CopyText, which copies all or nothing.
 */
#include "platform/device/object_store.h"
#include <shlobj.h>
#include <wchar.h>

// The capacity includes the terminator: a text of 4 characters needs 5.
static int CopyText(WCHAR *out, DWORD capacity, const WCHAR *text)
{
    size_t length = wcslen(text);
    if (length >= capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    memcpy(out, text, (length + 1) * sizeof(WCHAR));
    return 1;
}

// Creates the folder and every missing parent of it.
static int CreateFolderTree(const WCHAR *folder)
{
    DWORD attributes = GetFileAttributesW(folder);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    WCHAR parent[MAX_PATH];
    if (!CopyText(parent, MAX_PATH, folder))
        return 0;
    WCHAR *slash = wcsrchr(parent, L'\\');
    // Stops the recursion at a drive: for C:\a the parent would be C:, which is not to be created.
    if (slash && slash > parent && slash[-1] != L':') {
        *slash = 0;
        if (!CreateFolderTree(parent))
            return 0;
    }
    // Another process may have made the folder since the check above, which is as good.
    return CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

static int ConfiguredRoot(WCHAR *folder, DWORD capacity)
{
    WCHAR value[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(OBJECT_STORE_VARIABLE, value, MAX_PATH);
    // Zero means unset or empty; a length of MAX_PATH or more means the value did not fit. Both
    // fall back to the default root.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    WCHAR windowsPath[MAX_PATH + 2];
    // A Unix path is reached through Wine's drive Z, so /home/a becomes Z:\home\a. The loop copies
    // the terminator too.
    if (value[0] == L'/') {
        windowsPath[0] = L'Z';
        windowsPath[1] = L':';
        for (DWORD i = 0; i <= length; i++)
            windowsPath[i + 2] = value[i] == L'/' ? L'\\' : value[i];
    } else {
        CopyText(windowsPath, MAX_PATH + 2, value);
    }
    DWORD full = GetFullPathNameW(windowsPath, capacity, folder, nullptr);
    return full != 0 && full < capacity;
}

static int DefaultRoot(WCHAR *folder, DWORD capacity)
{
    WCHAR path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, path)))
        return 0;
    // The folders appended below take 25 characters and a terminator, which fit in the 30 kept
    // free.
    if (wcslen(path) + 30 >= MAX_PATH)
        return 0;
    wcscat(path, L"\\NuvaroMemoWM\\ObjectStore");
    return CopyText(folder, capacity, path);
}

int ObjectStoreRoot(WCHAR *folder, DWORD capacity)
{
    if (!folder || capacity == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WCHAR root[MAX_PATH];
    if (!ConfiguredRoot(root, MAX_PATH) && !DefaultRoot(root, MAX_PATH))
        return 0;
    size_t length = wcslen(root);
    while (length > 3 && root[length - 1] == L'\\')
        root[--length] = 0;
    // A device has its documents folder from the start; making it with the store means that
    // nothing asking for it later has to create it.
    WCHAR documents[MAX_PATH];
    if (length + 1 + wcslen(DOCUMENTS_FOLDER) >= MAX_PATH)
        return 0;
    wcscpy(documents, root);
    if (root[length - 1] != L'\\')
        wcscat(documents, L"\\");
    wcscat(documents, DOCUMENTS_FOLDER);
    if (!CreateFolderTree(documents))
        return 0;
    return CopyText(folder, capacity, root);
}

// A component of a device path that would leave the object store or name a stream.
static int IsForbiddenComponent(const WCHAR *start, size_t length)
{
    // Only a whole component of one or two dots is refused; a name such as .a passes.
    if (length == 1 && start[0] == L'.')
        return 1;
    if (length == 2 && start[0] == L'.' && start[1] == L'.')
        return 1;
    for (size_t i = 0; i < length; i++)
        if (start[i] == L':')
            return 1;
    return 0;
}

// Rebuilds the path component by component, taking both slashes and runs of them as one separator:
// with the root C:\Store, \a//b gives C:\Store\a\b. A lone separator gives the root itself. The
// target need not exist.
int DevicePathToHostPath(const WCHAR *devicePath, WCHAR *hostPath, DWORD capacity)
{
    if (!devicePath || !hostPath || (devicePath[0] != L'\\' && devicePath[0] != L'/')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WCHAR path[MAX_PATH];
    if (!ObjectStoreRoot(path, MAX_PATH))
        return 0;
    size_t used = wcslen(path);
    const WCHAR *p = devicePath;
    while (*p) {
        while (*p == L'\\' || *p == L'/')
            p++;
        const WCHAR *start = p;
        while (*p && *p != L'\\' && *p != L'/')
            p++;
        size_t length = p - start;
        if (length == 0)
            break;
        if (IsForbiddenComponent(start, length)) {
            SetLastError(ERROR_INVALID_NAME);
            return 0;
        }
        // Counts a separator even if none is needed, and leaves room for the terminator.
        if (used + 1 + length >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        if (path[used - 1] != L'\\')
            path[used++] = L'\\';
        memcpy(path + used, start, length * sizeof(WCHAR));
        used += length;
        path[used] = 0;
    }
    return CopyText(hostPath, capacity, path);
}
