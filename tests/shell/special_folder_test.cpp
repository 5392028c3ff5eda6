// "My Documents" of the emulated device, inside its object store.
#include "platform/device/object_store.h"
#include "platform/shell/shell.h"
#include <gtest/gtest.h>
#include <string>

namespace
{

// Points the object store at a folder in the temp directory for the length of a test. SetUp only
// names the folder; creating it is left to the code under test or to the test itself.
class SpecialFolder : public ::testing::Test
{
  protected:
    std::wstring root;
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's folder.
        root = std::wstring(temp) + L"nuvaro-shell-test-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, root.c_str());
    }
    void TearDown() override
    {
        // RemoveDirectoryW takes only empty folders, so the inner one goes first, and a test that
        // puts a file inside must delete it itself.
        RemoveDirectoryW((root + L"\\My Documents").c_str());
        RemoveDirectoryW(root.c_str());
        SetEnvironmentVariableW(OBJECT_STORE_VARIABLE, nullptr);
    }
    static bool IsFolder(const std::wstring &path)
    {
        DWORD attributes = GetFileAttributesW(path.c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so a missing path
        // would pass for a folder without the first check.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
};

TEST_F(SpecialFolder, MyDocumentsLiesInTheObjectStoreAndIsThereFromTheStart)
{
    std::wstring documents = root + L"\\My Documents";
    ASSERT_FALSE(IsFolder(root)) << "a fresh object store";
    wchar_t path[MAX_PATH];
    // The last argument asks for no creation, yet the folder must exist afterwards, although not
    // even the root was there before.
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE)) << "not created";
    EXPECT_EQ(documents, path);
    EXPECT_TRUE(IsFolder(documents));
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE)) << "already there";
    EXPECT_EQ(documents, path);

    wchar_t volume[MAX_PATH];
    ASSERT_TRUE(DevicePathToHostPath(L"\\NuvaroMemoWM.vol", volume, MAX_PATH));
    EXPECT_EQ(root + L"\\NuvaroMemoWM.vol", volume) << "the volume beside the documents";
}

TEST_F(SpecialFolder, AFileInThePlaceOfTheFolderIsNoFolder)
{
    // The root has to be made by hand here, or the file could not be created in it.
    CreateDirectoryW(root.c_str(), nullptr);
    std::wstring documents = root + L"\\My Documents";
    HANDLE file = CreateFileW(documents.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    wchar_t path[MAX_PATH];
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    // Asking for creation doesn't help either, as the name is taken by a file.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    DeleteFileW(documents.c_str());
}

TEST_F(SpecialFolder, OtherFoldersAreUnknown)
{
    // Filled beforehand, so that the empty string below shows the failing call cleared the buffer.
    wchar_t path[MAX_PATH] = L"old";
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x001a, TRUE));
    EXPECT_STREQ(L"", path);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, nullptr, CSIDL_PERSONAL, TRUE));
}

} // namespace
