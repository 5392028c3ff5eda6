// Session and database handles are closed with the kernel's CloseHandle, which tells the
// engine nothing. The program's import of CloseHandle is pointed at a function that first
// takes the handle out of the engine's table, so that a closed handle fails at once
// (ERROR_INVALID_HANDLE) instead of working on until its volume is unmounted.
#include "platform/cedb/engine.h"

typedef BOOL(WINAPI *CloseHandleProc)(HANDLE);
static CloseHandleProc g_kernelCloseHandle;

static BOOL WINAPI CloseHandleSeenByEngine(HANDLE handle)
{
    ForgetEngineHandle(handle);
    return g_kernelCloseHandle(handle);
}

// Import slots of the module that hold the kernel's CloseHandle.
static void RedirectImports(HMODULE module)
{
    BYTE *base = (BYTE *)module;
    IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return;
    for (IMAGE_IMPORT_DESCRIPTOR *d = (IMAGE_IMPORT_DESCRIPTOR *)(base + imports.VirtualAddress);
         d->Name; d++) {
        for (IMAGE_THUNK_DATA *slot = (IMAGE_THUNK_DATA *)(base + d->FirstThunk); slot->u1.Function;
             slot++) {
            if (slot->u1.Function != (ULONG_PTR)g_kernelCloseHandle)
                continue;
            DWORD protection;
            if (!VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                                &protection))
                continue;
            slot->u1.Function = (ULONG_PTR)CloseHandleSeenByEngine;
            VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
        }
    }
}

static BOOL CALLBACK Install(INIT_ONCE *, void *, void **)
{
    g_kernelCloseHandle =
        (CloseHandleProc)(void *)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CloseHandle");
    if (g_kernelCloseHandle)
        RedirectImports(GetModuleHandleW(nullptr));
    return TRUE;
}

void HookCloseHandle()
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    InitOnceExecuteOnce(&once, Install, nullptr, nullptr);
}
