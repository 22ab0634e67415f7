// The avatar preview scene in the player program, entered by a test bootstrap: it downloads the
// tables and the items' bundles, shows the preview dancer on its mirror floor, and its IMGUI
// buttons step the dancer's slots; each step's item colour is seen on the dancer and in the floor
// under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

constexpr int kPreviewLevel = 10;
constexpr int kBareShot = 300;
constexpr int kTopTap = 320;
constexpr int kTopShot = 400;
constexpr int kFemaleTap = 420;
constexpr int kSecondTopTap = 440;
constexpr int kBlouseShot = 520;
// The dancer's middle columns on the 1136 x 640 screen (it stands at the origin, the camera
// straight in front of it).
constexpr int kDancerLeft = 548, kDancerRight = 588;
constexpr int kDepthRows = 14;

std::string Tap(int frame, int x, int y)
{
    const std::string at = ", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}}\n";
    return "{\"frame\": " + std::to_string(frame) + ", \"touch\": {\"phase\": \"began\", \"finger\": 1" + at +
           "{\"frame\": " + std::to_string(frame + 2) + ", \"touch\": {\"phase\": \"ended\", \"finger\": 1" + at;
}

const nlohmann::json& PreviewObject(const std::string& name)
{
    for (const nlohmann::json& object : GameDescription()["levels"][kPreviewLevel]["objects"])
        if (object["name"] == name)
            return object;
    static const nlohmann::json none;
    return none;
}

std::array<float, 4> Rgba(const nlohmann::json& value) { return {value[0], value[1], value[2], value[3]}; }

// A material's property colour: of a described bundle's only material, or of a preview asset.
std::array<float, 4> BundleColour(const std::string& file)
{
    for (const nlohmann::json& bundle : GameDescription()["bundles"])
        if (bundle["file"] == file)
            for (const nlohmann::json& asset : bundle["assets"])
                if (asset.value("class", "") == "Material")
                    return Rgba(asset["properties"]["_Color"]);
    return {};
}
std::array<float, 4> PreviewColour(const std::string& id, const char* property)
{
    for (const nlohmann::json& asset : GameDescription()["levels"][kPreviewLevel]["assets"])
        if (asset.value("id", "") == id)
            return Rgba(asset["properties"][property]);
    return {};
}

std::array<int, 3> Bytes(const std::array<float, 4>& c)
{
    return {int(c[0] * 255 + 0.5f), int(c[1] * 255 + 0.5f), int(c[2] * 255 + 0.5f)};
}
// The floor's colour where it reflects a colour: its base plus the reflection times its tint.
std::array<int, 3> Reflected(const std::array<float, 4>& c)
{
    const std::array<float, 4> base = PreviewColour("previewFloorMaterial", "_Color");
    const std::array<float, 4> tint = PreviewColour("previewFloorMaterial", "_ReflectColor");
    return Bytes({base[0] + c[0] * tint[0], base[1] + c[1] * tint[1], base[2] + c[2] * tint[2], 1});
}

// Screen rows and heights in the dancer's plane (z 0), seen by the preview camera with its default
// 60 degree field of view on the 640-pixel-high screen.
struct PreviewView
{
    std::array<float, 3> camera = TransformVector(PreviewObject("Main Camera"), "m_LocalPosition", {0, 0, 0});
    float HalfHeight() const { return -camera[2] * std::tan(30.0f * 3.14159265f / 180.0f); }
    float RowOf(float y) const { return 320.0f - (y - camera[1]) / HalfHeight() * 320.0f; }
    float HeightOf(float row) const { return camera[1] + (320.0f - row) / 320.0f * HalfHeight(); }
};

// A shot shows the colour on the dancer, and the floor (at height 0) shows it reflected where the
// mirror puts those rows: at the mirrored heights, within the texture's filter and the body's depth.
void ExpectDancerAndReflection(const RgbaImage& shot, const std::array<float, 4>& colour, const std::string& what)
{
    ASSERT_EQ(1136, shot.width);
    ASSERT_EQ(640, shot.height);
    ASSERT_EQ(0.0f, TransformVector(PreviewObject("MirrorFloor"), "m_LocalPosition", {0, 0, 0})[1]);
    const PreviewView view;
    const std::array<int, 3> shown = Bytes(colour);
    // The rows the colour fills across the middle columns, and the lowest row it shows in at all.
    int first = -1, last = -1, lowest = -1;
    for (int row = 0; row < shot.height; ++row)
    {
        const int count = CountNear(shot, kDancerLeft, row, kDancerRight, row + 1, shown, 4);
        if (count == kDancerRight - kDancerLeft && view.HeightOf(float(row)) > 0.0f)
        {
            first = first < 0 ? row : first;
            last = row;
        }
        if (count > 0 && view.HeightOf(float(row)) > 0.0f)
            lowest = row;
    }
    ASSERT_GE(last - first, 40) << what << ": the dancer shows its colour";
    // The mirrored rows, widened by the body's depth in front of and behind its middle plane.
    const int top = int(view.RowOf(-view.HeightOf(float(last)))) - kDepthRows;
    const int bottom = std::min(shot.height, int(view.RowOf(-view.HeightOf(float(first)))) + kDepthRows);
    ASSERT_LT(top + kDepthRows, shot.height) << what << ": the reflection is on the screen";
    const int reflected = CountNear(shot, kDancerLeft, top, kDancerRight, bottom, Reflected(colour), 16);
    EXPECT_GE(reflected, (bottom - top - 2 * kDepthRows) * (kDancerRight - kDancerLeft))
        << what << ": the floor reflects rows " << first << "-" << last << " at rows " << top << "-" << bottom;
    // Not nearer the dancer's feet than the reflection of the colour's lowest row.
    const int nearest = int(view.RowOf(-view.HeightOf(float(lowest)))) - kDepthRows;
    EXPECT_EQ(0, CountNear(shot, kDancerLeft, int(view.RowOf(0.0f)), kDancerRight, nearest, Reflected(colour), 16)) << what;
}
}  // namespace

TEST(PreviewRunTest, TheSlotButtonsDressThePreviewDancerAndItsReflection)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = BuildStartBundle(folder, "PreviewStart");
    ASSERT_FALSE(bundle.empty()) << ReadTextFile(folder + "/content.txt");
    // The buttons at their places on the screen of 568 x 320 points: "Top" (the second of the right
    // column), then "Female" (the second of the top row), then "Top" again.
    const std::string scenario = folder + "/preview.jsonl";
    std::ofstream(scenario) << Tap(kTopTap, 543, 25) << Tap(kFemaleTap, 78, 8) << Tap(kSecondTopTap, 543, 25);
    std::vector<std::string> arguments = {"--home", folder + "/home", "--frames", std::to_string(kBlouseShot + 10),
                                          "--scenario", scenario};
    for (int frame : {kBareShot, kTopShot, kBlouseShot})
        arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + folder + "/" + std::to_string(frame) + ".png"});
    arguments.push_back(bundle);
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    const std::string output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    EXPECT_EQ(1u, Count(output, "AvatarModel: dancer 0 wears 10001")) << output;
    EXPECT_EQ(1u, Count(output, "AvatarModel: dancer 0 wears 20001")) << output;

    const std::array<float, 4> body = BundleColour("CAB-body0");
    const std::array<float, 4> shirt = BundleColour("CAB-top-m01-shirt");
    const std::array<float, 4> blouse = BundleColour("CAB-top-f01-blouse");
    ASSERT_NE(shirt, blouse);
    RgbaImage bare, top, second;
    ASSERT_TRUE(ReadPng(folder + "/" + std::to_string(kBareShot) + ".png", bare)) << output;
    ASSERT_TRUE(ReadPng(folder + "/" + std::to_string(kTopShot) + ".png", top)) << output;
    ASSERT_TRUE(ReadPng(folder + "/" + std::to_string(kBlouseShot) + ".png", second)) << output;
    ExpectDancerAndReflection(bare, body, "the bare male dancer");
    ExpectDancerAndReflection(top, shirt, "the male dancer's top");
    ExpectDancerAndReflection(second, blouse, "the female dancer's top");
    // Each step's item is new: the shirt is nowhere before its step, nor the blouse before its own.
    for (const auto& [shot, item] : {std::pair{&bare, shirt}, {&bare, blouse}, {&top, blouse}, {&second, shirt}})
    {
        EXPECT_EQ(0, CountNear(*shot, 0, 0, shot->width, shot->height, Bytes(item), 4));
        EXPECT_EQ(0, CountNear(*shot, 0, 0, shot->width, shot->height, Reflected(item), 8));
    }
}
