// The sample's dancer played by the player program: its "Dance" clip runs through the player
// loop's legacy animation, poses the skinned body's bones and sends its step event to the
// dancer's scripts once a cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
struct Rotation
{
    float x, y, z, w;
};

// The keys of the sample's Dance clip (Content/Sample/Sample.json): one-second loops, keys at 0,
// 0.5 and 1 with flat slopes.
const Rotation kHipsKeys[] = {{0, 0, -0.0697565f, 0.9975641f}, {0, 0, 0.0697565f, 0.9975641f},
                              {0, 0, -0.0697565f, 0.9975641f}};
const Rotation kChestKeys[] = {{0, 0, 0.5f, 0.8660254f}, {0, 0, 0.3420201f, 0.9396926f}, {0, 0, 0.5f, 0.8660254f}};

// The clip by hand: the loop's time, the Hermite segment with flat slopes per component, then
// normalised as the blend of one state normalises.
Rotation Evaluate(const Rotation (&keys)[3], double time)
{
    const double local = time - std::floor(time);
    const int segment = local < 0.5 ? 0 : 1;
    const float s = float((local - 0.5 * segment) / 0.5);
    const float h = s * s * (3 - 2 * s);
    const Rotation& a = keys[segment];
    const Rotation& b = keys[segment + 1];
    Rotation q = {a.x + (b.x - a.x) * h, a.y + (b.y - a.y) * h, a.z + (b.z - a.z) * h, a.w + (b.w - a.w) * h};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void ExpectRotation(const Rotation& expected, const Rotation& logged, const std::string& what)
{
    EXPECT_NEAR(expected.x, logged.x, 2e-5f) << what;
    EXPECT_NEAR(expected.y, logged.y, 2e-5f) << what;
    EXPECT_NEAR(expected.z, logged.z, 2e-5f) << what;
    EXPECT_NEAR(expected.w, logged.w, 2e-5f) << what;
}
}  // namespace

TEST(DanceRunTest, TheDancersBonesFollowTheDanceClipAndItStepsOnceACycle)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "240", ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");

    const std::vector<std::string> poses = TextAfterPrefix(output, "Dance: ");
    ASSERT_EQ(2u, poses.size()) << output;
    const int frames[] = {60, 120};
    for (size_t i = 0; i < poses.size(); ++i)
    {
        int frame = 0;
        double time = 0;
        Rotation hips{}, chest{};
        ASSERT_EQ(10, std::sscanf(poses[i].c_str(), "frame %d time %lf hips %f %f %f %f chest %f %f %f %f", &frame,
                                  &time, &hips.x, &hips.y, &hips.z, &hips.w, &chest.x, &chest.y, &chest.z, &chest.w))
            << poses[i];
        EXPECT_EQ(frames[i], frame);
        EXPECT_GT(time, 1.0) << poses[i];
        ExpectRotation(Evaluate(kHipsKeys, time), hips, poses[i] + " (hips)");
        ExpectRotation(Evaluate(kChestKeys, time), chest, poses[i] + " (chest)");
    }

    // The event at a quarter of each one-second cycle: 30 frames of the virtual clock apart.
    std::vector<int> steps;
    for (const std::string& line : TextAfterPrefix(output, "Stage: step at frame "))
    {
        int frame = 0;
        char foot[16] = {};
        ASSERT_EQ(2, std::sscanf(line.c_str(), "%d with the %15s foot", &frame, foot)) << line;
        EXPECT_STREQ("right", foot);
        steps.push_back(frame);
    }
    ASSERT_GE(steps.size(), 4u) << output;
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(30, steps[i] - steps[i - 1]) << "steps " << steps[i - 1] << " and " << steps[i];
}

namespace
{
struct LoggedState
{
    std::string name;
    bool on = false;
    float time = 0;
    float weight = 0;
};

struct FadeLine
{
    int frame = 0;
    float sinceFade = -1;
    std::vector<LoggedState> states;

    const LoggedState* Find(const std::string& name) const
    {
        for (const LoggedState& state : states)
            if (state.name == name)
                return &state;
        return nullptr;
    }
};

// "frame N[ after S s] | name on|off time T weight W | ..."
bool ParseFadeLine(const std::string& text, FadeLine& line)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const size_t bar = text.find(" | ", start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 3;
    }
    if (std::sscanf(parts[0].c_str(), "frame %d after %f s", &line.frame, &line.sinceFade) < 1)
        return false;
    for (size_t i = 1; i < parts.size(); ++i)
    {
        char name[32] = {};
        char on[4] = {};
        LoggedState state;
        if (std::sscanf(parts[i].c_str(), "%31s %3s time %f weight %f", name, on, &state.time, &state.weight) != 4)
            return false;
        state.name = name;
        state.on = std::string(on) == "on";
        line.states.push_back(state);
    }
    return true;
}

// The fade's lines from the cross-fade's frame on: the incoming clip reaches weight 1 within the
// fade's 0.3 s, and from then on the outgoing one is stopped.
void ExpectCrossFade(const std::vector<FadeLine>& lines, int fadeFrame, const std::string& from, const std::string& to)
{
    SCOPED_TRACE("cross-fade to " + to + " at frame " + std::to_string(fadeFrame));
    bool arrived = false;
    float previous = -1;
    for (const FadeLine& line : lines)
    {
        if (line.frame < fadeFrame || line.frame > fadeFrame + 60)
            continue;
        const LoggedState* incoming = line.Find(to);
        const LoggedState* outgoing = line.Find(from);
        ASSERT_TRUE(incoming && outgoing) << "frame " << line.frame;
        EXPECT_TRUE(incoming->on) << "frame " << line.frame;
        EXPECT_GE(incoming->weight, previous) << "frame " << line.frame;
        previous = incoming->weight;
        if (!arrived && incoming->weight >= 0.9999f)
        {
            arrived = true;
            EXPECT_GE(line.sinceFade, 0.0f) << "frame " << line.frame;
            EXPECT_LE(line.sinceFade, 0.3001f) << "frame " << line.frame;
        }
        if (arrived)
        {
            EXPECT_FALSE(outgoing->on) << "frame " << line.frame;
            EXPECT_EQ(0.0f, outgoing->weight) << "frame " << line.frame;
        }
    }
    EXPECT_TRUE(arrived);
}
}  // namespace

TEST(DanceRunTest, TheStagePosesTheDancerAndCrossFadesToASwayAndBackAlikeOnEveryRun)
{
    std::string fades[2];
    for (std::string& fadeLog : fades)
    {
        const std::string folder = MakeTemporaryFolder();
        ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "400", ORVUN_SAMPLE_BUNDLE},
                                      folder + "/output.txt"));
        const std::string output = ReadTextFile(folder + "/output.txt");
        for (const std::string& line : TextAfterPrefix(output, "Fade: "))
            fadeLog += line + "\n";

        // The pose of the dance's time 0.25, sampled before it plays.
        const std::vector<std::string> poses = TextAfterPrefix(output, "Pose: ");
        ASSERT_EQ(2u, poses.size()) << output;
        Rotation hips{}, chest{};
        ASSERT_EQ(8, std::sscanf(poses[0].c_str(), "Dance at 0.25 hips %f %f %f %f chest %f %f %f %f", &hips.x, &hips.y,
                                 &hips.z, &hips.w, &chest.x, &chest.y, &chest.z, &chest.w))
            << poses[0];
        ExpectRotation(Evaluate(kHipsKeys, 0.25), hips, "posed hips");
        ExpectRotation(Evaluate(kChestKeys, 0.25), chest, "posed chest");
        // Frames 0 to 30 at 60 a second and the loop frame's 1/60 s.
        EXPECT_EQ("2 clips, Sway lasts 0.5167", poses[1]);
    }
    EXPECT_EQ(fades[0], fades[1]) << "the two runs read the same states";

    std::vector<FadeLine> lines;
    std::istringstream stream(fades[0]);
    for (std::string text; std::getline(stream, text);)
    {
        FadeLine line;
        ASSERT_TRUE(ParseFadeLine(text, line)) << text;
        ASSERT_EQ(2u, line.states.size()) << text;
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    for (const FadeLine& line : lines)
    {
        if (line.frame >= 240)
            continue;
        SCOPED_TRACE(line.frame);
        EXPECT_TRUE(line.Find("Dance")->on);
        EXPECT_EQ(1.0f, line.Find("Dance")->weight);
        EXPECT_FALSE(line.Find("Sway")->on);
    }
    ExpectCrossFade(lines, 240, "Dance", "Sway");
    ExpectCrossFade(lines, 360, "Sway", "Dance");
    // The times read back move on with the frames: the sway began two seconds before frame 300.
    const auto at300 = std::find_if(lines.begin(), lines.end(), [](const FadeLine& line) { return line.frame == 300; });
    ASSERT_NE(lines.end(), at300);
    EXPECT_NEAR(2.0f, at300->Find("Sway")->time, 1e-4f);
}
