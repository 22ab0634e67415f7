/*
 * Checks where the sandbox puts its folders and when it makes them. Asking for a directory makes
 * it, a failure gives an empty path with the reason in LastError, and the default home comes from
 * XDG_DATA_HOME or else from HOME. The default home cases change the environment of the whole
 * process, so each runs in its own block, whose end restores the variables before the next one
 * starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Kits/Host/Sandbox.h"
#include "Testing/TempFolder.h"

namespace
{
// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment
{
public:
    // Keeps the name's pointer, not a copy, so the name must outlive the object; string literals
    // do.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        const char* previous = getenv(name);
        m_HadValue = previous != nullptr;
        // Copied before the variable is changed, because setenv and unsetenv may invalidate the
        // pointer from getenv.
        m_Previous = previous ? previous : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // m_HadValue tells a variable that was unset from one that was set to an empty string.
    ~ScopedEnvironment() { m_HadValue ? setenv(m_Name, m_Previous.c_str(), 1) : unsetenv(m_Name); }

private:
    const char* m_Name;
    bool m_HadValue;
    std::string m_Previous;
};

TEST(SandboxTest, FoldersAreMadeTheFirstTimeTheyAreAskedFor)
{
    TempFolder folder("host");
    Sandbox sandbox(folder / "home/com.orvun.dance/");
    // The trailing slash is dropped, and asking for the home alone makes no folder.
    EXPECT_EQ(folder / "home/com.orvun.dance", sandbox.GetHome());
    EXPECT_FALSE(TempFolder::IsFolder(sandbox.GetHome()));

    EXPECT_EQ(folder / "home/com.orvun.dance/Library/Caches", sandbox.GetCachesDirectory());
    EXPECT_TRUE(TempFolder::IsFolder(folder / "home/com.orvun.dance/Library/Caches"));
    EXPECT_FALSE(TempFolder::IsFolder(folder / "home/com.orvun.dance/Documents"));
    EXPECT_EQ(folder / "home/com.orvun.dance/Documents", sandbox.GetDocumentsDirectory());
    EXPECT_TRUE(TempFolder::IsFolder(folder / "home/com.orvun.dance/Documents"));
    EXPECT_EQ(folder / "home/com.orvun.dance/Library", sandbox.GetLibraryDirectory());
    // Asking again finds the folder there.
    EXPECT_EQ(folder / "home/com.orvun.dance/Documents", sandbox.GetDocumentsDirectory());
    EXPECT_TRUE(sandbox.LastError().empty());
}

TEST(SandboxTest, AFolderThatCannotBeMadeGivesNoPathAndTheReason)
{
    TempFolder folder("host");
    // A plain file takes the home's place, so no folder can be made below it.
    folder.Write("home", "a file where the home should be");
    Sandbox sandbox(folder / "home");
    EXPECT_EQ("", sandbox.GetDocumentsDirectory());
    EXPECT_EQ("cannot make the folder " + (folder / "home/Documents") + ": " + (folder / "home") + " is not a folder",
              sandbox.LastError());
}

TEST(SandboxTest, TheDefaultHomeIsAFolderPerBundleUnderTheDataHome)
{
    std::string home;
    std::string error;
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/data/home/");
        // Both variables are usable here, and the data home wins.
        ScopedEnvironment user("HOME", "/home/player");
        ASSERT_TRUE(Sandbox::GetDefaultHome("com.orvun.dance", home, error));
        EXPECT_EQ("/data/home/com.orvun.dance", home);
    }
    {
        // A relative data home is not valid and is passed over.
        ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
        ScopedEnvironment user("HOME", "/home/player");
        ASSERT_TRUE(Sandbox::GetDefaultHome("com.orvun.dance", home, error));
        EXPECT_EQ("/home/player/.local/share/com.orvun.dance", home);
    }
    {
        ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        ScopedEnvironment user("HOME", nullptr);
        EXPECT_FALSE(Sandbox::GetDefaultHome("com.orvun.dance", home, error));
        EXPECT_EQ("no sandbox folder: neither XDG_DATA_HOME nor HOME names an absolute folder; pass --home DIR", error);
    }
}
}
