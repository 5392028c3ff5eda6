/*
 * Creates and deletes temporary folders that serve as object stores. The variable is set in this
 * process's environment, from which StartChild copies, so children started later see the same
 * folder.
 */
#include "tests/support/test_support.h"
#include "platform/device/object_store.h"

std::wstring MakeObjectStore(const wchar_t *prefix)
{
    WCHAR temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    GetTempFileNameW(temp, prefix, 0, folder);
    // GetTempFileNameW reserves its unique name by creating a file, which must go before a folder
    // can take that name.
    DeleteFileW(folder);
    CreateDirectoryW(folder, nullptr);
    SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, folder);
    return folder;
}

void RemoveObjectStore(const std::wstring &folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Following these two entries would recurse into the folder itself and its parent.
            if (name == L"." || name == L"..")
                continue;
            std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveObjectStore(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}
