// The halls and the waiting room in the player program against the real game server: a guest,
// the player, opens the halls from the lobby's menu, enters hall 1 on the wheel and makes a locked
// room in the room list's dialog; the test's own client joins it with the password's Base64
// digest and marks itself ready while the player's run goes on, the player picks a song and taps
// start until the game starts, both dance the round, and the results board leads back to the room.
// Where a screenshot is read follows from where the game's description places the widget.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

// In points of the 568 x 320 screen: the lobby menu's hall button, the wheel's entry 2 (hall 1)
// before the wheel turns, the room list's create button, the dialog's name and password fields and
// its create button, and the waiting room's ready / start button; then the room's leave button,
// the results board's close button, the room's song button and the song list's "Go" of its first
// row, Pad Drill (a 10 s song).
constexpr int kMenuHall[] = {444, 302};
constexpr int kHallOne[] = {334, 242};
constexpr int kHallFive[] = {369, 147};
constexpr int kCreate[] = {202, 255};
constexpr int kNameField[] = {284, 137};
constexpr int kPasswordField[] = {284, 170};
constexpr int kConfirm[] = {229, 210};
constexpr int kStart[] = {499, 305};
constexpr int kLeave[] = {524, 17};
constexpr int kClose[] = {464, 300};
constexpr int kSongButton[] = {418, 18};
constexpr int kPadDrillGo[] = {383, 116};
// The dialog's cancel button, the room list's hall button, the hall panel's back button, the lobby
// menu's ranking button and the ranking's close button.
constexpr int kCancel[] = {339, 210};
constexpr int kListHall[] = {104, 255};
constexpr int kHallBack[] = {119, 277};
constexpr int kMenuRanking[] = {284, 303};
constexpr int kRankingClose[] = {184, 255};
// Base64 of the MD5 of "open sesame": the room row's form, where the dialog sends the dashed hex.
constexpr const char* kBase64Digest = "VO827HEgH9+dFCP9Jvl/aw==";
constexpr std::array<float, 3> kWhite = {1, 1, 1};
// The room's clear colour, the owner mark's tint on its crown and the ready mark's sprite.
constexpr std::array<int, 3> kBackground = {36, 26, 56};
constexpr std::array<int, 3> kOwnerMark = {255, 186, 12};
constexpr std::array<int, 3> kReadyMark = {255, 210, 31};

// A hall's box greyed (the button's sprite under the tint's off colour), and how far from its
// centre a box's pixels are looked for: its corners, short of the next box.
constexpr std::array<int, 3> kGreyedBox = {128, 128, 128};
constexpr int kBoxReach = 84;

// The results board's rows are this many of its units apart.
constexpr float kResultRowHeight = 111;

class RoomRunTest : public GuestRunTest
{
};

// A widget of an interface root (the room screen, a panel, the results board) on a screenshot:
// the root's scale fits 2 / scale units into the screen's height, its middle at the centre.
struct Place
{
    float x = 0, y = 0;
};

Place Offset(const nlohmann::json& object)
{
    const std::array<float, 3> at = TransformVector(object, "m_LocalPosition", {0, 0, 0});
    return {at[0], at[1]};
}

Place operator+(Place a, Place b) { return {a.x + b.x, a.y + b.y}; }

float PixelsPerUnit(const RgbaImage& shot, const nlohmann::json& root)
{
    return shot.height * TransformVector(root, "m_LocalScale", {1, 1, 1})[1] / 2;
}

std::array<int, 2> Pixel(const RgbaImage& shot, const nlohmann::json& root, Place units)
{
    const float scale = PixelsPerUnit(shot, root);
    return {static_cast<int>(std::lround(shot.width / 2 + units.x * scale)),
            static_cast<int>(std::lround(shot.height / 2 - units.y * scale))};
}

// A label's glyphs are as high as its scale in pixels.
int TextPixels(const RgbaImage& shot, const nlohmann::json& root, const nlohmann::json& label)
{
    return static_cast<int>(std::lround(TransformVector(label, "m_LocalScale", {1, 1, 1})[1] * PixelsPerUnit(shot, root)));
}

const nlohmann::json& RoomScreen()
{
    for (const nlohmann::json& object : GameDescription()["levels"][9]["objects"])
        if (object["name"] == "RoomScreen")
            return object;
    static const nlohmann::json none;
    ADD_FAILURE() << "scene 9 has no RoomScreen";
    return none;
}

// A slot's anchor (1 to 4) and its name plate's holder, in the room screen's units.
Place SlotAnchor(int slot) { return Offset(ChildObject(ChildObject(RoomScreen(), "RoomSlots"), std::to_string(slot))); }
Place PlateHolder(int slot)
{
    return SlotAnchor(slot) + Offset(ChildObject(ChildObject(ChildObject(RoomScreen(), "RoomSlots"), std::to_string(slot)), "PlateHolder"));
}
const nlohmann::json& PlateWidget(const std::string& name) { return ChildObject(BuiltinObject("PlayerNamePlate"), name); }

// The count of pixels of that colour in the square a plate's mark (its owner or ready mark) fills,
// two pixels inside its edge.
int MarkPixels(const RgbaImage& shot, int slot, const std::string& mark, const std::array<int, 3>& colour)
{
    const nlohmann::json& widget = PlateWidget(mark);
    const std::array<int, 2> centre = Pixel(shot, RoomScreen(), PlateHolder(slot) + Offset(widget));
    const int half = TextPixels(shot, RoomScreen(), widget) / 2 - 2;
    return CountNear(shot, centre[0] - half, centre[1] - half, centre[0] + half, centre[1] + half, colour);
}

// A plate's name on a screenshot of the room.
void ExpectPlateName(const RgbaImage& shot, int slot, const std::string& name)
{
    const nlohmann::json& label = PlateWidget("PlateName");
    ExpectTextShown(shot, Pixel(shot, RoomScreen(), PlateHolder(slot) + Offset(label)), TextPixels(shot, RoomScreen(), label),
                    name, kWhite, "the plate of slot " + std::to_string(slot));
}

// A row of the results board (0 the first) shows the dancer's name and score; the local dancer's
// row is the board's own kind.
void ExpectResultRow(const RgbaImage& shot, int row, bool own, const std::string& name, int score)
{
    const nlohmann::json& board = BuiltinObject("ResultsBoard");
    const nlohmann::json& prefab = BuiltinObject(own ? "OwnResultRow" : "RhythmResultRow");
    const Place at = Offset(ChildObject(board, "ResultsList")) + Place{0, -kResultRowHeight * row};
    const std::string what = "the results' row " + std::to_string(row + 1);
    for (const auto& [child, text] : {std::pair<std::string, std::string>{"ResultName", name}, {"ResultScore", std::to_string(score)}})
    {
        const nlohmann::json& label = ChildObject(prefab, child);
        ExpectTextShown(shot, Pixel(shot, board, at + Offset(label)), TextPixels(shot, board, label), text, kWhite,
                        what + ", " + child);
    }
}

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

// The other member lists hall 1 until it has a room and joins the first with the password's digest
// ("" for none), again until it is in or stopped: the join's last result code (-1 when it never
// tried). The room's lock flag goes to `locked` when asked for.
int JoinFirstRoom(const std::string& address, const std::string& other, const std::string& cookie, const std::string& digest,
                  const std::atomic<bool>& stop, std::atomic<int>* locked = nullptr)
{
    int joined = -1;
    while (!stop && joined != 0)
    {
        const std::string list = Post(address, "get-room-list", "{\"value\":1,\"secondValue\":1}", cookie);
        const int room = IntMember(list, "int3");
        if (room > 0)
        {
            if (locked)
                *locked = IntMember(list.substr(list.find("\"entries\"")), "int1");
            joined = IntMember(Post(address, "join-room",
                                    other + ",\"value\":1,\"secondValue\":" + std::to_string(room) + ",\"text\":\"" + digest + "\"}",
                                    cookie),
                               "status");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return joined;
}
}  // namespace

TEST_F(RoomRunTest, AGuestMakesALockedRoomDancesWithTheOtherWhoJoinedAndComesBackToTheRoom)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Abe"));
    long long bea = 0;
    const std::string cookie = OtherMember(server.Address(), bea);
    ASSERT_GT(bea, 0);
    const std::string other = "{\"id\":" + std::to_string(bea);
    ASSERT_EQ(0, IntMember(Post(server.Address(), "enter-hall", other + ",\"value\":1}", cookie), "status"));
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song301.xml");
    ASSERT_GE(steps.size(), 5u);

    // The other member joins the first room of hall 1 once there is one and marks itself ready;
    // once the game starts it dances its round: five steps judged 2, then its results.
    std::atomic<bool> stop{false};
    std::atomic<int> joined{-1}, ready{-1}, started{-1}, score{-1};
    std::thread member([&] {
        joined = JoinFirstRoom(server.Address(), other, cookie, kBase64Digest, stop);
        if (joined != 0)
            return;
        ready = IntMember(Post(server.Address(), "set-ready", other + ",\"value\":1,\"secondValue\":2}", cookie), "status");
        while (!stop && started != 0)
        {
            started = IntMember(Post(server.Address(), "get-game-start", other + "}", cookie), "status");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (started != 0 || IntMember(Post(server.Address(), "dance-start", other + "}", cookie), "status") != 0)
            return;
        std::string entries;
        for (size_t i = 0; i < 5; ++i)
            entries += (i ? "," : "") + std::string("{\"id\":") + std::to_string(steps[i].id) + ",\"count\":2}";
        score = IntMember(Post(server.Address(), "step-results", other + ",\"entries\":[" + entries + "]}", cookie), "score");
        Post(server.Address(), "dance-results", other + "}", cookie);
    });

    // The room list shows from the hall's tap on; the waiting room from the dialog's create on, with
    // the other's join and ready (in real time, so given a few seconds) shown by its once-a-second
    // refresh. The 10 s song started by the first start tap has the board's rows in 1160 frames
    // later, by the third 120 frames after that; the board's close leads to the room, whose leave
    // leads to the lobby's room list.
    constexpr int kHallTap = kLobbyShown + 100, kRoomsShot = kHallTap + 150, kConfirmTap = kHallTap + 370;
    constexpr int kWaitingShot = kConfirmTap + 400, kSongTap = kWaitingShot + 10, kGoTap = kSongTap + 90;
    constexpr int kFirstStart = kGoTap + 90, kResultsShot = kFirstStart + 1300, kCloseTap = kResultsShot + 10;
    constexpr int kBackShot = kCloseTap + 100, kLeaveTap = kBackShot + 10, kListShot = kLeaveTap + 190;
    LobbyRun run;
    run.taps = {{kLobbyShown, kMenuHall[0], kMenuHall[1], 2}, {kHallTap, kHallOne[0], kHallOne[1], 2},
                {kHallTap + 200, kCreate[0], kCreate[1], 2},   {kHallTap + 270, kNameField[0], kNameField[1], 2},
                {kHallTap + 320, kPasswordField[0], kPasswordField[1], 2}, {kConfirmTap, kConfirm[0], kConfirm[1], 2},
                {kSongTap, kSongButton[0], kSongButton[1], 2}, {kGoTap, kPadDrillGo[0], kPadDrillGo[1], 2},
                {kCloseTap, kClose[0], kClose[1], 2},          {kLeaveTap, kLeave[0], kLeave[1], 2}};
    for (int frame = kFirstStart; frame < kFirstStart + 180; frame += 60)
        run.taps.push_back({frame, kStart[0], kStart[1], 2});
    run.lines = {"{\"frame\": " + std::to_string(kHallTap + 290) + ", \"keyboard\": {\"text\": \"Loft\", \"action\": \"done\"}}",
                 "{\"frame\": " + std::to_string(kHallTap + 340) +
                     ", \"keyboard\": {\"text\": \"open sesame\", \"action\": \"done\"}}"};
    run.screenshots = {std::to_string(kRoomsShot) + ":" + m_Folder + "/rooms.png",
                       std::to_string(kWaitingShot) + ":" + m_Folder + "/waiting.png",
                       std::to_string(kResultsShot) + ":" + m_Folder + "/results.png",
                       std::to_string(kBackShot) + ":" + m_Folder + "/back.png",
                       std::to_string(kListShot) + ":" + m_Folder + "/left.png"};
    run.frames = kLeaveTap + 200;
    const int status = guest.Play(server.Address(), run);
    stop = true;
    member.join();
    ASSERT_EQ(0, status) << guest.Output();
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_NE(std::string::npos, guest.At("/enter-hall answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/create-room answered 0")) << guest.Output();
    EXPECT_EQ(0, joined.load()) << log;
    EXPECT_EQ(0, ready.load()) << log;
    EXPECT_EQ(0, started.load()) << log;
    EXPECT_GT(score.load(), 0) << log;
    EXPECT_NE(std::string::npos, guest.At("/choose-song answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/start-room-game answered 0")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/get-game-start answered 0")) << guest.Output();
    // The road: the room, the stage with the other's dancer and its results, the room again, and
    // the lobby's room list.
    size_t at = 0;
    for (const std::string& line : {std::string("Loading: loading level 9"), std::string("Loading: loading level 4"),
                                    "AvatarModel: dancer " + std::to_string(bea) + " wears", std::string("/dance-results answered 0"),
                                    std::string("Loading: loading level 9"), std::string("Loading: loading level 3"),
                                    std::string("/get-room-list answered 0")})
    {
        at = guest.Output().find(line, at);
        ASSERT_NE(std::string::npos, at) << "then " << line << ": " << guest.Output();
    }

    // The room list of the empty hall shows its page label, "1/1", and says it is empty.
    const RgbaImage list = Shot(m_Folder + "/rooms.png");
    const nlohmann::json& listPanel = BuiltinObject("RoomListPanel");
    const nlohmann::json& pageLabel = ChildObject(listPanel, "RoomPageLabel");
    ExpectGlyphsShown(list, Pixel(list, listPanel, Offset(pageLabel)), TextPixels(list, listPanel, pageLabel), "1/1", kWhite,
                      "the page label");
    // Nothing in the hall yet: the list says so where its rows would stand.
    const nlohmann::json& emptyNote = ChildObject(listPanel, "RoomListEmptyNote");
    ExpectTextShown(list, Pixel(list, listPanel, Offset(emptyNote)), TextPixels(list, listPanel, emptyNote),
                    "No rooms yet: create one", kWhite, "the empty list's note");
    // The waiting room: the avatars on slots 1 and 2 between their plates and anchors (the room's
    // background shows through the other two), their plates' names, the owner's mark on the
    // player's plate, the other's ready mark, and the owner's button reads text 10048.
    const RgbaImage waiting = Shot(m_Folder + "/waiting.png");
    for (int slot = 1; slot <= 4; ++slot)
    {
        const std::array<int, 2> anchor = Pixel(waiting, RoomScreen(), SlotAnchor(slot));
        const std::array<int, 2> plate = Pixel(waiting, RoomScreen(), PlateHolder(slot));
        const int top = (plate[1] + anchor[1]) / 2, bottom = anchor[1] - (anchor[1] - plate[1]) / 6;
        const int background = CountNear(waiting, anchor[0] - 25, top, anchor[0] + 25, bottom, kBackground);
        if (slot <= 2)
            EXPECT_LT(background, 50 * (bottom - top) / 4) << "an avatar on slot " << slot;
        else
            EXPECT_EQ(background, 50 * (bottom - top)) << "no avatar on slot " << slot;
    }
    ExpectPlateName(waiting, 1, "Abe");
    ExpectPlateName(waiting, 2, "Bea");
    // The crown (Images/Lobby/Crown.png) fills about two fifths of its square.
    EXPECT_GT(MarkPixels(waiting, 1, "PlateOwner", kOwnerMark), 150) << "the owner's mark";
    EXPECT_EQ(0, MarkPixels(waiting, 2, "PlateOwner", kOwnerMark)) << "the other is no owner";
    EXPECT_GT(MarkPixels(waiting, 2, "PlateReady", kReadyMark), 150) << "the other's ready mark";
    EXPECT_EQ(0, MarkPixels(waiting, 1, "PlateReady", kReadyMark)) << "the owner's plate has none";
    const nlohmann::json& startLabel = ChildObject(RoomScreen(), "RoomReadyLabel");
    ExpectTextShown(waiting, Pixel(waiting, RoomScreen(), Offset(startLabel)), TextPixels(waiting, RoomScreen(), startLabel),
                    "Start", kWhite, "the owner's button");
    // The board lists the other first, by its score, then the player's empty round.
    const RgbaImage results = Shot(m_Folder + "/results.png");
    ExpectResultRow(results, 0, false, "Bea", score);
    ExpectResultRow(results, 1, true, "Abe", 0);
    // Back in the room, both plates again.
    const RgbaImage back = Shot(m_Folder + "/back.png");
    ExpectPlateName(back, 1, "Abe");
    ExpectPlateName(back, 2, "Bea");
    // Left to the other, the room stays in the list the lobby opens on: its row names it and shows
    // the padlock (Images/Lobby/Lock.png) of a room with a password.
    const RgbaImage left = Shot(m_Folder + "/left.png");
    const Place firstRow = Offset(ChildObject(listPanel, "RoomRowGrid"));
    const nlohmann::json& rowTitle = ChildObject(BuiltinObject("RoomRow"), "RoomTitle");
    ExpectTextShown(left, Pixel(left, listPanel, firstRow + Offset(rowTitle)), TextPixels(left, listPanel, rowTitle), "Loft",
                    kWhite, "the room's row");
    const nlohmann::json& lock = ChildObject(BuiltinObject("RoomRow"), "RoomLock");
    const std::array<int, 2> lockAt = Pixel(left, listPanel, firstRow + Offset(lock));
    ExpectSpriteShown(left, {static_cast<float>(lockAt[0]), static_cast<float>(lockAt[1])},
                      static_cast<float>(TextPixels(left, listPanel, lock)), lock, "lock", "the locked room's padlock");

    // Stored: the room of hall 1, started once; both players' rounds of its one match; after the
    // player's leave only the other is a member.
    const auto rooms = StoredRows(database, "SELECT hall, start_count FROM rooms", 2);
    ASSERT_EQ(1u, rooms.size());
    EXPECT_EQ(1, rooms[0][0]);
    EXPECT_EQ(1, rooms[0][1]);
    const auto rounds = StoredRows(database, "SELECT player_id, score, match_id FROM rounds ORDER BY score DESC", 3);
    ASSERT_EQ(2u, rounds.size());
    EXPECT_EQ(bea, rounds[0][0]);
    EXPECT_EQ(score, rounds[0][1]);
    EXPECT_NE(bea, rounds[1][0]);
    EXPECT_EQ(0, rounds[1][1]);
    EXPECT_EQ(rounds[0][2], rounds[1][2]);
    EXPECT_EQ((std::vector<std::vector<long long>>{{bea}}), StoredRows(database, "SELECT player_id FROM room_members", 1));
}

// A room made with the dialog's fields left as they open, showing their placeholders, is named
// after its maker and has no password: the list shows no padlock, and the other member joins it
// with no password while the maker waits in it.
TEST_F(RoomRunTest, ARoomMadeWithEmptyFieldsIsOpenAndNamedAfterItsMaker)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Eve"));
    long long bea = 0;
    const std::string cookie = OtherMember(server.Address(), bea);
    ASSERT_GT(bea, 0);
    const std::string other = "{\"id\":" + std::to_string(bea);
    ASSERT_EQ(0, IntMember(Post(server.Address(), "enter-hall", other + ",\"value\":1}", cookie), "status"));

    // The other member lists hall 1 until the room is there, reads its lock, and joins with no password.
    std::atomic<bool> stop{false};
    std::atomic<int> joined{-1}, locked{-1};
    std::thread member([&] { joined = JoinFirstRoom(server.Address(), other, cookie, "", stop, &locked); });
    constexpr int kHallTap = kLobbyShown + 100, kCreateTap = kHallTap + 200, kConfirmTap = kCreateTap + 100;
    constexpr int kWaitingShot = kConfirmTap + 400;
    LobbyRun run;
    run.taps = {{kLobbyShown, kMenuHall[0], kMenuHall[1], 2},
                {kHallTap, kHallOne[0], kHallOne[1], 2},
                {kCreateTap, kCreate[0], kCreate[1], 2},
                {kConfirmTap, kConfirm[0], kConfirm[1], 2}};
    run.screenshots = {std::to_string(kWaitingShot) + ":" + m_Folder + "/waiting.png"};
    run.frames = kWaitingShot + 10;
    const int status = guest.Play(server.Address(), run);
    stop = true;
    member.join();
    ASSERT_EQ(0, status) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/create-room answered 0")) << guest.Output();
    EXPECT_EQ((std::vector<std::string>{"Eve|"}), StoredBlobs(database, "SELECT name || '|' || password_hash FROM rooms"));
    EXPECT_EQ(0, locked.load());
    EXPECT_EQ(0, joined.load()) << ReadTextFile(m_Folder + "/server.log");
    const RgbaImage waiting = Shot(m_Folder + "/waiting.png");
    ExpectPlateName(waiting, 1, "Eve");
    ExpectPlateName(waiting, 2, "Bea");
}

// Leaving the waiting room goes back to the lobby on the room list, and the room, empty, is gone.
// The list's Create answers there (the chat's ticker stands below its buttons), and the lobby's
// start panel, the room list, stays the lobby's own business: the ranking opened later closes to
// the lobby's home, not to the room list.
TEST_F(RoomRunTest, LeavingTheWaitingRoomOpensTheRoomListAndTheEmptyRoomGoes)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Cal"));
    LobbyRun run;
    run.taps = {{300, kMenuHall[0], kMenuHall[1], 2},        {400, kHallOne[0], kHallOne[1], 2},
                {600, kCreate[0], kCreate[1], 2},            {670, kNameField[0], kNameField[1], 2},
                {770, kConfirm[0], kConfirm[1], 2},          {1000, kLeave[0], kLeave[1], 2},
                {1200, kCreate[0], kCreate[1], 2},           {1300, kCancel[0], kCancel[1], 2},
                {1350, kListHall[0], kListHall[1], 2},       {1450, kHallBack[0], kHallBack[1], 2},
                {1550, kMenuRanking[0], kMenuRanking[1], 2}, {1700, kRankingClose[0], kRankingClose[1], 2}};
    run.lines = {"{\"frame\": 690, \"keyboard\": {\"text\": \"Den\", \"action\": \"done\"}}"};
    run.screenshots = {"1250:" + m_Folder + "/again.png"};
    run.frames = 1850;
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    const std::string& output = guest.Output();
    const size_t room = guest.At("Loading: loading level 9");
    ASSERT_NE(std::string::npos, room) << output;
    const size_t lobby = output.find("Loading: loading level 3", room);
    ASSERT_NE(std::string::npos, lobby) << output;
    EXPECT_NE(std::string::npos, output.find("posting to " + server.Address() + "/get-room-list", lobby))
        << "the lobby opens on the room list: " << output;
    EXPECT_TRUE(StoredRows(database, "SELECT player_id FROM room_members", 1).empty());
    EXPECT_TRUE(StoredRows(database, "SELECT id FROM rooms", 1).empty());

    // The list's Create, pressed on the lobby it came back to, opens the dialog of a new room.
    const RgbaImage again = Shot(m_Folder + "/again.png");
    const nlohmann::json& listPanel = BuiltinObject("RoomListPanel");
    const nlohmann::json& title = ChildObject(BuiltinObject("CreateRoomDialog"), "CreateRoomTitle");
    ExpectTextShown(again, Pixel(again, listPanel, Offset(title)), TextPixels(again, listPanel, title), "New room", kWhite,
                    "the new room's dialog");
    // The ranking, opened from the home the hall's Back brought, closes to that home without
    // loading the lobby again, which would open the room list.
    const size_t ranked = output.find("/get-ranking answered 0", lobby);
    ASSERT_NE(std::string::npos, ranked) << output;
    EXPECT_NE(std::string::npos, output.find("Lobby: panel HomePanel is shown", ranked)) << output;
    EXPECT_EQ(std::string::npos, output.find("Loading: loading level 3", ranked)) << output;
    EXPECT_EQ(std::string::npos, output.find("/get-room-list", ranked)) << output;
}

// The wheel turns to the chosen hall whatever the reply: a hall the store refuses (hall 5, closed
// by a trigger in the server's database) leaves the panel and its wheel on screen, turned so that
// the chosen entry (entry 1) stands at the top where entry 0 stood. The refusal's alert stays
// unanswered: its dismissal starts the game over.
TEST_F(RoomRunTest, TheWheelTurnsTheChosenHallToTheTop)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Dot"));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((m_Folder + "/game.db").c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "CREATE TRIGGER closed_hall BEFORE INSERT ON hall_members WHEN NEW.hall = 5 "
                                      "BEGIN SELECT RAISE(ABORT, 'hall 5 is closed'); END",
                                      nullptr, nullptr, nullptr))
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    constexpr int kHallTap = kLobbyShown + 100, kWheelShot = kHallTap + 60;
    LobbyRun run;
    run.taps = {{kLobbyShown, kMenuHall[0], kMenuHall[1], 2}, {kHallTap, kHallFive[0], kHallFive[1], 2}};
    run.screenshots = {std::to_string(kWheelShot) + ":" + m_Folder + "/wheel.png"};
    run.frames = kWheelShot + 20;
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("WheelEntry: entry 1 chosen")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/enter-hall")) << guest.Output();
    EXPECT_EQ(std::string::npos, guest.At("Loading: loading level 9")) << guest.Output();

    // Each entry's box (greyed while the request runs) lies where the turn carries its offset on
    // the wheel, turned with it: the chosen entry's offset (entry 1) comes to entry 0's, the top.
    // Read from the frame: the centre and long axis of the box's pixels about each place.
    const RgbaImage shot = Shot(m_Folder + "/wheel.png");
    const nlohmann::json& panel = BuiltinObject("HallPanel");
    const nlohmann::json& wheel = ChildObject(panel, "HallWheel");
    const double turn = 75 * M_PI / 180;
    for (int entry = 0; entry < 5; ++entry)
    {
        const std::string what = "entry " + std::to_string(entry);
        const Place offset = Offset(ChildObject(wheel, "WheelEntry" + std::to_string(entry)));
        const Place turned = {static_cast<float>(offset.x * std::cos(turn) - offset.y * std::sin(turn)),
                              static_cast<float>(offset.x * std::sin(turn) + offset.y * std::cos(turn))};
        const std::array<int, 2> centre = Pixel(shot, panel, Offset(wheel) + turned);
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int y = centre[1] - kBoxReach; y <= centre[1] + kBoxReach; ++y)
            for (int x = centre[0] - kBoxReach; x <= centre[0] + kBoxReach; ++x)
                if (std::hypot(x - centre[0], y - centre[1]) <= kBoxReach && CountNear(shot, x, y, x + 1, y + 1, kGreyedBox) == 1)
                {
                    // Upwards, as the wheel's angles count.
                    const double u = x - centre[0], v = centre[1] - y;
                    n += 1, sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
                }
        ASSERT_GT(n, 150 * 64 * 0.7) << what << "'s box";
        const double mx = sx / n, my = sy / n;
        EXPECT_LT(std::hypot(mx, my), 4) << what << "'s box centre is off by (" << mx << ", " << my << ")";
        const double axis = 0.5 * std::atan2(2 * (sxy / n - mx * my), (sxx / n - mx * mx) - (syy / n - my * my));
        EXPECT_NEAR(75, axis * 180 / M_PI, 3) << what << "'s long axis";
    }
}
