#pragma once
// State shared by the engine's calls: mounted volumes, their handles, and the image of the
// last volume unmounted, kept for the next mount of the same unchanged file.
#include "platform/cedb/volume_image.h"
#include <string>
#include <vector>

enum HandleKind { HANDLE_SESSION = 1, HANDLE_DATABASE = 2 };

struct Mount;

// Tells whether a volume file changed since this process last saw it.
struct FileIdentity {
    LONGLONG index; // the file system's number of the file
    LONGLONG size;
    LONGLONG lastWrite;
    LONGLONG change;
};

// Session and database handles are unnamed event objects: real kernel handles, so that the
// caller's CloseHandle works on them, and values that no other object of the process has.
struct EngineHandle {
    HANDLE handle;
    HandleKind kind;
    Mount *mount;
    // Databases only.
    Database *db;
    bool sorted;
    bool autoIncrement;
    bool unmoved;    // opened and not read or moved since: reads start at the first record
    Record *current; // null past the last record
    // Where current stands in the order read, kept so that reading on costs no lookup.
    RecordsByKey::iterator sortedAt;
    RecordsById::iterator createdAt;
};

struct Mount {
    CEGUID guid;
    std::wstring path;
    HANDLE lock; // "<volume>.lock", its first byte locked while mounted
    HANDLE file; // held while mounted: nobody else writes the volume meanwhile
    FileIdentity identity;
    bool creating; // there is no file yet: the commit writes the first
    int count;
    VolumeImage *image;
    std::vector<EngineHandle *> handles;
};

// Every call runs under one lock.
struct EngineLock {
    EngineLock();
    ~EngineLock();
};

Mount *FindMount(const CEGUID *guid);

EngineHandle *NewEngineHandle(Mount *mount, HandleKind kind);
// The handle's state, or null (ERROR_INVALID_HANDLE set) when it is not a live handle of
// that kind.
EngineHandle *FindEngineHandle(HANDLE handle, HandleKind kind);
// The handle was closed: the engine no longer knows it. Its state goes at the unmount.
void ForgetEngineHandle(HANDLE handle);
// Every handle of the mount ends.
void ReleaseMountHandles(Mount *mount);
// Routes the program's CloseHandle calls through ForgetEngineHandle (once per process).
void HookCloseHandle();

// Record after the given one in the handle's order.
Record *NextInOrder(EngineHandle *h, Record *record);
Record *FirstInOrder(EngineHandle *h);
// Makes the record (null: past the end) the handle's current one.
void StandOn(EngineHandle *h, Record *record);
void MoveToNext(EngineHandle *h);
// Before the record leaves its database: handles standing on it move to the next one.
void StepOffRecord(Mount *mount, Record *record);
// After the record's place in the sort order changed.
void FollowRecord(Mount *mount, Record *record);
