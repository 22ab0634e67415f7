/*
 * Runs a guest through the player program and supplies the checks on what a run leaves behind:
 * output text, sound, pictures and stored voice messages. LobbyGuest::Play turns a LobbyRun into a
 * scenario file and a command line, then keeps the program's output for At and Output.
 * MakeCharacter builds on Play and finishes the account by posting to the server itself. It
 * belongs before runs that need a character, with the same folder, because the key it reads is
 * kept in the guest's home.
 */
#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Game/Tests/Reference/VoiceCodecReference.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace gamerun
{
int IntMember(const std::string& reply, const std::string& name)
{
    const size_t at = reply.find("\"" + name + "\":");
    // The searched text is the name plus two quotes and a colon, hence the 3: for "status" the
    // number starts 9 characters on. A stored -1 reads the same as a missing member.
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + name.size() + 3);
}

int LobbyGuest::Play(const std::string& address, const LobbyRun& run)
{
    const std::string scenario = m_Folder + "/guest.jsonl";
    {
        // The block closes the stream before the player starts, so the whole scenario is in the
        // file by then.
        std::ofstream lines(scenario);
        if (!run.microphone.empty())
            lines << "{\"frame\": 0, \"microphone\": {\"name\": \"Desk\", \"file\": \"" << run.microphone << "\"}}\n";
        lines << "{\"frame\": 150, \"alert\": {\"button\": 0}}\n";
        // Frames wait for the login's reply, so one tap of the guest button brings the lobby.
        std::vector<std::array<int, 4>> taps = {{kGuestTapFrame, 369, 275, 2}};
        taps.insert(taps.end(), run.taps.begin(), run.taps.end());
        // {200, 369, 275, 2} becomes a "began" at frame 200 and an "ended" at frame 202.
        for (const std::array<int, 4>& tap : taps)
            lines << "{\"frame\": " << tap[0] << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": " << tap[1]
                  << ", \"y\": " << tap[2] << "}}\n"
                  << "{\"frame\": " << tap[0] + tap[3] << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": "
                  << tap[1] << ", \"y\": " << tap[2] << "}}\n";
        for (const std::string& line : run.lines)
            lines << line << "\n";
    }
    setenv("ORVUN_GAME_SERVER_URL", address.c_str(), 1);
    std::vector<std::string> arguments = {"--home", Home(), "--frames", std::to_string(run.frames), "--scenario", scenario};
    for (const std::string& shot : run.screenshots)
        arguments.insert(arguments.end(), {"--screenshot", shot});
    if (!run.wav.empty())
        arguments.insert(arguments.end(), {"--audio-out", run.wav});
    arguments.push_back(ORVUN_GAME_BUNDLE);
    const int status = RunPlayerProgram(arguments, m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    // Read whatever the exit status, so that a failed run still has text for the assertion's
    // message.
    m_Output = ReadTextFile(m_Folder + "/output.txt");
    return status;
}

void LobbyGuest::MakeCharacter(const std::string& address, const std::string& name)
{
    // The run ends as the character scene loads.
    LobbyRun first;
    first.frames = kLobbyShown;
    ASSERT_EQ(0, Play(address, first)) << m_Output;
    ASSERT_NE(std::string::npos, At("Loading: loading level 2")) << m_Output;
    const std::string kept = ReadTextFile(DefaultsFile());
    // Without "PlayerKey" the inner find gives npos, and a search from npos finds nothing either,
    // so one assertion covers both misses. The searched text is 10 characters long, which is the
    // offset to the GUID.
    const size_t value = kept.find("\"value\": \"", kept.find("\"PlayerKey\""));
    ASSERT_NE(std::string::npos, value) << kept;
    const std::string guid = kept.substr(value + 10, 36);
    const std::string guest =
        Post(address, "login", "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"" + guid + "\"}", "");
    // The session number and the cookie both come from the login's reply, so the login has to be
    // posted first.
    const std::string made = Post(address, "create-character",
                                  "{\"value\":0,\"text\":\"" + name + "\",\"sessionNumber\":" +
                                      std::to_string(IntMember(guest, "sessionNumber")) + "}",
                                  HeaderValue(guest, "Set-Cookie"));
    ASSERT_EQ(0, IntMember(made, "status")) << made;
}
namespace
{
constexpr size_t kFrameSamples = 44100 / 60;

// A signal's energy at one frequency, by Goertzel's recurrence.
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
    // The squared magnitude, not divided by the sample count: compare only powers taken over the
    // same samples.
    return previous * previous + earlier * earlier - k * previous * earlier;
}
}  // namespace

std::vector<int16_t> FrameSamples(const std::string& wav, int first, int last, int lastFrame)
{
    constexpr size_t kHeader = 44;
    std::vector<int16_t> samples;
    if (wav.size() <= kHeader)
        return samples;
    const size_t frames = (wav.size() - kHeader) / 4;
    // Frames count from 1 and both ends are included. With 850 frames recorded, frames 600 to 601
    // start 251 * 735 samples before the end and stop 249 * 735 before it, which leaves 1470.
    // Neither difference may be negative, as it would wrap in size_t.
    const size_t from = static_cast<size_t>(lastFrame - first + 1) * kFrameSamples;
    const size_t to = static_cast<size_t>(lastFrame - last) * kFrameSamples;
    // A recording shorter than the range asked for gives the part it has, or nothing.
    for (size_t i = frames > from ? frames - from : 0; i < frames - std::min(frames, to); ++i)
    {
        const size_t at = kHeader + 4 * i;
        // Low byte first; the unsigned casts keep a negative char from spreading its sign over the
        // high byte.
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8));
    }
    return samples;
}

int Loudest(const std::vector<int16_t>& samples)
{
    int loudest = 0;
    // Widened to int because the magnitude of -32768 does not fit in int16_t.
    for (int16_t sample : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}

void ExpectTone(const std::vector<int16_t>& samples, double rate, const std::string& what)
{
    ASSERT_FALSE(samples.empty()) << what;
    const double tone = Power(samples, 440, rate);
    // A hundredfold power is a tenfold amplitude.
    for (double other : {220.0, 880.0, 1000.0})
        EXPECT_GT(tone, 100 * Power(samples, other, rate)) << what << ": 440 Hz against " << other << " Hz";
}

std::vector<std::string> StoredBlobs(const std::string& database, const char* query)
{
    std::vector<std::string> blobs;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    // The timeout waits up to 5 s for a lock held by the running server. A failure here returns an
    // empty list, just as a query without rows does.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK && sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            blobs.emplace_back(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                               static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    // The statement goes before its connection, which sqlite3_close would otherwise refuse to
    // close; both calls accept null.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return blobs;
}

void WriteTone(const std::string& path)
{
    ASSERT_EQ(0, std::system(("sox -q -D -n -r 8000 -c 1 -b 16 '" + path + "' synth 2 sine 440 vol 0.5").c_str()));
}

void GuestRunTest::SetUp() { m_Folder = MakeTemporaryFolder(); }

std::string GuestRunTest::Folder(const std::string& name) const
{
    const std::string folder = m_Folder + "/" + name;
    // With -p an existing folder is no error, so a name can be asked for again.
    EXPECT_EQ(0, std::system(("mkdir -p '" + folder + "'").c_str()));
    return folder;
}

void ExpectVoiceTone(const std::string& voice, const std::string& what)
{
    VoiceCodecReference::Bytes adpcm;
    ASSERT_TRUE(VoiceCodecReference::GunzipWithZlib(VoiceCodecReference::Bytes(voice.begin(), voice.end()), &adpcm)) << what;
    const std::vector<int16_t> decoded =
        VoiceCodecReference::DecodeWithLibavcodec(AV_CODEC_ID_ADPCM_IMA_SSI, VoiceCodecReference::SwapNibbles(adpcm));
    // 16000 samples are 2 s at 8 kHz; the tone is checked on those alone, whatever follows them.
    ASSERT_GE(decoded.size(), 16000u) << what;
    ExpectTone(std::vector<int16_t>(decoded.begin(), decoded.begin() + 16000), 8000, what);
}

RgbaImage Shot(const std::string& file)
{
    RgbaImage image;
    EXPECT_TRUE(ReadPng(file, image)) << file;
    // A picture that cannot be read has failed above; the checks that read it then find a black
    // screen of the game's size rather than read past the end of an empty one, which crashed the
    // test's process.
    if (image.pixels.empty())
    {
        image.width = 1136;
        image.height = 640;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    }
    return image;
}
}  // namespace gamerun
