// The Options screen's value controls in whole player runs of the built sample: a variant of its
// scenario (Content/Sample/Scenarios/OptionsValues.jsonl) taps the volume slider at 75 % of its track, turns
// "Vibration" off and on, taps "Hard", opens the language list and taps "Deutsch". Every probed pixel
// is worked out from the description (Content/Sample/Sample.json), the block typeface and the
// language file Content/Sample/Languages/Deutsch.txt.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

namespace
{
using nlohmann::json;

struct PlayerResult
{
    std::string output;
    RgbaImage frame;
};

PlayerResult PlayOptions(const std::string& home, const std::string& scenario, int frames, int shot)
{
    const std::string folder = MakeTemporaryFolder();
    PlayerResult run;
    const int status = RunPlayerProgram({"--home", home, "--frames", std::to_string(frames), "--screenshot",
                                         std::to_string(shot) + ":" + folder + "/values.png", "--scenario", scenario,
                                         ORVUN_SAMPLE_BUNDLE},
                                        folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    EXPECT_TRUE(ReadPng(folder + "/values.png", run.frame)) << run.output;
    return run;
}

const json& LevelObjects(const json& description)
{
    for (const json& level : description["levels"])
        if (level.value("scene", "") == "Assets/Scenes/Options.scene")
            return level["objects"];
    throw std::runtime_error("the description has no Options level");
}

// The object at the path of names, with the sum of the positions down to it.
const json& At(const json& objects, const std::vector<std::string>& path, float& x, float& y)
{
    const json* level = &objects;
    const json* found = nullptr;
    for (const std::string& name : path)
    {
        found = nullptr;
        for (const json& object : *level)
            if (object.value("name", "") == name)
                found = &object;
        if (!found)
            throw std::runtime_error("the description has no object " + name);
        x += Field(*found, "m_LocalPosition", 0, 0.0f);
        y += Field(*found, "m_LocalPosition", 1, 0.0f);
        level = found->contains("children") ? &(*found)["children"] : nullptr;
    }
    return *found;
}

// The German file's texts by key, read as the toolkit reads it: the byte-order mark skipped.
std::map<std::string, std::string> German()
{
    std::string path = ORVUN_SAMPLE_DESCRIPTION;
    path = path.substr(0, path.rfind('/')) + "/Languages/Deutsch.txt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    EXPECT_EQ(0u, text.rfind("\xEF\xBB\xBF", 0)) << "the file keeps its byte-order mark";
    text = text.substr(3);
    std::map<std::string, std::string> pairs;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t sign = line.find('=');
        if (line.rfind("//", 0) == 0 || sign == std::string::npos)
            continue;
        pairs[line.substr(0, sign)] = line.substr(sign + 1);
    }
    return pairs;
}

struct Screen
{
    float pixelsPerUnit, width, height;

    Rgb Pixel(const RgbaImage& frame, float x, float y) const
    {
        const float px = width * 0.5f + x * pixelsPerUnit;
        const float py = height * 0.5f + y * pixelsPerUnit;
        return PixelAt(frame, int(px), frame.height - 1 - int(py));
    }

    // The backdrop changes only down the screen: its colour in the row, at the screen's left edge.
    Rgb Backdrop(const RgbaImage& frame, float y) const
    {
        return PixelAt(frame, 1, frame.height - 1 - int(height * 0.5f + y * pixelsPerUnit));
    }
};

std::string Show(const Rgb& c)
{
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Every glyph of the text in the label's tint at its middle row, and what is under the label (the
// widget given, else the backdrop) one advance after the last: the shown text has exactly the text's
// length. The typeface's glyphs are solid blocks.
void ExpectText(const PlayerResult& run, const Screen& screen, const json& objects, const std::vector<std::string>& path,
                const std::string& text, const Rgb* under)
{
    float x = 0.0f, y = 0.0f;
    const json& label = At(objects, path, x, y);
    const json& fields = ComponentFields(label, "content");
    const json& glyphs = ComponentFields(*FindObject(objects, "Fonts"), "glyphData")["glyphData"];
    const json& glyph = glyphs["glyphs"][int('A') - 32];
    const float unit = Field(label, "m_LocalScale", 1, 1.0f) / glyphs["fontSize"].get<float>();
    // Pivot 0 is the top left, 3 the middle of the left side.
    const float lineTop = fields["pivotPoint"].get<int>() == 0 ? y : y + Field(label, "m_LocalScale", 1, 1.0f) * 0.5f;
    const float middle = lineTop - (glyph["offsetY"].get<float>() + glyph["height"].get<float>() * 0.5f) * unit;
    const float advance = glyph["advance"].get<float>() * unit;
    const Rgb tint = Bytes(fields["tint"]);
    const std::string what = path.back() + " '" + text + "'";
    for (size_t k = 0; k < text.size(); ++k)
    {
        if (text[k] == ' ')
            continue;
        const float centre = x + k * advance + (glyph["offsetX"].get<float>() + glyph["width"].get<float>() * 0.5f) * unit;
        const Rgb c = screen.Pixel(run.frame, centre, middle);
        EXPECT_TRUE(Near(c, tint, 3)) << what << " glyph " << k << ": " << Show(c);
    }
    const Rgb after = screen.Pixel(run.frame, x + text.size() * advance + advance * 0.5f, middle);
    const Rgb expected = under ? *under : screen.Backdrop(run.frame, middle);
    EXPECT_TRUE(Near(after, expected, 3)) << what << ": nothing after the text, but " << Show(after);
}

struct Expected
{
    std::vector<std::string> path;
    std::string key;
    std::vector<std::string> under;  // the widget behind the label, when not the backdrop
};

const std::vector<Expected>& Labels()
{
    static const std::vector<Expected> labels = {
        {{"UI Root", "Panel", "Title"}, "Options", {}},
        {{"Values", "Panel", "Volume Label"}, "Volume", {}},
        {{"Values", "Panel", "Vibration", "Label"}, "Vibration", {}},
        {{"Values", "Panel", "Difficulty Label"}, "Difficulty", {}},
        {{"Values", "Panel", "Difficulty", "Easy", "Label"}, "Easy", {}},
        {{"Values", "Panel", "Difficulty", "Normal", "Label"}, "Normal", {}},
        {{"Values", "Panel", "Difficulty", "Hard", "Label"}, "Hard", {}},
        {{"Values", "Panel", "Language Label"}, "Language", {}},
        {{"Values", "Panel", "Language", "Value"}, "Deutsch", {"Values", "Panel", "Language", "Box"}},
    };
    return labels;
}

json Description()
{
    std::ifstream in(ORVUN_SAMPLE_DESCRIPTION);
    return json::parse(in);
}

// The German labels, the chosen "Hard" and the fill at the slider's value with its tint: the gradient
// red, yellow, green at that value.
void ExpectGermanScreen(const PlayerResult& run, float volume)
{
    const json description = Description();
    const json& objects = LevelObjects(description);
    const Screen screen{run.frame.height / 720.0f, float(run.frame.width), float(run.frame.height)};
    const std::map<std::string, std::string> german = German();
    for (const Expected& label : Labels())
    {
        ASSERT_TRUE(german.count(label.key)) << label.key;
        float ux = 0.0f, uy = 0.0f;
        const Rgb under =
            label.under.empty() ? Rgb{} : Bytes(ComponentFields(At(objects, label.under, ux, uy), "tint")["tint"]);
        ExpectText(run, screen, objects, label.path, german.at(label.key), label.under.empty() ? nullptr : &under);
    }

    for (const char* member : {"Easy", "Normal", "Hard"})
    {
        float bx = 0.0f, by = 0.0f, mx = 0.0f, my = 0.0f;
        const json& box = At(objects, {"Values", "Panel", "Difficulty", member, "Box"}, bx, by);
        const json& mark = At(objects, {"Values", "Panel", "Difficulty", member, "Mark"}, mx, my);
        const float centre = mx + Field(mark, "m_LocalScale", 0, 1.0f) * 0.5f;
        const Rgb c = screen.Pixel(run.frame, centre, my);
        const bool on = std::string(member) == "Hard";
        const Rgb expected = Bytes(ComponentFields(on ? mark : box, "tint")["tint"]);
        EXPECT_TRUE(Near(c, expected, 3)) << member << (on ? " shows its mark: " : " shows no mark: ") << Show(c);
    }

    float x = 0.0f, y = 0.0f;
    const json& track = At(objects, {"Values", "Panel", "Volume", "Track"}, x, y);
    const float length = Field(track, "m_LocalScale", 0, 1.0f);
    const float end = x + length * volume;
    const float v = volume * 2.0f;
    const int i = int(std::floor(v));
    const float colours[3][3] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.9215686f, 0.015686275f}, {0.0f, 1.0f, 0.0f}};
    const float f = v - i;
    const int j = i + 1 < 3 ? i + 1 : i;
    const Rgb fill = {int(std::lround((colours[i][0] + (colours[j][0] - colours[i][0]) * f) * 255.0f)),
                      int(std::lround((colours[i][1] + (colours[j][1] - colours[i][1]) * f) * 255.0f)),
                      int(std::lround((colours[i][2] + (colours[j][2] - colours[i][2]) * f) * 255.0f))};
    const Rgb inside = screen.Pixel(run.frame, end - 3.0f, y);
    const Rgb beyond = screen.Pixel(run.frame, end + 3.0f, y);
    EXPECT_TRUE(Near(inside, fill, 3)) << "the fill before " << end << ": " << Show(inside);
    EXPECT_TRUE(Near(beyond, Bytes(ComponentFields(track, "tint")["tint"]), 3)) << "the track after it: " << Show(beyond);
}

}  // namespace

// The first run: the tap at 75 % announces 0.75 once (5 steps), "Hard" turns "Normal" off first, the
// second tap on "Vibration" turns it on and the host counts one vibration, and "Deutsch" relabels the screen.
TEST(OptionsRunTest, ValueControlsAnnounceTheirChangesAndTheListRelabelsTheScreen)
{
    const std::string home = MakeTemporaryFolder() + "/home";
    const PlayerResult first = PlayOptions(home, ORVUN_OPTIONS_VALUES_SCENARIO, 200, 190);
    EXPECT_EQ(1u, Count(first.output, "Sample: volume 0.75\n")) << first.output;
    const size_t tapped = first.output.find("Sample: volume 0.75");
    const size_t normalOff = first.output.find("Sample: Normal off", tapped);
    const size_t hardOn = first.output.find("Sample: Hard on", tapped);
    ASSERT_NE(std::string::npos, normalOff) << first.output;
    ASSERT_NE(std::string::npos, hardOn) << first.output;
    EXPECT_LT(normalOff, hardOn) << "Normal announces its off before Hard its on";
    EXPECT_EQ(1u, Count(first.output, "Sample: vibration off")) << first.output;
    EXPECT_EQ(1u, Count(first.output, "Sample: vibration on")) << first.output;
    EXPECT_EQ(1u, Count(first.output, "Vibrate: ")) << "the host counted one vibration: " << first.output;
    EXPECT_LT(first.output.find("Sample: vibration on"), first.output.find("Vibrate: 1\n")) << first.output;
    EXPECT_EQ(1u, Count(first.output, "Sample: language Deutsch")) << first.output;
    ExpectGermanScreen(first, 0.75f);

    // The same home again, only opening the screen: the choices come back before the first drawn frame.
    std::vector<std::string> openOnly;
    std::ifstream in(ORVUN_OPTIONS_VALUES_SCENARIO);
    for (std::string line; std::getline(in, line) && openOnly.size() < 2;)
        openOnly.push_back(line);
    const std::string path = MakeTemporaryFolder() + "/open.jsonl";
    std::ofstream out(path);
    for (const std::string& line : openOnly)
        out << line << "\n";
    out.close();
    const int loaded = 80;
    const PlayerResult second = PlayOptions(home, path, loaded + 2, loaded);
    EXPECT_NE(std::string::npos, second.output.find("Sample: level 3 (Options) is loaded")) << second.output;
    EXPECT_EQ(0u, Count(second.output, "Sample: vibration")) << "no vibration at start";
    EXPECT_EQ(0u, Count(second.output, "Vibrate: ")) << "the host counted none: " << second.output;
    ExpectGermanScreen(second, 0.75f);
}
