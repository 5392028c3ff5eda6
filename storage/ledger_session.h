#pragma once
// The one way every storage operation reaches the volume: mount it under a zeroed
// identifier, open a session, and at the end close the session and unmount.
#include "storage/storage.h"

BOOL OpenLedgerSession(CEGUID *volume, HANDLE *session);
// The engine makes what a mount wrote durable when the mount ends; FALSE when it could not,
// and then nothing of it was stored.
BOOL CloseLedgerSession(CEGUID *volume, HANDLE session);
// A session with the selector's database open in it, or INVALID_HANDLE_VALUE with no session
// left open. The caller closes the database, then the session.
HANDLE OpenLedgerSessionDatabase(DWORD selector, CEGUID *volume, HANDLE *session);

// Writes the configuration groups of the mask, in the order 1, 2, 4, 8, into an open
// session; FALSE when the mask names no group or any record of it was not written.
BOOL WriteConfigurationGroups(HANDLE session, CEGUID *volume, DWORD mask);
