// The sample's Samples level in whole player runs: the first visit of its scenario
// (Content/Sample/Scenarios/Samples.jsonl) taps "Samples" in the menu, drags the bag's hat onto the shield's cell, where it is refused and
// stays carried under the pointer, then taps the hat's cell, which puts it on the character. Where
// things lie on the screen is worked out from the description (Content/Sample/Sample.json): the
// scale root's height, the objects' positions, the character camera's orthographic size.

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/ToolkitSample/SamplesLevel.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
const int kFrames = 400;
// After the refused drop, after the tap, before the third card's drag, after the cards and after the
// language choice.
const int kCarriedShot = 150;
const int kWornShot = 200;
const int kBeforeFloorShot = 290;
const int kEndShot = 340;
const int kLanguageShot = 375;
const int kOutputRate = 44100;
// The hat's crown stands on its brim above the mount point (Content/Sample/Meshes/Hat.obj).
const float kCrownMiddle = 0.24f;
// Touches are in points, two pixels each, from the top left.
const float kPixelsPerPoint = 2.0f;

struct SamplesRun
{
    std::string output;
    RgbaImage carried, worn, beforeFloor, end, language;
    std::vector<int16_t> left;
};

SamplesRun Play(const std::vector<json>& events)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string scenario = WriteScenario(events, folder);
    SamplesRun run;
    const int status = RunPlayerProgram(
        {"--home", folder + "/home", "--frames", std::to_string(kFrames), "--seed", "161", "--scenario", scenario,
         "--screenshot", std::to_string(kCarriedShot) + ":" + folder + "/carried.png", "--screenshot",
         std::to_string(kWornShot) + ":" + folder + "/worn.png", "--screenshot",
         std::to_string(kBeforeFloorShot) + ":" + folder + "/before.png", "--screenshot",
         std::to_string(kEndShot) + ":" + folder + "/end.png", "--screenshot",
         std::to_string(kLanguageShot) + ":" + folder + "/language.png", "--audio-out", folder + "/mix.wav", ORVUN_SAMPLE_BUNDLE},
        folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/carried.png", run.carried)) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/worn.png", run.worn)) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/before.png", run.beforeFloor)) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/end.png", run.end)) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/language.png", run.language)) << run.output;
    const std::string bytes = ReadTextFile(folder + "/mix.wav");
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4)
    {
        int16_t frame[2];
        std::memcpy(frame, bytes.data() + i, 4);
        run.left.push_back(frame[0]);
    }
    return run;
}

// A sound of the mix: where it starts and its pitch, from the sign changes of its first 50 ms.
struct Sound
{
    size_t start;
    double hertz;
};

// The sounds that start after at least 20 ms of quiet.
std::vector<Sound> SoundsOf(const std::vector<int16_t>& mix)
{
    const int kLoud = 1000;
    const size_t kQuiet = kOutputRate / 50, kWindow = kOutputRate / 20;
    std::vector<Sound> sounds;
    size_t lastLoud = 0;
    bool any = false;
    for (size_t i = 0; i < mix.size(); ++i)
    {
        if (std::abs(mix[i]) <= kLoud)
            continue;
        if (!any || i - lastLoud > kQuiet)
        {
            int changes = 0;
            const size_t end = std::min(mix.size(), i + kWindow);
            for (size_t k = i + 1; k < end; ++k)
                changes += (mix[k] < 0) != (mix[k - 1] < 0) ? 1 : 0;
            sounds.push_back({i, changes * 0.5 * kOutputRate / double(end - i)});
        }
        any = true;
        lastLoud = i;
    }
    return sounds;
}

// The tones of the level's three clips (Content/CMakeLists.txt), told apart by pitch.
std::string NameOf(const Sound& sound)
{
    if (std::fabs(sound.hertz - 1000) < 100)
        return "pick";
    if (std::fabs(sound.hertz - 2000) < 200)
        return "put";
    if (std::fabs(sound.hertz - 250) < 50)
        return "deny";
    return "a tone of " + std::to_string(sound.hertz) + " Hz";
}

// The headless clock mixes a frame's share of a second at the default target frame rate of 30, and
// the mix ends with the run's last frame.
int FrameOf(const SamplesRun& run, const Sound& sound)
{
    const size_t samplesPerFrame = kOutputRate / 30;
    const int firstFrame = kFrames - int(run.left.size() / samplesPerFrame) + 1;
    return firstFrame + int(sound.start / samplesPerFrame);
}

// The releases of the scenario's touches, in order.
std::vector<json> Releases(const std::vector<json>& events)
{
    std::vector<json> releases;
    for (const json& event : events)
        if (event["touch"]["phase"] == "ended")
            releases.push_back(event);
    return releases;
}

// The scenario up to the drop on the shield's cell (without the tap on the hat's), and the same with
// the hat dragged onto the hat's cell instead.
std::vector<json> WithoutTheTap(const std::vector<json>& events)
{
    std::vector<json> cut;
    for (const json& event : events)
        if (event["frame"].get<int>() < 150)
            cut.push_back(event);
    return cut;
}

std::vector<json> StraightOntoTheHatCell(const std::vector<json>& events)
{
    std::vector<json> cut = WithoutTheTap(events);
    const json tap = Releases(events)[2]["touch"];
    cut.back()["touch"]["x"] = tap["x"];
    cut.back()["touch"]["y"] = tap["y"];
    return cut;
}

// A release's place on the screen in pixels, y up.
float ReleaseX(const json& release) { return release["touch"]["x"].get<float>() * kPixelsPerPoint; }
float ReleaseY(const Screen& screen, const json& release)
{
    return screen.height - release["touch"]["y"].get<float>() * kPixelsPerPoint;
}

// Whether some pixel of the rectangle (interface units about a centre) has the colour.
bool ShowsIn(const RgbaImage& frame, const Screen& screen, float x, float y, float halfWidth, float halfHeight,
             const Rgb& colour)
{
    for (float py = screen.UiY(y - halfHeight); py < screen.UiY(y + halfHeight); py += 2)
        for (float px = screen.UiX(x - halfWidth); px < screen.UiX(x + halfWidth); px += 2)
            if (Near(At(frame, px, py), colour, 3))
                return true;
    return false;
}

bool Reddish(const Rgb& c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Bluish(const Rgb& c) { return c.b > 90 && c.b > 2 * c.r; }
}  // namespace

TEST(ToolkitSampleRunTest, TheRefusedHatStaysCarriedAndTheTapOnItsCellPutsItOnTheCharacter)
{
    const json description = Description();
    const json& objects = SamplesObjects(description);
    const Screen screen(objects);
    const std::vector<json> events = FirstVisit();
    const SamplesRun run = Play(events);
    // The menu's link opens the level and its "Back" returns to the menu at the end.
    const size_t opened = run.output.find("Sample: level 4 (Samples) is loaded");
    EXPECT_NE(std::string::npos, opened) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Sample: level 1 (Menu) is loaded", opened)) << run.output;

    // The sounds: taken up while dragging, refused at the drop on the shield's cell, put at the tap.
    const std::vector<Sound> sounds = SoundsOf(run.left);
    std::string heard;
    for (const Sound& sound : sounds)
        heard += NameOf(sound) + " at frame " + std::to_string(FrameOf(run, sound)) + "; ";
    ASSERT_EQ(3u, sounds.size()) << heard;
    EXPECT_EQ("pick", NameOf(sounds[0])) << heard;
    EXPECT_EQ("deny", NameOf(sounds[1])) << heard;
    EXPECT_EQ("put", NameOf(sounds[2])) << heard;
    const int drop = 142, tap = Releases(events)[2]["frame"];
    EXPECT_EQ(drop, FrameOf(run, sounds[1])) << heard;
    EXPECT_EQ(tap, FrameOf(run, sounds[2])) << heard;

    // After the refused drop the hat's icon is under the pointer, over the shield's cell.
    const json& shieldCell = Object(objects, "Shield Cell");
    const Rgb carried = At(run.carried, screen.UiX(X(shieldCell)), screen.UiY(Y(shieldCell)));
    EXPECT_TRUE(Reddish(carried)) << "the carried hat's icon: " << Show(carried);

    // Then the hat sits at its mount point above the head, and the shield worn from the start at its own.
    const json& character = Object(objects, "Character");
    const json& hatPoint = Object(character["children"], "Hat Point");
    const json& shieldPoint = Object(character["children"], "Shield Point");
    const float hatX = screen.WorldX(X(character) + X(hatPoint));
    const float hatY = screen.WorldY(Y(character) + Y(hatPoint) + kCrownMiddle);
    const Rgb hat = At(run.worn, hatX, hatY);
    EXPECT_TRUE(Reddish(hat)) << "the worn hat: " << Show(hat);
    const Rgb shield = At(run.worn, screen.WorldX(X(character) + X(shieldPoint)), screen.WorldY(Y(character) + Y(shieldPoint)));
    EXPECT_TRUE(Bluish(shield)) << "the worn shield: " << Show(shield);
    const json& hatCell = Object(objects, "Hat Cell");
    const Rgb icon = At(run.worn, screen.UiX(X(hatCell)), screen.UiY(Y(hatCell)));
    EXPECT_TRUE(Reddish(icon)) << "the hat cell's icon: " << Show(icon);
    EXPECT_FALSE(Reddish(At(run.worn, screen.UiX(X(shieldCell)), screen.UiY(Y(shieldCell))))) << "no icon is carried";
}

// Without the tap the hat is still carried and nothing is worn on the head; dropped straight onto the
// hat's cell it is put there at once, with no refusal.
TEST(ToolkitSampleRunTest, TheOutcomeFollowsWhereTheHatIsDropped)
{
    const json description = Description();
    const json& objects = SamplesObjects(description);
    const Screen screen(objects);
    const json& character = Object(objects, "Character");
    const json& hatPoint = Object(character["children"], "Hat Point");
    const float hatX = screen.WorldX(X(character) + X(hatPoint));
    const float hatY = screen.WorldY(Y(character) + Y(hatPoint) + kCrownMiddle);

    const SamplesRun refused = Play(WithoutTheTap(FirstVisit()));
    std::vector<Sound> sounds = SoundsOf(refused.left);
    ASSERT_EQ(2u, sounds.size());
    EXPECT_EQ("deny", NameOf(sounds[1]));
    const Rgb head = At(refused.worn, hatX, hatY);
    EXPECT_FALSE(Reddish(head)) << "no hat is worn: " << Show(head);
    const json& shieldCell = Object(objects, "Shield Cell");
    const Rgb still = At(refused.worn, screen.UiX(X(shieldCell)), screen.UiY(Y(shieldCell)));
    EXPECT_TRUE(Reddish(still)) << "the hat is still carried: " << Show(still);

    const SamplesRun straight = Play(StraightOntoTheHatCell(FirstVisit()));
    sounds = SoundsOf(straight.left);
    ASSERT_EQ(2u, sounds.size());
    EXPECT_EQ("pick", NameOf(sounds[0]));
    EXPECT_EQ("put", NameOf(sounds[1]));
    EXPECT_EQ(142, FrameOf(straight, sounds[1]));
    EXPECT_TRUE(Reddish(At(straight.carried, hatX, hatY))) << "the hat is worn";
}

// The tray's cards: the first dragged into zone A stays there; the second, dropped on the tray beside
// the cards (no zone), goes back among them; the third, dropped on the floor, is gone and leaves a
// cube where the pointer let go.
TEST(ToolkitSampleRunTest, ACardLandsInItsZoneGoesBackFromElsewhereAndBecomesACubeOnTheFloor)
{
    const json description = Description();
    const json& objects = SamplesObjects(description);
    const Screen screen(objects);
    const std::vector<json> events = FirstVisit();
    const std::vector<json> releases = Releases(events);
    ASSERT_EQ(9u, releases.size());
    const SamplesRun run = Play(events);

    const json& cards = Object(objects, "Cards");
    std::vector<Rgb> tints;
    std::vector<float> slotX;
    for (const json& card : cards["children"])
    {
        tints.push_back(Bytes(ComponentFields(card, "tint")["tint"]));
        slotX.push_back(X(cards) + X(card));
    }
    const float slotY = Y(cards) + Y(cards["children"][0]);
    const Rgb tray = Bytes(ComponentFields(Object(objects, "Tray"), "tint")["tint"]);
    const json& zoneA = Object(objects, "Zone A");
    const json& zoneFrame = Object(zoneA["children"], "Frame");
    const float zoneHalfWidth = Field(zoneFrame, "m_LocalScale", 0, 1.0f) * 0.5f;
    const float zoneHalfHeight = Field(zoneFrame, "m_LocalScale", 1, 1.0f) * 0.5f;

    EXPECT_FALSE(ShowsIn(run.worn, screen, X(zoneA), Y(zoneA), zoneHalfWidth, zoneHalfHeight, tints[0]))
        << "zone A is empty before the drag";
    EXPECT_TRUE(ShowsIn(run.end, screen, X(zoneA), Y(zoneA), zoneHalfWidth, zoneHalfHeight, tints[0]))
        << "the first card is in zone A";

    // The second card is back in the tray, in its first slot now that the others have left it; where
    // it was let go the tray shows, and the third card's slot is empty.
    const Rgb first = At(run.end, screen.UiX(slotX[0]), screen.UiY(slotY));
    EXPECT_TRUE(Near(first, tints[1], 3)) << "the second card in the first slot: " << Show(first);
    const Rgb letGo = At(run.end, ReleaseX(releases[4]), ReleaseY(screen, releases[4]));
    EXPECT_TRUE(Near(letGo, tray, 3)) << "where the second card was let go: " << Show(letGo);
    for (float x : {slotX[1], slotX[2]})
    {
        const Rgb slot = At(run.end, screen.UiX(x), screen.UiY(slotY));
        EXPECT_TRUE(Near(slot, tray, 3)) << "an empty slot at " << x << ": " << Show(slot);
    }

    // The cube stands where the third card was let go over the floor, which showed there before.
    const Rgb before = At(run.beforeFloor, ReleaseX(releases[5]), ReleaseY(screen, releases[5]));
    const Rgb cube = At(run.end, ReleaseX(releases[5]), ReleaseY(screen, releases[5]));
    EXPECT_FALSE(before.g > 2 * before.r) << "the floor before: " << Show(before);
    EXPECT_TRUE(cube.g > 150 && cube.g > 2 * cube.r && cube.g > 2 * cube.b) << "the cube: " << Show(cube);
    EXPECT_FALSE(ShowsIn(run.end, screen, 0, slotY, 190, 35, tints[2])) << "the third card is gone";
}

// The width in pixels of a label's glyphs along the row at y, between two x of the interface: from the
// first to the last pixel of its tint.
float TextWidth(const RgbaImage& frame, const Screen& screen, const json& label, float atY, float from, float to)
{
    const Rgb tint = Bytes(ComponentFields(label, "tint")["tint"]);
    int first = -1, last = -1;
    const float y = screen.UiY(atY);
    for (int x = int(screen.UiX(from)); x < int(screen.UiX(to)); ++x)
        for (float dy = -6; dy <= 6; dy += 2)
            if (Near(At(frame, float(x), y + dy), tint, 40))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? 0.0f : float(last - first);
}

// Choosing "Deutsch" in the picker relabels the title from the sample's English "Samples" to its German
// "Beispiele" (Content/Sample/Languages), which is longer, and the picker shows the choice.
TEST(ToolkitSampleRunTest, TheLanguageChoiceRelabelsTheTitle)
{
    const json description = Description();
    const json& objects = SamplesObjects(description);
    const Screen screen(objects);
    const SamplesRun run = Play(FirstVisit());
    const json& title = Object(objects, "Title");
    const json& picker = Object(objects, "Language");
    const float english = TextWidth(run.end, screen, title, Y(title), -200, X(picker));
    const float german = TextWidth(run.language, screen, title, Y(title), -200, X(picker));
    const float glyph = Field(title, "m_LocalScale", 1, 1.0f) * screen.uiPixels * 0.5f;
    EXPECT_GT(english, 3 * glyph) << "the English title is shown";
    EXPECT_GT(german, english + 8) << "the German title is longer: " << english << " then " << german;
    const json& value = Object(picker["children"], "Value");
    const float valueY = Y(picker) + Y(value);
    const float chosenBefore = TextWidth(run.end, screen, value, valueY, X(picker), 200);
    const float chosenAfter = TextWidth(run.language, screen, value, valueY, X(picker), 200);
    EXPECT_GT(chosenAfter, chosenBefore + 8) << "Deutsch is longer than English: " << chosenBefore << " then " << chosenAfter;
}
