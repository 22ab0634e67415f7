/*
 * Checks how a state machine's constants are laid out and how its memory, workspace and output are
 * created and released. Constants are built from descriptions into m_Constants and read back
 * through their arrays; the run-time blocks are then made from those constants. Clip slots, tree
 * indices and list capacity follow from the leaves that the trees hold in each motion set, so the
 * trees a test describes decide the numbers it expects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"

namespace
{
using namespace kelvara;

class StateMachineConstructionTest : public testing::Test
{
protected:
    // Puts one leaf per clip directly under a single root, so the leaves of the state keep the
    // order of clips.
    BlendTreeConstant* TreeOfLeaves(std::vector<uint32_t> clips)
    {
        BlendNodeDescription root;
        root.blendType = FreeformCartesian2d;
        std::vector<BlendNodeDescription> nodes = {root};
        for (uint32_t clip : clips)
        {
            nodes[0].children.push_back(uint32_t(nodes.size()));
            // nodes already holds the root, so the positions run 1, 2, 3 along x and no two
            // children share one.
            nodes[0].positions.push_back(float2{float(nodes.size()), 0});
            nodes.push_back(LeafNode(clip));
        }
        return BuildBlendTree(nodes, {}, m_Constants);
    }

    // Owns the trees and machines that the tests build, so they compare pointers into it and free
    // none of them.
    memory::ChainedAllocator m_Constants{4096};
    memory::KelvaraAllocator m_Allocator{kMemAnimation};
};

// A state's offset is the number of leaves that earlier states have in the same motion set, and
// each set counts for itself. In set 0 state 0 has 3 leaves, so state 1 starts at 3; in set 1 it
// has only one, so state 1 starts at 1.
TEST_F(StateMachineConstructionTest, ClipSlotsRunStateAfterStateInEachMotionSet)
{
    StateMachineDescription description;
    description.motionSetCount = 2;
    description.states.resize(2);
    description.states[0].trees = {TreeOfLeaves({1, 2, 3}), TreeOfLeaves({4})};
    description.states[1].trees = {TreeOfLeaves({5, 6}), TreeOfLeaves({7, 8, 9, 10})};
    const StateMachineConstant* machine = BuildStateMachine(description, m_Constants);
    const uint32_t expected[2][2] = {{0, 3}, {0, 1}};
    for (uint32_t set = 0; set < 2; ++set)
        for (uint32_t state = 0; state < 2; ++state)
            EXPECT_EQ(expected[set][state],
                      machine->m_StateConstantArray.data.Get()[state]->m_LeafInfoArray.Get()[set].m_IndexOffset)
                << "set " << set << " state " << state;
}

TEST_F(StateMachineConstructionTest, AStateIndexesItsTreesAndListsTheirLeavesPerMotionSet)
{
    // The gap in the middle makes the motion set's index differ from the tree's. The trees are
    // stored packed, so set 2 refers to tree 1 and the empty set 1 holds -1, which must be checked
    // before it is used as an index.
    BlendTreeConstant* trees[] = {TreeOfLeaves({7, 9}), nullptr, CreateSingleClipBlendTree(4, m_Constants)};
    // 11, 12 and 13 are distinct so that a mix-up of neighbouring arguments shows: only 12 may end
    // up in m_PathID. The null with a count of 0 means no transitions.
    const StateConstant* state =
        CreateStateConstant(nullptr, 0, -2, false, true, 0.5f, trees, 3, 11, 12, 13, true, m_Constants);
    ASSERT_NE(nullptr, state);
    ASSERT_EQ(3u, state->m_BlendTreeConstantIndexArray.count);
    const int32_t* indices = state->m_BlendTreeConstantIndexArray.data.Get();
    EXPECT_EQ(0, indices[0]);
    EXPECT_EQ(-1, indices[1]);
    EXPECT_EQ(1, indices[2]);
    ASSERT_EQ(2u, state->m_BlendTreeConstantArray.count);
    EXPECT_EQ(trees[2], state->m_BlendTreeConstantArray.data.Get()[1].Get());
    // Indexed by motion set and not by the packed tree index: clip 4 is found in infos[2] although
    // its tree is number 1. An empty set keeps its entry, with a count of 0 and a null array.
    const LeafInfoConstant* infos = state->m_LeafInfoArray.Get();
    ASSERT_EQ(2u, infos[0].m_IDArray.count);
    EXPECT_EQ(9u, infos[0].m_IDArray.data.Get()[1]);
    EXPECT_EQ(0u, infos[1].m_IDArray.count);
    EXPECT_TRUE(infos[1].m_IDArray.data.IsNull());
    EXPECT_EQ(4u, infos[2].m_IDArray.data.Get()[0]);
    EXPECT_EQ(-2.0f, state->m_Speed);
    EXPECT_FALSE(state->m_IKOnFeet);
    EXPECT_TRUE(state->m_Mirror && state->m_Loop);
    EXPECT_EQ(12u, state->m_PathID);
    EXPECT_TRUE(state->m_TransitionConstantArray.data.IsNull());
}

TEST_F(StateMachineConstructionTest, LeafCapacityZeroLeavesTheListsNullAndEmpty)
{
    StateMachineDescription description;
    // One state with no trees, so there is no leaf to reserve room for.
    description.states.resize(1);
    const StateMachineConstant* machine = BuildStateMachine(description, m_Constants);
    StateMachineRun run(*machine, nullptr, m_Allocator);
    ASSERT_EQ(0u, run.leafCapacity);
    const MotionSetOutput& list = run.output->source.motionSets[0];
    // With no capacity the lists are null, so code that walks them has to go by count, which stays
    // 0.
    EXPECT_TRUE(!list.leafIndex && !list.weight && !list.reverse && !list.mirror && !list.cycleOffset);
    // The step runs with those null lists and without parameters, and still has to advance the
    // time.
    run.Step(0.5f);
    EXPECT_EQ(0u, run.output->source.motionSets[0].count);
    // Without motions the state's time runs in seconds.
    EXPECT_EQ(0.5f, run.output->source.time);
}

// Lets each create fail at one point after another: with 0 blocks, with 1, and so on until it
// succeeds. Live at 0 after each round shows that a failed create gave back what it had taken and
// that the destroy undoes a finished one completely.
TEST_F(StateMachineConstructionTest, ACreateThatRunsOutOfMemoryReleasesEverythingItMadeAndDestroysAcceptNull)
{
    StateMachineDescription description;
    description.motionSetCount = 2;
    // The states differ in shape: the first has a tree in both motion sets, the second in one, the
    // third in none. Creation thus passes through filled and empty entries on its way to a
    // failure.
    description.states.resize(3);
    description.states[0].trees = {TreeOfLeaves({1, 2}), CreateSingleClipBlendTree(3, m_Constants)};
    description.states[1].trees = {nullptr, TreeOfLeaves({4, 5, 6})};
    description.states[0].transitions.resize(2);
    description.anyStateTransitions.resize(1);
    // Built in m_Constants and not in the limited allocator, so Live counts only blocks of the
    // create under test.
    const StateMachineConstant* machine = BuildStateMachine(description, m_Constants);

    // Hides the types behind void* so that one loop can run the three pairs. Each destroy casts
    // back to the type its own create returned, so a pair has to stay matched.
    struct Kind
    {
        const char* name;
        std::function<void*(memory::Allocator&)> create;
        std::function<void(void*, memory::Allocator&)> destroy;
    };
    const Kind kinds[] = {
        {"memory", [&](memory::Allocator& a) -> void* { return CreateStateMachineMemory(*machine, a); },
         [](void* p, memory::Allocator& a) { DestroyStateMachineMemory(static_cast<StateMachineMemory*>(p), a); }},
        {"workspace", [&](memory::Allocator& a) -> void* { return CreateStateMachineWorkspace(*machine, 3, a); },
         [](void* p, memory::Allocator& a) { DestroyStateMachineWorkspace(static_cast<StateMachineWorkspace*>(p), a); }},
        {"output", [&](memory::Allocator& a) -> void* { return CreateStateMachineOutput(*machine, 3, a); },
         [](void* p, memory::Allocator& a) { DestroyStateMachineOutput(static_cast<StateMachineOutput*>(p), a); }},
    };
    for (const Kind& kind : kinds)
    {
        int needed = 0;
        // Ends only when a create succeeds. Each round gets a new allocator, so its allowance does
        // not depend on the round before.
        for (;; ++needed)
        {
            LimitedAllocator limited(needed);
            void* made = kind.create(limited);
            // A destroy of nothing gives nothing back.
            kind.destroy(made, limited);
            EXPECT_EQ(0u, limited.Live()) << kind.name << " with " << needed << " blocks";
            if (made)
                break;
        }
        // needed now equals the number of rounds that failed, so more than 5 means at least six
        // different points of failure. A create that succeeded sooner would leave most of the
        // cleanup untried.
        EXPECT_GT(needed, 5) << kind.name;
    }
}
}  // namespace
