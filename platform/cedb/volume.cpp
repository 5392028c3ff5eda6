// Mounting and unmounting: one mount is one transaction, committed at the last unmount by
// appending one checksummed frame and flushing it, or by writing a compacted file that
// replaces the volume when the frames have grown large against the live data.
#include "platform/cedb/engine.h"
#include "platform/cedb/volume_file.h"
#include "platform/device/folder_flush.h"
#include "platform/device/object_store.h"
#include <winternl.h>
#include <map>
#include <wchar.h>

// Frames may grow to twice the live data plus this before the file is compacted.
#define COMPACTION_SLACK (256u << 10)

static std::vector<Mount *> g_mounts;
static DWORD g_mountCounter;

// The image of the last unmounted volume, valid while its file is unchanged.
struct CachedVolume {
    std::wstring path;
    FileIdentity identity;
    VolumeImage *image;
};
static CachedVolume g_cache;

// Object ids handed out per volume file; never handed out again, even when a commit failed
// and the image was read anew.
static std::map<std::wstring, CEOID> g_oidFloor;

Mount *FindMount(const CEGUID *guid)
{
    if (guid)
        for (Mount *mount : g_mounts)
            if (memcmp(&mount->guid, guid, sizeof(CEGUID)) == 0)
                return mount;
    return nullptr;
}

static std::wstring UpperCase(std::wstring text)
{
    for (auto &c : text)
        c = towupper(c);
    return text;
}

// A device path lies in the object store; a path with a drive letter is a host path.
static int HostPathOf(const WCHAR *volumePath, std::wstring *hostPath)
{
    WCHAR mapped[MAX_PATH], full[MAX_PATH];
    bool hostForm = volumePath[0] && volumePath[1] == L':';
    if (!hostForm && !DevicePathToHostPath(volumePath, mapped, MAX_PATH))
        return 0;
    DWORD length = GetFullPathNameW(hostForm ? volumePath : mapped, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        SetLastError(ERROR_BAD_PATHNAME);
        return 0;
    }
    *hostPath = full;
    return 1;
}

// GetFileInformationByHandle costs most of a millisecond under Wine (it asks for the
// volume's serial number); these queries cost microseconds.
static int GetFileIdentity(HANDLE file, FileIdentity *identity)
{
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK io;
    FILE_BASIC_INFO basic;
    LARGE_INTEGER size;
    if (NtQueryInformationFile(file, &io, &internal, sizeof(internal), FileInternalInformation) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileSizeEx(file, &size))
        return 0;
    identity->index = internal.IndexNumber.QuadPart;
    identity->size = size.QuadPart;
    identity->lastWrite = basic.LastWriteTime.QuadPart;
    identity->change = basic.ChangeTime.QuadPart;
    return 1;
}

static int SameIdentity(const FileIdentity &a, const FileIdentity &b)
{
    return a.index == b.index && a.size == b.size && a.lastWrite == b.lastWrite &&
           a.change == b.change;
}

static int WriteAll(HANDLE file, const std::vector<BYTE> &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = (DWORD)(bytes.size() - done < (1u << 30) ? bytes.size() - done : 1u << 30);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return 0;
        done += written;
    }
    return 1;
}

static int ReadAll(HANDLE file, std::vector<BYTE> *bytes)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        return 0;
    if ((ULONGLONG)size.QuadPart > MAX_VOLUME_BYTES) {
        SetLastError(ERROR_FILE_CORRUPT);
        return 0;
    }
    bytes->resize((size_t)size.QuadPart);
    size_t done = 0;
    while (done < bytes->size()) {
        DWORD got = 0;
        if (!ReadFile(file, bytes->data() + done, (DWORD)(bytes->size() - done), &got, nullptr))
            return 0;
        if (got == 0)
            break;
        done += got;
    }
    bytes->resize(done);
    return 1;
}

// Writes a whole volume file next to the volume and, once it is on disk, gives it the
// volume's name. The identity of the new file goes to *identity.
static int ReplaceVolumeFile(const std::wstring &path, const std::vector<BYTE> &bytes,
                             bool replaceExisting, FileIdentity *identity)
{
    std::wstring temporary = path + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int ok = WriteAll(file, bytes) && FlushFileBuffers(file) && GetFileIdentity(file, identity);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (ok)
        ok = MoveFileExW(temporary.c_str(), path.c_str(),
                         replaceExisting ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!ok) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        SetLastError(error);
        return 0;
    }
    FlushFolderOf(path.c_str());
    return 1;
}

// Mounts of the volume exclude each other, across processes, through a byte-range lock on a
// file next to it: the volume file itself must be closed while a compacted file takes its
// name. Wine takes the lock as a lock of the host system, which holds between processes of
// any two Wine servers and goes with its process however that ends. The lock file stays: were
// it deleted, a second mount could lock a new file of that name while the first holds the old.
static HANDLE LockVolume(const std::wstring &path)
{
    HANDLE file = CreateFileW((path + L".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole = {};
    if (file == INVALID_HANDLE_VALUE ||
        LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole))
        return file;
    CloseHandle(file);
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
}

static HANDLE OpenVolumeFile(const std::wstring &path)
{
    // Readers may look; nobody else writes.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Ids once handed out for the file stay taken, also for a volume made anew in its place.
static void RaiseToOidFloor(const std::wstring &key, VolumeImage *image)
{
    auto floor = g_oidFloor.find(key);
    if (floor != g_oidFloor.end() && floor->second > image->nextOid)
        image->nextOid = floor->second;
}

static VolumeImage *LoadImage(const std::wstring &path, HANDLE file, const FileIdentity &identity)
{
    if (g_cache.image && g_cache.path == path) {
        VolumeImage *image = g_cache.image;
        g_cache.image = nullptr;
        if (SameIdentity(g_cache.identity, identity))
            return image;
        FreeVolumeImage(image);
    }
    std::vector<BYTE> bytes;
    if (!ReadAll(file, &bytes))
        return nullptr;
    VolumeImage *image = NewVolumeImage();
    VolumeReport report;
    DWORD error;
    if (!ParseVolume(std::move(bytes), image, &report, &error)) {
        FreeVolumeImage(image);
        SetLastError(error);
        return nullptr;
    }
    RaiseToOidFloor(path, image);
    return image;
}

BOOL CeMountDBVolEx(PCEGUID pGuid, LPWSTR lpszVol, CEVOLUMEOPTIONS *pOptions, DWORD dwFlags)
{
    (void)pOptions;
    EngineLock lock;
    if (!pGuid || !lpszVol ||
        (dwFlags != OPEN_EXISTING && dwFlags != OPEN_ALWAYS && dwFlags != CREATE_NEW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring path;
    if (!HostPathOf(lpszVol, &path))
        return FALSE;
    std::wstring key = UpperCase(path);
    for (Mount *mount : g_mounts)
        if (UpperCase(mount->path) == key) {
            if (dwFlags == CREATE_NEW) {
                SetLastError(ERROR_FILE_EXISTS);
                return FALSE;
            }
            mount->count++;
            *pGuid = mount->guid;
            return TRUE;
        }
    HANDLE lockFile = LockVolume(path);
    if (lockFile == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE file = OpenVolumeFile(path);
    DWORD error = GetLastError();
    // A volume made by this mount comes into being with its commit, whole: one that
    // was never committed leaves no file, and the next mount makes it anew.
    bool creating = false;
    if (file != INVALID_HANDLE_VALUE && dwFlags == CREATE_NEW) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
        error = ERROR_FILE_EXISTS;
    } else if (file == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND &&
               dwFlags != OPEN_EXISTING) {
        creating = true;
    }
    FileIdentity identity = {};
    VolumeImage *image = nullptr;
    if (creating) {
        image = NewVolumeImage();
        RaiseToOidFloor(key, image);
    } else if (file != INVALID_HANDLE_VALUE) {
        if (GetFileIdentity(file, &identity))
            image = LoadImage(key, file, identity);
        error = GetLastError();
    }
    if (!image) {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        CloseHandle(lockFile);
        SetLastError(error);
        return FALSE;
    }
    Mount *mount = new Mount;
    mount->guid.Data1 = ++g_mountCounter;
    mount->guid.Data2 = GetCurrentProcessId();
    mount->guid.Data3 = 0x4E564442;
    mount->guid.Data4 = GetTickCount();
    mount->path = path;
    mount->lock = lockFile;
    mount->file = file;
    mount->identity = identity;
    mount->creating = creating;
    mount->count = 1;
    mount->image = image;
    g_mounts.push_back(mount);
    *pGuid = mount->guid;
    return TRUE;
}

static int AppendChanges(Mount *mount, const std::vector<BYTE> &frame, FileIdentity *identity)
{
    VolumeImage *image = mount->image;
    LARGE_INTEGER end;
    end.QuadPart = (LONGLONG)image->validEnd;
    // A torn tail dropped at mount goes now, before anything follows it.
    if (!SetFilePointerEx(mount->file, end, nullptr, FILE_BEGIN) ||
        (image->fileSize > image->validEnd && !SetEndOfFile(mount->file)))
        return 0;
    if (WriteAll(mount->file, frame) && FlushFileBuffers(mount->file) &&
        GetFileIdentity(mount->file, identity))
        return 1;
    // Leave no complete frame behind a commit reported as failed.
    DWORD error = GetLastError();
    if (SetFilePointerEx(mount->file, end, nullptr, FILE_BEGIN) && SetEndOfFile(mount->file))
        FlushFileBuffers(mount->file);
    SetLastError(error);
    return 0;
}

// Writes the image as a new file that replaces the volume.
static int Compact(Mount *mount, FileIdentity *identity)
{
    VolumeImage *image = mount->image;
    std::vector<BYTE> file;
    BuildSnapshot(image, &file);
    CloseHandle(mount->file);
    mount->file = INVALID_HANDLE_VALUE;
    if (ReplaceVolumeFile(mount->path, file, true, identity)) {
        image->validEnd = image->fileSize = file.size();
        return 1;
    }
    // Someone looks at the old file without delete sharing: it stays, and grows.
    mount->file = OpenVolumeFile(mount->path);
    return 0;
}

// The volume's first file: written under another name and moved into place once on disk.
static int CreateVolumeFile(Mount *mount, FileIdentity *identity)
{
    VolumeImage *image = mount->image;
    std::vector<BYTE> file;
    BuildSnapshot(image, &file);
    if (!ReplaceVolumeFile(mount->path, file, false, identity))
        return 0;
    image->validEnd = image->fileSize = file.size();
    return 1;
}

// A torn or damaged tail that the mount dropped goes with the commit. Its bytes are kept
// first, appended to "<volume>.dropped" as one piece: where it stood in the volume and its
// length (8 bytes each), then the bytes.
static int KeepDroppedTail(Mount *mount)
{
    VolumeImage *image = mount->image;
    if (image->fileSize <= image->validEnd || image->fileCopy.size() < image->fileSize)
        return 1;
    ULONGLONG head[2] = {image->validEnd, image->fileSize - image->validEnd};
    std::vector<BYTE> piece(sizeof(head) + (size_t)head[1]);
    memcpy(piece.data(), head, sizeof(head));
    memcpy(piece.data() + sizeof(head), image->fileCopy.data() + head[0], (size_t)head[1]);
    HANDLE file =
        CreateFileW((mount->path + L".dropped").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int ok = WriteAll(file, piece) && FlushFileBuffers(file);
    DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok;
}

static int Commit(Mount *mount, FileIdentity *identity)
{
    VolumeImage *image = mount->image;
    if (image->changes.empty() && image->newDatabases.empty() && !mount->creating) {
        *identity = mount->identity;
        return 1;
    }
    if (!KeepDroppedTail(mount))
        return 0;
    ULONGLONG grown = image->validEnd + DeltaSize(image);
    if (mount->creating) {
        if (!CreateVolumeFile(mount, identity))
            return 0;
    } else if (grown <= 2 * image->liveBytes + COMPACTION_SLACK || !Compact(mount, identity)) {
        std::vector<BYTE> frame;
        BuildDelta(image, &frame);
        if (mount->file == INVALID_HANDLE_VALUE || !AppendChanges(mount, frame, identity))
            return 0;
        image->validEnd = image->fileSize = grown;
    }
    image->sequence++;
    SettleChanges(image);
    return 1;
}

BOOL CeUnmountDBVol(PCEGUID pGuid)
{
    EngineLock lock;
    Mount *mount = FindMount(pGuid);
    if (!mount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (--mount->count > 0)
        return TRUE;
    ReleaseMountHandles(mount);
    FileIdentity identity;
    int ok = Commit(mount, &identity);
    DWORD error = GetLastError();
    if (mount->file != INVALID_HANDLE_VALUE)
        CloseHandle(mount->file);
    CloseHandle(mount->lock);
    std::wstring key = UpperCase(mount->path);
    g_oidFloor[key] = mount->image->nextOid;
    if (ok) {
        FreeVolumeImage(g_cache.image);
        g_cache.path = key;
        g_cache.identity = identity;
        g_cache.image = mount->image;
    } else {
        // The file holds the volume as before the mount; the next mount reads it again.
        FreeVolumeImage(mount->image);
    }
    for (size_t i = 0; i < g_mounts.size(); i++)
        if (g_mounts[i] == mount)
            g_mounts.erase(g_mounts.begin() + i);
    delete mount;
    if (!ok)
        SetLastError(error);
    return ok;
}

HANDLE CeCreateSession(PCEGUID pGuid)
{
    EngineLock lock;
    Mount *mount = FindMount(pGuid);
    if (!mount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    EngineHandle *h = NewEngineHandle(mount, HANDLE_SESSION);
    return h ? h->handle : INVALID_HANDLE_VALUE;
}
