// What the game's player runs share: the real game server on loopback, form posts to it, and the
// game's bundle with a test bootstrap as its first scene.

#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kits/Host/RgbaImage.h"
#include "Testing/PlayerRuns/GlyphMask.h"

#include <nlohmann/json.hpp>

namespace gamerun
{
// orvun-server on loopback at a port the system picks, over a fresh SQLite file in the folder; with
// a version given, the only version that may start. Its output and log are in the folder.
class GameServer
{
public:
    explicit GameServer(const std::string& folder, const std::string& acceptedVersion = "");
    ~GameServer() { Stop(); }

    void Stop();
    const std::string& Address() const { return m_Address; }

private:
    pid_t m_Pid = -1;
    std::string m_Address;
};

// One form post of the game's kind ("json" = the body) to the server, with a session cookie or
// none: the reply's headers and body as the server sent them.
std::string Post(const std::string& address, const std::string& path, const std::string& json, const std::string& cookie);

// The text of a header's first line of that name, up to its first ';'.
std::string HeaderValue(const std::string& reply, const std::string& name);

// The game's description with a first scene of the test's own, the script of that name
// (Testing/PlayerRuns/GameContent/GuestStart): GuestStart logs a fresh guest in through the request
// layer and goes on to the character creation scene; RobotMatchStart enters a robot match on the
// test song, NightRunnerMatchStart the same on another song of the table, RobotMatchesStart ten
// matches on the test song in a row. An edit, when given, changes the description before the
// content tool builds it.
std::string BuildStartBundle(const std::string& folder, const std::string& script,
                             const std::function<void(nlohmann::json&)>& edit = {});

// A run of the player that several tests read, played once: into a folder of the build tree's
// shared runs named by the key, by the first test that asks for it while any other waits for it,
// and kept for the others until the clean-up of the test run (the GameSharedRuns fixture) removes
// them all. play plays it into the folder it is given, which exists, and gives the player's exit
// status. The key names every input of the run; the builds of the player, the server, the game's
// bundle and the test are part of it as well, so a run of other programs is never read. The tests
// that read the same run take one RESOURCE_LOCK (Testing/PlayerRuns/CMakeLists.txt), so that ctest
// runs them in turn rather than one waiting here for the other.
struct SharedRunResult
{
    std::string folder;
    int status = -1;
};
SharedRunResult SharedRun(const std::string& key, const std::function<int(const std::string& folder)>& play);

// A fresh guest's robot match that the bootstrap script enters, played in the folder (which
// exists) against a server of its own for that many frames, with the sound in match.wav and more
// arguments for the player: the player's exit status. The folder keeps the server's address
// (address.txt), log and store, and the player's output (output.txt, or why it did not start).
int PlayRobotMatch(const std::string& folder, const std::string& script, int frames, const std::vector<std::string>& more);

// The robot match on the test song (RobotMatchStart) left untouched, every step missed, up to the
// results board at this frame, in results.png (the results' reply comes at frame 900, the board's
// rows at 1020): one of two runs from nothing ("a" and "b"), each played once for all the tests
// that read it.
constexpr int kUntouchedMatchResultsFrame = 998;
SharedRunResult UntouchedRobotMatch(const std::string& replica);

// How often a part occurs in a text.
size_t Count(const std::string& text, const std::string& part);

// One step of a song's step file.
struct SongStep
{
    int id = 0;
    int kind = 0;  // 0 numbered, 1 hold, 2 tap
    float time = 0, hold = 0, approach = 0;
    std::vector<int> pads;  // per pad: 0 none, else the marker's number (numbered steps)
};

// The steps of a step file (Content/Game/Songs), in id order.
std::vector<SongStep> ReadSteps(const std::string& path);

// The rows a query gives on the server's SQLite file, each column as an integer; none when the
// file does not open.
std::vector<std::vector<long long>> StoredRows(const std::string& path, const char* query, int columns);

// Runs SQL on the server's SQLite file while the server runs; false when it fails.
bool StoreExecute(const std::string& path, const std::string& sql);

// The (step id, count) rows of the server's tallies on its SQLite file, in the order they were stored.
std::vector<std::pair<int, int>> StoredTallies(const std::string& path);

// The byte offset in a 16-bit stereo WAV file of its first sample of 9000 or more either way, the
// click a song's music opens with; npos when there is none.
size_t FirstLoudSample(const std::string& wav);

// The results board's header on a screenshot shows the score: the digits' glyphs, white, where the
// header's score label sits (the board at the interface's scale, the label where the game's
// description places it), as wide and high as DejaVu Sans draws them at the label's 26 units.
void ExpectHeaderScore(const RgbaImage& shot, long long score);
// The same for any text of the header's labels ("Score", "Title"), of the label's 26 units.
void ExpectHeaderText(const RgbaImage& shot, const std::string& child, const std::string& text);

// The same, each glyph on its own, in the text's order, for a text whose glyphs the face spaces
// apart from FreeType's placement (a slash between digits); the text has no spaces.
void ExpectGlyphsShown(const RgbaImage& shot, const std::array<int, 2>& near, int pixelSize, const std::string& text,
                       const std::array<float, 3>& tint, const std::string& what);

// The results board's header on a screenshot shows the song's kind (its group in the song table)
// in its mark and the local dancer's grade index (0 to 6) in its grade, each as its sprite's texels.
void ExpectHeaderMarks(const RgbaImage& shot, int songId, int grade);

// The screenshot with everything outside the box [x0, x1) x [y0, y1) (pixels) black, so that the
// texts of the widgets beside it stay out of a text's reach.
RgbaImage Only(const RgbaImage& shot, int x0, int y0, int x1, int y1);

// The count of pixels in the rectangle [x0, x1) x [y0, y1) whose colour is within the tolerance of
// the one given in each channel; the rectangle's part outside the picture counts none.
int CountNear(const RgbaImage& image, int x0, int y0, int x1, int y1, const std::array<int, 3>& colour,
              int tolerance = 12);

// The game's description (Content/Game/Game.json), read once.
const nlohmann::json& GameDescription();

// A built-in object of the description by name (a prefab), a direct child of a described object
// by name, and a vector of its transform's fields (the default when the field is not given).
const nlohmann::json& BuiltinObject(const std::string& name);
const nlohmann::json& ChildObject(const nlohmann::json& parent, const std::string& name);
std::array<float, 3> TransformVector(const nlohmann::json& object, const char* field, std::array<float, 3> otherwise);

// The image file of the named sprite of the atlas a described image widget names; empty when the
// atlas has no such sprite.
std::string SpriteFile(const nlohmann::json& widget, const std::string& sprite);

// A described image widget drawn on a screenshot as a square of that many pixels about that centre
// shows the named sprite of the atlas the widget names: at the middle of each of the sprite's
// texels (those of its edge left out, where the filter reaches the atlas's padding, and those
// beside a texel of another colour, where it blends them, and the clear ones) the shot has
// that texel of the sprite's image file, times the widget's tint.
void ExpectSpriteShown(const RgbaImage& shot, const std::array<float, 2>& centre, float pixels, const nlohmann::json& widget,
                       const std::string& sprite, const std::string& what);
// A world point on a screenshot, in pixels from its top left.
struct ScreenPoint
{
    float x = 0, y = 0;
};

// Where a scene's main camera (perspective, the engine's 60° vertical field, looking along +z from
// its place in the description) shows a world point on an image of that size.
ScreenPoint SceneProjection(const std::array<float, 3>& camera, const std::array<float, 3>& world, int width, int height);

// The lowest and highest vertex coordinates of an OBJ file of the game's dancers (Content/Game/Dancers).
std::array<std::array<float, 3>, 2> ObjBounds(const std::string& file);
// Where a part of the first body stands in its rest pose, in the dancer's units, from the
// description's skeleton.
std::array<float, 3> BodyPlace(const std::string& part);

// The cap's red (its material's colour) shows where the cap is projected, and hardly anywhere
// around it: the pixels of that red inside the box (a few pixels wider for the idle's sway), and
// around it within a ring, on a shot of a scene (its level in the description) whose dancer
// stands on the named anchor.
struct CapPixels
{
    int inside = 0, around = 0, area = 0;
};
CapPixels CapOn(const RgbaImage& shot, int level, const std::string& anchorName);

// The cap worn: most of its projected box is its red, and little of that red lies outside it.
void ExpectCapWorn(const RgbaImage& shot, int level, const std::string& anchorName, const std::string& what);

// The shop's cap costs this much of the first balance.
constexpr int kCapPrice = 500;

// The shop's cart with the cap: its cell shows the cap's price, and its coin line the cost and
// what is left of the balance.
void ExpectCart(const RgbaImage& cart, int balance, const std::string& what);
}  // namespace gamerun
