// The friend screen in the player program against the real game server, each guest with a home of
// its own: one guest finds another by part of her name and asks her to be a friend; she sees the
// request, accepts it and writes to him in their chat, a line and a voice from the scenario's
// microphone; he sees both and plays the voice.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
using namespace gamerun;

constexpr std::array<float, 3> kWhite = {1, 1, 1};
// White strokes on a chat bubble's blue: their red and green as far as the blue leaves them.
constexpr std::array<float, 3> kOnBubble = {0.6f, 0.85f, 1};

// Location lines of one place for every 20 frames of the friend screen's time, from that frame on.
std::vector<std::string> Located(double latitude, double longitude, int from = kLobbyShown + 10, int to = kLastFrame)
{
    std::vector<std::string> lines;
    for (int frame = from; frame < to; frame += 20)
        lines.push_back("{\"frame\": " + std::to_string(frame) + ", \"location\": {\"latitude\": " +
                        std::to_string(latitude) + ", \"longitude\": " + std::to_string(longitude) + "}}");
    return lines;
}

// The status panel's text, white on its dark back.
void ExpectStatus(const RgbaImage& shot, const std::string& text, const std::string& what)
{
    ExpectTextShown(Only(shot, 270, 385, 866, 445), {568, 415}, 26, text, kWhite, what);
}

// The first row's name.
void ExpectFirstRow(const RgbaImage& shot, const std::string& name, const std::string& what)
{
    ExpectTextShown(Only(shot, 140, 196, 400, 246), {268, 222}, 24, name, kWhite, what);
}

// The friends tab's caption, as its label draws it: white blended into the tab's blue, or the
// selected tab's orange, so each stroke is taken in the channels its background leaves dark.
void ExpectFriendsCaption(const RgbaImage& shot, bool selected, int friends, const std::string& what)
{
    const std::array<float, 3> stroke = selected ? std::array<float, 3>{1, 1, 0.5f} : std::array<float, 3>{0.6f, 0.85f, 1};
    ExpectTextShown(Only(shot, 44, 46, 212, 94), {128, 72}, 22, "Friends (" + std::to_string(friends) + ")", stroke, what);
}

// In points of the 568 x 320 screen: the lobby's friends button, then the friend screen's.
constexpr int kLobbyFriends[] = {514, 205};
// The lobby's Buddies button, and the back of a row of its list, in the row prefab's tint.
constexpr int kLobbyBuddies[] = {49, 235};
constexpr std::array<int, 3> kFriendRowBack = {38, 43, 77};
constexpr int kFriendsTab[] = {64, 35};
constexpr int kRequestsTab[] = {154, 35};
constexpr int kShakeTab[] = {244, 35};
constexpr int kNearbyTab[] = {334, 35};
constexpr int kSearchInput[] = {159, 70};
constexpr int kSearchButton[] = {304, 70};
// The first row's buttons: add (a found player), accept (a request), the friend's chat icon.
constexpr int kFirstAdd[] = {484, 100};
constexpr int kFirstAccept[] = {414, 100};
constexpr int kFirstChat[] = {154, 100};
// The chat's mode switch, text field, send and talk buttons, the second bubble's play button
// (the friend's bubbles) and the chat's close button.
constexpr int kChatMode[] = {139, 255};
constexpr int kChatInput[] = {269, 255};
constexpr int kChatSend[] = {369, 255};
constexpr int kChatTalk[] = {274, 255};
constexpr int kSecondBubblePlay[] = {289, 133};
constexpr int kChatClose[] = {424, 255};

class FriendsRunTest : public GuestRunTest
{
};

}  // namespace

// Bobby searches "Ali" and asks Alice, the one found, to be his friend: the game shows the
// request sent. Alice's requests list him; she accepts, and her friends caption counts him. In
// her chat with him she sends "Hi Bobby" and a 2-s voice; Bobby's chat with her shows both, and
// his two presses of the voice play her tone from one download.
TEST_F(FriendsRunTest, AFoundPlayerAskedToBeAFriendAcceptsAndTheyChat)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest alice(Folder("alice"));
    ASSERT_NO_FATAL_FAILURE(alice.MakeCharacter(server.Address(), "Alice"));
    LobbyGuest bobby(Folder("bobby"));
    ASSERT_NO_FATAL_FAILURE(bobby.MakeCharacter(server.Address(), "Bobby"));

    LobbyRun ask;
    ask.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kSearchInput[0], kSearchInput[1], 2},
                {450, kSearchButton[0], kSearchButton[1], 2}, {570, kFirstAdd[0], kFirstAdd[1], 2}};
    ask.lines = {"{\"frame\": 430, \"keyboard\": {\"text\": \"Ali\", \"action\": \"done\"}}"};
    ask.screenshots = {"400:" + m_Folder + "/friends.png", "550:" + m_Folder + "/search.png"};
    ASSERT_EQ(0, bobby.Play(server.Address(), ask)) << bobby.Output();
    EXPECT_NE(std::string::npos, bobby.At("MessageBox: \"Your friend request has been sent.\" is shown")) << bobby.Output();
    const RgbaImage friends = Shot(m_Folder + "/friends.png");
    ExpectFriendsCaption(friends, true, 0, "Bobby's friends caption");
    ExpectStatus(friends, "No friends yet: search for a player by name.", "Bobby's empty friend list");
    const RgbaImage search = Shot(m_Folder + "/search.png");
    ExpectTextShown(search, {268, 222}, 24, "Alice", kWhite, "the found player's name");
    const std::vector<std::vector<long long>> ids = StoredRows(database, "SELECT id FROM players ORDER BY name", 1);
    ASSERT_EQ(2u, ids.size());
    const long long aliceId = ids[0][0], bobbyId = ids[1][0];
    EXPECT_EQ((std::vector<std::vector<long long>>{{bobbyId, aliceId}}),
              StoredRows(database, "SELECT from_id, to_id FROM friend_requests", 2));

    LobbyRun answer;
    answer.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kRequestsTab[0], kRequestsTab[1], 2},
                   {510, kFirstAccept[0], kFirstAccept[1], 2}, {610, kFriendsTab[0], kFriendsTab[1], 2}};
    answer.screenshots = {"400:" + m_Folder + "/waiting.png", "500:" + m_Folder + "/requests.png",
                          "600:" + m_Folder + "/accepted.png",
                          "700:" + m_Folder + "/friendlist.png"};
    ASSERT_EQ(0, alice.Play(server.Address(), answer)) << alice.Output();
    // Bobby's Buddies, opened in a run of its own before the friend screen, has the row of his new
    // friend (a plain row) where the note of no friends would otherwise stand.
    LobbyRun buddies;
    buddies.taps = {{300, kLobbyBuddies[0], kLobbyBuddies[1], 2}};
    buddies.screenshots = {"400:" + m_Folder + "/buddies.png"};
    buddies.frames = 410;
    ASSERT_EQ(0, bobby.Play(server.Address(), buddies)) << bobby.Output();
    EXPECT_NE(std::string::npos, bobby.At("/friend-list answered 0")) << bobby.Output();
    const RgbaImage buddyList = Shot(m_Folder + "/buddies.png");
    EXPECT_GT(CountNear(buddyList, 400, 200, 736, 220, kFriendRowBack, 3), 300) << "no friend's row";
    EXPECT_EQ(0, CountNear(buddyList, 420, 285, 716, 315, {255, 255, 255}, 10)) << "the note of no friends is shown";
    // The requests tab's red badge while his request waits, gone once the requests are listed.
    const RgbaImage requests = Shot(m_Folder + "/requests.png");
    EXPECT_GT(CountNear(Shot(m_Folder + "/waiting.png"), 376, 43, 390, 57, {230, 51, 51}, 30), 150) << "the badge";
    EXPECT_EQ(0, CountNear(requests, 376, 43, 390, 57, {230, 51, 51}, 30)) << "no badge";
    ExpectTextShown(requests, {268, 222}, 24, "Bobby", kWhite, "the asking player's name");
    ExpectFriendsCaption(Shot(m_Folder + "/accepted.png"), false, 1, "Alice's friends caption");
    ExpectTextShown(Only(Shot(m_Folder + "/friendlist.png"), 330, 196, 450, 246), {388, 222}, 20, "Bobby", kWhite,
                    "the friend's row");
    EXPECT_EQ(2u, StoredRows(database, "SELECT player_id FROM friends", 1).size()) << "the friendship, both ways";
    EXPECT_TRUE(StoredRows(database, "SELECT from_id FROM friend_requests", 1).empty());

    const std::string tone = m_Folder + "/tone.wav";
    ASSERT_NO_FATAL_FAILURE(WriteTone(tone));
    LobbyRun write;
    write.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kFirstChat[0], kFirstChat[1], 2},
                  {450, kChatMode[0], kChatMode[1], 2},         {480, kChatInput[0], kChatInput[1], 2},
                  {520, kChatSend[0], kChatSend[1], 2},         {570, kChatMode[0], kChatMode[1], 2},
                  {600, kChatTalk[0], kChatTalk[1], 150}};
    write.lines = {"{\"frame\": 500, \"keyboard\": {\"text\": \"Hi Bobby\", \"action\": \"done\"}}"};
    write.microphone = tone;
    write.screenshots = {"840:" + m_Folder + "/alicechat.png"};
    ASSERT_EQ(0, alice.Play(server.Address(), write)) << alice.Output();
    // Her own bubbles, on the chat's right.
    const RgbaImage own = Shot(m_Folder + "/alicechat.png");
    ExpectTextShown(Only(own, 529, 186, 615, 209), {572, 198}, 18, "Hi Bobby", kOnBubble, "her line's bubble");
    ExpectTextShown(Only(own, 529, 254, 620, 279), {543, 268}, 18, "2''", kOnBubble, "her voice's bubble");
    const std::vector<std::string> contents = StoredBlobs(database, "SELECT content FROM chat_messages ORDER BY id");
    ASSERT_EQ(2u, contents.size()) << alice.Output();
    EXPECT_NE(std::string::npos, contents[0].find("|Hi Bobby")) << contents[0];
    EXPECT_NE(std::string::npos, contents[1].find("|2''")) << contents[1];
    EXPECT_EQ((std::vector<std::vector<long long>>{{aliceId, bobbyId, 0}, {aliceId, bobbyId, 1}}),
              StoredRows(database, "SELECT sender_id, receiver_id, kind FROM chat_messages ORDER BY id", 3));
    const std::vector<std::string> voices = StoredBlobs(database, "SELECT voice FROM chat_messages WHERE kind = 1");
    ASSERT_EQ(1u, voices.size());
    const std::vector<std::string> kept = StoredBlobs(alice.Home() + "/Documents/LocalStore.db", "SELECT data FROM voices");
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(kept[0], voices[0]) << "the server keeps the voice Alice uploaded";

    // The chat closed and opened again still has her two bubbles.
    LobbyRun listen;
    listen.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kFirstChat[0], kFirstChat[1], 2},
                   {550, kSecondBubblePlay[0], kSecondBubblePlay[1], 2},
                   {710, kSecondBubblePlay[0], kSecondBubblePlay[1], 2},
                   {850, kChatClose[0], kChatClose[1], 2}, {900, kFirstChat[0], kFirstChat[1], 2}};
    listen.screenshots = {"540:" + m_Folder + "/bobbychat.png", "960:" + m_Folder + "/bobbyagain.png"};
    listen.wav = m_Folder + "/listen.wav";
    listen.frames = 970;
    ASSERT_EQ(0, bobby.Play(server.Address(), listen)) << bobby.Output();
    // Her two bubbles: the line, and the voice's length beside its play button.
    for (const char* shot : {"/bobbychat.png", "/bobbyagain.png"})
    {
        SCOPED_TRACE(shot);
        const RgbaImage chat = Shot(m_Folder + shot);
        ExpectTextShown(Only(chat, 329, 186, 415, 209), {372, 198}, 18, "Hi Bobby", kOnBubble, "the line's bubble");
        ExpectTextShown(Only(chat, 329, 254, 420, 279), {343, 268}, 18, "2''", kOnBubble, "the voice's bubble");
    }
    EXPECT_EQ(1u, Count(ReadTextFile(m_Folder + "/server.log"), "access POST /download 200 0 "));
    const std::string sound = ReadTextFile(listen.wav);
    for (int start : {553, 712})
        ExpectTone(FrameSamples(sound, start, start + 100, listen.frames), 44100, "the voice played in frame " + std::to_string(start));
}

// Anna looks for players near her in Hanoi: nobody has. Ben, a kilometre away, shakes his phone
// (more than 2 g from his resting reading) while the test's own player shakes in the same city:
// the shake finds that player; his nearby tab then finds Anna. From 20 km away nobody is near;
// farther still, where nobody shook, his shake finds nobody, and nor does a name nobody has.
TEST_F(FriendsRunTest, AShakeFindsWhoShookAndNearbyFindsWhoSearchedWithinReach)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest anna(Folder("anna"));
    ASSERT_NO_FATAL_FAILURE(anna.MakeCharacter(server.Address(), "Anna"));
    LobbyGuest ben(Folder("ben"));
    ASSERT_NO_FATAL_FAILURE(ben.MakeCharacter(server.Address(), "Ben"));
    const std::string login = Post(server.Address(), "login",
                                   "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"6A1E0C55-2B7D-4E08-9F31-0C2D4B6A7E18\"}", "");
    const std::string cookie = HeaderValue(login, "Set-Cookie");
    const std::string made = Post(server.Address(), "create-character",
                                  "{\"value\":1,\"text\":\"Shaker\",\"sessionNumber\":" +
                                      std::to_string(IntMember(login, "sessionNumber")) + "}", cookie);
    ASSERT_EQ(0, IntMember(made, "status")) << made;
    const std::vector<std::vector<long long>> shaker = StoredRows(database, "SELECT id FROM players WHERE name = 'Shaker'", 1);
    ASSERT_EQ(1u, shaker.size());

    LobbyRun alone;
    alone.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kNearbyTab[0], kNearbyTab[1], 2}};
    alone.lines = Located(21.028511, 105.804817);
    alone.screenshots = {"426:" + m_Folder + "/locating.png", "550:" + m_Folder + "/alone.png"};
    ASSERT_EQ(0, anna.Play(server.Address(), alone)) << anna.Output();
    ExpectStatus(Shot(m_Folder + "/locating.png"), "Locating you", "the locating message");
    ExpectStatus(Shot(m_Folder + "/alone.png"), "Nobody found near you", "Anna's nearby search");

    // The test's player shakes every half second while Ben's run lasts, so that one of its shakes
    // falls within the 10 s before his.
    std::atomic<bool> shaking{true};
    std::thread shakes([&] {
        const std::string body = "{\"id\":" + std::to_string(shaker[0][0]) + ",\"latitude\":21.03,\"longitude\":105.85}";
        while (shaking)
        {
            Post(server.Address(), "search-by-shake", body, cookie);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    LobbyRun shake;
    shake.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kShakeTab[0], kShakeTab[1], 2},
                  {650, kNearbyTab[0], kNearbyTab[1], 2}};
    shake.lines = Located(21.0375, 105.8048);
    shake.lines.push_back("{\"frame\": 0, \"accelerometer\": [0, 0, -1]}");
    shake.lines.push_back("{\"frame\": 500, \"accelerometer\": [1.2, 1.7, -1]}");
    shake.lines.push_back("{\"frame\": 502, \"accelerometer\": [0, 0, -1]}");
    shake.screenshots = {"490:" + m_Folder + "/shake.png", "640:" + m_Folder + "/shaken.png",
                         "840:" + m_Folder + "/nearby.png"};
    const int played = ben.Play(server.Address(), shake);
    shaking = false;
    shakes.join();
    ASSERT_EQ(0, played) << ben.Output();
    ExpectStatus(Shot(m_Folder + "/shake.png"), "Shake your phone to find players", "the shake hint");
    ExpectFirstRow(Shot(m_Folder + "/shaken.png"), "Shaker", "the player who shook");
    ExpectFirstRow(Shot(m_Folder + "/nearby.png"), "Anna", "the player who searched nearby");
    const std::string log = ReadTextFile(m_Folder + "/server.log");

    // The shake's place lies 150 km from the others, beyond a shake's reach however lately the
    // test's player shook.
    LobbyRun far;
    far.taps = {{300, kLobbyFriends[0], kLobbyFriends[1], 2}, {410, kNearbyTab[0], kNearbyTab[1], 2},
                {570, kShakeTab[0], kShakeTab[1], 2},         {690, kSearchInput[0], kSearchInput[1], 2},
                {730, kSearchButton[0], kSearchButton[1], 2}};
    far.lines = Located(21.21, 105.8048, kLobbyShown + 10, 560);
    for (const std::string& line : Located(22.38, 105.8048, 560))
        far.lines.push_back(line);
    far.lines.push_back("{\"frame\": 0, \"accelerometer\": [0, 0, -1]}");
    far.lines.push_back("{\"frame\": 610, \"accelerometer\": [1.2, 1.7, -1]}");
    far.lines.push_back("{\"frame\": 612, \"accelerometer\": [0, 0, -1]}");
    far.lines.push_back("{\"frame\": 710, \"keyboard\": {\"text\": \"Zed\", \"action\": \"done\"}}");
    far.screenshots = {"550:" + m_Folder + "/far.png", "600:" + m_Folder + "/hint.png",
                       "680:" + m_Folder + "/noshake.png", "830:" + m_Folder + "/noname.png"};
    ASSERT_EQ(0, ben.Play(server.Address(), far)) << ben.Output();
    ExpectStatus(Shot(m_Folder + "/far.png"), "Nobody found near you", "Ben 20 km away");
    // The shake tab's hint stands until the shake's search has answered.
    ExpectStatus(Shot(m_Folder + "/hint.png"), "Shake your phone to find players", "the shake's hint");
    EXPECT_NE(std::string::npos, ben.At("/search-by-shake answered 0")) << ben.Output();
    ExpectStatus(Shot(m_Folder + "/noshake.png"), "Nobody found near you", "Ben's shake where nobody shook");
    EXPECT_NE(std::string::npos, ben.At("/search-players answered 0")) << ben.Output();
    ExpectStatus(Shot(m_Folder + "/noname.png"), "Nobody found by that name.", "the search for a name nobody has");
}
