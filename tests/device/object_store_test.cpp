/*
 * Checks how the object store's root is chosen and how device paths map into it. The fixture
 * points the store variable at a folder named after the process but does not create it, since its
 * creation is one of the things tested. Tests that need another root change the variable
 * themselves, and TearDown clears it again.
 */
#include "platform/device/object_store.h"
#include <gtest/gtest.h>
#include <string>

// Points the object store at a folder of its own for the life of the fixture.
class ObjectStore : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ =
            std::wstring(temp) + L"nuvaro-device-test-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, folder_.c_str());
    }
    void TearDown() override
    {
        // RemoveDirectoryW removes only empty folders, so the inner one goes first. Where a test
        // never created them the calls fail, and the result is ignored.
        RemoveDirectoryW((folder_ + L"\\My Documents").c_str());
        RemoveDirectoryW(folder_.c_str());
        SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, nullptr);
    }
    std::wstring folder_;
};

static bool IsFolder(const std::wstring &path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // check a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(ObjectStore, RootComesFromTheVariableAndIsCreatedWithItsDocumentsFolder)
{
    WCHAR root[MAX_PATH];
    ASSERT_TRUE(ObjectStoreRoot(root, MAX_PATH));
    EXPECT_EQ(folder_, root);
    EXPECT_TRUE(IsFolder(root));
    EXPECT_TRUE(IsFolder(folder_ + L"\\My Documents"));
}

TEST_F(ObjectStore, AStoreWithoutItsDocumentsFolderGetsItOnItsNextUse)
{
    // The root exists beforehand, so the documents folder can't depend on the root having just
    // been made.
    CreateDirectoryW(folder_.c_str(), nullptr);
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(DevicePathToHostPath(L"\\NuvaroMemoWM.vol", path, MAX_PATH));
    EXPECT_TRUE(IsFolder(folder_ + L"\\My Documents"));
}

TEST_F(ObjectStore, UnixRootIsReachedThroughDriveZ)
{
    std::wstring unixPath = L"/tmp/nuvaro-device-unix-" + std::to_wstring(GetCurrentProcessId());
    // The trailing slash has to disappear from the result: /tmp/nuvaro-device-unix-12/ is expected
    // as Z:\tmp\nuvaro-device-unix-12.
    SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, (unixPath + L"/").c_str());
    WCHAR root[MAX_PATH];
    ASSERT_TRUE(ObjectStoreRoot(root, MAX_PATH));
    std::wstring expected = L"Z:" + unixPath;
    for (auto &c : expected)
        if (c == L'/')
            c = L'\\';
    EXPECT_EQ(expected, root);
    EXPECT_TRUE(IsFolder(std::wstring(root) + L"\\My Documents"));
    // TearDown knows only folder_, so this root is removed here, again inner folder first.
    RemoveDirectoryW((std::wstring(root) + L"\\My Documents").c_str());
    RemoveDirectoryW(root);
}

TEST_F(ObjectStore, DefaultRootIsThePerUserDataFolder)
{
    // With the variable unset the root is the user's real data folder. Only its end is compared,
    // because the start differs per user, and the test must not delete it.
    SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, nullptr);
    WCHAR root[MAX_PATH];
    ASSERT_TRUE(ObjectStoreRoot(root, MAX_PATH));
    std::wstring text = root;
    const std::wstring tail = L"\\NuvaroMemoWM\\ObjectStore";
    // Guards the subtraction below, which would wrap around for a root shorter than the tail.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(root));
}

TEST_F(ObjectStore, DevicePathsMapIntoTheRoot)
{
    // Accepted paths start with a slash of either kind; doubled slashes collapse, and a lone
    // backslash is the root itself with nothing added. Refused are relative and empty paths, drive
    // letters, stream names and the parts "." and "..".
    struct Case {
        const WCHAR *device;
        const WCHAR *host; // relative to the root; null when refused
    } cases[] = {
        {L"\\NuvaroMemoWM.vol", L"\\NuvaroMemoWM.vol"},
        {L"\\My Documents\\import.txt", L"\\My Documents\\import.txt"},
        {L"/My Documents/特別品名.csv", L"\\My Documents\\特別品名.csv"},
        {L"\\\\double\\\\slashes", L"\\double\\slashes"},
        {L"\\", L""},
        {L"relative.vol", nullptr},
        {L"C:\\outside.vol", nullptr},
        {L"\\..\\outside.vol", nullptr},
        {L"\\a\\.\\b", nullptr},
        {L"\\file.vol:stream", nullptr},
        {L"", nullptr},
    };
    for (const Case &c : cases) {
        // No case expects this text, so a call that reports success without writing a path fails
        // the comparison.
        WCHAR host[MAX_PATH] = L"untouched";
        int ok = DevicePathToHostPath(c.device, host, MAX_PATH);
        if (c.host) {
            ASSERT_TRUE(ok) << c.device;
            EXPECT_EQ(folder_ + c.host, host) << c.device;
        } else {
            EXPECT_FALSE(ok) << c.device;
        }
    }
}

TEST_F(ObjectStore, RefusesBadArguments)
{
    // Four characters hold neither the mapped path nor the root, so the refusals with this buffer
    // are about its size, except where the device path is null.
    WCHAR small[4];
    EXPECT_FALSE(DevicePathToHostPath(L"\\NuvaroMemoWM.vol", small, 4));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_FALSE(DevicePathToHostPath(nullptr, small, 4));
    EXPECT_FALSE(DevicePathToHostPath(L"\\x", nullptr, 4));
    EXPECT_FALSE(ObjectStoreRoot(nullptr, MAX_PATH));
    EXPECT_FALSE(ObjectStoreRoot(small, 4));
}
