// The GUI as the player runs it (GUIGame/Game.json): the camera's GUI layer draws a GUI texture
// nine-sliced over a 32 x 32 frame image (8-pixel blue corners, red edges, a green middle) and a
// pixel-correct GUI text, and a scenario's tap reaches the OnGUI script (GUIGame/GUIProbe.cs) as
// a mouse down and up at the tapped GUI position; a laid-out text field there makes room for the
// text a scenario's input method is composing. Expected pixels come from the placement rules,
// worked out by hand below, not from the renderer. Labels asking the font for new letters
// (GUIGame/LabelProbe.cs), several in the first frame, later ones each in its own frame and some
// large enough to grow the font's texture, show every letter in the frame that asked for it, read
// from the screenshots against FreeType's glyphs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GlyphMask.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

// x, y from the bottom left, as the GUI elements place themselves.
Rgb PixelUp(const RgbaImage& image, int x, int y)
{
    const size_t at = (size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

class GUIRunTest : public testing::Test
{
protected:
    // With firstLabels above 0, the label probe draws that many labels from the first frame on.
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    void Run(const std::string& scenario, int firstLabels = 0)
    {
        if (firstLabels > 0)
        {
            std::filesystem::create_directories(m_Folder + "/home/Library/Preferences");
            std::ofstream(m_Folder + "/home/Library/Preferences/org.orvun.guigame.json")
                << "{\"firstLabels\": {\"type\": \"i\", \"value\": " << firstLabels << "}}\n";
        }
        const std::string scenarioPath = m_Folder + "/scenario.jsonl";
        std::ofstream(scenarioPath) << scenario;
        const int status = RunPlayerProgram(
            {"--home", m_Folder + "/home", "--scenario", scenarioPath, ORVUN_GUI_GAME_BUNDLE}, m_Folder + "/output.txt");
        m_Output = ReadTextFile(m_Folder + "/output.txt");
        ASSERT_EQ(0, status) << m_Output;
        EXPECT_EQ(std::string::npos, m_Output.find("slot empty")) << m_Output;
    }

    // The labels of a frame's screenshot: each text at the pixel size, drawn at GUI pixel
    // (40, top) with the rows' tops spacing apart from 300 down.
    void ExpectLabelsShown(int frame, int pixelSize, int spacing, const std::vector<std::string>& texts)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        RgbaImage shot;
        ASSERT_TRUE(ReadPng(m_Folder + "/shot" + std::to_string(frame) + ".png", shot)) << m_Output;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const int top = 300 + int(i) * spacing;
            const int middleX = 40 + pixelSize * int(texts[i].size()) * 3 / 10;
            ExpectTextShown(shot, {middleX, top + pixelSize * 7 / 10}, pixelSize, texts[i], {1, 1, 1},
                            "the label \"" + texts[i] + "\"");
        }
    }
    // The width times the height of the font's texture the probe said in that frame, 0 unsaid.
    int FontTextureArea(int frame) const
    {
        for (const std::string& line : TextAfterMarker(m_Output, "font texture: "))
        {
            int said = 0, width = 0, height = 0;
            if (std::sscanf(line.c_str(), "%d %dx%d", &said, &width, &height) == 3 && said == frame)
                return width * height;
        }
        return 0;
    }
    // Scenario lines taking the frames' screenshots into the run's folder.
    std::string Screenshots(const std::vector<int>& frames) const
    {
        std::string lines;
        for (int frame : frames)
            lines += "{\"frame\":" + std::to_string(frame) + ",\"screenshot\":\"" + m_Folder + "/shot" +
                     std::to_string(frame) + ".png\"}\n";
        return lines;
    }

    std::string m_Folder;
    std::string m_Output;
};

const std::vector<std::string> kFirstLabels = {"Score 10", "Bulky 23", "Dawn 4", "Mgt 5", "Pvf 6"};
const std::vector<std::string> kFiveLabels = {"Ejqz 7", "RUN 8", "CAFG 9", "dmpsx", "HTLKO"};
constexpr int kLabelSize = 16;  // the built-in font's
constexpr int kLabelSpacing = 60;

TEST_F(GUIRunTest, TheGUILayerDrawsTheNineSlicedTextureAndThePixelCorrectText)
{
    const std::string shot = MakeTemporaryFolder() + "/shot.png";
    Run("{\"frame\":6,\"screenshot\":\"" + shot + "\"}\n{\"frame\":7,\"quit\":true}\n");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(shot, frame)) << m_Output;

    // The texture at (0, 0), scale 0, inset (20, 20, 100, 48): pixels 20..119 across, 20..67 up.
    // The tint 0.5 is the texture as it is. Corners keep 8 pixels; the edges between stretch.
    const struct
    {
        int x, y;
        Rgb expected;
        const char* what;
    } probes[] = {
        {23, 23, {0, 0, 255}, "bottom-left corner"},
        {27, 27, {0, 0, 255}, "the corner's last pixel (8 wide)"},
        {116, 64, {0, 0, 255}, "top-right corner"},
        {112, 60, {0, 0, 255}, "the top-right corner's first pixel"},
        {24, 44, {255, 0, 0}, "left edge, 8 pixels wide"},
        {28, 44, {0, 255, 0}, "the middle right of it"},
        {70, 22, {255, 0, 0}, "bottom edge"},
        {70, 65, {255, 0, 0}, "top edge"},
        {70, 44, {0, 255, 0}, "the stretched middle"},
        {30, 30, {0, 255, 0}, "the middle starts 8 pixels in"},
        {18, 44, {0, 0, 0}, "left of the texture"},
        {121, 44, {0, 0, 0}, "right of it"},
        {70, 69, {0, 0, 0}, "above it"},
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE(probe.what);
        const Rgb pixel = PixelUp(frame, probe.x, probe.y);
        EXPECT_NEAR(probe.expected.r, pixel.r, 3) << probe.x << "," << probe.y;
        EXPECT_NEAR(probe.expected.g, pixel.g, 3) << probe.x << "," << probe.y;
        EXPECT_NEAR(probe.expected.b, pixel.b, 3) << probe.x << "," << probe.y;
    }

    // The text "II" anchored lower left at (0, 0) with the offset (200.4, 100.6): its layout starts
    // at pixel (200, 101). White strokes lie right of x = 200 and above y = 101, never left or below.
    int leftmost = frame.width, lowest = frame.height, lit = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = 180; x < 260; ++x)
        {
            const Rgb pixel = PixelUp(frame, x, y);
            if (pixel.r > 128 && pixel.g > 128 && pixel.b > 128)
            {
                ++lit;
                leftmost = std::min(leftmost, x);
                lowest = std::min(lowest, y);
            }
        }
    ASSERT_GT(lit, 20) << "the text is drawn";
    EXPECT_GE(leftmost, 200);
    EXPECT_LE(leftmost, 200 + 6) << "the first stroke starts at the pen, past the glyph's small bearing";
    EXPECT_GE(lowest, 101 - 1);
}

TEST_F(GUIRunTest, AScenarioTapReachesOnGUIAsAMouseDownAndUpAtItsGUIPosition)
{
    // A tap at (40, 30) points: pixel (80, 60) from the top left on the 2-pixels-a-point screen.
    Run("{\"frame\":4,\"touch\":{\"phase\":\"began\",\"x\":40,\"y\":30}}\n"
        "{\"frame\":6,\"touch\":{\"phase\":\"ended\",\"x\":40,\"y\":30}}\n{\"frame\":9,\"quit\":true}\n");
    const std::vector<std::string> expected = {"down 80,60", "up 80,60", "up 3.402823E+38,3.402823E+38"};
    EXPECT_EQ(expected, TextAfterMarker(m_Output, "gui: ")) << m_Output;
}

TEST_F(GUIRunTest, AFocusedTextFieldMakesRoomForTheScenariosCompositionButKeepsItsText)
{
    // The field's top left is GUI pixel (0, 200): a tap at (5, 105) points focuses it. Composing
    // before the tap finds no focused field; the composition then grows it and ending it shrinks it.
    Run("{\"frame\":2,\"keyboard\":{\"composition\":\"abc\"}}\n"
        "{\"frame\":3,\"keyboard\":{\"composition\":\"\"}}\n"
        "{\"frame\":4,\"touch\":{\"phase\":\"began\",\"x\":5,\"y\":105}}\n"
        "{\"frame\":6,\"touch\":{\"phase\":\"ended\",\"x\":5,\"y\":105}}\n"
        "{\"frame\":9,\"keyboard\":{\"composition\":\"abc\"}}\n"
        "{\"frame\":12,\"keyboard\":{\"composition\":\"abcdef\"}}\n"
        "{\"frame\":15,\"keyboard\":{\"composition\":\"\"}}\n{\"frame\":18,\"quit\":true}\n");
    const std::vector<std::string> lines = TextAfterMarker(m_Output, "field: ");
    ASSERT_EQ(4u, lines.size()) << m_Output;
    std::vector<float> widths;
    for (const std::string& line : lines)
    {
        SCOPED_TRACE(line);
        // Only committed text reaches the field.
        EXPECT_EQ(" hi", line.substr(line.find(' ')));
        widths.push_back(std::stof(line));
    }
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[1], widths[2]);
    EXPECT_FLOAT_EQ(widths[0], widths[3]);
}

// Two labels of new letters in the first frames, then five, then four rows at 64 pixels whose
// glyphs do not fit the font's texture, then the two and the five again, each in its own frame:
// every letter shows in the frame that asked for it, before the texture grew and after.
TEST_F(GUIRunTest, LabelsShowEveryNewLetterInTheFrameThatAsksForItAndAfterTheFontTextureGrows)
{
    Run(Screenshots({3, 6, 8, 10, 12}) + "{\"frame\":13,\"quit\":true}\n", 2);
    EXPECT_EQ(std::string::npos, m_Output.find("OpenGLES error")) << m_Output;
    ExpectLabelsShown(3, kLabelSize, kLabelSpacing, {kFirstLabels[0], kFirstLabels[1]});
    ExpectLabelsShown(6, kLabelSize, kLabelSpacing, kFiveLabels);
    ExpectLabelsShown(8, 64, 140, {"ABCDEFGH", "JKLMNOPQ", "RSTUVWXY", "abdefgjm"});
    EXPECT_GT(FontTextureArea(8), FontTextureArea(6)) << "the large glyphs grew the texture\n" << m_Output;
    ExpectLabelsShown(10, kLabelSize, kLabelSpacing, {kFirstLabels[0], kFirstLabels[1]});
    ExpectLabelsShown(12, kLabelSize, kLabelSpacing, kFiveLabels);
}

TEST_F(GUIRunTest, FiveLabelsOfNewLettersInTheFirstFramesShowEveryLetter)
{
    Run(Screenshots({3}) + "{\"frame\":4,\"quit\":true}\n", 5);
    EXPECT_EQ(std::string::npos, m_Output.find("OpenGLES error")) << m_Output;
    ExpectLabelsShown(3, kLabelSize, kLabelSpacing, kFirstLabels);
}
}  // namespace
