// The Samples level's behaviours page in whole player runs of the scenario's second visit
// (Content/Sample/Scenarios/Samples.jsonl): the menu's link opens the level, "More" turns to the
// page, the chat field takes two typed lines, the colour list picks "Red", "Higher" and three taps of
// "Lower" step the quality level, and "Back" returns to the menu. The picture is downloaded from a
// static file server the test starts. Each outcome is read from the screenshots and checked against
// a run whose input differs: another picture, the page opened later, the chat lines the other way
// round, another colour, no quality steps and another seed.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/ToolkitSample/SamplesLevel.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace
{
const int kFrames = 480;
// The picture's blocks: 4 x 4 of 16 texels each (Content/Sample/Images/Picture.png).
const int kBlocks = 4;
// The colour list's entries lie this many points apart, below its box.
const float kEntryPoints = 18.5f;

const json& PageObjects(const json& objects)
{
    return Object(Object(objects, "UI Root")["children"], "Behaviours")["children"];
}

// The frames of the second visit's touches that end, in order.
std::vector<int> ReleaseFrames(const std::vector<json>& events)
{
    std::vector<int> frames;
    for (const json& event : events)
        if (event.contains("touch") && event["touch"]["phase"] == "ended")
            frames.push_back(event["frame"].get<int>());
    return frames;
}

bool Ink(const Rgb& c) { return c.r > 100 && c.g > 100 && c.b > 100; }

// The picture's block (column, row from the top) as the screen shows it: the pixel at its middle. The
// widget is made pixel-perfect, one interface unit a texel.
Rgb ShownBlock(const RgbaImage& frame, const Screen& screen, const json& picture, float size, int column, int row)
{
    const float block = size / kBlocks;
    const float x = X(picture) - size / 2 + (column + 0.5f) * block;
    const float y = Y(picture) + size / 2 - (row + 0.5f) * block;
    return At(frame, screen.UiX(x), screen.UiY(y));
}

Rgb ImageBlock(const RgbaImage& image, int column, int row)
{
    const int block = image.width / kBlocks;
    return PixelAt(image, column * block + block / 2, row * block + block / 2);
}

// A copy of the picture with its blocks mirrored about the diagonal.
RgbaImage Transposed(const RgbaImage& image)
{
    RgbaImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.pixels[(size_t(y) * image.width + x) * 4 + c] = image.pixels[(size_t(x) * image.width + y) * 4 + c];
    return out;
}

// How many of the picture's blocks the screen shows in the image's colours.
int BlocksShown(const RgbaImage& frame, const Screen& screen, const json& picture, const RgbaImage& image)
{
    int shown = 0;
    for (int row = 0; row < kBlocks; ++row)
        for (int column = 0; column < kBlocks; ++column)
            shown += Near(ShownBlock(frame, screen, picture, float(image.width), column, row), ImageBlock(image, column, row), 4) ? 1 : 0;
    return shown;
}

// The label's glyph pixels: those of its tint along its row.
int LabelPixels(const RgbaImage& frame, const Screen& screen, const json& label)
{
    const Rgb tint = Bytes(ComponentFields(label, "tint")["tint"]);
    const float half = Field(label, "m_LocalScale", 1, 1.0f) * screen.uiPixels * 0.7f;
    int count = 0;
    for (float y = screen.UiY(Y(label)) - half; y < screen.UiY(Y(label)) + half; ++y)
        for (float x = screen.UiX(X(label)); x < screen.width; ++x)
            count += Near(At(frame, x, y), tint, 60) ? 1 : 0;
    return count;
}

// The frames from `from` to `to` in which the label gained glyph pixels.
std::vector<int> GlyphFrames(const std::map<int, int>& typed, int from, int to)
{
    std::vector<int> frames;
    for (int frame = from; frame <= to; ++frame)
        if (typed.at(frame) > typed.at(frame - 1))
            frames.push_back(frame);
    return frames;
}

// The typewriter's frames by its rule at the player's 30 frames a second: a character a frame while
// the delay (1/40 s) is shorter than a frame, and after ".", a line feed, "!" and "?" four delays
// (0.1 s: 3 frames). Only the frames of characters with pixels, from the first one's.
std::vector<int> ExpectedGlyphFrames(const std::string& text, int first)
{
    std::vector<int> frames;
    int frame = first;
    for (char c : text)
    {
        if (c != ' ')
            frames.push_back(frame);
        frame += (c == '.' || c == '\n' || c == '!' || c == '?') ? 3 : 1;
    }
    return frames;
}

// The lines of text of the chat log, bottom last: the width in pixels of each run of rows with ink.
std::vector<int> LogLineWidths(const RgbaImage& frame, const Screen& screen, const json& log)
{
    const float left = screen.UiX(X(log)), right = screen.UiX(X(log) + 380);
    const float top = screen.UiY(Y(log)), bottom = screen.UiY(Y(log) - 190);
    std::vector<int> widths;
    bool inLine = false;
    for (float y = top; y > bottom; --y)
    {
        int first = -1, last = -1;
        for (float x = left; x < right; ++x)
            if (Ink(At(frame, x, y)))
            {
                if (first < 0)
                    first = int(x);
                last = int(x);
            }
        if (first >= 0)
        {
            if (!inLine)
                widths.push_back(0);
            widths.back() = std::max(widths.back(), last - first);
        }
        inLine = first >= 0;
    }
    return widths;
}

// The dancer's chest from the front: leaning to the screen's left (-1), upright (0) or right (1), from
// which side of the hips its upper end shows the dancer's orange; 2 when no dancer is in sight.
int Lean(const RgbaImage& frame, const Screen& screen, const json& dancer)
{
    auto orange = [&](float dx) {
        const Rgb c = At(frame, screen.WorldX(X(dancer) + dx), screen.WorldY(Y(dancer) + 0.6f));
        return c.r > 150 && c.g > 50 && c.g < 0.8 * c.r && c.b < 60;
    };
    const bool left = orange(-0.35f), middle = orange(0.0f), right = orange(0.35f);
    if (left && !right)
        return -1;
    if (right && !left)
        return 1;
    return middle ? 0 : 2;
}

// What a run shows in the frames it was asked for: the typewriter's glyph pixels, the dancer's lean
// and the whole picture.
struct PageRun
{
    std::string output;
    std::map<int, int> typed;
    std::map<int, int> lean;
    std::map<int, RgbaImage> shots;
};

// The frames from `from` to before `to`, every `step`th.
std::vector<int> Frames(int from, int to, int step = 1)
{
    std::vector<int> frames;
    for (int frame = from; frame < to; frame += step)
        frames.push_back(frame);
    return frames;
}

// Plays the events with the folder served as the sample's web folder, with screenshots of the frames.
PageRun Play(const std::vector<json>& events, const std::string& webFolder, int seed, const std::vector<int>& frames)
{
    const json description = Description();
    const json& objects = SamplesObjects(description);
    const Screen screen(objects);
    const json& label = Object(PageObjects(objects), "Typewriter");
    const json& dancer = Object(Object(objects, "Samples World")["children"], "Dancer");

    const std::string folder = MakeTemporaryFolder();
    const std::string scenario = WriteScenario(events, folder);
    LoopbackHttpServer server;
    EXPECT_TRUE(server.ServeFolder("/", webFolder));
    setenv("ORVUN_SAMPLE_BUNDLE_URL", server.Url("/").c_str(), 1);
    std::vector<std::string> arguments = {"--home", folder + "/home", "--frames", std::to_string(kFrames), "--seed",
                                          std::to_string(seed), "--scenario", scenario};
    AddScreenshots(arguments, folder, "", frames);
    arguments.push_back(ORVUN_SAMPLE_BUNDLE);
    PageRun run;
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    unsetenv("ORVUN_SAMPLE_BUNDLE_URL");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    for (int frame : frames)
    {
        const std::string path = ScreenshotPath(folder, "", frame);
        RgbaImage& image = run.shots[frame];
        EXPECT_TRUE(ReadPng(path, image)) << frame;
        std::filesystem::remove(path);
        run.typed[frame] = LabelPixels(image, screen, label);
        run.lean[frame] = Lean(image, screen, dancer);
    }
    return run;
}

std::string SampleWeb() { return std::string(ORVUN_SAMPLE_BUNDLE) + "/Web"; }

RgbaImage SamplePicture()
{
    RgbaImage picture;
    EXPECT_TRUE(ReadPng(SampleWeb() + "/Picture.png", picture));
    return picture;
}

// The second visit's moments: the frames its touches end in, and the frames of its typed lines.
struct Visit
{
    std::vector<json> events = SecondVisit();
    std::vector<int> releases = ReleaseFrames(events);
    // The menu's link, "More" (the page opens), the chat field twice, the colour list and its entry,
    // "Higher", "Lower" three times and "Back".
    int open = releases[1], listed = releases[4], chosen = releases[5], higher = releases[6], lowered = releases[9],
        back = releases[10];
    std::vector<int> typed;

    Visit()
    {
        for (const json& event : events)
            if (event.contains("keyboard"))
                typed.push_back(event["frame"]);
    }
};

const int kLaterOpening = 15;

// The visit with its input changed in every behaviour: the page opened later, the two chat lines typed
// the other way round, the colour list's next entry, and no quality steps.
std::vector<json> OtherInput(const Visit& visit)
{
    std::vector<std::string> texts;
    for (const json& event : visit.events)
        if (event.contains("keyboard"))
            texts.push_back(event["keyboard"]["text"]);
    std::vector<json> events;
    size_t keyboard = texts.size();
    int touch = 0;
    for (json event : visit.events)
    {
        if (event.contains("keyboard"))
            event["keyboard"]["text"] = texts[--keyboard];
        if (event.contains("touch"))
        {
            const int tap = touch++ / 2;
            if (tap == 1)
                event["frame"] = event["frame"].get<int>() + kLaterOpening;
            if (tap == 5)
                event["touch"]["y"] = event["touch"]["y"].get<float>() + kEntryPoints;
            if (tap >= 6 && tap <= 9)
                continue;
        }
        events.push_back(event);
    }
    return events;
}

const json& Page(const json& description, const std::string& name)
{
    return Object(PageObjects(SamplesObjects(description)), name);
}

const json& World(const json& description, const std::string& name)
{
    return Object(Object(SamplesObjects(description), "Samples World")["children"], name);
}
}  // namespace

TEST(ToolkitSampleBehaviourRunTest, ThePageOpensFromTheLevelAndBackReturnsToTheMenu)
{
    const Visit visit;
    const PageRun run = Play(visit.events, SampleWeb(), 161, {visit.open - 2, visit.open - 1, kFrames - 1});
    const size_t opened = run.output.find("Sample: level 4 (Samples) is loaded");
    ASSERT_NE(std::string::npos, opened) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Sample: level 1 (Menu) is loaded", opened)) << run.output;
    // Before "More" the page's typewriter draws nothing of its own; the dancer is not there either.
    EXPECT_EQ(run.typed.at(visit.open - 2), run.typed.at(visit.open - 1));
    EXPECT_EQ(2, run.lean.at(visit.open - 1)) << "no dancer before the page";
    EXPECT_EQ(2, run.lean.at(kFrames - 1)) << "no dancer back in the menu";
}

// The served picture's texels on the screen, each of its 4 x 4 blocks where the widget's place puts
// it; served mirrored, the screen shows the mirrored blocks.
TEST(ToolkitSampleBehaviourRunTest, ThePictureShowsTheServedPngsTexels)
{
    const json description = Description();
    const Screen screen(SamplesObjects(description));
    const json& picture = Page(description, "Picture");
    const Visit visit;
    const RgbaImage sample = SamplePicture(), mirrored = Transposed(sample);
    const std::string other = MakeTemporaryFolder();
    std::string error;
    ASSERT_TRUE(PngWriter::Write(other + "/Picture.png", mirrored, error)) << error;
    const int shown = visit.open + 10;
    const PageRun run = Play(visit.events, SampleWeb(), 161, {shown});
    const PageRun otherRun = Play(visit.events, other, 161, {shown});
    EXPECT_EQ(16, BlocksShown(run.shots.at(shown), screen, picture, sample));
    EXPECT_EQ(16, BlocksShown(otherRun.shots.at(shown), screen, picture, mirrored));
    EXPECT_EQ(4, BlocksShown(otherRun.shots.at(shown), screen, picture, sample)) << "only the diagonal's blocks are alike";
}

// A picture that cannot be downloaded keeps the widget as it was, and the log names the address.
TEST(ToolkitSampleBehaviourRunTest, APictureThatIsNotServedIsReportedWithItsAddress)
{
    const json description = Description();
    const Screen screen(SamplesObjects(description));
    const Visit visit;
    const PageRun run = Play(visit.events, MakeTemporaryFolder(), 161, {visit.open + 10});
    EXPECT_EQ(0, BlocksShown(run.shots.at(visit.open + 10), screen, Page(description, "Picture"), SamplePicture()));
    int reports = 0;
    for (const std::string& message : LogEntryMessages(run.output))
        if (message.find("The picture could not be downloaded from http://127.0.0.1:") == 0 &&
            message.find("/Picture.png (") != std::string::npos)
            ++reports;
    EXPECT_EQ(1, reports) << run.output;
}

// The label's first frame on the page shows its whole text (the label draws before the typewriter's
// first update); from the next frame the glyphs come one a frame, with three frames after "." and
// "!", and the last one stays. Opened later, it types later.
TEST(ToolkitSampleBehaviourRunTest, TheTypewritersGlyphsFollowItsRate)
{
    const json description = Description();
    const std::string text = ComponentFields(Page(description, "Typewriter"), "content")["content"];
    const Visit visit;
    const int length = ExpectedGlyphFrames(text, 0).back() + 10;
    auto check = [&](const std::vector<json>& events, int open) {
        const PageRun run = Play(events, SampleWeb(), 161, Frames(open - 1, open + length));
        std::vector<int> expected = ExpectedGlyphFrames(text, open + 1);
        expected.erase(expected.begin());
        EXPECT_EQ(expected, GlyphFrames(run.typed, open + 2, open + length - 1));
        const int whole = run.typed.at(open + length - 1);
        EXPECT_EQ(whole, run.typed.at(open));
        EXPECT_LT(run.typed.at(open + 1), whole / 10) << "one glyph";
    };
    check(visit.events, visit.open);
    check(OtherInput(visit), visit.open + kLaterOpening);
}

// The prefilled log's last lines, then each typed line at its bottom, in the order typed.
TEST(ToolkitSampleBehaviourRunTest, TheLogShowsTheTypedChatLinesLast)
{
    const json description = Description();
    const Screen screen(SamplesObjects(description));
    const json& log = Page(description, "Chat Log");
    const Visit visit;
    const int before = visit.typed[0] - 1, first = visit.typed[0] + 2, second = visit.typed[1] + 2;
    const PageRun run = Play(visit.events, SampleWeb(), 161, {before, first, second});
    const PageRun swapped = Play(OtherInput(visit), SampleWeb(), 161, {second});
    const std::vector<int> prefilled = LogLineWidths(run.shots.at(before), screen, log);
    const std::vector<int> one = LogLineWidths(run.shots.at(first), screen, log);
    const std::vector<int> both = LogLineWidths(run.shots.at(second), screen, log);
    const std::vector<int> reversed = LogLineWidths(swapped.shots.at(second), screen, log);
    ASSERT_GE(prefilled.size(), 3u);
    ASSERT_EQ(prefilled.size(), one.size()) << "the log keeps its height";
    ASSERT_EQ(prefilled.size(), both.size());
    ASSERT_EQ(prefilled.size(), reversed.size());
    const int hello = one.back();
    EXPECT_LT(hello, prefilled.back() / 3) << testing::PrintToString(one);
    EXPECT_EQ(hello, both[both.size() - 2]) << testing::PrintToString(both);
    const int nice = both.back();
    EXPECT_GT(nice, 2 * hello) << testing::PrintToString(both);
    EXPECT_EQ(nice, reversed[reversed.size() - 2]) << testing::PrintToString(reversed);
    EXPECT_EQ(hello, reversed.back()) << testing::PrintToString(reversed);
}

// The swatch is white until the list's choice colours it: "Red", or the next entry "Green".
TEST(ToolkitSampleBehaviourRunTest, TheColourListTintsTheSwatch)
{
    const json description = Description();
    const Screen screen(SamplesObjects(description));
    const json& swatch = Page(description, "Swatch");
    const Visit visit;
    const PageRun run = Play(visit.events, SampleWeb(), 161, {visit.listed - 1, visit.chosen + 2});
    const PageRun other = Play(OtherInput(visit), SampleWeb(), 161, {visit.chosen + 2});
    auto shown = [&](const PageRun& from, int frame) {
        return At(from.shots.at(frame), screen.UiX(X(swatch)), screen.UiY(Y(swatch)));
    };
    EXPECT_TRUE(Near(shown(run, visit.listed - 1), Rgb{255, 255, 255}, 6)) << Show(shown(run, visit.listed - 1));
    EXPECT_TRUE(Near(shown(run, visit.chosen + 2), Rgb{255, 0, 0}, 6)) << Show(shown(run, visit.chosen + 2));
    EXPECT_TRUE(Near(shown(other, visit.chosen + 2), Rgb{0, 255, 0}, 6)) << Show(shown(other, visit.chosen + 2));
}

// The detail cube's shader shows the band of detail the quality level chose (Shaders/SamplesDetail
// .shader): the default level 3 gives 400, yellow; "Higher" 500, green; three taps of "Lower" 200, grey.
TEST(ToolkitSampleBehaviourRunTest, TheQualityLevelChoosesTheShadersDetail)
{
    const json description = Description();
    const Screen screen(SamplesObjects(description));
    const json& detail = World(description, "Detail");
    const Visit visit;
    const PageRun run = Play(visit.events, SampleWeb(), 161, {visit.higher - 1, visit.higher + 2, visit.lowered + 2});
    const PageRun other = Play(OtherInput(visit), SampleWeb(), 161, {visit.lowered + 2});
    auto shown = [&](const PageRun& from, int frame) {
        return At(from.shots.at(frame), screen.WorldX(X(detail)), screen.WorldY(Y(detail)));
    };
    const Rgb yellow{242, 217, 26}, green{26, 230, 51}, grey{128, 128, 128};
    EXPECT_TRUE(Near(shown(run, visit.higher - 1), yellow, 2)) << Show(shown(run, visit.higher - 1));
    EXPECT_TRUE(Near(shown(run, visit.higher + 2), green, 2)) << Show(shown(run, visit.higher + 2));
    EXPECT_TRUE(Near(shown(run, visit.lowered + 2), grey, 2)) << Show(shown(run, visit.lowered + 2));
    EXPECT_TRUE(Near(shown(other, visit.lowered + 2), yellow, 2)) << Show(shown(other, visit.lowered + 2));
}

// The dancer stands idle, then breaks: "idle_look" (leaning right) at once, back to idle, then
// "idle_wave" (leaning left), never the same break twice in a row, the next one after the last's 1.5 s
// and 2 to 8 s more. The seed decides when.
TEST(ToolkitSampleBehaviourRunTest, TheDancerTakesItsIdleBreaksInTurn)
{
    struct Breaks
    {
        std::string sequence;
        int look = -1, wave = -1;
    };
    const Visit visit;
    auto breaksOf = [&](int seed) {
        const PageRun run = Play(visit.events, SampleWeb(), seed, Frames(visit.open, visit.back, 3));
        Breaks breaks;
        int last = 3;
        for (const auto& [frame, lean] : run.lean)
        {
            if (lean != last)
                breaks.sequence += lean == 1 ? "look " : lean == -1 ? "wave " : lean == 0 ? "idle " : "none ";
            if (lean == 1 && breaks.look < 0)
                breaks.look = frame;
            if (lean == -1 && breaks.wave < 0)
                breaks.wave = frame;
            last = lean;
        }
        return breaks;
    };
    const Breaks one = breaksOf(161), other = breaksOf(4);
    for (const Breaks& breaks : {one, other})
    {
        EXPECT_EQ("idle look idle wave idle ", breaks.sequence);
        EXPECT_LE(breaks.look - visit.open, 12) << breaks.sequence;
        EXPECT_GE(breaks.wave - breaks.look, 45 + 60) << breaks.sequence;
        EXPECT_LE(breaks.wave - breaks.look, 45 + 240) << breaks.sequence;
    }
    EXPECT_NE(one.wave, other.wave) << "the seed draws another pause";
}
