// The Options screen's layout helpers in player runs of the sample, on the default phone and on a
// tablet profile: the pinned "Back" button, the covering backdrop, the framed cube preview, the
// spinner's flipbook and the name field's filter. Expected pixels come from the description, the
// sprites' image files and the anchors' and region camera's placement rules.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Options/OptionsRun.h"

namespace
{
using nlohmann::json;

// A sprite of the level's extras atlas as its image file.
RgbaImage SpriteImage(const json& description, const std::string& sprite)
{
    const std::string sampleFolder = std::string(ORVUN_SAMPLE_DESCRIPTION).substr(
        0, std::string(ORVUN_SAMPLE_DESCRIPTION).rfind('/') + 1);
    for (const json& level : description["levels"])
        for (const json& asset : level.value("assets", json::array()))
            if (asset.contains("uiAtlas"))
                for (const json& entry : asset["sprites"])
                    if (entry["name"] == sprite)
                    {
                        RgbaImage image;
                        if (!ReadPng(sampleFolder + entry["file"].get<std::string>(), image))
                            throw std::runtime_error("cannot read the sprite " + sprite);
                        return image;
                    }
    throw std::runtime_error("no atlas has the sprite " + sprite);
}

int Alpha(const RgbaImage& image, int x, int row)
{
    return image.pixels[(size_t(row) * size_t(image.width) + size_t(x)) * 4 + 3];
}

// The backdrop changes only down the screen; the UI camera's clear colour shows nowhere.
void ExpectBackdropEverywhere(const RgbaImage& frame, const Rgb& clear, const std::string& what)
{
    int cleared = 0, uneven = 0;
    for (int row = 0; row < frame.height; ++row)
    {
        for (int x = 0; x < frame.width; ++x)
            cleared += Near(PixelAt(frame, x, row), clear, 4) ? 1 : 0;
        uneven += Near(PixelAt(frame, 0, row), PixelAt(frame, frame.width - 1, row), 3) ? 0 : 1;
    }
    EXPECT_EQ(0, cleared) << what << ": pixels of the camera's clear colour";
    EXPECT_EQ(0, uneven) << what << ": rows whose two ends differ";
}

// The anchor's point on the camera's pixel rectangle, rounded to whole pixels (halves to even),
// with no half-pixel shift on the player.
float Pinned(float fraction, float side) { return std::nearbyint(fraction * side); }
}  // namespace

// "Back" is pinned top left at 0.02 of the screen in from each side, at its idle sprite's size; the
// backdrop covers every pixel, on the phone and on the tablet.
TEST(OptionsRunTest, BackSitsAtTheTopLeftAndTheBackdropCoversTheScreenOnAPhoneAndATablet)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const json& back = Object(objects, "Back");
    const json& sprites = ComponentFields(back, "idleSprite");
    const json& offset = ComponentFields(back, "offsetFraction")["offsetFraction"];
    const RgbaImage idle = SpriteImage(description, sprites["idleSprite"]);
    const Rgb idleColour = PixelAt(idle, idle.width / 2, idle.height / 2);
    const Rgb clear = Bytes(ComponentFields(Object(objects, "UI Camera"), "m_BackGroundColor")["m_BackGroundColor"]);
    for (const Profile& profile : Profiles())
    {
        const PlayerRunResult run = RunOptions(MakeTemporaryFolder() + "/home", OpeningScenario(description, profile),
                                               125, std::vector<int>{120}, DeviceOptions(profile));
        ASSERT_EQ(profile.width, run.frame.width) << profile.name;
        ASSERT_EQ(profile.height, run.frame.height) << profile.name;
        const Screen screen = ScreenFor(objects, profile.width, profile.height);
        const float left = Pinned(offset[0].get<float>(), screen.width);
        const float top = screen.height + Pinned(offset[1].get<float>(), screen.height);
        const float w = idle.width * screen.pixelsPerUnit, h = idle.height * screen.pixelsPerUnit;
        const std::string what = std::string(profile.name) + ", Back from (" + std::to_string(left) + ", " +
                                 std::to_string(top) + ")";
        const struct
        {
            float x, y;
            bool inside;
        } probes[] = {
            {left + 3.0f, top - 3.0f, true},      {left + w - 3.0f, top - h + 3.0f, true},
            {left - 1.5f, top - 1.5f, false},     {left + 1.5f, top + 1.5f, false},
            {left + w + 1.5f, top - h + 1.5f, false}, {left + w - 1.5f, top - h - 1.5f, false},
        };
        for (const auto& probe : probes)
        {
            const Rgb seen = At(run.frame, probe.x, probe.y);
            const Rgb expected = probe.inside ? idleColour : At(run.frame, 0.0f, probe.y);
            EXPECT_TRUE(Near(seen, expected, 3)) << what << (probe.inside ? ", inside at " : ", outside at ")
                                                 << probe.x << ", " << probe.y << ": " << Show(seen);
        }
        ExpectBackdropEverywhere(run.frame, clear, profile.name);
    }
}

// The region camera's viewport spans its two markers as the UI camera sees them: there its clear
// colour at the corners and the cube in the middle; between the viewport and the frame's edges only
// the frame's tint, so the cube draws nowhere else.
TEST(OptionsRunTest, TheCubePreviewDrawsInsideItsFrameOnly)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const Profile& phone = Profiles().front();
    const PlayerRunResult run =
        RunOptions(MakeTemporaryFolder() + "/home", OpeningScenario(description, phone), 125, std::vector<int>{120});
    const Screen screen = ScreenOf(objects, run.frame);
    const json& topLeft = Object(objects, "Preview Top Left");
    const json& bottomRight = Object(objects, "Preview Bottom Right");
    const json& frameObject = Object(objects, "Preview Frame");
    const float x0 = screen.PixelX(X(topLeft)), y1 = screen.PixelY(Y(topLeft));
    const float x1 = screen.PixelX(X(bottomRight)), y0 = screen.PixelY(Y(bottomRight));
    const float halfW = Field(frameObject, "m_LocalScale", 0, 1.0f) * 0.5f;
    const float halfH = ScaleY(frameObject) * 0.5f;
    const float f0 = screen.PixelX(X(frameObject) - halfW), f1 = screen.PixelX(X(frameObject) + halfW);
    const float g0 = screen.PixelY(Y(frameObject) - halfH), g1 = screen.PixelY(Y(frameObject) + halfH);
    const Rgb previewClear =
        Bytes(ComponentFields(Object(objects, "Preview Camera"), "m_BackGroundColor")["m_BackGroundColor"]);
    const Rgb frameTint = Bytes(ComponentFields(frameObject, "tint")["tint"]);

    for (float x : {x0 + 2.0f, x1 - 2.0f})
        for (float y : {y0 + 2.0f, y1 - 2.0f})
            EXPECT_TRUE(Near(At(run.frame, x, y), previewClear, 3))
                << "viewport corner at " << x << ", " << y << ": " << Show(At(run.frame, x, y));
    const Rgb middle = At(run.frame, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    EXPECT_FALSE(Near(middle, previewClear, 12) || Near(middle, frameTint, 12)) << "the cube: " << Show(middle);

    int ring = 0, strays = 0;
    for (float y = g0 + 2.0f; y < g1 - 2.0f; y += 1.0f)
        for (float x = f0 + 2.0f; x < f1 - 2.0f; x += 1.0f)
        {
            if (x > x0 - 2.0f && x < x1 + 2.0f && y > y0 - 2.0f && y < y1 + 2.0f)
                continue;
            ++ring;
            strays += Near(At(run.frame, x, y), frameTint, 3) ? 0 : 1;
        }
    EXPECT_GT(ring, 1000) << "the frame shows around the viewport";
    EXPECT_EQ(0, strays) << "pixels of the frame's ring that are not its tint";
}

// The spinner's sprites change every second frame, each time to the next by name: every shot is
// matched to the sprite whose differing pixels it shows.
TEST(OptionsRunTest, TheSpinnerShowsTheNextSpriteEverySecondFrame)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const json& spin = Object(objects, "Spin");
    const std::string prefix = ComponentFields(spin, "framePrefix")["framePrefix"];
    std::vector<RgbaImage> images;
    for (int k = 0; k < 8; ++k)
        images.push_back(SpriteImage(description, prefix + std::to_string(k)));
    std::vector<int> shots;
    for (int frame = 110; frame < 118; ++frame)
        shots.push_back(frame);
    const PlayerRunResult run = RunOptions(MakeTemporaryFolder() + "/home",
                                           OpeningScenario(description, Profiles().front()), 120, shots);
    const Screen screen = ScreenOf(objects, run.frame);
    const int w = images[0].width, h = images[0].height;
    const float left = X(spin) - w * 0.5f, top = Y(spin) + h * 0.5f;

    // Texels opaque in every sprite whose colour differs between sprites.
    struct Texel
    {
        int x, row;
    };
    std::vector<Texel> probes;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
        {
            int lowest = 255, highest = 0;
            bool opaque = true;
            for (const RgbaImage& image : images)
            {
                opaque = opaque && Alpha(image, x, row) == 255;
                const Rgb c = PixelAt(image, x, row);
                lowest = std::min(lowest, c.r + c.g + c.b);
                highest = std::max(highest, c.r + c.g + c.b);
            }
            if (opaque && highest - lowest > 60)
                probes.push_back({x, row});
        }
    ASSERT_GT(probes.size(), 8u) << "the sprites differ";

    std::vector<int> shown;
    for (size_t s = 0; s < run.frames.size(); ++s)
    {
        int best = -1;
        float bestError = 1e9f;
        for (int k = 0; k < 8; ++k)
        {
            float error = 0.0f;
            for (const Texel& t : probes)
            {
                const Rgb seen = At(run.frames[s], screen.PixelX(left + t.x + 0.5f), screen.PixelY(top - t.row - 0.5f));
                const Rgb want = PixelAt(images[k], t.x, t.row);
                error += std::abs(seen.r - want.r) + std::abs(seen.g - want.g) + std::abs(seen.b - want.b);
            }
            error /= probes.size();
            if (error < bestError)
            {
                bestError = error;
                best = k;
            }
        }
        EXPECT_LT(bestError, 60.0f) << "frame " << shots[s] << " shows a spinner sprite";
        shown.push_back(best);
    }
    std::string sequence;
    for (int k : shown)
        sequence += std::to_string(k) + " ";
    for (size_t s = 1; s < shown.size(); ++s)
    {
        const bool changed = shown[s] != shown[s - 1];
        if (changed)
        {
            EXPECT_EQ((shown[s - 1] + 1) % 8, shown[s]) << "the next sprite at frame " << shots[s] << ": " << sequence;
        }
        if (s > 1)
        {
            EXPECT_NE(changed, shown[s - 1] != shown[s - 2]) << "every second frame at " << shots[s] << ": " << sequence;
        }
    }
}

// Typed with a doubled space and a second apostrophe, the name reaches the field as a person's name.
TEST(OptionsRunTest, ANameTypedCarelesslyIsSubmittedAsAPersonName)
{
    std::vector<json> events = Scenario();
    int typed = 0;
    for (json& event : events)
        if (event.contains("keyboard") && event["keyboard"].contains("text"))
        {
            event["keyboard"]["text"] = "john  o''neil";
            ++typed;
        }
    ASSERT_EQ(1, typed) << "the scenario types the name once";
    const std::string path = MakeTemporaryFolder() + "/name.jsonl";
    WriteScenario(path, events);
    const PlayerRunResult run = RunOptions(MakeTemporaryFolder() + "/home", path, 125, std::vector<int>{120});
    EXPECT_EQ(1u, Count(run.output, "Sample: name 'John O'neil'")) << run.output;
    EXPECT_EQ(1u, Count(run.output, "Sample: name '")) << run.output;
}
