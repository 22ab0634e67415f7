// The game's tables in the built sample: the menu reads the data bundles of the streaming assets
// through the game's bundle loader and the texts from the resources, wherever the bundle folder
// lies, and its remembered song survives into the next run of the same home.

#include <gtest/gtest.h>

#include <expat.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
// The attributes of every element of a name in the file, in document order.
std::vector<std::map<std::string, std::string>> ReadRows(const std::string& path, const std::string& element)
{
    struct Reading
    {
        std::string element;
        std::vector<std::map<std::string, std::string>> rows;
    } reading{element, {}};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &reading);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Reading& into = *static_cast<Reading*>(data);
        if (into.element != name)
            return;
        std::map<std::string, std::string> row;
        for (int i = 0; attributes[i]; i += 2)
            row[attributes[i]] = attributes[i + 1];
        into.rows.push_back(row);
    });
    const std::string text = ReadTextFile(path);
    const bool read = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    EXPECT_TRUE(read) << path;
    return reading.rows;
}

class GameContentRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    int Run(const std::string& bundle)
    {
        const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", "200", bundle},
                                            m_Folder + "/output.txt");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return status;
    }

    bool Logged(const std::string& line) const { return m_Output.find(line) != std::string::npos; }

    std::string m_Folder;
    std::string m_Output;
};
}  // namespace

TEST_F(GameContentRunTest, TheMenuReadsTheTablesFromTheStreamingAssetsWhereverTheBundleLies)
{
    const auto songs = ReadRows(std::string(ORVUN_GAME_CONTENT) + "/Songs.xml", "Music");
    ASSERT_FALSE(songs.empty());
    std::string text1002;
    for (const auto& row : ReadRows(std::string(ORVUN_GAME_CONTENT) + "/LocalizedTexts.xml", "Row"))
        if (row.at("id") == "1002")
            text1002 = row.at("text");
    ASSERT_FALSE(text1002.empty());
    const std::string tables = "Sample: the song table holds " + std::to_string(songs.size()) +
                               " songs; the first is '" + songs[0].at("text") + "'";
    const std::string text = "Sample: text 1002 reads '" + text1002 + "'";

    // The built bundle, then a copy of it elsewhere: the streaming assets move with it.
    const std::string moved = m_Folder + "/Elsewhere/Bundle";
    std::filesystem::create_directories(moved);
    std::filesystem::copy(ORVUN_SAMPLE_BUNDLE, moved, std::filesystem::copy_options::recursive);
    for (const std::string& bundle : {std::string(ORVUN_SAMPLE_BUNDLE), moved})
    {
        SCOPED_TRACE(bundle);
        std::filesystem::remove_all(m_Folder + "/home");
        ASSERT_EQ(0, Run(bundle)) << m_Output;
        EXPECT_TRUE(Logged("BundleLoader: loaded file://" + bundle + "/Data/Raw/Data/songs.data.orvun3d version 1"))
            << m_Output;
        EXPECT_TRUE(Logged("Sample: the songs bundle lists 1 objects")) << m_Output;
        EXPECT_TRUE(Logged(tables)) << m_Output;
        EXPECT_TRUE(Logged(text)) << m_Output;
        EXPECT_FALSE(Logged("could not be read")) << m_Output;
    }
}

TEST_F(GameContentRunTest, TheRememberedSongSurvivesIntoTheNextRunOfTheSameHome)
{
    const auto songs = ReadRows(std::string(ORVUN_GAME_CONTENT) + "/Songs.xml", "Music");
    ASSERT_FALSE(songs.empty());
    ASSERT_EQ(0, Run(ORVUN_SAMPLE_BUNDLE)) << m_Output;
    EXPECT_TRUE(Logged("Sample: the last song of this home is 0")) << m_Output;
    ASSERT_EQ(0, Run(ORVUN_SAMPLE_BUNDLE)) << m_Output;
    EXPECT_TRUE(Logged("Sample: the last song of this home is " + songs[0].at("id"))) << m_Output;
    // The settings hold the guest's key: only their user may read them.
    struct stat status;
    ASSERT_EQ(0, stat((m_Folder + "/home/Library/Preferences/org.orvun.sample.json").c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777);
}
