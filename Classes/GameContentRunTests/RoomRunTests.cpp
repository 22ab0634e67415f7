// The halls and the waiting room in the player program against the real game server: a guest,
// the player, opens the halls from the lobby's menu, enters hall 1 on the wheel and makes a locked
// room in the room list's dialog; the test's own client joins it with the password's Base64
// digest and marks itself ready while the player's run goes on, and the player taps start until the
// game starts.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Classes/GameContentRunTests/LobbyGuest.h"
#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
using namespace gamerun;

// In points of the 568 x 320 screen: the lobby menu's hall button, the wheel's entry 2 (hall 1)
// before the wheel turns, the room list's create button, the dialog's name and password fields and
// its create button, and the waiting room's ready / start button.
constexpr int kMenuHall[] = {444, 302};
constexpr int kHallOne[] = {334, 242};
constexpr int kCreate[] = {224, 277};
constexpr int kNameField[] = {284, 137};
constexpr int kPasswordField[] = {284, 170};
constexpr int kConfirm[] = {229, 210};
constexpr int kStart[] = {499, 305};
// Base64 of the MD5 of "open sesame": the room row's form, where the dialog sends the dashed hex.
constexpr const char* kBase64Digest = "VO827HEgH9+dFCP9Jvl/aw==";
constexpr std::array<float, 3> kWhite = {1, 1, 1};
// The room's clear colour, the owner mark's tint on its star and the ready mark's sprite.
constexpr std::array<int, 3> kBackground = {36, 26, 56};
constexpr std::array<int, 3> kOwnerMark = {255, 186, 12};
constexpr std::array<int, 3> kReadyMark = {255, 210, 31};

class RoomRunTest : public GuestRunTest
{
};

// The other member: an account of its own, logged in, its character made; its cookie.
std::string OtherMember(const std::string& address, long long& id)
{
    const std::string registered =
        Post(address, "register", "{\"text\":\"\",\"secondText\":\"roomguest\",\"thirdText\":\"room-guest-pass\"}", "");
    const std::string login = Post(address, "login",
                                   "{\"value\":0,\"text\":\"roomguest\",\"secondText\":\"room-guest-pass\",\"thirdText\":\"\"}", "");
    const std::string cookie = HeaderValue(login, "Set-Cookie");
    const std::string made = Post(address, "create-character",
                                  "{\"value\":1,\"text\":\"Bea\",\"sessionNumber\":" +
                                      std::to_string(IntMember(login, "sessionNumber")) + "}",
                                  cookie);
    id = IntMember(made, "playerId");
    return cookie;
}
}  // namespace

TEST_F(RoomRunTest, AGuestMakesALockedRoomInHallOneThatTheOtherJoinsReadiesAndTheGuestStarts)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Abe"));
    long long bea = 0;
    const std::string cookie = OtherMember(server.Address(), bea);
    ASSERT_GT(bea, 0);
    ASSERT_EQ(0, IntMember(Post(server.Address(), "enter-hall", "{\"id\":" + std::to_string(bea) + ",\"value\":1}", cookie),
                           "status"));

    // The other member joins the first room of hall 1 once there is one, and marks itself ready.
    std::atomic<bool> stop{false};
    std::atomic<int> joined{-1}, ready{-1};
    std::thread other([&] {
        while (!stop && joined != 0)
        {
            const std::string list = Post(server.Address(), "get-room-list", "{\"value\":1,\"secondValue\":1}", cookie);
            const int room = IntMember(list, "int3");
            if (room > 0)
                joined = IntMember(Post(server.Address(), "join-room",
                                        "{\"id\":" + std::to_string(bea) + ",\"value\":1,\"secondValue\":" + std::to_string(room) +
                                            ",\"text\":\"" + kBase64Digest + "\"}",
                                        cookie),
                                   "status");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (joined == 0)
            ready = IntMember(Post(server.Address(), "set-ready", "{\"id\":" + std::to_string(bea) + ",\"value\":1,\"secondValue\":2}",
                                   cookie),
                              "status");
    });

    LobbyRun run;
    run.taps = {{2050, kMenuHall[0], kMenuHall[1], 2},       {2150, kHallOne[0], kHallOne[1], 2},
                {2350, kCreate[0], kCreate[1], 2},           {2420, kNameField[0], kNameField[1], 2},
                {2470, kPasswordField[0], kPasswordField[1], 2}, {2520, kConfirm[0], kConfirm[1], 2}};
    for (int frame = 2760; frame < 2990; frame += 60)
        run.taps.push_back({frame, kStart[0], kStart[1], 2});
    run.lines = {"{\"frame\": 2440, \"keyboard\": {\"text\": \"Loft\", \"action\": \"done\"}}",
                 "{\"frame\": 2490, \"keyboard\": {\"text\": \"open sesame\", \"action\": \"done\"}}"};
    run.screenshots = {"2140:" + m_Folder + "/halls.png",   "2175:" + m_Folder + "/turning.png",
                       "2340:" + m_Folder + "/rooms.png",   "2510:" + m_Folder + "/dialog.png",
                       "2750:" + m_Folder + "/waiting.png", "2990:" + m_Folder + "/started.png"};
    const int status = guest.Play(server.Address(), run);
    stop = true;
    other.join();
    ASSERT_EQ(0, status) << guest.Output();
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_NE(std::string::npos, guest.At("/enter-hall answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/create-room answered 0")) << guest.Output();
    EXPECT_EQ(0, joined.load()) << log;
    EXPECT_EQ(0, ready.load()) << log;
    EXPECT_NE(std::string::npos, guest.At("Loading: loading level 9")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/start-room-game answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/get-game-start answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("Loading: loading level 4")) << guest.Output();
    // The room list of the empty hall shows its page label (its text, "1/1", the managed tests read:
    // the face's slash is placed apart from FreeType's, which the glyph comparison cannot allow).
    const RgbaImage list = Shot(m_Folder + "/rooms.png");
    EXPECT_GT(CountNear(list, 875, 62, 922, 92, {250, 250, 251}, 30), 60) << "the page label's glyphs";
    // The waiting room: the avatars on slots 1 and 2 (the room's background shows through the
    // other two), their plates' names, the owner's mark on the player's plate, the other's ready
    // mark, and the owner's button reads text 10048.
    const RgbaImage waiting = Shot(m_Folder + "/waiting.png");
    for (int slot = 0; slot < 4; ++slot)
    {
        const int x = 178 + 260 * slot;
        const int background = CountNear(waiting, x - 25, 320, x + 25, 480, kBackground);
        if (slot < 2)
            EXPECT_LT(background, 2000) << "an avatar on slot " << slot + 1;
        else
            EXPECT_EQ(background, 50 * 160) << "no avatar on slot " << slot + 1;
    }
    ExpectTextShown(waiting, {178, 101}, 22, "Abe", kWhite, "the player's plate");
    ExpectTextShown(waiting, {438, 101}, 22, "Bea", kWhite, "the other's plate");
    EXPECT_GT(CountNear(waiting, 81, 75, 105, 99, kOwnerMark), 300) << "the owner's mark";
    EXPECT_EQ(0, CountNear(waiting, 81 + 260, 75, 105 + 260, 99, kOwnerMark)) << "the other is no owner";
    EXPECT_GT(CountNear(waiting, 511 + 0, 75, 535, 99, kReadyMark), 150) << "the other's ready mark";
    EXPECT_EQ(0, CountNear(waiting, 251, 75, 275, 99, kReadyMark)) << "the owner's plate has none";
    ExpectTextShown(waiting, {998, 610}, 24, "Start", kWhite, "the owner's button");
    // Stored: the room of hall 1 and its two members.
    const auto rooms = StoredRows(database, "SELECT hall, start_count FROM rooms", 2);
    ASSERT_EQ(1u, rooms.size());
    EXPECT_EQ(1, rooms[0][0]);
    EXPECT_EQ(2u, StoredRows(database, "SELECT player_id FROM room_members", 1).size());
}

// Leaving the waiting room goes back to the lobby on the room list, and the room, empty, is gone.
TEST_F(RoomRunTest, LeavingTheWaitingRoomOpensTheRoomListAndTheEmptyRoomGoes)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Cal"));
    constexpr int kLeave[] = {524, 17};
    LobbyRun run;
    run.taps = {{2050, kMenuHall[0], kMenuHall[1], 2}, {2150, kHallOne[0], kHallOne[1], 2},
                {2350, kCreate[0], kCreate[1], 2},     {2420, kNameField[0], kNameField[1], 2},
                {2520, kConfirm[0], kConfirm[1], 2},   {2750, kLeave[0], kLeave[1], 2}};
    run.lines = {"{\"frame\": 2440, \"keyboard\": {\"text\": \"Den\", \"action\": \"done\"}}"};
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    const size_t room = guest.At("Loading: loading level 9");
    ASSERT_NE(std::string::npos, room) << guest.Output();
    const size_t lobby = guest.Output().find("Loading: loading level 3", room);
    ASSERT_NE(std::string::npos, lobby) << guest.Output();
    EXPECT_NE(std::string::npos, guest.Output().find("posting to " + server.Address() + "/get-room-list", lobby))
        << "the lobby opens on the room list: " << guest.Output();
    EXPECT_TRUE(StoredRows(database, "SELECT player_id FROM room_members", 1).empty());
    EXPECT_TRUE(StoredRows(database, "SELECT id FROM rooms", 1).empty());
}
