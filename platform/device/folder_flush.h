#pragma once
#include <windows.h>

// Makes a rename into the folder of path durable; Wine's MOVEFILE_WRITE_THROUGH does not,
// and a rename alone may not survive a power loss.
void FlushFolderOf(const WCHAR *path);
