#pragma once
// The stored form of a record's properties: one entry per property, each a property id
// followed by its value, everything in 4-byte units so that texts stay aligned.
//   I2, UI2, I4, UI4, BOOL: one 32-bit word
//   FILETIME, R8: two words (low word first)
//   LPWSTR: a word with the length in characters (NULL_TEXT_LENGTH for a null pointer),
//           the characters without terminator, padded to a word
//   BLOB: a word with the length in bytes, the bytes, padded to a word
#include "platform/cedb/cedb.h"

#define NULL_TEXT_LENGTH 0xFFFFFFFFu
// Larger records are refused; it bounds what a damaged length can make a reader allocate.
#define MAX_RECORD_BYTES (1u << 20)
// Reads count properties in a WORD.
#define MAX_RECORD_PROPS 0xFFFFu

struct StoredProp {
    CEPROPID propid;
    const BYTE *value;
    DWORD size; // bytes of the value, padding included
};

// Whether the engine knows the value type of the property id.
int IsKnownPropType(CEPROPID propid);

// Bytes the value takes in stored form, or 0 when it cannot be stored (unknown type,
// too long).
DWORD StoredValueSize(const CEPROPVAL *value);
// Writes the property id and the value; returns the end of what was written.
BYTE *StoreProp(BYTE *out, const CEPROPVAL *value);

// Steps through stored properties. 0 at the end or at a malformed entry (*malformed set).
int NextStoredProp(const BYTE *data, DWORD size, DWORD *offset, StoredProp *prop, int *malformed);
int FindStoredProp(const BYTE *data, DWORD size, CEPROPID propid, StoredProp *prop);
int IsWellFormedRecord(const BYTE *data, DWORD size);

// Bytes a read needs after the CEPROPVAL array for this property's text or blob.
DWORD ReadExtraSize(const StoredProp *prop);
// Fills the CEPROPVAL, copying a text or blob to *extra and moving it past the copy.
void LoadProp(const StoredProp *prop, CEPROPVAL *out, BYTE **extra);
