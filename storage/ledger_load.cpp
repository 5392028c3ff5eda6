/*
 * Loads the ledger's databases from the volume into the lists and settings of g_app. LoadLedger
 * opens one session and runs the requested loaders in a fixed order; each opens its database and
 * passes a callback to the record readers. Articles are hung under items already in memory and
 * entries raise counts on articles, so both depend on what was loaded before them. A database that
 * could not be opened or read whole is marked in g_app.UnloadedDatabases, and RewriteLedger
 * refuses to write a marked one.
 */
#include "storage/ledger_session.h"
#include "storage/ledger_read.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"

// A record that lacks a requested property still yields a slot for it, flagged CEDB_PROPNOTFOUND
// and without a usable val, so this test has to come before val is read.
static BOOL Found(const CEPROPVAL *value)
{
    return !(value->wFlags & CEDB_PROPNOTFOUND);
}

// What memory holds of a database that was not read whole must not replace it.
static void KeepStored(DWORD selector)
{
    g_app.UnloadedDatabases |= selector;
}

// Only the first value, the money, is used. A record without it leaves g_app.InitMoney as it was
// and still counts as read, because the result is TRUE either way.
static BOOL TakeInitialMoney(CEOID, const CEPROPVAL *values, void *)
{
    if (values[0].propid == PROP_INIT_MONEY && Found(&values[0]))
        g_app.InitMoney = values[0].val.lVal;
    return TRUE;
}

static BOOL LoadInitialMoney(HANDLE session, CEGUID *volume)
{
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_INITIAL_MONEY, session, volume, &oid);
    BOOL result;

    if (db == INVALID_HANDLE_VALUE) {
        KeepStored(DBSEL_INITIAL_MONEY);
        return FALSE;
    }
    // FALSE covers an empty database as well as an unreadable or incomplete record; the seek below
    // tells them apart. The empty one is also reported as FALSE, but it stays unmarked, so
    // RewriteLedger may still write it.
    result = ReadOneLedgerRecord(db, DBSEL_INITIAL_MONEY, TakeInitialMoney, NULL);
    // A database without its record holds nothing to keep.
    if (!result && CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 0, NULL))
        KeepStored(DBSEL_INITIAL_MONEY);
    CloseHandle(db);
    return result;
}

// Last is the tail behind which the next item is linked, at first the list head itself. Failed
// holds the outcome of the latest TakeItem call.
struct ItemLoadRecord {
    ItemRecord *Last;
    BOOL Failed;
};

static BOOL TakeItem(CEOID, const CEPROPVAL *values, void *context)
{
    ItemLoadRecord *load = (ItemLoadRecord *)context;
    ItemRecord *item = (ItemRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ItemRecord));
    BOOL unexpected = FALSE;
    LONG length;
    int i;

    // Set in advance so that the early returns below count as failures; it is cleared at the end
    // unless an unknown property turned up.
    load->Failed = TRUE;
    if (!item)
        return FALSE;
    for (i = 0; i < 3; i++) {
        if (!Found(&values[i]))
            continue;
        switch (values[i].propid) {
        case PROP_ITEM_INDEX:
            item->ItemIndex = values[i].val.uiVal;
            break;
        case PROP_ITEM_NAME:
            item->Name = CopyLedgerText(values[i].val.lpwstr, &length);
            if (!item->Name) {
                // The item is not linked yet, so freeing the list later would not reach it.
                HeapFree(g_app.Heap, 0, item);
                return FALSE;
            }
            if (length > g_app.MaxItemNameLength)
                g_app.MaxItemNameLength = length;
            break;
        case PROP_ITEM_FLAG:
            item->Flag = values[i].val.ulVal;
            break;
        default:
            unexpected = TRUE;
        }
    }
    // An item stored without a name gets the copy made for NULL, so no item enters the list with a
    // null Name. The length of that copy does not count towards MaxItemNameLength.
    if (!item->Name && !(item->Name = CopyLedgerText(NULL, &length))) {
        HeapFree(g_app.Heap, 0, item);
        return FALSE;
    }
    item->Prev = load->Last;
    load->Last->Next = item;
    load->Last = item;
    load->Failed = unexpected;
    return !unexpected;
}

static BOOL LoadItems(HANDLE session, CEGUID *volume)
{
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_ITEM, session, volume, &oid);
    ItemLoadRecord load = {&g_app.Items, FALSE};

    if (db == INVALID_HANDLE_VALUE) {
        KeepStored(DBSEL_ITEM);
        return FALSE;
    }
    // The old list is dropped only after the open has succeeded; when it fails, the items already
    // in memory stay.
    g_app.MaxItemNameLength = 0;
    FreeItemList(&g_app.Items);
    // A read error after a good item finds Failed at FALSE, left so by the last TakeItem, so the
    // reader's own result has to be merged in.
    if (!ReadLedgerRecords(db, DBSEL_ITEM, TakeItem, &load))
        load.Failed = TRUE;
    // Link assignments mean nothing without items; but a read that stopped short of the
    // first item says nothing about the items stored, so their assignments are kept.
    if (!g_app.Items.Next && !load.Failed) {
        memset(g_app.LinkItems, 0, sizeof(g_app.LinkItems));
        WriteConfigurationGroups(session, volume, CFG_LINKS);
    }
    CloseHandle(db);
    if (load.Failed)
        KeepStored(DBSEL_ITEM);
    return !load.Failed;
}

// Articles come grouped by item; a group is hung under its item once the next group
// starts. A group whose item is not in memory is kept aside, to be written back.
struct ArticleLoadRecord {
    ArticleRecord *Owner; // list head the current group goes to
    LONG GroupItem;       // ArticleItem of the current group, -1 before any group
    ArticleRecord Group;
    ArticleRecord *GroupLast;
    LONG Targets;
    BOOL Failed;
};

// Appends the pending group to the end of its owner's list and empties it for the next one. The
// walk to the tail matters when an owner receives several groups: if items 3 and 7 are both
// unknown, the articles of 7 go behind those of 3 in g_app.OrphanArticles.
static void AttachGroup(ArticleLoadRecord *load)
{
    ArticleRecord *last = load->Owner;

    if (load->Group.Next) {
        while (last->Next)
            last = last->Next;
        last->Next = load->Group.Next;
        // Until now the first article's Prev pointed at load->Group, which lives on the stack of
        // LoadArticles; it must point into the real list before that frame ends.
        load->Group.Next->Prev = last;
    }
    load->Group.Next = NULL;
    load->GroupLast = &load->Group;
    // The bound is the largest number of link targets found in one group: groups with 2, 5 and 1
    // targets give 5.
    if (load->Targets > g_app.MaxLinkTargets)
        g_app.MaxLinkTargets = load->Targets;
    load->Targets = 0;
}

static void StartGroup(ArticleLoadRecord *load, WORD itemIndex)
{
    ItemRecord *item = FindItemRecord(itemIndex);

    // Must run before Owner changes, or the pending articles would land under the new item.
    AttachGroup(load);
    load->Owner = item ? &item->Articles : &g_app.OrphanArticles;
    load->GroupItem = itemIndex;
}

static BOOL TakeArticle(CEOID oid, const CEPROPVAL *values, void *context)
{
    ArticleLoadRecord *load = (ArticleLoadRecord *)context;
    ArticleRecord *article;
    BOOL unexpected = FALSE;
    WORD itemIndex = 0;
    LONG length;
    int i;

    // The item number is looked up ahead of the other values because the group has to be switched
    // before the article is linked. An article without this property is grouped under number 0.
    for (i = 0; i < 4; i++) {
        if (values[i].propid == PROP_ARTICLE_ITEM && Found(&values[i]))
            itemIndex = values[i].val.uiVal;
    }
    if (itemIndex != load->GroupItem)
        StartGroup(load, itemIndex);

    load->Failed = TRUE;
    article = (ArticleRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ArticleRecord));
    if (!article)
        return FALSE;
    article->RecordId = oid;
    for (i = 0; i < 4; i++) {
        if (!Found(&values[i]))
            continue;
        switch (values[i].propid) {
        case PROP_ARTICLE_ITEM:
            article->ItemIndex = values[i].val.uiVal;
            break;
        case PROP_ARTICLE_INDEX:
            article->ArticleIndex = values[i].val.uiVal;
            break;
        case PROP_ARTICLE_FLAG:
            article->Flag = values[i].val.ulVal;
            break;
        case PROP_ARTICLE_NAME:
            article->Name = CopyLedgerText(values[i].val.lpwstr, &length);
            if (!article->Name) {
                HeapFree(g_app.Heap, 0, article);
                return FALSE;
            }
            if (length > g_app.MaxArticleNameLength)
                g_app.MaxArticleNameLength = length;
            break;
        default:
            unexpected = TRUE;
        }
    }
    if (!article->Name && !(article->Name = CopyLedgerText(NULL, &length))) {
        HeapFree(g_app.Heap, 0, article);
        return FALSE;
    }
    if (article->Flag & ARTICLE_LINK_TARGET)
        load->Targets++;
    article->Prev = load->GroupLast;
    load->GroupLast->Next = article;
    load->GroupLast = article;
    load->Failed = unexpected;
    return !unexpected;
}

static void ReleaseLinkChoices(void)
{
    if (g_app.LinkChoices)
        HeapFree(g_app.Heap, 0, g_app.LinkChoices);
    g_app.LinkChoices = NULL;
}

static BOOL LoadArticles(HANDLE session, CEGUID *volume)
{
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_ARTICLE, session, volume, &oid);
    ArticleLoadRecord load;
    LONG previousBound;
    ItemRecord *item;

    if (db == INVALID_HANDLE_VALUE) {
        g_app.MaxArticleNameLength = 0;
        g_app.MaxLinkTargets = 0;
        // The buffer is sized from MaxLinkTargets, so it goes when that is reset. The next load
        // that opens the database then finds no buffer and allocates one.
        ReleaseLinkChoices();
        KeepStored(DBSEL_ARTICLE);
        return FALSE;
    }
    // -1 stands for having no buffer. No count equals it, so the allocation below takes place even
    // when there are 0 targets.
    previousBound = g_app.LinkChoices ? g_app.MaxLinkTargets : -1;
    g_app.MaxArticleNameLength = 0;
    g_app.MaxLinkTargets = 0;
    for (item = g_app.Items.Next; item; item = item->Next)
        FreeArticleList(&item->Articles);
    FreeArticleList(&g_app.OrphanArticles);

    memset(&load, 0, sizeof(load));
    load.GroupLast = &load.Group;
    // Starts as if the first item's group were already open. Without items GroupItem is -1, which
    // no 16-bit item number equals, so the first article goes through StartGroup and ends up among
    // the orphans.
    if (g_app.Items.Next) {
        load.Owner = &g_app.Items.Next->Articles;
        load.GroupItem = g_app.Items.Next->ItemIndex;
    } else {
        load.Owner = &g_app.OrphanArticles;
        load.GroupItem = -1;
    }
    if (!ReadLedgerRecords(db, DBSEL_ARTICLE, TakeArticle, &load))
        load.Failed = TRUE;
    // The last group has no successor that would trigger its attachment. After a failed read this
    // also hands over the articles read so far.
    AttachGroup(&load);
    CloseHandle(db);
    if (load.Failed)
        KeepStored(DBSEL_ARTICLE);

    if (g_app.MaxLinkTargets != previousBound) {
        ReleaseLinkChoices();
        // Four DWORDs per target plus one: a bound of 3 gives 13 DWORDs, and a bound of 0 still
        // gives one.
        g_app.LinkChoices = (DWORD *)HeapAlloc(
            g_app.Heap, 0, (4 * (SIZE_T)g_app.MaxLinkTargets + 1) * sizeof(DWORD));
    }
    return !load.Failed;
}

struct EntryLoadRecord {
    PaymentRecord *Last;
    BOOL Failed;
};

static BOOL TakeEntry(CEOID oid, const CEPROPVAL *values, void *context)
{
    EntryLoadRecord *load = (EntryLoadRecord *)context;
    PaymentRecord *entry;
    ArticleRecord *target;
    BOOL unexpected = FALSE;
    LONG length;
    int i;

    load->Failed = TRUE;
    entry = (PaymentRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(PaymentRecord));
    if (!entry)
        return FALSE;
    entry->RecordId = oid;
    for (i = 0; i < 6; i++) {
        if (!Found(&values[i]))
            continue;
        switch (values[i].propid) {
        case PROP_PAYMENTS_DATE:
            entry->Date = values[i].val.filetime;
            break;
        case PROP_PAYMENTS_ITEM:
            entry->ItemIndex = values[i].val.uiVal;
            break;
        case PROP_PAYMENTS_INDEX:
            entry->ArticleIndex = values[i].val.uiVal;
            break;
        case PROP_PAYMENTS_MONEY:
            entry->Money = (float)values[i].val.ulVal;
            break;
        case PROP_PAYMENTS_NOTE:
            // Unlike a name, a missing note stays NULL; only a copy that fails discards the entry
            // and stops the reading.
            if (!values[i].val.lpwstr)
                break;
            entry->Note = CopyLedgerText(values[i].val.lpwstr, &length);
            if (!entry->Note) {
                HeapFree(g_app.Heap, 0, entry);
                return FALSE;
            }
            break;
        case PROP_PAYMENTS_LINK:
            entry->Link = values[i].val.ulVal;
            break;
        default:
            unexpected = TRUE;
        }
    }
    // The link is resolved while the entry is read, so the articles must be in memory by now. If
    // three entries link to one article, its LinkCount ends at 3 and MaxLinkCount is at least 3. A
    // key that matches no article counts nothing, but the entry keeps it.
    if (entry->Link) {
        target = FindArticleByKey(entry->Link);
        if (target && ++target->LinkCount > g_app.MaxLinkCount)
            g_app.MaxLinkCount = target->LinkCount;
    }
    entry->Prev = load->Last;
    load->Last->Next = entry;
    load->Last = entry;
    load->Failed = unexpected;
    return !unexpected;
}

// The counts describe the entries in memory, so they restart with every entry load.
static void ClearArticleCounts(void)
{
    ItemRecord *item;
    ArticleRecord *article;
    for (item = g_app.Items.Next; item; item = item->Next) {
        for (article = item->Articles.Next; article; article = article->Next)
            article->UseCount = article->LinkCount = 0;
    }
}

static BOOL LoadEntries(HANDLE session, CEGUID *volume)
{
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_PAYMENTS, session, volume, &oid);
    EntryLoadRecord load = {&g_app.Payments, FALSE};
    PaymentRecord *entry;
    ArticleRecord *article;

    if (db == INVALID_HANDLE_VALUE) {
        KeepStored(DBSEL_PAYMENTS);
        return FALSE;
    }
    FreePaymentList(&g_app.Payments);
    // Both resets come before the read, because TakeEntry raises LinkCount and MaxLinkCount record
    // by record.
    g_app.MaxLinkCount = 0;
    ClearArticleCounts();
    if (!ReadLedgerRecords(db, DBSEL_PAYMENTS, TakeEntry, &load))
        load.Failed = TRUE;
    // UseCount is taken in a second pass over the finished list, which also covers the entries
    // read before a failure. Entries whose article is not found are passed over.
    for (entry = g_app.Payments.Next; entry; entry = entry->Next) {
        article = FindArticleRecord(FindItemRecord(entry->ItemIndex), entry->ArticleIndex);
        if (article)
            article->UseCount++;
    }
    CloseHandle(db);
    if (load.Failed)
        KeepStored(DBSEL_PAYMENTS);
    return !load.Failed;
}

// Bit of a setting in the mask of settings already taken; 0 for a type that names none.
static DWORD SettingBit(WORD type)
{
    // The high byte of a type is the kind of setting, the low byte its position. Link position 2
    // gives 0x1000 << 2 = 0x4000; list column 4 is out of range and gives 0, so it is never
    // recorded as taken.
    WORD index = type & 0xFF;
    switch (type & 0xFF00) {
    case CFGID_DISPLAY:
        return 1;
    case CFGID_LIST_COLUMN:
        return index < 4 ? 0x10u << index : 0;
    case CFGID_ITEM_COLUMN:
        return index < 2 ? 0x100u << index : 0;
    case CFGID_LINK:
        return index < 4 ? 0x1000u << index : 0;
    }
    return 0;
}

// The first record of a setting counts, as the first is the one its write replaces.
static BOOL TakeSetting(CEOID, const CEPROPVAL *values, void *context)
{
    DWORD *taken = (DWORD *)context;
    WORD type = 0xFFFF, index;
    DWORD value = 0xFFFFFFFFu;
    int i;

    for (i = 0; i < 2; i++) {
        if (!Found(&values[i]))
            continue;
        if (values[i].propid == PROP_CONFIGURE_TYPE_ID)
            type = values[i].val.uiVal;
        else if (values[i].propid == PROP_CONFIGURE_VALUE)
            value = values[i].val.ulVal;
    }
    // All ones means that no value was found. Such a record does not mark its setting as taken, so
    // a later record of the same setting can still count. A type without a bit passes this test
    // and is then ignored by the switch.
    if (value == 0xFFFFFFFFu || (*taken & SettingBit(type)))
        return TRUE;
    *taken |= SettingBit(type);
    index = type & 0xFF;
    switch (type & 0xFF00) {
    case CFGID_DISPLAY:
        g_app.DisplayFlags = value;
        break;
    case CFGID_LIST_COLUMN:
        if (index < 4)
            g_app.ListColumnWidths[index] = value;
        break;
    case CFGID_ITEM_COLUMN:
        if (index < 2)
            g_app.ItemColumnWidths[index] = value;
        break;
    case CFGID_LINK:
        if (index < 4) {
            // Only the low 16 bits are the assignment: 0x00020005 yields 5. One non-zero
            // assignment is enough to turn LinkEnabled on.
            g_app.LinkItems[index] = LOWORD(value);
            if (LOWORD(value))
                g_app.LinkEnabled = 1;
        }
        break;
    }
    return TRUE;
}

// This database never reports a read failure: settings that cannot be read keep their
// start values, which are then not written over the stored ones.
static BOOL LoadSettings(HANDLE session, CEGUID *volume)
{
    CEOID oid = 0;
    HANDLE db = OpenLedgerDatabase(DBSEL_CONFIGURE, session, volume, &oid);
    DWORD taken = 0;

    if (db == INVALID_HANDLE_VALUE) {
        KeepStored(DBSEL_CONFIGURE);
        return FALSE;
    }
    // TakeSetting never stops the reading, so FALSE here means a read error. Settings taken before
    // it stay in effect.
    if (!ReadLedgerRecords(db, DBSEL_CONFIGURE, TakeSetting, &taken))
        KeepStored(DBSEL_CONFIGURE);
    CloseHandle(db);
    return TRUE;
}

BOOL LoadLedger(DWORD selectors)
{
    // The order of the rows is the order of loading: items before the articles hung under them,
    // articles before the entries that count them. Settings come last, after LoadItems may have
    // cleared and rewritten the link assignments.
    static const struct {
        DWORD Selector;
        BOOL (*Load)(HANDLE session, CEGUID *volume);
    } loaders[] = {
        {DBSEL_INITIAL_MONEY, LoadInitialMoney}, {DBSEL_ITEM, LoadItems},
        {DBSEL_ARTICLE, LoadArticles},           {DBSEL_PAYMENTS, LoadEntries},
        {DBSEL_CONFIGURE, LoadSettings},
    };
    CEGUID volume;
    HANDLE session;
    BOOL result = TRUE;
    int i;

    // A volume that cannot be mounted (busy, damaged) leaves every database asked for
    // unread.
    if (!OpenLedgerSession(&volume, &session)) {
        KeepStored(selectors & 0x1F);
        return FALSE;
    }
    // Only the marks of the requested databases are lifted, and only once the session is open;
    // each loader sets its own again on failure. Marks left by earlier loads of other databases
    // remain.
    g_app.UnloadedDatabases &= ~selectors;
    // One failure does not stop the others: if items load but articles fail, the result is FALSE
    // and only the article mark is set.
    for (i = 0; i < 5; i++) {
        if ((selectors & loaders[i].Selector) && !loaders[i].Load(session, &volume))
            result = FALSE;
    }
    CloseLedgerSession(&volume, session);
    return result;
}
