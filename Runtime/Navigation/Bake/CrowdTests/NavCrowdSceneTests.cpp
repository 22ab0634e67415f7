// Whole crowds on baked scenes: agents crossing a maze, and results that do not depend on how the
// agents are split over jobs, on the order of their slots, or on another crowd updating at once.

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "NavCrowdFixture.h"
#include "Runtime/Navigation/Bake/Testing/NavBakeScenes.h"

namespace
{
constexpr int kMazeCells = 8;

const std::vector<uint8_t>& MazeTileSet()
{
    static const std::vector<uint8_t> tileSet = BakeTileSet(MakeMaze(5, kMazeCells));
    return tileSet;
}

class NavCrowdSceneTest : public testing::Test, public CrowdFixture
{
};

// What the agents of a crowd are after an update, to compare bit for bit.
std::vector<uint32_t> AgentBits(const NavCrowd& crowd)
{
    std::vector<uint32_t> bits;
    auto floats = [&](const float* v, int n) {
        for (int i = 0; i < n; ++i)
        {
            uint32_t word;
            std::memcpy(&word, &v[i], 4);
            bits.push_back(word);
        }
    };
    for (int i = 0; i < crowd.GetAgentCapacity(); ++i)
        if (const NavCrowdAgent* agent = crowd.GetAgent(i))
        {
            floats(agent->position, 3);
            floats(agent->velocity, 3);
            floats(agent->desiredVelocity, 3);
            floats(agent->newVelocity, 3);
            floats(agent->previousPosition, 3);
            floats(agent->corners, 3 * agent->cornerCount);
            floats(agent->corridor.GetPosition(), 3);
            floats(agent->corridor.GetTarget(), 3);
            bits.insert(bits.end(), agent->corridor.GetPath(),
                        agent->corridor.GetPath() + agent->corridor.GetPathCount());
            bits.push_back(agent->state);
            for (int n = 0; n < agent->neighbourCount; ++n)
                bits.push_back(uint32_t(agent->neighbours[n].index));
        }
    return bits;
}

void AddMazeCrowd(CrowdFixture& crowd, int count)
{
    for (int k = 0; k < count; ++k)
    {
        float start[3], goal[3];
        MazeCrowdPlace(k, kMazeCells, start, goal);
        const int agent = crowd.Add(start[0], start[2], CrowdAgentParams(0.4f));
        ASSERT_TRUE(crowd.MoveTo(agent, goal[0], goal[2]));
    }
}

std::vector<uint32_t> RunMazeCrowd(JobScheduler* scheduler, int agents, int updates, int* jobs = nullptr)
{
    CrowdFixture crowd;
    crowd.LoadBake(MazeTileSet());
    AddMazeCrowd(crowd, agents);
    crowd.Step(updates, scheduler);
    if (jobs)
        *jobs = crowd.m_Crowd.GetJobCount();
    return AgentBits(crowd.m_Crowd);
}

TEST_F(NavCrowdSceneTest, ThirtyAgentsCrossAMazeWithoutOverlappingAndReachTheirGoals)
{
    ASSERT_NO_FATAL_FAILURE(LoadBake(MazeTileSet()));
    const NavCrowdAgentParams params = CrowdAgentParams(0.4f);
    std::vector<int> agents;
    std::vector<float> goals;
    for (int k = 0; k < 30; ++k)
    {
        // Every other cell, each agent bound for the cell mirrored through the maze's centre.
        const int cell = (k * 2 + (k / 4) % 2) % (kMazeCells * kMazeCells);
        const int i = cell % kMazeCells, j = cell / kMazeCells;
        float start[3], goal[3];
        MazeCellCentre(i, j, start);
        MazeCellCentre(kMazeCells - 1 - i, kMazeCells - 1 - j, goal);
        agents.push_back(Add(start[0], start[2], params));
        ASSERT_TRUE(MoveTo(agents.back(), goal[0], goal[2]));
        goals.insert(goals.end(), goal, goal + 3);
    }
    const float closest = 2 * params.radius - 0.05f;
    float worst = 1e9f;
    for (int update = 0; update < 60 * 60; ++update)
    {
        Step(1);
        if (update < 60)
            continue;
        for (size_t a = 0; a < agents.size(); ++a)
            for (size_t b = a + 1; b < agents.size(); ++b)
                worst = std::min(worst, DistanceXZ(Agent(agents[a]).position, Agent(agents[b]).position));
    }
    EXPECT_GT(worst, closest);
    for (size_t a = 0; a < agents.size(); ++a)
        EXPECT_LT(DistanceXZ(Agent(agents[a]).position, &goals[a * 3]), 0.1f) << "agent " << a;
}

TEST_F(NavCrowdSceneTest, FourHundredAgentsMoveTheSameWithNoneOneOrFourWorkers)
{
    int jobs = 0;
    const std::vector<uint32_t> inline_ = RunMazeCrowd(nullptr, 400, 300, &jobs);
    EXPECT_EQ(1, jobs);
    JobScheduler one(1), four(4);
    const std::vector<uint32_t> onOne = RunMazeCrowd(&one, 400, 300, &jobs);
    EXPECT_EQ(8, jobs);
    const std::vector<uint32_t> onFour = RunMazeCrowd(&four, 400, 300, &jobs);
    EXPECT_EQ(8, jobs);
    ASSERT_GT(inline_.size(), 400u * 20);
    EXPECT_TRUE(inline_ == onOne);
    EXPECT_TRUE(inline_ == onFour);
    // The crowd did move.
    EXPECT_FALSE(inline_ == RunMazeCrowd(nullptr, 400, 299));
}

// Two agents passing each other: steering and avoidance read the other as it was when the phase
// started, so which of them is updated first changes nothing.
TEST_F(NavCrowdSceneTest, AgentsSeeEachOtherAsTheyWereAtThePhasesStartWhateverTheirSlotOrder)
{
    NavBakeInput floor;
    AddFloor(floor, 0, 0, 16, 16, 0, 0);
    const std::vector<uint8_t> tileSet = BakeTileSet(floor);
    std::vector<float> tracks[2];
    for (int order = 0; order < 2; ++order)
    {
        CrowdFixture crowd;
        ASSERT_NO_FATAL_FAILURE(crowd.LoadBake(tileSet));
        const float starts[2][2] = {{3, 8}, {13, 8.2f}}, goals[2][2] = {{13, 8}, {3, 8.2f}};
        int agents[2];
        for (int k = 0; k < 2; ++k)
        {
            const int a = order ? 1 - k : k;
            agents[a] = crowd.Add(starts[a][0], starts[a][1]);
        }
        for (int a = 0; a < 2; ++a)
            ASSERT_TRUE(crowd.MoveTo(agents[a], goals[a][0], goals[a][1]));
        for (int update = 0; update < 240; ++update)
        {
            crowd.Step(1);
            ASSERT_LE(crowd.Agent(agents[0]).corridor.GetPathCount(), 2);
            for (int a = 0; a < 2; ++a)
                tracks[order].insert(tracks[order].end(), crowd.Agent(agents[a]).position,
                                     crowd.Agent(agents[a]).position + 3);
        }
        // They did meet and step aside.
        float widest = 0;
        for (size_t i = 0; i < tracks[order].size(); i += 6)
            widest = std::max(widest, std::fabs(tracks[order][i + 2] - 8));
        EXPECT_GT(widest, 0.1f);
    }
    ASSERT_EQ(tracks[0].size(), tracks[1].size());
    for (size_t i = 0; i < tracks[0].size(); ++i)
        ASSERT_EQ(tracks[0][i], tracks[1][i]) << "update " << i / 6 << ", agent " << (i / 3) % 2;
}

// A floor of 16 x 10 split by a wall along x = 8 with a door 2.4 wide (z 3.8 to 6.2): agents of
// radius 0.5 have a way through it just two radii wide.
const std::vector<uint8_t>& DoorTileSet(bool thickWall)
{
    static std::vector<uint8_t> tileSets[2];
    std::vector<uint8_t>& tileSet = tileSets[thickWall];
    if (tileSet.empty())
    {
        NavBakeInput input;
        AddFloor(input, 0, 0, 16, 10, 0, 0);
        const float half = thickWall ? 0.5f : 0.1f;
        const float south[2][3] = {{8 - half, 0, 0}, {8 + half, 1.5f, 3.8f}};
        const float north[2][3] = {{8 - half, 0, 6.2f}, {8 + half, 1.5f, 10}};
        AddBox(input, south[0], south[1], kNavBakeNotWalkable);
        AddBox(input, north[0], north[1], kNavBakeNotWalkable);
        tileSet = BakeTileSet(input);
    }
    return tileSet;
}

// Two agents swapping places through the door meet head-on where both their ways turn at one
// jamb. They used to hold each other there for hundreds of updates, each pushing at full speed and
// pushed back; now they step round each other and are both through within two seconds of touching.
TEST_F(NavCrowdSceneTest, TwoAgentsMeetingHeadOnInADoorTwoRadiiWideAreThroughWithinTwoSecondsOfTouching)
{
    struct Case
    {
        bool thickWall;
        float west[2], east[2];
    };
    const Case cases[] = {{false, {4.5f, 3}, {10, 1}},
                          {true, {6, 1.5f}, {10, 2}},
                          {true, {5, 8}, {11.5f, 9}},
                          {true, {6, 1}, {11, 2.5f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.thickWall ? "thick" : "thin") << " wall, from " << c.west[0] << ", "
                                        << c.west[1] << " and " << c.east[0] << ", " << c.east[1]);
        CrowdFixture crowd;
        ASSERT_NO_FATAL_FAILURE(crowd.LoadBake(DoorTileSet(c.thickWall)));
        NavCrowdAgentParams params = CrowdAgentParams(0.5f);
        params.avoidanceType = 4;
        const int west = crowd.Add(c.west[0], c.west[1], params), east = crowd.Add(c.east[0], c.east[1], params);
        ASSERT_TRUE(crowd.MoveTo(west, c.east[0], c.east[1]));
        ASSERT_TRUE(crowd.MoveTo(east, c.west[0], c.west[1]));
        int touched = -1, through = -1;
        for (int update = 0; update < 600; ++update)
        {
            crowd.Step(1);
            const float* w = crowd.Agent(west).position;
            const float* e = crowd.Agent(east).position;
            if (touched < 0 && DistanceXZ(w, e) < 1.01f)
                touched = update;
            if (through < 0 && w[0] > 9 && e[0] < 7)
                through = update;
        }
        ASSERT_GE(touched, 0) << "they meet";
        EXPECT_GT(through, touched);
        EXPECT_LE(through, touched + 120);
        const float westGoal[3] = {c.east[0], 0, c.east[1]}, eastGoal[3] = {c.west[0], 0, c.west[1]};
        EXPECT_LT(DistanceXZ(crowd.Agent(west).position, westGoal), 0.1f);
        EXPECT_LT(DistanceXZ(crowd.Agent(east).position, eastGoal), 0.1f);
    }
}

// The job context belongs to the crowd: two crowds updating on two threads at once move as each
// does alone.
TEST_F(NavCrowdSceneTest, TwoCrowdsUpdatingAtOnceMoveAsEachDoesAlone)
{
    JobScheduler alone(2);
    const std::vector<uint32_t> expected = RunMazeCrowd(&alone, 200, 100);
    std::vector<uint32_t> results[2];
    {
        JobScheduler first(2), second(2);
        std::thread a([&] { results[0] = RunMazeCrowd(&first, 200, 100); });
        std::thread b([&] { results[1] = RunMazeCrowd(&second, 200, 100); });
        a.join();
        b.join();
    }
    EXPECT_TRUE(expected == results[0]);
    EXPECT_TRUE(expected == results[1]);
}

// The grid holds 32767 agents and obstacles together; past them an agent has no neighbours, even
// overlapping one whose cell the grid holds.
TEST_F(NavCrowdSceneTest, AgentsPastTheGridsCapacityGetNoNeighbours)
{
    CrowdFixture crowd;
    ASSERT_NO_FATAL_FAILURE(crowd.LoadGrid({MakeGridTile(GridTileLayout())}));
    const NavCrowdAgentParams params = CrowdAgentParams(0.05f);
    ASSERT_EQ(0, crowd.Add(0.5f, 0.5f, params));
    for (int k = 1; k < 32766; ++k)
        crowd.Add(2 + float(k % 175) * 0.045f, 0.1f + float(k / 175) * 0.045f, params);
    ASSERT_EQ(32766, crowd.Add(0.55f, 0.5f, params));
    ASSERT_EQ(32767, crowd.Add(0.5f, 0.55f, params));
    crowd.Step(1);
    ASSERT_EQ(32768, crowd.m_Crowd.GetActiveAgentCount());
    ASSERT_EQ(1, crowd.Agent(32766).neighbourCount);
    EXPECT_EQ(0, crowd.Agent(32766).neighbours[0].index);
    EXPECT_EQ(0, crowd.Agent(32767).neighbourCount);
}
}  // namespace
