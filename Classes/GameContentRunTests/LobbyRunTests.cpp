// The lobby's play count in the player program against the real game server: a returning guest
// whose character has a play count the server's SQLite file was given before the login sees the
// six play icons lit for the first plays and dark for the rest, and the play-count label beside
// them shows the plays beyond six, or else the time to the next refill. The options' music switch
// silences the lobby for good, and a voice message recorded from the scenario's microphone reaches
// the server.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/GameContentRunTests/GameRunSupport.h"
#include "Classes/PlayerTests/PlayerRun.h"
#include "Game/Tests/Reference/VoiceCodecReference.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <sqlite3.h>

namespace
{
using namespace gamerun;

int IntMember(const std::string& reply, const std::string& name)
{
    const size_t at = reply.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + name.size() + 3);
}

// The fixture: the character's play count and refill time (seconds since the epoch, 0 for none)
// written into the server's SQLite file while the server runs.
bool SetPlays(const std::string& database, const std::string& name, int plays, int64_t refillAt)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    done = done && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
           sqlite3_prepare_v2(db, "UPDATE players SET play_count = ?1, refill_at = ?2 WHERE name = ?3", -1, &statement,
                              nullptr) == SQLITE_OK &&
           sqlite3_bind_int(statement, 1, plays) == SQLITE_OK && sqlite3_bind_int64(statement, 2, refillAt) == SQLITE_OK &&
           sqlite3_bind_text(statement, 3, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done;
}

// The columns of the lobby's status bar right of the icons and left of the first balance that
// hold the play-count label's white glyph pixels: the first and last of them, and how many pixels.
struct Glyphs
{
    int left = -1, right = -1, pixels = 0;
};

Glyphs LabelGlyphs(const RgbaImage& image)
{
    Glyphs glyphs;
    for (int x = 545; x < 740; ++x)
        for (int y = 20; y < 52; ++y)
        {
            const uint8_t* pixel = image.PixelAt(x, y);
            if (pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200)
                continue;
            ++glyphs.pixels;
            if (glyphs.left < 0)
                glyphs.left = x;
            glyphs.right = x;
        }
    return glyphs;
}

class LobbyRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    // The alert of the start-up is dismissed, then the guest button is tapped until the lobby
    // shows (the login is answered in real time under the virtual clock; in the lobby that point
    // holds no button).
    // Further touches (frame, x, y in points, frames held) come after the guest's; a microphone
    // reading the WAV file when one is given.
    std::string Scenario(const std::vector<std::array<int, 4>>& taps, const std::string& microphone) const
    {
        const std::string scenario = m_Folder + "/guest.jsonl";
        std::ofstream lines(scenario);
        if (!microphone.empty())
            lines << "{\"frame\": 0, \"microphone\": {\"name\": \"Desk\", \"file\": \"" << microphone << "\"}}\n";
        lines << "{\"frame\": 150, \"alert\": {\"button\": 0}}\n";
        std::vector<std::array<int, 4>> all;
        for (int frame = 400; frame < 2400; frame += 400)
            all.push_back({frame, 369, 275, 2});
        all.insert(all.end(), taps.begin(), taps.end());
        for (const std::array<int, 4>& tap : all)
            lines << "{\"frame\": " << tap[0] << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << tap[1]
                  << ", \"y\": " << tap[2] << "}}\n"
                  << "{\"frame\": " << tap[0] + tap[3] << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": "
                  << tap[1] << ", \"y\": " << tap[2] << "}}\n";
        return scenario;
    }

    int Play(const std::string& address, const std::string& shot, const std::vector<std::array<int, 4>>& taps = {},
             const std::string& wav = "", const std::string& microphone = "")
    {
        setenv("ORVUN_GAME_SERVER_URL", address.c_str(), 1);
        std::vector<std::string> arguments = {"--home", m_Folder + "/home", "--frames", "3000", "--scenario", Scenario(taps, microphone),
                                              "--screenshot", "2990:" + shot};
        if (!wav.empty())
            arguments.insert(arguments.end(), {"--audio-out", wav});
        arguments.push_back(ORVUN_GAME_BUNDLE);
        const int status = RunPlayerProgram(arguments, m_Folder + "/output.txt");
        unsetenv("ORVUN_GAME_SERVER_URL");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return status;
    }

    size_t At(const std::string& line) const { return m_Output.find(line); }

    // The first run logs a new guest in, which has no character yet; its character is then made
    // through the server as the character scene would make it.
    void MakeGuestWithCharacter(GameServer& server, const std::string& name)
    {
        ASSERT_EQ(0, Play(server.Address(), m_Folder + "/first.png")) << m_Output;
        ASSERT_NE(std::string::npos, At("Loading: loading level 2")) << m_Output;
        const std::string kept = ReadTextFile(DefaultsFile());
        const size_t value = kept.find("\"value\": \"", kept.find("\"PlayerKey\""));
        ASSERT_NE(std::string::npos, value) << kept;
        const std::string guid = kept.substr(value + 10, 36);
        const std::string guest = Post(server.Address(), "login",
                                       "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"" + guid + "\"}", "");
        const std::string made = Post(server.Address(), "create-character",
                                      "{\"value\":0,\"text\":\"" + name + "\",\"sessionNumber\":" +
                                          std::to_string(IntMember(guest, "sessionNumber")) + "}",
                                      HeaderValue(guest, "Set-Cookie"));
        ASSERT_EQ(0, IntMember(made, "status")) << made;
    }

    std::string DefaultsFile() const { return m_Folder + "/home/Library/Preferences/org.orvun.dance.json"; }

    std::string m_Folder;
    std::string m_Output;
};
}  // namespace

TEST_F(LobbyRunTest, ThePlayIconsAndTheLabelShowTheCountTheServerKeeps)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    ASSERT_NO_FATAL_FAILURE(MakeGuestWithCharacter(server, "Counter"));

    // Three plays with the next refill a day away: three icons lit, three dark, and the label
    // counts the refill's time down (hours of minutes and two digits of seconds: a wide text).
    // Nine plays and no refill: all six lit and the label shows the three beyond them (a narrow
    // text).
    struct Case
    {
        int plays;
        int64_t refillIn;
        int minWidth, maxWidth;
    };
    const Case cases[] = {{3, 86400, 70, 200}, {9, 0, 10, 40}};
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(c.plays) + " plays";
        const int64_t refillAt = c.refillIn > 0 ? static_cast<int64_t>(std::time(nullptr)) + c.refillIn : 0;
        ASSERT_TRUE(SetPlays(m_Folder + "/game.db", "Counter", c.plays, refillAt)) << what;
        const std::string shot = m_Folder + "/lobby" + std::to_string(c.plays) + ".png";
        ASSERT_EQ(0, Play(server.Address(), shot)) << m_Output;
        const size_t info = At("/get-player-info answered 0");
        ASSERT_NE(std::string::npos, At("Lobby: panel HomePanel is shown")) << m_Output;
        ASSERT_NE(std::string::npos, info) << m_Output;
        EXPECT_EQ(std::string::npos, At("Loading: loading level 2")) << m_Output;
        // The label asks again only when a countdown ends, and none ends within the run.
        EXPECT_EQ(std::string::npos, m_Output.find("/get-player-info answered", info + 1)) << m_Output;
        RgbaImage scene;
        ASSERT_TRUE(ReadPng(shot, scene)) << m_Output;
        ASSERT_EQ(1136, scene.width);
        for (int icon = 0; icon < 6; ++icon)
        {
            const int x = 383 + 30 * icon;
            const bool on = icon < c.plays;
            EXPECT_GT(CountNear(scene, x - 6, 29, x + 6, 41, on ? std::array<int, 3>{255, 210, 31}
                                                                       : std::array<int, 3>{90, 95, 110}), 100)
                << what << ": play icon " << icon;
        }
        const Glyphs glyphs = LabelGlyphs(scene);
        EXPECT_GT(glyphs.pixels, 20) << what << ": the label's glyphs";
        const int width = glyphs.right - glyphs.left + 1;
        EXPECT_GE(width, c.minWidth) << what << ": the label's text from " << glyphs.left << " to " << glyphs.right;
        EXPECT_LE(width, c.maxWidth) << what << ": the label's text from " << glyphs.left << " to " << glyphs.right;
    }
}

namespace
{
// The loudest sample of the player's WAV (44.1 kHz, 16-bit stereo) between two times counted back
// from its end, in seconds.
int LoudestBeforeEnd(const std::string& wav, double from, double to)
{
    constexpr size_t kHeader = 44, kSecond = 44100 * 2;
    if (wav.size() <= kHeader)
        return -1;
    const size_t samples = (wav.size() - kHeader) / 2;
    const size_t first = samples > from * kSecond ? samples - static_cast<size_t>(from * kSecond) : 0;
    const size_t last = samples > to * kSecond ? samples - static_cast<size_t>(to * kSecond) : 0;
    int loudest = 0;
    for (size_t i = first; i < last; ++i)
    {
        const size_t at = kHeader + 2 * i;
        const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}
}  // namespace

// The lobby's options button opens the options, whose music switch, tapped, stores 1 in the
// user-defaults file and silences the lobby's music; the next run starts silent with it still off.
TEST_F(LobbyRunTest, TheOptionsMusicSwitchSilencesTheLobbyAndStaysOff)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    ASSERT_NO_FATAL_FAILURE(MakeGuestWithCharacter(server, "Quiet"));
    // In points of the 568 x 320 screen: the options button, then the popup's music switch.
    const std::vector<std::array<int, 4>> taps = {{2500, 49, 262, 2}, {2600, 224, 195, 2}};
    const std::string wav = m_Folder + "/lobby.wav";
    ASSERT_EQ(0, Play(server.Address(), m_Folder + "/options.png", taps, wav)) << m_Output;
    ASSERT_NE(std::string::npos, At("Lobby: panel HomePanel is shown")) << m_Output;
    const std::string defaults = ReadTextFile(DefaultsFile());
    const size_t key = defaults.find("\"SoundSwitch\"");
    ASSERT_NE(std::string::npos, key) << defaults;
    EXPECT_NE(std::string::npos, defaults.find("\"value\": 1", key)) << defaults;
    // At the lobby's 60 frames a second the switch comes 6.7 s before the end, the options button
    // 8.3 s: the music plays before them and is silent after.
    const std::string sound = ReadTextFile(wav);
    EXPECT_GT(LoudestBeforeEnd(sound, 16, 9), 300) << "the lobby's music before the switch";
    EXPECT_EQ(0, LoudestBeforeEnd(sound, 5, 0)) << "the lobby's music after the switch";

    const std::string again = m_Folder + "/again.wav";
    ASSERT_EQ(0, Play(server.Address(), m_Folder + "/again.png", {}, again)) << m_Output;
    EXPECT_EQ(0, LoudestBeforeEnd(ReadTextFile(again), 16, 0)) << "the next run's lobby stays silent";
    const std::string kept = ReadTextFile(DefaultsFile());
    EXPECT_NE(std::string::npos, kept.find("\"value\": 1", kept.find("\"SoundSwitch\""))) << kept;
}

namespace
{
// The share of a signal's energy at one frequency against another, by Goertzel's recurrence.
double Power(const std::vector<int16_t>& samples, double frequency, double rate)
{
    const double k = 2 * std::cos(2 * M_PI * frequency / rate);
    double previous = 0, earlier = 0;
    for (int16_t sample : samples)
    {
        const double next = sample + k * previous - earlier;
        earlier = previous;
        previous = next;
    }
    return previous * previous + earlier * earlier - k * previous * earlier;
}

// The voice bytes the server keeps for the everyone channel's messages, newest first.
std::vector<std::string> StoredVoices(const std::string& database)
{
    std::vector<std::string> voices;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT voice FROM channel_messages WHERE kind = 1 ORDER BY id DESC", -1, &statement,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            voices.emplace_back(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return voices;
}
}  // namespace

// In the lobby the ticker's speak button opens the chat input, its mode button the voice mode,
// and holding the voice button 2.5 s records the scenario's microphone (a 2-s 440 Hz tone): the
// message goes to everyone and its voice up to the server, which keeps it as a gzip member of the
// IMA ADPCM stream; zlib and libavcodec decode it to the tone.
TEST_F(LobbyRunTest, AVoiceRecordedFromTheMicrophoneReachesTheServerAsTheTone)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    ASSERT_NO_FATAL_FAILURE(MakeGuestWithCharacter(server, "Singer"));
    const std::string tone = m_Folder + "/tone.wav";
    ASSERT_EQ(0, std::system(("sox -q -D -n -r 8000 -c 1 -b 16 '" + tone + "' synth 2 sine 440 vol 0.5").c_str()));
    // In points: the ticker's speak button, the input's mode button, then its voice button held.
    const std::vector<std::array<int, 4>> taps = {{2450, 474, 280, 2}, {2500, 149, 230, 2}, {2550, 284, 230, 150}};
    ASSERT_EQ(0, Play(server.Address(), m_Folder + "/voice.png", taps, "", tone)) << m_Output;
    ASSERT_NE(std::string::npos, At("ChatInput: microphone Desk")) << m_Output;
    ASSERT_NE(std::string::npos, At("/send-chat answered 0")) << m_Output;
    const std::string log = ReadTextFile(m_Folder + "/server.log");
    EXPECT_EQ(1u, Count(log, "access POST /upload 200 0 ")) << log;

    const std::vector<std::string> voices = StoredVoices(m_Folder + "/game.db");
    ASSERT_EQ(1u, voices.size());
    VoiceCodecReference::Bytes adpcm;
    ASSERT_TRUE(VoiceCodecReference::GunzipWithZlib(VoiceCodecReference::Bytes(voices[0].begin(), voices[0].end()), &adpcm));
    const std::vector<int16_t> samples =
        VoiceCodecReference::DecodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, VoiceCodecReference::SwapNibbles(adpcm));
    // Two seconds of tone in a recording of about 2.5 s.
    ASSERT_GE(samples.size(), 16000u);
    const std::vector<int16_t> first(samples.begin(), samples.begin() + 16000);
    EXPECT_GT(Power(first, 440, 8000), 100 * Power(first, 1000, 8000)) << "the voice is the 440 Hz tone";
    EXPECT_GT(Power(first, 440, 8000), 100 * Power(first, 220, 8000)) << "the voice is the 440 Hz tone";
}
