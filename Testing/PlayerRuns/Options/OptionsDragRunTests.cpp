// The Options screen's help button, tip and draggable help window in whole player runs of the
// built sample's scenario (Content/Sample/Scenarios/Options.jsonl): a press and release on "?", then a
// drag of the window's title bar to the right, past the screen's edge. Expected pixels and lines come
// from the description (Content/Sample/Sample.json): the scale root's height, the extras panel's clip,
// the objects' positions, scales and tints.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using nlohmann::json;

const json& Named(const json& objects, const std::string& name)
{
    const json* found = FindObject(objects, name);
    if (!found)
        throw std::runtime_error("the description has no object " + name);
    return *found;
}

const json& Options()
{
    static const json description = [] {
        std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
        return json::parse(in);
    }();
    for (const json& level : description["levels"])
        if (level.value("scene", "") == "Assets/Scenes/Options.scene")
            return level["objects"];
    throw std::runtime_error("the description has no Options level");
}

struct Shot
{
    std::string output;
    RgbaImage frame;
};

Shot RunTo(int frame)
{
    const std::string folder = MakeTemporaryFolder();
    Shot shot;
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", std::to_string(frame), "--screenshot",
                                         std::to_string(frame) + ":" + folder + "/shot.png", "--scenario",
                                         ORVUN_OPTIONS_SCENARIO, ORVUN_SAMPLE_BUNDLE},
                                        folder + "/output.txt");
    shot.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << shot.output;
    EXPECT_TRUE(ReadPng(folder + "/shot.png", shot.frame)) << shot.output;
    return shot;
}

// Units of the extras' scale root to pixels from the bottom left, (0, 0) at the screen's centre.
Rgb AtUnits(const RgbaImage& frame, float x, float y)
{
    const json& root = Named(Options(), "Help Root");
    const float perUnit = frame.height / ComponentFields(root, "manualHeight")["manualHeight"].get<float>();
    const int px = int(frame.width * 0.5f + x * perUnit);
    const int py = int(frame.height * 0.5f + y * perUnit);
    return PixelAt(frame, px, frame.height - 1 - py);
}

std::string Show(const Rgb& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// The backdrop changes only down the screen: its colour in the row of a height in units, read at the
// screen's left edge, where nothing else is drawn.
Rgb BackdropAt(const RgbaImage& frame, float y)
{
    const json& root = Named(Options(), "Help Root");
    const float perUnit = frame.height / ComponentFields(root, "manualHeight")["manualHeight"].get<float>();
    return PixelAt(frame, 1, frame.height - 1 - int(frame.height * 0.5f + y * perUnit));
}
}  // namespace

// Dragged 60 points (76 units) to the right, the window would pass the screen; the mover keeps it
// inside the panel's clip, whose half width is the screen's: its right edge ends there.
TEST(OptionsRunTest, TheHelpWindowStopsAtTheScreensRightEdge)
{
    const Shot shot = RunTo(470);
    const json& window = Named(Options(), "Help");
    const json& body = Named(Options(), "Body");
    const float half = ComponentFields(Named(Options(), "Help Panel"), "panelClipRect")["panelClipRect"][2].get<float>() * 0.5f;
    const float width = Field(body, "m_LocalScale", 0, 1.0f);
    const float top = Field(window, "m_LocalPosition", 1, 0.0f) + Field(body, "m_LocalPosition", 1, 0.0f);
    const float middle = top - Field(body, "m_LocalScale", 1, 1.0f) * 0.5f;
    const Rgb tint = Bytes(ComponentFields(body, "tint")["tint"]);
    EXPECT_TRUE(Near(AtUnits(shot.frame, half - 2.0f, middle), tint, 3)) << Show(AtUnits(shot.frame, half - 2.0f, middle));
    EXPECT_TRUE(Near(AtUnits(shot.frame, half - width + 2.0f, middle), tint, 3)) << "its left edge moved with it";
    EXPECT_TRUE(Near(AtUnits(shot.frame, half - width - 2.0f, middle), BackdropAt(shot.frame, middle), 3))
        << "left of it the background: " << Show(AtUnits(shot.frame, half - width - 2.0f, middle));
    const float startLeft = Field(window, "m_LocalPosition", 0, 0.0f) + Field(body, "m_LocalPosition", 0, 0.0f);
    EXPECT_GT(half - width, startLeft + 10.0f) << "it moved";
}

// The tip's frame is placed at the touch, pushed left so it ends at the screen's edge; it fades in
// on the press and is gone 18 frames after the release (each 30 Hz frame covers a third of the rest).
TEST(OptionsRunTest, TheHelpTipShowsOnThePressAndFadesAfterTheRelease)
{
    const Shot shown = RunTo(405);
    EXPECT_EQ(1u, Count(shown.output, "Sample: help shown")) << shown.output;
    // Inside the frame's top margin, left of the text, wherever the slide-in has it by now.
    const Rgb during = AtUnits(shown.frame, -20.0f, 327.0f);
    EXPECT_FALSE(Near(during, BackdropAt(shown.frame, 327.0f), 4)) << "the tip shows: " << Show(during);
    const Shot gone = RunTo(428);
    const Rgb after = AtUnits(gone.frame, -20.0f, 327.0f);
    EXPECT_TRUE(Near(after, BackdropAt(gone.frame, 327.0f), 2)) << "faded out: " << Show(after);
}

// The "Events" log shows the screen's logged lines, the newest at the bottom.
TEST(OptionsRunTest, TheEventsLogShowsTheLoggedLines)
{
    const Shot shot = RunTo(470);
    EXPECT_EQ(1u, Count(shot.output, "Sample: help shown")) << shot.output;
    const json& lines = Named(Options(), "Lines");
    const float size = Field(lines, "m_LocalScale", 1, 1.0f);
    const float top = Field(Named(Options(), "Events"), "m_LocalPosition", 1, 0.0f);
    const float left = Field(Named(Options(), "Events"), "m_LocalPosition", 0, 0.0f);
    // Three lines of one size each: the name entry wrapped into two at the log's width, then
    // "Sample: help shown"; each probed inside its first glyph's block.
    for (int line = 0; line < 3; ++line)
    {
        const float y = top - size * line - size * 0.5f;
        const Rgb glyph = AtUnits(shot.frame, left + size * 0.3f, y);
        EXPECT_FALSE(Near(glyph, BackdropAt(shot.frame, y), 10)) << "line " << line << " starts with a glyph: " << Show(glyph);
    }
    const Rgb below = AtUnits(shot.frame, left + size * 0.3f, top - size * 3.5f);
    EXPECT_TRUE(Near(below, BackdropAt(shot.frame, top - size * 3.5f), 3)) << "nothing below the newest line: " << Show(below);
}
