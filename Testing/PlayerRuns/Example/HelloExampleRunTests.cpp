// The getting-started example of Content/Examples/Hello, built by its own build.sh (sox, mcs and
// orvun-content, as a game kept outside this build is) and played by orvun-player headless with
// the example's scenario: a tap at frame 30, the screenshot of frame 60, the end at frame 90.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
// As the example's Scenario.jsonl.
constexpr int kTapFrame = 30;
// The example runs at the default 30 frames a second; frame F is the display link's tick F - 2.
constexpr double kFrameSeconds = 1.0 / 30.0;
constexpr int kOutputRate = 44100;
// The chime of build.sh.
constexpr double kChimeHertz = 660.0;

class HelloExampleRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = MakeTemporaryFolder();
        s_Built = Run("sh '" + std::string(ORVUN_HELLO_EXAMPLE) + "/build.sh' '" + s_Folder + "' '" + ORVUN_BUILD_FOLDER +
                          "' > '" + s_Folder + "/build.txt' 2>&1");
        if (!s_Built)
            return;
        // The scenario's screenshot is a path from the working folder.
        s_Ran = Run("cd '" + s_Folder + "' && '" + ORVUN_PLAYER + "' --home home --scenario '" + ORVUN_HELLO_EXAMPLE +
                    "/Scenario.jsonl' --audio-out Hello.wav Hello.app > output.txt 2>&1");
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Built) << ReadTextFile(s_Folder + "/build.txt");
        ASSERT_TRUE(s_Ran) << ReadTextFile(s_Folder + "/output.txt");
    }

    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    static std::string s_Folder;
    static bool s_Built;
    static bool s_Ran;
};

std::string HelloExampleRunTest::s_Folder;
bool HelloExampleRunTest::s_Built = false;
bool HelloExampleRunTest::s_Ran = false;

struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    size_t pixels = 0;

    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++pixels;
    }
};

TEST_F(HelloExampleRunTest, TheScriptSeesTheScreenAndTheTapAtTheScenariosFrame)
{
    const std::string output = ReadTextFile(s_Folder + "/output.txt");
    // The device profile's screen in pixels; the tap, given in points from the top left at the
    // screen's centre, in pixels; the scenario's frame is Time.frameCount.
    EXPECT_NE(std::string::npos, output.find("Hello: the screen is 640 x 1136 pixels at frame 1\n")) << output;
    EXPECT_NE(std::string::npos, output.find("Hello: tap at (320.0, 568.0) in frame 30\n")) << output;
    // Nothing else is logged: no error or warning of the engine's.
    const std::vector<std::string> expected = {"Hello: the screen is 640 x 1136 pixels at frame 1",
                                               "Hello: tap at (320.0, 568.0) in frame 30"};
    EXPECT_EQ(expected, LogEntryMessages(output)) << output;
}

TEST_F(HelloExampleRunTest, TheFrameShowsTheLitTexturedBoxUnderItsLabel)
{
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(s_Folder + "/Hello.png", frame));
    ASSERT_EQ(640, frame.width);
    ASSERT_EQ(1136, frame.height);
    // The camera's clear colour (0.1, 0.12, 0.2); the label's yellow; the texture's red tiles
    // and its white ones, which the light leaves lighter on one face than on another.
    Box clear, label, red, white;
    int darkestWhite = 255, brightestWhite = 0;
    for (int y = 0; y < frame.height; ++y)
    {
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            const int r = p[0], g = p[1], b = p[2];
            if (std::abs(r - 26) <= 2 && std::abs(g - 31) <= 2 && std::abs(b - 51) <= 2)
                clear.Add(x, y);
            else if (r > 200 && g > 200 && b < 60)
                label.Add(x, y);
            else if (r > g + 60 && g > b)
                red.Add(x, y);
            else if (r > 50 && std::abs(r - g) <= 12 && b >= g && b - g <= 24)
            {
                white.Add(x, y);
                darkestWhite = std::min(darkestWhite, r);
                brightestWhite = std::max(brightestWhite, r);
            }
        }
    }
    const size_t all = size_t(frame.width) * size_t(frame.height);
    EXPECT_GT(clear.pixels, all / 2) << "the background is not the camera's clear colour";
    ASSERT_GT(label.pixels, 5000u) << "no label";
    ASSERT_GT(red.pixels, 10000u) << "no red tiles of the texture";
    ASSERT_GT(white.pixels, 10000u) << "no white tiles of the texture";
    EXPECT_GT(brightestWhite - darkestWhite, 60) << "every face equally bright: the box is not lit";
    // The label is over the box, wider than high; the red and white tiles share one box, under it.
    EXPECT_LT(label.bottom, std::min(red.top, white.top));
    EXPECT_GT(label.right - label.left, 2 * (label.bottom - label.top));
    EXPECT_TRUE(red.left < white.right && white.left < red.right && red.top < white.bottom && white.top < red.bottom);
    EXPECT_TRUE(label.left < red.right && red.left < label.right);
}

TEST_F(HelloExampleRunTest, TheSoundFileHoldsTheChimeFromTheTapsFrame)
{
    std::ifstream in(s_Folder + "/Hello.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    uint16_t channels = 0;
    uint32_t rate = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    ASSERT_EQ(2, channels);
    ASSERT_EQ(uint32_t(kOutputRate), rate);
    std::vector<int16_t> left;
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4)
    {
        int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, 2);
        left.push_back(sample);
    }
    // The run's 88 ticks of the display link.
    EXPECT_NEAR(88 * kFrameSeconds * kOutputRate, double(left.size()), 2.0);

    size_t onset = 0;
    while (onset < left.size() && std::abs(left[onset]) <= 328)
        ++onset;
    ASSERT_LT(onset, left.size()) << "the run was silent";
    // The tap's frame mixes the clock's share that ends at its tick.
    const double tapTick = (kTapFrame - 2) * kFrameSeconds;
    EXPECT_GE(double(onset) / kOutputRate, tapTick - kFrameSeconds - 0.001) << "sounded before the tap";
    EXPECT_LT(double(onset) / kOutputRate, tapTick + 0.001) << "sounded after the tap's frame";

    // A tenth of a second of the tone, loud: its pitch from the sign changes.
    const size_t span = kOutputRate / 10;
    ASSERT_LE(onset + span, left.size());
    int changes = 0;
    double sum = 0.0;
    for (size_t i = onset; i < onset + span; ++i)
    {
        changes += (left[i] < 0) != (left[i + 1] < 0) ? 1 : 0;
        sum += double(left[i]) * left[i];
    }
    EXPECT_NEAR(kChimeHertz, changes / 2.0 * 10.0, kChimeHertz * 0.03);
    EXPECT_GT(std::sqrt(sum / double(span)) / 32768.0, 0.1);
}
}  // namespace
