// Move requests of the crowd: queued searches spliced into corridors, adjusted targets, paths
// given from outside, relocation, and values that are not finite refused.

#include <cmath>
#include <limits>

#include "NavCrowdFixture.h"

namespace
{
class NavCrowdMoveRequestTest : public testing::Test, public CrowdFixture
{
protected:
    // A crowd that returns no request for the agent reads as kNavMoveRequestNone, so a finished
    // request and one never made look the same here.
    uint8_t RequestState(int agent) const
    {
        const NavMoveRequest* request = m_Crowd.GetMoveRequest(agent);
        return request ? request->state : kNavMoveRequestNone;
    }
};

TEST_F(NavCrowdMoveRequestTest, NineRequestsTakeEightQueueSlotsAndTheNinthIsServedWhenOneFrees)
{
    // One search iteration per update keeps the searches running long enough to see the queue
    // full.
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}, 1));
    int agents[9];
    for (int i = 0; i < 9; ++i)
    {
        // Agent i starts in column i of the first row and heads for column 9 - i of the last:
        // agent 0 goes from x 0.5 to 9.5, agent 8 from 8.5 to 1.5.
        agents[i] = Add(0.5f + float(i), 0.5f);
        ASSERT_TRUE(MoveTo(agents[i], 9.5f - float(i), 9.5f));
    }
    Step(1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kNavMoveRequestWaiting, RequestState(agents[i])) << i;
    EXPECT_EQ(kNavMoveRequestRequesting, RequestState(agents[8]));
    bool served = false;
    for (int update = 0; update < 400 && !served; ++update)
    {
        // Counted before the step, so when the ninth request is seen waiting, finished tells how
        // many of the first eight were done before the update that took it.
        int finished = 0;
        for (int i = 0; i < 8; ++i)
            finished += RequestState(agents[i]) == kNavMoveRequestNone ? 1 : 0;
        Step(1);
        if (RequestState(agents[8]) == kNavMoveRequestWaiting)
        {
            served = true;
            EXPECT_GT(finished, 0) << "served before a slot freed";
        }
    }
    ASSERT_TRUE(served);
    // The longest way, 9 cells each way or about 12.7 units, takes under 4 seconds at 3.5 units a
    // second; the rest of the 20 seconds is for the searches still queued.
    Step(1200);  // one search iteration per update
    for (int i = 0; i < 9; ++i)
    {
        const float goal[3] = {9.5f - float(i), 0, 9.5f};
        EXPECT_LT(DistanceXZ(Agent(agents[i]).position, goal), 0.1f) << i;
    }
}

TEST_F(NavCrowdMoveRequestTest, ANewTargetWhileTheSearchRunsLeavesTheOldResultUnused)
{
    // Two iterations per update leave the search unfinished after the first step, so the second
    // target arrives while it runs.
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}, 2));
    const int agent = Add(0.5f, 0.5f);
    ASSERT_TRUE(MoveTo(agent, 9.5f, 9.5f));
    Step(1);
    ASSERT_EQ(kNavMoveRequestWaiting, RequestState(agent));
    ASSERT_TRUE(MoveTo(agent, 0.5f, 9.5f));
    // The second request replaces the waiting one and starts over from the requesting state.
    EXPECT_EQ(kNavMoveRequestRequesting, RequestState(agent));
    Step(300);
    // Had the first search's result been used, the agent would have headed for x 9.5 instead of
    // staying in its column.
    const float goal[3] = {0.5f, 0, 9.5f};
    EXPECT_LT(DistanceXZ(Agent(agent).position, goal), 1e-3f);
}

TEST_F(NavCrowdMoveRequestTest, AFilterChangeDuringTheSearchMakesTheCorridorStaleAtOnce)
{
    // Pass 0 leaves the filter alone and is the control; pass 1 changes it during the search. Each
    // pass gets a fresh crowd.
    for (int change = 0; change < 2; ++change)
    {
        CrowdFixture crowd;
        ASSERT_NO_FATAL_FAILURE(crowd.LoadGrid({MakeGridTile(GridTileLayout())}, 2));
        const int agent = crowd.Add(0.5f, 0.5f);
        ASSERT_TRUE(crowd.MoveTo(agent, 9.5f, 9.5f));
        crowd.Step(1);
        ASSERT_TRUE(crowd.Agent(agent).movePending);
        if (change)
        {
            NavCrowdAgentParams params = crowd.Agent(agent).params;
            // Only bit 31 is cleared, so the mask differs while every cell of the grid stays
            // walkable: the corridor goes stale from the change itself, not from a blocked
            // polygon.
            params.walkableMask = 0x7FFFFFFFu;  // still passes the grid's area 0
            crowd.m_Crowd.UpdateAgentParameters(agent, params);
        }
        // Stops at the update that ends the request, so staleness is checked before a later update
        // could replan.
        while (crowd.Agent(agent).movePending)
            crowd.Step(1);
        // More than one polygon shows that the search result was taken even when the corridor is
        // stale.
        EXPECT_GT(crowd.Agent(agent).corridor.GetPathCount(), 1);
        EXPECT_EQ(change == 1, crowd.Agent(agent).corridor.IsStale()) << change;
    }
}

TEST_F(NavCrowdMoveRequestTest, AnUnreachableTargetGivesAPartialCorridorEndingOnTheLastReachablePolygon)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(SplitGridSpec())}));
    const int agent = Add(1.5f, 5.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 5.5f));
    // The default 100 iterations let the search finish within this one update.
    Step(1);
    const NavCorridor& corridor = Agent(agent).corridor;
    ASSERT_FALSE(Agent(agent).movePending);
    EXPECT_TRUE(corridor.IsValid());
    EXPECT_TRUE(corridor.IsPartial());
    // Cell (4, 5) spans x 4 to 5, so the target at x 8.5 is pulled back to 5 while z stays 5.5.
    EXPECT_EQ(5.0f, corridor.GetTarget()[0]);  // the edge of cell (4, 5) nearest the target
    EXPECT_EQ(5.5f, corridor.GetTarget()[2]);
    Step(240);
    EXPECT_NEAR(5.0f, Agent(agent).position[0], 1e-4f);
}

TEST_F(NavCrowdMoveRequestTest, AdjustingTheTargetMovesTheEndOfThePlannedCorridor)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 7.5f, 7.5f));
    // The search ends in this update, so the adjustment below meets a planned corridor rather than
    // a waiting search.
    Step(1);
    float nearest[3];
    const NavPolyRef ref = NearestPoly(8.5f, 8.5f, nearest);
    ASSERT_TRUE(m_Crowd.AdjustMoveTarget(agent, ref, nearest));
    // An adjustment needs no new search: it shows as its own state until the next update moves the
    // corridor's end.
    EXPECT_EQ(kNavMoveRequestAdjusting, RequestState(agent));
    Step(1);
    EXPECT_EQ(kNavMoveRequestNone, RequestState(agent));
    EXPECT_EQ(8.5f, Agent(agent).corridor.GetTarget()[0]);
    EXPECT_EQ(ref, Agent(agent).corridor.GetLastPoly());
    Step(240);
    EXPECT_LT(DistanceXZ(Agent(agent).position, nearest), 1e-3f);
}

TEST_F(NavCrowdMoveRequestTest, AnAdjustmentWhileTheSearchWaitsExtendsItsResult)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}, 2));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 7.5f, 7.5f));
    Step(1);
    ASSERT_EQ(kNavMoveRequestWaiting, RequestState(agent));
    float nearest[3];
    // nearest is passed as a pointer, so NearestPoly has filled it by the time AdjustMoveTarget
    // reads it, whatever the order of the arguments.
    ASSERT_TRUE(m_Crowd.AdjustMoveTarget(agent, NearestPoly(7.5f, 9.5f, nearest), nearest));
    while (Agent(agent).movePending)
        Step(1);
    // The search was for (7.5, 7.5); its result comes out already extended two cells along z.
    EXPECT_EQ(7.5f, Agent(agent).corridor.GetTarget()[0]);
    EXPECT_EQ(9.5f, Agent(agent).corridor.GetTarget()[2]);
    Step(240);
    EXPECT_LT(DistanceXZ(Agent(agent).position, nearest), 1e-3f);
}

TEST_F(NavCrowdMoveRequestTest, AGivenPathIsFollowedFromTheAgentsPolygonAndOneOffTheMaskRefused)
{
    GridTileLayout layout;
    layout.areas.assign(100, 0);
    // Cells are stored row by row, so cell (5, 5) is entry 55.
    layout.areas[5 * 10 + 5] = 4;  // cell (5, 5): flag bit 4
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(layout)}));
    NavCrowdAgentParams params = CrowdAgentParams();
    // Clears bit 4 alone, which shuts this agent out of area 4 and leaves area 0 open.
    params.walkableMask = ~(1u << 4);
    const int agent = Add(2.5f, 5.5f, params);
    const NavPolyRef base = m_Mesh->GetPolyRefBase(m_Mesh->GetTileAt(0, 0, 0));
    // A polygon reference is the tile's base with the polygon's index in the low bits.
    auto cell = [&](int i, int j) { return base | NavPolyRef(GridCellPoly(layout, i, j)); };
    const float start[3] = {1.5f, 0, 5.5f};
    // Runs straight along row 5 through the masked cell (5, 5); that one polygon has the whole
    // path refused and leaves the agent idle.
    const NavPolyRef blocked[] = {cell(1, 5), cell(2, 5), cell(3, 5), cell(4, 5), cell(5, 5), cell(6, 5)};
    const float blockedEnd[3] = {6.5f, 0, 5.5f};
    m_Crowd.SetAgentPath(agent, start, blockedEnd, blocked, 6, false);
    EXPECT_EQ(kNavAgentIdle, Agent(agent).state);
    EXPECT_FALSE(Agent(agent).corridor.IsValid());

    // Turns into row 6 at column 2 and ends before column 5, so it stays off the masked cell.
    const NavPolyRef open[] = {cell(1, 5), cell(2, 5), cell(2, 6), cell(3, 6), cell(4, 6)};
    const float end[3] = {4.5f, 0, 6.5f};
    m_Crowd.SetAgentPath(agent, start, end, open, 5, false);
    EXPECT_EQ(kNavAgentWalking, Agent(agent).state);
    // The agent stands in cell (2, 5), the second of the five given, so cell (1, 5) is dropped and
    // four remain.
    ASSERT_EQ(4, Agent(agent).corridor.GetPathCount());  // from the agent's own polygon on
    EXPECT_EQ(cell(2, 5), Agent(agent).corridor.GetFirstPoly());
    EXPECT_GT(Agent(agent).cornerCount, 0);
    Step(120);
    EXPECT_LT(DistanceXZ(Agent(agent).position, end), 1e-3f);
}

TEST_F(NavCrowdMoveRequestTest, RelocatingSnapsTheAgentAndKeepsItsWayToTheFirstCorner)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int agent = Add(1.5f, 1.5f);
    ASSERT_TRUE(MoveTo(agent, 8.5f, 1.5f));
    Step(2);
    ASSERT_TRUE(m_Crowd.RelocateAgent(agent));
    const NavCrowdAgent& a = Agent(agent);
    EXPECT_TRUE(a.corridor.IsStale());
    EXPECT_TRUE(a.corridor.IsPartial());
    // The way along z 1.5 is straight, so its only corner is the target itself.
    ASSERT_EQ(1, a.cornerCount);
    EXPECT_EQ(kNavStraightPathEnd, a.cornerFlags[0]);
    EXPECT_EQ(8.5f, a.corners[0]);
    EXPECT_EQ(a.corridor.GetLastPoly(), a.cornerRefs[0]);

    // Far outside the 10 x 10 tile, so a corridor that followed the move could not go unnoticed.
    const float away[3] = {30, 0, 30};
    m_Crowd.MoveAgent(agent, away);  // walking: only the position moves
    EXPECT_EQ(30.0f, a.position[0]);
    EXPECT_NE(30.0f, a.corridor.GetPosition()[0]);
}

TEST_F(NavCrowdMoveRequestTest, PositionsVelocitiesAndTargetsThatAreNotFiniteAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(LoadGrid({MakeGridTile(GridTileLayout())}));
    const int agent = Add(1.5f, 1.5f);
    int obstacle = -1;
    ASSERT_TRUE(m_Crowd.AddObstacle(obstacle));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // Puts the bad value in x, y and z in turn, so a check that skips one component fails.
    const float bad[][3] = {{nan, 0, 1}, {1, inf, 1}, {1, 0, -inf}};
    for (const auto& v : bad)
    {
        // Starts at a value that is neither -1 nor a valid result here, so the -1 below must have
        // been written by the refused call.
        int index = 5;
        EXPECT_FALSE(m_Crowd.AddAgent(index, v, CrowdAgentParams()));
        EXPECT_EQ(-1, index);
        m_Crowd.SetAgentPosition(agent, v);
        m_Crowd.MoveAgent(agent, v);
        m_Crowd.SetAgentVelocity(agent, v);
        // The polygon is the agent's own and valid, which leaves the position as the only reason
        // to refuse.
        EXPECT_FALSE(m_Crowd.RequestMoveTarget(agent, Agent(agent).corridor.GetFirstPoly(), v));
        EXPECT_FALSE(m_Crowd.AdjustMoveTarget(agent, Agent(agent).corridor.GetFirstPoly(), v));
        m_Crowd.SetObstaclePosition(obstacle, v);
        m_Crowd.SetObstacleVelocity(obstacle, v);
        m_Crowd.SetObstacleShape(obstacle, v[0], v[2]);
    }
    EXPECT_EQ(1.5f, Agent(agent).position[0]);
    EXPECT_EQ(1.5f, Agent(agent).corridor.GetPosition()[0]);
    EXPECT_EQ(0.0f, Agent(agent).velocity[0]);
    EXPECT_EQ(nullptr, m_Crowd.GetMoveRequest(agent));
    // An update after all the refusals would spread any NaN or infinity that had been stored into
    // the agent's position.
    Step(1);
    EXPECT_EQ(1, m_Crowd.GetActiveAgentCount());
    EXPECT_EQ(1.5f, Agent(agent).position[0]);
    // The refused placements left their slot free.
    EXPECT_EQ(1, Add(2.5f, 2.5f));
}
}  // namespace
