/*
 * Reads a file into a byte string, one 64 KB chunk at a time.
 */
#include "tests/support/test_support.h"

bool ReadFileBytes(const std::wstring &path, std::string *bytes)
{
    bytes->clear();
    // Sharing write access lets a file be read while another handle still writes it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[65536];
    DWORD got;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got)
        bytes->append(chunk, got);
    CloseHandle(file);
    return true;
}
