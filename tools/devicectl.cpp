// Works the emulated device from outside the program:
//   devicectl rotate          turns the screen between portrait and landscape
//   devicectl rotate W H      turns it to W x H
//   devicectl close CLASS     closes the window of that class and waits for its process
//   devicectl paths           prints the host paths of the volume and of "My Documents"
//   devicectl command CLASS ID  posts the command ID to the window of that class, as its
//                             menu would
// Exit code 0 on success, 1 on failure, 2 on a wrong command line.
#include "platform/device/object_store.h"
#include "platform/shell/device_screen.h"
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static int Rotate(int width, int height)
{
    if (!SetDeviceScreenSize(width, height)) {
        fwprintf(stderr, L"devicectl: the screen cannot be turned to %dx%d\n", width, height);
        return 1;
    }
    return 0;
}

static int CloseProgram(const wchar_t *className)
{
    HWND window = FindWindowW(className, nullptr);
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId)) {
        fwprintf(stderr, L"devicectl: no window of class %ls\n", className);
        return 1;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD waited = process ? WaitForSingleObject(process, 10000) : WAIT_FAILED;
    if (process)
        CloseHandle(process);
    if (waited != WAIT_OBJECT_0) {
        fwprintf(stderr, L"devicectl: the program of class %ls did not end\n", className);
        return 1;
    }
    return 0;
}

// One "name<TAB>path" line per device path, in UTF-8 so that any folder name survives.
static int PrintPaths(void)
{
    static const struct {
        const char *name;
        const wchar_t *device;
    } paths[] = {
        {"volume", L"\\NuvaroMemoWM.vol"},
        {"documents", L"\\" DOCUMENTS_FOLDER},
    };
    for (const auto &path : paths) {
        wchar_t host[MAX_PATH];
        char text[4 * MAX_PATH];
        if (!DevicePathToHostPath(path.device, host, MAX_PATH) ||
            !WideCharToMultiByte(CP_UTF8, 0, host, -1, text, sizeof(text), nullptr, nullptr)) {
            fwprintf(stderr, L"devicectl: no host path for %ls\n", path.device);
            return 1;
        }
        printf("%s\t%s\n", path.name, text);
    }
    return 0;
}

static int PostCommand(const wchar_t *className, int command)
{
    HWND window = FindWindowW(className, nullptr);
    if (!window || !PostMessageW(window, WM_COMMAND, command, 0)) {
        fwprintf(stderr, L"devicectl: no window of class %ls\n", className);
        return 1;
    }
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc == 2 && !wcscmp(argv[1], L"rotate"))
        return Rotate(GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN));
    if (argc == 4 && !wcscmp(argv[1], L"rotate") && _wtoi(argv[2]) > 0 && _wtoi(argv[3]) > 0)
        return Rotate(_wtoi(argv[2]), _wtoi(argv[3]));
    if (argc == 3 && !wcscmp(argv[1], L"close"))
        return CloseProgram(argv[2]);
    if (argc == 2 && !wcscmp(argv[1], L"paths"))
        return PrintPaths();
    if (argc == 4 && !wcscmp(argv[1], L"command") && _wtoi(argv[3]) > 0)
        return PostCommand(argv[2], _wtoi(argv[3]));
    fwprintf(stderr, L"usage: devicectl rotate [WIDTH HEIGHT] | devicectl close CLASS | "
                     L"devicectl paths | devicectl command CLASS ID\n");
    return 2;
}
