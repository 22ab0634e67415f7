// The game's own art as a player sees it: the launch image and the intro movie before the login,
// and the stage's floor, backdrop and lights around the dancers, each read off the player's
// screenshots against the images the game's content draws them from (Content/Game/Images).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using namespace gamerun;

constexpr int kStageLevel = 4;

const nlohmann::json& StageObject(const std::string& name)
{
    for (const nlohmann::json& object : GameDescription()["levels"][kStageLevel]["objects"])
        if (object["name"] == name)
            return object;
    ADD_FAILURE() << "the stage has no " << name;
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

const nlohmann::json& StageAsset(const std::string& id)
{
    for (const nlohmann::json& asset : GameDescription()["levels"][kStageLevel]["assets"])
        if (asset.value("id", "") == id)
            return asset;
    ADD_FAILURE() << "the stage has no asset " << id;
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

// The material a described renderer draws with, among the stage's assets.
const nlohmann::json& RendererMaterial(const nlohmann::json& object)
{
    for (const nlohmann::json& component : object["components"])
        if (component["class"] == "MeshRenderer")
            return StageAsset(component["fields"]["m_Materials"][0]["ref"]);
    ADD_FAILURE() << object["name"] << " draws nothing";
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

RgbaImage ContentImage(const std::string& file)
{
    RgbaImage image;
    EXPECT_TRUE(ReadPng(std::string(ORVUN_GAME_CONTENT) + "/" + file, image)) << file;
    return image;
}

// The texel of an image at texture coordinates (u, v), v running up from the image's last row.
std::array<int, 3> Texel(const RgbaImage& image, float u, float v)
{
    const int x = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>((1 - v) * image.height), 0, image.height - 1);
    const uint8_t* texel = image.PixelAt(x, y);
    return {texel[0], texel[1], texel[2]};
}

std::array<int, 3> Shown(const RgbaImage& shot, const ScreenPoint& at)
{
    const uint8_t* pixel = shot.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    return {pixel[0], pixel[1], pixel[2]};
}

class GameArtRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    std::string m_Folder;
};
}  // namespace

// From the launch to the login: the launch screen shows the game's launch image as it is, and the
// intro movie, while it holds its last picture, shows that picture (the word DANCE over the stage's
// lights) over the whole landscape screen; then the login screen comes.
TEST_F(GameArtRunTest, TheLaunchImageAndTheIntroMovieShowTheTitleBeforeTheLogin)
{
    const std::string scenario = m_Folder + "/intro.jsonl";
    std::ofstream(scenario) << "{\"frame\": 52, \"screenshot\": \"" << m_Folder << "/intro.png\"}\n"
                            << "{\"frame\": 200, \"quit\": true}\n";
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", m_Folder + "/home", "--scenario", scenario, "--screenshot",
                                         "launch:" + m_Folder + "/launch.png", ORVUN_GAME_BUNDLE},
                                        m_Folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    const std::string output = ReadTextFile(m_Folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("Login: the login screen is shown")) << output;

    // The launch image covers the upright phone's screen pixel for pixel.
    RgbaImage launch;
    ASSERT_TRUE(ReadPng(m_Folder + "/launch.png", launch));
    const RgbaImage image = ContentImage("Images/Intro/Default-568h@2x.png");
    ASSERT_EQ(image.width, launch.width);
    ASSERT_EQ(image.height, launch.height);
    int same = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* texel = image.PixelAt(x, y);
            same += CountNear(launch, x, y, x + 1, y + 1, {texel[0], texel[1], texel[2]}, 4);
        }
    EXPECT_GT(same, image.width * image.height * 99 / 100) << "the launch screen's pixels that are the launch image's";

    // The movie's last picture, fitted to the landscape screen: wherever the picture is even (its
    // texel and the texels two around it alike), the screen shows its colour within the codec's
    // loss.
    RgbaImage intro;
    ASSERT_TRUE(ReadPng(m_Folder + "/intro.png", intro));
    const RgbaImage title = ContentImage("Images/Intro/Title.png");
    ASSERT_GT(title.width, 4);
    const float scale = std::min(static_cast<float>(intro.width) / title.width, static_cast<float>(intro.height) / title.height);
    const float left = (intro.width - title.width * scale) / 2, top = (intro.height - title.height * scale) / 2;
    int checked = 0, shown = 0, letters = 0;
    for (int ty = 2; ty + 2 < title.height; ++ty)
        for (int tx = 2; tx + 2 < title.width; ++tx)
        {
            const uint8_t* texel = title.PixelAt(tx, ty);
            const std::array<int, 3> colour = {texel[0], texel[1], texel[2]};
            if (CountNear(title, tx - 2, ty - 2, tx + 3, ty + 3, colour, 6) < 25)
                continue;
            ++checked;
            const ScreenPoint at = {left + (tx + 0.5f) * scale, top + (ty + 0.5f) * scale};
            const bool near = CountNear(intro, static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.x) + 1,
                                        static_cast<int>(at.y) + 1, colour, 24) == 1;
            shown += near;
            // The letters are the picture's brightest even places.
            letters += near && *std::max_element(colour.begin(), colour.end()) > 200;
        }
    EXPECT_GT(checked, title.width * title.height / 4) << "the title's even places";
    EXPECT_GT(shown, checked * 95 / 100) << "of " << checked << " even places of the title";
    EXPECT_GT(letters, 1000) << "the title's letters";
}

// In the stage's first frames, seen by the stage camera: the backdrop's curtain above the lamps,
// each lamp in its light's colour with its beam below it, and the floor's glowing panel edges
// against the panels' dark middles.
TEST_F(GameArtRunTest, TheStageShowsItsFloorBackdropAndLights)
{
    const std::string folder = m_Folder + "/match";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    GameServer server(folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(folder + "/server.log");
    const std::string bundle = BuildStartBundle(folder, "RobotMatchStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(folder + "/content.txt");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", "210", "--screenshot",
                                         "200:" + m_Folder + "/stage.png", bundle},
                                        folder + "/output.txt");
    unsetenv("ORVUN_GAME_SERVER_URL");
    const std::string output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    ASSERT_NE(std::string::npos, output.find("Loading: loading level 4")) << output;
    RgbaImage stage;
    ASSERT_TRUE(ReadPng(m_Folder + "/stage.png", stage));
    for (const char* name : {"Main Camera", "StageBackdrop", "StageLights", "StageFloor"})
        ASSERT_TRUE(StageObject(name).contains("name"));
    const std::array<float, 3> camera = TransformVector(StageObject("Main Camera"), "m_LocalPosition", {0, 0, 0});
    auto project = [&](const std::array<float, 3>& world) { return SceneProjection(camera, world, stage.width, stage.height); };

    // The backdrop: the curtain's image over a rectangle centred on the object (its mesh leaves out
    // what the floor hides, the image keeping its place); where the camera sees it above the lights,
    // the screen shows the texel there.
    const nlohmann::json& backdrop = StageObject("StageBackdrop");
    const std::array<float, 3> wall = TransformVector(backdrop, "m_LocalPosition", {0, 0, 0});
    float halfWidth = 0, halfHeight = 0;
    for (const nlohmann::json& vertex : StageAsset("stageBackdropMesh")["fields"]["vertices"])
    {
        halfWidth = std::max(halfWidth, vertex[0].get<float>());
        halfHeight = std::max(halfHeight, vertex[1].get<float>());
    }
    const RgbaImage curtain =
        ContentImage(StageAsset(RendererMaterial(backdrop)["properties"]["_MainTex"]["texture"]["ref"])["image"]);
    ASSERT_GT(curtain.width, 0);
    auto curtainAt = [&](const ScreenPoint& at) {
        // Where the line of sight through the pixel meets the backdrop's plane.
        const float depth = wall[2] - camera[2];
        const float half = std::tan(30.0f * 3.14159265f / 180.0f) * depth;
        const float x = camera[0] + (at.x / stage.width * 2 - 1) * half * stage.width / stage.height;
        const float y = camera[1] + (1 - at.y / stage.height * 2) * half;
        return Texel(curtain, (x - wall[0] + halfWidth) / (2 * halfWidth), (y - wall[1] + halfHeight) / (2 * halfHeight));
    };
    int curtainPixels = 0;
    for (float x = -2; x <= 3; x += 1)
        for (float y = 5.5f; y <= 6.5f; y += 0.5f)
        {
            const ScreenPoint at = project({x, y, wall[2]});
            const std::array<int, 3> texel = curtainAt(at);
            ++curtainPixels;
            EXPECT_EQ(1, CountNear(stage, static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.x) + 1,
                                   static_cast<int>(at.y) + 1, texel, 30))
                << "the backdrop at (" << x << ", " << y << "): texel " << texel[0] << "," << texel[1] << "," << texel[2];
        }
    EXPECT_EQ(18, curtainPixels);

    // The lights: each lamp's middle in its colour at full strength, and its beam, a little below
    // it along its tilt, adding its colour to the curtain behind.
    const nlohmann::json& lights = StageObject("StageLights");
    const std::array<float, 3> rig = TransformVector(lights, "m_LocalPosition", {0, 0, 0});
    int lamps = 0, beams = 0;
    for (const nlohmann::json& light : lights["children"])
    {
        const std::string name = light["name"];
        const std::array<float, 3> at = TransformVector(light, "m_LocalPosition", {0, 0, 0});
        const std::array<float, 4> tint = RendererMaterial(light)["properties"]["_TintColor"].get<std::array<float, 4>>();
        const int strongest = static_cast<int>(std::max_element(tint.begin(), tint.begin() + 3) - tint.begin());
        if (name.rfind("Lamp", 0) == 0)
        {
            const std::array<int, 3> shown = Shown(stage, project({rig[0] + at[0], rig[1] + at[1], rig[2] + at[2]}));
            for (int c = 0; c < 3; ++c)
                EXPECT_GE(shown[c], std::min(255, static_cast<int>(tint[c] * 255)) - 30) << name << " channel " << c;
            ++lamps;
            continue;
        }
        const nlohmann::json& rotation = light["transform"]["fields"]["m_LocalRotation"];
        const float angle = 2 * std::asin(rotation[2].get<float>());
        constexpr float kBelow = 0.6f;
        const ScreenPoint point = project({rig[0] + at[0] + kBelow * std::sin(angle), rig[1] + at[1] - kBelow * std::cos(angle), rig[2] + at[2]});
        const std::array<int, 3> behind = curtainAt(point);
        EXPECT_GT(Shown(stage, point)[strongest] - behind[strongest], 30) << name << " over the curtain";
        ++beams;
    }
    EXPECT_EQ(4, lamps);
    EXPECT_EQ(4, beams);

    // The floor near the camera: a panel's edge (where its panels meet, at a whole unit across)
    // glows far above the middle of the panel beside it.
    const nlohmann::json& floor = StageObject("StageFloor");
    const float surface = TransformVector(floor, "m_LocalPosition", {0, 0, 0})[1] +
                          StageAsset("stageFloorMesh")["fields"]["vertices"][0][1].get<float>();
    auto brightness = [&](const std::array<float, 3>& world) {
        const std::array<int, 3> shown = Shown(stage, project(world));
        return shown[0] + shown[1] + shown[2];
    };
    const float near = camera[2] + 2;
    EXPECT_GT(brightness({0, surface, near}) - brightness({0.5f, surface, near}), 90) << "the panels' edge on the floor";
    EXPECT_GT(brightness({1, surface, near}) - brightness({0.5f, surface, near}), 90) << "the next edge on the floor";
}
