/*
 * Converts CEPROPVALs to and from the packed byte form of a record and walks that form. On the way
 * in, StoredValueSize both checks a value and sizes it, and StoreProp then writes without bounds
 * of its own. On the way out, NextStoredProp finds and bounds an entry, ReadExtraSize sizes the
 * space for its text or blob, and LoadProp copies it, relying on those bounds. A size computed in
 * one function must match the bytes moved in its partner.
 */
#include "platform/cedb/record_props.h"
#include <string.h>
#include <wchar.h>

// Rounds up to a multiple of 4: 6 gives 8, and 8 stays 8.
static DWORD RoundToWord(DWORD bytes)
{
    return (bytes + 3) & ~3u;
}

static DWORD ReadWord(const BYTE *p)
{
    DWORD value;
    memcpy(&value, p, 4);
    return value;
}

// 0 means that the type has no fixed size; callers then test for text and blob themselves.
static DWORD FixedValueSize(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
        return 4;
    case CEVT_FILETIME:
    case CEVT_R8:
        return 8;
    default:
        return 0;
    }
}

int IsKnownPropType(CEPROPID propid)
{
    WORD type = TypeFromPropID(propid);
    return FixedValueSize(type) != 0 || type == CEVT_LPWSTR || type == CEVT_BLOB;
}

DWORD StoredValueSize(const CEPROPVAL *value)
{
    WORD type = TypeFromPropID(value->propid);
    DWORD fixed = FixedValueSize(type);
    if (fixed)
        return fixed;
    if (type == CEVT_LPWSTR) {
        if (!value->val.lpwstr)
            return 4;
        // The scan stops at 524,288 characters. A text refused here must not reach StoreProp,
        // whose wcslen has no bound.
        size_t length = wcsnlen(value->val.lpwstr, MAX_RECORD_BYTES / 2);
        if (length >= MAX_RECORD_BYTES / 2)
            return 0;
        // Three characters take 4 + RoundToWord(6) = 12 bytes; StoreProp puts the 4-byte id in
        // front, which makes 16.
        return 4 + RoundToWord((DWORD)length * 2);
    }
    if (type == CEVT_BLOB) {
        if (value->val.blob.dwCount >= MAX_RECORD_BYTES ||
            (value->val.blob.dwCount && !value->val.blob.lpb))
            return 0;
        return 4 + RoundToWord(value->val.blob.dwCount);
    }
    return 0;
}

BYTE *StoreProp(BYTE *out, const CEPROPVAL *value)
{
    DWORD words[2] = {0, 0};
    memcpy(out, &value->propid, 4);
    out += 4;
    switch (TypeFromPropID(value->propid)) {
    case CEVT_I2:
        // Widening through LONG keeps the sign: -1 is stored as 0xFFFFFFFF, and LoadProp cuts it
        // back to a short.
        words[0] = (DWORD)(LONG)value->val.iVal;
        break;
    case CEVT_UI2:
        words[0] = value->val.uiVal;
        break;
    case CEVT_I4:
        words[0] = (DWORD)value->val.lVal;
        break;
    case CEVT_UI4:
        words[0] = value->val.ulVal;
        break;
    case CEVT_BOOL:
        words[0] = (DWORD)value->val.boolVal;
        break;
    case CEVT_FILETIME:
        words[0] = value->val.filetime.dwLowDateTime;
        words[1] = value->val.filetime.dwHighDateTime;
        memcpy(out, words, 8);
        return out + 8;
    case CEVT_R8:
        memcpy(out, &value->val.dblVal, 8);
        return out + 8;
    case CEVT_LPWSTR: {
        if (!value->val.lpwstr) {
            words[0] = NULL_TEXT_LENGTH;
            break;
        }
        DWORD length = (DWORD)wcslen(value->val.lpwstr);
        DWORD padded = RoundToWord(length * 2);
        memcpy(out, &length, 4);
        memcpy(out + 4, value->val.lpwstr, length * 2);
        // Zeroed padding makes equal texts give equal bytes and keeps stale buffer contents out of
        // the record.
        memset(out + 4 + length * 2, 0, padded - length * 2);
        return out + 4 + padded;
    }
    case CEVT_BLOB: {
        DWORD count = value->val.blob.dwCount;
        DWORD padded = RoundToWord(count);
        memcpy(out, &count, 4);
        if (count)
            memcpy(out + 4, value->val.blob.lpb, count);
        memset(out + 4 + count, 0, padded - count);
        return out + 4 + padded;
    }
    }
    memcpy(out, words, 4);
    return out + 4;
}

int NextStoredProp(const BYTE *data, DWORD size, DWORD *offset, StoredProp *prop, int *malformed)
{
    *malformed = 0;
    DWORD at = *offset;
    if (at == size)
        return 0;
    // The shortest entry is an id and one word, so past this check both can be read, including the
    // length word of a text or blob.
    if (size - at < 8) {
        *malformed = 1;
        return 0;
    }
    prop->propid = ReadWord(data + at);
    prop->value = data + at + 4;
    WORD type = TypeFromPropID(prop->propid);
    DWORD left = size - at - 4;
    DWORD valueSize = FixedValueSize(type);
    if (type == CEVT_LPWSTR || type == CEVT_BLOB) {
        // The null marker is tested first because it also lies above the length limit. Other
        // lengths of MAX_RECORD_BYTES or more get size 0 and so count as malformed, which also
        // keeps count * 2 from overflowing.
        DWORD count = ReadWord(prop->value);
        if (type == CEVT_LPWSTR && count == NULL_TEXT_LENGTH)
            valueSize = 4;
        else if (count >= MAX_RECORD_BYTES)
            valueSize = 0;
        else
            valueSize = 4 + RoundToWord(type == CEVT_LPWSTR ? count * 2 : count);
    }
    // On failure *offset stays at the bad entry. On success it cannot pass size, so the
    // subtractions above do not wrap on the next step.
    if (valueSize == 0 || valueSize > left) {
        *malformed = 1;
        return 0;
    }
    prop->size = valueSize;
    *offset = at + 4 + valueSize;
    return 1;
}

int FindStoredProp(const BYTE *data, DWORD size, CEPROPID propid, StoredProp *prop)
{
    DWORD offset = 0;
    int malformed;
    // The first match wins; a malformed entry ends the search just as the end of the data does.
    while (NextStoredProp(data, size, &offset, prop, &malformed))
        if (prop->propid == propid)
            return 1;
    return 0;
}

int IsWellFormedRecord(const BYTE *data, DWORD size)
{
    if (size % 4 || size > MAX_RECORD_BYTES)
        return 0;
    DWORD offset = 0, count = 0;
    StoredProp prop;
    int malformed;
    // An empty record passes: with size 0 the loop ends at once and count stays 0.
    while (NextStoredProp(data, size, &offset, &prop, &malformed))
        count++;
    return !malformed && count <= MAX_RECORD_PROPS;
}

// Must give exactly what LoadProp advances *extra by: a text of 3 characters needs (3 + 1) * 2 = 8
// bytes with its terminator, and a blob of 5 bytes is rounded up to 8.
DWORD ReadExtraSize(const StoredProp *prop)
{
    WORD type = TypeFromPropID(prop->propid);
    DWORD count = ReadWord(prop->value);
    if (type == CEVT_LPWSTR)
        return count == NULL_TEXT_LENGTH ? 0 : (count + 1) * 2;
    if (type == CEVT_BLOB)
        return (count + 7) & ~7u;
    return 0;
}

void LoadProp(const StoredProp *prop, CEPROPVAL *out, BYTE **extra)
{
    // Zeroing also serves the null text: its case leaves lpwstr null and does not move *extra.
    memset(out, 0, sizeof(*out));
    out->propid = prop->propid;
    DWORD word = ReadWord(prop->value);
    switch (TypeFromPropID(prop->propid)) {
    case CEVT_I2:
        out->val.iVal = (short)word;
        break;
    case CEVT_UI2:
        out->val.uiVal = (USHORT)word;
        break;
    case CEVT_I4:
        out->val.lVal = (long)word;
        break;
    case CEVT_UI4:
        out->val.ulVal = word;
        break;
    case CEVT_BOOL:
        out->val.boolVal = (BOOL)word;
        break;
    case CEVT_FILETIME:
        out->val.filetime.dwLowDateTime = word;
        out->val.filetime.dwHighDateTime = ReadWord(prop->value + 4);
        break;
    case CEVT_R8:
        memcpy(&out->val.dblVal, prop->value, 8);
        break;
    case CEVT_LPWSTR:
        if (word == NULL_TEXT_LENGTH)
            break;
        out->val.lpwstr = (LPWSTR)*extra;
        memcpy(*extra, prop->value + 4, word * 2);
        out->val.lpwstr[word] = 0;
        *extra += (word + 1) * 2;
        break;
    case CEVT_BLOB:
        out->val.blob.dwCount = word;
        // An empty blob still gets the current *extra as its pointer though no bytes are reserved
        // for it, so dwCount decides whether it may be read.
        out->val.blob.lpb = *extra;
        memcpy(*extra, prop->value + 4, word);
        *extra += (word + 7) & ~7u;
        break;
    }
}
