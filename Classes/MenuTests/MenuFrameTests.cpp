// The sample's menu as the player draws it on Mesa's OpenGL ES 2.0 (frame 60, the menu's toolkit
// screen over its 3D backdrop), against the reference frame kept beside this file (Menu.png). The
// reference is remade only by hand, after a change to the menu or its shaders has been looked at,
// from the build tree's sample:
//
//   build/default/Classes/orvun-player --home /tmp/menu-home --frames 60
//       --screenshot 60:Classes/MenuTests/Menu.png build/default/Content/Bundle
//
// (one command line, run from the top folder).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
const int kFrame = 60;

int RunMenu(const std::string& folder, const std::string& path)
{
    return RunPlayerProgram({"--home", folder + "/home", "--frames", std::to_string(kFrame), "--screenshot",
                             std::to_string(kFrame) + ":" + path, ORVUN_SAMPLE_BUNDLE},
                            folder + "/output.txt");
}

struct Rgb
{
    int r, g, b;
};

Rgb PixelAt(const RgbaImage& image, int x, int row)
{
    const size_t i = (size_t(row) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name)
{
    for (const nlohmann::json& object : objects)
    {
        if (object.value("name", "") == name)
            return &object;
        if (object.contains("children"))
            if (const nlohmann::json* found = FindObject(object["children"], name))
                return found;
    }
    return nullptr;
}

float Field(const nlohmann::json& object, const char* field, int axis, float fallback)
{
    const nlohmann::json& transform = object.value("transform", nlohmann::json::object());
    const nlohmann::json& fields = transform.value("fields", nlohmann::json::object());
    return fields.contains(field) ? fields[field][axis].get<float>() : fallback;
}

// The Play button's screen rectangle from the description's numbers: the root's scale, the
// panel's and the button's positions and size (centre pivot), the UI camera's orthographic size
// and the screen's height in pixels, (0, 0) at the bottom left.
struct PixelRect
{
    float x0, y0, x1, y1;
    Rgb tint;
};

PixelRect PlayButton(const RgbaImage& frame)
{
    std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
    const nlohmann::json description = nlohmann::json::parse(in);
    const nlohmann::json& objects = description["levels"][1]["objects"];
    const nlohmann::json& root = *FindObject(objects, "UI Root");
    const nlohmann::json& panel = *FindObject(root["children"], "Panel");
    const nlohmann::json& play = *FindObject(panel["children"], "Play");
    const nlohmann::json& camera = *FindObject(objects, "UI Camera");
    const float size = camera["components"][0]["fields"]["orthographic size"].get<float>();
    const float pixelsPerUnit = frame.height / (2.0f * size);
    const float scale = Field(root, "m_LocalScale", 0, 1.0f);
    float centre[2], extent[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        centre[axis] = (Field(panel, "m_LocalPosition", axis, 0.0f) + Field(play, "m_LocalPosition", axis, 0.0f)) *
                       scale * pixelsPerUnit;
        extent[axis] = Field(play, "m_LocalScale", axis, 1.0f) * 0.5f * scale * pixelsPerUnit;
    }
    const float cx = frame.width * 0.5f + centre[0];
    const float cy = frame.height * 0.5f + centre[1];
    const nlohmann::json& tint = play["components"][0]["fields"]["tint"];
    auto byte = [&tint](int i) { return int(std::lround(tint[i].get<float>() * 255.0f)); };
    return {cx - extent[0], cy - extent[1], cx + extent[0], cy + extent[1], {byte(0), byte(1), byte(2)}};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
}  // namespace

TEST(MenuFrameTest, TheSamplesMenuMatchesItsReferenceFrame)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/menu.png";
    ASSERT_EQ(0, RunMenu(folder, path)) << ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(path, frame));
    ASSERT_TRUE(ReadPng(ORVUN_MENU_REFERENCE, reference));
    ASSERT_EQ(reference.width, frame.width);
    ASSERT_EQ(reference.height, frame.height);
    size_t different = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
    {
        bool far = false;
        for (size_t c = 0; c < 4; ++c)
            far = far || std::abs(int(frame.pixels[i + c]) - int(reference.pixels[i + c])) > 3;
        different += far ? 1 : 0;
    }
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    EXPECT_LE(different, pixels / 1000);
    if (different > pixels / 1000)
    {
        std::filesystem::copy_file(path, "MenuFrame-different.png", std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << different << " pixels differ; the frame is in MenuFrame-different.png in "
                      << std::filesystem::current_path().string();
    }
}

TEST(MenuFrameTest, ThePlayButtonsCornersLieWhereTheDescriptionPutsThem)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/menu.png";
    ASSERT_EQ(0, RunMenu(folder, path)) << ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    const PixelRect play = PlayButton(frame);
    ASSERT_TRUE(play.x0 > 4 && play.y0 > 4 && play.x1 + 4 < frame.width && play.y1 + 4 < frame.height);
    // Two pixels inside each corner is the button's tint (opaque, so nothing shows through); two
    // pixels outside it diagonally is not.
    const float inX[2] = {play.x0 + 2, play.x1 - 2}, inY[2] = {play.y0 + 2, play.y1 - 2};
    const float outX[2] = {play.x0 - 2, play.x1 + 2}, outY[2] = {play.y0 - 2, play.y1 + 2};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // Rows of the image run from the top.
            const Rgb inside = PixelAt(frame, int(inX[i]), frame.height - 1 - int(inY[j]));
            const Rgb outside = PixelAt(frame, int(outX[i]), frame.height - 1 - int(outY[j]));
            EXPECT_TRUE(Near(inside, play.tint, 3))
                << "corner " << i << j << " inside: " << inside.r << " " << inside.g << " " << inside.b;
            EXPECT_FALSE(Near(outside, play.tint, 24))
                << "corner " << i << j << " outside: " << outside.r << " " << outside.g << " " << outside.b;
        }
}
