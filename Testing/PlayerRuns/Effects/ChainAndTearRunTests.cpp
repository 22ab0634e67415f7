// What a script author meets with long sub-emitter chains and torn cloth, in the player:
// ChainGame/Game.json, fourteen systems each naming the next in all six sub-emitter slots, the first
// prewarmed and fast-forwarded by its script at frame 3, reaches frame 5 about as fast as
// OneSystemGame/Game.json, its first system alone; TearGame/Game.json, a banner on two posts that a
// script pulls down until it tears, tears until no edge is past its tear factor and the torn piece
// falls.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/Effects/EffectsRunTest.h"
#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/SanitizerBuild.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// Seconds the player program takes to start on the bundle and run five frames; its output in
// outputPath.
double SecondsToFrameFive(const std::string& folder, const char* bundle, const std::string& outputPath)
{
    const auto start = std::chrono::steady_clock::now();
    const int status =
        RunPlayerProgram({"--home", folder + "/home", "--frames", "5", "-batchmode", bundle}, outputPath);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(0, status) << ReadTextFile(outputPath);
    return seconds;
}
}  // namespace

TEST(ChainRunTest, FourteenChainedSystemsReachFrameFiveWithinTwiceOneSystemsTimeAndSimulateInAFrame)
{
    // Interleaved, the fastest of three each: the machine's load comes and goes. Simulate's time
    // is the fastest of its three runs as well: a run put aside by the load while it simulated
    // says nothing of the chain's search.
    const std::string folder = MakeTemporaryFolder();
    constexpr int kRuns = 3;
    double one = 1e9, chain = 1e9;
    for (int run = 0; run < kRuns; ++run)
    {
        const std::string suffix = std::to_string(run) + ".txt";
        one = std::min(one, SecondsToFrameFive(folder, ORVUN_ONE_SYSTEM_GAME_BUNDLE, folder + "/one" + suffix));
        chain = std::min(chain, SecondsToFrameFive(folder, ORVUN_CHAIN_GAME_BUNDLE, folder + "/chain" + suffix));
    }
    EXPECT_LE(chain, 2.0 * one) << "one system " << one << " s, the chain " << chain << " s";
    for (const std::string name : {"one", "chain"})
    {
        double fastest = 1e9;
        for (int run = 0; run < kRuns; ++run)
        {
            const std::string path = folder + "/" + name + std::to_string(run) + ".txt";
            const std::string output = ReadTextFile(path);
            double milliseconds = -1.0;
            int particles = -1;
            const size_t at = output.find("chain: simulate ");
            ASSERT_NE(std::string::npos, at) << path << ": " << output;
            ASSERT_EQ(2, std::sscanf(output.c_str() + at, "chain: simulate %lf ms, %d particles", &milliseconds, &particles));
            EXPECT_GT(particles, 0) << path;
            fastest = std::min(fastest, milliseconds);
        }
        // A sanitizer build runs several times slower than any device: there the bound says nothing.
        if (!kSanitizedBuild)
        {
            EXPECT_LT(fastest, 1000.0 / 60.0) << name << ": Simulate took more than a frame of 60 Hz in every run";
        }
    }
}

namespace
{
// The banner's mesh: 16 x 16 vertices 0.2 apart, row by row from the top; the tear factor of its
// cloth (0.3) as the kit takes it.
constexpr int kSide = 16;
constexpr float kKitTearFactor = 1.3f;

Vector3f RestPosition(uint16_t vertex)
{
    return Vector3f(0.2f * float(vertex % kSide), -0.2f * float(vertex / kSide), 0.0f);
}

// After each frame: "tear: frame F vertices V worst R lowest Y", with the longest drawn edge over
// its rest length (a torn-off vertex at the rest place of the vertex it came from).
void TraceBanner(int frame)
{
    NxScene* scene = GetPhysicsScene();
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1u, scene->getNbCloths());
    const InteractiveCloth& cloth = *static_cast<const InteractiveCloth*>(scene->getCloths()[0]->userData());
    const dynamic_array<Vector3f>& at = cloth.GetSimulationPositions();
    const dynamic_array<uint16_t>& indices = cloth.GetSimulationIndices();
    const dynamic_array<uint16_t>& parents = cloth.GetParentIndices();
    // What the kit wrote at the last fetch; the drawn counts catch up when the cloth is drawn.
    const uint32_t vertices = cloth.GetKitVertexCount();
    ASSERT_LE(vertices, at.size());
    auto origin = [&](uint16_t v) { return v < kSide * kSide ? v : parents[v]; };
    float worst = 0.0f;
    for (uint32_t f = 0; f + 2 < cloth.GetSimulationIndexCount(); f += 3)
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = indices[f + e], b = indices[f + (e + 1) % 3];
            ASSERT_LT(a, vertices);
            ASSERT_LT(b, vertices);
            worst = std::max(worst, Magnitude(at[a] - at[b]) / Magnitude(RestPosition(origin(a)) - RestPosition(origin(b))));
        }
    float lowest = 1e9f;
    for (uint32_t i = 0; i < vertices; ++i)
        lowest = std::min(lowest, at[i].y);
    std::printf("tear: frame %d vertices %u worst %.4f lowest %.3f\n", frame, vertices, worst, lowest);
}

struct TearLine
{
    int frame = 0;
    unsigned vertices = 0;
    float worst = 0.0f, lowest = 0.0f;
};

std::vector<TearLine> ReadTearLines(const std::string& output)
{
    std::vector<TearLine> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        TearLine read;
        if (std::sscanf(line.c_str(), "tear: frame %d vertices %u worst %f lowest %f", &read.frame, &read.vertices,
                        &read.worst, &read.lowest) == 4)
            lines.push_back(read);
    }
    return lines;
}
}  // namespace

class TearRunTest : public EffectsRunTest
{
};

TEST_F(TearRunTest, APulledBannerTearsUntilNoEdgeIsPastItsTearFactorAndTheTornPieceFalls)
{
    if (!InChild())
    {
        ExpectChildPassed();
        // The frame of the twentieth fixed step after the pull ended.
        int settled = 0;
        const size_t at = m_Output.find("tear: 20 steps after the pull at frame ");
        ASSERT_NE(std::string::npos, at) << m_Output;
        ASSERT_EQ(1, std::sscanf(m_Output.c_str() + at, "tear: 20 steps after the pull at frame %d", &settled));
        const std::vector<TearLine> lines = ReadTearLines(m_Output);
        ASSERT_FALSE(lines.empty()) << m_Output;
        const TearLine& first = lines.front();
        EXPECT_EQ(unsigned(kSide * kSide), first.vertices);
        for (const TearLine& line : lines)
        {
            if (line.frame < settled)
                continue;
            EXPECT_LE(line.worst, kKitTearFactor) << "frame " << line.frame << ": an edge stays stretched";
        }
        const TearLine& last = lines.back();
        EXPECT_GT(last.vertices, unsigned(kSide * kSide)) << "nothing tore";
        EXPECT_LE(last.vertices, unsigned(2 * kSide * kSide));
        // Hanging, the banner reaches 3 below its posts at 8.5; the torn piece falls past it.
        EXPECT_LT(last.lowest, 8.5f - 6.0f) << "no torn piece fell";
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "160", "-batchmode"}, ORVUN_TEAR_GAME_BUNDLE);
    ASSERT_FALSE(HasFatalFailure());
    int frame = 0;
    while (player.RunFrame())
    {
        TraceBanner(++frame);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(0, player.Finish());
}
