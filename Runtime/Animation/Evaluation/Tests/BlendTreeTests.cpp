/*
 * Evaluates small blend trees at chosen parameter points and checks which clips are listed, with
 * what weights and over what duration. Use makes the run-time records for one tree and fills in
 * the clip lengths, Evaluate writes the parameters and collects the listed leaves, and TearDown
 * returns the records. Other tests cover the counts that decide how large an output has to be, and
 * what the creators do with zero sizes, null and too little memory.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/InPlaceAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
using namespace kelvara;

constexpr uint32_t kSpeedID = 0x5EED;
constexpr uint32_t kTurnID = 0x7124;

// One tree's run-time records, made as an animator makes them and evaluated with one parameter
// point; the leaf durations are the clip lengths a binding would write.
class BlendTreeTest : public testing::Test
{
protected:
    // Meant to be called at most once per test: it overwrites the record pointers, and TearDown
    // frees only the last ones.
    void Use(const BlendTreeConstant* tree, const std::vector<float>& clipLengths)
    {
        m_Tree = tree;
        m_Input = CreateBlendTreeInput(*tree, m_Allocator);
        m_Memory = CreateBlendTreeMemory(*tree, m_Allocator);
        m_Output = CreateBlendTreeOutput(*tree, GetBlendTreeMaxActiveLeafCount(*tree), m_Allocator);
        m_Workspace = CreateBlendTreeWorkspace(*tree, m_Allocator);
        // The memory keeps one duration per leaf, not per tree node: a root with three leaves
        // needs three lengths, given in node order.
        ASSERT_EQ(clipLengths.size(), m_Memory->m_NodeCount);
        for (size_t i = 0; i < clipLengths.size(); ++i)
            m_Memory->m_NodeDurationArray.Get()[i] = clipLengths[i];
    }
    // Slot 0 gets the speed and slot 1 the turn, so a test has to list its parameter IDs in that
    // order when it builds the tree.
    std::vector<BlendTreeLeafOutput> Evaluate(float speed = 0, float turn = 0)
    {
        // A tree without parameters has no input record, and an empty one stands in for it.
        if (m_Input)
        {
            float* values = m_Input->m_BlendValueArray->m_FloatValues.Get();
            values[0] = speed;
            if (m_Input->m_BlendValueArray->m_FloatCount > 1)
                values[1] = turn;
        }
        static const BlendTreeInput noInput;
        EvaluateBlendTree(*m_Tree, m_Input ? *m_Input : noInput, *m_Memory, *m_Output, *m_Workspace);
        std::vector<BlendTreeLeafOutput> leaves;
        // The list ends at the first entry without a clip, or at the capacity when it is full, as
        // a full list has no end mark.
        for (uint32_t i = 0; i < m_Output->m_Capacity && m_Output->m_LeafArray[i].m_ID != kNoClip; ++i)
            leaves.push_back(m_Output->m_LeafArray[i]);
        return leaves;
    }
    void TearDown() override
    {
        // The destroy calls accept null, so this also serves a tree without input and a test that
        // never calls Use.
        DestroyBlendTreeWorkspace(m_Workspace, m_Allocator);
        DestroyBlendTreeOutput(m_Output, m_Allocator);
        DestroyBlendTreeMemory(m_Memory, m_Allocator);
        DestroyBlendTreeInput(m_Input, m_Allocator);
    }

    // Constants stay here until the fixture ends and are not destroyed one by one, unlike the
    // records from m_Allocator.
    memory::ChainedAllocator m_Constants{4096};
    memory::KelvaraAllocator m_Allocator{kMemAnimation};
    const BlendTreeConstant* m_Tree = nullptr;
    BlendTreeInput* m_Input = nullptr;
    BlendTreeMemory* m_Memory = nullptr;
    BlendTreeOutput* m_Output = nullptr;
    BlendTreeWorkspace* m_Workspace = nullptr;
};

// The children are positions in the list passed to BuildBlendTree, where the root is 0, and each
// child has the threshold at the same place.
BlendNodeDescription Node1d(std::vector<uint32_t> children, std::vector<float> thresholds)
{
    BlendNodeDescription node;
    node.eventID = kSpeedID;
    node.children = children;
    node.thresholds = thresholds;
    return node;
}

TEST_F(BlendTreeTest, ASingleClipTreeListsItsClipOverTheClipsLength)
{
    BlendTreeConstant* tree = CreateSingleClipBlendTree(42, m_Constants);
    ASSERT_NE(nullptr, tree);
    EXPECT_TRUE(tree->m_BlendEventArrayConstant.IsNull());
    Use(tree, {2.5f});
    // No parameter list in the tree means no input record, not an empty one.
    EXPECT_EQ(nullptr, m_Input);
    const std::vector<BlendTreeLeafOutput> leaves = Evaluate();
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(1.0f, leaves[0].m_BlendValue);
    EXPECT_EQ(42u, leaves[0].m_ID);
    EXPECT_FALSE(leaves[0].m_Reverse);
    EXPECT_FALSE(leaves[0].m_Mirror);
    EXPECT_EQ(0.0f, leaves[0].m_CycleOffset);
    EXPECT_EQ(2.5f, m_Output->m_Duration);
}

TEST_F(BlendTreeTest, LeavesAreListedInNodeOrderWithTheirWeightedDurations)
{
    BlendNodeDescription fast = LeafNode(12, -1);
    fast.mirror = true;
    fast.cycleOffset = 0.25f;
    Use(BuildBlendTree({Node1d({1, 2, 3}, {0, 1, 2}), LeafNode(10), LeafNode(11, 2), fast}, {kSpeedID}, m_Constants),
        {1, 3, 4});

    // 1.5 lies halfway between thresholds 1 and 2, so clips 11 and 12 get 0.5 each and clip 10,
    // with no weight, is not listed.
    std::vector<BlendTreeLeafOutput> leaves = Evaluate(1.5f);
    ASSERT_EQ(2u, leaves.size());
    EXPECT_EQ(11u, leaves[0].m_ID);
    EXPECT_FALSE(leaves[0].m_Reverse);
    // A negative time factor plays the leaf backwards; the duration counts its length.
    EXPECT_EQ(12u, leaves[1].m_ID);
    EXPECT_TRUE(leaves[1].m_Reverse);
    EXPECT_TRUE(leaves[1].m_Mirror);
    EXPECT_EQ(0.25f, leaves[1].m_CycleOffset);
    // A leaf lasts its clip length times the size of its time factor: 3 * 2 = 6 for clip 11 and 4
    // * 1 = 4 for clip 12, which blend to 5.
    EXPECT_FLOAT_EQ(0.5f * 6 + 0.5f * 4, m_Output->m_Duration);

    // The weightless first leaf still takes its duration entry, so the next leaf reads the second.
    leaves = Evaluate(1);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(11u, leaves[0].m_ID);
    EXPECT_FLOAT_EQ(6, m_Output->m_Duration);

    leaves = Evaluate(0.5f);
    ASSERT_EQ(2u, leaves.size());
    EXPECT_EQ(10u, leaves[0].m_ID);
    EXPECT_FLOAT_EQ(0.5f * 1 + 0.5f * 6, m_Output->m_Duration);
}

TEST_F(BlendTreeTest, NodeWeightsMultiplyDownTheTree)
{
    BlendNodeDescription inner = Node1d({3, 4}, {0, 1});
    inner.eventID = kTurnID;
    Use(BuildBlendTree({Node1d({1, 2}, {0, 1}), LeafNode(20), inner, LeafNode(21), LeafNode(22)}, {kSpeedID, kTurnID},
                       m_Constants),
        {1, 1, 1});
    // A speed of 0.75 gives clip 20 a weight of 0.25 and the inner node 0.75. A turn of 0.25
    // splits that into 0.75 and 0.25, so clips 21 and 22 get 0.5625 and 0.1875.
    const std::vector<BlendTreeLeafOutput> leaves = Evaluate(0.75f, 0.25f);
    ASSERT_EQ(3u, leaves.size());
    EXPECT_FLOAT_EQ(0.25f, leaves[0].m_BlendValue);
    EXPECT_FLOAT_EQ(0.75f * 0.75f, leaves[1].m_BlendValue);
    EXPECT_FLOAT_EQ(0.75f * 0.25f, leaves[2].m_BlendValue);
}

TEST_F(BlendTreeTest, ATreeWithNothingWeightedReportsDurationOne)
{
    // A 1D node without thresholds weights none of its children.
    BlendNodeDescription root;
    root.eventID = kSpeedID;
    root.children = {1, 2};
    Use(BuildBlendTree({root, LeafNode(1), LeafNode(2)}, {kSpeedID}, m_Constants), {3, 3});
    EXPECT_TRUE(Evaluate(0.5f).empty());
    // With nothing listed the weighted sum would be 0, but the duration reads 1 and not the clips'
    // 3.
    EXPECT_EQ(1.0f, m_Output->m_Duration);

    BlendTreeConstant empty;
    EXPECT_EQ(0u, GetBlendTreeMaxActiveLeafCount(empty));
    EXPECT_EQ(0u, GetBlendTreeLeafCount(empty));
    BlendTreeOutput output;
    // A tree without nodes has to get by with default-made input, memory and output. The workspace
    // is the one made for the tree above.
    EvaluateBlendTree(empty, BlendTreeInput(), BlendTreeMemory(), output, *m_Workspace);
    EXPECT_EQ(1.0f, output.m_Duration);
}

TEST_F(BlendTreeTest, AMissingParameterReadsZero)
{
    BlendNodeDescription root = Node1d({1, 2}, {0, 1});
    // An ID that is not in the tree's parameter list. The speed of 1 passed below would pick clip
    // 2, so getting clip 1 shows that 0 was read.
    root.eventID = 0xBAD;
    Use(BuildBlendTree({root, LeafNode(1), LeafNode(2)}, {kSpeedID}, m_Constants), {1, 1});
    const std::vector<BlendTreeLeafOutput> leaves = Evaluate(1);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_EQ(1u, leaves[0].m_ID);
}

TEST_F(BlendTreeTest, AParameterListedAsAnotherKindReadsZero)
{
    BlendTreeConstant* tree =
        BuildBlendTree({Node1d({1, 2}, {0, 1}), LeafNode(1), LeafNode(2)}, {kSpeedID, kTurnID}, m_Constants);
    Use(tree, {1, 1});
    // The control: while the speed is listed as a float, 1 picks clip 2.
    EXPECT_EQ(2u, Evaluate(1).at(0).m_ID);
    // The speed is listed as the second float's slot under another kind: there is no float to read.
    ValueConstant& speed = tree->m_BlendEventArrayConstant->m_ValueArray.data.Get()[0];
    // Changes the constant after the records were made from it. Slot 1 holds the turn, also set to
    // 1 below, so a lookup that ignored the type would still pick clip 2.
    speed.m_Type = BoolValue;
    speed.m_Index = 1;
    EXPECT_EQ(1u, Evaluate(1, 1).at(0).m_ID);
}

TEST_F(BlendTreeTest, TheMaximumActiveLeafCountBoundsWhatOneEvaluationLists)
{
    BlendNodeDescription directional;
    directional.blendType = SimpleDirectional2d;
    directional.eventID = kSpeedID;
    directional.eventYID = kTurnID;
    directional.positions = {{1, 0}, {0, 1}, {-1, 0}};
    directional.children = {1, 2, 3};
    const std::vector<BlendNodeDescription> leaves = {LeafNode(1), LeafNode(2), LeafNode(3)};

    std::vector<BlendNodeDescription> oneD = {Node1d({1, 2, 3}, {0, 1, 2})};
    oneD.insert(oneD.end(), leaves.begin(), leaves.end());
    // A 1D node weights at most the two children on either side of its value, however many it has.
    EXPECT_EQ(2u, GetBlendTreeMaxActiveLeafCount(*BuildBlendTree(oneD, {kSpeedID}, m_Constants)));

    std::vector<BlendNodeDescription> twoD = {directional};
    twoD.insert(twoD.end(), leaves.begin(), leaves.end());
    // A directional node can weight all its children at once, so all three count.
    EXPECT_EQ(3u, GetBlendTreeMaxActiveLeafCount(*BuildBlendTree(twoD, {kSpeedID, kTurnID}, m_Constants)));

    BlendNodeDescription second = directional;
    second.children = {6, 7, 8};
    directional.children = {3, 4, 5};
    // The root is node 0, the directional nodes are 1 and 2, and their leaves follow as 3 to 5 and
    // 6 to 8, which is why the children were renumbered above.
    std::vector<BlendNodeDescription> nested = {Node1d({1, 2}, {0, 1}), directional, second};
    for (int copy = 0; copy < 2; ++copy)
        nested.insert(nested.end(), leaves.begin(), leaves.end());
    const BlendTreeConstant* tree = BuildBlendTree(nested, {kSpeedID, kTurnID}, m_Constants);
    // Two active children of the root with three leaves each make 6, while counting from node 1
    // alone gives 3.
    EXPECT_EQ(6u, GetBlendTreeMaxActiveLeafCount(*tree));
    EXPECT_EQ(3u, GetMaxActiveLeafCount(*tree, 1));
    EXPECT_EQ(6u, GetBlendTreeLeafCount(*tree));
    std::vector<uint32_t> clips(6);
    GetBlendTreeLeafClipIDs(*tree, clips.data());
    // One entry per leaf in node order; a clip used by two leaves appears twice.
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 1, 2, 3}), clips);

    // Parameters (0.1, 0.1) weight both directional nodes and, with the even share of the rest,
    // every one of their leaves.
    Use(tree, std::vector<float>(6, 1.0f));
    EXPECT_EQ(6u, Evaluate(0.1f, 0.1f).size());
}

TEST_F(BlendTreeTest, EqualThresholdsNeverListMoreLeavesThanTheOutputHolds)
{
    Use(BuildBlendTree({Node1d({1, 2, 3}, {1, 1, 1}), LeafNode(1), LeafNode(2), LeafNode(3)}, {kSpeedID}, m_Constants),
        {1, 1, 1});
    // Room for two leaves, although the tree has three.
    ASSERT_EQ(2u, m_Output->m_Capacity);
    for (float speed : {0.0f, 1.0f, 2.0f})
    {
        const std::vector<BlendTreeLeafOutput> leaves = Evaluate(speed);
        // With all thresholds equal, the first child takes the whole weight below, at and above
        // them.
        ASSERT_EQ(1u, leaves.size());
        EXPECT_EQ(1u, leaves[0].m_ID);
        EXPECT_EQ(1.0f, leaves[0].m_BlendValue);
    }

    // An output smaller than the tree's count gets the first leaves and no more.
    BlendTreeOutput* small = CreateBlendTreeOutput(*m_Tree, 1, m_Allocator);
    m_Input->m_BlendValueArray->m_FloatValues.Get()[0] = 0.5f;
    // Another tree is run on the records of the first. That works because it has the same single
    // parameter and fewer leaves, whose lengths are all 1.
    EvaluateBlendTree(*BuildBlendTree({Node1d({1, 2}, {0, 1}), LeafNode(5), LeafNode(6)}, {kSpeedID}, m_Constants),
                      *m_Input, *m_Memory, *small, *m_Workspace);
    EXPECT_EQ(5u, small->m_LeafArray[0].m_ID);
    EXPECT_EQ(0.5f, small->m_LeafArray[0].m_BlendValue);
    // Only the listed leaf counts, 0.5 * 1; the second leaf's half is missing from the duration as
    // well as from the list.
    EXPECT_EQ(0.5f, small->m_Duration);
    DestroyBlendTreeOutput(small, m_Allocator);
}

TEST_F(BlendTreeTest, CreatorsGiveNullArraysForNothingAndReleaseWhatTheyMadeWhenMemoryRunsOut)
{
    const BlendTreeConstant* tree =
        BuildBlendTree({Node1d({1, 2}, {0, 1}), LeafNode(1), LeafNode(2)}, {kSpeedID}, m_Constants);
    // A capacity of zero still gives an output record, only without a leaf array, so null is left
    // to mean that the creation failed.
    BlendTreeOutput* none = CreateBlendTreeOutput(*tree, 0, m_Allocator);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, none->m_LeafArray);
    DestroyBlendTreeOutput(none, m_Allocator);
    DestroyBlendTreeOutput(nullptr, m_Allocator);
    DestroyBlendTreeWorkspace(nullptr, m_Allocator);
    DestroyBlendTreeMemory(nullptr, m_Allocator);
    DestroyBlendTreeInput(nullptr, m_Allocator);

    const BlendTreeNodeConstant* node = NewBlendTreeNodeConstant(m_Constants, 4);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kNoValueID, node->m_BlendEventID);
    EXPECT_EQ(kNoClip, node->m_ClipID);
    EXPECT_EQ(0.0f, node->m_Duration);

    // Each size of buffer short of the workspace's refuses it whole.
    alignas(16) uint8_t buffer[256];
    // The buffer runs out at different points of the creation, and each time the result has to be
    // null, not a workspace with some arrays missing.
    for (size_t size : {size_t(0), size_t(40), size_t(64), size_t(72)})
    {
        memory::InPlaceAllocator small(buffer, size);
        EXPECT_EQ(nullptr, CreateBlendTreeWorkspace(*tree, small)) << size;
    }
    memory::InPlaceAllocator enough(buffer, sizeof(buffer));
    // The same call succeeds with the whole buffer, so the refusals above came from the size
    // alone.
    EXPECT_NE(nullptr, CreateBlendTreeWorkspace(*tree, enough));
}
}  // namespace
