// The game's tables as the server reads them: the rows it uses, and damaged or unusable tables
// refused with the line and the reason.

#include "Server/Service/ContentTables.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace server;

// Elements match by their exact, case-sensitive name at any depth, and the rows come out in
// document order. One error string serves both readers, since it is only printed when a read
// fails.
TEST(ContentTables, TheSongAndItemRowsAreReadAndTheGamesOtherAttributesLeft)
{
    std::vector<int32_t> songs;
    SongGrades grades;
    std::string error;
    ASSERT_TRUE(ReadMusicTable("<?xml version=\"1.0\"?><Table><!-- c --><Music id=\"7\" text=\"A &amp; B\" grades=\"5|5|80\"/>"
                               "<group><Music id=\"3\"/></group><music id=\"4\"/><other id=\"x\"/></Table>",
                               songs, grades, error))
        << error;
    // Song 3 sits inside a group and is still read. The lower-case music element is skipped, and
    // so is the element with id "x", whose id is never checked as a number.
    EXPECT_EQ(songs, (std::vector<int32_t>{7, 3}));
    // A song without a grades attribute gets no entry at all, not an empty one. The scores 5|5|80
    // pass, so "ascending" allows equal neighbours.
    EXPECT_EQ(grades, (SongGrades{{7, {5, 5, 80}}}));
    std::vector<Purchase> items;
    ASSERT_TRUE(ReadEquipTable("<Table><group><Equip id=\"10101\" number1=\"300\" number2=\"0\" label=\"Jacket\"/>"
                               "<Equip id=\"10201\" number1=\"20\" number2=\"1\"/></group><item id=\"5\"/></Table>",
                               items, error))
        << error;
    // The item element with id 5 is not an Equip row and is not counted.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].itemId, 10101);
    // number1 becomes the price and number2 the currency, so the second row is 20 in currency 1.
    EXPECT_EQ(items[0].price, 300);
    EXPECT_EQ(items[1].currency, 1);
}

TEST(ContentTables, ADamagedOrUnusableTableIsRefusedWithItsLineAndReason)
{
    // In the DOCTYPE row each entity repeats the one before it ten times. &a; is 10 characters,
    // &h; is 100 million, and the attribute with ten of those would be a billion. The reader has
    // to refuse it instead of expanding it.
    struct Case
    {
        // Picks the reader: true for the song table, false for the item table.
        bool music;
        const char* xml;
        // A fragment looked up anywhere in the error, so a row may leave out the line number or
        // the rest of the sentence.
        const char* reason;
    } cases[] = {
        {true, "", "line 1: not well-formed XML"},
        {true, "<Table><Music id=\"1\">", "not well-formed XML"},
        {true, "<Table>\n<Music id=\"1\"/>\n</wrong>", "line 3: not well-formed XML"},
        {true, "<Table></Table>", "holds no <Music> row"},
        {true, "<Table>\n<Music name=\"a\"/></Table>", "line 2: <Music> has no id"},
        {true, "<Table><Music id=\"12x\"/></Table>", "id \"12x\" is not a whole number from 1 to 2147483647"},
        {true, "<Table><Music id=\"0\"/></Table>", "is not a whole number"},
        {true, "<Table><Music id=\"2147483648\"/></Table>", "is not a whole number"},
        {true, "<Table><Music id=\" 5\"/></Table>", "is not a whole number"},
        {true, "<Table><Music id=\"5\"/><Music id=\"5\"/></Table>", "repeats the id 5"},
        {true, "<Table>\n\n<Music id=\"5\" grades=\"300|200\"/></Table>",
         "line 3: <Music> grades \"300|200\" is not one to five ascending whole scores joined by \"|\""},
        {true, "<Table><Music id=\"5\" grades=\"1|2|3|4|5|6\"/></Table>", "is not one to five ascending"},
        {true, "<Table><Music id=\"5\" grades=\"\"/></Table>", "is not one to five ascending"},
        {true, "<Table><Music id=\"5\" grades=\"100||300\"/></Table>", "is not one to five ascending"},
        {true, "<Table><Music id=\"5\" grades=\"100|-3\"/></Table>", "is not one to five ascending"},
        {true, "<Table><Music id=\"5\" grades=\"100|\"/></Table>", "is not one to five ascending"},
        {true, "<!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
               "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
               "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
               "<m><Music id=\"1\" t=\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\"/></m>",
         "not well-formed XML"},
        {false, "<Table><Equip id=\"1\" number1=\"-5\" number2=\"0\"/></Table>", "number1 \"-5\" is not a whole number from 0"},
        {false, "<Table><Equip id=\"1\" number1=\"5\" number2=\"2\"/></Table>", "number2 \"2\" is not a whole number from 0 to 1"},
        {false, "<Table><Equip id=\"1\" number2=\"0\"/></Table>", "has no number1"},
        {false, "<Table><Equip id=\"1\" number1=\"1\" number2=\"0\"/><Equip id=\"1\" number1=\"1\" number2=\"0\"/></Table>",
         "repeats the id 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        std::string error;
        // The outputs start with recognisable contents, so a reader that clears or half fills them
        // before it finds the damage fails the checks below.
        std::vector<int32_t> songs{42};
        SongGrades grades{{42, {1}}};
        std::vector<Purchase> items{{1, 2, 0}};
        // One reader runs per row, so the checks on the other reader's outputs hold by themselves.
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
    // Id 0 is valid for a step, while a song's id starts at 1.
    SongSteps steps;
    std::string error;
    ASSERT_TRUE(ReadStepFile("<Table><Step id=\"0\" kind=\"2\" hold=\"0\"/><Step id=\"1\" kind=\"1\" hold=\"1.2\"/>"
                             "<Step id=\"2\" kind=\"1\" hold=\"0.3\"/><Step id=\"3\" kind=\"0\"/>"
                             "<Step id=\"1\" kind=\"2\" hold=\"0\"/></Table>",
                             steps, error))
        << error;
    // Step 1 lasts 1.2 s, which is three ticks of 0.4 s. Step 2 lasts 0.3 s, less than one tick,
    // and still gets one judgement. Step 3 has no hold attribute, which kind 0 allows. The second
    // row with id 1 is dropped, so the count stays 3.
    EXPECT_EQ(steps, (SongSteps{{0, 1}, {1, 3}, {2, 1}, {3, 1}}));
    // Each pair is a file and a fragment of its error. A kind 1 step must carry a hold, and "nan"
    // is refused although number parsers commonly accept it.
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
        // Filled beforehand with a step none of the files has, to show that a refused file leaves
        // the caller's steps as they were.
        SongSteps kept{{9, 1}};
        EXPECT_FALSE(ReadStepFile(xml, kept, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(kept, (SongSteps{{9, 1}}));
    }
}

// The server runs on the game's own folder: its songs graded by the game's thresholds, its shop's
// items at the game's prices, and the game's step files.
TEST(ContentTables, TheGamesOwnFolderGivesTheSongsPricesAndSteps)
{
    ContentTables tables;
    std::string error;
    // This reads the live tables, so a change to the game's songs, prices or steps can need a
    // change to the numbers below.
    ASSERT_TRUE(ReadContentFolder(std::string(ORVUN_SERVER_SOURCE) + "/../Content/Game", tables, error)) << error;
    EXPECT_EQ(tables.songIds, (std::vector<int32_t>{101, 102, 103, 201, 202, 301, 99999}));
    EXPECT_EQ(tables.songGrades[101], (std::vector<int32_t>{190, 570, 950, 1330, 1615}));
    // Keyed by item id so that the checks don't depend on the order of the rows. No row is lost by
    // that, because a repeated id is refused on reading.
    std::map<int32_t, std::pair<int32_t, int32_t>> prices;
    for (const Purchase& item : tables.items)
        prices[item.itemId] = {item.price, item.currency};
    EXPECT_EQ(prices[30001], (std::pair<int32_t, int32_t>{500, 0}));
    EXPECT_EQ(prices[40001], (std::pair<int32_t, int32_t>{900, 0}));
    // Taken after the two lookups, which would insert a missing id with price 0; their own checks
    // would fail first.
    EXPECT_EQ(prices.size(), 6u);
    EXPECT_FALSE(tables.steps[101].empty());
}
