/*
 * Builds small controllers, clips and avatars, creates the runtime records from them and checks
 * which records exist, how large they are and what they start with. The constants come from a
 * chained allocator and the records under test from a counting one, whose Live count must be back
 * at zero once they are released. An AnimationSet is made from the controller first, since its
 * clip slots and leaf capacity size the memories, workspaces and outputs that AnimatorRecords
 * binds. The last two tests let the allocator refuse at each step in turn and check that nothing
 * stays held.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"

namespace
{
using namespace kelvara;

constexpr uint32_t kSpeed = 0x5EED;

class EvaluationRecordsTest : public testing::Test
{
protected:
    BlendTreeConstant* TreeOfLeaves(std::vector<uint32_t> clips) { return BuildTreeOfLeaves(clips, m_Constants); }
    // One layer on a machine of the given states' trees (null for a state without one).
    ControllerConstant* Controller(const std::vector<BlendTreeConstant*>& trees)
    {
        StateMachineDescription machine;
        // A null entry still makes a state, one whose tree is null, while an empty list makes a
        // machine with no states. Name ids start at 1 for the first state.
        for (size_t i = 0; i < trees.size(); ++i)
        {
            StateDescription state;
            state.nameID = uint32_t(i + 1);
            state.trees = {trees[i]};
            machine.states.push_back(state);
        }
        // The order matters to the tests: the float is parameter 0 and the bool parameter 1, and
        // each is also the first value of its own type array.
        ValueArrayConstant* parameters = BuildParameters({{kSpeed, FloatValue}, {0xB00, BoolValue}}, m_Constants);
        return BuildController({BuildStateMachine(machine, m_Constants)}, parameters, m_Constants);
    }
    // The values an animator's bindings bind: a float and a position.
    const ValueArrayConstant* BoundValues()
    {
        const uint32_t types[] = {FloatValue, PositionValue};
        return CreateValueArrayConstant(types, 2, m_Constants);
    }
    // Without root motion the avatar is empty. With it, the rig's skeleton serves both as the
    // avatar skeleton and as the root motion skeleton, with node 0 as the root motion bone.
    AvatarConstant* GenericAvatar(bool rootMotion)
    {
        if (!rootMotion)
            return CreateAvatarConstant(m_Constants);
        return CreateAvatarConstant(m_Rig.skeleton, m_Rig.localPose, nullptr, nullptr, m_Rig.skeleton, 0, xform(),
                                    m_Constants);
    }
    // The clip starts at 0.5 instead of 0, so a duration read from the stop time alone would show:
    // length 2 gives 0.5 to 2.5, which must come out as 2, not 2.5. The number of constant curves
    // sets the curve count that the clip memory tests look at.
    ClipMuscleConstant* ClipOfLength(float length, uint32_t constantCurves)
    {
        ClipParts parts;
        parts.constants.assign(constantCurves, 1.0f);
        ClipMuscleConstant* clip = CreateClipMuscleConstant(m_Constants);
        clip->m_Clip.Set(BuildClip(parts, m_Constants));
        clip->m_StartTime = 0.5f;
        clip->m_StopTime = 0.5f + length;
        return clip;
    }

    // What is made here is not released piece by piece in the tests, so it stays out of the leak
    // count that m_Heap keeps.
    memory::ChainedAllocator m_Constants{16 * 1024};
    LimitedAllocator m_Heap;
    GenericRig m_Rig{4, 130};
    HumanoidRig m_Humanoid;
};

// The capacity depends on the state with the most leaves, whereas the slot count adds up the
// leaves of all the states on the layer.
TEST_F(EvaluationRecordsTest, TheLeafCapacityIsTwiceTheLargestActiveLeafCount)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<uint32_t>> trees;
        uint32_t capacity, slots;
    };
    // In the third case the largest state has three leaves, giving 2 * 3 = 6, and the slots are 1
    // + 3 = 4 because clip 1 gets a slot in both states. With no trees the capacity is still 2, as
    // if there were one leaf.
    const Case cases[] = {
        {"no trees", {{}, {}}, 2, 0},
        {"single leaves", {{1}, {2}}, 2, 2},
        {"three leaves at once", {{1}, {1, 2, 3}}, 6, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BlendTreeConstant*> trees;
        // An empty clip list stands for a state without a tree, not for a tree without leaves.
        for (const std::vector<uint32_t>& clips : c.trees)
            trees.push_back(clips.empty() ? nullptr : TreeOfLeaves(clips));
        AnimationSet* set = CreateAnimationSet(*Controller(trees), m_Heap);
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(c.capacity, set->m_LeafCapacity);
        ASSERT_EQ(1u, set->m_LayerCount);
        EXPECT_EQ(c.slots, set->m_ClipPerLayer[0]);
        EXPECT_EQ(c.slots == 0, set->m_ClipConstant[0] == nullptr);
        EXPECT_EQ(2u, set->m_ParameterCount);
        EXPECT_EQ(-1, set->m_ParameterCurveIndex[1]);
        EXPECT_EQ(-1, set->m_GravityWeightIndex);
        EXPECT_EQ(-1, set->m_ObjectReferenceStride);
        // With zero slots the layer's slot array is null and c.slots - 1 would wrap around, so the
        // last slot is looked at only when there is one. It starts with clip index -1, since
        // creating the set assigns no clips.
        if (c.slots)
        {
            EXPECT_EQ(-1, set->m_ClipConstant[0][c.slots - 1].m_ClipIndex);
        }
        DestroyAnimationSet(set, m_Heap);
    }
    EXPECT_EQ(0u, m_Heap.Live());
}

TEST_F(EvaluationRecordsTest, ALayerWithoutStateMachineHasNoSlotsAndNoDurations)
{
    ControllerConstant* played = Controller({TreeOfLeaves({1, 2})});
    // The second layer refers to no machine, so the controller has two layers but a single
    // machine. Layer 0 and its machine are borrowed from the controller built above.
    LayerConstant* layers[] = {played->m_LayerArray.data.Get()[0].Get(), CreateLayerConstant(kNoStateMachine, 0, m_Constants)};
    StateMachineConstant* machines[] = {played->m_StateMachineArray.data.Get()[0].Get()};
    ControllerConstant* controller = CreateControllerConstant(2, layers, 1, machines, played->m_Values.Get(),
                                                              played->m_DefaultValues.Get(), m_Constants);
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(2u, set->m_ClipPerLayer[0]);
    EXPECT_EQ(0u, set->m_ClipPerLayer[1]);
    EXPECT_EQ(nullptr, set->m_ClipConstant[1]);
    // Slots are indexed by layer, then by leaf. Filling only slot 1 leaves slot 0 without a clip,
    // so one tree covers both the zero duration and the real one. It has to happen before Bind,
    // which reads the durations and creates the clip memories.
    set->m_ClipConstant[0][1].m_Clip = ClipOfLength(2, 1);

    AnimatorRecords records(m_Heap);
    ASSERT_TRUE(records.Bind(*GenericAvatar(false), *controller, *set, BoundValues()));
    const StateMachineMemory& machine = *records.controllerMemory->m_StateMachineMemory.Get()[0].Get();
    const BlendTreeMemory& tree = *machine.m_StateMemoryArray.Get()[0]->m_BlendTreeMemoryArray.Get()[0].Get();
    ASSERT_EQ(2u, tree.m_NodeCount);
    EXPECT_EQ(0.0f, tree.m_NodeDurationArray.Get()[0]);  // a slot without a clip
    EXPECT_EQ(2.0f, tree.m_NodeDurationArray.Get()[1]);
    ASSERT_NE(nullptr, records.setMemory->m_ClipMemory[0]);
    EXPECT_EQ(nullptr, records.setMemory->m_ClipMemory[0][0]);
    EXPECT_NE(nullptr, records.setMemory->m_ClipMemory[0][1]);
    EXPECT_EQ(nullptr, records.setMemory->m_ClipMemory[1]);
    // Released by hand because the records' scope ends after the Live check below, which would
    // otherwise still count them.
    records.Release();
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

TEST_F(EvaluationRecordsTest, AControllerWithoutLayersMakesNoPerLayerRecords)
{
    // Built for its parameters and default values alone; the controller under test takes those two
    // and has neither layers nor machines. Binding it must still succeed, with null arrays where
    // there is nothing to hold per layer.
    ControllerConstant* played = Controller({});
    ControllerConstant* controller = CreateControllerConstant(0, nullptr, 0, nullptr, played->m_Values.Get(),
                                                              played->m_DefaultValues.Get(), m_Constants);
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(nullptr, set->m_ClipPerLayer);
    EXPECT_EQ(nullptr, set->m_ClipConstant);
    EXPECT_EQ(nullptr, set->m_LayerValuesMask);
    AnimatorRecords records(m_Heap);
    ASSERT_TRUE(records.Bind(*GenericAvatar(false), *controller, *set, BoundValues()));
    EXPECT_EQ(0u, records.controllerMemory->m_LayerCount);
    EXPECT_TRUE(records.controllerMemory->m_LayerWeights.IsNull());
    EXPECT_TRUE(records.controllerMemory->m_InteruptedTransitionsBlendingStateArray.IsNull());
    EXPECT_EQ(nullptr, records.workspace->m_ControllerWorkspace->m_PlayedClips);
    EXPECT_EQ(nullptr, records.input->m_GotoStateInfos);
    records.Release();
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// Two properties of the avatar decide what is created. Motion records need a human or a root
// motion skeleton, pose records need a human, and the blending of dynamic values is there for
// every kind.
TEST_F(EvaluationRecordsTest, MotionAndPoseRecordsFollowTheKindOfAvatar)
{
    AvatarConstant* human = m_Humanoid.BuildAvatarConstant();
    struct Case
    {
        const char* name;
        AvatarConstant* avatar;
        bool motion, poses;
    };
    const Case cases[] = {
        {"generic without root motion", GenericAvatar(false), false, false},
        {"generic with root motion", GenericAvatar(true), true, false},
        {"human", human, true, true},
    };
    ControllerConstant* controller = Controller({TreeOfLeaves({1, 2})});
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // There is no Release call here: the records go out of scope at the end of each pass and
        // return their blocks then, before the set they were bound to is destroyed after the loop.
        AnimatorRecords records(m_Heap);
        ASSERT_TRUE(records.Bind(*c.avatar, *controller, *set, BoundValues()));
        const BlendingState& blending = records.controllerMemory->m_InteruptedTransitionsBlendingStateArray.Get()[0];
        EXPECT_FALSE(blending.m_DynamicValuesBlending.IsNull());
        EXPECT_FALSE(blending.m_DynamicValuesBlendingMask.IsNull());
        EXPECT_EQ(c.motion, !blending.m_MotionBlending.IsNull());
        EXPECT_EQ(c.poses, !blending.m_HumanPoseBlending.IsNull());
        const ControllerWorkspace& workspace = *records.workspace->m_ControllerWorkspace;
        const LeafOutputs& leaves = *workspace.m_LeafOutputs;
        ASSERT_EQ(set->m_LeafCapacity, leaves.m_Count);
        // Looking at the last leaf shows that the values were created across the whole capacity,
        // not just for the first leaf.
        EXPECT_NE(nullptr, leaves.m_Values[leaves.m_Count - 1]);
        EXPECT_NE(nullptr, leaves.m_Weights);
        EXPECT_EQ(c.motion, leaves.m_MotionOutputs != nullptr);
        EXPECT_EQ(c.poses, leaves.m_HumanPoses != nullptr);
        EXPECT_EQ(c.motion, !workspace.m_LayerMotionOutput.IsNull());
        EXPECT_EQ(c.poses, !workspace.m_LayerHumanPose.IsNull());
        EXPECT_EQ(c.motion, records.output->m_MotionOutput != nullptr);
        EXPECT_EQ(c.poses, records.output->m_HumanPoseOutput != nullptr);
        EXPECT_EQ(c.poses, records.output->m_HumanPoseBaseOutput != nullptr);
        EXPECT_EQ(c.poses, records.workspace->m_HumanPose != nullptr);
        EXPECT_EQ(c.poses, records.workspace->m_BodySkeletonPoseScratch != nullptr);
        // Belongs to the generic avatar with root motion alone. The human has motion as well but
        // gets no such pose.
        EXPECT_EQ(c.motion && !c.poses, records.workspace->m_RootMotionSkeletonPoseGlobal != nullptr);
        if (c.motion)
        {
            // An identity rotation has w = 1, so this tells an initialised transform from memory
            // that was merely zeroed.
            EXPECT_EQ(1.0f, records.output->m_MotionOutput->m_TargetX.q.w);
        }
    }
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// A missing skeleton is not a failure: the workspace and the output are still created, just
// without the poses that need it. The output keeps its human pose, whereas the workspace drops
// even that one.
TEST_F(EvaluationRecordsTest, AHumanWithoutAvatarSkeletonGetsNoWorkspacePoses)
{
    AvatarConstant* human = m_Humanoid.BuildAvatarConstant();
    human->m_AvatarSkeleton.Set(nullptr);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*human, m_Heap);
    ASSERT_NE(nullptr, workspace);
    EXPECT_EQ(nullptr, workspace->m_BodySkeletonPoseLocal);
    EXPECT_EQ(nullptr, workspace->m_HumanPose);
    EXPECT_EQ(1.0f, workspace->m_AvatarX.q.w);
    AvatarOutput* output = CreateAvatarOutput(*human, false, m_Heap);
    EXPECT_EQ(nullptr, output->m_SkeletonPoseOutput);
    EXPECT_NE(nullptr, output->m_HumanPoseOutput);
    DestroyAvatarOutput(output, m_Heap);
    DestroyAvatarWorkspace(workspace, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// The flag takes the skeleton pose away from a generic avatar only. A human created with the same
// flag set keeps its output skeleton pose.
TEST_F(EvaluationRecordsTest, AGenericAvatarBoundToItsHierarchyGetsNoOutputSkeletonPose)
{
    AvatarConstant* generic = GenericAvatar(true);
    for (bool hierarchy : {false, true})
    {
        AvatarOutput* output = CreateAvatarOutput(*generic, hierarchy, m_Heap);
        EXPECT_EQ(!hierarchy, output->m_SkeletonPoseOutput != nullptr);
        DestroyAvatarOutput(output, m_Heap);
    }
    AvatarOutput* human = CreateAvatarOutput(*m_Humanoid.BuildAvatarConstant(), true, m_Heap);
    EXPECT_NE(nullptr, human->m_SkeletonPoseOutput);
    DestroyAvatarOutput(human, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// With the flag set, a clip's memory is sized by the slot's m_CurveCount; without it, by the
// curves the clip really has. The two slots use different numbers for both, so mixing up the
// sources or the slots would show.
TEST_F(EvaluationRecordsTest, TheBoundCurvesOnlyFlagSizesTheClipMemory)
{
    ControllerConstant* controller = Controller({TreeOfLeaves({1, 2})});
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    set->m_ClipConstant[0][0].m_Clip = ClipOfLength(1, 3);
    set->m_ClipConstant[0][0].m_CurveCount = 1;
    set->m_ClipConstant[0][1].m_Clip = ClipOfLength(1, 5);
    set->m_ClipConstant[0][1].m_CurveCount = 2;
    for (bool boundOnly : {true, false})
    {
        SCOPED_TRACE(boundOnly ? "bound curves only" : "every curve");
        // The output is shared by the clips, so it is sized for the largest one: max(1, 2) = 2
        // floats when only bound curves count, max(3, 5) = 5 floats otherwise.
        AnimationSetMemory* memory = CreateAnimationSetMemory(*set, boundOnly, m_Heap);
        ASSERT_NE(nullptr, memory);
        // The shared output's values are its last block.
        EXPECT_EQ((boundOnly ? 2u : 5u) * sizeof(float), m_Heap.LastSize());
        EXPECT_EQ(boundOnly ? 1u : 3u, memory->m_ClipMemory[0][0]->m_ConstantCurveCount);
        EXPECT_EQ(boundOnly ? 2u : 5u, memory->m_ClipMemory[0][1]->m_ConstantCurveCount);
        DestroyAnimationSetMemory(memory, m_Heap);
    }
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

TEST_F(EvaluationRecordsTest, AFreshControllerMemoryHoldsTheDefaults)
{
    ControllerConstant* controller = Controller({nullptr});
    // The defaults are changed before the memory is created, because creation is what carries them
    // into the animator's own values and layer weights.
    controller->m_DefaultValues->m_FloatValues.Get()[0] = 0.7f;
    controller->m_DefaultValues->m_BoolValues.Get()[0] = true;
    controller->m_LayerArray.data.Get()[0]->m_DefaultWeight = 0.25f;
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    ControllerMemory* memory = CreateControllerMemory(*controller, *GenericAvatar(false), *set, BoundValues(), m_Heap);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(0.7f, memory->m_Values->m_FloatValues.Get()[0]);
    EXPECT_TRUE(memory->m_Values->m_BoolValues.Get()[0]);
    EXPECT_EQ(0.25f, memory->m_LayerWeights.Get()[0]);
    EXPECT_EQ(0.0f, memory->m_InteruptedTransitionsBlendingStateArray.Get()[0].m_BlendFactor);
    EXPECT_EQ(1u, memory->m_StateMachineCount);
    DestroyControllerMemory(memory, m_Heap);
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// Both records are created from a null avatar constant, which is accepted. Many of the defaults
// are not zero, so clearing the memory would not be enough to produce them.
TEST_F(EvaluationRecordsTest, NewAvatarRecordsHoldTheirDefaults)
{
    AvatarInput* input = CreateAvatarInput(nullptr, m_Heap);
    EXPECT_EQ(-1, input->m_TargetIndex);
    EXPECT_EQ(1.0f, input->m_TargetTime);
    EXPECT_EQ(1.0f, input->m_FeetPivotActive);
    EXPECT_FALSE(input->m_StabilizeFeet);
    AvatarMemory* memory = CreateAvatarMemory(nullptr, m_Heap);
    EXPECT_TRUE(memory->m_ControllerMemory.IsNull());
    EXPECT_EQ(0.5f, memory->m_PivotWeight);
    EXPECT_EQ(1.0f, memory->m_LeftFootX.q.w);
    EXPECT_TRUE(memory->m_FirstEval);
    EXPECT_FALSE(memory->m_SkeletonPoseOutputReady);
    // The block itself must start on a 16-byte boundary.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(memory) % 16);
    // The avatar memory is a single block without a destroy function of its own in these tests,
    // unlike the input, so one deallocation brings the count back.
    memory::SafeDeallocate(memory, m_Heap);
    DestroyAvatarInput(input, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

TEST_F(EvaluationRecordsTest, AnAvatarConstantMapsTheHumanOrTheRootMotionSkeleton)
{
    AvatarConstant* rig = m_Humanoid.BuildAvatarConstant();
    // Made on m_Heap, unlike the avatar it borrows from, so that its index arrays take part in the
    // leak count.
    AvatarConstant* human = CreateAvatarConstant(rig->m_AvatarSkeleton.Get(), rig->m_AvatarSkeletonPose.Get(),
                                                 nullptr, rig->m_Human.Get(), nullptr, -1, xform(), m_Heap);
    ASSERT_NE(nullptr, human);
    const uint32_t nodes = rig->m_AvatarSkeleton->m_Count;
    ASSERT_EQ(nodes, human->m_HumanSkeletonIndexCount);
    ASSERT_EQ(nodes, human->m_HumanSkeletonReverseIndexCount);
    // The human's skeleton and the avatar's have the same nodes in the same order in this rig, so
    // the mapping is the identity in both directions. With no root motion skeleton passed, that
    // mapping stays empty.
    for (uint32_t i = 0; i < nodes; ++i)
    {
        EXPECT_EQ(int32_t(i), human->m_HumanSkeletonIndexArray.Get()[i]);
        EXPECT_EQ(int32_t(i), human->m_HumanSkeletonReverseIndexArray.Get()[i]);
    }
    EXPECT_EQ(0u, human->m_RootMotionSkeletonIndexCount);

    xform rootX;
    rootX.t.x = 2;
    // Its skeleton serves as the root motion skeleton of the next avatar. Both have the rig's four
    // nodes, so node 3 maps to node 3, and the bone index and transform passed in must come back
    // unchanged.
    AvatarConstant* generic = GenericAvatar(true);
    AvatarConstant* rootMotion =
        CreateAvatarConstant(m_Rig.skeleton, m_Rig.localPose, nullptr, nullptr, generic->m_AvatarSkeleton.Get(), 3,
                             rootX, m_Heap);
    ASSERT_EQ(4u, rootMotion->m_RootMotionSkeletonIndexCount);
    EXPECT_EQ(3, rootMotion->m_RootMotionSkeletonIndexArray.Get()[3]);
    EXPECT_EQ(3, rootMotion->m_RootMotionBoneIndex);
    EXPECT_EQ(2.0f, rootMotion->m_RootMotionBoneX.t.x);
    EXPECT_EQ(0u, rootMotion->m_HumanSkeletonIndexCount);

    // An avatar made of nulls alone is valid; its bone transform must still be an identity and not
    // zeros.
    AvatarConstant* empty = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), m_Heap);
    EXPECT_EQ(-1, empty->m_RootMotionBoneIndex);
    EXPECT_EQ(1.0f, empty->m_RootMotionBoneX.q.w);
    for (AvatarConstant* constant : {human, rootMotion, empty})
        DestroyAvatarConstant(constant, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// Every create refused at each of its allocations in turn returns null having released all it
// made; each takes the allocator's count of what is still out back to zero.
TEST_F(EvaluationRecordsTest, ARefusedAllocationAtEachStepReleasesEverything)
{
    AvatarConstant* human = m_Humanoid.BuildAvatarConstant();
    ControllerConstant* controller = Controller({TreeOfLeaves({1, 2, 3}), TreeOfLeaves({4})});
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    // The two states need 3 + 1 = 4 slots. The first and the last get clips and the two between
    // stay empty, so the creates walk over filled and empty slots alike.
    set->m_ClipConstant[0][0].m_Clip = ClipOfLength(1, 2);
    set->m_ClipConstant[0][3].m_Clip = ClipOfLength(1, 3);
    const ValueArrayConstant* values = BoundValues();
    LayerConstant* layer = controller->m_LayerArray.data.Get()[0].Get();
    StateMachineConstant* machine = controller->m_StateMachineArray.data.Get()[0].Get();
    // Records of different types go through one loop as void pointers, so a destroy must cast back
    // to exactly the type its create returned.
    struct Case
    {
        const char* name;
        std::function<void*(memory::Allocator&)> create;
        std::function<void(void*, memory::Allocator&)> destroy;
    };
    const Case cases[] = {
        {"animation set", [&](memory::Allocator& a) { return CreateAnimationSet(*controller, a); },
         [](void* p, memory::Allocator& a) { DestroyAnimationSet(static_cast<AnimationSet*>(p), a); }},
        {"animation set memory", [&](memory::Allocator& a) { return CreateAnimationSetMemory(*set, false, a); },
         [](void* p, memory::Allocator& a) { DestroyAnimationSetMemory(static_cast<AnimationSetMemory*>(p), a); }},
        {"avatar constant",
         [&](memory::Allocator& a) {
             return CreateAvatarConstant(human->m_AvatarSkeleton.Get(), nullptr, nullptr, human->m_Human.Get(), nullptr,
                                         -1, xform(), a);
         },
         [](void* p, memory::Allocator& a) { DestroyAvatarConstant(static_cast<AvatarConstant*>(p), a); }},
        {"avatar input", [&](memory::Allocator& a) { return CreateAvatarInput(human, a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarInput(static_cast<AvatarInput*>(p), a); }},
        {"avatar memory", [&](memory::Allocator& a) { return CreateAvatarMemory(human, a); },
         [](void* p, memory::Allocator& a) { memory::SafeDeallocate(p, a); }},
        {"avatar workspace", [&](memory::Allocator& a) { return CreateAvatarWorkspace(*human, a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarWorkspace(static_cast<AvatarWorkspace*>(p), a); }},
        {"avatar output", [&](memory::Allocator& a) { return CreateAvatarOutput(*human, false, a); },
         [](void* p, memory::Allocator& a) { DestroyAvatarOutput(static_cast<AvatarOutput*>(p), a); }},
        {"controller memory",
         [&](memory::Allocator& a) { return CreateControllerMemory(*controller, *human, *set, values, a); },
         [](void* p, memory::Allocator& a) { DestroyControllerMemory(static_cast<ControllerMemory*>(p), a); }},
        {"controller workspace",
         [&](memory::Allocator& a) { return CreateControllerWorkspace(*controller, *human, *set, values, a); },
         [](void* p, memory::Allocator& a) { DestroyControllerWorkspace(static_cast<ControllerWorkspace*>(p), a); }},
        {"leaf outputs", [&](memory::Allocator& a) { return CreateLeafOutputs(4, true, true, a); },
         [](void* p, memory::Allocator& a) { DestroyLeafOutputs(static_cast<LeafOutputs*>(p), a); }},
        {"controller constant",
         [&](memory::Allocator& a) {
             // The layer and the machine are borrowed. The record holds only arrays of pointers to
             // them, and null parameter values are accepted.
             return CreateControllerConstant(1, &layer, 1, &machine, nullptr, nullptr, a);
         },
         [](void* p, memory::Allocator& a) {
             // The two arrays are found through the constant, so they have to go before it. The
             // layer and machine they point to belong to m_Constants and are left alone.
             ControllerConstant* constant = static_cast<ControllerConstant*>(p);
             a.Deallocate(constant->m_LayerArray.data.Get());
             a.Deallocate(constant->m_StateMachineArray.data.Get());
             a.Deallocate(constant);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without a limit the create runs to the end, and the number of allocations served tells
        // how many refusals there are to try.
        LimitedAllocator whole;
        void* record = c.create(whole);
        ASSERT_NE(nullptr, record);
        const int needed = whole.Served();
        EXPECT_GE(needed, 1);
        c.destroy(record, whole);
        EXPECT_EQ(0u, whole.Live());
        // If a create needs three blocks, the limits 0, 1 and 2 refuse the first, second and third
        // in turn. Each limit gets a new allocator, so no count carries over from the previous
        // try.
        for (int allowed = 0; allowed < needed; ++allowed)
        {
            LimitedAllocator limited(allowed);
            EXPECT_EQ(nullptr, c.create(limited)) << allowed << " of " << needed;
            EXPECT_EQ(0u, limited.Live()) << allowed << " of " << needed;
            EXPECT_EQ(0, limited.StrayReleases());
        }
    }
    DestroyAnimationSet(set, m_Heap);
    EXPECT_EQ(0u, m_Heap.Live());
}

// A whole binding refused at any step leaves the animator unbound and nothing held once the
// partial records are released.
TEST_F(EvaluationRecordsTest, ABindingRefusedAnywhereReleasesCleanly)
{
    AvatarConstant* human = m_Humanoid.BuildAvatarConstant();
    ControllerConstant* controller = Controller({TreeOfLeaves({1, 2})});
    AnimationSet* set = CreateAnimationSet(*controller, m_Heap);
    set->m_ClipConstant[0][1].m_Clip = ClipOfLength(1, 2);
    const ValueArrayConstant* values = BoundValues();
    LimitedAllocator whole;
    int needed = 0;
    {
        // The inner scope ends the records' life before the Live check. The count of served
        // allocations is taken inside it, right after the complete binding.
        AnimatorRecords records(whole);
        ASSERT_TRUE(records.Bind(*human, *controller, *set, values));
        needed = whole.Served();
    }
    EXPECT_EQ(0u, whole.Live());
    for (int allowed = 0; allowed < needed; ++allowed)
    {
        LimitedAllocator limited(allowed);
        {
            // Bind reports the refusal by returning false and may leave some records created; the
            // destructor at the end of this scope releases those.
            AnimatorRecords records(limited);
            EXPECT_FALSE(records.Bind(*human, *controller, *set, values)) << allowed;
        }
        EXPECT_EQ(0u, limited.Live()) << allowed << " of " << needed;
    }
    DestroyAnimationSet(set, m_Heap);
}
}  // namespace
