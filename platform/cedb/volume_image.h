#pragma once
// A volume held in memory while mounted (and kept between mounts of this process): its
// databases, their records in creation order and in sort order, and what the current
// mount changed.
#include "platform/cedb/cedb.h"
#include "platform/cedb/node_pool.h"
#include <map>
#include <set>
#include <string>
#include <vector>

struct Record {
    CEOID oid;
    CEOID database;
    const BYTE *data; // stored properties (record_props.h)
    DWORD size;
    bool ownsData;  // else data lies in the image's file copy
    bool committed; // the volume file holds it
    bool changed;   // listed in the image's changes
    bool deleted;
    // Sort key, taken from the data whenever it changes.
    bool hasKey;
    ULONGLONG key;        // numeric keys, mapped so that unsigned order is value order
    const WCHAR *keyText; // text keys
    DWORD keyLength;
};

struct SortKey {
    CEPROPID propid; // 0: no sort order
    DWORD flags;
};

// Records of equal keys keep the order of their creation (ascending object id), in both
// directions.
struct SortKeyLess {
    const SortKey *sort;
    bool operator()(const Record *a, const Record *b) const;
};

// Takes the record's key for the sort order from its data.
void TakeSortKey(const SortKey &sort, Record *record);

struct PropSpec {
    CEPROPID propid;
    std::wstring name;
    bool hasName;
};

typedef std::map<CEOID, Record *, std::less<CEOID>, NodeAllocator<std::pair<const CEOID, Record *>>>
    RecordsById;
typedef std::set<Record *, SortKeyLess, NodeAllocator<Record *>> RecordsByKey;

struct Database {
    CEOID oid;
    std::wstring name;
    DWORD type;
    SortKey sort;
    std::vector<PropSpec> props;
    RecordsById records; // creation order
    RecordsByKey sorted;
    ULONGLONG dataBytes;
    bool committed;
    Database()
        : oid(0), type(0), sort{0, 0}, sorted(SortKeyLess{&sort}), dataBytes(0), committed(false)
    {
    }
};

struct VolumeImage {
    std::vector<Database *> databases;
    CEOID nextOid;
    ULONGLONG sequence; // of the last frame in the file
    ULONGLONG validEnd; // end of the last good frame
    ULONGLONG fileSize;
    ULONGLONG liveBytes; // size a compacted file would have
    std::vector<BYTE> fileCopy;
    std::vector<Record *> changes;        // records written or deleted since the last commit
    std::vector<Database *> newDatabases; // created since the last commit
};

VolumeImage *NewVolumeImage();
void FreeVolumeImage(VolumeImage *image);

Database *FindDatabaseByName(VolumeImage *image, const WCHAR *name);
Database *FindDatabaseByOid(VolumeImage *image, CEOID oid);
// Size of the database's definition in a frame.
DWORD DatabaseEntrySize(const Database *db);

Record *FindRecord(Database *db, CEOID oid);
// Adds a record with its data (taken over when owned) to the database.
Record *AddRecord(VolumeImage *image, Database *db, CEOID oid, const BYTE *data, DWORD size,
                  bool owned);
void ReplaceRecordData(VolumeImage *image, Database *db, Record *record, const BYTE *data,
                       DWORD size, bool owned);
// Takes the record out of its database; it is freed once the change is committed.
void RemoveRecord(VolumeImage *image, Database *db, Record *record);
void NoteChange(VolumeImage *image, Record *record);
void FreeRecord(Record *record);

// After a commit: the changes are in the file.
void SettleChanges(VolumeImage *image);
