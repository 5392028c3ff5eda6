/*
 * Starts a program as a child process, waits for its windows and collects its exit code. A
 * successful StartChild hands the process handle to ChildProcess, and WaitChild closes it, so each
 * started child needs exactly one WaitChild.
 */
#include "tests/support/test_support.h"

std::wstring PathNextToTest(const wchar_t *fileName)
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring result(path, length);
    // Keeps the last separator: "C:\t\a.exe" becomes "C:\t\".
    result.resize(result.find_last_of(L"\\/") + 1);
    return result + fileName;
}

static std::wstring EnvironmentBlockWith(const std::vector<std::wstring> &extra)
{
    std::wstring block;
    wchar_t *current = GetEnvironmentStringsW();
    for (const wchar_t *p = current; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        bool replaced = false;
        // The comparison ignores case and includes the equals sign: "NAME=value" compares five
        // characters, so it replaces "name=old" but not "NAMES=x".
        for (const std::wstring &e : extra)
            if (_wcsnicmp(entry.c_str(), e.c_str(), e.find(L'=') + 1) == 0)
                replaced = true;
        if (!replaced)
            block += entry + L'\0';
    }
    FreeEnvironmentStringsW(current);
    for (const std::wstring &e : extra)
        block += e + L'\0';
    // An empty string, meaning one more null, ends the block.
    return block + L'\0';
}

bool StartChild(const std::wstring &path, ChildProcess *child,
                const std::vector<std::wstring> &extraEnvironment)
{
    // The quotes keep a path with spaces as one argument; CreateProcessW also needs this buffer to
    // be writable.
    std::wstring commandLine = L"\"" + path + L"\"";
    std::wstring environment = EnvironmentBlockWith(extraEnvironment);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, &environment[0], nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    child->process = pi.hProcess;
    child->id = pi.dwProcessId;
    return true;
}

long WaitChild(ChildProcess *child, DWORD timeoutMs)
{
    long code = -1;
    if (WaitForSingleObject(child->process, timeoutMs) == WAIT_OBJECT_0) {
        DWORD exitCode;
        GetExitCodeProcess(child->process, &exitCode);
        code = (long)exitCode;
    } else {
        TerminateProcess(child->process, 99);
        // Termination is asynchronous, so this waits until the process is gone. The caller gets
        // -1, not 99.
        WaitForSingleObject(child->process, 5000);
    }
    CloseHandle(child->process);
    child->process = nullptr;
    return code;
}

HWND WaitForWindow(const wchar_t *className, const wchar_t *title, DWORD timeoutMs)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindWindowW(className, title)) != nullptr; }, timeoutMs);
    return found;
}
