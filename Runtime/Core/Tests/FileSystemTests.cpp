/*
 * Runs the file system helpers against real files in a temporary folder and checks both their
 * results and what is left on disk. The fixture writes small files into that folder, and tests of
 * relative paths make it the base folder for as long as they run. The lock tests take a real
 * flock, and one case runs in a child process because it uses up the descriptor limit of the
 * process it runs in.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <set>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"

namespace
{
class FileSystemTest : public testing::Test
{
protected:
    // Some tests make the folder the base folder, which must not outlive it.
    void TearDown() override { ClearBaseFolder(); }

    // ASSERT_TRUE returns from this helper only: a failed write marks the test as failed, but the
    // calling test still goes on to its next line.
    void WriteFile(const std::string& name, const char* text = "x")
    {
        ASSERT_TRUE(WriteBytesToFile(text, strlen(text), m_Folder / name));
    }

    TempFolder m_Folder{"core"};
};

TEST_F(FileSystemTest, ExistenceTests)
{
    WriteFile("file");
    EXPECT_TRUE(IsRegularFile(m_Folder / "file"));
    EXPECT_FALSE(IsDirectory(m_Folder / "file"));
    EXPECT_TRUE(IsDirectory(m_Folder.Path()));
    EXPECT_FALSE(IsRegularFile(m_Folder.Path()));
    EXPECT_FALSE(IsRegularFile(m_Folder / "missing"));
    EXPECT_FALSE(IsDirectory(m_Folder / "missing"));
}

TEST_F(FileSystemTest, CreateDirectory)
{
    EXPECT_TRUE(CreateDirectory(m_Folder / "one"));
    EXPECT_TRUE(IsDirectory(m_Folder / "one"));
    // A folder that already exists counts as success, while a file of that name or a missing
    // parent is a failure.
    EXPECT_TRUE(CreateDirectory(m_Folder / "one"));
    WriteFile("file");
    EXPECT_FALSE(CreateDirectory(m_Folder / "file"));
    EXPECT_FALSE(CreateDirectory(m_Folder / "missing/two"));
}

TEST_F(FileSystemTest, CreateDirectoryRecursive)
{
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b/c/d"));
    EXPECT_TRUE(IsDirectory(m_Folder / "a/b/c/d"));
    EXPECT_TRUE(CreateDirectoryRecursive(m_Folder / "a/b"));
    WriteFile("a/file");
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "a/file"));
    // A file in the middle of the path ends the creation, since no folder can be made below it.
    EXPECT_FALSE(CreateDirectoryRecursive(m_Folder / "a/file/below"));
    EXPECT_FALSE(IsDirectory(m_Folder / "a/file/below"));

    SetBaseFolder(m_Folder.Path());
    EXPECT_TRUE(CreateDirectoryRecursive("rel/x"));
    EXPECT_TRUE(IsDirectory(m_Folder / "rel/x"));
}

TEST_F(FileSystemTest, DeleteRemovesTreesAndLinksButNotLinkTargets)
{
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "tree/sub/deeper"));
    WriteFile("tree/a");
    WriteFile("tree/sub/b");
    // The dot file has to go as well; if the delete passed over it, its folder would not be empty
    // and could not be removed.
    WriteFile("tree/sub/deeper/.hidden");
    ASSERT_TRUE(CreateDirectory(m_Folder / "kept"));
    WriteFile("kept/target");
    // The link leads out of the tree to a folder. A delete that followed it would remove
    // kept/target, which is checked below.
    ASSERT_EQ(0, symlink((m_Folder / "kept").c_str(), (m_Folder / "tree/sub/link").c_str()));

    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "tree"));
    EXPECT_FALSE(IsDirectory(m_Folder / "tree"));
    EXPECT_TRUE(IsRegularFile(m_Folder / "kept/target"));
    EXPECT_TRUE(DeleteFileOrDirectory(m_Folder / "kept/target"));
    EXPECT_FALSE(IsRegularFile(m_Folder / "kept/target"));
    EXPECT_FALSE(DeleteFileOrDirectory(m_Folder / "missing"));
}

TEST_F(FileSystemTest, ListDirectorySkipsIgnoredNames)
{
    // Near misses are mixed in: "tmp" has no dot and "cvsfile" only begins with an ignored name,
    // so both stay listed.
    for (const char* name : {"keep.txt", "tmp", "CVS", "cvsfile", ".git", "backup~", "scratch.TMP", "b.tmp", "a"})
        WriteFile(name);
    ASSERT_TRUE(CreateDirectory(m_Folder / "cvs"));
    std::set<std::string> entries;
    ASSERT_TRUE(ListDirectory(m_Folder.Path(), entries));
    EXPECT_EQ((std::set<std::string>{m_Folder / "a", m_Folder / "cvsfile", m_Folder / "keep.txt", m_Folder / "tmp"}),
              entries);
    EXPECT_FALSE(ListDirectory(m_Folder / "missing", entries));

    // The listing keeps the path as it was given.
    SetBaseFolder(m_Folder.Path());
    entries.clear();
    // The empty path lists the base folder, and the entries come back as bare names with no folder
    // in front.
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
    ASSERT_TRUE(CreateDirectoryRecursive(m_Folder / "cache/bundle"));
    WriteFile("cache/bundle/__info");
    WriteFile("cache/bundle/data");
    EXPECT_FALSE(IsPathLocked(m_Folder / "cache"));
    EXPECT_FALSE(IsPathLocked(m_Folder / "cache/bundle/data"));

    // Another holder: a separate open file description with an exclusive lock.
    const int holder = open((m_Folder / "cache/bundle/data").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // An flock belongs to the open file description, not to the process, so IsPathLocked can run
    // into it even though this same process holds it.
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    EXPECT_TRUE(IsPathLocked(m_Folder / "cache/bundle/data"));
    EXPECT_FALSE(IsPathLocked(m_Folder / "cache/bundle/__info"));
    EXPECT_TRUE(IsPathLocked(m_Folder / "cache"));
    // Closing the only descriptor of this description releases the lock, so no separate unlock is
    // needed.
    close(holder);
    EXPECT_FALSE(IsPathLocked(m_Folder / "cache"));
    EXPECT_FALSE(IsPathLocked(m_Folder / "missing"));
}

// Runs in a child process: true when the file counts as locked and the failed open was logged.
bool LockedWithoutDescriptors(const std::string& path)
{
    LogCapture capture;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // With a soft limit of 0, new opens fail while descriptors that are already open keep working.
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &limit);
    return IsPathLocked(path) && capture.Count("Failed to open file at path: " + path) == 1;
}

// EXPECT_EXIT runs its statement in a child, so the lowered limit ends with that child; the exit
// code carries the result back.
TEST_F(FileSystemTest, AFileThatCannotBeOpenedCountsAsLocked)
{
    WriteFile("busy");
    const std::string path = m_Folder / "busy";
    // Running as root, permissions do not stop opening; a process out of descriptors cannot.
    EXPECT_EXIT(_exit(LockedWithoutDescriptors(path) ? 0 : 1), testing::ExitedWithCode(0), "");
}
}
