/*
 * Turns the bytes of a volume into a VolumeImage and back. ParseVolume checks the header, then
 * walks the frames in file order: GoodFrameAt proves a frame's length and checksum, and ApplyFrame
 * replays its entries through a Reader into the image. BuildSnapshot and BuildDelta write the same
 * entries with the Put functions, between BeginFrame and EndFrame. Reading and writing share one
 * layout, so an entry changed on one side must change on the other and in the size functions too.
 * The code works on byte vectors and leaves file access to its callers.
 */
#include "platform/cedb/volume_file.h"
#include "platform/cedb/checksum.h"
#include "platform/cedb/record_props.h"
#include <string.h>

static const BYTE VOLUME_MAGIC[8] = {'N', 'V', 'C', 'E', 'D', 'B', '\r', '\n'};
#define VOLUME_FORMAT_VERSION 1
#define FRAME_MAGIC 0x52464E56u // "VNFR"

// The first word of an entry tells its kind; ApplyFrame refuses a frame with a kind other than
// these.
#define ENTRY_DATABASE 1
#define ENTRY_RECORD 2
#define ENTRY_DELETE 3

// Copies instead of casting, so p needs no alignment. The caller has to know that four bytes are
// there.
static DWORD Word(const BYTE *p)
{
    DWORD value;
    memcpy(&value, p, 4);
    return value;
}

static ULONGLONG Quad(const BYTE *p)
{
    ULONGLONG value;
    memcpy(&value, p, 8);
    return value;
}

static void PutWord(std::vector<BYTE> *out, DWORD value)
{
    size_t at = out->size();
    out->resize(at + 4);
    memcpy(out->data() + at, &value, 4);
}

// Pads with zeros to a multiple of four, so that the next entry field starts on a word: the 6
// bytes of a three-letter name take 8, and 0 bytes take none.
static void PutBytes(std::vector<BYTE> *out, const void *bytes, size_t count)
{
    size_t at = out->size();
    out->resize(at + ((count + 3) & ~(size_t)3));
    if (count)
        memcpy(out->data() + at, bytes, count);
    memset(out->data() + at + count, 0, out->size() - at - count);
}

// A missing text is the word NULL_TEXT_LENGTH alone, which keeps it apart from an empty one, whose
// length word is 0. The length counts characters, not bytes.
static void PutText(std::vector<BYTE> *out, const std::wstring &text, bool present)
{
    if (!present) {
        PutWord(out, NULL_TEXT_LENGTH);
        return;
    }
    PutWord(out, (DWORD)text.size());
    PutBytes(out, text.data(), text.size() * 2);
}

// Reads entries of a frame's payload; every read is checked against the payload's end.
struct Reader {
    const BYTE *p;
    const BYTE *end;
    // Stays set once a read has failed, so a caller can read several fields in a row and test it
    // once at the end.
    bool failed;
    DWORD word()
    {
        if (end - p < 4) {
            failed = true;
            return 0;
        }
        DWORD value = Word(p);
        p += 4;
        return value;
    }
    const BYTE *bytes(DWORD count)
    {
        DWORD padded = (count + 3) & ~3u;
        // The limit on count must stay beside the comparison with what is left: a count of
        // 0xFFFFFFFE wraps to a padded size of 0, which would fit anywhere.
        if (failed || count > MAX_RECORD_BYTES || (DWORD)(end - p) < padded) {
            failed = true;
            return nullptr;
        }
        const BYTE *start = p;
        p += padded;
        return start;
    }
    bool text(std::wstring *out, bool *present)
    {
        DWORD length = word();
        *present = length != NULL_TEXT_LENGTH;
        // A null text is a success with an empty string. A length word that could not be read
        // comes through here too, and returns false.
        if (failed || !*present) {
            out->clear();
            return !failed;
        }
        // The length is bounded before it is doubled, so a damaged one cannot wrap into a small
        // byte count.
        const BYTE *chars = length <= CEDB_MAXPROPNAMELEN ? bytes(length * 2) : nullptr;
        if (!chars) {
            failed = true;
            return false;
        }
        out->assign((const WCHAR *)chars, length);
        return true;
    }
};

// Without a property there is nothing to sort by, so flags must be 0 as well. A blob is refused
// because TakeSortKey makes no key from one.
static int IsSupportedSort(const SortKey &sort)
{
    if (!sort.propid)
        return sort.flags == 0;
    WORD type = TypeFromPropID(sort.propid);
    return IsKnownPropType(sort.propid) && type != CEVT_BLOB &&
           (sort.flags & ~(CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST)) == 0;
}

static int ApplyDatabaseEntry(Reader *in, VolumeImage *image)
{
    Database *db = new Database;
    db->oid = in->word();
    db->type = in->word();
    db->sort.propid = in->word();
    db->sort.flags = in->word();
    DWORD propCount = in->word();
    bool present;
    in->text(&db->name, &present);
    // ParseVolume has already set image->nextOid from this frame's header, so an id at or above it
    // was never handed out. A failed read shows up here at the latest, before propCount is used
    // for the loop.
    int ok = !in->failed && present && !db->name.empty() &&
             db->name.size() < CEDB_MAXDBASENAMELEN && db->oid && db->oid < image->nextOid &&
             IsSupportedSort(db->sort) && propCount <= 0xFFFF &&
             !FindDatabaseByName(image, db->name.c_str()) && !FindDatabaseByOid(image, db->oid);
    for (DWORD i = 0; ok && i < propCount; i++) {
        PropSpec spec;
        spec.propid = in->word();
        ok = in->text(&spec.name, &spec.hasName) && IsKnownPropType(spec.propid);
        db->props.push_back(spec);
    }
    if (!ok) {
        delete db;
        return 0;
    }
    db->committed = true;
    // From here the image owns db; until now a refusal had to delete it.
    image->databases.push_back(db);
    image->liveBytes += DatabaseEntrySize(db);
    return 1;
}

static int ApplyRecordEntry(Reader *in, VolumeImage *image, Database **lastDb)
{
    CEOID oid = in->word();
    CEOID dbOid = in->word();
    DWORD size = in->word();
    // The data is not copied: the record points into image->fileCopy, so that vector must not
    // change or go away while such records live.
    const BYTE *data = in->bytes(size);
    if (!data || size % 4 || !oid || oid >= image->nextOid || !IsWellFormedRecord(data, size))
        return 0;
    // Records of one database follow each other; save the lookup.
    Database *db = *lastDb && (*lastDb)->oid == dbOid ? *lastDb : FindDatabaseByOid(image, dbOid);
    if (!db)
        return 0;
    *lastDb = db;
    // Ids grow with creation: an id above the database's last one is a new record.
    bool known = !db->records.empty() && oid <= db->records.rbegin()->first;
    // In a snapshot the ids of a database ascend, so its records skip this lookup. In a delta, an
    // id up to the last one may be a rewrite of a record or one the map does not hold.
    Record *record = known ? FindRecord(db, oid) : nullptr;
    if (record) {
        ReplaceRecordData(image, db, record, data, size, false);
    } else {
        record = AddRecord(image, db, oid, data, size, false);
    }
    record->committed = true;
    return 1;
}

// The entry holds only the object id, so the databases are searched in turn. An unknown id fails
// the frame, which is why BuildDelta must not write deletions of records the file never held.
static int ApplyDeleteEntry(Reader *in, VolumeImage *image)
{
    CEOID oid = in->word();
    for (Database *db : image->databases) {
        Record *record = FindRecord(db, oid);
        if (record) {
            RemoveRecord(image, db, record);
            return 1;
        }
    }
    return 0;
}

static int ApplyFrame(const BYTE *payload, DWORD size, VolumeImage *image)
{
    Reader in = {payload, payload + size, false};
    Database *lastDb = nullptr;
    // GoodFrameAt has made sure that the payload is a multiple of four, and entries are padded to
    // words, so the loop ends exactly at the end or with a failed read.
    while (in.p < in.end) {
        DWORD kind = in.word();
        int ok = 0;
        if (kind == ENTRY_DATABASE)
            ok = ApplyDatabaseEntry(&in, image);
        else if (kind == ENTRY_RECORD)
            ok = ApplyRecordEntry(&in, image, &lastDb);
        else if (kind == ENTRY_DELETE)
            ok = ApplyDeleteEntry(&in, image);
        if (!ok || in.failed)
            return 0;
    }
    // Deleted records were only needed to check the frame.
    SettleChanges(image);
    return 1;
}

// Length of the whole frame at offset when it is complete and its checksum holds, else 0.
static ULONGLONG GoodFrameAt(const std::vector<BYTE> &bytes, ULONGLONG offset)
{
    ULONGLONG left = bytes.size() - offset;
    // Comes first because the subtraction below would wrap for a shorter rest. The smallest frame
    // has 28 bytes: a header, no payload and the checksum.
    if (left < FRAME_HEADER_SIZE + FRAME_TRAILER_SIZE)
        return 0;
    const BYTE *frame = bytes.data() + offset;
    DWORD payload = Word(frame + 4);
    if (Word(frame) != FRAME_MAGIC || payload % 4 ||
        payload > left - FRAME_HEADER_SIZE - FRAME_TRAILER_SIZE)
        return 0;
    DWORD stored = Word(frame + FRAME_HEADER_SIZE + payload);
    // The checksum covers the header as well as the payload, so the sequence number, next object
    // id and kind are proven along with the entries.
    if (Crc32c(frame, FRAME_HEADER_SIZE + payload) != stored)
        return 0;
    return FRAME_HEADER_SIZE + payload + FRAME_TRAILER_SIZE;
}

// A bad frame is a torn or damaged tail only when no good frame follows it. A frame whose
// head is whole is searched past only from where its length says it ends: its payload may
// hold anything, a text that spells a frame too. A later frame counts when it is good, a
// delta, and later in sequence than the last good one. The search checksums at most a
// bounded amount: a file that needs more is taken for damaged.
// Null when the bad frame at offset is the tail, else why the file is refused.
static const WCHAR *FrameAfterDamage(const std::vector<BYTE> &bytes, ULONGLONG offset,
                                     ULONGLONG lastSequence)
{
    // Frames start at multiples of four, since the volume header has 32 bytes and payloads are
    // whole words. With no usable length, the search therefore tries the next word.
    ULONGLONG from = offset + 4;
    if (bytes.size() - offset >= FRAME_HEADER_SIZE && Word(bytes.data() + offset) == FRAME_MAGIC &&
        Word(bytes.data() + offset + 4) % 4 == 0) {
        from = offset + FRAME_HEADER_SIZE + Word(bytes.data() + offset + 4) + FRAME_TRAILER_SIZE;
        if (from > bytes.size())
            return nullptr; // torn: nothing of the file lies past it
    }
    ULONGLONG budget = SEARCH_BUDGET(bytes.size());
    for (ULONGLONG at = from; at + FRAME_HEADER_SIZE + FRAME_TRAILER_SIZE <= bytes.size();
         at += 4) {
        if (Word(bytes.data() + at) != FRAME_MAGIC)
            continue;
        // Only a length that fits in the file costs a checksum.
        ULONGLONG claimed = Word(bytes.data() + at + 4);
        // The claimed length is charged whether or not the frame proves good. For a file of 1 MiB
        // the budget is 68 MiB.
        if (claimed <= bytes.size() - at) {
            if (claimed > budget)
                return L"the search for a good frame after a bad one would checksum more than "
                       L"4 times the file's size plus 64 MiB";
            budget -= claimed;
        }
        if (GoodFrameAt(bytes, at) && Word(bytes.data() + at + 20) == FRAME_DELTA &&
            Quad(bytes.data() + at + 8) > lastSequence)
            return L"a bad frame is followed by a good one: damage before the last frame";
    }
    return nullptr;
}

static int IsGoodHeader(const std::vector<BYTE> &bytes)
{
    const BYTE *h = bytes.data();
    return bytes.size() >= VOLUME_HEADER_SIZE && memcmp(h, VOLUME_MAGIC, 8) == 0 &&
           Word(h + 8) == VOLUME_FORMAT_VERSION && Word(h + 12) == VOLUME_HEADER_SIZE &&
           Crc32c(h, VOLUME_HEADER_SIZE - 4) == Word(h + VOLUME_HEADER_SIZE - 4);
}

// Returns 0 so that a caller can refuse in one return statement; ParseVolume has set *error
// before.
static int Refuse(VolumeReport *report, const WCHAR *why, ULONGLONG at)
{
    report->refusal = why;
    report->refusedAt = at;
    return 0;
}

int ParseVolume(std::vector<BYTE> &&bytes, VolumeImage *image, VolumeReport *report, DWORD *error)
{
    // The bytes move in before parsing starts, because the records will point into this copy.
    image->fileCopy = std::move(bytes);
    const std::vector<BYTE> &file = image->fileCopy;
    report->frames = 0;
    report->droppedBytes = 0;
    *error = ERROR_FILE_CORRUPT;
    if (file.size() > MAX_VOLUME_BYTES)
        return Refuse(report, L"larger than 512 MiB, the most a volume may be", 0);
    if (!IsGoodHeader(file))
        return Refuse(report, L"no volume header", 0);
    ULONGLONG offset = VOLUME_HEADER_SIZE;
    while (offset < file.size()) {
        ULONGLONG length = GoodFrameAt(file, offset);
        if (!length) {
            // The snapshot is flushed before the file takes the volume's name: it is never torn.
            if (report->frames == 0)
                return Refuse(report, L"the first frame, the snapshot, is bad", offset);
            const WCHAR *why = FrameAfterDamage(file, offset, image->sequence);
            if (why)
                return Refuse(report, why, offset);
            report->droppedBytes = file.size() - offset;
            break;
        }
        const BYTE *frame = file.data() + offset;
        DWORD kind = Word(frame + 20);
        ULONGLONG sequence = Quad(frame + 8);
        CEOID nextOid = Word(frame + 16);
        bool first = report->frames == 0;
        // The snapshot may carry any sequence number, since compacting goes on counting; after it
        // each delta must be exactly one higher. The next object id may stay the same but never
        // fall.
        if (kind != (first ? FRAME_SNAPSHOT : FRAME_DELTA) ||
            (!first && sequence != image->sequence + 1) || nextOid < image->nextOid)
            return Refuse(report, L"a frame out of turn (kind, sequence number or next object id)",
                          offset);
        // Both are set before the entries are applied, which check their ids against
        // image->nextOid.
        image->sequence = sequence;
        image->nextOid = nextOid;
        if (!ApplyFrame(frame + FRAME_HEADER_SIZE, Word(frame + 4), image))
            return Refuse(report, L"a frame whose content does not make sense", offset);
        report->frames++;
        offset += length;
    }
    if (report->frames == 0)
        return Refuse(report, L"no frame", offset);
    // With a header of 32 bytes, a snapshot frame of 100 and 10 torn bytes, validEnd is 132,
    // fileSize 142 and droppedBytes 10.
    image->validEnd = offset;
    image->fileSize = file.size();
    *error = 0;
    return 1;
}

static void PutDatabase(std::vector<BYTE> *out, const Database *db)
{
    PutWord(out, ENTRY_DATABASE);
    PutWord(out, db->oid);
    PutWord(out, db->type);
    PutWord(out, db->sort.propid);
    PutWord(out, db->sort.flags);
    PutWord(out, (DWORD)db->props.size());
    PutText(out, db->name, true);
    for (const PropSpec &spec : db->props) {
        PutWord(out, spec.propid);
        PutText(out, spec.name, spec.hasName);
    }
}

// Writes the data without padding, so record->size must be a multiple of four; ApplyRecordEntry
// refuses other sizes.
static void PutRecord(std::vector<BYTE> *out, const Record *record)
{
    size_t at = out->size();
    out->resize(at + 16 + record->size);
    BYTE *p = out->data() + at;
    DWORD head[4] = {ENTRY_RECORD, record->oid, record->database, record->size};
    memcpy(p, head, 16);
    memcpy(p + 16, record->data, record->size);
}

// Leaves room for the header, which EndFrame fills in once the payload's length is known. The
// start is an offset because a pointer would not survive the vector's growth.
static size_t BeginFrame(std::vector<BYTE> *out)
{
    size_t start = out->size();
    out->resize(start + FRAME_HEADER_SIZE);
    return start;
}

static void EndFrame(std::vector<BYTE> *out, size_t start, ULONGLONG sequence, CEOID nextOid,
                     DWORD kind)
{
    BYTE *frame = out->data() + start;
    DWORD payload = (DWORD)(out->size() - start - FRAME_HEADER_SIZE);
    DWORD magic = FRAME_MAGIC;
    memcpy(frame, &magic, 4);
    memcpy(frame + 4, &payload, 4);
    memcpy(frame + 8, &sequence, 8);
    memcpy(frame + 16, &nextOid, 4);
    memcpy(frame + 20, &kind, 4);
    // Has to come last: the checksum needs the finished header, and appending it may move the
    // buffer that frame points into.
    PutWord(out, Crc32c(out->data() + start, FRAME_HEADER_SIZE + payload));
}

// The image is left as it is: the frame gets the next sequence number, but advancing
// image->sequence after a successful write is up to the caller. The same holds for BuildDelta.
void BuildSnapshot(const VolumeImage *image, std::vector<BYTE> *out)
{
    out->clear();
    out->reserve(VOLUME_HEADER_SIZE + FRAME_HEADER_SIZE + image->liveBytes + FRAME_TRAILER_SIZE);
    PutBytes(out, VOLUME_MAGIC, 8);
    PutWord(out, VOLUME_FORMAT_VERSION);
    PutWord(out, VOLUME_HEADER_SIZE);
    // Three zero words fill the header up to byte 28, where its checksum goes.
    for (int i = 0; i < 3; i++)
        PutWord(out, 0);
    PutWord(out, Crc32c(out->data(), VOLUME_HEADER_SIZE - 4));
    size_t start = BeginFrame(out);
    // All databases come before the first record, because a record entry is refused when its
    // database is not known yet.
    for (const Database *db : image->databases)
        PutDatabase(out, db);
    for (const Database *db : image->databases)
        for (const auto &entry : db->records)
            PutRecord(out, entry.second);
    EndFrame(out, start, image->sequence + 1, image->nextOid, FRAME_SNAPSHOT);
}

void BuildDelta(const VolumeImage *image, std::vector<BYTE> *out)
{
    out->clear();
    size_t start = BeginFrame(out);
    for (const Database *db : image->newDatabases)
        PutDatabase(out, db);
    for (const Record *record : image->changes) {
        if (!record->deleted) {
            // New and rewritten records look alike here; the reader tells them apart by looking up
            // the id.
            PutRecord(out, record);
        } else if (record->committed) {
            PutWord(out, ENTRY_DELETE);
            PutWord(out, record->oid);
        }
    }
    EndFrame(out, start, image->sequence + 1, image->nextOid, FRAME_DELTA);
}

// Must follow BuildDelta case by case. One written record of 40 bytes and one deletion of a
// committed record make 28 + 56 + 8 = 92 bytes.
ULONGLONG DeltaSize(const VolumeImage *image)
{
    ULONGLONG size = FRAME_HEADER_SIZE + FRAME_TRAILER_SIZE;
    for (const Database *db : image->newDatabases)
        size += DatabaseEntrySize(db);
    for (const Record *record : image->changes) {
        if (!record->deleted)
            size += 16 + record->size;
        else if (record->committed)
            size += 8;
    }
    return size;
}
