#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "Classes/OrvunPlayer.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Classes/PlayerTests/PlayerRunTest.h"

namespace
{
// The child's per-frame physics trace: every line starts with "physics:".
std::string PhysicsLines(const std::string& output)
{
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

    NxShapeDesc ball;
    ball.type = kNxShapeSphere;
    ball.radius = 0.5f;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.globalPose.position = {0, 100, 0};
    desc.shapes.push_back(ball);
    desc.body = &body;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);

    int frame = 0;
    uint64_t steps = 0;
    for (;;)
    {
        const TimeManager& time = GetTimeManager();
        const double fixedBefore = time.GetFixedTime();
        const uint64_t simulatedBefore = scene->getSimulationCount();
        const float fixedDelta = time.GetFixedDeltaTime();
        if (!player.RunFrame() || !GetPhysicsManagerIfExists())
            break;
        const long fixedSteps = std::lround((GetTimeManager().GetFixedTime() - fixedBefore) / fixedDelta);
        EXPECT_EQ(static_cast<long>(scene->getSimulationCount() - simulatedBefore), fixedSteps) << "frame " << frame;
        steps += static_cast<uint64_t>(fixedSteps);
        std::printf("physics: frame %d steps %ld y %.9g\n", ++frame, fixedSteps, actor->getGlobalPosition().y);
    }
    EXPECT_GT(steps, 20u);
    EXPECT_EQ(0, player.Finish());
}
