/*
 * Checks where a TempFolder is made, that it goes with its contents, and which process removes it.
 * Most checks keep a copy of the path, let the object go or call Remove, and then ask the file
 * system whether the folder is still there. The tests of the location change TMPDIR through a
 * scoped guard, so later tests see the value they started with.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Testing/TempFolder.h"

namespace
{
// Sets TMPDIR for one test and puts back what was there.
class TemporaryFolderVariable
{
public:
    // A null value unsets the variable, which is a different case from setting it to an empty
    // string.
    explicit TemporaryFolderVariable(const char* value)
    {
        // The old value is copied because setenv may make the pointer from getenv invalid.
        if (const char* old = std::getenv("TMPDIR"))
            m_Old.reset(new std::string(old));
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    ~TemporaryFolderVariable()
    {
        if (m_Old)
            setenv("TMPDIR", m_Old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // Null when the variable was not set before, so that the destructor unsets it instead of
    // leaving it empty.
    std::unique_ptr<std::string> m_Old;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(TempFolderTest, IsMadeUnderTheSystemsTemporaryFolderAndGoesWithEverythingInIt)
{
    TempFolder outer("outer");
    std::string path;
    {
        // Declared before the inner folder, so it is destroyed after it. The inner folder lies in
        // the outer one, so even a failed removal here would be cleared up by the outer folder.
        TemporaryFolderVariable variable(outer.Path().c_str());
        TempFolder folder("inner");
        path = folder.Path();
        EXPECT_EQ(0u, path.rfind(outer.Path() + "/orvun-inner-", 0)) << path;
        EXPECT_TRUE(TempFolder::IsFolder(path));
        EXPECT_TRUE(folder.Write("a/b/c.txt", "bytes"));
        EXPECT_EQ("bytes", ReadFile(folder / "a/b/c.txt"));
        EXPECT_TRUE(folder.MakeFolder("d/e"));
        EXPECT_TRUE(TempFolder::IsFolder(folder / "d/e"));
    }
    // The inner object is gone by now, which is why its path was copied out. The outer folder must
    // have survived that removal.
    EXPECT_FALSE(TempFolder::IsFolder(path));
    EXPECT_TRUE(TempFolder::IsFolder(outer.Path()));
}

TEST(TempFolderTest, WithoutTMPDIRTheFolderIsUnderSlashTmp)
{
    const struct
    {
        const char* name;
        const char* value;
    } cases[] = {{"unset", nullptr}, {"empty", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TemporaryFolderVariable variable(c.value);
        EXPECT_EQ("/tmp", TempFolder::SystemTemporaryFolder());
        TempFolder folder("default");
        EXPECT_EQ(0u, folder.Path().rfind("/tmp/orvun-default-", 0)) << folder.Path();
    }
}

TEST(TempFolderTest, FoldersMadeReadOnlyByATestAreRemovedToo)
{
    std::string path;
    {
        TempFolder folder("locked");
        path = folder.Path();
        ASSERT_TRUE(folder.Write("locked/inner/file", "x"));
        // The inner folder is locked first, since it could no longer be reached once the outer one
        // has mode 0. Mode 0500 lets it be listed but nothing in it be deleted; mode 0 forbids
        // even listing.
        ASSERT_EQ(0, chmod((folder / "locked/inner").c_str(), 0500));
        ASSERT_EQ(0, chmod((folder / "locked").c_str(), 0));
    }
    EXPECT_FALSE(TempFolder::IsFolder(path));
}

TEST(TempFolderTest, RemoveEndsTheFolderAtOnceAndTheObjectThenHasNothingToDo)
{
    TempFolder folder("early");
    const std::string path = folder.Path();
    ASSERT_TRUE(folder.Write("file", "x"));
    EXPECT_TRUE(folder.Remove());
    EXPECT_FALSE(TempFolder::IsFolder(path));
    EXPECT_TRUE(folder.Path().empty());
    // A second call finds the path empty and reports success, as the destructor's call would.
    EXPECT_TRUE(folder.Remove());
}

TEST(TempFolderTest, AForkedChildEndingNormallyLeavesItsParentsFolder)
{
    // Held by pointer so that the destructor can be run at a chosen moment in each process.
    std::unique_ptr<TempFolder> folder(new TempFolder("parent"));
    const std::string path = folder->Path();
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        // Runs the destructor in the child, whose process ID differs from the one stored before
        // the fork, so the folder must stay. _exit then ends the child at once, before it can go
        // on through the rest of the test program.
        folder.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(TempFolder::IsFolder(path));
    // The same destructor in the process that made the folder does remove it.
    folder.reset();
    EXPECT_FALSE(TempFolder::IsFolder(path));
}
}
