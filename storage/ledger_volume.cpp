#include "storage/ledger_session.h"
#include "storage/ledger_schema.h"
#include "model/app_state.h"
#include "platform/device/object_store.h"
#include <string.h>

static BOOL MountLedgerVolume(CEGUID *volume, DWORD disposition)
{
    WCHAR path[] = LEDGER_VOLUME_PATH;
    memset(volume, 0, sizeof(*volume));
    return CeMountDBVolEx(volume, path, NULL, disposition);
}

// Only first start makes the volume: a load or write that met none would make an empty one,
// which every later start would then use unchanged.
BOOL OpenLedgerSession(CEGUID *volume, HANDLE *session)
{
    if (!MountLedgerVolume(volume, OPEN_EXISTING))
        return FALSE;
    *session = CeCreateSession(volume);
    if (*session == INVALID_HANDLE_VALUE) {
        CeUnmountDBVol(volume);
        return FALSE;
    }
    return TRUE;
}

BOOL CloseLedgerSession(CEGUID *volume, HANDLE session)
{
    CloseHandle(session);
    return CeUnmountDBVol(volume);
}

HANDLE OpenLedgerSessionDatabase(DWORD selector, CEGUID *volume, HANDLE *session)
{
    CEOID oid = 0;
    HANDLE db;

    if (!OpenLedgerSession(volume, session))
        return INVALID_HANDLE_VALUE;
    db = OpenLedgerDatabase(selector, *session, volume, &oid);
    if (db == INVALID_HANDLE_VALUE)
        CloseLedgerSession(volume, *session);
    return db;
}

// Only a volume file that is not there at all is created: one that exists but cannot be
// opened just now must not get its initial money and link records overwritten.
static BOOL LedgerVolumeIsMissing(void)
{
    WCHAR path[MAX_PATH];
    HANDLE file;
    DWORD error;

    if (!DevicePathToHostPath(LEDGER_VOLUME_PATH, path, MAX_PATH))
        return FALSE;
    file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return FALSE;
    }
    error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

BOOL EnsureLedgerVolume(void)
{
    static const DWORD selectors[] = {DBSEL_INITIAL_MONEY, DBSEL_ITEM, DBSEL_ARTICLE,
                                      DBSEL_PAYMENTS, DBSEL_CONFIGURE};
    CEGUID volume;
    int i;

    if (!LedgerVolumeIsMissing())
        return TRUE;
    // One that another process made meanwhile keeps its first records.
    if (!MountLedgerVolume(&volume, CREATE_NEW))
        return TRUE;
    for (i = 0; i < 5; i++)
        CreateLedgerDatabase(&volume, selectors[i]);
    // The first records are written inside this mount, so that the volume comes into being
    // with its databases and first records in one commit, or not at all.
    g_app.InitMoney = 0;
    RewriteLedger(DBSEL_INITIAL_MONEY);
    memset(g_app.LinkItems, 0, sizeof(g_app.LinkItems));
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS);
    CeUnmountDBVol(&volume);
    return TRUE;
}

static void FillSortOrder(SORTORDERSPECEX *sort, const LedgerSchemaRecord *schema)
{
    memset(sort, 0, sizeof(*sort));
    sort->wVersion = 2;
    sort->wNumProps = 1;
    sort->wKeyFlags = 0;
    sort->rgPropID[0] = schema->SortProp;
    sort->rgdwFlags[0] = schema->SortFlags;
}

BOOL CreateLedgerDatabase(CEGUID *volume, DWORD selector)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    CEDBASEINFOEX info;
    CEPROPSPEC specs[LEDGER_MAX_PROPS];
    int i;

    if (!volume || !schema)
        return FALSE;
    memset(&info, 0, sizeof(info));
    info.wVersion = 2;
    info.dwFlags = CEDB_VALIDNAME;
    wcscpy(info.szDbaseName, schema->Name);
    info.dwDbaseType = 0;
    if (schema->SortProp) {
        info.dwFlags |= CEDB_VALIDSORTSPEC;
        info.wNumSortOrder = 1;
        FillSortOrder(&info.rgSortSpecs[0], schema);
    }
    memset(specs, 0, sizeof(specs));
    for (i = 0; i < schema->PropCount; i++) {
        specs[i].wVersion = 1;
        specs[i].propid = schema->Props[i];
        specs[i].dwFlags = 0;
        specs[i].pwszPropName = (WCHAR *)schema->PropNames[i];
    }
    return CeCreateDatabaseWithProps(volume, &info, schema->PropCount, specs) != 0;
}

HANDLE OpenLedgerDatabase(DWORD selector, HANDLE session, CEGUID *volume, CEOID *oid)
{
    const LedgerSchemaRecord *schema = LedgerSchema(selector);
    WCHAR name[CEDB_MAXDBASENAMELEN];
    SORTORDERSPECEX sort;

    if (!session || !volume || !oid || !schema)
        return INVALID_HANDLE_VALUE;
    wcscpy(name, schema->Name);
    if (!schema->SortProp)
        return CeOpenDatabaseInSession(session, volume, oid, name, NULL, 0, NULL);
    FillSortOrder(&sort, schema);
    return CeOpenDatabaseInSession(session, volume, oid, name, &sort, CEDB_AUTOINCREMENT, NULL);
}
