// cedbdump: lists the databases and records of a volume file, without mounting it and
// without changing it, so it also works on a volume in use or one that does not mount.
//
//   cedbdump [--summary] VOLUME
//
// VOLUME is a device path ("\NuvaroMemoWM.vol", in the object store), a Windows path or a
// Unix path. Exit status: 0 listed, 1 usage, 2 unreadable, 3 refused, as the engine refuses
// to mount it; the line printed says why.
#include "platform/cedb/record_props.h"
#include "platform/cedb/volume_file.h"
#include "platform/device/object_store.h"
#include <stdio.h>
#include <string>
#include <wchar.h>

// Converts in two passes: the first call only asks for the UTF-8 size, the second fills a string
// of exactly that size. Lengths are passed explicitly, so no terminator is counted or written.
static void Print(const std::wstring &text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                   nullptr);
    std::string bytes(size, 0);
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &bytes[0], size, nullptr,
                        nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

static std::wstring Format(const WCHAR *format, ...)
{
    WCHAR buffer[512];
    va_list args;
    va_start(args, format);
    // Text over 511 characters is cut off. _vsnwprintf writes no terminator when the text fills
    // the limit, so the last slot is set to zero below.
    _vsnwprintf(buffer, 511, format, args);
    va_end(args);
    buffer[511] = 0;
    return buffer;
}

// Turns any of the three accepted path forms into one that CreateFileW can open. A Unix path goes
// through drive Z:, where Wine shows the Unix root: "/tmp/a.vol" becomes "Z:\tmp\a.vol".
static std::wstring HostPathOf(const WCHAR *given)
{
    WCHAR path[MAX_PATH];
    if (given[0] == L'/') {
        std::wstring unixPath = L"Z:";
        for (const WCHAR *p = given; *p; p++)
            unixPath += *p == L'/' ? L'\\' : *p;
        return unixPath;
    }
    // A single leading backslash marks a device path; two would be a UNC path, which is kept as
    // given. If the device path cannot be mapped, the text is also tried unchanged.
    if (given[0] == L'\\' && given[1] != L'\\' && DevicePathToHostPath(given, path, MAX_PATH))
        return path;
    return given;
}

static const WCHAR *TypeName(WORD type)
{
    switch (type) {
    case CEVT_I2:
        return L"I2";
    case CEVT_UI2:
        return L"UI2";
    case CEVT_I4:
        return L"I4";
    case CEVT_UI4:
        return L"UI4";
    case CEVT_BOOL:
        return L"BOOL";
    case CEVT_R8:
        return L"R8";
    case CEVT_FILETIME:
        return L"FILETIME";
    case CEVT_LPWSTR:
        return L"LPWSTR";
    case CEVT_BLOB:
        return L"BLOB";
    }
    return L"?";
}

// Falls back to the property id in hex when the database declares no such property or declares it
// without a name.
static std::wstring PropName(const Database *db, CEPROPID propid)
{
    for (const PropSpec &spec : db->props)
        if (spec.propid == propid && spec.hasName)
            return spec.name;
    return Format(L"0x%08lX", propid);
}

static std::wstring ValueText(const StoredProp &prop)
{
    CEPROPVAL value;
    // Room for the data that LoadProp puts outside the CEPROPVAL itself. The 8 spare bytes keep
    // the buffer non-empty for types that need none. It has to live as long as value, whose
    // pointers may lead into it.
    std::vector<BYTE> extra(ReadExtraSize(&prop) + 8);
    BYTE *at = extra.data();
    LoadProp(&prop, &value, &at);
    switch (TypeFromPropID(prop.propid)) {
    case CEVT_I2:
        return Format(L"%d", value.val.iVal);
    case CEVT_UI2:
        // Values from 256 up are also shown in hex: 200 prints as "200", 256 as "256 (0x100)". The
        // short format simply ignores the second argument.
        return Format(value.val.uiVal < 256 ? L"%u" : L"%u (0x%X)", value.val.uiVal,
                      value.val.uiVal);
    case CEVT_I4:
        return Format(L"%ld", value.val.lVal);
    case CEVT_UI4:
        return Format(value.val.ulVal < 256 ? L"%lu" : L"%lu (0x%lX)", value.val.ulVal,
                      value.val.ulVal);
    case CEVT_BOOL:
        return value.val.boolVal ? L"TRUE" : L"FALSE";
    case CEVT_R8:
        return Format(L"%g", value.val.dblVal);
    case CEVT_FILETIME: {
        SYSTEMTIME t;
        // A time that does not convert to a calendar date is shown as its raw 64 bits, high half
        // first.
        if (!FileTimeToSystemTime(&value.val.filetime, &t))
            return Format(L"0x%08lX%08lX", value.val.filetime.dwHighDateTime,
                          value.val.filetime.dwLowDateTime);
        return Format(L"%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond, t.wMilliseconds);
    }
    case CEVT_LPWSTR:
        return value.val.lpwstr ? L"\"" + std::wstring(value.val.lpwstr) + L"\"" : L"(null)";
    case CEVT_BLOB: {
        std::wstring text = Format(L"%lu bytes", value.val.blob.dwCount);
        // At most 32 bytes are listed; the count in front still gives the full length.
        for (DWORD i = 0; i < value.val.blob.dwCount && i < 32; i++)
            text += Format(L" %02X", value.val.blob.lpb[i]);
        return text;
    }
    }
    return L"?";
}

static void PrintRecord(const Database *db, const Record *record)
{
    std::wstring line = Format(L"  record %lu:", record->oid);
    DWORD offset = 0;
    StoredProp prop;
    int malformed;
    while (NextStoredProp(record->data, record->size, &offset, &prop, &malformed))
        line += L" " + PropName(db, prop.propid) + L"=" + ValueText(prop);
    Print(line + L"\n");
}

static void PrintDatabase(const Database *db, bool summary)
{
    std::wstring line = Format(L"database \"%ls\": object id %lu, type %lu, %zu records",
                               db->name.c_str(), db->oid, db->type, db->records.size());
    // A sort property id of 0 means that the database has no sort order.
    if (db->sort.propid)
        line += L", sorted by " + PropName(db, db->sort.propid) +
                (db->sort.flags & CEDB_SORT_DESCENDING ? L" descending" : L" ascending");
    Print(line + L"\n");
    for (const PropSpec &spec : db->props)
        Print(Format(L"  property 0x%08lX %ls %ls\n", spec.propid,
                     TypeName(TypeFromPropID(spec.propid)),
                     spec.hasName ? spec.name.c_str() : L"(no name)"));
    if (summary)
        return;
    // Records come in the database's own sort order if it has one, otherwise in order of object
    // id.
    if (db->sort.propid)
        for (const Record *record : db->sorted)
            PrintRecord(db, record);
    else
        for (const auto &entry : db->records)
            PrintRecord(db, entry.second);
}

// Tails that commits cut off, kept beside the volume: each piece is where it stood and its
// length, 8 bytes each, then its bytes.
static void PrintDroppedPieces(const std::wstring &volumePath)
{
    std::wstring path = volumePath + L".dropped";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // No such file simply means there is nothing to report, so it is not an error.
    if (file == INVALID_HANDLE_VALUE)
        return;
    Print(Format(L"bytes dropped from the volume are kept in %ls:\n", path.c_str()));
    ULONGLONG head[2];
    DWORD got;
    // Each turn reads one 16-byte head and seeks over the bytes behind it. A head of {4096, 100}
    // prints "100 bytes that stood at byte 4096", and the next head is read 116 bytes after the
    // start of this one. A partial head ends the list.
    while (ReadFile(file, head, sizeof(head), &got, nullptr) && got == sizeof(head)) {
        Print(Format(L"  %llu bytes that stood at byte %llu\n", head[1], head[0]));
        LARGE_INTEGER skip;
        skip.QuadPart = (LONGLONG)head[1];
        if (!SetFilePointerEx(file, skip, nullptr, FILE_CURRENT))
            break;
    }
    CloseHandle(file);
}

int wmain(int argc, WCHAR **argv)
{
    // The option counts only as the first of two arguments, so the volume is the last argument in
    // both forms.
    bool summary = argc == 3 && wcscmp(argv[1], L"--summary") == 0;
    if (argc != 2 && !summary) {
        Print(L"usage: cedbdump [--summary] VOLUME\n");
        return 1;
    }
    std::wstring path = HostPathOf(argv[argc - 1]);
    // Sharing read, write and delete lets the open succeed while another program holds the volume
    // open for writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size;
    if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
        Print(Format(L"%ls: cannot read (error %lu)\n", path.c_str(), GetLastError()));
        return 2;
    }
    // Checked before the buffer is allocated. The limit also guarantees that the size fits the
    // DWORD length that ReadFile takes.
    if ((ULONGLONG)size.QuadPart > MAX_VOLUME_BYTES) {
        CloseHandle(file);
        Print(Format(L"%ls: refused, as the engine refuses to mount it: larger than 512 MiB, "
                     L"the most a volume may be\n",
                     path.c_str()));
        return 3;
    }
    std::vector<BYTE> bytes((size_t)size.QuadPart);
    DWORD got = 0;
    BOOL read = ReadFile(file, bytes.data(), (DWORD)bytes.size(), &got, nullptr);
    CloseHandle(file);
    // A short read also counts as unreadable, for instance when the file shrinks after its size
    // was taken.
    if (!read || got != bytes.size()) {
        Print(Format(L"%ls: cannot read (error %lu)\n", path.c_str(), GetLastError()));
        return 2;
    }
    VolumeImage *image = NewVolumeImage();
    VolumeReport report;
    DWORD error;
    // The bytes are moved into the parser and must not be used afterwards; the size printed below
    // therefore comes from the image. The refusal text and its position come from the report.
    if (!ParseVolume(std::move(bytes), image, &report, &error)) {
        Print(Format(L"%ls: refused, as the engine refuses to mount it: %ls (at byte %llu)\n",
                     path.c_str(), report.refusal, report.refusedAt));
        FreeVolumeImage(image);
        return 3;
    }
    Print(Format(L"volume %ls: %llu bytes, %zu databases, %lu frames, next object id %lu\n",
                 path.c_str(), image->fileSize, image->databases.size(), report.frames,
                 image->nextOid));
    // A damaged tail is only reported: the databases before it are still listed and the exit
    // status stays 0.
    if (report.droppedBytes)
        Print(
            Format(L"torn or damaged tail of %llu bytes after byte %llu: not part of the volume\n",
                   report.droppedBytes, image->validEnd));
    PrintDroppedPieces(path);
    for (const Database *db : image->databases)
        PrintDatabase(db, summary);
    FreeVolumeImage(image);
    return 0;
}
