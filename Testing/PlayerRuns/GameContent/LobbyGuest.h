// A guest of the game in the player program against the real game server, with a home of its own:
// the runs that bring it to the lobby, and the scenario lines a lobby run adds.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"

#include <gtest/gtest.h>

namespace gamerun
{
// The guest button's tap, and the first frame the lobby takes touches at. Headless frames wait
// for the login's reply, so the lobby shows at the same frame (210) on every run, however busy
// the machine.
constexpr int kGuestTapFrame = 200;
constexpr int kLobbyShown = 300;
// A lobby run's frames unless it says otherwise, at 60 a second from before any frame the tests
// look at.
constexpr int kLastFrame = kLobbyShown + 550;

// What one lobby run does after the guest's login: touches (frame, x, y in points, frames held),
// further scenario lines as they stand, screenshots ("frame:file"), the sound written to a WAV
// file and a microphone reading a WAV file (none when empty), and the run's last frame.
struct LobbyRun
{
    std::vector<std::array<int, 4>> taps;
    std::vector<std::string> lines;
    std::vector<std::string> screenshots;
    std::string wav;
    std::string microphone;
    int frames = kLastFrame;
};

class LobbyGuest
{
public:
    // The guest's home, scenario and output are in the folder, which must exist.
    explicit LobbyGuest(const std::string& folder) : m_Folder(folder) {}

    // The run's frames of the game: the alert of the start-up is dismissed, the guest button is
    // tapped once, then the run's own lines. The player's exit status.
    int Play(const std::string& address, const LobbyRun& run);

    // The first run logs a new guest in, which has no character yet; its character is then made
    // through the server as the character scene would make it.
    void MakeCharacter(const std::string& address, const std::string& name);

    // Where the last run's output has the line; npos when nowhere.
    size_t At(const std::string& line) const { return m_Output.find(line); }
    const std::string& Output() const { return m_Output; }
    std::string Home() const { return m_Folder + "/home"; }
    std::string DefaultsFile() const { return Home() + "/Library/Preferences/org.orvun.dance.json"; }

private:
    std::string m_Folder;
    std::string m_Output;
};

// A whole number member of a JSON reply's text; -1 when it has none.
int IntMember(const std::string& reply, const std::string& name);

// The left channel of a run's WAV (44.1 kHz, 16-bit stereo) over frames first to last, counted
// back from the run's last frame.
std::vector<int16_t> FrameSamples(const std::string& wav, int first, int last, int lastFrame = kLastFrame);
int Loudest(const std::vector<int16_t>& samples);

// The 440 Hz tone stands far above its neighbours an octave down and up and above 1 kHz.
void ExpectTone(const std::vector<int16_t>& samples, double rate, const std::string& what);

// A voice message as the server stores it (a gzip member of the IMA ADPCM stream, 8 kHz) decodes,
// by zlib and libavcodec, to at least 2 s of the 440 Hz tone.
void ExpectVoiceTone(const std::string& voice, const std::string& what);

// Blobs of one column of the server's SQLite file, in row order.
std::vector<std::string> StoredBlobs(const std::string& database, const char* query);

// A run's screenshot; one that cannot be read fails the test and reads as a black screen.
RgbaImage Shot(const std::string& file);

// The scenario microphone's recording: 2 s of a 440 Hz tone, 8 kHz mono.
void WriteTone(const std::string& path);

// A test of guests' runs: its folder, with a folder in it for each guest.
class GuestRunTest : public testing::Test
{
protected:
    void SetUp() override;
    std::string Folder(const std::string& name) const;

    std::string m_Folder;
};
}  // namespace gamerun
