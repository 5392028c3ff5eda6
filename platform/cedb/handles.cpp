/*
 * Maps the event handles given to callers to engine state and moves each database handle's cursor
 * through its records. NewEngineHandle enters the state both in the global table and in its
 * mount's list; a close removes only the table entry, and the state itself lives until
 * ReleaseMountHandles deletes it. The cursor pairs a current record with an iterator, which
 * StandOn looks up and MoveToNext advances.
 */
#include "platform/cedb/engine.h"
#include <unordered_map>

static SRWLOCK g_lock = SRWLOCK_INIT;
static std::unordered_map<HANDLE, EngineHandle *> g_handles;

EngineLock::EngineLock()
{
    AcquireSRWLockExclusive(&g_lock);
}

EngineLock::~EngineLock()
{
    ReleaseSRWLockExclusive(&g_lock);
}

// The table of live handles has a lock of its own: CloseHandle reaches it from any thread,
// also from inside the engine's own calls.
static SRWLOCK g_tableLock = SRWLOCK_INIT;

// SRW locks are not recursive: while one of these is in scope, calling FindEngineHandle or
// ForgetEngineHandle on the same thread would deadlock.
struct TableLock {
    TableLock()
    {
        AcquireSRWLockExclusive(&g_tableLock);
    }
    ~TableLock()
    {
        ReleaseSRWLockExclusive(&g_tableLock);
    }
};

EngineHandle *NewEngineHandle(Mount *mount, HandleKind kind)
{
    HookCloseHandle();
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return nullptr;
    EngineHandle *h = new EngineHandle();
    h->handle = event;
    h->kind = kind;
    h->mount = mount;
    mount->handles.push_back(h);
    // A value still in the table was closed past the hook: the kernel hands a value out
    // again only once it is closed.
    TableLock lock;
    g_handles[event] = h;
    return h;
}

EngineHandle *FindEngineHandle(HANDLE handle, HandleKind kind)
{
    TableLock lock;
    auto found = g_handles.find(handle);
    if (found == g_handles.end() || found->second->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second;
}

void ForgetEngineHandle(HANDLE handle)
{
    TableLock lock;
    g_handles.erase(handle);
}

void ReleaseMountHandles(Mount *mount)
{
    TableLock lock;
    for (EngineHandle *h : mount->handles) {
        auto found = g_handles.find(h->handle);
        // The value may have been closed and handed out again since, so the entry can belong to a
        // newer handle; it is erased only if it is still this one's.
        if (found != g_handles.end() && found->second == h)
            g_handles.erase(found);
        delete h;
    }
    mount->handles.clear();
}

Record *FirstInOrder(EngineHandle *h)
{
    if (h->sorted)
        return h->db->sorted.empty() ? nullptr : *h->db->sorted.begin();
    return h->db->records.empty() ? nullptr : h->db->records.begin()->second;
}

Record *NextInOrder(EngineHandle *h, Record *record)
{
    if (h->sorted) {
        auto at = h->db->sorted.find(record);
        // An unknown record and the last one both give null.
        if (at == h->db->sorted.end() || ++at == h->db->sorted.end())
            return nullptr;
        return *at;
    }
    auto at = h->db->records.find(record->oid);
    if (at == h->db->records.end() || ++at == h->db->records.end())
        return nullptr;
    return at->second;
}

void StandOn(EngineHandle *h, Record *record)
{
    h->current = record;
    if (!record)
        return;
    if (h->sorted)
        h->sortedAt = h->db->sorted.find(record);
    else
        h->createdAt = h->db->records.find(record->oid);
}

void MoveToNext(EngineHandle *h)
{
    if (!h->current)
        return;
    if (h->sorted) {
        // The iterator must still point at a live node, so StepOffRecord has to run before the
        // record is erased.
        ++h->sortedAt;
        h->current = h->sortedAt == h->db->sorted.end() ? nullptr : *h->sortedAt;
    } else {
        ++h->createdAt;
        h->current = h->createdAt == h->db->records.end() ? nullptr : h->createdAt->second;
    }
}

void StepOffRecord(Mount *mount, Record *record)
{
    for (EngineHandle *h : mount->handles)
        if (h->kind == HANDLE_DATABASE && h->current == record)
            MoveToNext(h);
}

void FollowRecord(Mount *mount, Record *record)
{
    // sortedAt may still refer to the old place, so it is looked up anew. Handles reading by id
    // are skipped, because the sort order does not touch createdAt.
    for (EngineHandle *h : mount->handles)
        if (h->kind == HANDLE_DATABASE && h->current == record && h->sorted)
            StandOn(h, record);
}
