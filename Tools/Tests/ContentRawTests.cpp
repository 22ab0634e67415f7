// Streaming assets: files copied byte for byte into the data folder's "Raw", from source files or
// from the web archives the build makes, at paths that stay inside it.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

namespace
{
// The archive is declared in every description, including those of the fault cases. A raw entry
// that names another archive is thus refused for its name, not because the build makes none. Its
// only content is mainData, stored uncompressed.
json WithRaw(const json& raw)
{
    json description = MinimalDescription();
    description["archives"] = json::parse(R"([{"file": "Main.orvun3d", "compression": "none",
                                               "files": [{"name": "CAB-main", "from": "mainData"}]}])");
    description["raw"] = raw;
    return description;
}

// A failed read is recorded without ending the test, and the text read so far is returned, so the
// path in the message is the one to look at.
std::string ReadText(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(ReadWholeFile(text, path)) << path;
    return text;
}
}  // namespace

TEST_F(ContentTest, RawFilesAreCopiedIntoTheStreamingAssetsFromSourcesAndArchives)
{
    // The length is given because the text starts with a null byte, where a plain C string would
    // end. It counts 14 written characters and the literal's own terminator, so the data ends in a
    // null byte too. Any copy made as text would be noticed.
    const std::string movie = std::string("\0\1movie bytes\xff", 15);
    ASSERT_TRUE(m_Folder.Write("Movies/Intro.mp4", movie));
    // One source may be copied to several places, and folders such as "Deep/Er" are created as
    // needed. The archive changes its name on the way, so "path" alone decides what the copy is
    // called.
    ASSERT_TRUE(Build(WithRaw(json::parse(R"([{"file": "Movies/Intro.mp4", "path": "Intro.mp4"},
                                              {"archive": "Main.orvun3d", "path": "Data/main.data.orvun3d"},
                                              {"file": "Movies/Intro.mp4", "path": "Deep/Er/Intro.mp4"}])"))));
    EXPECT_EQ(movie, ReadText(DataPath("Raw/Intro.mp4")));
    EXPECT_EQ(movie, ReadText(DataPath("Raw/Deep/Er/Intro.mp4")));
    // The same archive as the one written beside the data folder.
    EXPECT_EQ(ReadText(m_Folder / "Bundle/Web/Main.orvun3d"), ReadText(DataPath("Raw/Data/main.data.orvun3d")));
    // Two empty files would also compare equal; the signature shows that a real archive was
    // copied.
    EXPECT_EQ("OrvunRaw", ReadText(DataPath("Raw/Data/main.data.orvun3d")).substr(0, 8));
}

TEST_F(ContentTest, RawFileFaultsAreReportedAtTheirPlace)
{
    ASSERT_TRUE(m_Folder.Write("Intro.mp4", "movie"));
    struct Case
    {
        const char* name;
        const char* raw;
        std::string message;
    };
    // Ends without a separator, since a message goes on either with a key, as in ".path:", or
    // directly with ": ".
    const std::string at = "Invalid content description at raw[0]";
    const std::string outside = ".path: must be a relative path of file names inside the streaming assets, without "
                                "\"..\", \".\", empty names or line breaks";
    // "Movies/../../Intro.mp4" starts inside the folder but climbs out: one ".." returns to the
    // root and the second leaves it. In the line break case, the raw string holds a backslash and
    // an n, which the JSON parser turns into a real line break. "A" and "A/B" are each valid alone
    // but would need A to be a file and a folder at once. That clash is reported at the first
    // entry, a path listed twice at the second.
    const Case cases[] = {
        {"an absolute path", R"([{"file": "Intro.mp4", "path": "/tmp/Intro.mp4"}])", at + outside},
        {"a parent folder", R"([{"file": "Intro.mp4", "path": "../Intro.mp4"}])", at + outside},
        {"a parent folder inside", R"([{"file": "Intro.mp4", "path": "Movies/../../Intro.mp4"}])", at + outside},
        {"the folder itself", R"([{"file": "Intro.mp4", "path": "."}])", at + outside},
        {"an empty name", R"([{"file": "Intro.mp4", "path": "Movies//Intro.mp4"}])", at + outside},
        {"a folder only", R"([{"file": "Intro.mp4", "path": "Movies/"}])", at + outside},
        {"an empty path", R"([{"file": "Intro.mp4", "path": ""}])", at + outside},
        {"a line break", R"([{"file": "Intro.mp4", "path": "Intro\n.mp4"}])", at + outside},
        {"no path", R"([{"file": "Intro.mp4"}])", at + ": needs a \"path\": where the file goes in the streaming assets"},
        {"no bytes", R"([{"path": "Intro.mp4"}])",
         at + ": needs either \"file\" (a source file) or \"archive\" (a web archive this build makes)"},
        {"both sources", R"([{"file": "Intro.mp4", "archive": "Main.orvun3d", "path": "Intro.mp4"}])",
         at + ": needs either \"file\" (a source file) or \"archive\" (a web archive this build makes)"},
        {"a missing source", R"([{"file": "Outro.mp4", "path": "Outro.mp4"}])",
         at + ".file: the file 'Outro.mp4' was not found"},
        {"an archive not made", R"([{"archive": "Other.orvun3d", "path": "Other.orvun3d"}])",
         at + ".archive: the description makes no archive 'Other.orvun3d'"},
        {"a path listed twice", R"([{"file": "Intro.mp4", "path": "A"}, {"file": "Intro.mp4", "path": "A"}])",
         "Invalid content description at raw[1].path: the file 'A' is listed twice"},
        {"a file and a folder", R"([{"file": "Intro.mp4", "path": "A"}, {"file": "Intro.mp4", "path": "A/B"}])",
         at + ".path: 'A' is a file and the folder of another raw file"},
        {"an unknown key", R"([{"file": "Intro.mp4", "path": "A", "mode": 1}])",
         at + ": has no key 'mode'; its keys are file, archive, path"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps messages of earlier builds out of the count.
        LogCapture log;
        EXPECT_FALSE(Build(WithRaw(json::parse(c.raw))));
        EXPECT_EQ(1, log.Count(c.message)) << log.AllText();
        // Nothing is copied when an entry is at fault, even if the one before it is valid, as with
        // the path listed twice.
        EXPECT_FALSE(IsDirectory(DataPath("Raw")));
        EXPECT_FALSE(IsRegularFile(m_Folder / "tmp/Intro.mp4"));
        EXPECT_FALSE(IsRegularFile(m_Folder / "Bundle/Intro.mp4"));
    }
}
