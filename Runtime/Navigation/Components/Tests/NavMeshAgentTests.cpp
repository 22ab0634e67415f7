/*
 * Drives a NavMeshAgent through its public calls and checks the result in two or three places: the
 * agent's own getters, the crowd's record of it and the object's transform. Tests that bind a
 * floor first let the agent join the crowd as it is made; those that don't keep it outside, where
 * its settings still work but crowd operations fail with a message. The order matters throughout:
 * the floor and the scale come before the agent, and a log capture comes before the call whose
 * message it counts. Path requests need frames to run before their outcome can be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "NavigationFixture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Messages.h"

namespace
{
// NaN compares false with every number, so a plain "less than zero" test lets it through. It feeds
// both the setter clamps and the refusal of vectors that are not finite.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class NavMeshAgentTest : public NavigationTest
{
protected:
    // The crowd's pointer is dereferenced unchecked, so the agent must be in the crowd when this
    // is called. The reference reads the crowd's own record, not the component's fields.
    const NavCrowdAgent& CrowdAgentOf(const NavMeshAgent& agent) { return *Crowd().GetAgent(agent.GetCrowdHandle()); }
};

TEST_F(NavMeshAgentTest, ANewAgentHasTheDefaultsAndEntersTheCrowdWithThem)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(2.5f, 0, 2.5f));
    EXPECT_FLOAT_EQ(0.5f, agent->GetRadius());
    EXPECT_FLOAT_EQ(2.0f, agent->GetHeight());
    EXPECT_FLOAT_EQ(3.5f, agent->GetSpeed());
    EXPECT_FLOAT_EQ(8.0f, agent->GetAcceleration());
    EXPECT_FLOAT_EQ(120.0f, agent->GetAngularSpeed());
    EXPECT_EQ(50, agent->GetAvoidancePriority());
    EXPECT_EQ(4, agent->GetObstacleAvoidanceType());
    EXPECT_EQ(0xFFFFFFFFu, agent->GetWalkableMask());
    EXPECT_TRUE(agent->GetAutoTraverseOffMeshLink() && agent->GetAutoBraking() && agent->GetAutoRepath());
    EXPECT_TRUE(agent->GetUpdatePosition() && agent->GetUpdateRotation());
    ASSERT_TRUE(agent->IsInCrowd());
    const NavCrowdAgentParams& params = CrowdAgentOf(*agent).params;
    // The crowd does not get the priority as it stands: 50 arrives as rank 49.
    EXPECT_EQ(49, params.avoidanceRank);
    EXPECT_FLOAT_EQ(0.5f, params.radius);
    // The whole flag word is compared, so an extra bit fails as surely as a missing one.
    EXPECT_EQ(kNavCrowdObstacleAvoidance | kNavCrowdAutoTraverseOffMesh | kNavCrowdAutoBraking, params.updateFlags);
    // With no destination set yet, the agent reports the place where it stands.
    EXPECT_EQ(Vector3f(2.5f, 0, 2.5f), agent->GetDestination());
}

TEST_F(NavMeshAgentTest, ConsistencyClampsPriorityAvoidanceSpeedAndSizes)
{
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(2.5f, 0, 2.5f));
    // No floor is bound, so the clamping has to work without a crowd. Priority is held to 0..99
    // and avoidance to 0..4: 150 and 9 become 99 and 4, -3 and -1 both become 0, and 70 and 2 pass
    // unchanged.
    struct Case
    {
        int priority, avoidance, expectedPriority, expectedAvoidance;
    } cases[] = {{150, 9, 99, 4}, {-3, -1, 0, 0}, {70, 2, 70, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.priority);
        agent->SetAvoidancePriority(c.priority);
        agent->SetObstacleAvoidanceType(c.avoidance);
        EXPECT_EQ(c.expectedPriority, agent->GetAvoidancePriority());
        EXPECT_EQ(c.expectedAvoidance, agent->GetObstacleAvoidanceType());
    }
    agent->SetSpeed(-2);
    // A zero radius is raised to 1e-5 rather than kept, so the cylinder never has zero width.
    // Speed and acceleration may be exactly 0, which is also where NaN ends up.
    agent->SetRadius(0);
    agent->SetAcceleration(kNaN);
    EXPECT_EQ(0.0f, agent->GetSpeed());
    EXPECT_FLOAT_EQ(1e-5f, agent->GetRadius());
    EXPECT_EQ(0.0f, agent->GetAcceleration());
}

TEST_F(NavMeshAgentTest, TheCrowdSeesTheScaledCylinder)
{
    BindFloor();
    Orvun::GameObject& object = Make("Wide", Vector3f(5.5f, 0, 5.5f));
    // The scale is set before the component is added, so the agent already enters the crowd with
    // it. The radius takes the larger horizontal scale, 0.5 x max(2, 3) = 1.5, and the height
    // takes the vertical one, 2 x 1 = 2.
    object.GetTransform()->SetLocalScale(Vector3f(2, 1, 3));
    NavMeshAgent* agent = Add<NavMeshAgent>(object);
    ASSERT_TRUE(agent->IsInCrowd());
    EXPECT_FLOAT_EQ(1.5f, CrowdAgentOf(*agent).params.radius);
    EXPECT_FLOAT_EQ(2.0f, CrowdAgentOf(*agent).params.height);
    // No frame runs between this change and the checks, so the crowd must be told at once: radius
    // 0.5 x 1 and height 2 x 2 = 4.
    object.GetTransform()->SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_FLOAT_EQ(0.5f, CrowdAgentOf(*agent).params.radius);
    EXPECT_FLOAT_EQ(4.0f, CrowdAgentOf(*agent).params.height);
}

TEST_F(NavMeshAgentTest, AnAgentWalksToItsDestinationAndFacesItsWay)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 1.5f)));
    EXPECT_TRUE(WalkUntilNear(*agent, Vector3f(8.5f, 0, 1.5f), 0.05f, 600));
    EXPECT_NEAR(0.0f, PositionOf(*agent).y, 1e-4f);
    // Walking along +x faces +x: a yaw of 90 degrees.
    const Vector3f forward = RotateVectorByQuat(TransformOf(*agent).GetRotation(), Vector3f(0, 0, 1));
    // A tolerance of 0.05 on the x part allows a heading up to about 18 degrees off the axis.
    EXPECT_NEAR(1.0f, forward.x, 0.05f);
    EXPECT_EQ(0, agent->GetPathStatus());
}

TEST_F(NavMeshAgentTest, TheStoppingDistanceStopsTheCrowdAgentOnlyWithAPath)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    agent->SetStoppingDistance(0.5f);
    // The destination is 0.3 away, already inside the stopping distance of 0.5, so the agent
    // should count as arrived as soon as it has a path.
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.8f, 0, 1.5f)));
    RunFrames(3);
    ASSERT_TRUE(agent->HasPath());
    EXPECT_LT(agent->GetRemainingDistance(), 0.5f);
    EXPECT_TRUE(agent->IsWithinStoppingDistance());
    EXPECT_TRUE(CrowdAgentOf(*agent).stopped);
    // The stopping distance stays at 0.5 and only the path goes. Both flags must then clear, or an
    // agent without a path would stay stopped.
    agent->ResetPath();
    RunFrames(1);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->IsWithinStoppingDistance());
    EXPECT_FALSE(CrowdAgentOf(*agent).stopped);
}

// A new agent's target polygon is the one it stands on: a destination there must still be walked
// to, not only moved as the end of a path the agent does not have.
TEST_F(NavMeshAgentTest, ADestinationOnTheStartingPolygonIsWalkedTo)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.2f, 0, 1.2f));
    // The points are about 0.85 apart, far more than the 0.05 tolerance, so standing still cannot
    // pass.
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.8f, 0, 1.8f)));
    EXPECT_TRUE(WalkUntilNear(*agent, Vector3f(1.8f, 0, 1.8f), 0.05f, 120));
}

TEST_F(NavMeshAgentTest, ASlowVelocityKeepsTheYaw)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(5.5f, 0, 5.5f));
    // The angle is in radians, as the cached yaw of 1.0 below confirms.
    TransformOf(*agent).SetRotation(EulerToQuaternion(Vector3f(0, 1.0f, 0)));
    const Quaternionf before = TransformOf(*agent).GetRotation();
    const Vector3f slow(0.03f, 0, 0.0f);  // 0.0009 < 0.001
    agent->SetVelocity(slow);
    // The update is called directly instead of running a frame, so no crowd step can change the
    // velocity just set.
    agent->UpdateTransform(1.0f / 60.0f);
    EXPECT_NEAR(1.0f, agent->GetCachedYaw(), 1e-5f);
    // Compared exactly: below the speed threshold the rotation must keep its value, not merely
    // stay close to it.
    EXPECT_EQ(before.y, TransformOf(*agent).GetRotation().y);
    agent->SetVelocity(Vector3f(1, 0, 0));
    agent->UpdateTransform(1.0f / 60.0f);
    // Facing +x is a yaw of about 1.571, so turning from 1.0 must raise it. Only the direction is
    // checked, as one step need not finish the turn.
    EXPECT_GT(agent->GetCachedYaw(), 1.0f);
}

TEST_F(NavMeshAgentTest, ASecondDestinationOnTheSamePolygonAdjustsThePath)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.2f, 0, 8.2f)));
    // The first search has to finish here. While its request is still pending, the next call could
    // not be told apart from it.
    RunFrames(2);
    ASSERT_EQ(nullptr, Crowd().GetMoveRequest(agent->GetCrowdHandle()));
    const NavPolyRef target = agent->GetTargetPolygon();
    // This point lies on the same polygon as (8.2, 8.2), so the existing path only needs its end
    // moved: the request is an adjustment and the target polygon stays the same.
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.7f, 0, 8.7f)));
    const NavMoveRequest* request = Crowd().GetMoveRequest(agent->GetCrowdHandle());
    ASSERT_NE(nullptr, request);
    EXPECT_EQ(kNavMoveRequestAdjusting, request->state);
    EXPECT_EQ(target, request->adjustedRef);
    EXPECT_EQ(target, agent->GetTargetPolygon());
    // Another polygon asks for a new search.
    ASSERT_TRUE(agent->SetDestination(Vector3f(2.5f, 0, 8.5f)));
    // No frame has run since the adjustment, so the new search must replace a request that is
    // still pending.
    EXPECT_EQ(kNavMoveRequestRequesting, Crowd().GetMoveRequest(agent->GetCrowdHandle())->state);
    EXPECT_NE(target, agent->GetTargetPolygon());
}

TEST_F(NavMeshAgentTest, WarpingOffTheMeshLeavesTheCrowdWithItsWarning)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent->IsInCrowd());
    LogCapture log;
    // A failed warp does more than return false: the agent loses its place in the crowd and logs
    // the reason once.
    EXPECT_FALSE(agent->Warp(Vector3f(40, 0, 40)));
    EXPECT_EQ(1, log.Count("Failed to create agent because it is not close enough to the NavMesh"));
    EXPECT_FALSE(agent->IsInCrowd());
    // The same call brings the agent back once the point is on the mesh, with nothing to re-enable
    // first.
    EXPECT_TRUE(agent->Warp(Vector3f(3.5f, 0, 3.5f)));
    ASSERT_TRUE(agent->IsInCrowd());
    EXPECT_FLOAT_EQ(3.5f, CrowdAgentOf(*agent).position[0]);
}

TEST_F(NavMeshAgentTest, WithoutAMeshTheAgentSaysSoAndStaysOut)
{
    // Must exist before the agent, because the message is logged while the agent is being made.
    LogCapture log;
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    EXPECT_EQ(1, log.Count("Failed to create agent because there is no valid NavMesh"));
    EXPECT_FALSE(agent->IsInCrowd());
    EXPECT_EQ(2, agent->GetPathStatus());
    // With no crowd record to ask, the next position and the steering target both fall back to the
    // agent's own position.
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), agent->GetNextPosition());
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), agent->GetSteeringTarget());
    // Outside the crowd the path's end is where the agent was last sent.
    EXPECT_EQ(Vector3f::infinity, agent->GetPathEndPosition());
}

TEST_F(NavMeshAgentTest, EveryOperationNeedingTheCrowdNamesItselfOutsideIt)
{
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    NavMeshPathData path;
    // The queries leave the caller's hit as it was.
    NavMeshHit hit;
    hit.Reset();
    // A marker value: 7 must survive each call, which shows that a refused query writes nothing to
    // the hit.
    hit.distance = 7.0f;
    // Each entry pairs the name expected in the message with a call that checks its own return
    // value. The lambdas capture by reference, so the agent, path and hit must outlive the table.
    struct Case
    {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"SetDestination", [&] { EXPECT_FALSE(agent->SetDestination(Vector3f(1, 0, 1))); }},
        {"GetRemainingDistance", [&] { EXPECT_EQ(kInfinity, agent->GetRemainingDistance()); }},
        {"CalculatePolygonPath", [&] { EXPECT_EQ(0, agent->CalculatePolygonPath(Vector3f(1, 0, 1), path)); }},
        {"SetPath", [&] { EXPECT_FALSE(agent->SetPath(path)); }},
        {"ResetPath", [&] { agent->ResetPath(); }},
        {"DistanceToEdge", [&] { EXPECT_FALSE(agent->DistanceToEdge(hit)); }},
        {"Raycast", [&] { EXPECT_FALSE(agent->Raycast(Vector3f(1, 0, 1), hit)); }},
        {"SamplePathPosition", [&] { EXPECT_FALSE(agent->SamplePathPosition(~0u, 1.0f, hit)); }},
        {"Move", [&] { agent->Move(Vector3f(1, 0, 0)); }},
        {"Stop", [&] { agent->Stop(true); }},
        {"Resume", [&] { agent->Resume(); }},
        {"CompleteOffMeshLink", [&] { agent->CompleteOffMeshLink(); }},
        {"SetLayerCost", [&] { agent->SetLayerCost(2, 3.0f); }},
        {"GetLayerCost", [&] { EXPECT_EQ(0.0f, agent->GetLayerCost(2)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case ties the single message to that call alone.
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.Count(std::string("\"") + c.name +
                               "\" can only be called on an active agent that has been placed on a NavMesh."))
            << log.AllText();
        // Exactly one entry in total, so an operation built on another one must not report twice.
        EXPECT_EQ(1u, log.Entries().size()) << log.AllText();
        EXPECT_EQ(7.0f, hit.distance);
    }
    // Move was among the calls, and the transform must not have shifted.
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), PositionOf(*agent));
}

TEST_F(NavMeshAgentTest, ValuesThatAreNotFiniteAreRefusedByName)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    // Two parts are not finite, one NaN and one infinite, while y is an ordinary 0.
    const Vector3f bad(kNaN, 0, kInfinity);
    struct Case
    {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"Move", [&] { agent->Move(bad); }},
        {"SetNextPosition", [&] { agent->SetNextPosition(bad); }},
        {"SetVelocity", [&] { agent->SetVelocity(bad); }},
        {"Warp", [&] { EXPECT_FALSE(agent->Warp(bad)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.Count(std::string("\"") + c.name + "\" was given")) << log.AllText();
        // A bad value must not cost the agent its place, unlike a warp to a finite point off the
        // mesh. This holds for Warp as well.
        ASSERT_TRUE(agent->IsInCrowd());
        EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), Vector3f(CrowdAgentOf(*agent).position[0],
                                                     CrowdAgentOf(*agent).position[1],
                                                     CrowdAgentOf(*agent).position[2]));
        EXPECT_TRUE(std::isfinite(CrowdAgentOf(*agent).velocity[0]));
    }
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), PositionOf(*agent));
}

TEST_F(NavMeshAgentTest, MovingTheTransformMovesTheCrowdAgentButItsOwnWritesDoNot)
{
    BindFloor();
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    // A write from outside reaches the crowd at once, with no frame in between.
    TransformOf(*agent).SetPosition(Vector3f(3.5f, 0, 3.5f));
    EXPECT_FLOAT_EQ(3.5f, CrowdAgentOf(*agent).position[0]);
    // Starting from 3.5, both positions must end at 4.5. If the agent's own transform write were
    // taken for an outside move, the two could drift apart or the step count twice.
    agent->Move(Vector3f(1, 0, 0));
    EXPECT_NEAR(4.5f, PositionOf(*agent).x, 1e-4f);
    EXPECT_NEAR(4.5f, CrowdAgentOf(*agent).position[0], 1e-4f);
}

TEST_F(NavMeshAgentTest, AStoredAgentKeepsItsFieldsInOrder)
{
    NavMeshAgent* agent = MakeAgent("Walker", Vector3f(1.5f, 0, 1.5f));
    // Each value set here differs from its default, so a field lost on the way shows up in the
    // copy.
    agent->SetRadius(0.75f);
    agent->SetSpeed(6.0f);
    agent->SetAvoidancePriority(12);
    agent->SetAutoBraking(false);
    agent->SetBaseOffset(0.25f);
    agent->SetWalkableMask(0x5);
    agent->SetObstacleAvoidanceType(2);
    NavMeshAgent* copy = MakeAgent("Copy", Vector3f());
    ASSERT_TRUE(CopyThroughStoredForm(*agent, *copy));
    EXPECT_FLOAT_EQ(0.75f, copy->GetRadius());
    EXPECT_FLOAT_EQ(6.0f, copy->GetSpeed());
    EXPECT_EQ(12, copy->GetAvoidancePriority());
    EXPECT_FALSE(copy->GetAutoBraking());
    EXPECT_FLOAT_EQ(0.25f, copy->GetBaseOffset());
    EXPECT_EQ(0x5u, copy->GetWalkableMask());
    EXPECT_EQ(2, copy->GetObstacleAvoidanceType());
    const std::vector<std::string> fields = DescribeTypeTreeNode(BuildTypeTreeOf(*agent), "");
    // Joining the descriptions into one text lets the order be checked by position.
    const std::string text = testing::PrintToString(fields);
    const char* order[] = {"m_Radius", "m_Speed", "m_Acceleration", "avoidancePriority", "m_AngularSpeed",
                           "m_StoppingDistance", "m_AutoTraverseOffMeshLink", "m_AutoBraking", "m_AutoRepath",
                           "m_Height", "m_BaseOffset", "m_WalkableMask", "m_ObstacleAvoidanceType"};
    size_t at = 0;
    for (const char* name : order)
    {
        SCOPED_TRACE(name);
        // Each search starts at the previous match, so a field stored earlier than its place in
        // the list is not found. The colon marks the end of the name, and other fields may lie in
        // between.
        const size_t found = text.find(std::string(name) + ":", at);
        ASSERT_NE(std::string::npos, found);
        at = found;
    }
}

TEST_F(NavMeshAgentTest, LayerCostsComeFromTheLayersAndStayTheAgentsOwn)
{
    BindFloor();
    NavMeshAgent* first = MakeAgent("First", Vector3f(1.5f, 0, 1.5f));
    // Changed after the first agent joined, so the new cost must reach agents already in the
    // crowd. The later agent picks it up on entering.
    m_Layers->SetLayerCost(2, 5.0f);
    EXPECT_FLOAT_EQ(5.0f, first->GetLayerCost(2));
    NavMeshAgent* later = MakeAgent("Later", Vector3f(3.5f, 0, 3.5f));
    EXPECT_FLOAT_EQ(5.0f, later->GetLayerCost(2));
    // An agent's own cost overrides the layer's for that agent only; the first one still reads 5.
    later->SetLayerCost(2, 7.0f);
    EXPECT_FLOAT_EQ(7.0f, later->GetLayerCost(2));
    EXPECT_FLOAT_EQ(5.0f, first->GetLayerCost(2));
    LogCapture log;
    // The walkable mask has 32 bits, so 31 is the last layer and 32 the first index out of range.
    // The setter and the getter each log once, and the getter returns 0.
    later->SetLayerCost(32, 1.0f);
    EXPECT_EQ(0.0f, later->GetLayerCost(40));
    EXPECT_EQ(2, log.Count("Index out of bounds"));
}
}  // namespace

namespace
{
// A box mesh from (-1, 0, -0.5) to (1, 3, 1.5): centre (0, 1.5, 0.5), extents (1, 1.5, 1).
Mesh* BoxMesh()
{
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Five corners are enough, since together they reach the least and greatest value on each
    // axis. The two triangles share corner 2.
    const Vector3f corners[] = {{-1, 0, -0.5f}, {1, 0, -0.5f}, {1, 3, -0.5f}, {-1, 3, 1.5f}, {1, 3, 1.5f}};
    const uint32_t indices[] = {0, 1, 2, 2, 3, 4};
    mesh->SetVertices(corners, 5);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    // Must follow the vertices, because the fit under test works from these bounds.
    mesh->RecalculateBounds();
    return mesh;
}

TEST_F(NavMeshAgentTest, ResetFitsTheCylinderToTheLocalBoundsOrTakesTheDefaults)
{
    Orvun::GameObject& object = Make("Boxed");
    MeshFilter* filter = Add<MeshFilter>(object);
    // The mesh has to be in place before Reset, which takes its sizes from it.
    filter->SetSharedMeshObject(BoxMesh());
    NavMeshAgent* agent = Add<NavMeshAgent>(object);
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(object);
    // The casts give the list a single element type, so one loop resets both components through
    // their common base.
    for (Object* component : {static_cast<Object*>(agent), static_cast<Object*>(obstacle)})
        component->Reset();
    // radius max(1 + 0, 1 + 0.5), height 2 x (1.5 + 1.5), base offset 3.
    EXPECT_FLOAT_EQ(1.5f, agent->GetRadius());
    EXPECT_FLOAT_EQ(6.0f, agent->GetHeight());
    EXPECT_FLOAT_EQ(3.0f, agent->GetBaseOffset());
    EXPECT_FLOAT_EQ(1.5f, obstacle->GetRadius());
    EXPECT_FLOAT_EQ(6.0f, obstacle->GetHeight());
    // The obstacle's carve box is the bounds' half-size, without their centre.
    EXPECT_EQ(Vector3f(1, 1.5f, 1), obstacle->BuildCarveShape().halfSize);

    NavMeshAgent* bare = MakeAgent("Bare", Vector3f());
    // Moves the radius off its default first, so the 0.5 below proves that Reset wrote it. This
    // object has no mesh to fit.
    bare->SetRadius(3.0f);
    bare->Reset();
    EXPECT_FLOAT_EQ(0.5f, bare->GetRadius());
    EXPECT_FLOAT_EQ(2.0f, bare->GetHeight());
    EXPECT_FLOAT_EQ(0.0f, bare->GetBaseOffset());
}
}  // namespace
