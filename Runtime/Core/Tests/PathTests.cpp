/*
 * Checks the path helpers on literal strings, mostly through tables of input and expected result.
 * Joining, splitting and extension handling depend on their arguments alone. Making a path
 * absolute also depends on a base folder kept between calls, which the last test sets and clears
 * again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Files/Path.h"

namespace
{
TEST(PathTest, JoinPathKeepsOneSlash)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* joined;
    };
    // The slash is added only between two parts that are not empty, so joining onto an empty
    // folder does not turn a relative path into an absolute one.
    const Case cases[] = {
        {"Data/", "/mainData", "Data/mainData"}, {"Data", "mainData", "Data/mainData"},
        {"", "mainData", "mainData"},            {"Data/", "mainData", "Data/mainData"},
        {"Data", "/mainData", "Data/mainData"},  {"Data", "", "Data"},
        {"/", "/", "/"},                         {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(c.joined, JoinPath(c.a, c.b));
    }
}

TEST(PathTest, ExtensionsAndComponents)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* stripped;
        const char* parent;
        const char* fileName;
    };
    // The extension is looked for in the last component only. A final dot is stripped although the
    // extension after it is empty, and a name that starts with its only dot is all extension,
    // leaving nothing.
    const Case cases[] = {
        {"Data/level.assets", "assets", "Data/level", "Data", "level.assets"},
        {"Data.v2/mainData", "", "Data.v2/mainData", "Data.v2", "mainData"}, // the only dot is in a folder
        {"a/b.tar.gz", "gz", "a/b.tar", "a", "b.tar.gz"},
        {"mainData", "", "mainData", "", "mainData"},
        {"/abs/file.", "", "/abs/file", "/abs", "file."},
        {"folder/", "", "folder/", "folder", ""},
        {".hidden", "hidden", "", "", ".hidden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.extension, GetPathExtension(c.path));
        EXPECT_EQ(c.stripped, StripPathExtension(c.path));
        EXPECT_EQ(c.parent, GetParentPath(c.path));
        EXPECT_EQ(c.fileName, GetFileNameFromPath(c.path));
    }
    EXPECT_EQ("a.png", AppendPathExtension("a", "png"));
    EXPECT_EQ("a", AppendPathExtension("a", ""));
    // The second argument is the length to search. All 8 characters include the slash at index 4,
    // so the component starts at 5; the first 4 hold no slash, so it starts at 0.
    EXPECT_EQ(5u, FindLastPathComponent("Data/x.y", 8));
    EXPECT_EQ(0u, FindLastPathComponent("Data/x.y", 4));
}

TEST(PathTest, StartsWithPathNoCaseEndsAtAComponentBoundary)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        bool starts;
    };
    // After Data/Raw the next character must be a slash or the end, which rules out Data/Rawfile.
    // The prefix Data/ brings its own slash, so anything may follow it.
    const Case cases[] = {
        {"Data/Raw/movie.mp4", "data/raw", true}, {"Data/Raw", "DATA/RAW", true},
        {"Data/Rawfile", "Data/Raw", false},      {"Data/Rawfile", "Data/", true},
        {"Data", "", true},                       {"Da", "Data", false},
        {"Data/Raw", "Dota", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path) + " / " + c.prefix);
        EXPECT_EQ(c.starts, StartsWithPathNoCase(c.path, c.prefix));
    }
}

TEST(PathTest, SplitByCharacterDropsEmptyPieces)
{
    std::vector<std::string> pieces;
    const std::string text = "/a//bc/d/";
    SplitByCharacter(pieces, text.data(), text.size(), '/');
    EXPECT_EQ((std::vector<std::string>{"a", "bc", "d"}), pieces);
    // Cleared so that the next check does not depend on whether the call appends or replaces.
    pieces.clear();
    SplitByCharacter(pieces, "", 0, '/');
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ("Managed/x.dll", ConvertPathToPlatform("Managed/x.dll"));
}

TEST(PathTest, RelativePathsAreTakenAgainstTheBaseFolder)
{
    SetBaseFolder("/bundle/Data");
    EXPECT_EQ("/bundle/Data", GetBaseFolder());
    EXPECT_EQ("/bundle/Data/mainData", MakeAbsolutePath("mainData"));
    // An empty path yields the base folder itself, with no slash added.
    EXPECT_EQ("/bundle/Data", MakeAbsolutePath(""));
    EXPECT_EQ("/etc/hosts", MakeAbsolutePath("/etc/hosts"));
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("x/"));
    EXPECT_FALSE(IsAbsolutePath(""));
    // The base folder would outlast this test and change later results. With it cleared, a
    // relative path comes back as it was.
    ClearBaseFolder();
    EXPECT_EQ("", GetBaseFolder());
    EXPECT_EQ("mainData", MakeAbsolutePath("mainData"));
}
}
