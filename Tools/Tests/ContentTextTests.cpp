/*
 * Builds small content descriptions whose TextAsset entries name a text file, then loads the built
 * objects and compares their script text with the file byte for byte. Each test writes its files
 * into m_Folder first, because the build reads them from there. The passing tests go on from Build
 * to Load by path ID. The fault test stops at Build, which must return false and log one exact
 * message.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Tools/Tests/ContentFixture.h"

using nlohmann::json;

TEST_F(ContentTest, ATextAssetHoldsItsTextFileAsItStands)
{
    // The escaped ampersand has to come back as the five characters of &amp;, which shows that the
    // XML is stored as text and not parsed and written out again.
    const std::string table = "<Table>\n  <Row id=\"1002\" text=\"Welcome &amp; dance\"/>\n</Table>\n";
    ASSERT_TRUE(m_Folder.Write("Game/Texts.xml", table));
    // This would fail as XML, yet the .txt file builds. Broken .xml files are faults, as the fault
    // test below shows.
    ASSERT_TRUE(m_Folder.Write("Notes.txt", "<not xml, and kept"));
    ASSERT_TRUE(Build(WithAssets(json::parse(R"([{"class": "TextAsset", "pathID": 10, "text": "Game/Texts.xml", "fields": {"m_Name": "Texts"}},
                                                  {"class": "TextAsset", "pathID": 11, "text": "Notes.txt"}])"))));
    TextAsset* texts = CheckedObjectCast<TextAsset>(Load("sharedassets0.assets", 10));
    ASSERT_NE(nullptr, texts);
    EXPECT_EQ(table, texts->GetScript());
    EXPECT_EQ("Texts", std::string(texts->GetName()));
    TextAsset* notes = CheckedObjectCast<TextAsset>(Load("sharedassets0.assets", 11));
    ASSERT_NE(nullptr, notes);
    EXPECT_EQ("<not xml, and kept", notes->GetScript());
}

// A language file is stored as it stands: its byte-order mark and CR LF line ends stay for the reader.
TEST_F(ContentTest, APlainTextFileKeepsItsByteOrderMarkAndLineEnds)
{
    // The literal is split before "ck" because a hex escape takes every hex digit that follows.
    // Joined, the c would be read as part of \xBC.
    const std::string language = "\xEF\xBB\xBFTitle=Optionen\r\nBack=Zur\xC3\xBC" "ck\r\n";
    ASSERT_TRUE(m_Folder.Write("Languages/Deutsch.txt", language));
    ASSERT_TRUE(Build(WithAssets(json::parse(
        R"([{"class": "TextAsset", "pathID": 12, "text": "Languages/Deutsch.txt", "fields": {"m_Name": "Deutsch"}}])"))));
    TextAsset* deutsch = CheckedObjectCast<TextAsset>(Load("sharedassets0.assets", 12));
    ASSERT_NE(nullptr, deutsch);
    EXPECT_EQ(language, deutsch->GetScript());
}

TEST_F(ContentTest, TextFilesThatCannotBeUsedAreFaultsNamingTheFile)
{
    ASSERT_TRUE(m_Folder.Write("Open.xml", "<Table><Row id=\"1\" text=\"a\"></Table>"));
    ASSERT_TRUE(m_Folder.Write("Empty.xml", ""));
    // Well-formed, so the cases that use it fail for the entry's class or fields and not for the
    // file.
    ASSERT_TRUE(m_Folder.Write("Good.xml", "<Table/>"));
    struct Case
    {
        const char* name;
        const char* assets;
        // A std::string, since some messages are put together at run time from the folder's path.
        std::string message;
    };
    const std::string at = "Invalid content description at levels[0].assets[0]";
    const Case cases[] = {
        {"not well-formed", R"([{"class": "TextAsset", "text": "Open.xml"}])",
         at + ".text: the file '" + (m_Folder / "Open.xml") + "' is not well-formed XML: mismatched tag at line 1"},
        {"empty", R"([{"class": "TextAsset", "text": "Empty.xml"}])",
         at + ".text: the file '" + (m_Folder / "Empty.xml") + "' is not well-formed XML: no element found at line 1"},
        {"missing", R"([{"class": "TextAsset", "text": "None.xml"}])", at + ".text: " + NotFound("None.xml")},
        {"text given too", R"([{"class": "TextAsset", "text": "Good.xml", "fields": {"m_Script": "x"}}])",
         at + ".fields.m_Script: is set by the \"text\" file and cannot be given"},
        {"not a text asset", R"([{"class": "Texture2D", "text": "Good.xml"}])",
         at + ".text: only a TextAsset is read from a text file, not a Texture2D"},
        {"not a string", R"([{"class": "TextAsset", "text": 3}])", at + ".text: must be a string"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Build(WithAssets(json::parse(c.assets))));
        // A second message would also fail the test, so one bad entry must not set off follow-up
        // faults.
        ASSERT_EQ(1u, log.Messages().size()) << log.AllText();
        EXPECT_EQ(c.message, log.Messages()[0]);
    }
}
