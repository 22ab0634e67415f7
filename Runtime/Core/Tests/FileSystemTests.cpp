#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <set>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "TempFolder.h"

namespace
{
class FileSystemTest : public TempFolderTest
{
protected:
    void WriteFile(const std::string& name, const char* text = "x")
    {
        ASSERT_TRUE(WriteBytesToFile(text, strlen(text), PathOf(name)));
    }
};

TEST_F(FileSystemTest, ExistenceTests)
{
    WriteFile("file");
    EXPECT_TRUE(IsRegularFile(PathOf("file")));
    EXPECT_FALSE(IsDirectory(PathOf("file")));
    EXPECT_TRUE(IsDirectory(m_Folder));
    EXPECT_FALSE(IsRegularFile(m_Folder));
    EXPECT_FALSE(IsRegularFile(PathOf("missing")));
    EXPECT_FALSE(IsDirectory(PathOf("missing")));
}

TEST_F(FileSystemTest, CreateDirectory)
{
    EXPECT_TRUE(CreateDirectory(PathOf("one")));
    EXPECT_TRUE(IsDirectory(PathOf("one")));
    EXPECT_TRUE(CreateDirectory(PathOf("one")));
    WriteFile("file");
    EXPECT_FALSE(CreateDirectory(PathOf("file")));
    EXPECT_FALSE(CreateDirectory(PathOf("missing/two")));
}

TEST_F(FileSystemTest, CreateDirectoryRecursive)
{
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("a/b/c/d")));
    EXPECT_TRUE(IsDirectory(PathOf("a/b/c/d")));
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("a/b")));
    WriteFile("a/file");
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("a/file")));
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("a/file/below")));
    EXPECT_FALSE(IsDirectory(PathOf("a/file/below")));

    SetBaseFolder(m_Folder);
    EXPECT_TRUE(CreateDirectoryRecursive("rel/x"));
    EXPECT_TRUE(IsDirectory(PathOf("rel/x")));
}

TEST_F(FileSystemTest, DeleteRemovesTreesAndLinksButNotLinkTargets)
{
    ASSERT_TRUE(CreateDirectoryRecursive(PathOf("tree/sub/deeper")));
    WriteFile("tree/a");
    WriteFile("tree/sub/b");
    WriteFile("tree/sub/deeper/.hidden");
    ASSERT_TRUE(CreateDirectory(PathOf("kept")));
    WriteFile("kept/target");
    ASSERT_EQ(0, symlink(PathOf("kept").c_str(), PathOf("tree/sub/link").c_str()));

    EXPECT_TRUE(DeleteFileOrDirectory(PathOf("tree")));
    EXPECT_FALSE(IsDirectory(PathOf("tree")));
    EXPECT_TRUE(IsRegularFile(PathOf("kept/target")));
    EXPECT_TRUE(DeleteFileOrDirectory(PathOf("kept/target")));
    EXPECT_FALSE(IsRegularFile(PathOf("kept/target")));
    EXPECT_FALSE(DeleteFileOrDirectory(PathOf("missing")));
}

TEST_F(FileSystemTest, ListDirectorySkipsIgnoredNames)
{
    for (const char* name : {"keep.txt", "tmp", "CVS", "cvsfile", ".git", "backup~", "scratch.TMP", "b.tmp", "a"})
        WriteFile(name);
    ASSERT_TRUE(CreateDirectory(PathOf("cvs")));
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(m_Folder, entries));
    EXPECT_EQ((std::set<std::string>{PathOf("a"), PathOf("cvsfile"), PathOf("keep.txt"), PathOf("tmp")}), entries);
    EXPECT_FALSE(ListDirectory(PathOf("missing"), entries));

    // The listing keeps the path as it was given.
    SetBaseFolder(m_Folder);
    entries.clear();
    ASSERT_TRUE(ListDirectory("", entries));
    EXPECT_EQ(1u, entries.count("keep.txt"));
}

TEST(IgnoredFileNameTest, Names)
{
    struct Case
    {
        const char* name;
        bool ignored;
    };
    const Case cases[] = {
        {"", true},        {".", true},      {".DS_Store", true}, {"cvs", true},   {"CvS", true},
        {"x~", true},      {".tmp", true},   {"a.Tmp", true},     {"tmp", false},  {"xtmp", false},
        {"cvs.txt", false}, {"file", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ignored, IsIgnoredFileName(c.name, strlen(c.name)));
    }
}

TEST_F(FileSystemTest, LockedFilesAndFoldersHoldingThem)
{
    ASSERT_TRUE(CreateDirectoryRecursive(PathOf("cache/bundle")));
    WriteFile("cache/bundle/__info");
    WriteFile("cache/bundle/data");
    EXPECT_FALSE(IsPathLocked(PathOf("cache")));
    EXPECT_FALSE(IsPathLocked(PathOf("cache/bundle/data")));

    // Another holder: a separate open file description with an exclusive lock.
    const int holder = open(PathOf("cache/bundle/data").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    EXPECT_TRUE(IsPathLocked(PathOf("cache/bundle/data")));
    EXPECT_FALSE(IsPathLocked(PathOf("cache/bundle/__info")));
    EXPECT_TRUE(IsPathLocked(PathOf("cache")));
    close(holder);
    EXPECT_FALSE(IsPathLocked(PathOf("cache")));
    EXPECT_FALSE(IsPathLocked(PathOf("missing")));
}

// Runs in a child process: true when the file counts as locked and the failed open was logged.
bool LockedWithoutDescriptors(const std::string& path)
{
    LogCapture capture;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &limit);
    return IsPathLocked(path) && capture.Count("Failed to open file at path: " + path) == 1;
}

TEST_F(FileSystemTest, AFileThatCannotBeOpenedCountsAsLocked)
{
    WriteFile("busy");
    const std::string path = PathOf("busy");
    // Running as root, permissions do not stop opening; a process out of descriptors cannot.
    EXPECT_EXIT(_exit(LockedWithoutDescriptors(path) ? 0 : 1), testing::ExitedWithCode(0), "");
}
}
