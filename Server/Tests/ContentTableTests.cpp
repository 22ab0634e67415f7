// The game's tables as the server reads them: the rows it uses, and damaged or unusable tables
// refused with the line and the reason.

#include "Server/Service/ContentTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace server;

TEST(ContentTables, TheSongAndItemRowsAreReadAndTheGamesOtherAttributesLeft)
{
    std::vector<int32_t> songs;
    SongGrades grades;
    std::string error;
    ASSERT_TRUE(ReadMusicTable("<?xml version=\"1.0\"?><musics><!-- c --><music id=\"7\" title=\"A &amp; B\" grades=\"5|5|80\"/>"
                               "<group><music id=\"3\"/></group><other id=\"x\"/></musics>",
                               songs, grades, error))
        << error;
    EXPECT_EQ(songs, (std::vector<int32_t>{7, 3}));
    EXPECT_EQ(grades, (SongGrades{{7, {5, 5, 80}}}));
    std::vector<Purchase> items;
    ASSERT_TRUE(ReadEquipTable("<items><group><item id=\"10101\" value1=\"300\" value2=\"0\" name=\"Jacket\"/>"
                               "<item id=\"10201\" value1=\"20\" value2=\"1\"/></group></items>",
                               items, error))
        << error;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemId, 10101);
    EXPECT_EQ(items[0].price, 300);
    EXPECT_EQ(items[1].currency, 1);
}

TEST(ContentTables, ADamagedOrUnusableTableIsRefusedWithItsLineAndReason)
{
    struct Case
    {
        bool music;
        const char* xml;
        const char* reason;
    } cases[] = {
        {true, "", "line 1: not well-formed XML"},
        {true, "<musics><music id=\"1\">", "not well-formed XML"},
        {true, "<musics>\n<music id=\"1\"/>\n</wrong>", "line 3: not well-formed XML"},
        {true, "<musics></musics>", "holds no <music> row"},
        {true, "<musics>\n<music name=\"a\"/></musics>", "line 2: <music> has no id"},
        {true, "<musics><music id=\"12x\"/></musics>", "id \"12x\" is not a whole number from 1 to 2147483647"},
        {true, "<musics><music id=\"0\"/></musics>", "is not a whole number"},
        {true, "<musics><music id=\"2147483648\"/></musics>", "is not a whole number"},
        {true, "<musics><music id=\" 5\"/></musics>", "is not a whole number"},
        {true, "<musics><music id=\"5\"/><music id=\"5\"/></musics>", "repeats the id 5"},
        {true, "<musics>\n\n<music id=\"5\" grades=\"300|200\"/></musics>",
         "line 3: <music> grades \"300|200\" is not one to five ascending whole scores joined by \"|\""},
        {true, "<musics><music id=\"5\" grades=\"1|2|3|4|5|6\"/></musics>", "is not one to five ascending"},
        {true, "<musics><music id=\"5\" grades=\"\"/></musics>", "is not one to five ascending"},
        {true, "<musics><music id=\"5\" grades=\"100||300\"/></musics>", "is not one to five ascending"},
        {true, "<musics><music id=\"5\" grades=\"100|-3\"/></musics>", "is not one to five ascending"},
        {true, "<musics><music id=\"5\" grades=\"100|\"/></musics>", "is not one to five ascending"},
        {true, "<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
               "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
               "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
               "<m><music id=\"1\" t=\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\"/></m>",
         "not well-formed XML"},
        {false, "<items><item id=\"1\" value1=\"-5\" value2=\"0\"/></items>", "value1 \"-5\" is not a whole number from 0"},
        {false, "<items><item id=\"1\" value1=\"5\" value2=\"2\"/></items>", "value2 \"2\" is not a whole number from 0 to 1"},
        {false, "<items><item id=\"1\" value2=\"0\"/></items>", "has no value1"},
        {false, "<items><item id=\"1\" value1=\"1\" value2=\"0\"/><item id=\"1\" value1=\"1\" value2=\"0\"/></items>",
         "repeats the id 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        std::string error;
        std::vector<int32_t> songs{42};
        SongGrades grades{{42, {1}}};
        std::vector<Purchase> items{{1, 2, 0}};
        bool read = c.music ? ReadMusicTable(c.xml, songs, grades, error) : ReadEquipTable(c.xml, items, error);
        EXPECT_FALSE(read);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused table leaves what the caller had.
        EXPECT_EQ(songs, std::vector<int32_t>{42});
        EXPECT_EQ(grades, (SongGrades{{42, {1}}}));
        EXPECT_EQ(items.size(), 1u);
    }
}

// A step file gives each step one judgement, a hold one per 0.4 s tick of it; the game keeps the
// first row of an id.
TEST(ContentTables, AStepFileGivesEachStepItsJudgementsAndRefusesABadRow)
{
    SongSteps steps;
    std::string error;
    ASSERT_TRUE(ReadStepFile("<Table><Step id=\"0\" kind=\"2\" hold=\"0\"/><Step id=\"1\" kind=\"1\" hold=\"1.2\"/>"
                             "<Step id=\"2\" kind=\"1\" hold=\"0.3\"/><Step id=\"3\" kind=\"0\"/>"
                             "<Step id=\"1\" kind=\"2\" hold=\"0\"/></Table>",
                             steps, error))
        << error;
    EXPECT_EQ(steps, (SongSteps{{0, 1}, {1, 3}, {2, 1}, {3, 1}}));
    const char* refused[][2] = {
        {"<Table><Step kind=\"2\"/></Table>", "has no id"},
        {"<Table><Step id=\"1\" kind=\"3\"/></Table>", "kind \"3\" is not a whole number from 0 to 2"},
        {"<Table><Step id=\"1\" kind=\"1\"/></Table>", "hold \"\" is not a time"},
        {"<Table><Step id=\"1\" kind=\"1\" hold=\"-1\"/></Table>", "hold \"-1\" is not a time"},
        {"<Table><Step id=\"1\" kind=\"1\" hold=\"nan\"/></Table>", "is not a time"},
        {"<Table><Step id=\"1\"", "not well-formed XML"},
    };
    for (const auto& [xml, reason] : refused)
    {
        SCOPED_TRACE(xml);
        SongSteps kept{{9, 1}};
        EXPECT_FALSE(ReadStepFile(xml, kept, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(kept, (SongSteps{{9, 1}}));
    }
}

// The table the server ships grades every song of the game's own catalogue by the catalogue's
// thresholds, so the server's grade is the one the game would give.
TEST(ContentTables, TheShippedSongTableGradesTheGamesSongsByTheGamesThresholds)
{
    ContentTables tables;
    std::string error;
    ASSERT_TRUE(ReadContentFolder(std::string(ORVUN_SERVER_SOURCE) + "/Content", tables, error)) << error;
    std::ifstream in(std::string(ORVUN_SERVER_SOURCE) + "/../Content/Game/Songs.xml");
    std::stringstream catalogue;
    catalogue << in.rdbuf();
    const std::regex row("<Music id=\"([0-9]+)\"[^>]* grades=\"([0-9|]+)\"");
    int songs = 0;
    const std::string text = catalogue.str();
    for (std::sregex_iterator at(text.begin(), text.end(), row), end; at != end; ++at)
    {
        const int32_t id = std::stoi((*at)[1]);
        if (id == 99999) // the practice song sends nothing to grade
            continue;
        SCOPED_TRACE(id);
        std::vector<int32_t> thresholds;
        std::stringstream pieces((*at)[2]);
        for (std::string piece; std::getline(pieces, piece, '|');)
            thresholds.push_back(std::stoi(piece));
        EXPECT_EQ(tables.songGrades[id], thresholds);
        ++songs;
    }
    EXPECT_GE(songs, 6);
}
