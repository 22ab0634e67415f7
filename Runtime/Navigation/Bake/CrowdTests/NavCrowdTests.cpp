// The crowd on grid tiles of unit cells: agents and slots, the job split, steering, braking,
// separation, collision resolution, ranks and off-mesh connections.

#include <cmath>
#include <limits>
#include <string>

#include "NavCrowdFixture.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavProfilingContext.h"

namespace
{
// Joins the gtest fixture to CrowdFixture, which also stands on its own: the tests that loop over
// cases build a fresh CrowdFixture per case, so agents of one case can't push or be listed by
// those of the next.
class NavCrowdTest : public testing::Test, public CrowdFixture
{
};

TEST_F(NavCrowdTest, AnAgentWalksToItsTargetAndStopsThere)
{
    // A fatal assertion inside a helper only returns from that helper; the wrapper ends the test
    // too, so nothing below runs on a crowd without a mesh.
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 7.5f));
    EXPECT_EQ(kNavAgentWalking, Agent(agent).state);
    // One update is enough to answer the move request on a path this short, and it also finds the
    // corners.
    Step(1);
    EXPECT_EQ(0, Agent(agent).movePending);
    // Nothing blocks the straight line across the open grid, so the single corner is the target
    // itself and carries the end flag.
    EXPECT_EQ(1, Agent(agent).cornerCount);
    EXPECT_TRUE(Agent(agent).cornerFlags[0] & kNavStraightPathEnd);
    Step(240);
    const float goal[3] = {8.5f, 0, 7.5f};
    EXPECT_LT(DistanceXZ(Agent(agent).position, goal), 1e-3f);
    // Compared exactly: on arrival the velocity has to be zero, not just small.
    EXPECT_EQ(0.0f, Agent(agent).velocity[0]);
    EXPECT_EQ(0.0f, Agent(agent).velocity[2]);
    EXPECT_NEAR(0.0f, m_Crowd.GetRemainingDistance(agent), 1e-3f);
}

// Writes "+label" and "-label" for each timer the crowd starts and stops.
class TimerLog : public dtContext
{
public:
    // The flag goes to the base class, which decides whether the overrides below are reached at
    // all; the two contexts in the next test differ in nothing else.
    explicit TimerLog(bool timerEnabled) : dtContext(timerEnabled) {}
    std::string log;

protected:
    void DoStartTimer(int label) override { log += "+" + std::to_string(label); }
    void DoStopTimer(int label) override { log += "-" + std::to_string(label); }
    int DoGetAccumulatedTime(int) const override { return 0; }
};

TEST_F(NavCrowdTest, AnUpdateTimesItsPlanningThenItsGridOnlyWithAgentsAndTimersOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    TimerLog timed(true), untimed(false);
    m_Crowd.Update(1.0f / 60, &timed);
    EXPECT_EQ("", timed.log) << "no agent, nothing timed";
    Add(1.5f, 1.5f);
    m_Crowd.Update(1.0f / 60, &timed);
    m_Crowd.Update(1.0f / 60, &untimed);
    // Each timer stops before the next one starts, so the two spans follow each other and don't
    // nest. The first update, without agents, added nothing to the log.
    EXPECT_EQ("+6-6+4-4", timed.log);
    EXPECT_EQ("", untimed.log);
    // The override would answer 0, so -1 shows that a context with its timers off replies without
    // asking it.
    EXPECT_EQ(-1, untimed.GetAccumulatedTime(kNavTimerPlanning));
}

TEST_F(NavCrowdTest, AgentsSplitIntoJobsOfAtLeastFiftyAndAtMostSixteenJobs)
{
    struct Case
    {
        // Without workers there is one job, and so there is for fewer than 50 agents. One worker
        // with 400 agents gives 400 / 50 = 8. Two workers with 1000 agents stop at 12 although
        // 1000 / 50 = 20 slices would be large enough, so the worker count limits as well. The
        // rows with 4 and 127 workers reach the cap of 16.
        int workers, agents, jobs;
    } cases[] = {{0, 400, 1}, {7, 49, 1}, {1, 49, 1}, {1, 400, 8}, {1, 50, 1}, {1, 100, 2},
                 {2, 1000, 12}, {4, 10000, 16}, {127, 1000, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, NavCrowd::JobCountFor(c.workers, c.agents)) << c.workers << " workers, " << c.agents;
}

TEST_F(NavCrowdTest, FourHundredAgentsOnOneWorkerRunInEightSlicesOfFifty)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    // Twenty rows of twenty, 0.45 apart, reach from 0.5 to 0.5 + 19 x 0.45 = 9.05, so all 400
    // stand on the mesh.
    for (int i = 0; i < 400; ++i)
        Add(0.5f + float(i % 20) * 0.45f, 0.5f + float(i / 20) * 0.45f);
    JobScheduler one(1);
    Step(1, &one);
    ASSERT_EQ(8, m_Crowd.GetJobCount());
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(50, m_Crowd.GetJobAgentCount(j));
    // One agent fewer makes 399 / 50 round down to 7. With four workers it is the number of agents
    // that limits the jobs, and the 399 divide evenly among them.
    m_Crowd.RemoveAgent(0);
    JobScheduler many(4);
    Step(1, &many);
    EXPECT_EQ(7, m_Crowd.GetJobCount());  // 399 agents: 7 slices of 57
    EXPECT_EQ(57, m_Crowd.GetJobAgentCount(0));
    EXPECT_EQ(57, m_Crowd.GetJobAgentCount(6));
}

TEST_F(NavCrowdTest, FortyNineAgentsRunInOneJobWhateverTheWorkers)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    for (int i = 0; i < 49; ++i)
        Add(0.5f + float(i % 7), 0.5f + float(i / 7));
    // The same crowd is stepped by a new scheduler each time, so the job count has to be worked
    // out anew per update and not kept from the last one.
    for (int workers : {0, 1, 4})
    {
        JobScheduler scheduler(workers);
        Step(1, &scheduler);
        EXPECT_EQ(1, m_Crowd.GetJobCount()) << workers;
        EXPECT_EQ(49, m_Crowd.GetJobAgentCount(0)) << workers;
    }
}

TEST_F(NavCrowdTest, APlacementAwayFromTheMeshIsRefusedAndLeavesItsSlotFree)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int first = Add(1.5f, 1.5f);
    const float far[3] = {30, 0, 30};
    // Starts at a value that is neither a slot in use nor the -1 expected below, so the check
    // proves that the refusal writes the index.
    int index = 7;
    EXPECT_FALSE(m_Crowd.AddAgent(index, far, CrowdAgentParams()));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(1, Add(2.5f, 2.5f));  // the refused slot is the next one handed out
    EXPECT_EQ(0, first);
    Step(1);
    EXPECT_EQ(2, m_Crowd.GetActiveAgentCount());
}

TEST_F(NavCrowdTest, OneAgentPerUpdateOptimisesItsTopologyAndOnlyAfterHalfASecond)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    NavCrowdAgentParams slow = CrowdAgentParams();
    slow.maxSpeed = 0.5f;  // the corridors keep more than two polygons throughout
    // The targets are in the far column at z 9.5, 5.5 and 1.5, so each agent has most of the
    // grid's width to cross.
    const int agents[3] = {Add(0.5f, 0.5f, slow), Add(0.5f, 4.5f, slow), Add(0.5f, 8.5f, slow)};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(MoveTo(agents[i], 9.5f, 9.5f - 4 * float(i)));
    const float dt = 1.0f / 60;
    int waited = 0;
    // The timers are compared only once all three paths are there. The limit of ten updates makes
    // a request that is never answered fail instead of looping for ever.
    while (Agent(agents[0]).movePending || Agent(agents[1]).movePending || Agent(agents[2]).movePending)
    {
        Step(1);
        ASSERT_LT(++waited, 10);
    }
    float before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = Agent(agents[i]).topologyTimer;
    int resets[3] = {0, 0, 0};
    // Thirty updates of 1/60 bring a timer to 0.5, which isn't yet over the limit, so a reset
    // comes with the 31st. 62 updates hold two whole periods, and each agent resets twice wherever
    // its timer stood at the start.
    for (int update = 0; update < 62; ++update)
    {
        Step(1);
        int reset = -1;
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_GT(Agent(agents[i]).corridor.GetPathCount(), 2);
            const float timer = Agent(agents[i]).topologyTimer;
            // Between resets a timer only grows, so a fall is the sign that this agent optimised
            // in this update.
            if (timer < before[i])
            {
                EXPECT_EQ(-1, reset) << "a second agent optimised in update " << update;
                // The update adds its time before it compares, so the old value alone may still be
                // below the limit.
                EXPECT_GT(before[i] + dt, 0.5f);
                EXPECT_EQ(0.0f, timer);
                reset = i;
                ++resets[i];
            }
            else
            {
                // Agents over the time wait their turn, one per update.
                EXPECT_LE(timer, 0.5f + 3 * dt) << "agent " << i;
            }
            before[i] = timer;
        }
    }
    EXPECT_EQ(2, resets[0]);  // every 31st update
    EXPECT_EQ(2, resets[1]);  // every 31st update
    EXPECT_EQ(2, resets[2]);  // every 31st update
}

// Two idle agents overlapping by 0.4: each iteration of the collision resolution parts them by
// 0.7 of what overlap is left, shared by rank.
TEST_F(NavCrowdTest, OverlappingAgentsArePushedApartByTheirRanksInFourIterations)
{
    struct Case
    {
        // The last two rows swap the ranks between the same two places, so it is the rank that
        // decides who gives way and not the order of the slots.
        int rankA, rankB;
        float shareA, shareB;  // of the distance gained
    } cases[] = {{50, 50, 0.5f, 0.5f}, {89, 49, 0, 1}, {49, 89, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ranks " << c.rankA << ", " << c.rankB);
        CrowdFixture crowd;
        ASSERT_NO_FATAL_FAILURE(crowd.LoadGrid({MakeGridTile(GridTileLayout())}));
        const int a = crowd.Add(4.9f, 5.5f, CrowdAgentParams(0.3f, c.rankA));
        const int b = crowd.Add(5.1f, 5.5f, CrowdAgentParams(0.3f, c.rankB));
        crowd.Step(1);
        // The radii add up to 0.6 and the agents stand 0.2 apart, which leaves the overlap of 0.4.
        // Each iteration keeps 0.3 of it, so after four 0.4 x 0.0081 = 0.00324 is left and 0.39676
        // is gained. With equal ranks each agent moves 0.19838, and the first ends at 4.70162.
        const float gained = 0.4f * (1 - std::pow(0.3f, 4.0f));
        EXPECT_NEAR(4.9f - gained * c.shareA, crowd.Agent(a).position[0], 1e-5f);
        EXPECT_NEAR(5.1f + gained * c.shareB, crowd.Agent(b).position[0], 1e-5f);
        // They differ in x alone, so the push has no part along z and the value stays exact.
        EXPECT_EQ(5.5f, crowd.Agent(a).position[2]);
    }
}

// An agent of rank 49 walking past one of rank 89: only the lower one lists the other, and its
// separation push is twice what an equal rank gives.
TEST_F(NavCrowdTest, ALowerRankListsAHigherOneAndSeparatesTwiceAsHard)
{
    float push[2];
    // The first run gives the other agent the same rank as a reference, the second a higher one;
    // push is indexed the same way.
    for (int higher = 0; higher < 2; ++higher)
    {
        CrowdFixture crowd;
        ASSERT_NO_FATAL_FAILURE(crowd.LoadGrid({MakeGridTile(GridTileLayout())}));
        const int low = crowd.Add(2, 5, CrowdAgentParams(0.3f, 49));
        const int other = crowd.Add(2, 5.5f, CrowdAgentParams(0.3f, higher ? 89 : 49));
        ASSERT_TRUE(crowd.MoveTo(low, 8, 5));
        crowd.Step(1);
        const NavCrowdAgent& agent = crowd.Agent(low);
        ASSERT_EQ(1, agent.neighbourCount);
        EXPECT_EQ(1, agent.neighbours[0].index);
        // With equal ranks the listing is mutual. The agent of rank 89 has no neighbour, so
        // nothing of the walker enters its steering.
        EXPECT_EQ(higher ? 0 : 1, crowd.Agent(other).neighbourCount);
        // The push is across the walk; scaling back to the speed keeps the ratio of the two.
        ASSERT_GT(agent.desiredVelocity[0], 0);
        EXPECT_EQ(0.0f, agent.desiredVelocity[1]);
        // The walk is along +x and the other stands at larger z, so the push points to -z and the
        // sign is turned. With a speed of 3.5 and a push of 1 the velocity is (3.5, -1) times some
        // scale; dividing z by x cancels the scale, and multiplying by 3.5 gives the 1 back.
        push[higher] = -agent.desiredVelocity[2] / agent.desiredVelocity[0] * agent.desiredSpeed;
    }
    EXPECT_GT(push[0], 0.1f);
    EXPECT_NEAR(2 * push[0], push[1], 1e-5f);
}

// In avoidance the lower rank leaves all the avoiding to itself: it samples the other with
// weight 1, where an equal rank would share it at 0.5.
TEST_F(NavCrowdTest, ALowerRankAvoidsAHigherOneWithFullWeight)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int low = Add(2, 5, CrowdAgentParams(0.3f, 49));
    const int high = Add(3, 5.3f, CrowdAgentParams(0.3f, 89));
    ASSERT_TRUE(MoveTo(low, 8, 5));
    // The walker needs some speed first, as its current velocity is one of the sampler's inputs.
    Step(3);
    const NavCrowdAgent& agent = Agent(low);
    float position[3], velocity[3], otherPosition[3], otherVelocity[3];
    // The update plans from the state at its start, and the reference to the agent shows the state
    // after it. These copies keep what the sampler is given in the replay below.
    NavCopy(position, agent.position);
    NavCopy(velocity, agent.velocity);
    NavCopy(otherPosition, Agent(high).position);
    NavCopy(otherVelocity, Agent(high).velocity);
    ASSERT_GT(velocity[0], 0.1f);
    Step(1);
    ASSERT_EQ(1, agent.neighbourCount);
    // The replay hands the sampler one circle and no segments, so a wall or braking in this update
    // would make the two differ for reasons other than the weight.
    ASSERT_EQ(0, agent.walls.GetSegmentCount());
    ASSERT_FALSE(agent.braking);
    const float otherDesired[3] = {0, 0, 0};  // idle
    float expected[2][3];
    for (int shared = 0; shared < 2; ++shared)
    {
        AvoidanceSampler sampler;
        sampler.AddCircle(otherPosition, 0.3f, shared ? 0.5f : 1.0f, otherVelocity, otherDesired);
        sampler.SampleVelocityAdaptive(position, 0.3f, agent.desiredSpeed, velocity, agent.desiredVelocity,
                                       expected[shared], m_Crowd.GetAvoidanceParams(0));
    }
    // The same inputs through the same sampler have to agree to the last bit, so no tolerance is
    // given.
    EXPECT_EQ(expected[0][0], agent.newVelocity[0]);
    EXPECT_EQ(expected[0][2], agent.newVelocity[2]);
    // Without this the test would also pass where both weights happen to choose the same velocity.
    EXPECT_TRUE(expected[1][0] != expected[0][0] || expected[1][2] != expected[0][2]);
}

TEST_F(NavCrowdTest, SeparationIgnoresObstaclesAndCollisionResolutionPushesOutOfThem)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int walker = Add(2, 5);
    const int idle = Add(6.5f, 2);
    int beside = -1, onTop = -1;
    ASSERT_TRUE(m_Crowd.AddObstacle(beside));
    ASSERT_TRUE(m_Crowd.AddObstacle(onTop));
    const float besidePos[3] = {2, 0, 5.5f}, onTopPos[3] = {6.8f, 0, 2};
    m_Crowd.SetObstaclePosition(beside, besidePos);
    m_Crowd.SetObstacleShape(beside, 0.3f, 2);
    m_Crowd.SetObstaclePosition(onTop, onTopPos);
    m_Crowd.SetObstacleShape(onTop, 0.5f, 2);
    ASSERT_TRUE(MoveTo(walker, 8, 5));
    Step(1);
    ASSERT_GE(Agent(walker).neighbourCount, 1);
    // The nearest neighbour is the obstacle half a unit beside the walker. Agents and obstacles
    // share one range of indices here.
    EXPECT_EQ(2, Agent(walker).neighbours[0].index);  // after the two agents
    // Full speed along x and nothing across it: an agent in the obstacle's place would have added
    // a push along z.
    EXPECT_EQ(Agent(walker).params.maxSpeed, Agent(walker).desiredVelocity[0]);
    EXPECT_EQ(0.0f, Agent(walker).desiredVelocity[2]);
    // Overlap 0.5 against an obstacle: full weight, four iterations.
    EXPECT_NEAR(6.8f - 0.8f + 0.5f * std::pow(0.3f, 4.0f), Agent(idle).position[0], 1e-5f);
}

TEST_F(NavCrowdTest, AutoBrakingSlowsWithinTwoRadiiAndSnapsOntoTheTarget)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    // A radius of 0.5 puts the start of the braking at a distance of 1.0, the bound checked below.
    const int agent = Add(1.5f, 5.5f, CrowdAgentParams(0.5f));
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    const float dt = 1.0f / 60;
    int braked = 0;
    bool snapped = false;
    for (int update = 0; update < 240 && !snapped; ++update)
    {
        // Speed and distance are taken before the step because the update plans from them; the
        // reference then shows the outcome of that same update.
        const NavCrowdAgent& a = Agent(agent);
        const float s = std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[2] * a.velocity[2]);
        const float target[3] = {8.5f, 0, 5.5f};
        const float d = DistanceXZ(a.position, target);
        Step(1);
        if (!a.braking)
            continue;
        // A desired speed of 0 while braking marks the snap; a braking update before it keeps a
        // speed above 0.
        if (a.desiredSpeed == 0)
        {
            snapped = true;
            // The agent snaps when a single update at its speed would carry it to the target or
            // past it.
            EXPECT_LT(d, s * dt + 1e-4f);
            EXPECT_EQ(8.5f, a.position[0]);
            EXPECT_EQ(5.5f, a.position[2]);
            EXPECT_EQ(0.0f, a.velocity[0]);
            EXPECT_EQ(0.0f, a.velocity[2]);
        }
        else
        {
            ++braked;
            EXPECT_LT(d, 1.0f);
            // The speed falls by the constant deceleration that stops within the distance left,
            // s^2 / (2d). With s = 3 and d = 0.9 that is 5 per second squared, and one update of
            // 1/60 takes 3 to about 2.917.
            EXPECT_NEAR(s - s * s * dt / (2 * d), a.desiredSpeed, 1e-5f);
            EXPECT_EQ(0, a.walls.GetSegmentCount());
        }
    }
    EXPECT_TRUE(snapped);
    // Ensures that the formula was really checked over several updates and that the agent didn't
    // go from full speed straight into the snap.
    EXPECT_GT(braked, 3);
}

// The grid split by a blocked column, crossed by the connection from (3.5, 5.5) to (7.5, 5.5).
class NavCrowdOffMeshTest : public NavCrowdTest
{
protected:
    // A fatal failure in here makes gtest skip the test's body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadGrid({WriteNavMeshTile(SplitGridWithConnection(-1))})); }

    // Steps until the agent reaches the state, at most the given updates.
    bool StepUntil(int agent, uint8_t state, int updates)
    {
        // The state is looked at before each step, so an agent already there costs no update; the
        // return below covers the state after the last one.
        for (int i = 0; i < updates; ++i)
        {
            if (Agent(agent).state == state)
                return true;
            Step(1);
        }
        return Agent(agent).state == state;
    }
};

TEST_F(NavCrowdOffMeshTest, AnAgentCrossesTheConnectionAndGoesOnToItsTarget)
{
    const int agent = Add(1.5f, 5.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    ASSERT_TRUE(StepUntil(agent, kNavAgentOnOffMesh, 120));
    const NavOffMeshAnimation* animation = m_Crowd.GetAgentAnimation(agent);
    EXPECT_TRUE(m_Crowd.IsOffMeshLinkOccupied(animation->ref));
    // The animation runs over the length of the connection, 7.5 - 3.5 = 4.
    EXPECT_NEAR(4.0f, animation->tmax, 1e-5f);
    // While on the connection no finite distance is reported, so a caller waiting for a small one
    // can't take the crossing for an arrival.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), m_Crowd.GetRemainingDistance(agent));
    ASSERT_TRUE(StepUntil(agent, kNavAgentWalking, 60));
    EXPECT_FALSE(m_Crowd.IsOffMeshLinkOccupied(animation->ref));
    Step(120);
    const float goal[3] = {8.5f, 0, 5.5f};
    EXPECT_LT(DistanceXZ(Agent(agent).position, goal), 1e-3f);
}

TEST_F(NavCrowdOffMeshTest, AStoppedAgentMakesNoProgressOnTheConnection)
{
    const int agent = Add(1.5f, 5.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    ASSERT_TRUE(StepUntil(agent, kNavAgentOnOffMesh, 120));
    // Puts the stop in the middle of the crossing, not at its first moment.
    Step(2);
    m_Crowd.SetAgentStopped(agent, true);
    const float t = m_Crowd.GetAgentAnimation(agent)->t;
    const float x = Agent(agent).position[0];
    Step(60);
    EXPECT_EQ(kNavAgentOnOffMesh, Agent(agent).state);
    // Both the time and the position must stand still exactly; the state stays as it was, so the
    // crossing can resume from here.
    EXPECT_EQ(t, m_Crowd.GetAgentAnimation(agent)->t);
    EXPECT_EQ(x, Agent(agent).position[0]);
    EXPECT_EQ(0.0f, Agent(agent).desiredSpeed);
    m_Crowd.SetAgentStopped(agent, false);
    EXPECT_TRUE(StepUntil(agent, kNavAgentWalking, 60));
}

TEST_F(NavCrowdOffMeshTest, WithoutAutoTraversalTheAgentStaysOnTheConnectionUntilCompleted)
{
    NavCrowdAgentParams params = CrowdAgentParams();
    // The complement is computed as an int and has to come back to the width of the flags; only
    // this one bit is cleared.
    params.updateFlags &= uint8_t(~kNavCrowdAutoTraverseOffMesh);
    const int agent = Add(1.5f, 5.5f, params);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    ASSERT_TRUE(StepUntil(agent, kNavAgentOnOffMesh, 120));
    const float x = Agent(agent).position[0];
    Step(120);
    EXPECT_EQ(kNavAgentOnOffMesh, Agent(agent).state);
    EXPECT_EQ(x, Agent(agent).position[0]);
    // Takes effect at once: state, position and animation are checked without a step in between,
    // and the agent stands at the connection's far end.
    m_Crowd.CompleteOffMeshLink(agent);
    EXPECT_EQ(kNavAgentWalking, Agent(agent).state);
    EXPECT_EQ(7.5f, Agent(agent).position[0]);
    EXPECT_EQ(0u, m_Crowd.GetAgentAnimation(agent)->ref);
    Step(120);
    const float goal[3] = {8.5f, 0, 5.5f};
    EXPECT_LT(DistanceXZ(Agent(agent).position, goal), 1e-3f);
}

TEST_F(NavCrowdOffMeshTest, AnAgentWaitsAtAnOccupiedConnectionUntilItFrees)
{
    // The first agent can't leave the connection by itself, which keeps it occupied until the test
    // completes it.
    NavCrowdAgentParams holds = CrowdAgentParams();
    holds.updateFlags &= uint8_t(~kNavCrowdAutoTraverseOffMesh);
    // One unit from the connection's start against 2.5 for the second, so this agent gets there
    // first.
    const int first = Add(2.5f, 5.5f, holds);
    const int second = Add(1.0f, 5.5f);
    ASSERT_TRUE(MoveTo(first, 8.5f, 5.5f));
    ASSERT_TRUE(MoveTo(second, 8.5f, 4.5f));
    ASSERT_TRUE(StepUntil(first, kNavAgentOnOffMesh, 120));
    ASSERT_TRUE(StepUntil(second, kNavAgentWaitingAtLink, 120));
    // Waiting has to last: in each of the 60 updates the state holds and no speed is wanted.
    for (int i = 0; i < 60; ++i)
    {
        Step(1);
        ASSERT_EQ(kNavAgentWaitingAtLink, Agent(second).state) << i;
        EXPECT_EQ(0.0f, Agent(second).desiredSpeed);
    }
    m_Crowd.CompleteOffMeshLink(first);
    EXPECT_TRUE(StepUntil(second, kNavAgentOnOffMesh, 2));
}

TEST_F(NavCrowdOffMeshTest, RemovingAnAgentOnTheConnectionFreesItAndItsSlot)
{
    const int agent = Add(1.5f, 5.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    ASSERT_TRUE(StepUntil(agent, kNavAgentOnOffMesh, 120));
    // Copied out before the removal, as the slot's animation no longer tells afterwards which
    // connection it was on.
    const NavPolyRef ref = m_Crowd.GetAgentAnimation(agent)->ref;
    m_Crowd.RemoveAgent(agent);
    EXPECT_EQ(nullptr, m_Crowd.GetAgent(agent));
    EXPECT_FALSE(m_Crowd.IsOffMeshLinkOccupied(ref));
    // The freed slot is handed out again, and its new agent must not inherit the crossing of the
    // old one.
    EXPECT_EQ(agent, Add(1.5f, 4.5f));
    EXPECT_EQ(0u, m_Crowd.GetAgentAnimation(agent)->ref);
    Step(1);
    EXPECT_EQ(1, m_Crowd.GetActiveAgentCount());
}

// Each update the corridor is checked up to the polygon of its first corner: one the agent's
// filter no longer passes makes it invalid.
TEST_F(NavCrowdTest, ACorridorThroughAPolygonTheFilterNoLongerPassesBecomesInvalid)
{
    // Column 5 blocked but for cell (5, 8): the way there runs along row 1 through cell (3, 1), of
    // area 4, to the first corner at (4, 2).
    GridTileLayout layout = SplitGridSpec();
    // Cells are indexed by row x 10 + column, so this is cell 85 and the one of area 4 below is
    // cell 13.
    layout.blocked[8 * 10 + 5] = false;
    layout.areas.assign(100, 0);
    layout.areas[1 * 10 + 3] = 4;
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(layout)}));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 1.5f));
    Step(2);
    ASSERT_TRUE(Agent(agent).corridor.IsValid());
    // More than one corner means the first isn't the target. It lies beyond cell (3, 1), which
    // puts that cell's polygon inside the part that is checked.
    ASSERT_GT(Agent(agent).cornerCount, 1);
    ASSERT_EQ(4.0f, Agent(agent).corners[0]);
    ASSERT_EQ(2.0f, Agent(agent).corners[2]);
    NavCrowdAgentParams params = Agent(agent).params;
    // Bit n of the mask lets area n pass, so this leaves out area 4 alone.
    params.walkableMask = ~(1u << 4);
    m_Crowd.UpdateAgentParameters(agent, params);
    // Changing the parameters only marks the corridor; the check itself comes with the next
    // update, so until then it still counts as valid.
    EXPECT_TRUE(Agent(agent).corridor.IsStale());
    EXPECT_TRUE(Agent(agent).corridor.IsValid());
    Step(1);
    EXPECT_FALSE(Agent(agent).corridor.IsValid());
}

TEST_F(NavCrowdTest, ResettingTheMoveTargetLeavesTheAgentIdleWhereItIs)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 1.5f));
    Step(40);
    const float x = Agent(agent).position[0];
    ASSERT_GT(x, 2);
    m_Crowd.ResetMoveTarget(agent);
    EXPECT_EQ(kNavAgentIdle, Agent(agent).state);
    // The corridor shrinks to the polygon under the agent, with the agent's own position as its
    // target.
    EXPECT_EQ(1, Agent(agent).corridor.GetPathCount());
    EXPECT_EQ(x, Agent(agent).corridor.GetTarget()[0]);
    // Slowing from 3.5 at 8 per second squared takes about 0.44 s, so a second is enough to come
    // to rest.
    Step(60);
    EXPECT_EQ(kNavAgentIdle, Agent(agent).state);
    EXPECT_EQ(0.0f, Agent(agent).desiredSpeed);
    EXPECT_EQ(0.0f, Agent(agent).velocity[0]);
    // Braking at its acceleration from 3.5 carries it about 3.5^2 / (2 x 8) on.
    EXPECT_NEAR(x + 0.77f, Agent(agent).position[0], 0.1f);
}
}  // namespace
