/*
 * Runs state machine evaluation on a small two-layer controller, and root motion integration on
 * single avatars. The controller fixture takes constants from one allocator and the animation set
 * and bound records from a heap that counts what is live; TearDown releases the latter two and
 * expects a count of zero. Results are read from the workspace after each evaluation. The root
 * motion test needs no controller: it fills a motion output by hand and looks at the avatar's
 * memory.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Controller/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"

namespace
{
using namespace kelvara;

// One state machine with two motion sets, so layer 1 is a synchronized layer of layer 0's machine.
class ControllerEvaluationTest : public testing::Test
{
protected:
    void SetUp() override { Build(false); }
    void Build(bool ikOnFeet)
    {
        StateDescription state;
        state.nameID = 1;
        state.ikOnFeet = ikOnFeet;
        // There is one tree for each motion set, clip 1 for the first and clip 2 for the second.
        state.trees = {BuildBlendTree({LeafNode(1)}, {}, m_Constants), BuildBlendTree({LeafNode(2)}, {}, m_Constants)};
        StateMachineDescription machine;
        machine.states = {state};
        machine.motionSetCount = 2;
        m_Controller = BuildController({BuildStateMachine(machine, m_Constants)}, BuildParameters({}, m_Constants),
                                       m_Constants);
        m_Set = CreateAnimationSet(*m_Controller, m_Heap);
        ASSERT_NE(nullptr, m_Set);
        const uint32_t types[] = {FloatValue};
        ASSERT_TRUE(m_Records.Bind(*CreateAvatarConstant(m_Constants), *m_Controller, *m_Set,
                                   CreateValueArrayConstant(types, 1, m_Constants)));
    }
    void TearDown() override
    {
        // The records were bound to the animation set, so they are released before it is
        // destroyed.
        m_Records.Release();
        DestroyAnimationSet(m_Set, m_Heap);
        EXPECT_EQ(0u, m_Heap.Live());
    }
    void Evaluate(const ControllerConstant* controller)
    {
        EvaluateStateMachines(*CreateAvatarConstant(m_Constants), *m_Records.input, *m_Records.output,
                              *m_Records.avatarMemory, *m_Records.workspace, controller);
    }
    LayerConstant& Layer(uint32_t i) { return *m_Controller->m_LayerArray.data.Get()[i].Get(); }
    const StateMachineOutput& Output() const
    {
        return *m_Records.workspace->m_ControllerWorkspace->m_StateMachineOutput[0];
    }
    const float* TimingWeights() const
    {
        return m_Records.workspace->m_ControllerWorkspace->m_MotionSetTimingWeightArray;
    }

    memory::ChainedAllocator m_Constants{16 * 1024};
    LimitedAllocator m_Heap;
    ControllerConstant* m_Controller = nullptr;
    AnimationSet* m_Set = nullptr;
    // Declared after the heap it is given: members are constructed in declaration order and
    // destroyed in reverse.
    AnimatorRecords m_Records{m_Heap};
};

TEST_F(ControllerEvaluationTest, ASynchronizedLayerTimesItsMotionSetOnlyWhenAsked)
{
    m_Records.controllerMemory->m_LayerWeights.Get()[1] = 0.3f;
    struct Case
    {
        bool affectsTiming;
        float timingWeight;
    };
    // Layer 1 has weight 0.3. Without the flag its motion set gets timing weight 0, with the flag
    // 0.3, while motion set 0 stays at 1.
    for (const Case& c : {Case{false, 0}, Case{true, 0.3f}})
    {
        Layer(1).m_SyncedLayerAffectsTiming = c.affectsTiming;
        Evaluate(m_Controller);
        EXPECT_EQ(1.0f, TimingWeights()[0]);
        EXPECT_EQ(c.timingWeight, TimingWeights()[1]) << c.affectsTiming;
    }
}

TEST_F(ControllerEvaluationTest, TheStateMachinesAdvanceByTheDeltaTime)
{
    m_Records.input->m_DeltaTime = 0.25f;
    // Set beforehand, so that the false expected below has to come from the evaluation.
    m_Records.workspace->m_IKOnFeet = true;
    Evaluate(m_Controller);
    Evaluate(m_Controller);
    EXPECT_FLOAT_EQ(0.5f, Output().source.time);
    EXPECT_FLOAT_EQ(0.25f, Output().source.previousTime);
    // No state asks for IK on the feet.
    EXPECT_FALSE(m_Records.workspace->m_IKOnFeet);
}

TEST_F(ControllerEvaluationTest, AStateWithIKOnFeetAsksForIt)
{
    // SetUp has already built a controller without IK. Its records and set have to go before Build
    // overwrites the set pointer, or the live count in TearDown would not reach zero.
    m_Records.Release();
    DestroyAnimationSet(m_Set, m_Heap);
    Build(true);
    Evaluate(m_Controller);
    EXPECT_TRUE(m_Records.workspace->m_IKOnFeet);
}

TEST_F(ControllerEvaluationTest, WithoutAControllerNothingRuns)
{
    m_Records.input->m_DeltaTime = 0.25f;
    // An evaluation of this fixture's controller would clear the flag, so finding it still set
    // shows that the workspace was left alone.
    m_Records.workspace->m_IKOnFeet = true;
    Evaluate(nullptr);
    EXPECT_EQ(0.0f, Output().source.time);
    EXPECT_TRUE(m_Records.workspace->m_IKOnFeet);
}

class IntegrateRootMotionTest : public testing::Test
{
protected:
    memory::ChainedAllocator m_Constants{16 * 1024};
    GenericRig m_Rig{3, 7};
    HumanoidRig m_Humanoid;
};

TEST_F(IntegrateRootMotionTest, TheRootDeltaMovesTheAvatarScaledForAHuman)
{
    AvatarConstant* human = m_Humanoid.BuildAvatarConstant();
    human->m_Human.Get()->m_Scale = 2;
    AvatarConstant* rootMotion =
        CreateAvatarConstant(m_Rig.skeleton, m_Rig.localPose, nullptr, nullptr, m_Rig.skeleton, 0, xform(), m_Constants);
    struct Case
    {
        const AvatarConstant* avatar;
        float x, turn;
    };
    // A quaternion with z = sin(0.25) and w = cos(0.25) turns by 0.5 radians about z.
    const float turn = std::sin(0.25f);
    // From x = 3 with a delta of 0.5, the human at scale 2 reaches 3 + 0.5 * 2 = 4 and the root
    // motion avatar 3.5. The avatar with neither stays at 3 and does not turn. The scale applies
    // to the movement and leaves the turn as it is.
    for (const Case& c : {Case{human, 4, turn}, Case{rootMotion, 3.5f, turn}, Case{CreateAvatarConstant(m_Constants), 3, 0}})
    {
        MotionOutput motion;
        motion.m_DX.t = float4{0.5f, 0, 0, 0};
        motion.m_DX.q = float4{0, 0, turn, std::cos(0.25f)};
        AvatarOutput output;
        output.m_MotionOutput = &motion;
        AvatarMemory memory;
        memory.m_AvatarX.t.x = 3;
        IntegrateRootMotion(*c.avatar, AvatarInput(), output, memory);
        EXPECT_NEAR(c.x, memory.m_AvatarX.t.x, 1e-6f);
        EXPECT_NEAR(c.turn, memory.m_AvatarX.q.z, 1e-6f);
    }
}
}  // namespace
