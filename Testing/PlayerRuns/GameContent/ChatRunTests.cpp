// The lobby's chat, options and notice reward in the player program against the real game server,
// each guest with a home of its own: one guest types a line and records a voice message from the
// scenario's microphone, another sees both, plays the voice from one download with the lobby's
// music switched off for good, and a reward written into the server's file is claimed once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <sqlite3.h>

namespace
{
using namespace gamerun;

// The chat's labels are drawn at their 18 units, a unit a pixel on the 1136 x 640 screen; the
// headers in the labels' yellow, the texts white.
constexpr int kChatText = 18;
constexpr std::array<float, 3> kHeaderTint = {1, 0.85f, 0.3f};
constexpr std::array<float, 3> kWhite = {1, 1, 1};

// In points of the 568 x 320 screen.
constexpr int kTickerOpen[] = {434, 280};
constexpr int kTickerSpeak[] = {474, 280};
constexpr int kInputText[] = {264, 230};
constexpr int kInputSend[] = {384, 230};
constexpr int kInputMode[] = {149, 230};
constexpr int kInputVoice[] = {284, 230};
constexpr int kOptions[] = {49, 262};
constexpr int kMusicSwitch[] = {224, 170};
constexpr int kWindowClose[] = {404, 255};
// The voice button of the window's second row.
constexpr int kSecondRowVoice[] = {289, 124};

class ChatRunTest : public GuestRunTest
{
};
}  // namespace

// Ann types "Hello | there" into the ticker's input and sends it, then holds the voice button 2.5 s
// over the scenario's microphone (a 2-s 440 Hz tone): both reach everyone, the voice as a gzip
// member of the IMA ADPCM stream that zlib and libavcodec decode to the tone. Bob switches the
// lobby's music off in the options (1 in the user-defaults file, silent from the next frame); in
// his next run the music stays off, the ticker shows Ann's voice message after the first poll,
// and the window both rows; tapping the voice twice plays the tone twice, downloaded once and kept
// in Bob's store, and the options still show the switch off.
TEST_F(ChatRunTest, ALineAndAVoiceOfOneGuestReachAnotherWhoPlaysTheVoiceFromOneDownload)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest ann(Folder("ann"));
    ASSERT_NO_FATAL_FAILURE(ann.MakeCharacter(server.Address(), "Ann"));
    const std::string tone = m_Folder + "/tone.wav";
    ASSERT_NO_FATAL_FAILURE(WriteTone(tone));
    LobbyRun speak;
    speak.taps = {{300, kTickerSpeak[0], kTickerSpeak[1], 2}, {350, kInputText[0], kInputText[1], 2},
                  {410, kInputSend[0], kInputSend[1], 2},     {550, kTickerSpeak[0], kTickerSpeak[1], 2},
                  {600, kInputMode[0], kInputMode[1], 2},     {650, kInputVoice[0], kInputVoice[1], 150}};
    speak.lines = {"{\"frame\": 380, \"keyboard\": {\"text\": \"Hello | there\", \"action\": \"done\"}}"};
    speak.microphone = tone;
    speak.screenshots = {"390:" + m_Folder + "/typed.png"};
    ASSERT_EQ(0, ann.Play(server.Address(), speak)) << ann.Output();
    EXPECT_EQ(2u, Count(ann.Output(), "/send-chat answered 0")) << ann.Output();
    ASSERT_NE(std::string::npos, ann.At("ChatInput: microphone Desk")) << ann.Output();
    EXPECT_EQ(1u, Count(ReadTextFile(m_Folder + "/server.log"), "access POST /upload 200 0 "));
    // The typed text shows in the field before it is sent.
    ExpectTextShown(Shot(m_Folder + "/typed.png"), {528, 460}, 20, "Hello | there", kWhite, "the input field");
    const std::vector<std::string> lines =
        StoredBlobs(database, "SELECT content FROM channel_messages WHERE kind = 0 AND channel = 2");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Hello | there", lines[0].substr(lines[0].size() - std::min<size_t>(lines[0].size(), 13))) << lines[0];
    const std::vector<std::string> voices =
        StoredBlobs(database, "SELECT voice FROM channel_messages WHERE kind = 1 AND channel = 2");
    ASSERT_EQ(1u, voices.size());
    // Two seconds of tone in a recording of about 2.5 s.
    ExpectVoiceTone(voices[0], "the stored voice");

    LobbyGuest bob(Folder("bob"));
    ASSERT_NO_FATAL_FAILURE(bob.MakeCharacter(server.Address(), "Bob"));
    LobbyRun quiet;
    quiet.taps = {{350, kOptions[0], kOptions[1], 2}, {450, kMusicSwitch[0], kMusicSwitch[1], 2}};
    quiet.wav = m_Folder + "/quiet.wav";
    ASSERT_EQ(0, bob.Play(server.Address(), quiet)) << bob.Output();
    const std::string defaults = ReadTextFile(bob.DefaultsFile());
    const size_t key = defaults.find("\"SoundSwitch\"");
    ASSERT_NE(std::string::npos, key) << defaults;
    EXPECT_NE(std::string::npos, defaults.find("\"value\": 1", key)) << defaults;
    // The switch turns on the touch's end in frame 452.
    const std::string music = ReadTextFile(quiet.wav);
    EXPECT_GT(Loudest(FrameSamples(music, kLobbyShown, 451)), 300) << "the lobby's music before the switch";
    EXPECT_EQ(0, Loudest(FrameSamples(music, 453, kLastFrame))) << "the lobby's music after the switch";

    LobbyRun listen;
    listen.taps = {{350, kTickerOpen[0], kTickerOpen[1], 2},
                   {450, kSecondRowVoice[0], kSecondRowVoice[1], 2},
                   {610, kSecondRowVoice[0], kSecondRowVoice[1], 2},
                   {770, kWindowClose[0], kWindowClose[1], 2},
                   {800, kOptions[0], kOptions[1], 2}};
    listen.screenshots = {"340:" + m_Folder + "/ticker.png", "440:" + m_Folder + "/window.png",
                          "840:" + m_Folder + "/options.png"};
    listen.wav = m_Folder + "/listen.wav";
    ASSERT_EQ(0, bob.Play(server.Address(), listen)) << bob.Output();
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_EQ(1u, Count(log, "access POST /download 200 0 ")) << log;

    const RgbaImage ticker = Shot(m_Folder + "/ticker.png");
    ExpectTextShown(ticker, {388, 560}, 20, "[M] Ann:", kHeaderTint, "the ticker's name");
    ExpectTextShown(ticker, {628, 560}, 20, "2's", kWhite, "the ticker's text");
    const RgbaImage window = Shot(m_Folder + "/window.png");
    ExpectTextShown(window, {308, 160}, kChatText, "[M] Ann:", kHeaderTint, "the first row's header");
    ExpectTextShown(window, {360, 186}, kChatText, "Hello | there", kWhite, "the first row's text");
    ExpectTextShown(window, {308, 224}, kChatText, "[M] Ann:", kHeaderTint, "the second row's header");
    ExpectTextShown(window, {336, 250}, kChatText, "2's", kWhite, "the second row's text");

    // Music off, the lobby is silent until the voice: the first tap's release in frame 452 asks
    // for the download, whose reply plays it in the next frame; the second plays it from the store
    // in its own frame. Each time it sounds for its 2 s.
    const std::string sound = ReadTextFile(listen.wav);
    int silentFrom = 150;
    for (int start : {453, 612})
    {
        const std::string what = "the voice played in frame " + std::to_string(start);
        EXPECT_EQ(0, Loudest(FrameSamples(sound, silentFrom, start - 1))) << "before " << what;
        EXPECT_GT(Loudest(FrameSamples(sound, start, start)), 1000) << what;
        ExpectTone(FrameSamples(sound, start, start + 119), 44100, what);
        silentFrom = start + 121;
    }
    EXPECT_EQ(0, Loudest(FrameSamples(sound, silentFrom, kLastFrame))) << "after the second play";

    const std::vector<std::string> kept = StoredBlobs(bob.Home() + "/Documents/LocalStore.db", "SELECT data FROM voices");
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(voices[0], kept[0]) << "Bob's store keeps the voice as the server sent it";

    // The options shown at the end: the two first switches on, the music's off.
    const RgbaImage options = Shot(m_Folder + "/options.png");
    for (int row = 0; row < 3; ++row)
    {
        const int y = 260 + 40 * row;
        EXPECT_EQ(row < 2, CountNear(options, 440, y - 8, 456, y + 8, {255, 255, 255}, 30) > 100)
            << "the mark of switch " << row;
    }
}

// A line of 600 bytes, more than the server takes, is not sent: the game says the limit, the
// alert's OK leaves the guest in the lobby, and the server has nothing of it.
TEST_F(ChatRunTest, ALineLongerThanTheServerTakesIsRefusedWithTheLimitAndTheGuestStaysInTheLobby)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    LobbyGuest cal(Folder("cal"));
    ASSERT_NO_FATAL_FAILURE(cal.MakeCharacter(server.Address(), "Cal"));
    LobbyRun speak;
    speak.taps = {{300, kTickerSpeak[0], kTickerSpeak[1], 2}, {350, kInputText[0], kInputText[1], 2},
                  {410, kInputSend[0], kInputSend[1], 2}};
    speak.lines = {"{\"frame\": 380, \"keyboard\": {\"text\": \"" + std::string(600, 'w') + "\", \"action\": \"done\"}}",
                   "{\"frame\": 450, \"alert\": {\"button\": 0}}"};
    ASSERT_EQ(0, cal.Play(server.Address(), speak)) << cal.Output();
    const size_t said = cal.At("MessageBox: \"This line is too long to send: a chat line holds ");
    ASSERT_NE(std::string::npos, said) << cal.Output();
    EXPECT_NE(std::string::npos, cal.Output().find("this one has 600", said)) << cal.Output();
    EXPECT_EQ(std::string::npos, cal.Output().find("Loading: loading level 1", said)) << cal.Output();
    EXPECT_EQ(std::string::npos, cal.At("could not be reached")) << cal.Output();
    EXPECT_EQ(0u, Count(ReadTextFile(m_Folder + "/server.log"), "/send-chat"));
}

// Three rewards written into the server's file for the guest are claimed in one claim, however
// many notice polls report them: the file pays their sums once, the status bar's balances show the
// sums the claim answered, and the reward popup lights as many icons as the claim paid rewards.
TEST_F(ChatRunTest, RewardsWrittenIntoTheServersFileAreClaimedOnceAndShowTheirIcons)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(Folder("guest"));
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Rich"));
    ASSERT_TRUE(StoreExecute(database, "INSERT INTO rewards(player_id, first_amount, second_amount) "
                                  "SELECT id, amounts.first, amounts.second FROM players, "
                                  "(SELECT 100 AS first, 10 AS second UNION ALL SELECT 50, 20 UNION ALL SELECT 25, 5) "
                                  "AS amounts WHERE name = 'Rich'"));
    const std::vector<std::vector<long long>> before =
        StoredRows(database, "SELECT first_balance, second_balance FROM players WHERE name = 'Rich'", 2);
    ASSERT_EQ(1u, before.size());
    // The notices are polled as the lobby shows and every 600 frames after.
    LobbyRun run;
    run.frames = 900;
    run.screenshots = {"890:" + m_Folder + "/reward.png"};
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_EQ(1u, Count(log, "access POST /claim-notice-reward 200 0 ")) << log;
    EXPECT_GE(Count(log, "access POST /get-notices 200 0 "), 2u) << log;
    EXPECT_EQ((std::vector<std::vector<long long>>{{1}, {1}, {1}}), StoredRows(database, "SELECT claimed FROM rewards", 1));
    const long long first = before[0][0] + 175, second = before[0][1] + 35;
    EXPECT_EQ((std::vector<std::vector<long long>>{{first, second}}),
              StoredRows(database, "SELECT first_balance, second_balance FROM players WHERE name = 'Rich'", 2));

    const RgbaImage shot = Shot(m_Folder + "/reward.png");
    // Each balance apart from the caption before it.
    ExpectTextShown(Only(shot, 766, 18, 880, 58), {818, 38}, 26, std::to_string(first), {1, 0.85f, 0.3f}, "the first balance");
    ExpectTextShown(Only(shot, 946, 18, 1060, 58), {998, 38}, 26, std::to_string(second), {0.5f, 0.9f, 1}, "the second balance");
    for (int icon = 0; icon < 7; ++icon)
    {
        const int x = 568 - 210 + 70 * icon, y = 350;
        int gold = 0;
        for (int py = y - 15; py < y + 15; ++py)
            for (int px = x - 15; px < x + 15; ++px)
            {
                const uint8_t* pixel = shot.PixelAt(px, py);
                gold += pixel[0] > 200 && pixel[1] > 150 && pixel[2] < 120 ? 1 : 0;
            }
        EXPECT_EQ(icon < 3, gold > 600) << "icon " << icon << " has " << gold << " gold pixels";
    }
}
