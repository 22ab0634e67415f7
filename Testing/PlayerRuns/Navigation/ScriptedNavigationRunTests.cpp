// Navigation driven by a game's script in the player program (ScriptedNavigationGame/Game.json): the
// content tool baked a 20 x 20 floor with a wall along x = 10 (z 0..16, open beyond), and an island
// beyond a gap at z = 20 that a link at x = 3 crosses. The script (Crowd.cs) sends six agents from
// the left of the wall to goals on its right at frame 5, one to the island over the link, and one
// standing far off the mesh; at frame 200 it moves a carving crate onto their way down the right
// side. The run logs the agents once a second, their arrivals and the link taken, and takes
// top-down screenshots in which the agents are green and the wall white. Another script
// (ShortLink.cs) makes a link from the floor's tile (0, 1) across the tile border at x = 16 to
// an end 0.2 m farther from the island's walkable edge (z 22.6) than the agent radius: it is not
// built, and says so once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
const int kShotFrames[] = {10, 150, 300, 600};
constexpr int kLastFrame = 900;
constexpr int kCrateMovedAt = 200;
// Agent radius less 0.05: how far a logged centre must keep from a footprint.
constexpr float kClearance = 0.45f;
// The top camera of Game.json: above (10, 12), looking down with +z up the screen.
constexpr float kCameraX = 10, kCameraZ = 12, kOrthographicSize = 18;

struct Box
{
    float minX, maxX, minZ, maxZ;
    bool Contains(float x, float z, float grow) const
    {
        return x > minX - grow && x < maxX + grow && z > minZ - grow && z < maxZ + grow;
    }
};
const Box kWall = {9.5f, 10.5f, 0, 16};
const Box kCrate = {13, 17, 9.5f, 10.5f};  // from frame 200

struct Sample
{
    std::string agent;
    int frame = 0;
    float x = 0, y = 0, z = 0;
};

struct Arrival
{
    int frame = 0;
    float x = 0, z = 0, goalX = 0, goalZ = 0, stopping = 0;
};

struct ScriptedRun
{
    std::string output;
    std::string log;  // every tagged line, in order
    std::vector<Sample> samples;
    std::map<std::string, Arrival> arrivals;
    std::vector<std::string> links;
    std::vector<std::string> corners;
    std::map<int, std::map<std::string, std::vector<float>>> paths;  // by frame and agent: x y z each
    std::map<int, std::string> shots;
};

// Whether a leg of the path (corners x y z each) passes through the box grown by grow, in x-z.
bool CrossesBox(const std::vector<float>& corners, const Box& box, float grow)
{
    for (size_t i = 0; i + 5 < corners.size(); i += 3)
    {
        const float ax = corners[i], az = corners[i + 2], dx = corners[i + 3] - ax, dz = corners[i + 5] - az;
        // The leg's part within the slabs of both axes.
        float t0 = 0, t1 = 1;
        const float starts[2] = {ax, az}, deltas[2] = {dx, dz};
        const float lows[2] = {box.minX - grow, box.minZ - grow}, highs[2] = {box.maxX + grow, box.maxZ + grow};
        for (int k = 0; k < 2 && t0 <= t1; ++k)
        {
            if (deltas[k] == 0)
            {
                if (starts[k] <= lows[k] || starts[k] >= highs[k])
                    t1 = -1;
                continue;
            }
            float enter = (lows[k] - starts[k]) / deltas[k], leave = (highs[k] - starts[k]) / deltas[k];
            if (enter > leave)
                std::swap(enter, leave);
            t0 = std::max(t0, enter);
            t1 = std::min(t1, leave);
        }
        if (t0 < t1)
            return true;
    }
    return false;
}

// "agent: Agent A frame 60 at x y z status S remaining R" and "arrived: Agent A frame F at x y z
// goal x y z stopping s": the name is two words.
std::istringstream AfterName(const std::string& line, const std::string& tag, std::string& name)
{
    std::istringstream in(line.substr(tag.size()));
    std::string second;
    in >> name >> second;
    name += " " + second;
    return in;
}

ScriptedRun Play()
{
    ScriptedRun run;
    const std::string folder = MakeTemporaryFolder();
    std::string scenario;
    for (int frame : kShotFrames)
    {
        run.shots[frame] = folder + "/frame" + std::to_string(frame) + ".png";
        scenario += "{\"frame\":" + std::to_string(frame) + ",\"screenshot\":\"" + run.shots[frame] + "\"}\n";
    }
    scenario += "{\"frame\":" + std::to_string(kLastFrame) + ",\"quit\":true}\n";
    std::ofstream(folder + "/scenario.jsonl") << scenario;
    const int status = RunPlayerProgram({"--home", folder + "/home", "--scenario", folder + "/scenario.jsonl",
                                         ORVUN_SCRIPTED_NAVIGATION_GAME_BUNDLE},
                                        folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    EXPECT_EQ(0, status) << run.output;
    run.log += LinesStartingWith(run.output, {"agent: ", "arrived: ", "link: ", "corners: ", "path: ", "crate: ", "goal: "});
    for (const std::string& line : TextLines(LinesStartingWith(run.output, "agent: ")))
    {
        Sample sample;
        std::istringstream in = AfterName(line, "agent: ", sample.agent);
        std::string word;
        in >> word >> sample.frame >> word >> sample.x >> sample.y >> sample.z;
        run.samples.push_back(sample);
    }
    for (const std::string& line : TextLines(LinesStartingWith(run.output, "arrived: ")))
    {
        std::string name, word;
        Arrival arrival;
        float y = 0;
        std::istringstream in = AfterName(line, "arrived: ", name);
        in >> word >> arrival.frame >> word >> arrival.x >> y >> arrival.z >> word >> arrival.goalX >> y >>
            arrival.goalZ >> word >> arrival.stopping;
        run.arrivals[name] = arrival;
    }
    for (const std::string& line : TextLines(LinesStartingWith(run.output, "path: ")))
    {
        std::string name, word;
        int frame = 0;
        std::istringstream in = AfterName(line, "path: ", name);
        in >> word >> frame;
        std::vector<float>& corners = run.paths[frame][name];
        for (float v; in >> v;)
            corners.push_back(v);
    }
    run.links = TextLines(LinesStartingWith(run.output, "link: "));
    run.corners = TextLines(LinesStartingWith(run.output, "corners: "));
    return run;
}

struct Pixel
{
    int x, y;
};

Pixel Project(const RgbaImage& image, float worldX, float worldZ)
{
    const float aspect = float(image.width) / float(image.height);
    return {int((0.5f + (worldX - kCameraX) / (2.0f * kOrthographicSize * aspect)) * image.width),
            int((0.5f - (worldZ - kCameraZ) / (2.0f * kOrthographicSize)) * image.height)};
}

bool IsAgentGreen(const RgbaImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return p[0] < 60 && p[1] > 200 && p[2] < 60;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ScriptedNavigationRunTest, AScriptSendsTheCrowdRoundTheWallAndTheMovedCrateToItsGoals)
{
    const ScriptedRun run = Play();
    if (HasFailure())
        return;

    // The agent far off the mesh cannot be sent, and says why.
    EXPECT_NE(std::string::npos, run.output.find("\"SetDestination\" can only be called on an active agent that has "
                                                 "been placed on a NavMesh."))
        << run.output;
    EXPECT_NE(std::string::npos, run.log.find("goal: Agent Off was not sent")) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("crate: moved to 15.000 0.500 10.000 at frame 200")) << run.log;

    // The first agent's path turns at the wall's open end.
    ASSERT_EQ(1u, run.corners.size()) << run.log;
    std::istringstream corners(run.corners[0].substr(std::string("corners: Agent A").size()));
    std::vector<float> values;
    for (float v; corners >> v;)
        values.push_back(v);
    ASSERT_GE(values.size(), 9u) << run.corners[0];
    EXPECT_NEAR(2.0f, values[0], 0.2f) << "from Agent A's start";
    EXPECT_NEAR(18.0f, values[values.size() - 3], 0.2f) << "to its goal";
    bool roundTheEnd = false;
    for (size_t i = 2; i < values.size(); i += 3)
        roundTheEnd = roundTheEnd || values[i] > 16;
    EXPECT_TRUE(roundTheEnd) << run.corners[0];

    // No logged centre inside the wall, nor inside the crate once it stands on the way.
    ASSERT_GE(run.samples.size(), 7u * 10u) << run.log;
    for (const Sample& s : run.samples)
    {
        EXPECT_FALSE(kWall.Contains(s.x, s.z, kClearance)) << s.agent << " at frame " << s.frame;
        if (s.frame >= kCrateMovedAt)
        {
            EXPECT_FALSE(kCrate.Contains(s.x, s.z, kClearance)) << s.agent << " at frame " << s.frame;
        }
    }
    // The crate came onto the agents' way: paths planned before it crossed its footprint, and the
    // same agents' paths half a second after it came go round its grown footprint.
    ASSERT_EQ(1u, run.paths.count(199)) << run.log;
    ASSERT_EQ(1u, run.paths.count(230)) << run.log;
    const auto& replannedPaths = run.paths.at(230);
    int replanned = 0;
    for (const auto& [agent, before] : run.paths.at(199))
    {
        SCOPED_TRACE(agent);
        if (!CrossesBox(before, kCrate, 0))
            continue;
        ASSERT_EQ(1u, replannedPaths.count(agent)) << run.log;
        const std::vector<float>& after = replannedPaths.at(agent);
        EXPECT_FALSE(CrossesBox(after, kCrate, kClearance)) << run.log;
        ++replanned;
    }
    EXPECT_GE(replanned, 3) << run.log;

    // Every placed agent arrives, within its stopping distance of its goal, before the last frame.
    for (const char* name : {"Agent A", "Agent B", "Agent C", "Agent D", "Agent E", "Agent F", "Agent L"})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(1u, run.arrivals.count(name)) << run.log;
        const Arrival& a = run.arrivals.at(name);
        EXPECT_LT(a.frame, kLastFrame);
        EXPECT_LE(std::hypot(a.x - a.goalX, a.z - a.goalZ), a.stopping + 0.1f);
    }
    EXPECT_EQ(0u, run.arrivals.count("Agent Off"));

    // The short link names itself, its end and the tile that end lies in, once in the whole run.
    const std::string shortLink = "The off-mesh link \"Short Link\" was not created: its end (17.00, 0.00, 21.90) "
                                  "lies farther than the agent radius across, or than the step height up or down, "
                                  "from the walkable surface of the navigation tile (1, 1) that it lies in.";
    EXPECT_NE(std::string::npos, run.output.find(shortLink)) << run.output;
    EXPECT_EQ(run.output.find(shortLink), run.output.rfind(shortLink)) << run.output;
    EXPECT_EQ(1u, TextLines(LinesStartingWith(run.output, "The off-mesh link ")).size()) << run.output;

    // Only the island's agent takes the link, once.
    ASSERT_EQ(1u, run.links.size()) << run.log;
    EXPECT_EQ(0u, run.links[0].find("link: Agent L isOnOffMeshLink at frame ")) << run.links[0];

    // In each screenshot the agents show, and none inside the wall's projection.
    for (int frame : kShotFrames)
    {
        SCOPED_TRACE(frame);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(run.shots.at(frame), image)) << run.output;
        const Pixel low = Project(image, kWall.minX, kWall.minZ);
        const Pixel high = Project(image, kWall.maxX, kWall.maxZ);
        int inWall = 0, green = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                if (!IsAgentGreen(image, x, y))
                    continue;
                ++green;
                // One pixel in from the projected edges.
                if (x > low.x + 1 && x < high.x - 1 && y > high.y + 1 && y < low.y - 1)
                    ++inWall;
            }
        EXPECT_GT(green, 0) << "the agents are drawn";
        EXPECT_EQ(0, inWall);
    }

    // A second run walks, logs and draws the same.
    const ScriptedRun again = Play();
    EXPECT_EQ(run.log, again.log);
    for (int frame : kShotFrames)
        EXPECT_EQ(FileBytes(run.shots.at(frame)), FileBytes(again.shots.at(frame))) << frame;
}
