/*
 * Replaces the platform's folder callbacks with ones that answer from the strings below, then
 * checks which paths the engine derives from them. The data paths are only built as text, while
 * the persistent and cache folders are created on disk inside a temporary folder. The callbacks
 * and the base folder are shared by the whole process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Testing/TempFolder.h"

namespace
{
// What the platform answers in the current case.
std::string s_Bundle;
std::string s_Documents;
std::string s_Caches;

class ApplicationFoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PlatformFolders& folders = GetPlatformFolders();
        // The lambdas capture nothing and read the strings when called, so a case changes the
        // platform's answer just by assigning a string.
        folders.bundlePath = [] { return s_Bundle; };
        folders.documentsDirectory = [] { return s_Documents; };
        folders.cachesDirectory = [] { return s_Caches; };
    }
    void TearDown() override
    {
        GetPlatformFolders() = PlatformFolders();
        ClearBaseFolder();
    }

    TempFolder m_Folder{"core"};
};

struct DataPathCase
{
    const char* name;
    const char* bundle;
    const char* data;
    const char* streamingAssets;
};

// A trailing slash on the bundle must not be doubled, and an empty bundle must give a relative
// path and not "/Data".
const DataPathCase kDataPathCases[] = {
    {"a bundle folder", "/apps/Game.app", "/apps/Game.app/Data", "/apps/Game.app/Data/Raw"},
    {"a bundle folder ending with a slash", "/apps/Game.app/", "/apps/Game.app/Data", "/apps/Game.app/Data/Raw"},
    {"no bundle folder", "", "Data", "Data/Raw"},
};

TEST_F(ApplicationFoldersTest, TheDataFolderIsInsideTheBundle)
{
    for (const DataPathCase& c : kDataPathCases)
    {
        SCOPED_TRACE(c.name);
        s_Bundle = c.bundle;
        // The base folder (where relative paths go) is not what the data path is built from.
        SetBaseFolder("/elsewhere");
        EXPECT_EQ(c.data, GetDataPath());
        EXPECT_EQ(c.streamingAssets, GetStreamingAssetsPath());
    }
    // Content built elsewhere stands for the bundle's own data folder.
    s_Bundle = "/apps/Game.app";
    GetPlatformFolders().contentFolder = [] { return std::string("/builds/Data"); };
    EXPECT_EQ("/builds/Data", GetDataPath());
    EXPECT_EQ("/builds/Data/Raw", GetStreamingAssetsPath());
    // An empty answer counts as no content folder, so the path falls back to the bundle.
    GetPlatformFolders().contentFolder = [] { return std::string(); };
    EXPECT_EQ("/apps/Game.app/Data", GetDataPath());
}

struct WritableFolderCase
{
    const char* name;
    // Relative to the test's folder; null for a platform that answers the empty text.
    const char* folder;
    bool fileInTheWay;
    bool expectFolder;
};

const WritableFolderCase kWritableFolderCases[] = {
    {"an existing folder", "home", false, true},
    {"a missing folder is made with its parents", "home/Library/Caches", false, true},
    {"a file where the folder should be", "blocked", true, false},
    {"the platform gives none", nullptr, false, false},
};

TEST_F(ApplicationFoldersTest, PersistentAndCacheFoldersExistWhenAnswered)
{
    // Only "home" exists beforehand, so "home/Library/Caches" needs two levels created, and
    // "blocked" is a plain file that no folder can replace.
    ASSERT_TRUE(CreateDirectory(m_Folder / "home"));
    const std::string blocker = "x";
    ASSERT_TRUE(WriteBytesToFile(blocker.data(), blocker.size(), m_Folder / "blocked"));
    for (const WritableFolderCase& c : kWritableFolderCases)
    {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder ? m_Folder / c.folder : std::string();
        s_Documents = folder;
        s_Caches = folder;
        // Failure is reported as an empty path, never as a path that cannot be used.
        const std::string expected = c.expectFolder ? folder : std::string();
        EXPECT_EQ(expected, GetPersistentDataPath());
        EXPECT_EQ(expected, GetTemporaryCachePath());
        // Looks at the disk itself: a path may be returned only if the folder is really there.
        EXPECT_EQ(c.expectFolder, !folder.empty() && IsDirectory(folder));
    }
    // Without the platform's entries there are no such folders.
    GetPlatformFolders() = PlatformFolders();
    EXPECT_EQ("", GetPersistentDataPath());
    EXPECT_EQ("", GetTemporaryCachePath());
}
}  // namespace
