#pragma once
// The device's property database engine: volumes of named databases whose records are
// lists of typed properties, read in the order of a sort key.
//
// Session and database handles are kernel handles and are closed with CloseHandle; every
// handle of a volume stops working when the volume is unmounted. All changes made while a
// volume is mounted become durable together when CeUnmountDBVol returns.
#include <windows.h>

typedef DWORD CEOID, *PCEOID;
typedef DWORD CEPROPID, *PCEPROPID;

// Identifies a mounted volume; zero it before mounting.
typedef struct _CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
} CEGUID, *PCEGUID;

// Accepted for the calling convention's sake; the engine has no tunable options.
typedef struct _CEVOLUMEOPTIONS {
    WORD wVersion;
    WORD wReserved;
    DWORD cbBufferPool;
    DWORD dwAutoShrinkPercent;
    DWORD dwMaxSize;
    DWORD dwFlags;
} CEVOLUMEOPTIONS, *PCEVOLUMEOPTIONS;

// Change notification is not offered; pass null.
typedef struct _CENOTIFYREQUEST {
    DWORD dwSize;
    HWND hwnd;
    DWORD dwFlags;
    HANDLE hHeap;
    DWORD dwParam;
} CENOTIFYREQUEST, *PCENOTIFYREQUEST;

// Value types: the low word of a property id.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65

#define TypeFromPropID(propid) LOWORD(propid)
#define MAKEPROPID(number, type) MAKELONG(type, number)

typedef struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
} CEBLOB;

typedef union _CEVALUNION {
    short iVal;        // CEVT_I2
    USHORT uiVal;      // CEVT_UI2
    long lVal;         // CEVT_I4
    ULONG ulVal;       // CEVT_UI4
    FILETIME filetime; // CEVT_FILETIME
    LPWSTR lpwstr;     // CEVT_LPWSTR; a null pointer is stored and read back as null
    CEBLOB blob;       // CEVT_BLOB
    BOOL boolVal;      // CEVT_BOOL
    double dblVal;     // CEVT_R8
} CEVALUNION;

// CEPROPVAL.wFlags
#define CEDB_PROPNOTFOUND 0x0100 // set by reads: the record has no such property
#define CEDB_PROPDELETE 0x0200   // given to writes: remove the property from the record

typedef struct _CEPROPVAL {
    CEPROPID propid;
    WORD wLenData; // not used
    WORD wFlags;
    CEVALUNION val;
} CEPROPVAL, *PCEPROPVAL;

#define CEPROPSPEC_VERSION 1
#define CEDB_MAXPROPNAMELEN 128

// Describes one property of a database.
typedef struct _CEPROPSPEC {
    DWORD wVersion; // CEPROPSPEC_VERSION
    CEPROPID propid;
    DWORD dwFlags;       // 0
    LPWSTR pwszPropName; // may be null
} CEPROPSPEC, *PCEPROPSPEC;

// Sort key flags (SORTORDERSPECEX.rgdwFlags).
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_UNKNOWNFIRST 0x00001000

#define SORTORDERSPECEX_VERSION 2
#define CEDB_MAXSORTPROP 3

typedef struct _SORTORDERSPECEX {
    WORD wVersion;  // SORTORDERSPECEX_VERSION
    WORD wNumProps; // 1: one key property
    WORD wKeyFlags; // 0
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
} SORTORDERSPECEX, *PSORTORDERSPECEX;

// CEDBASEINFOEX.dwFlags: which fields are given.
#define CEDB_VALIDNAME 0x0001
#define CEDB_VALIDTYPE 0x0002
#define CEDB_VALIDSORTSPEC 0x0004

#define CEDBASEINFOEX_VERSION 2
#define CEDB_MAXDBASENAMELEN 32
#define CEDB_MAXSORTORDER 4

typedef struct _CEDBASEINFOEX {
    WORD wVersion;      // CEDBASEINFOEX_VERSION
    WORD wNumSortOrder; // 0 or 1
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;      // filled by CeGetDBInformationByHandle
    DWORD dwSize;            // filled: bytes of record data
    FILETIME ftLastModified; // filled: zero
    SORTORDERSPECEX rgSortSpecs[CEDB_MAXSORTORDER];
} CEDBASEINFOEX, *PCEDBASEINFOEX;

#define BY_HANDLE_DB_INFORMATION_VERSION 2

typedef struct _BY_HANDLE_DB_INFORMATION {
    WORD wVersion; // BY_HANDLE_DB_INFORMATION_VERSION
    WORD wReserved;
    CEGUID guidVol;
    CEOID oidDbase;
    CEDBASEINFOEX infDatabase; // its wVersion: CEDBASEINFOEX_VERSION
} BY_HANDLE_DB_INFORMATION, *LPBY_HANDLE_DB_INFORMATION;

// CeOpenDatabaseInSession flags.
#define CEDB_AUTOINCREMENT 0x00000001 // every read moves to the next record

// CeReadRecordPropsEx flags.
#define CEDB_ALLOWREALLOC 0x00000001 // the buffer may be (re)allocated from the given heap

// CeSeekDatabaseEx seek types.
#define CEDB_SEEK_CEOID 0x00000001           // value: the object id of a record
#define CEDB_SEEK_BEGINNING 0x00000002       // value: records to skip from the first
#define CEDB_SEEK_END 0x00000004             // value: 0
#define CEDB_SEEK_CURRENT 0x00000008         // value: 0 (stays where it is)
#define CEDB_SEEK_VALUEFIRSTEQUAL 0x00000020 // value: a CEPROPVAL * of the sort key

// Mounts the volume file at a device path (a host path with a drive letter is taken as it
// is). dwFlags: OPEN_EXISTING, OPEN_ALWAYS or CREATE_NEW. Fills *pGuid. FALSE on failure:
// the file is damaged beyond its last commit, is not a volume, is a folder, or is in use
// by another process (ERROR_SHARING_VIOLATION).
BOOL CeMountDBVolEx(PCEGUID pGuid, LPWSTR lpszVol, CEVOLUMEOPTIONS *pOptions, DWORD dwFlags);

// Commits every change of the mount (one flush) and ends it. FALSE when the commit failed;
// the volume is then as before the mount.
BOOL CeUnmountDBVol(PCEGUID pGuid);

// INVALID_HANDLE_VALUE on failure.
HANDLE CeCreateSession(PCEGUID pGuid);

// Creates a database with at most one sort order on one property. 0 on failure
// (ERROR_ALREADY_EXISTS for a name in use).
CEOID CeCreateDatabaseWithProps(PCEGUID pGuid, CEDBASEINFOEX *pInfo, DWORD cProps,
                                CEPROPSPEC *prgProps);

// Opens a database by name, or by *poid when the name is null; sets *poid. With a sort order
// (the database's own) reads follow its key, records of equal keys in the order of their
// creation; without one, all records in the order of their creation. INVALID_HANDLE_VALUE
// on failure (ERROR_FILE_NOT_FOUND for a database that does not exist).
HANDLE CeOpenDatabaseInSession(HANDLE hSession, PCEGUID pGuid, PCEOID poid, LPWSTR lpszName,
                               SORTORDERSPECEX *pSort, DWORD dwFlags, CENOTIFYREQUEST *pRequest);

// Moves to a record and returns its object id; 0 when there is none (ERROR_NOT_FOUND).
// dwValue carries a CEPROPVAL * for CEDB_SEEK_VALUEFIRSTEQUAL (wNumVals 1), which needs a
// database opened with a sort order. lpdwIndex, when not null, receives the record's place.
CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                       LPDWORD lpdwIndex);

// Reads the current record: one CEPROPVAL per property id asked for, in that order (all the
// record's properties when prgPropID is null; *lpcPropID then receives their number),
// followed by the texts and blobs they point to. With CEDB_ALLOWREALLOC the buffer is
// allocated or grown from hHeap (the process heap when null); without it a buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER and *lpcbBuffer set to the size needed. Returns the
// record's object id; 0 at the end with ERROR_NO_MORE_ITEMS, or 0 with another error.
CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID *prgPropID,
                          LPBYTE *lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap);

// oidRecord 0 adds a record; otherwise the given properties of that record are replaced
// (or removed, with CEDB_PROPDELETE) and its others kept. Returns the record's object id,
// 0 on failure.
CEOID CeWriteRecordProps(HANDLE hDbase, CEOID oidRecord, WORD cPropID, CEPROPVAL *rgPropVal);

BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord);

BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo);
