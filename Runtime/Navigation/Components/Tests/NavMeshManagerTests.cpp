/*
 * Drives the navigation manager through whole frames and checks what it keeps: the list of
 * registered agents, the crowd that exists only while a mesh is bound, and the carving of
 * obstacles. Agents have two separate memberships, an index in the manager's list and a place in
 * the crowd, and the tests tell them apart. Binding a mesh puts registered agents in the crowd;
 * dropping the mesh or destroying its asset takes them out.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace
{
class NavMeshManagerTest : public NavigationTest
{
};

TEST_F(NavMeshManagerTest, WithoutAMeshTheStepMovesNothing)
{
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    // The agent is registered although there is no mesh yet and so no crowd to join.
    ASSERT_EQ(0, agent->GetManagerIndex());
    EXPECT_EQ(nullptr, Manager().GetCrowd());
    RunFrames(10);
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), PositionOf(*agent));
}

TEST_F(NavMeshManagerTest, APausedFrameCarvesAndLinksButMovesNoAgent)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 1.5f)));
    Orvun::GameObject& box = Make("Box", Vector3f(5.0f, 0, 5.0f));
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(box);
    obstacle->SetCarving(true);
    // Taken before the first frame with the obstacle, so the later difference can only come from
    // the paused frames.
    const uint32_t stamp = Manager().GetMesh()->GetChangeStamp();
    m_Time->SetTimeScale(0.0f);
    RunFrames(5);
    EXPECT_EQ(0, obstacle->GetCarveFlags());
    EXPECT_NE(stamp, Manager().GetMesh()->GetChangeStamp());
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), PositionOf(*agent));
    // The destination was set before the pause and is not set again: the agent must still hold it
    // when time runs on.
    m_Time->SetTimeScale(1.0f);
    RunFrames(5);
    EXPECT_GT(PositionOf(*agent).x, 1.5f);
}

TEST_F(NavMeshManagerTest, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace)
{
    NavMeshAgent* agents[3] = {MakeAgent("A", Vector3f()), MakeAgent("B", Vector3f()), MakeAgent("C", Vector3f())};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, agents[i]->GetManagerIndex());
    // Removal fills the gap with the last entry instead of shifting: A, B, C becomes C, B. Code
    // that holds an index across a removal would then point at another agent.
    agents[0]->SetEnabled(false);
    EXPECT_EQ(-1, agents[0]->GetManagerIndex());
    EXPECT_EQ(0, agents[2]->GetManagerIndex());
    EXPECT_EQ(1, agents[1]->GetManagerIndex());
    ASSERT_EQ(2u, Manager().GetAgents().size());
    EXPECT_EQ(agents[2], Manager().GetAgents()[0]);
    EXPECT_EQ(agents[1], Manager().GetAgents()[1]);
    // An agent that comes back is appended, here at 2, and does not regain its old index 0.
    agents[0]->SetEnabled(true);
    EXPECT_EQ(2, agents[0]->GetManagerIndex());
}

TEST_F(NavMeshManagerTest, TheCrowdReachesTenTimesTheFirstTilesRadius)
{
    NavTileWriterInput input = MakeGridTileInput(Floor());
    // Ten times 0.4 makes the largest agent radius 4, and the search reaches twice that: 10 + 8 =
    // 18, so x = 17.9 finds the floor and 18.5 does not.
    input.walkableRadius = 0.4f;
    BindScene(SetOf({input}));
    ASSERT_NE(nullptr, Manager().GetCrowd());
    // Agents find their polygon within twice the largest agent radius, 2 x 4, of the floor's edge
    // at x = 10.
    NavMeshAgent* near = MakeAgent("Near", Vector3f(17.9f, 0, 5.5f));
    // Capturing starts after the first agent is placed, so the message counted below belongs to
    // the second.
    LogCapture log;
    NavMeshAgent* far = MakeAgent("Far", Vector3f(18.5f, 0, 5.5f));
    EXPECT_TRUE(near->IsInCrowd());
    EXPECT_FALSE(far->IsInCrowd());
    EXPECT_EQ(1, log.Count("not close enough to the NavMesh"));
}

TEST_F(NavMeshManagerTest, TheAvoidanceSetsAreSetZeroWithTheirOwnSampling)
{
    BindFloor();
    const AvoidanceParams& base = Crowd().GetAvoidanceParams(0);
    // Row n holds set n + 1, as divisions, rings and depth.
    const uint8_t expected[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int set = 1; set < 5; ++set)
    {
        SCOPED_TRACE(set);
        const AvoidanceParams& params = Crowd().GetAvoidanceParams(set);
        EXPECT_EQ(expected[set - 1][0], params.adaptiveDivisions);
        EXPECT_EQ(expected[set - 1][1], params.adaptiveRings);
        EXPECT_EQ(expected[set - 1][2], params.adaptiveDepth);
        // Two fields outside the sampling stand for the part copied from set 0.
        EXPECT_EQ(base.horizonTime, params.horizonTime);
        EXPECT_EQ(base.weightSide, params.weightSide);
    }
}

TEST_F(NavMeshManagerTest, ANewSceneMeshReplacesTheAgentsAndDroppingItTakesThemOut)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    GridTileLayout raised = Floor();
    // The new height shows in the agent's crowd position, which proves it was placed anew on the
    // second mesh and not just kept.
    raised.height = 0.25f;
    BindScene(SetOf({MakeGridTileInput(raised)}));
    ASSERT_TRUE(agent->IsInCrowd());
    EXPECT_FLOAT_EQ(0.25f, Crowd().GetAgent(agent->GetCrowdHandle())->position[1]);
    NavMeshSettings* settings = GetNavMeshSettings();
    // An empty pointer followed by a load is how a scene without a mesh arrives.
    settings->SetNavMesh(PPtr<NavMesh>());
    settings->OnLoaded(kLoadModeDefault);
    EXPECT_EQ(nullptr, Manager().GetCrowd());
    EXPECT_FALSE(agent->IsInCrowd());
    // Leaving the crowd does not unregister the agent, so a later mesh can take it in again.
    EXPECT_EQ(0, agent->GetManagerIndex());
}

TEST_F(NavMeshManagerTest, DestroyingTheBoundAssetDropsTheCrowd)
{
    NavMesh* navMesh = BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_NE(nullptr, Manager().GetCrowd());
    DestroyObjectLocked(navMesh);
    EXPECT_EQ(nullptr, Manager().GetCrowd());
    EXPECT_FALSE(agent->IsInCrowd());
    // The step has to run with an agent registered and no crowd behind it.
    RunFrames(2);
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), PositionOf(*agent));
}
}  // namespace
