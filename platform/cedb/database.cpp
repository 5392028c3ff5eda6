// Databases of a mounted volume and their records.
#include "platform/cedb/engine.h"
#include "platform/cedb/record_props.h"
#include <algorithm>
#include <string.h>
#include <wchar.h>

// The flags that reading, opening and sort orders accept; any other bit is refused with
// ERROR_INVALID_PARAMETER.
#define READ_FLAGS CEDB_ALLOWREALLOC
#define OPEN_FLAGS CEDB_AUTOINCREMENT
#define SORT_FLAGS (CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST)

// The 0 serves both as the null object id and as FALSE. CeOpenDatabaseInSession reports failure
// with INVALID_HANDLE_VALUE, so it sets its errors itself.
static int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Every known type except a blob can be a sort key.
static int IsSortableType(CEPROPID propid)
{
    return IsKnownPropType(propid) && TypeFromPropID(propid) != CEVT_BLOB;
}

// A sort order as the engine keeps it: one key property.
static int TakeSortSpec(const SORTORDERSPECEX *spec, SortKey *sort)
{
    // Exactly one key property is accepted. The output is written only after all checks pass, so a
    // refused order leaves it as it was.
    if (spec->wVersion != SORTORDERSPECEX_VERSION || spec->wNumProps != 1 || spec->wKeyFlags != 0 ||
        !IsSortableType(spec->rgPropID[0]) || (spec->rgdwFlags[0] & ~SORT_FLAGS))
        return 0;
    sort->propid = spec->rgPropID[0];
    sort->flags = spec->rgdwFlags[0];
    return 1;
}

CEOID CeCreateDatabaseWithProps(PCEGUID pGuid, CEDBASEINFOEX *pInfo, DWORD cProps,
                                CEPROPSPEC *prgProps)
{
    // Held until the function returns, as in the other entry points here, because mounts, images
    // and handles are shared between calls.
    EngineLock lock;
    Mount *mount = FindMount(pGuid);
    if (!mount)
        return Fail(ERROR_INVALID_PARAMETER);
    const DWORD known = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
    // A name is required, while type and sort order are optional and default to 0 and unsorted.
    if (!pInfo || pInfo->wVersion != CEDBASEINFOEX_VERSION || (pInfo->dwFlags & ~known) ||
        !(pInfo->dwFlags & CEDB_VALIDNAME) || (cProps && !prgProps) || cProps > 0xFFFF)
        return Fail(ERROR_INVALID_PARAMETER);
    // The search for the terminator stops at the end of the array. A result equal to
    // CEDB_MAXDBASENAMELEN means there was none, so the longest valid name is one character
    // shorter.
    size_t nameLength = wcsnlen(pInfo->szDbaseName, CEDB_MAXDBASENAMELEN);
    if (nameLength == 0 || nameLength == CEDB_MAXDBASENAMELEN)
        return Fail(ERROR_INVALID_PARAMETER);
    SortKey sort = {0, 0};
    if (pInfo->dwFlags & CEDB_VALIDSORTSPEC) {
        // Giving the sort flag with zero sort orders is allowed and leaves the database unsorted.
        if (pInfo->wNumSortOrder > 1 ||
            (pInfo->wNumSortOrder == 1 && !TakeSortSpec(&pInfo->rgSortSpecs[0], &sort)))
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // Belongs to this function until it is put in the image's lists, so each refusal before that
    // has to delete it.
    Database *db = new Database;
    for (DWORD i = 0; i < cProps; i++) {
        const CEPROPSPEC &given = prgProps[i];
        PropSpec spec;
        spec.propid = given.propid;
        spec.hasName = given.pwszPropName != nullptr;
        // Looking one character past the limit is enough to tell a name that is too long, without
        // reading the rest of it.
        size_t length = spec.hasName ? wcsnlen(given.pwszPropName, CEDB_MAXPROPNAMELEN + 1) : 0;
        if (given.wVersion != CEPROPSPEC_VERSION || given.dwFlags != 0 ||
            !IsKnownPropType(given.propid) || length > CEDB_MAXPROPNAMELEN) {
            delete db;
            return Fail(ERROR_INVALID_PARAMETER);
        }
        if (spec.hasName)
            spec.name.assign(given.pwszPropName, length);
        db->props.push_back(spec);
    }
    VolumeImage *image = mount->image;
    db->name.assign(pInfo->szDbaseName, nameLength);
    // Names are unique within a volume. The check comes before the object id is taken, so a
    // refused name uses up no id.
    if (FindDatabaseByName(image, db->name.c_str())) {
        delete db;
        return Fail(ERROR_ALREADY_EXISTS);
    }
    db->oid = image->nextOid++;
    db->type = (pInfo->dwFlags & CEDB_VALIDTYPE) ? pInfo->dwDbaseType : 0;
    db->sort = sort;
    // No refusal follows from here on, and the image's lists now hold the pointer. The entry's
    // size is added to liveBytes so that the total matches the lists.
    image->databases.push_back(db);
    image->newDatabases.push_back(db);
    image->liveBytes += DatabaseEntrySize(db);
    return db->oid;
}

HANDLE CeOpenDatabaseInSession(HANDLE hSession, PCEGUID pGuid, PCEOID poid, LPWSTR lpszName,
                               SORTORDERSPECEX *pSort, DWORD dwFlags, CENOTIFYREQUEST *pRequest)
{
    EngineLock lock;
    EngineHandle *session = FindEngineHandle(hSession, HANDLE_SESSION);
    if (!session)
        return INVALID_HANDLE_VALUE;
    // The volume must be the one the session was opened on, and there must be a name or a non-zero
    // object id. If both are given, the name decides.
    if (!pGuid || memcmp(pGuid, &session->mount->guid, sizeof(CEGUID)) != 0 ||
        (dwFlags & ~OPEN_FLAGS) || (!lpszName && (!poid || !*poid))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (pRequest) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    VolumeImage *image = session->mount->image;
    Database *db = lpszName ? FindDatabaseByName(image, lpszName) : FindDatabaseByOid(image, *poid);
    if (!db) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SortKey sort = {0, 0};
    // A database has just one sorted index, so the order asked for must match its own in both
    // property and flags. Without pSort the handle goes by object id, even if the database is
    // sorted.
    if (pSort && (!TakeSortSpec(pSort, &sort) || sort.propid != db->sort.propid ||
                  sort.flags != db->sort.flags)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    EngineHandle *h = NewEngineHandle(session->mount, HANDLE_DATABASE);
    if (!h)
        return INVALID_HANDLE_VALUE;
    h->db = db;
    h->sorted = pSort != nullptr;
    h->autoIncrement = (dwFlags & CEDB_AUTOINCREMENT) != 0;
    // Tells a new handle, which has yet to stand anywhere, from one whose current record is null
    // because there is nothing to stand on.
    h->unmoved = true;
    // Tells a caller who opened by name which object id the database has.
    if (poid)
        *poid = db->oid;
    return h->handle;
}

// A record without a key equals nothing, not even another one without a key. Text must match in
// length and in each 16-bit unit, so "ab" and "Ab" differ; a text key never equals a number.
static int KeyEquals(const Record *a, const Record *b)
{
    if (!a->hasKey || !b->hasKey)
        return 0;
    if (a->keyText || b->keyText)
        return a->keyText && b->keyText && a->keyLength == b->keyLength &&
               memcmp(a->keyText, b->keyText, a->keyLength * 2) == 0;
    return a->key == b->key;
}

// The first record, in the handle's sort order, whose key equals the value.
static Record *FirstEqual(EngineHandle *h, const CEPROPVAL *value)
{
    // A size of 0 means the value cannot be stored, so no record can hold it and the seek ends as
    // not found.
    DWORD valueSize = StoredValueSize(value);
    if (!valueSize)
        return nullptr;
    // The value is laid out as in a record, a 4-byte property id and then the data, so that
    // TakeSortKey derives the probe's key just as it does for real records.
    std::vector<BYTE> data(4 + valueSize);
    StoreProp(data.data(), value);
    // Object ids start at 1: a probe of id 0 comes before every record of its key.
    Record probe = {};
    probe.data = data.data();
    probe.size = (DWORD)data.size();
    TakeSortKey(h->db->sort, &probe);
    if (!probe.hasKey)
        return nullptr;
    // With key 5 in records 3 and 7, the probe (5, id 0) lands on record 3. With no key 5 it lands
    // on the next key or the end, which is why the key is compared again.
    auto at = h->db->sorted.lower_bound(&probe);
    return at != h->db->sorted.end() && KeyEquals(*at, &probe) ? *at : nullptr;
}

// A count of 0 gives the starting record itself; running past the last record, or starting from
// null, gives null.
static Record *StepForward(EngineHandle *h, Record *from, DWORD count)
{
    while (from && count--)
        from = NextInOrder(h, from);
    return from;
}

static Record *LastInOrder(EngineHandle *h)
{
    if (h->sorted)
        return h->db->sorted.empty() ? nullptr : *h->db->sorted.rbegin();
    return h->db->records.empty() ? nullptr : h->db->records.rbegin()->second;
}

// Counts from the first record, so the cost grows with the position. The seek calls it only when
// the caller asks for the index.
static DWORD PlaceInOrder(EngineHandle *h, Record *record)
{
    DWORD index = 0;
    for (Record *r = FirstInOrder(h); r && r != record; r = NextInOrder(h, r))
        index++;
    return index;
}

// Null when the record is the first in the handle's order or is not in it at all.
static Record *PreviousInOrder(EngineHandle *h, Record *record)
{
    if (h->sorted) {
        auto at = h->db->sorted.find(record);
        return at == h->db->sorted.begin() || at == h->db->sorted.end() ? nullptr : *--at;
    }
    auto at = h->db->records.find(record->oid);
    return at == h->db->records.begin() || at == h->db->records.end() ? nullptr : (--at)->second;
}

CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                       LPDWORD lpdwIndex)
{
    EngineLock lock;
    EngineHandle *h = FindEngineHandle(hDatabase, HANDLE_DATABASE);
    if (!h)
        return 0;
    Record *found = nullptr;
    switch (dwSeekType) {
    case CEDB_SEEK_CEOID: {
        found = FindRecord(h->db, (CEOID)dwValue);
        break;
    }
    case CEDB_SEEK_BEGINNING:
        found = StepForward(h, FirstInOrder(h), (DWORD)dwValue);
        break;
    case CEDB_SEEK_END:
        // The value counts back from the last record: among five records, 0 finds the fifth and 1
        // the fourth.
        found = LastInOrder(h);
        for (DWORD_PTR i = 0; found && i < dwValue; i++)
            found = PreviousInOrder(h, found);
        break;
    case CEDB_SEEK_CURRENT:
        // A handle that has not moved yet counts from the first record, so a step of 2 lands on
        // the third. Once nothing is current, the seek finds nothing.
        found = StepForward(h, h->unmoved ? FirstInOrder(h) : h->current, (DWORD)dwValue);
        break;
    case CEDB_SEEK_VALUEFIRSTEQUAL: {
        const CEPROPVAL *value = (const CEPROPVAL *)dwValue;
        // Only a handle opened with a sort order can seek by value, and the value must be of the
        // sort property.
        if (!h->sorted || !value || wNumVals != 1 || value->propid != h->db->sort.propid)
            return Fail(ERROR_INVALID_PARAMETER);
        found = FirstEqual(h, value);
        break;
    }
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Returning before StandOn leaves the handle where it was when a seek fails.
    if (!found)
        return Fail(ERROR_NOT_FOUND);
    h->unmoved = false;
    StandOn(h, found);
    if (lpdwIndex)
        *lpdwIndex = PlaceInOrder(h, found);
    return found->oid;
}

// Finds the stored properties asked for (all of them when ids is null); the next stored
// property is tried first, since callers ask in the order they write. Marks missing ones
// with a null value pointer. Returns the bytes a read needs, CEPROPVAL array included.
static DWORD CollectProps(const Record *record, const CEPROPID *ids, WORD count, StoredProp *found)
{
    // Has to add up exactly what FillRead writes: the array of values, then the extra data of each
    // property found.
    DWORD needed = count * sizeof(CEPROPVAL);
    DWORD next = 0;
    int malformed;
    for (WORD i = 0; i < count; i++) {
        DWORD offset = next;
        StoredProp *prop = &found[i];
        bool hit = NextStoredProp(record->data, record->size, &offset, prop, &malformed) &&
                   (!ids || prop->propid == ids[i]);
        // With ids null, count must come from PropCount: the walk above then hits every time and
        // ids is never read.
        if (!hit && FindStoredProp(record->data, record->size, ids[i], prop)) {
            hit = true;
            // Continues after the property the search found. With A, B, C stored and A, C asked
            // for, B is tried for C and fails, the search finds C, and the next try starts behind
            // it.
            offset = (DWORD)(prop->value + prop->size - record->data);
        }
        if (!hit) {
            // The first try may have left a different property here, so both fields are
            // overwritten. The place for the next try stays unchanged.
            prop->propid = ids[i];
            prop->value = nullptr;
            continue;
        }
        next = offset;
        needed += ReadExtraSize(prop);
    }
    return needed;
}

// The buffer starts with the CEPROPVAL array; the extra data follows it, one property after
// another, as LoadProp moves the pointer on.
static void FillRead(const StoredProp *found, WORD count, BYTE *buffer)
{
    CEPROPVAL *values = (CEPROPVAL *)buffer;
    BYTE *extra = buffer + count * sizeof(CEPROPVAL);
    for (WORD i = 0; i < count; i++) {
        if (found[i].value) {
            LoadProp(&found[i], &values[i], &extra);
        } else {
            memset(&values[i], 0, sizeof(values[i]));
            values[i].propid = found[i].propid;
            values[i].wFlags = CEDB_PROPNOTFOUND;
        }
    }
}

static WORD PropCount(const Record *record)
{
    DWORD offset = 0;
    WORD count = 0;
    StoredProp prop;
    int malformed;
    while (NextStoredProp(record->data, record->size, &offset, &prop, &malformed))
        count++;
    return count;
}

CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID *prgPropID,
                          LPBYTE *lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap)
{
    EngineLock lock;
    EngineHandle *h = FindEngineHandle(hDbase, HANDLE_DATABASE);
    if (!h)
        return 0;
    // A null id list asks for all properties, but a list with a count of 0 is refused.
    if ((dwFlags & ~READ_FLAGS) || !lpcPropID || !lplpBuffer || !lpcbBuffer ||
        (prgPropID && *lpcPropID == 0))
        return Fail(ERROR_INVALID_PARAMETER);
    // The first read on a new handle takes the first record in its order. In an empty database
    // nothing becomes current, and the read ends with ERROR_NO_MORE_ITEMS.
    if (h->unmoved) {
        StandOn(h, FirstInOrder(h));
        h->unmoved = false;
    }
    Record *record = h->current;
    if (!record)
        return Fail(ERROR_NO_MORE_ITEMS);
    WORD count = prgPropID ? *lpcPropID : PropCount(record);
    // Up to 16 properties fit on the stack, so small reads need no allocation for this list.
    StoredProp few[16];
    std::vector<StoredProp> many(count > 16 ? count : 0);
    StoredProp *found = count > 16 ? many.data() : few;
    DWORD needed = CollectProps(record, prgPropID, count, found);
    // Without CEDB_ALLOWREALLOC the caller learns the size needed and the handle stays put, so the
    // same record can be read again with a larger buffer.
    if (!*lplpBuffer || *lpcbBuffer < needed) {
        if (!(dwFlags & CEDB_ALLOWREALLOC)) {
            *lpcbBuffer = needed;
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        HANDLE heap = hHeap ? hHeap : GetProcessHeap();
        // An existing buffer must come from this same heap. If growing fails, the old block stays
        // valid and the caller's pointer and size are unchanged.
        LPBYTE grown = *lplpBuffer ? (LPBYTE)HeapReAlloc(heap, 0, *lplpBuffer, needed)
                                   : (LPBYTE)HeapAlloc(heap, 0, needed);
        if (!grown)
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        *lplpBuffer = grown;
        *lpcbBuffer = needed;
    }
    FillRead(found, count, *lplpBuffer);
    if (!prgPropID)
        *lpcPropID = count;
    // Moves on only after a complete read. The record was picked up earlier, so the id returned is
    // that of the record read, not of the next one.
    if (h->autoIncrement)
        MoveToNext(h);
    return record->oid;
}

// The record's stored properties with the written ones put in (replacing, or removing
// those marked CEDB_PROPDELETE); new properties follow the kept ones. A property given
// twice takes its last value.
static BYTE *MergeProps(const Record *old, const CEPROPVAL *values, WORD count, DWORD *size)
{
    // Written ids in order, each with the place of its last value; up to 65535 of them.
    std::vector<std::pair<CEPROPID, WORD>> written(count);
    for (WORD i = 0; i < count; i++)
        written[i] = {values[i].propid, i};
    // Pairs sort by id and then by place, so the last of each run is the value that counts. For
    // A=1, B=2, A=3 the order is (A,0), (A,2), (B,1), and places 2 and 1 are taken. If that last
    // value is a delete, the earlier ones are dropped too.
    std::sort(written.begin(), written.end());
    std::vector<bool> taken(count, false);
    for (size_t i = 0; i < written.size(); i++)
        if (i + 1 == written.size() || written[i + 1].first != written[i].first)
            taken[written[i].second] = !(values[written[i].second].wFlags & CEDB_PROPDELETE);
    auto isWritten = [&](CEPROPID propid) {
        // Place 0 is the lowest possible, so the search lands on the first entry of the id if
        // there is one.
        auto at = std::lower_bound(written.begin(), written.end(), std::make_pair(propid, (WORD)0));
        return at != written.end() && at->first == propid;
    };
    // This pass only measures, and the one after the allocation copies. Both must choose
    // properties by the same conditions, or the copy would not fit the block.
    DWORD total = 0, props = 0;
    StoredProp prop;
    DWORD offset = 0;
    int malformed;
    if (old)
        while (NextStoredProp(old->data, old->size, &offset, &prop, &malformed))
            if (!isWritten(prop.propid)) {
                total += 4 + prop.size;
                props++;
            }
    for (WORD i = 0; i < count; i++)
        if (taken[i]) {
            total += 4 + StoredValueSize(&values[i]);
            props++;
        }
    if (total > MAX_RECORD_BYTES || props > MAX_RECORD_PROPS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A record whose properties are all removed has size 0. malloc(0) may return null, which would
    // look like running out of memory, so a few bytes are requested.
    BYTE *data = (BYTE *)malloc(total ? total : 4);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BYTE *out = data;
    offset = 0;
    if (old)
        while (NextStoredProp(old->data, old->size, &offset, &prop, &malformed))
            if (!isWritten(prop.propid)) {
                memcpy(out, &prop.propid, 4);
                memcpy(out + 4, prop.value, prop.size);
                out += 4 + prop.size;
            }
    for (WORD i = 0; i < count; i++)
        if (taken[i])
            out = StoreProp(out, &values[i]);
    *size = (DWORD)(out - data);
    return data;
}

CEOID CeWriteRecordProps(HANDLE hDbase, CEOID oidRecord, WORD cPropID, CEPROPVAL *rgPropVal)
{
    EngineLock lock;
    EngineHandle *h = FindEngineHandle(hDbase, HANDLE_DATABASE);
    if (!h)
        return 0;
    if (cPropID == 0 || !rgPropVal)
        return Fail(ERROR_INVALID_PARAMETER);
    // Every value is checked before anything changes, so one bad value leaves the record
    // untouched. A delete mark needs no storable value.
    for (WORD i = 0; i < cPropID; i++)
        if (!IsKnownPropType(rgPropVal[i].propid) || (rgPropVal[i].wFlags & ~CEDB_PROPDELETE) ||
            (!(rgPropVal[i].wFlags & CEDB_PROPDELETE) && !StoredValueSize(&rgPropVal[i])))
            return Fail(ERROR_INVALID_PARAMETER);
    VolumeImage *image = h->mount->image;
    Record *record = nullptr;
    // Object id 0 asks for a new record; any other id must belong to a record of this database.
    if (oidRecord) {
        record = FindRecord(h->db, oidRecord);
        if (!record)
            return Fail(ERROR_INVALID_PARAMETER);
    }
    DWORD size;
    BYTE *data = MergeProps(record, rgPropVal, cPropID, &size);
    if (!data)
        return 0;
    if (record) {
        // The new data is in place before FollowRecord runs. It is given the whole mount, since
        // handles other than this one may stand on the same record.
        ReplaceRecordData(image, h->db, record, data, size, true);
        FollowRecord(h->mount, record);
    } else {
        // The id is drawn only after the merge has succeeded, so a refused write uses none.
        record = AddRecord(image, h->db, image->nextOid++, data, size, true);
    }
    NoteChange(image, record);
    return record->oid;
}

BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord)
{
    EngineLock lock;
    EngineHandle *h = FindEngineHandle(hDatabase, HANDLE_DATABASE);
    if (!h)
        return FALSE;
    Record *record = oidRecord ? FindRecord(h->db, oidRecord) : nullptr;
    if (!record)
        return Fail(ERROR_INVALID_PARAMETER);
    // Handles of the mount that stand on the record have to leave it first, or they would keep a
    // pointer to a record that is gone.
    StepOffRecord(h->mount, record);
    RemoveRecord(h->mount->image, h->db, record);
    return TRUE;
}

BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo)
{
    EngineLock lock;
    EngineHandle *h = FindEngineHandle(hDbase, HANDLE_DATABASE);
    if (!h)
        return FALSE;
    if (!lpDBInfo || lpDBInfo->wVersion != BY_HANDLE_DB_INFORMATION_VERSION)
        return Fail(ERROR_INVALID_PARAMETER);
    const Database *db = h->db;
    // Clearing also wipes the version the caller set, hence the assignment below. The zeros leave
    // the name terminated after the bounded copy and the sort order count at 0 for an unsorted
    // database.
    memset(lpDBInfo, 0, sizeof(*lpDBInfo));
    lpDBInfo->wVersion = BY_HANDLE_DB_INFORMATION_VERSION;
    lpDBInfo->guidVol = h->mount->guid;
    lpDBInfo->oidDbase = db->oid;
    CEDBASEINFOEX *info = &lpDBInfo->infDatabase;
    info->wVersion = CEDBASEINFOEX_VERSION;
    info->dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
    wcsncpy(info->szDbaseName, db->name.c_str(), CEDB_MAXDBASENAMELEN - 1);
    info->dwDbaseType = db->type;
    info->dwNumRecords = (DWORD)db->records.size();
    info->dwSize = (DWORD)db->dataBytes;
    if (db->sort.propid) {
        info->wNumSortOrder = 1;
        info->rgSortSpecs[0].wVersion = SORTORDERSPECEX_VERSION;
        info->rgSortSpecs[0].wNumProps = 1;
        info->rgSortSpecs[0].rgPropID[0] = db->sort.propid;
        info->rgSortSpecs[0].rgdwFlags[0] = db->sort.flags;
    }
    return TRUE;
}
