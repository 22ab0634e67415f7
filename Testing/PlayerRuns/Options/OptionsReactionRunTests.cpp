// The Options screen's button reactions in player runs of the sample's scenario, which after the
// drag taps "Credits" once and then "Online": the credits table slides and fades in on the ease-out
// curve, the click sounds in the tap's frame, and the switched-off "Online" button does nothing.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Options/OptionsRun.h"

namespace
{
using nlohmann::json;

// Ease-out from the tween's progress; the trigger starts the tweens in the release frame and their
// first step comes with the next frame's share of the clock, 1/30 s at the headless rate.
float EaseOutAfter(int frames, float duration)
{
    const float progress = std::min(1.0f, frames / 30.0f / duration);
    return std::sin(1.5707964f * progress);
}

// The left channel of the player's 16-bit stereo WAV.
std::vector<int16_t> LeftChannel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::string(&bytes[at], 4) == "data")
        {
            for (size_t i = at + 8; i + 4 <= at + 8 + size && i + 4 <= bytes.size(); i += 4)
            {
                int16_t sample = 0;
                std::memcpy(&sample, &bytes[i], 2);
                left.push_back(sample);
            }
            break;
        }
        at += 8 + size;
    }
    return left;
}
}  // namespace

// One tap on "Credits": one log line 0.3 s later; at the tap the table is not drawn, three frames on
// and at the end it lies where the ease-out curve puts it (the final picture moved back along the
// slide and blended over the backdrop by the same factor). The click starts in the tap's share of
// the sound.
TEST(OptionsRunTest, CreditsSlideAndFadeInOnTheEaseOutCurveWithAClick)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const json& credits = Object(objects, "Credits");
    const json& slide = ComponentFields(credits, "from");
    const float duration = slide["duration"].get<float>();
    const float travel = slide["to"][0].get<float>() - slide["from"][0].get<float>();
    const int tap = ReleaseOn(objects, "Credits Button");
    ASSERT_GT(tap, 0) << "the scenario taps Credits";
    const int steps = int(std::lround(duration * 30.0f));

    const std::string folder = MakeTemporaryFolder();
    const std::string wav = folder + "/sound.wav";
    const PlayerRunResult run = RunOptions(folder + "/home", ORVUN_OPTIONS_SCENARIO, tap + steps + 1,
                                           {tap, tap + 3, tap + steps + 1}, {"--audio-out", wav});
    EXPECT_EQ(1u, Count(run.output, "Sample: credits shown")) << run.output;
    const PlayerRunResult early = RunOptions(folder + "/early", ORVUN_OPTIONS_SCENARIO, tap + steps, std::vector<int>{});
    EXPECT_EQ(0u, Count(early.output, "Sample: credits shown")) << "not before 0.3 s: " << early.output;

    // The table's area: its rows, each a line of its cells' size between the padding, on the left
    // half of the screen.
    const Screen screen = ScreenOf(objects, run.frame);
    const RgbaImage& shown = run.frames[2];
    const json& table = ComponentFields(credits, "cellPadding");
    const float padding = table["cellPadding"][1].get<float>();
    const size_t rows = (credits["children"].size() + table["columns"].get<size_t>() - 1) / table["columns"].get<size_t>();
    const float height = rows * (ScaleY(credits["children"][0]) + 2.0f * padding);
    const float y = Y(Object(objects, "Panel")) + Y(credits);
    const int top = int(screen.height - screen.PixelY(y + padding));
    const int bottom = int(screen.height - screen.PixelY(y - height));
    int drawn = 0;
    for (int row = top; row < bottom; ++row)
        for (int x = 0; x < run.frame.width / 2; ++x)
            drawn += Near(PixelAt(shown, x, row), PixelAt(shown, 0, row), 3) ? 0 : 1;
    ASSERT_GT(drawn, 200) << "the credits are drawn at the end";

    const struct
    {
        const RgbaImage* frame;
        int after;
    } shots[] = {{&run.frames[0], 0}, {&run.frames[1], 3}};
    for (const auto& shot : shots)
    {
        const float e = EaseOutAfter(shot.after, duration);
        const int shift = int(std::lround((1.0f - e) * travel * screen.pixelsPerUnit));
        int wrong = 0, probed = 0, glyphs = 0;
        for (int row = top; row < bottom; ++row)
        {
            const Rgb backdrop = PixelAt(shown, 0, row);
            for (int x = shift + 2; x < run.frame.width / 2; ++x)
            {
                // Away from glyph edges, where the slide's sub-pixel part shows.
                const Rgb final = PixelAt(shown, x, row);
                if (!Near(final, PixelAt(shown, x - 2, row), 0) || !Near(final, PixelAt(shown, x + 2, row), 0))
                    continue;
                const Rgb want = {int(std::lround(backdrop.r + (final.r - backdrop.r) * e)),
                                  int(std::lround(backdrop.g + (final.g - backdrop.g) * e)),
                                  int(std::lround(backdrop.b + (final.b - backdrop.b) * e))};
                ++probed;
                glyphs += Near(final, backdrop, 3) ? 0 : 1;
                wrong += Near(PixelAt(*shot.frame, x - shift, row), want, 4) ? 0 : 1;
            }
        }
        EXPECT_GT(probed, 200);
        EXPECT_GT(glyphs, 50) << "probes inside the credits' glyphs";
        EXPECT_EQ(0, wrong) << "pixels off the ease-out curve " << shot.after << " frames after the tap (factor " << e
                            << ", " << shift << " pixels back)";
    }

    // A frame F's sound starts (F - 3) / 30 s into the file.
    const std::vector<int16_t> left = LeftChannel(wav);
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 100)
        ++first;
    const size_t share = 44100 / 30;
    ASSERT_LT(first, left.size()) << "the click sounds";
    EXPECT_EQ(size_t(tap - 3), first / share) << "the click starts in the tap's frame, at sample " << first;
}

// "Online" is switched off: a tap on it changes no pixel, plays nothing and logs nothing.
TEST(OptionsRunTest, ATapOnTheSwitchedOffOnlineButtonDoesNothing)
{
    const json description = Description();
    const json& objects = OptionsObjects(description);
    const int credits = ReleaseOn(objects, "Credits Button"), online = ReleaseOn(objects, "Online Button");
    ASSERT_GT(credits, 0) << "the scenario taps Credits";
    ASSERT_GT(online, credits) << "the scenario taps Online after Credits";
    const std::string folder = MakeTemporaryFolder();
    const std::string wav = folder + "/sound.wav";
    const PlayerRunResult run = RunOptions(folder + "/home", ORVUN_OPTIONS_SCENARIO, online + 5,
                                           {online - 4, online + 4}, {"--audio-out", wav});
    const RgbaImage& before = run.frames[0];
    const RgbaImage& after = run.frames[1];
    // The spinner and the turning cube move on their own: the button and its surroundings do not.
    const Screen screen = ScreenOf(objects, before);
    const json& onlineButton = Object(objects, "Online Button");
    const float x0 = screen.PixelX(X(onlineButton) - 70.0f), x1 = screen.PixelX(X(onlineButton) + 70.0f);
    const float y0 = screen.PixelY(Y(onlineButton) - 25.0f), y1 = screen.PixelY(Y(onlineButton) + 25.0f);
    int moved = 0;
    for (float y = y0; y < y1; y += 1.0f)
        for (float x = x0; x < x1; x += 1.0f)
            moved += Near(At(before, x, y), At(after, x, y), 0) ? 0 : 1;
    EXPECT_EQ(0, moved) << "pixels of the Online button that changed";

    const std::vector<int16_t> left = LeftChannel(wav);
    const size_t share = 44100 / 30;
    int loud = 0;
    for (size_t i = size_t(online - 3 - 2) * share; i < left.size(); ++i)
        loud += std::abs(left[i]) >= 100 ? 1 : 0;
    EXPECT_EQ(0, loud) << "samples sounding from the Online tap on";
    EXPECT_EQ(1u, Count(run.output, "Sample: credits shown")) << "only the earlier Credits tap logged: " << run.output;
}
