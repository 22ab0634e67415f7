/*
 * Runs the sample bundle in batch mode and checks the player's physics from inside the process. In
 * each test the parent only starts a child and judges its result, while the child drives the
 * player frame by frame. The first test compares the scene's simulation count with the fixed time
 * that passed in each frame, and prints a trace that the parent compares between two children. The
 * second waits for the stage's floor to appear and casts rays at its collider. Scene and actor
 * pointers are good only while the engine runs, so the loops stop as soon as a frame reports the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "Classes/OrvunPlayer.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Classes/PlayerTests/PlayerRunTest.h"

namespace
{
// The child's per-frame physics trace: every line starts with "physics:".
std::string PhysicsLines(const std::string& output)
{
    // Other output of the child, which may differ from run to run, is dropped so that only the
    // trace is compared.
    std::istringstream lines(output);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("physics:", 0) == 0)
            kept += line + "\n";
    return kept;
}
}  // namespace

TEST_F(PlayerRunTest, ThePlayerStepsPhysicsOncePerFixedStepFromTheStoredSettings)
{
    if (!InChild())
    {
        ExpectChildPassed();
        // Copied now because the second ExpectChildPassed runs another child and replaces
        // m_Output.
        const std::string first = PhysicsLines(m_Output);
        ASSERT_TRUE(InChild() == false);
        ExpectChildPassed();
        EXPECT_NE(first, "");
        EXPECT_EQ(first, PhysicsLines(m_Output)) << "two runs of one bundle step physics alike";
        return;
    }
    OrvunPlayer player;
    // The sample stores its own physics settings (solver count 8).
    Start(player, {"--frames", "40", "-batchmode"}, ORVUN_SAMPLE_BUNDLE);
    // Made at start from the stored settings.
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    NxScene* scene = GetPhysicsScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetPhysicsManager().GetSolverIterationCount(), 8);
    EXPECT_FLOAT_EQ(scene->getGravity().y, -9.81f);

    // A ball in free fall from a height of 100 changes its y as the steps go on, so a difference
    // in stepping shows in the printed trace.
    NxShapeDesc ball;
    ball.type = kNxShapeSphere;
    ball.radius = 0.5f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.globalPose.position = {0, 100, 0};
    desc.shapes.push_back(ball);
    // The descriptor only points to the body, so the body must live until createActor has
    // returned.
    desc.body = &body;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);

    int frame = 0;
    uint64_t steps = 0;
    for (;;)
    {
        // Time and simulation count are taken before the frame, because RunFrame advances both.
        const TimeManager& time = GetTimeManager();
        const double fixedBefore = time.GetFixedTime();
        const uint64_t simulatedBefore = scene->getSimulationCount();
        const float fixedDelta = time.GetFixedDeltaTime();
        // Once RunFrame returns false the engine has been shut down, so the loop must leave before
        // it touches the scene or the actor again.
        if (!player.RunFrame() || !GetPhysicsManagerIfExists())
            break;
        // The quotient is close to a whole number but not exact, hence the rounding: 0.04 of fixed
        // time at a delta of 0.02 is 2 steps. A frame may also have 0.
        const long fixedSteps = std::lround((GetTimeManager().GetFixedTime() - fixedBefore) / fixedDelta);
        EXPECT_EQ(static_cast<long>(scene->getSimulationCount() - simulatedBefore), fixedSteps) << "frame " << frame;
        steps += static_cast<uint64_t>(fixedSteps);
        // Nine significant digits tell any two float values apart, so equal lines mean equal
        // heights.
        std::printf("physics: frame %d steps %ld y %.9g\n", ++frame, fixedSteps, actor->getGlobalPosition().y);
    }
    // Keeps the test from passing on frames that all compared 0 with 0.
    EXPECT_GT(steps, 20u);
    EXPECT_EQ(0, player.Finish());
}

namespace
{
// The native test hook: the collider of a static kit actor whose game object has the name.
const Collider* FindStaticCollider(const char* name)
{
    // Gives null while there is no scene or no match, so a caller can ask again after every frame.
    // Only actors without user data and with exactly one shape are considered, and the collider is
    // reached through that shape's user data.
    NxScene* scene = GetPhysicsScene();
    if (!scene)
        return nullptr;
    for (uint32_t i = 0; i < scene->getNbActors(); ++i)
    {
        NxActor& actor = *scene->getActors()[i];
        if (actor.userData() || actor.getNbShapes() != 1)
            continue;
        const auto* collider = static_cast<const Collider*>(actor.getShapes()[0]->userData());
        if (collider && collider->GetGameObject() && std::string(collider->GetGameObject()->GetName()) == name)
            return collider;
    }
    return nullptr;
}

class FloorColliderRunTest : public PlayerRunTest
{
};
}  // namespace

TEST_F(FloorColliderRunTest, TheStageFloorsBoxColliderAnswersARayFromAbove)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "600", "-batchmode"}, ORVUN_SAMPLE_BUNDLE);
    const Collider* floor = nullptr;
    // Ends when the floor is found or when the run is over; the assertion below tells the two
    // apart.
    while (!floor && player.RunFrame())
        floor = FindStaticCollider("Floor");
    ASSERT_NE(floor, nullptr) << "the stage's floor has its own static actor";
    ASSERT_EQ(floor->GetClassID(), ClassID::BoxCollider);
    NxShape& shape = *floor->GetShape();
    EXPECT_EQ(shape.getType(), kNxShapeBox);
    // The unit square's bounds under the floor's scale of 8: an 8 x 8 area without thickness.
    EXPECT_FLOAT_EQ(shape.getDimensions().x, 4.0f);
    // The dimensions are half extents: a side of 8 gives 4, and no thickness gives 0.
    EXPECT_FLOAT_EQ(shape.getDimensions().y, 0.0f);
    EXPECT_FLOAT_EQ(shape.getDimensions().z, 4.0f);

    const float floorHeight = floor->GetGameObject()->GetTransform()->GetPosition().y;
    RaycastHit hit;
    ASSERT_TRUE(GetPhysicsManager().Raycast(Ray(Vector3f(1.5f, 20.0f, -2.5f), Vector3f(0, -1, 0)), kInfinity, hit,
                                            0xffffffffu));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_FLOAT_EQ(hit.point.y, floorHeight);
    EXPECT_FLOAT_EQ(hit.distance, 20.0f - floorHeight);
    EXPECT_EQ(hit.normal, Vector3f(0, 1, 0));
    // Beyond its edge the ray finds nothing of the floor.
    EXPECT_FALSE(GetPhysicsManager().Raycast(Ray(Vector3f(4.5f, 20.0f, 0), Vector3f(0, -1, 0)), kInfinity, hit,
                                             0xffffffffu) &&
                 hit.collider == floor);
    RunToTheEnd(player);
}
