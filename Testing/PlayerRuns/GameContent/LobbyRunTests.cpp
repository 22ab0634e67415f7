// The lobby's play count in the player program against the real game server: a returning guest
// whose character has a play count the server's SQLite file was given before the login sees the
// six play icons lit for the first plays and dark for the rest, and the play-count label beside
// them shows the plays beyond six, or else the time to the next refill.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <sqlite3.h>

namespace
{
using namespace gamerun;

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

    std::string m_Folder;
};
}  // namespace

TEST_F(LobbyRunTest, ThePlayIconsAndTheLabelShowTheCountTheServerKeeps)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    LobbyGuest guest(m_Folder);
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Counter"));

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
        LobbyRun run;
        run.screenshots = {"840:" + shot};
        ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
        const size_t info = guest.At("/get-player-info answered 0");
        ASSERT_NE(std::string::npos, guest.At("Lobby: panel HomePanel is shown")) << guest.Output();
        ASSERT_NE(std::string::npos, info) << guest.Output();
        EXPECT_EQ(std::string::npos, guest.At("Loading: loading level 2")) << guest.Output();
        // The label asks again only when a countdown ends, and none ends within the run.
        EXPECT_EQ(std::string::npos, guest.Output().find("/get-player-info answered", info + 1)) << guest.Output();
        RgbaImage scene;
        ASSERT_TRUE(ReadPng(shot, scene)) << guest.Output();
        ASSERT_EQ(1136, scene.width);
        // The home panel has no screen of its own: the lobby shows through the middle, with neither
        // a panel's window nor a panel's name in white.
        EXPECT_LT(CountNear(scene, 300, 140, 840, 500, {39, 50, 85}), 500) << what << ": a window in the middle";
        EXPECT_LT(CountNear(scene, 440, 265, 700, 300, {255, 255, 255}, 55), 20) << what << ": a name in the middle";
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

// A run's picture that cannot be read (a disk that filled up as it was written) fails the test
// that reads it, and the checks on it then read a black screen, not past the end of an empty
// picture, which ended the test's process with a segmentation fault.
TEST(LobbyShotTest, APictureThatCannotBeReadFailsTheTestAndReadsAsABlackScreen)
{
    static RgbaImage shot;
    EXPECT_NONFATAL_FAILURE(shot = Shot("/nonexistent-folder/lobby.png"), "/nonexistent-folder/lobby.png");
    ASSERT_EQ(1136, shot.width);
    ASSERT_EQ(640, shot.height);
    EXPECT_EQ(0, CountNear(shot, 400, 200, 736, 420, {255, 255, 255}));
    EXPECT_EQ(336 * 220, CountNear(shot, 400, 200, 736, 420, {0, 0, 0}));
    // A box reaching past the picture counts only its part inside.
    EXPECT_EQ(36 * 40, CountNear(shot, 1100, 600, 1200, 700, {0, 0, 0}));
    EXPECT_EQ(0, CountNear(RgbaImage{}, 0, 0, 10, 10, {0, 0, 0}));
}
