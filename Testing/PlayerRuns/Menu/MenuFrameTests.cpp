// The sample's menu as the player draws it on Mesa's OpenGL ES 2.0 (frame 60, the menu's toolkit
// screen over its 3D backdrop), against the reference frame kept beside this file (Menu.png). The
// reference is remade only by hand, after a change to the menu or its shaders has been looked at,
// from the build tree's sample:
//
//   build/default/Classes/orvun-player --home /tmp/menu-home --frames 60
//       --screenshot 60:Testing/PlayerRuns/Menu/Menu.png build/default/Content/Bundle
//
// (one command line, run from the top folder).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"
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

// A widget's screen rectangle from the description's numbers: the scale root's height (it scales
// the root to 2 / height), the panel's and the widget's positions and size (centre pivot), the UI
// camera's orthographic size and the screen's height in pixels, (0, 0) at the bottom left.
struct PixelRect
{
    float x0, y0, x1, y1;
    float pixelsPerUnit;  // screen pixels per unit of the panel
    Rgb tint;
};

const nlohmann::json& Description()
{
    static const nlohmann::json description = [] {
        std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
        return nlohmann::json::parse(in);
    }();
    return description;
}

const nlohmann::json& MenuObjects()
{
    return Description()["levels"][1]["objects"];
}

// A widget of the toolkit's panel by its name.
const nlohmann::json& PanelObject(const std::string& name)
{
    const nlohmann::json& panel = *FindObject(FindObject(MenuObjects(), "UI Root")->at("children"), "Panel");
    const nlohmann::json* widget = FindObject(panel["children"], name);
    if (!widget)
        throw std::runtime_error("the panel has no " + name);
    return *widget;
}

PixelRect Widget(const RgbaImage& frame, const std::string& name)
{
    const nlohmann::json& objects = MenuObjects();
    const nlohmann::json& root = *FindObject(objects, "UI Root");
    const nlohmann::json& panel = *FindObject(root["children"], "Panel");
    const nlohmann::json& widget = PanelObject(name);
    const nlohmann::json& camera = *FindObject(objects, "UI Camera");
    const float size = ComponentFields(camera, "orthographic size")["orthographic size"].get<float>();
    const float pixelsPerUnit = frame.height / (2.0f * size);
    const float scale = 2.0f / ComponentFields(root, "manualHeight")["manualHeight"].get<float>();
    float centre[2], extent[2];
    for (int axis = 0; axis < 2; ++axis)
    {
        centre[axis] = (Field(panel, "m_LocalPosition", axis, 0.0f) + Field(widget, "m_LocalPosition", axis, 0.0f)) *
                       scale * pixelsPerUnit;
        extent[axis] = Field(widget, "m_LocalScale", axis, 1.0f) * 0.5f * scale * pixelsPerUnit;
    }
    const float cx = frame.width * 0.5f + centre[0];
    const float cy = frame.height * 0.5f + centre[1];
    return {cx - extent[0], cy - extent[1], cx + extent[0], cy + extent[1], scale * pixelsPerUnit,
            Bytes(ComponentFields(widget, "tint")["tint"])};
}

// A menu button: its rectangle, its nine-slice border in screen pixels (the atlas sprite's border,
// one unit per texel) and its label's half height.
struct Button : PixelRect
{
    float border;
    float labelHalfHeight;
    Rgb clickedTint;
};

Button MenuButton(const RgbaImage& frame, const std::string& name)
{
    Button button;
    static_cast<PixelRect&>(button) = Widget(frame, name);
    const nlohmann::json& widget = PanelObject(name);
    button.clickedTint = Bytes(ComponentFields(widget, "clickedTint")["clickedTint"]);
    const std::string sprite = ComponentFields(widget, "spriteName")["spriteName"].get<std::string>();
    button.border = 0;
    for (const nlohmann::json& asset : Description()["levels"][1]["assets"])
        if (asset.contains("uiAtlas"))
            for (const nlohmann::json& entry : asset["sprites"])
                if (entry["name"] == sprite)
                    button.border = entry["border"][0].get<float>() * button.pixelsPerUnit;
    button.labelHalfHeight =
        Field(PanelObject(name + " Label"), "m_LocalScale", 1, 1.0f) * 0.5f * button.pixelsPerUnit;
    return button;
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
    const Button play = MenuButton(frame, "Play");
    ASSERT_TRUE(play.x0 > 4 && play.y0 > 4 && play.x1 + 4 < frame.width && play.y1 + 4 < frame.height);
    ASSERT_GT(play.border, 2.0f);
    // Two pixels inside each corner of the nine-slice's centre is the button's tint (its sprite is
    // opaque white there, so nothing shows through); two pixels outside the button diagonally is not.
    const float in = play.border + 2;
    const float inX[2] = {play.x0 + in, play.x1 - in}, inY[2] = {play.y0 + in, play.y1 - in};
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

// The title is drawn in its typeface with a four-way outline: on the title's middle row the first
// pixels of the text seen from the left are the outline's colour, and the text's own colour
// follows. The bar fills over the menu's seconds from the frame its script logs: at the frame
// shot it ends where that share of its width lies (the clock may stand still for up to two frames
// while a level loads).
TEST(MenuFrameTest, TheTitlesOutlineAndTheBarsEndLieWhereTheDescriptionPutsThem)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/menu.png";
    ASSERT_EQ(0, RunMenu(folder, path)) << ReadTextFile(folder + "/output.txt");
    const std::string output = ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));

    const PixelRect title = Widget(frame, "Title");
    const nlohmann::json& titleFields = ComponentFields(PanelObject("Title"), "effectColor");
    ASSERT_EQ(2, titleFields["textEffect"].get<int>()) << "the four-way outline";
    const Rgb outline = Bytes(titleFields["effectColor"]);
    const int titleRow = frame.height - 1 - int((title.y0 + title.y1) * 0.5f);
    const Rgb background = PixelAt(frame, 0, titleRow);
    int firstInk = -1, firstText = -1;
    for (int x = 0; x < frame.width && firstText < 0; ++x)
    {
        const Rgb pixel = PixelAt(frame, x, titleRow);
        if (firstInk < 0 && !Near(pixel, background, 24))
            firstInk = x;
        if (Near(pixel, title.tint, 40))
            firstText = x;
    }
    ASSERT_GE(firstInk, 0) << "the title's row shows nothing";
    ASSERT_GT(firstText, firstInk) << "no text colour on the title's row";
    bool outlineSeen = false;
    for (int x = firstInk; x < firstText; ++x)
        outlineSeen = outlineSeen || Near(PixelAt(frame, x, titleRow), outline, 40);
    EXPECT_TRUE(outlineSeen) << "no outline colour between " << firstInk << " and " << firstText;

    const PixelRect bar = Widget(frame, "Bar");
    const std::string marker = "Sample: the menu's bar fills from frame ";
    const size_t at = output.find(marker);
    ASSERT_NE(std::string::npos, at) << output;
    const int start = std::stoi(output.substr(at + marker.size()));
    const float seconds = ComponentFields(PanelObject("Bar"), "seconds")["seconds"].get<float>();
    const float framesPerSecond = 30.0f;
    const float least = std::max(0.0f, (kFrame - start - 2) / framesPerSecond / seconds);
    const float most = std::min(1.0f, (kFrame - start) / framesPerSecond / seconds);
    ASSERT_LT(most, 1.0f) << "the bar is full before the frame shot";
    const int barRow = frame.height - 1 - int((bar.y0 + bar.y1) * 0.5f);
    const int filled = int(bar.x0 + least * (bar.x1 - bar.x0)) - 3;
    const int empty = int(bar.x0 + most * (bar.x1 - bar.x0)) + 3;
    EXPECT_TRUE(Near(PixelAt(frame, filled, barRow), bar.tint, 3)) << "column " << filled;
    EXPECT_FALSE(Near(PixelAt(frame, empty, barRow), bar.tint, 24)) << "column " << empty;
}

namespace
{
// The screen's touches are in points, two pixels each, from the top left.
const float kPixelsPerPoint = 2.0f;
const int kTapFrame = 75, kAfterTapFrame = 79;

struct MenuRun
{
    std::string output;
    RgbaImage frame;
};

MenuRun RunMenuScenario(const std::string& scenario)
{
    const std::string folder = MakeTemporaryFolder();
    MenuRun run;
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", std::to_string(kAfterTapFrame),
                                         "--screenshot", std::to_string(kAfterTapFrame) + ":" + folder + "/menu.png",
                                         "--scenario", scenario, ORVUN_SAMPLE_BUNDLE},
                                        folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/menu.png", run.frame)) << run.output;
    return run;
}

// The button's nine-slice centre two pixels inside each corner and beside its label at mid height.
void ExpectButtonShows(const RgbaImage& frame, const Button& button, const Rgb& colour)
{
    const float in = button.border + 2;
    const float xs[2] = {button.x0 + in, button.x1 - in};
    const float ys[3] = {button.y0 + in, (button.y0 + button.y1) * 0.5f, button.y1 - in};
    for (float x : xs)
        for (float y : ys)
        {
            const Rgb pixel = PixelAt(frame, int(x), frame.height - 1 - int(y));
            EXPECT_TRUE(Near(pixel, colour, 3)) << "at " << x << ", " << y << ": " << pixel.r << " " << pixel.g << " "
                                                << pixel.b << " instead of " << colour.r << " " << colour.g << " "
                                                << colour.b;
        }
}
}  // namespace

// The sample's scenario taps Play in the menu, before the menu's timer changes the level; a tap on
// the panel's backdrop beside the button, in a run that is otherwise the same, is no click.
TEST(MenuFrameTest, TheScenariosTapOnPlayClicksItOnceAndATapBesideItDoesNothing)
{
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(ORVUN_MENU_REFERENCE, reference));
    const Button play = MenuButton(reference, "Play");

    // The scenario's tap lies inside the button.
    nlohmann::json began;
    {
        std::ifstream in(ORVUN_SAMPLE_SCENARIO);
        for (std::string line; std::getline(in, line);)
        {
            const nlohmann::json event = nlohmann::json::parse(line);
            if (event.value("frame", 0) == kTapFrame && event.contains("touch"))
                began = event["touch"];
        }
    }
    ASSERT_EQ("began", began.value("phase", "")) << "the scenario has no touch beginning at frame " << kTapFrame;
    const float tapX = began["x"].get<float>() * kPixelsPerPoint;
    const float tapY = reference.height - began["y"].get<float>() * kPixelsPerPoint;
    EXPECT_TRUE(tapX > play.x0 && tapX < play.x1 && tapY > play.y0 && tapY < play.y1) << tapX << ", " << tapY;

    // Twenty points right of the button, still on the panel's backdrop (40 units wider each side).
    const float besideX = play.x1 / kPixelsPerPoint + 20;
    const std::string besidePath = MakeTemporaryFolder() + "/beside.jsonl";
    {
        std::ofstream out(besidePath);
        for (const char* phase : {"began", "ended"})
            out << nlohmann::json{{"frame", std::string(phase) == "began" ? kTapFrame : kTapFrame + 2},
                                  {"touch", {{"phase", phase}, {"finger", 1}, {"x", besideX}, {"y", began["y"]}}}}
                       .dump()
                << "\n";
    }

    const MenuRun tapped = RunMenuScenario(ScenarioWithoutScreenshots(ORVUN_SAMPLE_SCENARIO));
    const MenuRun beside = RunMenuScenario(besidePath);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(1u, Count(tapped.output, "Sample: Play clicked")) << tapped.output;
    EXPECT_EQ(0u, Count(tapped.output, "Sample: Quit clicked")) << tapped.output;
    EXPECT_EQ(0u, Count(beside.output, " clicked")) << beside.output;
    // Both runs are still in the menu.
    EXPECT_EQ(0u, Count(tapped.output, "(Stage) is loaded")) << tapped.output;

    ExpectButtonShows(tapped.frame, play, play.clickedTint);
    ExpectButtonShows(beside.frame, play, play.tint);
    // Outside the button (two pixels of its edge left out) the two frames are the same; inside it
    // every pixel but its label's band changes.
    ASSERT_EQ(tapped.frame.width, beside.frame.width);
    ASSERT_EQ(tapped.frame.height, beside.frame.height);
    size_t elsewhereDiffers = 0, insideDiffers = 0;
    for (int row = 0; row < tapped.frame.height; ++row)
        for (int x = 0; x < tapped.frame.width; ++x)
        {
            const Rgb a = PixelAt(tapped.frame, x, row), b = PixelAt(beside.frame, x, row);
            const bool differs = !Near(a, b, 4);
            const float y = float(tapped.frame.height - 1 - row);
            const bool label = std::abs(y - (play.y0 + play.y1) * 0.5f) < play.labelHalfHeight * 1.5f;
            const bool inside =
                x > play.x0 + 2 && x < play.x1 - 2 && y > play.y0 + 2 && y < play.y1 - 2 && !label;
            const bool edge = x > play.x0 - 2 && x < play.x1 + 2 && y > play.y0 - 2 && y < play.y1 + 2;
            insideDiffers += inside && differs ? 1 : 0;
            elsewhereDiffers += !edge && differs ? 1 : 0;
        }
    EXPECT_EQ(0u, elsewhereDiffers);
    EXPECT_GT(insideDiffers,
              size_t((play.x1 - play.x0 - 4) * (play.y1 - play.y0 - 4 - play.labelHalfHeight * 3.0f) * 0.99f));
}
