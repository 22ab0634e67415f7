// A script author's character as the player runs it (CharacterGame/Walker.cs): it walks up a
// wedge of a mesh collider with SimpleMove, standing on it all the way, and stops at its top. A
// red sprite stands for the capsule in the pictures of an orthographic camera looking along +z.
// Behind the camera's far plane a second character (CharacterGame/Runner.cs) walks by Move through
// a trigger sphere, a trigger box without a body, one on a kinematic body and one on a layer the
// layer matrix keeps apart from the character's.
// Beside it, out of the pictures, a cart on four wheel colliders (CharacterGame/Cart.cs) drives
// along +x on its rear wheels, then rolls on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Character/CharacterSteps.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct CartFrame
{
    int frame = 0;
    float rpm = 0.0f, speed = 0.0f;
    int grounded = 0;
};

// The cart's "cart: " lines.
std::vector<CartFrame> CartFrames(const std::string& output)
{
    std::vector<CartFrame> frames;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("cart: ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(6));
        CartFrame frame;
        fields >> frame.frame >> frame.rpm >> frame.speed >> frame.grounded;
        frames.push_back(frame);
    }
    return frames;
}

struct RunnerStep
{
    int frame = 0;
    float x = 0.0f;
    std::vector<std::string> hits;
};

// The runner's "runner: " lines.
std::vector<RunnerStep> RunnerSteps(const std::string& output)
{
    std::vector<RunnerStep> steps;
    for (const std::string& line : TextAfterMarker(output, "runner: "))
    {
        std::istringstream fields(line);
        RunnerStep step;
        fields >> step.frame >> step.x;
        for (std::string hit; fields >> hit;)
            step.hits.push_back(hit);
        steps.push_back(step);
    }
    return steps;
}

// The messages the hearer got about the other, in order, from the "trigger: " lines, with the
// frame of the first.
std::vector<std::string> TriggerMessages(const std::string& output, const std::string& hearer,
                                         const std::string& other, int& firstFrame)
{
    std::vector<std::string> messages;
    for (const std::string& line : TextAfterMarker(output, "trigger: "))
    {
        std::istringstream fields(line);
        int frame = 0;
        std::string who, message, about;
        fields >> frame >> who >> message >> about;
        if (who != hearer || about != other)
            continue;
        if (messages.empty())
            firstFrame = frame;
        messages.push_back(message);
    }
    return messages;
}

constexpr float kWheelRadius = 0.4f;
constexpr int kDriveFrames = 100;

// The camera of the game: at (-1.2, 1), half the picture's height 6.5 units.
constexpr float kCameraX = -1.2f;
constexpr float kCameraY = 1.0f;
constexpr float kHalfHeight = 6.5f;
constexpr int kShotFrames[] = {20, 150};

// Where the red pixels' middle lies in the world; false without red.
bool RedCentre(const RgbaImage& image, float& x, float& y)
{
    double sumX = 0.0, sumY = 0.0;
    long count = 0;
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
        {
            const uint8_t* pixel = &image.pixels[(size_t(row) * image.width + column) * 4];
            if (pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60)
            {
                sumX += column + 0.5;
                sumY += row + 0.5;
                ++count;
            }
        }
    if (count == 0)
        return false;
    const float unitsPerPixel = kHalfHeight / (image.height * 0.5f);
    x = kCameraX + float(sumX / count - image.width * 0.5) * unitsPerPixel;
    y = kCameraY - float(sumY / count - image.height * 0.5) * unitsPerPixel;
    return true;
}

class CharacterRunTest : public testing::Test
{
protected:
    static std::string Run(const std::string& folder)
    {
        const std::string scenario = folder + "/scenario.jsonl";
        FILE* file = std::fopen(scenario.c_str(), "w");
        if (!file)
            return std::string();
        for (int frame : kShotFrames)
            std::fprintf(file, "{\"frame\":%d,\"screenshot\":\"%s/shot%d.png\"}\n", frame, folder.c_str(), frame);
        std::fprintf(file, "{\"frame\":200,\"quit\":true}\n");
        std::fclose(file);
        const std::string outputPath = folder + "/output.txt";
        const int status = RunPlayerProgram({"--home", folder + "/home", "--scenario", scenario,
                                             ORVUN_CHARACTER_GAME_BUNDLE}, outputPath);
        return status == 0 ? ReadTextFile(outputPath) : std::string();
    }
    static void SetUpTestSuite()
    {
        s_Folder = MakeTemporaryFolder();
        s_Output = Run(s_Folder);
        s_Steps = CharacterSteps(s_Output);
        s_Cart = CartFrames(s_Output);
    }

    static std::string s_Folder;
    static std::string s_Output;
    static std::vector<CharacterStep> s_Steps;
    static std::vector<CartFrame> s_Cart;
};

std::string CharacterRunTest::s_Folder;
std::string CharacterRunTest::s_Output;
std::vector<CharacterStep> CharacterRunTest::s_Steps;
std::vector<CartFrame> CharacterRunTest::s_Cart;
}  // namespace

TEST_F(CharacterRunTest, TheCharacterWalksUpTheRampStandingOnItAllTheWay)
{
    ASSERT_GT(s_Steps.size(), 150u) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("Exception")) << s_Output;
    float highest = 0.0f;
    bool touchedRamp = false;
    for (const CharacterStep& step : s_Steps)
    {
        SCOPED_TRACE(step.frame);
        EXPECT_TRUE(step.grounded);
        // The capsule's lowest point rides on the surface, its skin and slope apart.
        EXPECT_NEAR(RampHeight(step.x), step.y, 0.05f);
        EXPECT_GE(step.y, highest - 1e-3f);
        highest = std::max(highest, step.y);
        touchedRamp = touchedRamp || step.hits.find("Ramp") != std::string::npos;
    }
    EXPECT_TRUE(touchedRamp);
    // It stopped at the top.
    const CharacterStep& last = s_Steps.back();
    EXPECT_GE(last.x, 1.6f);
    EXPECT_LT(last.x, 1.7f);
    EXPECT_NEAR(RampHeight(last.x), last.y, 0.05f);
    EXPECT_GT(last.y, 0.85f);
}

TEST_F(CharacterRunTest, TwoRunsWalkAndDriveAlike)
{
    ASSERT_FALSE(s_Steps.empty());
    const std::string output = Run(MakeTemporaryFolder());
    const std::vector<CartFrame> cart = CartFrames(output);
    ASSERT_EQ(s_Cart.size(), cart.size());
    for (size_t i = 0; i < cart.size(); ++i)
    {
        EXPECT_EQ(s_Cart[i].rpm, cart[i].rpm);
        EXPECT_EQ(s_Cart[i].speed, cart[i].speed);
    }
    const std::vector<CharacterStep> again = CharacterSteps(output);
    ASSERT_EQ(s_Steps.size(), again.size());
    for (size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_EQ(s_Steps[i].x, again[i].x);
        EXPECT_EQ(s_Steps[i].y, again[i].y);
        EXPECT_EQ(s_Steps[i].hits, again[i].hits);
    }
}

// The pictures show the capsule where the script said it was: on the floor before the ramp, then
// at the top.
TEST_F(CharacterRunTest, ThePicturesShowTheCapsuleAtTheFootAndAtTheTop)
{
    ASSERT_GT(s_Steps.size(), 150u) << s_Output;
    float lastY = -1.0f;
    for (int frame : kShotFrames)
    {
        SCOPED_TRACE(frame);
        const CharacterStep& step = s_Steps[size_t(frame - 1)];
        ASSERT_EQ(frame, step.frame);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(s_Folder + "/shot" + std::to_string(frame) + ".png", image));
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(RedCentre(image, x, y));
        EXPECT_NEAR(step.x, x, 0.05f);
        // The sprite's middle is a unit above the feet.
        EXPECT_NEAR(step.y + 1.0f, y, 0.05f);
        EXPECT_GT(y, lastY);
        lastY = y;
    }
    EXPECT_LT(s_Steps[19].x, -2.0f) << "at the foot";
    EXPECT_GT(s_Steps[149].y, 0.85f) << "at the top";
}

// The wheels roll without slipping: their rpm is the cart's speed over the wheel's circumference,
// a minute's worth, while the motor drives and after it stops. (In the first frames the cart
// still rocks on its springs, so its middle and its wheels' contacts move apart a little.)
TEST_F(CharacterRunTest, TheCartsRpmFollowsItsSpeed)
{
    ASSERT_GT(s_Cart.size(), 150u) << s_Output;
    float fastest = 0.0f;
    for (const CartFrame& frame : s_Cart)
    {
        SCOPED_TRACE(frame.frame);
        EXPECT_EQ(4, frame.grounded);
        const float fromSpeed = frame.speed / (2.0f * 3.1415927f * kWheelRadius) * 60.0f;
        if (frame.frame >= 10)
        {
            EXPECT_NEAR(fromSpeed, frame.rpm, 0.02f * std::fabs(frame.rpm) + 0.2f);
        }
        fastest = std::max(fastest, frame.speed);
    }
    const CartFrame& driven = s_Cart[size_t(kDriveFrames - 1)];
    EXPECT_GT(driven.speed, 1.0f) << "driven";
    EXPECT_GE(fastest, driven.speed);
    EXPECT_GT(s_Cart.back().speed, 0.9f * driven.speed) << "rolling on";
    EXPECT_LT(s_Cart.back().speed, driven.speed + 0.01f) << "no longer driven";
}

// The runner walks straight on through every trigger, its moves touching the floor alone; each
// trigger it meets and the runner itself hear it enter, stay and leave, in the order it meets
// them; the trigger on the layer its own does not meet hears nothing, nor does the runner of it.
TEST_F(CharacterRunTest, AControllerWalksThroughTriggersThatHearItEnterStayAndLeave)
{
    const std::vector<RunnerStep> steps = RunnerSteps(s_Output);
    ASSERT_GT(steps.size(), 150u) << s_Output;
    for (size_t i = 1; i < steps.size(); ++i)
    {
        SCOPED_TRACE(steps[i].frame);
        EXPECT_GT(steps[i].x, steps[i - 1].x + 0.03f) << "nothing holds it back";
        for (const std::string& hit : steps[i].hits)
            EXPECT_EQ("Floor", hit);
    }
    EXPECT_GT(steps.back().x, 4.0f) << "past the last trigger";
    int lastEntered = 0;
    for (const char* trigger : {"Coin", "Checkpoint", "Lift"})
    {
        SCOPED_TRACE(trigger);
        int triggerFirst = 0, runnerFirst = 0;
        const std::vector<std::string> heard = TriggerMessages(s_Output, trigger, "Runner", triggerFirst);
        const std::vector<std::string> told = TriggerMessages(s_Output, "Runner", trigger, runnerFirst);
        ASSERT_GE(heard.size(), 3u) << s_Output;
        EXPECT_EQ("enter", heard.front());
        EXPECT_EQ("exit", heard.back());
        EXPECT_EQ(std::vector<std::string>(heard.size() - 2, "stay"),
                  std::vector<std::string>(heard.begin() + 1, heard.end() - 1));
        EXPECT_EQ(heard, told) << "the runner hears what the trigger hears";
        EXPECT_EQ(triggerFirst, runnerFirst);
        EXPECT_GT(triggerFirst, lastEntered) << "met in the order of the walk";
        lastEntered = triggerFirst;
    }
    int unused = 0;
    EXPECT_TRUE(TriggerMessages(s_Output, "Ghost", "Runner", unused).empty());
    EXPECT_TRUE(TriggerMessages(s_Output, "Runner", "Ghost", unused).empty());
}
