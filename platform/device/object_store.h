#pragma once
// The emulated device's object store: the root folder that device paths such as
// "\NuvaroMemoWM.vol" or "\My Documents\import.txt" live in, kept in a folder of the host.
#include <windows.h>

// The environment variable that points the object store elsewhere: a Windows path, or a
// Unix path (starting with '/') that is reached through Wine's Z: drive.
#define OBJECT_STORE_VARIABLE L"NUVARO_OBJECT_STORE"

// The documents folder in the root of the object store, as on the device.
#define DOCUMENTS_FOLDER L"My Documents"

// Host folder of the object store root, without a trailing backslash; the folder and its
// documents folder are created when missing. capacity counts WCHARs including the terminator. 0 on
// failure.
int ObjectStoreRoot(WCHAR *folder, DWORD capacity);

// Host path of a device path. The device path starts with a backslash ('/' counts as one);
// "." and ".." components, drive letters and stream names are refused. 0 on failure.
int DevicePathToHostPath(const WCHAR *devicePath, WCHAR *hostPath, DWORD capacity);
