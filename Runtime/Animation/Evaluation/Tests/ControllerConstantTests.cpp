/*
 * Tests the binary form of an animator controller by building one from descriptions, writing it to
 * bytes, reading it back through a second allocator and comparing or running the result. Reference
 * remapping and the type tree are checked on the same records. The last two tests damage either
 * the records before writing or the bytes after it, and expect a null controller and a particular
 * log message. Writing gives null links default records, so a link has to be checked for null
 * before the first write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/MemoryCacheReader.h"
#include "Runtime/Core/Serialize/MemoryCacheWriter.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
using namespace kelvara;

constexpr uint32_t kSpeed = 401, kTurn = 402, kJump = 403;

// The controller is not const because writing puts default records, taken from the allocator, into
// links that are null. The cursor is completed before the bytes are returned.
dynamic_array<UInt8> Write(ControllerConstant& controller, memory::Allocator& allocator)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer(kNoTransferOptions, -2);
    transfer.GetCursor().Init(writer);
    WriteControllerBlob(transfer, controller, allocator);
    transfer.GetCursor().Complete();
    return bytes;
}

// Gives null when the controller is refused. The name passed here is the one that the controller's
// log messages quote.
ControllerConstant* Read(const dynamic_array<UInt8>& bytes, memory::ChainedAllocator& allocator)
{
    MemoryCacheReader reader(bytes);
    BinaryReadTransfer transfer(kNoTransferOptions);
    transfer.GetCursor().Init(reader, 0, bytes.size());
    ControllerConstant* controller = ReadControllerBlob(transfer, allocator, "Dancer");
    transfer.GetCursor().Complete();
    return controller;
}

// Two states over two motion sets, one with a 1D and a 2D tree, with a transition each way and
// an any-state transition.
class ControllerConstantTest : public testing::Test
{
public:
    // State 0 has a 1D tree of clips 1 and 2 for motion set 0 and a 2D tree of clips 3 to 5 for
    // motion set 1. State 1 plays clip 6 in motion set 0 and nothing in motion set 1, so its tree
    // indices are 0 and -1. The messages and byte patterns expected by the tests rest on these
    // numbers, so a change here has to be carried over to them.
    ControllerConstant* Fixture()
    {
        BlendNodeDescription oneD;
        oneD.eventID = kSpeed;
        // Children are node indices within the tree. Node 0 is the blend node itself, so its
        // leaves start at 1.
        oneD.children = {1, 2};
        oneD.thresholds = {0, 1};
        BlendNodeDescription twoD;
        twoD.blendType = FreeformCartesian2d;
        twoD.eventID = kSpeed;
        twoD.eventYID = kTurn;
        twoD.children = {1, 2, 3};
        twoD.positions = {{0, 0}, {1, 0}, {0, 1}};
        StateMachineDescription description;
        description.motionSetCount = 2;
        description.states.resize(2);
        description.states[0].nameID = 11;
        description.states[0].trees = {
            BuildBlendTree({oneD, LeafNode(1), LeafNode(2, -1)}, {kSpeed}, m_Constants),
            BuildBlendTree({twoD, LeafNode(3), LeafNode(4), LeafNode(5)}, {kSpeed, kTurn}, m_Constants)};
        description.states[0].transitions = {{1, {{ConditionExitTime, 0, 0, 0.75f}}, 0.25f, 0.1f, false}};
        description.states[1].nameID = 12;
        description.states[1].speed = -0.5f;
        description.states[1].trees = {CreateSingleClipBlendTree(6, m_Constants), nullptr};
        description.states[1].transitions = {{0, {{ConditionIf, kJump, 0, 0}, {ConditionGreater, kSpeed, 0.5f, 0}}, 0.5f, 0, true}};
        description.anyStateTransitions = {{1, {{ConditionIf, kJump, 0, 0}}, 0, 0, false}};
        return BuildController({BuildStateMachine(description, m_Constants)},
                               BuildParameters({{kSpeed, FloatValue}, {kTurn, FloatValue}, {kJump, TriggerValue}},
                                               m_Constants),
                               m_Constants);
    }
    StateMachineConstant& Machine(ControllerConstant& controller) { return *controller.m_StateMachineArray.data.Get()[0].Get(); }
    StateConstant& StateOf(ControllerConstant& controller, uint32_t s)
    {
        return *Machine(controller).m_StateConstantArray.data.Get()[s].Get();
    }
    // The tree index counts state 0's own trees: 0 is the 1D tree and 1 the 2D one.
    BlendTreeNodeConstant& Node(ControllerConstant& controller, uint32_t tree, uint32_t node)
    {
        return *StateOf(controller, 0).m_BlendTreeConstantArray.data.Get()[tree]->m_NodeArray.data.Get()[node].Get();
    }

    memory::ChainedAllocator m_Constants{4096};
    memory::ChainedAllocator m_Read{4096};
};

TEST_F(ControllerConstantTest, AControllerReadWrittenAndReadAgainIsByteEqual)
{
    ControllerConstant* fixture = Fixture();
    // The records link to each other by pointer, so they are compared through their bytes: a value
    // that reading lost or changed would make the second write differ.
    const dynamic_array<UInt8> first = Write(*fixture, m_Constants);
    LogCapture log;
    ControllerConstant* read = Read(first, m_Read);
    ASSERT_NE(nullptr, read) << log.AllText();
    const dynamic_array<UInt8> second = Write(*read, m_Read);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size()));
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();

    // What was read is what was built, and it evaluates.
    EXPECT_EQ(2u, StateOf(*read, 0).m_BlendTreeConstantIndexArray.count);
    EXPECT_EQ(5u, StateOf(*read, 0).m_LeafInfoArray.Get()[1].m_IDArray.data.Get()[2]);
    EXPECT_EQ(-1, StateOf(*read, 1).m_BlendTreeConstantIndexArray.data.Get()[1]);
    EXPECT_EQ(-0.5f, StateOf(*read, 1).m_Speed);
    EXPECT_EQ(1.0f, Node(*read, 0, 0).m_Blend1dData->m_ChildThresholdArray.data.Get()[1]);
    // The pair table has an entry for each ordered pair of children, 3 * 3 = 9.
    EXPECT_EQ(9u, Node(*read, 1, 0).m_Blend2dData->m_ChildPairVectorArray.count);
    EXPECT_TRUE(StateOf(*read, 1).m_TransitionConstantArray.data.Get()[0]->m_Atomic);
    EXPECT_EQ(3u, read->m_Values->m_ValueArray.count);
    // Two floats and one trigger make three values, so the trigger has to be stored among the
    // bools, where 0 is its one valid index.
    EXPECT_EQ(3u, read->m_DefaultValues->m_FloatCount + read->m_DefaultValues->m_BoolCount);

    StateMachineRun run(Machine(*read), read->m_Values.Get(), m_Read);
    run.SetClipLength(1, 1);
    run.SetClipLength(2, 1);
    // Speed 0.5 lies between the thresholds 0 and 1, so both clips of the 1D tree play. The second
    // comes out reversed because its leaf was built with -1.
    run.SetFloat(kSpeed, 0.5f);
    run.Step(0.1f);
    EXPECT_EQ(2u, run.output->source.motionSets[0].count);
    EXPECT_TRUE(run.output->source.motionSets[0].reverse[1]);
}

TEST_F(ControllerConstantTest, NullLinksAndEmptyArraysStoreEmptyRecords)
{
    ControllerConstant* empty = memory::NewRecord<ControllerConstant>(m_Constants);
    const dynamic_array<UInt8> bytes = Write(*empty, m_Constants);
    // Writing gave the null links their default records.
    ASSERT_NE(nullptr, empty->m_Values.Get());
    ASSERT_NE(nullptr, empty->m_DefaultValues.Get());
    ControllerConstant* read = Read(bytes, m_Read);
    ASSERT_NE(nullptr, read);
    // An empty array stores its zero count and no elements, and reads back with a null data link.
    // The whole stream is 8 + 4 + 24 = 36 bytes.
    EXPECT_EQ(0u, read->m_LayerArray.count);
    EXPECT_TRUE(read->m_LayerArray.data.IsNull());
    // Two array counts, the empty parameter list and the six empty value parts.
    EXPECT_EQ(4u * 2 + 4 + 4 * 6, bytes.size());

    // A layer without a skeleton mask stores an empty one and keeps it.
    ControllerConstant* withLayer = Fixture();
    LayerConstant& layer = *withLayer->m_LayerArray.data.Get()[0].Get();
    // If the mask were set already, the check after the write could not tell a default record made
    // by writing from one made by the builder.
    ASSERT_TRUE(layer.m_SkeletonMask.IsNull());
    const dynamic_array<UInt8> layered = Write(*withLayer, m_Constants);
    ASSERT_NE(nullptr, layer.m_SkeletonMask.Get());
    EXPECT_EQ(0u, layer.m_SkeletonMask->m_Data.count);
    EXPECT_TRUE(Read(layered, m_Read)->m_LayerArray.data.Get()[0]->m_IKPass);
}

TEST_F(ControllerConstantTest, RemappingWalksTheBlobAndChangesNothing)
{
    ControllerConstant* controller = Fixture();
    LayerConstant& layer = *controller->m_LayerArray.data.Get()[0].Get();
    PPtrRemapTransfer remap(kNoTransferOptions, true);
    RemapControllerBlob(remap, *controller, m_Constants);
    // Unlike writing, remapping must leave the null mask null. The check has to come before Write,
    // which fills the link.
    EXPECT_TRUE(layer.m_SkeletonMask.IsNull());
    const dynamic_array<UInt8> before = Write(*controller, m_Constants);
    // The write above has already filled the null links, so both writes start from equally
    // complete records and a difference between them points to this remap.
    RemapControllerBlob(remap, *controller, m_Constants);
    const dynamic_array<UInt8> after = Write(*controller, m_Constants);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), before.size()));
}

TEST_F(ControllerConstantTest, ThreeBoolsStoreThreeBytesAndAPad)
{
    ControllerConstant* controller = BuildController(
        {}, BuildParameters({{1, BoolValue}, {2, BoolValue}, {3, BoolValue}}, m_Constants), m_Constants);
    // The values are true, false, true, which the stream holds as 1, 0, 1 and one zero as the pad.
    for (uint32_t i = 0; i < 3; ++i)
        controller->m_DefaultValues->m_BoolValues.Get()[i] = i != 1;
    const dynamic_array<UInt8> bytes = Write(*controller, m_Constants);
    // Two counts, the three parameters of 16 bytes, then the bool part.
    const size_t bools = 4 * 2 + 4 + 3 * 16;
    // The bool part starts at 8 + 4 + 48 = 60. Its count, the three bytes and the pad take 8 more,
    // and the five other value parts are empty with a 4-byte count each, which makes 88 in all.
    ASSERT_EQ(bools + 4 + 3 + 1 + 4 * 5, bytes.size());
    EXPECT_EQ(3u, bytes[bools]);
    EXPECT_EQ((std::vector<UInt8>{1, 0, 1, 0}), std::vector<UInt8>(bytes.begin() + bools + 4, bytes.begin() + bools + 8));
    ControllerConstant* read = Read(bytes, m_Read);
    ASSERT_NE(nullptr, read);
    EXPECT_FALSE(read->m_DefaultValues->m_BoolValues.Get()[1]);
    EXPECT_TRUE(read->m_DefaultValues->m_BoolValues.Get()[2]);
}

TEST_F(ControllerConstantTest, TheTypeTreeNamesBothBlendDataNodesAsTheTwoDimensionalOne)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
    BuildControllerTypeTree(transfer);
    EXPECT_EQ("ControllerConstant", tree.m_Type);
    // In this path Array.data is the array element, a link, and the second data is the record it
    // points to.
    const std::string node = "m_StateMachineArray.Array.data.data.m_StateConstantArray.Array.data.data."
                             "m_BlendTreeConstantArray.Array.data.data.m_NodeArray.Array.data.data";
    const TypeTree* found = FindTypeTreeNodeByPath(tree, node);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("BlendTreeNodeConstant", found->m_Type);
    EXPECT_EQ(2, found->m_Version);
    // Both links carry the 2D type name, although the 1D record has fields of its own. The
    // threshold array looked up below must still appear under the 1D link.
    for (const char* data : {".m_Blend1dData.data", ".m_Blend2dData.data"})
    {
        const TypeTree* blend = FindTypeTreeNodeByPath(tree, node + data);
        ASSERT_NE(nullptr, blend) << data;
        EXPECT_EQ("Blend2dDataConstant", blend->m_Type) << data;
    }
    EXPECT_NE(nullptr, FindTypeTreeNodeByPath(tree, node + ".m_Blend1dData.data.m_ChildThresholdArray"));
    // The cast is part of the field name in the tree, so a lookup has to spell it out.
    EXPECT_NE(nullptr, FindTypeTreeNodeByPath(tree, "m_LayerArray.Array.data.data.(int&)m_LayerBlendingMode"));
}

TEST_F(ControllerConstantTest, EachDamagedIndexRefusesTheControllerWithItsMessage)
{
    // Several entries use the first value past a valid range. The blend node of the 1D tree has
    // children 1 and 2 among three nodes: 0 is the node itself, 3 is one past the end, and naming
    // 1 twice would give that leaf two parents.
    const struct
    {
        const char* message;
        std::function<void(ControllerConstantTest&, ControllerConstant&)> damage;
    } cases[] = {
        {"layer 0 plays state machine 4 of 1",
         [](ControllerConstantTest&, ControllerConstant& c) { c.m_LayerArray.data.Get()[0]->m_StateMachineIndex = 4; }},
        {"layer 0 names a motion set its state machine does not have",
         [](ControllerConstantTest&, ControllerConstant& c) { c.m_LayerArray.data.Get()[0]->m_StateMachineMotionSetIndex = 2; }},
        {"state machine 0 has 3 motion sets for 2 layers",
         [](ControllerConstantTest& t, ControllerConstant& c) {
             // The states hold two motions each, which would contradict three motion sets as well.
             // With their index arrays emptied, the mismatch with the layers is the fault that
             // gets reported.
             t.Machine(c).m_MotionSetCount = 3;
             for (uint32_t s = 0; s < 2; ++s)
                 t.StateOf(c, s).m_BlendTreeConstantIndexArray.count = 0;
         }},
        {"state machine 0 starts in state 2 of 2",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Machine(c).m_DefaultState = 2; }},
        {"state 1 has a transition to a state that is not there",
         [](ControllerConstantTest& t, ControllerConstant& c) {
             t.StateOf(c, 1).m_TransitionConstantArray.data.Get()[0]->m_DestinationState = 7;
         }},
        {"state machine 0 has a transition to a state that is not there",
         [](ControllerConstantTest& t, ControllerConstant& c) {
             t.Machine(c).m_AnyStateTransitionConstantArray.data.Get()[0]->m_DestinationState = 2;
         }},
        {"state 1 names blend tree 1 of 1",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.StateOf(c, 1).m_BlendTreeConstantIndexArray.data.Get()[1] = 1; }},
        {"blend tree node 0 names child 0 outside the nodes after it",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 0, 0).m_ChildIndices.data.Get()[0] = 0; }},
        {"blend tree node 0 names child 3 outside the nodes after it",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 0, 0).m_ChildIndices.data.Get()[1] = 3; }},
        {"blend tree node 0 names child 1 that has a parent already",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 0, 0).m_ChildIndices.data.Get()[1] = 1; }},
        {"blend tree node 0 names a neighbour beyond its children",
         [](ControllerConstantTest& t, ControllerConstant& c) {
             // The 2D node has three children, so 3 is the first neighbour index out of range.
             t.Node(c, 1, 0).m_Blend2dData->m_ChildNeighborListArray.data.Get()[2].m_NeighborArray.data.Get()[0] = 3;
         }},
        {"blend tree node 0 has 2D tables that do not match its 3 children",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 1, 0).m_Blend2dData->m_ChildPairAvgMagInvArray.count = 3; }},
        {"blend tree node 0 has 1 thresholds for 2 children",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 0, 0).m_Blend1dData->m_ChildThresholdArray.count = 1; }},
        {"blend tree node 0 reads a blend parameter its tree does not list",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.Node(c, 1, 0).m_BlendEventYID = kJump; }},
        {"state 0 has a blend parameter outside its values",
         [](ControllerConstantTest& t, ControllerConstant& c) {
             // The 1D tree reads a single blend parameter, so 0 is the one valid index.
             t.StateOf(c, 0).m_BlendTreeConstantArray.data.Get()[0]->m_BlendEventArrayConstant->m_ValueArray.data.Get()[0].m_Index = 1;
         }},
        {"a parameter lies outside the parameter values",
         [](ControllerConstantTest&, ControllerConstant& c) { c.m_Values->m_ValueArray.data.Get()[2].m_Index = 1; }},
        {"state 0 lists 1 leaves of motion set 0 for its tree's 2",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.StateOf(c, 0).m_LeafInfoArray.Get()[0].m_IDArray.count = 1; }},
        {"state 1 places its leaves of motion set 0 beyond the layer's clips",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.StateOf(c, 1).m_LeafInfoArray.Get()[0].m_IndexOffset = 9; }},
        {"state 0 has 1 motions for 2 motion sets",
         [](ControllerConstantTest& t, ControllerConstant& c) { t.StateOf(c, 0).m_BlendTreeConstantIndexArray.count = 1; }},
    };
    for (const auto& c : cases)
    {
        // Each case changes the records, so it needs a new fixture. The damage is done before
        // writing, so that it passes through the stream and has to be found on reading.
        ControllerConstant* controller = Fixture();
        c.damage(*this, *controller);
        const dynamic_array<UInt8> bytes = Write(*controller, m_Constants);
        LogCapture log;
        EXPECT_EQ(nullptr, Read(bytes, m_Read)) << c.message;
        EXPECT_EQ(1, log.Count(std::string("The animator controller 'Dancer' is damaged and is not loaded: ") +
                               c.message + "."))
            << log.AllText();
    }
}

// The byte offset of the first run of these 32-bit words in the stream.
size_t Find(const dynamic_array<UInt8>& bytes, std::vector<uint32_t> words)
{
    // The search moves in whole words, so it finds a pattern only where it starts on a multiple of
    // four bytes. A missing pattern fails the test but does not stop it: the caller goes on with
    // offset 0.
    const size_t size = words.size() * 4;
    for (size_t at = 0; at + size <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, words.data(), size) == 0)
            return at;
    ADD_FAILURE() << "pattern not found";
    return 0;
}

TEST_F(ControllerConstantTest, DamagedCountsRefuseTheController)
{
    // State 0's index array is stored as 2, 0, 1 and state 1's as 2, 0, -1, so the third word
    // tells them apart. The 12 bytes added below skip the count and both indices.
    const dynamic_array<UInt8> good = Write(*Fixture(), m_Constants);
    // State 1's index array (tree 0, none) and then its leaf info count.
    const size_t leafCount = Find(good, {2, 0, 0xFFFFFFFFu, 2}) + 12;
    // A read that runs past the bytes is reported by the stream alone; a count the stream holds
    // but the records contradict, by the controller.
    const char* const kCutShort = "The file 'MemoryStream' is corrupted!";
    // Here the bytes are changed, not the records. 0x7F in the first byte turns the low byte of
    // the first count into 127, and four bytes of 0xFF make the leaf info count the largest 32-bit
    // value; both ask for more than the stream holds.
    const struct
    {
        const char* message;
        std::function<void(dynamic_array<UInt8>&)> damage;
    } cases[] = {
        {"The animator controller 'Dancer' is damaged and is not loaded: a state stores 1 leaf infos for 2 motion "
         "sets",
         [&](dynamic_array<UInt8>& b) { b[leafCount] = 1; }},
        // A third leaf info reads the next fields as its own and runs off the end.
        {kCutShort, [&](dynamic_array<UInt8>& b) { b[leafCount] = 3; }},
        {kCutShort, [](dynamic_array<UInt8>& b) { b[0] = 0x7F; }},
        {kCutShort, [](dynamic_array<UInt8>& b) { b.resize_uninitialized(b.size() / 2); }},
        {kCutShort, [&](dynamic_array<UInt8>& b) { std::memset(b.data() + leafCount, 0xFF, 4); }},
    };
    for (const auto& c : cases)
    {
        dynamic_array<UInt8> bytes = good;
        c.damage(bytes);
        LogCapture log;
        EXPECT_EQ(nullptr, Read(bytes, m_Read)) << c.message;
        // All logged entries have to match this message, so a stream that ends early must not be
        // reported as a damaged controller too. The next check is still needed, because an empty
        // log would pass this one with 0 equal to 0.
        EXPECT_EQ(int(log.Entries().size()), log.Count(c.message)) << c.message << "\n" << log.AllText();
        EXPECT_TRUE(log.Contains(c.message)) << c.message << "\n" << log.AllText();
    }
}
}  // namespace
