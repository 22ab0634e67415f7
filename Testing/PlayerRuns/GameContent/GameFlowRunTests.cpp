// The game's bundle in the player program against the real game server: the bootstrap asks the
// server whether the version may start and goes on through the loading scene to the login scene;
// with the server gone, the transport alert shows, and its dismissal by the scenario's "alert"
// line takes the game to the login scene all the same. The guest-and-lobby scenario logs in as a guest,
// and a guest with a character reaches the lobby. Robot matches entered by a test bootstrap play a
// song of the table untouched, from the stage to the results.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

// The integer member of a compact JSON reply.
int Member(const std::string& reply, const std::string& name)
{
    const size_t at = reply.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + name.size() + 3);
}

// The rows of an item document: its elements of that name.
int CountRows(const std::string& file, const std::string& element)
{
    const std::string text = ReadTextFile(file);
    int rows = 0;
    for (size_t at = text.find("<" + element + " "); at != std::string::npos; at = text.find("<" + element + " ", at + 1))
        ++rows;
    return rows;
}

// The guest-and-lobby scenario's runs: its guest tap at frame 200 logs in, its menu tap at 400
// opens the quick match panel.
constexpr int kGuestLobbyFrames = 600;

class GameFlowRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    // Headless frames wait for the server's replies, so a scene comes at the same frame on every
    // run: the scene's picture is taken ten frames before the run's last.
    int Play(const std::string& address, int frames, const std::string& scenario = ORVUN_GUEST_LOBBY_SCENARIO)
    {
        setenv("ORVUN_GAME_SERVER_URL", address.c_str(), 1);
        const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", std::to_string(frames), "--scenario",
                                             scenario, "--screenshot", "10:" + Screenshot(), "--screenshot",
                                             std::to_string(frames - 10) + ":" + SceneShot(), ORVUN_GAME_BUNDLE},
                                            m_Folder + "/output.txt");
        unsetenv("ORVUN_GAME_SERVER_URL");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        return status;
    }

    std::string Screenshot() const { return m_Folder + "/intro.png"; }
    std::string SceneShot() const { return m_Folder + "/scene.png"; }

    size_t At(const std::string& line) const { return m_Output.find(line); }

    std::string m_Folder;
    std::string m_Output;
};
}  // namespace

TEST_F(GameFlowRunTest, AnAcceptedVersionGoesThroughTheLoadingSceneToTheLoginScene)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    // Nothing is touched: the login screen stays.
    const std::string scenario = m_Folder + "/alert.jsonl";
    std::ofstream(scenario) << "{\"frame\": 150, \"alert\": {\"button\": 0}}\n";
    ASSERT_EQ(0, Play(server.Address(), 300, scenario)) << m_Output;
    const size_t startup = At("ServerRequests: " + server.Address() + "/startup answered 0");
    const size_t loading = At("Loading: loading level 1");
    const size_t login = At("Login: the login screen is shown");
    ASSERT_NE(std::string::npos, startup) << m_Output;
    ASSERT_NE(std::string::npos, loading) << m_Output;
    ASSERT_NE(std::string::npos, login) << m_Output;
    EXPECT_LT(startup, loading);
    EXPECT_LT(loading, login);
    // The loading scene reads the two item tables once their bundles are in.
    const int equipment = CountRows(std::string(ORVUN_GAME_CONTENT) + "/Items/Equip.xml", "Equip");
    const int effects = CountRows(std::string(ORVUN_GAME_CONTENT) + "/Items/Effects.xml", "Effect");
    ASSERT_GT(equipment, 0);
    ASSERT_GT(effects, 0);
    const size_t equipmentLine = At("EquipItemTable: items loaded: " + std::to_string(equipment) + "\n");
    const size_t effectLine = At("EffectItemTable: effects loaded: " + std::to_string(effects) + "\n");
    ASSERT_NE(std::string::npos, equipmentLine) << m_Output;
    ASSERT_NE(std::string::npos, effectLine) << m_Output;
    EXPECT_LT(equipmentLine, loading);
    EXPECT_LT(effectLine, loading);
    EXPECT_EQ(std::string::npos, At("could not be read")) << m_Output;
    EXPECT_EQ(std::string::npos, At("could not be reached")) << m_Output;
    EXPECT_EQ(std::string::npos, At("slot empty")) << m_Output;
    // The bundle has no halo shader and the scenes no halos: nothing asks for the shader.
    EXPECT_EQ(std::string::npos, At("Internal-Halo.shader")) << m_Output;
    // The intro movie plays before the start-up request: the violet sky above its stage, the same in
    // all its pictures, fills the screen's top corner.
    RgbaImage image, title;
    ASSERT_TRUE(ReadPng(Screenshot(), image)) << m_Output;
    ASSERT_TRUE(ReadPng(std::string(ORVUN_GAME_CONTENT) + "/Images/Intro/Title.png", title));
    const uint8_t* corner = image.PixelAt(5, 5);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(title.PixelAt(2, 2)[c], corner[c], 8) << "channel " << c;
    // The login screen, landscape: the account login panel's two fields (440 x 54 pixels, above
    // each other on the panel's window) and under it the web and the guest button, on the
    // camera's dark blue.
    RgbaImage scene;
    ASSERT_TRUE(ReadPng(SceneShot(), scene)) << m_Output;
    ASSERT_EQ(1136, scene.width);
    ASSERT_EQ(640, scene.height);
    const std::array<int, 3> field = {56, 61, 82};
    const std::array<int, 3> window = {30, 36, 63};
    EXPECT_GT(CountNear(scene, 352, 168, 420, 212, field), 2500) << "the account name field";
    EXPECT_GT(CountNear(scene, 352, 233, 420, 277, field), 2500) << "the password field";
    EXPECT_GT(CountNear(scene, 352, 218, 420, 226, window), 400) << "the window between the fields";
    EXPECT_GT(CountNear(scene, 270, 525, 330, 575, {115, 77, 179}), 2500) << "the web login button";
    EXPECT_GT(CountNear(scene, 610, 525, 650, 575, {51, 153, 89}), 1600) << "the guest button";
    const uint8_t* sceneCorner = scene.PixelAt(5, 5);
    const std::array<uint8_t, 3> background = {26, 31, 51};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(background[c], sceneCorner[c], 8) << "channel " << c;
    // Nobody logged in: quitting sends no leave request.
    server.Stop();
    const std::string serverLog = ReadTextFile(m_Folder + "/server.log");
    EXPECT_NE(std::string::npos, serverLog.find("/startup")) << serverLog;
    EXPECT_EQ(std::string::npos, serverLog.find("/leave-room")) << serverLog;
}

TEST_F(GameFlowRunTest, ARefusedVersionGoesThroughTheLoadingSceneToSceneSix)
{
    GameServer server(m_Folder, "0.9.0");
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    ASSERT_EQ(0, Play(server.Address(), 300)) << m_Output;
    const size_t refused = At("ServerRequests: " + server.Address() + "/startup answered 6");
    const size_t update = At("Game: scene 6 (Update) is shown");
    ASSERT_NE(std::string::npos, refused) << m_Output;
    ASSERT_NE(std::string::npos, update) << m_Output;
    EXPECT_LT(refused, update);
    EXPECT_EQ(std::string::npos, At("Login: the login screen is shown")) << m_Output;
}

TEST_F(GameFlowRunTest, AStoppedServerShowsTheAlertWhoseDismissalLoadsTheLoginScene)
{
    // A port held bound but not listening refuses connections as a stopped server's does, and no
    // server of another test can take it meanwhile.
    const int held = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, bind(held, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, getsockname(held, reinterpret_cast<sockaddr*>(&address), &length));
    // The guest-and-lobby scenario dismisses the alert at frame 150; this one goes on dismissing it
    // every 50 frames, so that a refusal at any frame before would be answered.
    const std::string scenario = m_Folder + "/alerts.jsonl";
    constexpr int kFrames = 400;
    {
        std::ofstream lines(scenario);
        for (int frame = 150; frame < kFrames; frame += 50)
            lines << "{\"frame\": " << frame << ", \"alert\": {\"button\": 0}}\n";
    }
    const std::string server = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const int status = Play(server, kFrames, scenario);
    close(held);
    ASSERT_EQ(0, status) << m_Output;
    const size_t alert = At("ServerRequests: The game server could not be reached: ");
    const size_t loading = At("Loading: loading level 1");
    const size_t login = At("Login: the login screen is shown");
    ASSERT_NE(std::string::npos, alert) << m_Output;
    ASSERT_NE(std::string::npos, loading) << m_Output;
    ASSERT_NE(std::string::npos, login) << m_Output;
    // The dismissal goes to scene 1 over frames: the loading scene first, then its target.
    EXPECT_LT(alert, loading);
    EXPECT_LT(loading, login);
    // A reply is logged as its address and its result code.
    EXPECT_EQ(std::string::npos, At("ServerRequests: " + server + "/")) << m_Output;
}

namespace
{
// The centre texel of one of the game's sprite images.
std::array<float, 4> CentreTexel(const std::string& image)
{
    RgbaImage sprite;
    EXPECT_TRUE(ReadPng(std::string(ORVUN_GAME_CONTENT) + "/Images/Popups/" + image, sprite)) << image;
    std::array<float, 4> texel{};
    if (sprite.width == 0)
        return texel;
    const uint8_t* at = sprite.PixelAt(sprite.width / 2, sprite.height / 2);
    for (int c = 0; c < 4; ++c)
        texel[c] = at[c] / 255.0f;
    return texel;
}

// A screen point of the creation scene's layout: 720 units of the interface fill the screen's
// height, the origin in its middle.
const uint8_t* UiPixel(const RgbaImage& image, float x, float y)
{
    const float unit = image.height / 720.0f;
    return image.PixelAt(static_cast<int>(image.width / 2 + x * unit), static_cast<int>(image.height / 2 - y * unit));
}

void ExpectColour(const uint8_t* pixel, const std::array<float, 3>& expected, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c] * 255.0f, pixel[c], 14) << what << ", channel " << c;
}

// The first gender's dancer in its plain outfit, as the lobby shows it, from the description:
// the body's and the outfit's meshes at the lobby's scale 0.6, turned 180° about y, standing on
// the lobby's anchor. Its projected bounds, the anchor's projection, and its colours (the flat
// colours of body, shirt and trousers) on the screenshot.
class LobbyDancer
{
public:
    LobbyDancer(int width, int height)
    {
        const nlohmann::json game = nlohmann::json::parse(ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
        std::array<float, 3> anchor{}, camera{};
        for (const nlohmann::json& object : game["levels"][3]["objects"])
        {
            if (object["name"] == "AvatarAnchor")
                anchor = object["transform"]["fields"]["m_LocalPosition"].get<std::array<float, 3>>();
            else if (object["name"] == "Main Camera")
                camera = object["transform"]["fields"]["m_LocalPosition"].get<std::array<float, 3>>();
        }
        m_Anchor = SceneProjection(camera, anchor, width, height);
        m_Box = {{{1e9f, 1e9f}, {-1e9f, -1e9f}}};
        const float scale = 0.6f;
        for (const char* mesh : {"Body.obj", "Shirt.obj", "Trousers.obj"})
        {
            const std::array<std::array<float, 3>, 2> bounds = ObjBounds(mesh);
            for (int corner = 0; corner < 8; ++corner)
            {
                const float x = bounds[corner & 1][0], y = bounds[(corner >> 1) & 1][1], z = bounds[corner >> 2][2];
                // Turned half a turn about y: x and z change sign.
                const ScreenPoint at =
                    SceneProjection(camera, {anchor[0] - scale * x, anchor[1] + scale * y, anchor[2] - scale * z}, width, height);
                m_Box[0] = {std::min(m_Box[0][0], at.x), std::min(m_Box[0][1], at.y)};
                m_Box[1] = {std::max(m_Box[1][0], at.x), std::max(m_Box[1][1], at.y)};
            }
        }
        for (const char* material : {"body0", "top-m01_shirt", "legs-m01_trousers"})
            for (const nlohmann::json& bundle : game["bundles"])
                if (bundle.value("name", "") == material)
                    for (const nlohmann::json& asset : bundle.value("assets", nlohmann::json::array()))
                        if (asset.value("class", "") == "Material")
                        {
                            const std::array<float, 4> colour = asset["properties"]["_Color"].get<std::array<float, 4>>();
                            m_Colours.push_back({static_cast<int>(colour[0] * 255 + 0.5f), static_cast<int>(colour[1] * 255 + 0.5f),
                                                 static_cast<int>(colour[2] * 255 + 0.5f)});
                        }
    }

    bool IsDancer(const uint8_t* pixel) const
    {
        for (const std::array<int, 3>& colour : m_Colours)
            if (std::abs(pixel[0] - colour[0]) <= 12 && std::abs(pixel[1] - colour[1]) <= 12 && std::abs(pixel[2] - colour[2]) <= 12)
                return true;
        return false;
    }

    // The silhouette lies inside the projected bounds, with a margin for the idle's sway of the
    // chest, fills a good part of them, and stands on the anchor: its lowest row at the anchor's
    // height on the screen, its middle at the anchor's.
    void ExpectSilhouette(const RgbaImage& image, const std::string& what) const
    {
        ASSERT_EQ(3u, m_Colours.size()) << "the dancer's three materials in the description";
        const int margin = 4;
        const int left = static_cast<int>(m_Box[0][0]) - margin, right = static_cast<int>(m_Box[1][0]) + margin;
        const int top = static_cast<int>(m_Box[0][1]) - margin, bottom = static_cast<int>(m_Box[1][1]) + margin;
        const int ring = 40;
        ASSERT_GE(left - ring, 0) << what;
        ASSERT_LE(right + ring, image.width) << what;
        ASSERT_GE(top - ring, 0) << what;
        ASSERT_LE(bottom + ring, image.height) << what;
        int inside = 0, outside = 0, lowest = -1;
        double columns = 0;
        for (int y = top - ring; y < bottom + ring; ++y)
            for (int x = left - ring; x < right + ring; ++x)
            {
                if (!IsDancer(image.PixelAt(x, y)))
                    continue;
                if (x < left || x >= right || y < top || y >= bottom)
                {
                    ++outside;
                    continue;
                }
                ++inside;
                columns += x;
                lowest = std::max(lowest, y);
            }
        EXPECT_EQ(0, outside) << what << ": dancer pixels outside " << left << ".." << right << " x " << top << ".." << bottom;
        const int area = (right - left) * (bottom - top);
        EXPECT_GT(inside, area / 4) << what << ": the silhouette fills its bounds (" << area << " pixels)";
        if (inside == 0)
            return;
        EXPECT_NEAR(m_Anchor.y, lowest, 3) << what << ": the feet on the anchor";
        EXPECT_NEAR(m_Anchor.x, columns / inside, 3) << what << ": the middle over the anchor";
    }

private:
    ScreenPoint m_Anchor;
    std::array<std::array<float, 2>, 2> m_Box{};
    std::vector<std::array<int, 3>> m_Colours;
};
}  // namespace

// Names the game's letters cannot draw, an Arabic one and one with an emoji, are refused at
// creation with the letter that has no drawing, and a name typed past the field's twelve letters
// is cut with the limit said: the next press of Create takes the cut name, the only one the
// server is asked for.
TEST_F(GameFlowRunTest, NamesThatCannotBeDrawnAreRefusedWithTheReasonAndALongOneIsCutWithTheLimitSaid)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string bundle = BuildStartBundle(m_Folder, "GuestStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(m_Folder + "/content.txt");
    // The name field and the create button, in points, as the creation scenario taps them.
    const std::string field = "\"x\": 284, \"y\": 93", create = "\"x\": 284, \"y\": 227";
    std::ofstream scenario(m_Folder + "/names.jsonl");
    const std::vector<std::string> names = {"\u0633\u0627\u0631\u0629", "Zed\U0001F600", std::string(104, 'n')};
    int frame = 290;
    for (const std::string& name : names)
    {
        scenario << "{\"frame\": " << frame << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, " << field << "}}\n"
                 << "{\"frame\": " << frame + 2 << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, " << field << "}}\n"
                 << "{\"frame\": " << frame + 10 << ", \"keyboard\": {\"erase\": 200, \"text\": \"" << name << "\", \"action\": \"done\"}}\n"
                 << "{\"frame\": " << frame + 40 << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, " << create << "}}\n"
                 << "{\"frame\": " << frame + 42 << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, " << create << "}}\n"
                 << "{\"frame\": " << frame + 70 << ", \"alert\": {\"button\": 0}}\n";
        frame += 100;
    }
    scenario << "{\"frame\": " << frame << ", \"touch\": {\"phase\": \"began\", \"finger\": 1, " << create << "}}\n"
             << "{\"frame\": " << frame + 2 << ", \"touch\": {\"phase\": \"ended\", \"finger\": 1, " << create << "}}\n";
    scenario.close();
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", std::to_string(frame + 60), "--scenario",
                                         m_Folder + "/names.jsonl", bundle},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    m_Output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << m_Output;
    const size_t arabic = At("MessageBox: \"This name cannot be used: the game has no letter to draw \"\u0633\" (U+0633)");
    const size_t emoji = At("MessageBox: \"This name cannot be used: the game has no letter to draw \"\U0001F600\" (U+1F600)");
    const size_t cut = At("MessageBox: \"A name has at most 12 letters: the one typed was cut to \"nnnnnnnnnnnn\".");
    const size_t created = At("/create-character answered 0");
    for (size_t at : {arabic, emoji, cut, created})
        ASSERT_NE(std::string::npos, at) << m_Output;
    EXPECT_LT(arabic, emoji);
    EXPECT_LT(emoji, cut);
    EXPECT_LT(cut, created);
    EXPECT_EQ(1u, Count(ReadTextFile(m_Folder + "/server.log"), "/create-character")) << "only the cut name is sent";
    EXPECT_EQ((std::vector<std::string>{"nnnnnnnnnnnn"}), StoredBlobs(m_Folder + "/game.db", "SELECT name FROM players"));
}

TEST_F(GameFlowRunTest, AFreshGuestCreatesACharacterByTapsAndATypedNameAndReachesSceneThree)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string bundle = BuildStartBundle(m_Folder, "GuestStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(m_Folder + "/content.txt");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const std::string shot = m_Folder + "/creation.png";
    const std::string tabsShot = m_Folder + "/tabs.png";
    const std::string lobbyShot = m_Folder + "/lobby.png";
    // The bootstrap's login is answered before the creation scene's first frame; the scenario's
    // last tap, at frame 330, creates the character and the lobby shows from frame 340.
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", "650", "--scenario",
                                         ORVUN_CREATE_SCENARIO, "--screenshot", "180:" + shot, "--screenshot",
                                         "285:" + tabsShot, "--screenshot", "640:" + lobbyShot, bundle},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    m_Output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << m_Output;
    // The guest's login, the creation scene, the two tabs in the scenario's order, then the lobby
    // (scene 3) through the loading scene.
    const size_t login = At("ServerRequests: " + server.Address() + "/login answered 0");
    const size_t creation = At("Loading: loading level 2");
    const size_t second = At("CharacterCreateScreen: kind 1");
    const size_t first = At("CharacterCreateScreen: kind 0");
    const size_t created = At("ServerRequests: " + server.Address() + "/create-character answered 0");
    const size_t loading = At("Loading: loading level 3");
    const size_t room = At("Lobby: panel HomePanel is shown");
    for (size_t at : {login, creation, second, first, created, loading, room})
        ASSERT_NE(std::string::npos, at) << m_Output;
    EXPECT_LT(login, creation);
    EXPECT_LT(creation, second);
    EXPECT_LT(second, first);
    EXPECT_LT(first, created);
    EXPECT_LT(created, loading);
    EXPECT_LT(loading, room);
    // The first tab, once pressed, takes no more touches: the scenario's second tap on it changes
    // nothing.
    EXPECT_EQ(std::string::npos, m_Output.find("CharacterCreateScreen: kind 0", first + 1)) << m_Output;
    EXPECT_EQ(std::string::npos, m_Output.find("CharacterCreateScreen: kind 1", second + 1)) << m_Output;
    // The first tap of the create button, with the name still empty, sent nothing.
    server.Stop();
    const std::string serverLog = ReadTextFile(m_Folder + "/server.log");
    size_t creations = 0;
    for (size_t at = serverLog.find("/create-character"); at != std::string::npos; at = serverLog.find("/create-character", at + 1))
        ++creations;
    EXPECT_EQ(1u, creations) << serverLog;
    // Scene 2 before the taps, beside the labels: the name field's white window, the first tab lit
    // over its orange button, the second tab's blue button unlit.
    RgbaImage scene;
    ASSERT_TRUE(ReadPng(shot, scene)) << m_Output;
    const std::array<float, 4> window = CentreTexel("Window.png");
    const std::array<float, 4> button = CentreTexel("Button.png");
    ExpectColour(UiPixel(scene, 130, 150), {0.95f * window[0], 0.95f * window[1], 0.95f * window[2]}, "the name field");
    const std::array<float, 3> firstBack = {0.9f * button[0], 0.5f * button[1], 0.1f * button[2]};
    const float lit = 0.58f * window[3];
    ExpectColour(UiPixel(scene, -145, -15),
                 {lit * window[0] + (1 - lit) * firstBack[0], lit * window[1] + (1 - lit) * firstBack[1],
                  lit * window[2] + (1 - lit) * firstBack[2]}, "the first tab");
    ExpectColour(UiPixel(scene, 35, -15), {0.1f * button[0], 0.6f * button[1], 0.9f * button[2]}, "the second tab");
    // After the second tab and then the first: the first tab's button, chosen, in its warm chosen
    // colour under its highlight (not the grey of a button that cannot be used), the second one's
    // blue again.
    RgbaImage tabs;
    ASSERT_TRUE(ReadPng(tabsShot, tabs)) << m_Output;
    const std::array<float, 3> chosen = {1.0f * button[0], 0.8f * button[1], 0.35f * button[2]};
    ExpectColour(UiPixel(tabs, -145, -15),
                 {lit * window[0] + (1 - lit) * chosen[0], lit * window[1] + (1 - lit) * chosen[1],
                  lit * window[2] + (1 - lit) * chosen[2]}, "the chosen first tab");
    ExpectColour(UiPixel(tabs, 35, -15), {0.1f * button[0], 0.6f * button[1], 0.9f * button[2]}, "the second tab again");
    // The lobby shows the new dancer, built from the bundles the loading scene fetched.
    RgbaImage lobby;
    ASSERT_TRUE(ReadPng(lobbyShot, lobby)) << m_Output;
    LobbyDancer(lobby.width, lobby.height).ExpectSilhouette(lobby, "the new dancer");
    // The first tab, pressed last, reads "Boy" and made a dancer of kind 0, whose starting items
    // are the boys' ("m01").
    const nlohmann::json* label = nullptr;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& object) {
        if (object["name"] == "FirstLabel")
            label = &object;
        if (object.contains("children"))
            for (const nlohmann::json& child : object["children"])
                find(child);
    };
    for (const nlohmann::json& object : GameDescription()["levels"][2]["objects"])
        find(object);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("Boy", (*label)["components"][0]["fields"]["content"]);
    const auto players = StoredRows(m_Folder + "/game.db", "SELECT gender FROM players", 1);
    ASSERT_EQ(1u, players.size());
    EXPECT_EQ(0, players[0][0]);
    const std::string equip = ReadTextFile(std::string(ORVUN_GAME_CONTENT) + "/Items/Equip.xml");
    for (const char* item : {"10001", "10002"})
    {
        const size_t row = equip.find("<Equip id=\"" + std::string(item) + "\"");
        ASSERT_NE(std::string::npos, row) << item;
        EXPECT_NE(std::string::npos, equip.substr(row, equip.find('>', row) - row).find("-m01_")) << item;
    }
}

TEST_F(GameFlowRunTest, AGuestWithACharacterReachesTheLobbyWithItsStatusAndTheMenuOpensAPanel)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    // A new guest has no character yet: the character scene.
    ASSERT_EQ(0, Play(server.Address(), kGuestLobbyFrames)) << m_Output;
    const size_t login = At("ServerRequests: " + server.Address() + "/login answered 0");
    ASSERT_NE(std::string::npos, login) << m_Output;
    EXPECT_LT(login, At("Loading: loading level 2")) << m_Output;
    // Its GUID is kept in the preference file, which only the user may read, and nowhere in the logs.
    const std::string preferences = m_Folder + "/home/Library/Preferences/org.orvun.dance.json";
    const std::string kept = ReadTextFile(preferences);
    const size_t key = kept.find("\"PlayerKey\"");
    ASSERT_NE(std::string::npos, key) << kept;
    const size_t value = kept.find("\"value\": \"", key);
    ASSERT_NE(std::string::npos, value) << kept;
    const std::string guid = kept.substr(value + 10, 36);
    struct stat info{};
    ASSERT_EQ(0, stat(preferences.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_EQ(std::string::npos, At(guid)) << m_Output;
    EXPECT_EQ(std::string::npos, ReadTextFile(m_Folder + "/server.log").find(guid));

    // The character the character scene would make, through the server for the same GUID.
    const std::string guest = Post(server.Address(), "login",
                                   "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"" + guid + "\"}", "");
    const std::string cookie = HeaderValue(guest, "Set-Cookie");
    ASSERT_FALSE(cookie.empty()) << guest;
    const std::string made = Post(server.Address(), "create-character",
                                  "{\"value\":0,\"text\":\"Guesty\",\"sessionNumber\":" +
                                      std::to_string(Member(guest, "sessionNumber")) + "}", cookie);
    ASSERT_EQ(0, Member(made, "status")) << made;
    const int plays = Member(made, "second16BitValue");
    ASSERT_GE(plays, 0) << made;

    // The next run of the same home logs in as the same guest and finds its character.
    ASSERT_EQ(0, Play(server.Address(), kGuestLobbyFrames)) << m_Output;
    const size_t lobby = At("Lobby: panel HomePanel is shown");
    const size_t menu = At("Lobby: panel QuickMatchPanel is shown");
    ASSERT_NE(std::string::npos, lobby) << m_Output;
    ASSERT_NE(std::string::npos, menu) << m_Output;
    EXPECT_LT(At("Loading: loading level 3"), lobby);
    EXPECT_LT(lobby, menu);
    EXPECT_EQ(std::string::npos, At("Loading: loading level 2")) << m_Output;
    EXPECT_NE(std::string::npos, At("/get-player-info answered 0")) << m_Output;
    EXPECT_NE(std::string::npos, At("/get-owned-items answered 0")) << m_Output;

    RgbaImage scene;
    ASSERT_TRUE(ReadPng(SceneShot(), scene)) << m_Output;
    ASSERT_EQ(1136, scene.width);
    // The menu's five buttons in their orange, left of each label.
    for (int button = 0; button < 5; ++button)
    {
        const int left = 248 + 160 * button - 70;
        EXPECT_GT(CountNear(scene, left, 590, left + 10, 620, {217, 102, 38}), 250) << "menu button " << button;
    }
    // The six play icons: sprite A for each play the server gave, sprite B for the rest.
    for (int icon = 0; icon < 6; ++icon)
    {
        const int x = 383 + 30 * icon;
        const bool on = icon < plays;
        EXPECT_GT(CountNear(scene, x - 6, 29, x + 6, 41, on ? std::array<int, 3>{255, 210, 31}
                                                         : std::array<int, 3>{90, 95, 110}), 100)
            << "play icon " << icon << " of " << plays;
    }
    // The menu's panel in the middle: its window and, on it, the panel's name in white.
    EXPECT_GT(CountNear(scene, 300, 140, 440, 250, {39, 50, 85}), 12000) << "the panel's window";
    int name = 0;
    for (int y = 265; y < 300; ++y)
        for (int x = 440; x < 700; ++x)
        {
            const uint8_t* pixel = scene.PixelAt(x, y);
            name += pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
        }
    EXPECT_GT(name, 300) << "the panel's name";
    // The balances' glyphs in their label colours.
    int first = 0, second = 0;
    for (int y = 20; y < 52; ++y)
        for (int x = 770; x < 1060; ++x)
        {
            const uint8_t* pixel = scene.PixelAt(x, y);
            first += x < 870 && pixel[0] > 200 && pixel[1] > 160 && pixel[2] < 120;
            second += x > 950 && pixel[0] < 170 && pixel[1] > 180 && pixel[2] > 210;
        }
    EXPECT_GT(first, 20) << "the first balance's digits";
    EXPECT_GT(second, 20) << "the second balance's digits";
    LobbyDancer(scene.width, scene.height).ExpectSilhouette(scene, "the guest's dancer");
}

namespace
{
// One untouched robot match that a bootstrap enters: the player's output and sound, the server's
// log and the tallies it stored.
struct RobotMatchRun
{
    std::string output;
    std::string sound;
    std::string serverLog;
    std::vector<std::pair<int, int>> tallies;
};

// What a match played in the folder (PlayRobotMatch) left, checked to have gone from the match
// through the loading scene and the go-ahead to the results, every bundle found.
void ReadRobotMatch(const std::string& folder, int status, RobotMatchRun& run)
{
    run.output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << run.output;
    const std::string& output = run.output;
    const std::string address = ReadTextFile(folder + "/address.txt");
    const size_t match = output.find("ServerRequests: " + address + "/request-robot-match answered 0");
    const size_t loading = output.find("Loading: loading level 4");
    const size_t start = output.find("ServerRequests: " + address + "/dance-start answered 0");
    const size_t results = output.find("ServerRequests: " + address + "/dance-results answered 0");
    for (size_t at : {match, loading, start, results})
        ASSERT_NE(std::string::npos, at) << output;
    EXPECT_LT(match, loading);
    EXPECT_LT(loading, start);
    EXPECT_LT(start, results);
    EXPECT_EQ(std::string::npos, output.find("BundleLoader: the bundle")) << output;
    // Every marker's state tint has its ring to tint.
    EXPECT_EQ(std::string::npos, output.find("has nothing to tint")) << output;
    run.tallies = StoredTallies(folder + "/game.db");
    run.serverLog = ReadTextFile(folder + "/server.log");
    run.sound = ReadTextFile(folder + "/match.wav");
}

// An untouched marker is missed each time its ring runs out until the song ends: every step of
// the song's file at least once, each a miss (1), stored in batches of five and a last partial one,
// each post answered.
void ExpectEveryStepMissedFiveAtATime(const RobotMatchRun& run, const std::string& stepFile)
{
    std::set<int> missed;
    for (const auto& [step, count] : run.tallies)
    {
        EXPECT_EQ(1, count) << "step " << step;
        missed.insert(step);
    }
    std::set<int> steps;
    for (const SongStep& step : ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/" + stepFile))
        steps.insert(step.id);
    ASSERT_FALSE(steps.empty()) << stepFile;
    EXPECT_EQ(steps, missed);
    const size_t posts = Count(run.serverLog, "/step-results");
    EXPECT_EQ((run.tallies.size() + 4) / 5, posts) << run.serverLog;
    EXPECT_EQ(posts, Count(run.output, "/step-results answered 0")) << run.output;
}
}  // namespace

// A fresh guest's robot match on the test song, entered by the test's bootstrap: the loading scene
// brings the stage's bundles, the stage asks for the go-ahead, plays the song to its end with no
// touch, so every step is missed, sends the judgements five at a time and takes the results. The
// headless mix follows the virtual frame clock, the frames wait for the server's replies and the
// loads, and a frame integrates all a load has ready, so a second match gives the same tallies and
// the same sound to the byte, however busy the machine.
TEST_F(GameFlowRunTest, ARobotMatchWithoutTouchesMissesEveryStepAndSendsThemFiveAtATime)
{
    RobotMatchRun runs[2];
    for (int i = 0; i < 2; ++i)
    {
        const SharedRunResult match = UntouchedRobotMatch(std::string(1, "ab"[i]));
        ReadRobotMatch(match.folder, match.status, runs[i]);
        ASSERT_FALSE(HasFatalFailure());
        ExpectEveryStepMissedFiveAtATime(runs[i], "song301.xml");
    }
    EXPECT_EQ(runs[0].tallies, runs[1].tallies);
    // The song's click is the first loud sample of each run, at the same byte in both, and the
    // song goes on past its 10 s.
    std::vector<size_t> clicks;
    for (const RobotMatchRun& run : runs)
    {
        const size_t at = FirstLoudSample(run.sound);
        ASSERT_NE(std::string::npos, at) << "the music never started";
        constexpr size_t kSecondBytes = 44100 * 4;
        EXPECT_GT(run.sound.size() - at, 10 * kSecondBytes);
        clicks.push_back(at);
    }
    EXPECT_EQ(clicks[0], clicks[1]);
    EXPECT_TRUE(runs[0].sound == runs[1].sound) << "sizes " << runs[0].sound.size() << " and " << runs[1].sound.size();
}

// The stage camera (at (0, 0, -5), looking along z, 60 degrees high) sees the floor's mirror: 0.3
// below the plane under each dancer's leg shows the leg's colour 0.3 above its feet, weighted by
// the floor's reflection tint, over the bare floor's colour beside the dancers.
void ExpectDancersReflectedInTheFloor(const RgbaImage& shot)
{
    const nlohmann::json* stage = nullptr;
    const nlohmann::json* floor = nullptr;
    for (const nlohmann::json& object : GameDescription()["levels"][4]["objects"])
    {
        if (object["name"] == "DancerStage")
            stage = &object;
        else if (object["name"] == "StageFloor")
            floor = &object;
    }
    ASSERT_TRUE(stage && floor) << "the stage's dancers and floor";
    const std::array<float, 3> at = TransformVector(*stage, "m_LocalPosition", {0, 0, 0});
    const float focal = shot.height / 2.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const auto pixel = [&](float x, float y, float z) {
        return shot.PixelAt(static_cast<int>(shot.width / 2.0f + x / (z + 5.0f) * focal),
                            static_cast<int>(shot.height / 2.0f - y / (z + 5.0f) * focal));
    };
    // The floor's plane: its surface (0.1 above its origin, where its first vertex lies) raised by
    // that vertex's distance and the 0.07 offset.
    const float plane = TransformVector(*floor, "m_LocalPosition", {0, 0, 0})[1] + 0.1f + 0.07f;
    const uint8_t* bare = pixel(at[0] - 2.2f, 2.0f * plane - (at[1] + 0.3f), at[2]);
    for (const nlohmann::json& spawn : (*stage)["children"])
    {
        // One leg's middle: the dancers stand at the stage's scale 0.8, their legs apart.
        const float x = at[0] + TransformVector(spawn, "m_LocalPosition", {0, 0, 0})[0] + 0.8f * std::abs(BodyPlace("Bip L Calf")[0]);
        const uint8_t* dancer = pixel(x, at[1] + 0.3f, at[2]);
        const uint8_t* image = pixel(x, 2.0f * plane - (at[1] + 0.3f), at[2]);
        int moved = 0;
        for (int c = 0; c < 3; ++c)
        {
            moved = std::max(moved, std::abs(image[c] - bare[c]));
            EXPECT_NEAR(0.6f * (dancer[c] - bare[c]), image[c] - bare[c], 40.0f)
                << spawn["name"] << " channel " << c << ": dancer " << int(dancer[c]) << ", floor under it "
                << int(image[c]) << ", bare floor " << int(bare[c]);
        }
        EXPECT_GT(moved, 30) << spawn["name"] << ": its reflection shows";
    }
}

// The same match on another song of the table, "Night Runner" (102), danced "Shuffle": the loading
// scene brings its own step file, music and clip, every one of its steps shows on the stage and is
// missed, its music plays through its length, and the results board shows the round's score, the
// song's kind and the grade. The song card of the countdown shows the song's icon.
TEST_F(GameFlowRunTest, ARobotMatchOnAnotherSongOfTheTableDancesItToTheResultsBoard)
{
    // The results' reply comes at frame 1740; the board's header has slid in 1 s later.
    constexpr int kNightRunnerResultsFrame = 1838;
    const std::string folder = m_Folder + "/match";
    const std::string shot = m_Folder + "/results.png";
    const std::string cardShot = m_Folder + "/card.png";
    RobotMatchRun run;
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    ReadRobotMatch(folder,
                   PlayRobotMatch(folder, "NightRunnerMatchStart", kNightRunnerResultsFrame + 2,
                                  {"--screenshot", "200:" + cardShot, "--screenshot",
                                   std::to_string(kNightRunnerResultsFrame) + ":" + shot}),
                   run);
    ASSERT_FALSE(HasFatalFailure());
    const std::string& output = run.output;
    for (const char* bundle : {"/Data/song102.data.orvun3d", "/Music/Shuffle.music.orvun3d", "/Named/Shuffle.named.orvun3d"})
        EXPECT_NE(std::string::npos, output.find(std::string(bundle) + " version 1")) << bundle << " loaded\n" << output;
    for (const char* failure : {"Exception", "could not dance", "could not be shown", "not every dancer"})
        EXPECT_EQ(std::string::npos, output.find(failure)) << failure << "\n" << output;
    // The countdown's song card, in the middle of the stage's interface before the music starts,
    // shows the song's icon.
    RgbaImage card;
    ASSERT_TRUE(ReadPng(cardShot, card));
    float unit = 0;
    for (const nlohmann::json& object : GameDescription()["levels"][4]["objects"])
        if (object["name"] == "StageUI")
            unit = TransformVector(object, "m_LocalScale", {1, 1, 1})[0] * card.height / 2;
    ASSERT_GT(unit, 0) << "the stage's interface";
    const nlohmann::json& icon = ChildObject(BuiltinObject("SongCard"), "Icon");
    const std::array<float, 3> iconAt = TransformVector(icon, "m_LocalPosition", {0, 0, 0});
    ExpectSpriteShown(card, {card.width / 2 + iconAt[0] * unit, card.height / 2 - iconAt[1] * unit},
                      TransformVector(icon, "m_LocalScale", {1, 1, 1})[0] * unit, icon, "song102", "the song card's icon");
    ExpectDancersReflectedInTheFloor(card);
    const std::vector<SongStep> steps = ReadSteps(std::string(ORVUN_GAME_CONTENT) + "/Songs/song102.xml");
    float lastEnd = 0;
    for (const SongStep& step : steps)
    {
        EXPECT_NE(std::string::npos, output.find("Game: step " + std::to_string(step.id) + " shows at ")) << "step " << step.id;
        lastEnd = std::max(lastEnd, step.time + step.approach + step.hold);
    }
    ExpectEveryStepMissedFiveAtATime(run, "song102.xml");
    // The music opens with its click and goes on without a silent half second (its drum beats
    // every 0.4 s) until after the last step's ring has run out.
    const size_t click = FirstLoudSample(run.sound);
    ASSERT_NE(std::string::npos, click) << "the music never started";
    constexpr size_t kSecondBytes = 44100 * 4;
    ASSERT_GT(run.sound.size(), click + static_cast<size_t>(lastEnd * kSecondBytes));
    for (size_t from = click; from < click + static_cast<size_t>(lastEnd * kSecondBytes); from += kSecondBytes / 2)
    {
        int loudest = 0;
        for (size_t at = from; at + 1 < from + kSecondBytes / 2; at += 2)
            loudest = std::max(loudest, std::abs(static_cast<int16_t>(static_cast<uint8_t>(run.sound[at]) |
                                                                      static_cast<uint8_t>(run.sound[at + 1]) << 8)));
        EXPECT_GT(loudest, 1000) << "the music at " << double(from - click) / kSecondBytes << " s";
    }
    // The board after the results: the round's score, the song's kind and the grade on its header.
    const auto rounds = StoredRows(folder + "/game.db", "SELECT score, grade FROM rounds ORDER BY id DESC LIMIT 1", 2);
    ASSERT_EQ(1u, rounds.size());
    RgbaImage results;
    ASSERT_TRUE(ReadPng(shot, results));
    ExpectHeaderScore(results, rounds[0][0]);
    ExpectHeaderMarks(results, 102, static_cast<int>(rounds[0][1]));
}

// A robot match whose stage set is cut short on disk: the loader refuses the archive, the loading
// scene does not load the stage, whose scripts would stop on the missing set, but shows the alert,
// and its dismissal starts the game over at the login scene, with no script exception on the way.
TEST_F(GameFlowRunTest, ARefusedStageBundleShowsTheAlertWhoseDismissalStartsOverAtTheLoginScene)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string bundle = BuildStartBundle(m_Folder, "RobotMatchStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(m_Folder + "/content.txt");
    const std::string stageSet = bundle + "/Data/Raw/Named/Appear.named.orvun3d";
    const std::string whole = ReadTextFile(stageSet);
    ASSERT_GT(whole.size(), 64u) << stageSet;
    std::ofstream(stageSet, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    const std::string scenario = m_Folder + "/alerts.jsonl";
    {
        std::ofstream lines(scenario);
        for (int frame = 100; frame < 300; frame += 50)
            lines << "{\"frame\": " << frame << ", \"alert\": {\"button\": 0}}\n";
    }
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--frames", "300", "--scenario", scenario, bundle},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    m_Output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << m_Output;
    const size_t match = At("ServerRequests: " + server.Address() + "/request-robot-match answered 0");
    const size_t refused = At("BundleLoader: the bundle file://" + stageSet);
    const size_t kept = At("Loading: level 4 is not loaded, its content is missing (file://" + stageSet);
    const size_t loading = m_Output.find("Loading: loading level 1", kept);
    const size_t login = m_Output.find("Login: the login screen is shown", kept);
    for (size_t at : {match, refused, kept, loading, login})
        ASSERT_NE(std::string::npos, at) << m_Output;
    EXPECT_LT(match, refused);
    EXPECT_LT(refused, kept);
    EXPECT_LT(loading, login);
    EXPECT_EQ(std::string::npos, At("Loading: loading level 4")) << m_Output;
    EXPECT_EQ(std::string::npos, At("Exception")) << m_Output;
}
