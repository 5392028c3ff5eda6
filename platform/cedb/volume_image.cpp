/*
 * Keeps the databases and records of a volume in memory, with the bookkeeping a commit needs. A
 * record sits in its database's map by id and, if the database has a sort order, in a set ordered
 * by the key TakeSortKey draws from its data. Adding, replacing and removing keep both containers
 * and the byte totals in step. NoteChange collects what the next delta must hold, and
 * SettleChanges empties that list once the file has it.
 */
#include "platform/cedb/volume_image.h"
#include "platform/cedb/record_props.h"
#include <string.h>
#include <wchar.h>

// Per record in a frame: operation, object id, database, size.
#define RECORD_ENTRY_OVERHEAD 16

// Text is compared by character code, without regard to language, and a prefix sorts before the
// longer text. The characters are copied out because the stored data need not be aligned for them.
static int CompareKeys(const Record *a, const Record *b)
{
    if (a->keyText || b->keyText) {
        DWORD common = a->keyLength < b->keyLength ? a->keyLength : b->keyLength;
        for (DWORD i = 0; i < common; i++) {
            WCHAR ca, cb;
            memcpy(&ca, a->keyText + i, 2);
            memcpy(&cb, b->keyText + i, 2);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return a->keyLength == b->keyLength ? 0 : (a->keyLength < b->keyLength ? -1 : 1);
    }
    return a->key == b->key ? 0 : (a->key < b->key ? -1 : 1);
}

bool SortKeyLess::operator()(const Record *a, const Record *b) const
{
    if (a->hasKey != b->hasKey) {
        // Descending order does not move records without a key; this flag alone decides their end
        // of the list.
        bool unknownFirst = (sort->flags & CEDB_SORT_UNKNOWNFIRST) != 0;
        return a->hasKey ? !unknownFirst : unknownFirst;
    }
    if (a->hasKey) {
        int order = CompareKeys(a, b);
        if (sort->flags & CEDB_SORT_DESCENDING)
            order = -order;
        if (order)
            return order < 0;
    }
    // The id makes every record of a database distinct, so the set keeps records of equal keys and
    // erase finds exactly the one meant.
    return a->oid < b->oid;
}

void TakeSortKey(const SortKey &sort, Record *record)
{
    record->hasKey = false;
    record->key = 0;
    record->keyText = nullptr;
    record->keyLength = 0;
    StoredProp prop;
    if (!sort.propid || !FindStoredProp(record->data, record->size, sort.propid, &prop))
        return;
    DWORD low, high;
    memcpy(&low, prop.value, 4);
    switch (TypeFromPropID(prop.propid)) {
    case CEVT_I2:
    case CEVT_I4:
    case CEVT_BOOL:
        // Flipping the sign bit puts negative numbers first: -1 becomes 0x7FFFFFFF, 0 becomes
        // 0x80000000 and 1 becomes 0x80000001.
        record->key = (ULONGLONG)(low ^ 0x80000000u);
        break;
    case CEVT_UI2:
    case CEVT_UI4:
        record->key = low;
        break;
    case CEVT_FILETIME:
        memcpy(&high, prop.value + 4, 4);
        record->key = ((ULONGLONG)high << 32) | low;
        break;
    case CEVT_R8: {
        ULONGLONG bits;
        memcpy(&bits, prop.value, 8);
        // Negative doubles have all bits inverted, as their bits grow with the magnitude; the
        // others get the top bit. So -2.0 gives 0x3FFF..., -1.0 gives 0x400F... and 1.0 gives
        // 0xBFF0..., in rising order.
        record->key = (bits >> 63) ? ~bits : bits | (1ull << 63);
        break;
    }
    case CEVT_LPWSTR:
        if (low == NULL_TEXT_LENGTH)
            return; // a null text sorts as a missing key
        // Points into the record's data, so the key is good only as long as that data is.
        record->keyText = (const WCHAR *)(prop.value + 4);
        record->keyLength = low;
        break;
    default:
        return;
    }
    record->hasKey = true;
}

VolumeImage *NewVolumeImage()
{
    VolumeImage *image = new VolumeImage;
    // Ids start at 1, as 0 is refused as an object id when a volume is read.
    image->nextOid = 1;
    image->sequence = 0;
    image->validEnd = 0;
    image->fileSize = 0;
    image->liveBytes = 0;
    return image;
}

void FreeRecord(Record *record)
{
    if (record->ownsData)
        free((void *)record->data);
    NodePool<sizeof(Record)>::Give(record);
}

void FreeVolumeImage(VolumeImage *image)
{
    if (!image)
        return;
    // Deleted records are in no database any more, so only this list still reaches them. Changed
    // records that live on are freed with their database below; freeing them here too would free
    // them twice.
    for (Record *record : image->changes)
        if (record->deleted)
            FreeRecord(record);
    for (Database *db : image->databases) {
        for (auto &entry : db->records)
            FreeRecord(entry.second);
        delete db;
    }
    delete image;
}

Database *FindDatabaseByName(VolumeImage *image, const WCHAR *name)
{
    // Case does not count, so two databases cannot differ by case alone when a volume is read.
    for (Database *db : image->databases)
        if (_wcsicmp(db->name.c_str(), name) == 0)
            return db;
    return nullptr;
}

Database *FindDatabaseByOid(VolumeImage *image, CEOID oid)
{
    for (Database *db : image->databases)
        if (db->oid == oid)
            return db;
    return nullptr;
}

static DWORD TextEntrySize(size_t length)
{
    return 4 + (((DWORD)length * 2 + 3) & ~3u);
}

DWORD DatabaseEntrySize(const Database *db)
{
    // Six words: kind, id, type, sort property, sort flags and property count, as PutDatabase
    // writes them.
    DWORD size = 6 * 4 + TextEntrySize(db->name.size());
    for (const PropSpec &spec : db->props)
        size += 4 + TextEntrySize(spec.name.size());
    return size;
}

Record *FindRecord(Database *db, CEOID oid)
{
    auto found = db->records.find(oid);
    return found == db->records.end() ? nullptr : found->second;
}

Record *AddRecord(VolumeImage *image, Database *db, CEOID oid, const BYTE *data, DWORD size,
                  bool owned)
{
    // The pool hands out raw memory, so every field has to be set here or in TakeSortKey. The id
    // must not be in the database yet.
    Record *record = (Record *)NodePool<sizeof(Record)>::Take();
    record->oid = oid;
    record->database = db->oid;
    record->data = data;
    record->size = size;
    record->ownsData = owned;
    record->committed = false;
    record->changed = false;
    record->deleted = false;
    TakeSortKey(db->sort, record);
    // Records arrive mostly in creation order, and often in sort order too.
    db->records.emplace_hint(db->records.end(), oid, record);
    if (db->sort.propid)
        db->sorted.insert(db->sorted.end(), record);
    db->dataBytes += size;
    image->liveBytes += RECORD_ENTRY_OVERHEAD + size;
    return record;
}

void ReplaceRecordData(VolumeImage *image, Database *db, Record *record, const BYTE *data,
                       DWORD size, bool owned)
{
    // Must happen while the old key and its text are intact, since the set finds the record by
    // them.
    if (db->sort.propid)
        db->sorted.erase(record);
    // A shrinking record works too: the unsigned difference wraps, and the addition wraps back.
    db->dataBytes += (ULONGLONG)size - record->size;
    image->liveBytes += (ULONGLONG)size - record->size;
    if (record->ownsData)
        free((void *)record->data);
    record->data = data;
    record->size = size;
    record->ownsData = owned;
    TakeSortKey(db->sort, record);
    if (db->sort.propid)
        db->sorted.insert(record);
}

void RemoveRecord(VolumeImage *image, Database *db, Record *record)
{
    if (db->sort.propid)
        db->sorted.erase(record);
    db->records.erase(record->oid);
    db->dataBytes -= record->size;
    image->liveBytes -= RECORD_ENTRY_OVERHEAD + record->size;
    // The record stays readable in the change list, because BuildDelta still needs its id and
    // whether it was committed.
    record->deleted = true;
    NoteChange(image, record);
}

void NoteChange(VolumeImage *image, Record *record)
{
    // Listing a record twice would write it twice and, if deleted, free it twice.
    if (record->changed)
        return;
    record->changed = true;
    image->changes.push_back(record);
}

void SettleChanges(VolumeImage *image)
{
    for (Record *record : image->changes) {
        if (record->deleted) {
            FreeRecord(record);
            continue;
        }
        record->changed = false;
        record->committed = true;
    }
    image->changes.clear();
    for (Database *db : image->newDatabases)
        db->committed = true;
    image->newDatabases.clear();
}
