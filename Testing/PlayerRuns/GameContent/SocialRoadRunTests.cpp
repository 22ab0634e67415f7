// The social road of `./run.sh --game`, played as it plays it (GameRoad.h): the match road, then
// against the same server Milo's and Zora's runs on their scenarios
// (Content/Game/Scenarios/Social*.jsonl), Zora in the road's home and Milo in a second one. Milo finds Zora and
// asks her as a friend; she accepts and writes him a line and a voice; he reads both and plays the
// voice; he buys and wears the cap, sets a signature and a head icon, opens the ranking and turns
// the music off; his last run shows the profile, the ranking and the options again.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameContent/GameRoad.h"
#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

struct Road
{
    std::vector<int> statuses;
    std::vector<std::string> outputs;
    std::string miloWav;
    // The stored rows the road leaves, ids and times left out.
    std::vector<std::vector<long long>> players, friends, messages, owned;
    std::vector<std::string> texts;
};

// What a road's run left in its folder.
Road ReadRoad(const SharedRunResult& played)
{
    Road road;
    const std::string& folder = played.folder;
    road.statuses = RoadStatuses(folder);
    for (size_t run = 0; run < road.statuses.size(); ++run)
        road.outputs.push_back(ReadTextFile(folder + "/" + kRoadSteps[run].scenario + ".txt"));
    if (road.statuses.empty())
        ADD_FAILURE() << "no run in " << folder << "; the server's log:\n" << ReadTextFile(folder + "/server.log");
    const std::string db = folder + "/game.db";
    road.players = StoredRows(db, "SELECT level, level_progress, first_balance, play_count FROM players ORDER BY id", 4);
    road.friends = StoredRows(db, "SELECT player_id, friend_id FROM friends ORDER BY player_id", 2);
    road.messages = StoredRows(db, "SELECT sender_id, receiver_id, kind FROM chat_messages ORDER BY id", 3);
    road.owned = StoredRows(db, "SELECT player_id, item_id, expires FROM owned_items ORDER BY player_id, item_id", 3);
    road.texts = StoredBlobs(db, "SELECT name || '|' || outfit || '|' || head_icon || '|' || signature FROM players ORDER BY id");
    for (const std::string& content : StoredBlobs(db, "SELECT content FROM chat_messages ORDER BY id"))
        road.texts.push_back(content);
    road.miloWav = ReadTextFile(folder + "/milo.wav");
    return road;
}

// The lines in that order in a run's output.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines, const std::string& run)
{
    size_t at = 0;
    for (const std::string& line : lines)
    {
        const size_t found = output.find(line, at);
        ASSERT_NE(std::string::npos, found) << run << ": no \"" << line << "\" in order in\n" << output;
        at = found + line.size();
    }
}

// The pixel of a point of the panels' 568 x 320 screen.
std::array<int, 2> Pixel(int x, int y) { return {2 * x, 2 * y}; }

constexpr std::array<float, 3> kWhite = {1, 1, 1};
// White strokes on a chat bubble's blue: their red and green as far as the blue leaves them.
constexpr std::array<float, 3> kOnBubble = {0.6f, 0.85f, 1};
// The captions and column heads, a pale blue.
constexpr std::array<float, 3> kCaption = {0.75f, 0.8f, 0.9f};
// The ranking's first three rows, in the engine's yellow.
constexpr std::array<float, 3> kYellow = {1, 0.921568632f, 0.0156862754f};

class SocialRoadRunTest : public testing::Test
{
};
}  // namespace

TEST_F(SocialRoadRunTest, MiloBefriendsZoraHearsHerVoiceBuysTheCapAndKeepsHisProfileRankingAndOptions)
{
    // Two roads from nothing, each with its own server.
    const std::vector<SharedRunResult> shared = GameRoads();
    std::vector<Road> roads;
    for (const SharedRunResult& run : shared)
        roads.push_back(ReadRoad(run));
    for (const Road& each : roads)
    {
        ASSERT_EQ(kRoadStepCount, each.statuses.size()) << (each.outputs.empty() ? "no run" : each.outputs.back());
        for (size_t run = 0; run < kRoadStepCount; ++run)
            ASSERT_EQ(0, each.statuses[run]) << kRoadSteps[run].scenario << "\n" << each.outputs[run];
    }
    const Road& road = roads[0];
    const std::string& folder = shared[0].folder;

    // The scenes of each run in order, from their log lines.
    const std::vector<std::vector<std::string>> scenes = {
        {"Loading: loading level 3", "Lobby: panel QuickMatchPanel is shown", "Loading: loading level 4", "/dance-results answered 0",
         "Loading: loading level 3"},
        {"Loading: loading level 1", "/login answered 0", "Loading: loading level 2", "/create-character answered 0",
         "Loading: loading level 3", "Lobby: panel HomePanel is shown", "Loading: loading level 8", "/search-players answered 0",
         "/request-friend answered 0", "MessageBox: \"Your friend request has been sent.\" is shown"},
        {"Loading: loading level 1", "/login answered 0", "Loading: loading level 3", "Loading: loading level 8",
         "/friend-requests answered 0", "/answer-friend-request answered 0", "/send-chat-message answered 0",
         "/send-chat-message answered 0", "FriendChat: the voice is uploaded"},
        {"Loading: loading level 1", "/login answered 0", "Loading: loading level 3", "Loading: loading level 8",
         "/fetch-chat-messages answered 0", "ChatBubble: the voice"},
        {"Loading: loading level 3", "Loading: loading level 5", "Shop: the shop is shown", "/buy-items answered 0",
         "/save-outfit answered 0", "Loading: loading level 3", "/set-signature answered 0", "/set-head-icon answered 0",
         "/get-ranking answered 0", "Lobby: panel HomePanel is shown"},
        {"Loading: loading level 3", "/get-ranking answered 0", "Lobby: panel HomePanel is shown"},
    };
    for (size_t run = 0; run < kRoadStepCount; ++run)
    {
        ExpectInOrder(road.outputs[run], scenes[run], kRoadSteps[run].scenario);
        EXPECT_EQ(std::string::npos, road.outputs[run].find("Exception")) << kRoadSteps[run].scenario << "\n" << road.outputs[run];
        EXPECT_EQ(std::string::npos, road.outputs[run].find("outside the screen")) << kRoadSteps[run].scenario;
    }
    // A new character only in Milo's first run: Zora's comes from the road.
    EXPECT_EQ(std::string::npos, road.outputs[2].find("Loading: loading level 2")) << road.outputs[2];

    // In the server's file: Zora (1) and Milo (2) are friends both ways; her line and her voice to
    // him; the voice the server keeps is the one her run uploaded, and decodes to her tone.
    const std::string db = folder + "/game.db";
    const std::vector<std::vector<long long>> ids = StoredRows(db, "SELECT id FROM players ORDER BY id", 1);
    ASSERT_EQ(2u, ids.size());
    const long long zora = ids[0][0], milo = ids[1][0];
    EXPECT_EQ((std::vector<std::vector<long long>>{{zora, milo}, {milo, zora}}), road.friends);
    EXPECT_EQ((std::vector<std::vector<long long>>{{zora, milo, 0}, {zora, milo, 1}}), road.messages);
    ASSERT_EQ(4u, road.texts.size());
    EXPECT_EQ("Hi Milo", road.texts[2].substr(road.texts[2].rfind('|') + 1)) << road.texts[2];
    EXPECT_EQ("2''", road.texts[3].substr(road.texts[3].rfind('|') + 1)) << road.texts[3];
    const std::vector<std::string> voices = StoredBlobs(db, "SELECT voice FROM chat_messages WHERE kind = 1");
    ASSERT_EQ(1u, voices.size());
    EXPECT_EQ(StoredBlobs(folder + "/home/Documents/LocalStore.db", "SELECT data FROM voices"), voices)
        << "the server keeps the voice Zora uploaded";
    ExpectVoiceTone(voices[0], "the stored voice");
    // Milo owns the cap for good and wears it, paid from his starting 1000; his signature and head
    // icon are stored; both are at level 1, Zora with her round's progress.
    EXPECT_EQ((std::vector<std::vector<long long>>{
                  {zora, 10001, -1}, {zora, 10002, -1}, {milo, 10001, -1}, {milo, 10002, -1}, {milo, 30001, -1}}),
              road.owned);
    EXPECT_EQ("Milo|10001|10002|30001|HeadIcon2|Dancing with Zora", road.texts[1]);
    EXPECT_EQ("Zora|10001|10002||", road.texts[0]);
    ASSERT_EQ(2u, road.players.size());
    EXPECT_EQ(1, road.players[1][0]);
    EXPECT_EQ(0, road.players[1][1]);
    EXPECT_EQ(1000 - kCapPrice, road.players[1][2]);
    EXPECT_EQ(1, road.players[0][0]);
    EXPECT_GT(road.players[0][1], 0) << "Zora's progress from her round";
    // The music switched off is the option's 1 in Milo's user defaults.
    const std::string defaults = ReadTextFile(folder + "/milo/Library/Preferences/org.orvun.dance.json");
    const size_t key = defaults.find("\"SoundSwitch\"");
    ASSERT_NE(std::string::npos, key) << defaults;
    EXPECT_NE(std::string::npos, defaults.find("\"value\": 1", key)) << defaults;

    // The friend rows: Zora's lists Milo, Milo's lists Zora.
    ExpectTextShown(Only(Shot(folder + "/zora-friends.png"), 330, 196, 450, 246), {388, 222}, 20, "Milo", kWhite, "Zora's friend row");
    ExpectTextShown(Only(Shot(folder + "/friends.png"), 330, 196, 450, 246), {388, 222}, 20, "Zora", kWhite, "Milo's friend row");
    // His row's id and level stand after their captions.
    const RgbaImage zoraFriends = Shot(folder + "/zora-friends.png");
    ExpectTextShown(Only(zoraFriends, 462, 208, 494, 236), {478, 222}, 16, "ID", kCaption, "the id's caption");
    ExpectTextShown(Only(zoraFriends, 566, 208, 600, 236), {584, 222}, 16, "Lv.", kCaption, "the level's caption");
    // Milo's chat with her: her line's bubble and her voice's.
    const RgbaImage chat = Shot(folder + "/chat.png");
    ExpectTextShown(Only(chat, 326, 186, 394, 209), {362, 198}, 18, "Hi Milo", kOnBubble, "her line's bubble");
    ExpectTextShown(Only(chat, 329, 254, 420, 279), {343, 268}, 18, "2''", kOnBubble, "her voice's bubble");
    // The cart's price and his balance, and the lobby's dancer in the cap.
    ExpectCart(Shot(folder + "/cart.png"), 1000, "Milo's cart");
    ExpectCapWorn(Shot(folder + "/lobby-cap.png"), 3, "AvatarAnchor", "the lobby's dancer");

    // His last run's profile: the stored signature in its field and the stored head icon's sprite.
    const RgbaImage profile = Shot(folder + "/profile.png");
    ExpectTextShown(Only(profile, 350, 370, 786, 412), Pixel(284, 195), 22, "Dancing with Zora", kWhite, "the signature");
    const nlohmann::json& panel = BuiltinObject("ProfilePanel");
    const nlohmann::json& icon = ChildObject(panel, "ProfileHeadIcon");
    const float unit = TransformVector(panel, "m_LocalScale", {1, 1, 1})[0] * profile.height / 2;
    const std::array<float, 3> iconAt = TransformVector(icon, "m_LocalPosition", {0, 0, 0});
    ExpectSpriteShown(profile, {profile.width / 2 + iconAt[0] * unit, profile.height / 2 - iconAt[1] * unit},
                      TransformVector(icon, "m_LocalScale", {1, 1, 1})[0] * unit, icon, "HeadIcon2", "the head icon");
    // Each of its values beside the caption that says what it is (the captions end where their
    // values begin).
    const std::pair<const char*, const char*> captions[] = {{"ProfileLevelCaption", "Level"},
                                                            {"ProfileMembershipCaption", "Membership"},
                                                            {"ProfileStatOneCaption", "Counter 1"},
                                                            {"ProfileStatTwoCaption", "Counter 2"}};
    for (const auto& [name, text] : captions)
    {
        const nlohmann::json& caption = ChildObject(panel, name);
        const std::array<float, 3> at = TransformVector(caption, "m_LocalPosition", {0, 0, 0});
        const int x = static_cast<int>(profile.width / 2 + at[0] * unit), y = static_cast<int>(profile.height / 2 - at[1] * unit);
        const int size = static_cast<int>(TransformVector(caption, "m_LocalScale", {1, 1, 1})[1] * unit);
        ExpectTextShown(Only(profile, x - 130, y - 14, x + 4, y + 14), {x - 40, y}, size, text, kCaption, name);
    }
    // The level ranking: its rows in the order of the stored levels and progress (Zora first, with
    // her round's progress), each in the first ranks' yellow.
    const std::vector<std::string> ranked =
        StoredBlobs(db, "SELECT name FROM players ORDER BY level DESC, level_progress DESC, id");
    ASSERT_EQ(2u, ranked.size());
    const RgbaImage ranking = Shot(folder + "/ranking.png");
    const nlohmann::json& rankingPanel = BuiltinObject("RankingPanel");
    const float rankingUnit = TransformVector(rankingPanel, "m_LocalScale", {1, 1, 1})[0] * ranking.height / 2;
    const nlohmann::json& rowGrid = ChildObject(rankingPanel, "RankingRows");
    const std::array<float, 3> rows = TransformVector(rowGrid, "m_LocalPosition", {0, 0, 0});
    float step = 0;
    for (const nlohmann::json& component : rowGrid["components"])
        step = component["fields"].value("stepY", step);
    const float nameX = TransformVector(ChildObject(BuiltinObject("RankingRow"), "RankName"), "m_LocalPosition", {0, 0, 0})[0];
    // Its title, and a head over each column naming what the level ranking's columns hold.
    const auto shownAt = [&](const char* name, const std::string& text, const std::array<float, 3>& tint, int reach) {
        const nlohmann::json& label = ChildObject(rankingPanel, name);
        const std::array<float, 3> at = TransformVector(label, "m_LocalPosition", {0, 0, 0});
        const int x = static_cast<int>(ranking.width / 2 + at[0] * rankingUnit);
        const int y = static_cast<int>(ranking.height / 2 - at[1] * rankingUnit);
        const int size = static_cast<int>(TransformVector(label, "m_LocalScale", {1, 1, 1})[1] * rankingUnit);
        ExpectTextShown(Only(ranking, x - reach, y - size / 2 - 2, x + reach, y + size / 2 + 2), {x, y}, size, text, tint, name);
    };
    shownAt("RankingTitle", "Level ranking", kWhite, 110);
    shownAt("RankingRankHead", "Rank", kCaption, 50);
    shownAt("RankingNameHead", "Name", kCaption, 50);
    shownAt("RankingFirstHead", "Level", kCaption, 50);
    shownAt("RankingSecondHead", "Progress", kCaption, 50);
    for (int row = 0; row < 2; ++row)
    {
        const int x = static_cast<int>(ranking.width / 2 + (rows[0] + nameX) * rankingUnit);
        const int y = static_cast<int>(ranking.height / 2 - (rows[1] - step * row) * rankingUnit);
        ExpectTextShown(Only(ranking, x - 60, y - 14, x + 60, y + 14), {x, y}, 18, ranked[row], kYellow,
                        "ranking row " + std::to_string(row));
    }
    // The options in his last run: the two first switches on, the music's off.
    const RgbaImage options = Shot(folder + "/options.png");
    ASSERT_FALSE(options.pixels.empty()) << "no options.png to read pixels of";
    for (int row = 0; row < 3; ++row)
    {
        const int y = 260 + 40 * row;
        EXPECT_EQ(row < 2, CountNear(options, 440, y - 8, 456, y + 8, {255, 255, 255}, 30) > 100) << "the mark of switch " << row;
    }
    // Nothing under the popup shows through it: over the home panel's Match button (where the road's
    // lobby shows it) its window has the flat colour it has over the panel's empty back.
    const RgbaImage lobby = Shot(folder + "/lobby.png");
    ASSERT_FALSE(lobby.pixels.empty()) << "no lobby.png to read pixels of";
    const uint8_t* button = lobby.PixelAt(400, 440);
    const std::array<int, 3> buttonColour = {button[0], button[1], button[2]};
    ASSERT_EQ(46 * 38, CountNear(lobby, 374, 422, 420, 460, buttonColour, 2)) << "the Match button under the popup";
    const uint8_t* back = options.PixelAt(420, 180);
    EXPECT_EQ(46 * 38, CountNear(options, 374, 422, 420, 460, {back[0], back[1], back[2]}, 1)) << "the button shows through";

    // Milo's sound: silent in the friend screen until his tap on her voice's play button (his run's
    // last touch) ends; from the next frame her tone for its 2 s. The sound is counted back from
    // the run's quit.
    int quit = 0, played = 0;
    for (const std::string& line : TextLines(ReadTextFile(GameScenario("SocialMiloListens.jsonl"))))
    {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event.contains("quit"))
            quit = event["frame"];
        else if (event.contains("touch") && event["touch"]["phase"] == "ended")
            played = event["frame"].get<int>() + 1;
    }
    ASSERT_GT(quit, played + 120);
    EXPECT_EQ(0, Loudest(FrameSamples(road.miloWav, 500, played - 1, quit))) << "before the tap";
    ExpectTone(FrameSamples(road.miloWav, played, played + 119, quit), 44100, "the voice from the frame of the tap");

    // A second road from nothing stores the same rows and mixes Milo's sound to the byte.
    const Road& again = roads[1];
    EXPECT_EQ(road.players, again.players);
    EXPECT_EQ(road.friends, again.friends);
    EXPECT_EQ(road.messages, again.messages);
    EXPECT_EQ(road.owned, again.owned);
    EXPECT_EQ(road.texts, again.texts);
    EXPECT_EQ(road.miloWav.size(), again.miloWav.size());
    EXPECT_TRUE(road.miloWav == again.miloWav) << "the two roads' sounds of Milo differ";
}
