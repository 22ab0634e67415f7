/*
 * Checks that the records an animator keeps between frames can be written as one block of bytes
 * whose links still work wherever the block is copied. The fixture builds a small two-layer
 * controller, AnimatorRecords.Bind makes the record tree for it, WriteBlob flattens the tree, and
 * BlobCopy lays the bytes at a chosen address and reads them there as records. Values planted in
 * the controller or the live records are looked for again in the copy. Each test releases its
 * records before it destroys the animation set they were bound to.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

namespace
{
using namespace kelvara;

// The result is a std::vector so that the tests can index it, size it and compare two blobs with
// EXPECT_EQ.
std::vector<uint8_t> WriteBlob(AvatarMemory& memory)
{
    dynamic_array<UInt8> bytes(kMemDynamicArray);
    BlobWriter writer(bytes, -2);
    WriteAvatarMemoryBlob(writer, memory);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The blob at a 16-byte aligned address plus shift, for as long as the copy lives.
struct BlobCopy
{
    // The eight extra elements leave room for the shift. Dividing by 16 can drop up to 15 bytes of
    // the blob, so at least 128 - 15 = 113 bytes are spare, and the largest shift used below is
    // 96.
    BlobCopy(const std::vector<uint8_t>& blob, size_t shift) : buffer(blob.size() / 16 + 8), size(blob.size())
    {
        start = reinterpret_cast<uint8_t*>(buffer.data()) + shift;
        std::memcpy(start, blob.data(), blob.size());
    }
    // Reads the bytes in place with no step that patches links first, so a link has to work from
    // the bytes exactly as they were written.
    AvatarMemory& Memory() { return *reinterpret_cast<AvatarMemory*>(start); }
    // Within the copy, and not null.
    bool Holds(const void* pointer) const
    {
        const uint8_t* at = static_cast<const uint8_t*>(pointer);
        // Tests only where the pointer starts, not whether the whole record behind it fits in the
        // copy.
        return at >= start && at < start + size;
    }
    std::vector<float4> buffer;
    size_t size;
    // Points into buffer, so a BlobCopy has to be used where it was built: a member-wise copy
    // would keep the address of the first one's buffer.
    uint8_t* start;
};

// The heap with a block of its own between any two records, so that no record follows another.
class SpacingAllocator : public memory::Allocator
{
public:
    // Returns only the spacers. Records go back through Deallocate, so their owners have to
    // release them before this allocator ends.
    ~SpacingAllocator()
    {
        for (void* spacer : m_Spacers)
            m_Heap.Deallocate(spacer);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        // The spacer is taken before the record and held until the destructor, so its room can't
        // be handed to a later record.
        m_Spacers.push_back(m_Heap.Allocate(4096, 16));
        return m_Heap.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Heap.Deallocate(pointer); }

private:
    memory::KelvaraAllocator m_Heap{kMemAnimation};
    std::vector<void*> m_Spacers;
};

class AvatarMemoryBlobTest : public testing::Test
{
protected:
    // Two layers (one per motion set) on one machine of three states without trees.
    ControllerConstant* TwoLayerController()
    {
        StateMachineDescription machine;
        machine.motionSetCount = 2;
        for (uint32_t i = 0; i < 3; ++i)
        {
            StateDescription state;
            state.nameID = i + 1;
            machine.states.push_back(state);
        }
        // One float and one int parameter, so the memory's values hold one entry of each kind.
        ValueArrayConstant* parameters = BuildParameters({{7, FloatValue}, {8, IntValue}}, m_Constants);
        ControllerConstant* controller = BuildController({BuildStateMachine(machine, m_Constants)}, parameters,
                                                         m_Constants);
        // Two marks to find again in the blob: 0.7 among the memory's values and 0.5 as the second
        // layer's weight.
        controller->m_DefaultValues->m_FloatValues.Get()[0] = 0.7f;
        controller->m_LayerArray.data.Get()[1]->m_DefaultWeight = 0.5f;
        return controller;
    }
    const ValueArrayConstant* BoundValues()
    {
        // The single quaternion here is why each layer's blended values are expected to count one
        // quaternion.
        const uint32_t types[] = {FloatValue, QuaternionValue, BoolValue};
        return CreateValueArrayConstant(types, 3, m_Constants);
    }

    memory::ChainedAllocator m_Constants{16 * 1024};
    HumanoidRig m_Humanoid;
};

TEST_F(AvatarMemoryBlobTest, AFreshMemoryWritesEveryRecordOfItsTree)
{
    ControllerConstant* controller = TwoLayerController();
    memory::KelvaraAllocator heap(kMemAnimation);
    AnimationSet* set = CreateAnimationSet(*controller, heap);
    AnimatorRecords records(heap);
    // This avatar constant is made from an allocator alone, without the humanoid rig. The null
    // motion and human pose links checked further down follow from that.
    ASSERT_TRUE(records.Bind(*CreateAvatarConstant(m_Constants), *controller, *set, BoundValues()));
    const std::vector<uint8_t> blob = WriteBlob(*records.avatarMemory);
    BlobCopy copy(blob, 0);

    // The root record's last two fields.
    const AvatarMemory& fresh = *records.avatarMemory;
    // The offset is measured on the live record and then used on the raw bytes, so the next two
    // checks see what was written without going through the struct.
    const size_t firstEval = reinterpret_cast<const uint8_t*>(&fresh.m_FirstEval) -
                             reinterpret_cast<const uint8_t*>(&fresh);
    EXPECT_EQ(1, blob[firstEval]);
    EXPECT_EQ(0, blob[firstEval + 1]);
    EXPECT_EQ(0.5f, copy.Memory().m_PivotWeight);

    const ControllerMemory* memory = copy.Memory().m_ControllerMemory.Get();
    // ASSERT is used where later lines read through the pointer: a link that leads out of the copy
    // ends the test before it is followed.
    ASSERT_TRUE(copy.Holds(memory));
    ASSERT_EQ(1u, memory->m_StateMachineCount);
    const StateMachineMemory* machine = memory->m_StateMachineMemory.Get()[0].Get();
    ASSERT_TRUE(copy.Holds(machine));
    EXPECT_EQ(2u, machine->m_MotionSetCount);
    EXPECT_TRUE(copy.Holds(machine->m_MotionSetAutoWeightArray.Get()));
    ASSERT_EQ(3u, machine->m_StateMemoryCount);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const StateMemory* state = machine->m_StateMemoryArray.Get()[i].Get();
        ASSERT_TRUE(copy.Holds(state));
        EXPECT_EQ(0u, state->m_BlendTreeCount);
        EXPECT_TRUE(state->m_BlendTreeMemoryArray.IsNull());
    }
    ASSERT_EQ(2u, memory->m_LayerCount);
    const BlendingState* blending = memory->m_InteruptedTransitionsBlendingStateArray.Get();
    ASSERT_TRUE(copy.Holds(blending));
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(copy.Holds(blending[i].m_DynamicValuesBlending.Get()));
        EXPECT_EQ(1u, blending[i].m_DynamicValuesBlending->m_QuaternionCount);
        // A fresh quaternion is the identity, with w at 1, and not four zeros.
        EXPECT_EQ(1.0f, blending[i].m_DynamicValuesBlending->m_QuaternionValues.Get()[0].w);
        EXPECT_TRUE(copy.Holds(blending[i].m_DynamicValuesBlendingMask.Get()));
        EXPECT_TRUE(blending[i].m_MotionBlending.IsNull());
        EXPECT_TRUE(blending[i].m_HumanPoseBlending.IsNull());
    }
    ASSERT_TRUE(copy.Holds(memory->m_LayerWeights.Get()));
    EXPECT_EQ(1.0f, memory->m_LayerWeights.Get()[0]);
    EXPECT_EQ(0.5f, memory->m_LayerWeights.Get()[1]);
    ASSERT_TRUE(copy.Holds(memory->m_Values.Get()));
    EXPECT_EQ(0.7f, memory->m_Values->m_FloatValues.Get()[0]);
    records.Release();
    DestroyAnimationSet(set, heap);
}

TEST_F(AvatarMemoryBlobTest, ACopyAnywhereResolvesEveryLinkToItself)
{
    ControllerConstant* controller = TwoLayerController();
    memory::KelvaraAllocator heap(kMemAnimation);
    AnimationSet* set = CreateAnimationSet(*controller, heap);
    AnimatorRecords records(heap);
    // With the humanoid avatar the motion and human pose records exist too, so this blob has the
    // links that are null in the test above.
    ASSERT_TRUE(records.Bind(*m_Humanoid.BuildAvatarConstant(), *controller, *set, BoundValues()));
    // One mark in the root record and one deep in the second layer's pose, to show that both ends
    // of the tree carry live values.
    records.avatarMemory->m_AvatarX.t.y = 3;
    records.controllerMemory->m_InteruptedTransitionsBlendingStateArray.Get()[1].m_HumanPoseBlending->m_DoFArray[51] =
        0.25f;
    const std::vector<uint8_t> blob = WriteBlob(*records.avatarMemory);
    // All shifts are multiples of 16, since the human pose has to stay 16-byte aligned in the
    // copy. The source records are still alive here, so a link that had kept their address would
    // fail Holds rather than seem to work.
    for (size_t shift : {0, 16, 96})
    {
        SCOPED_TRACE(shift);
        BlobCopy copy(blob, shift);
        EXPECT_EQ(3.0f, copy.Memory().m_AvatarX.t.y);
        const ControllerMemory* memory = copy.Memory().m_ControllerMemory.Get();
        ASSERT_TRUE(copy.Holds(memory));
        const StateMachineMemory* machine = memory->m_StateMachineMemory.Get()[0].Get();
        ASSERT_TRUE(copy.Holds(machine));
        for (uint32_t i = 0; i < machine->m_StateMemoryCount; ++i)
            EXPECT_TRUE(copy.Holds(machine->m_StateMemoryArray.Get()[i].Get()));
        for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
        {
            const BlendingState& blending = memory->m_InteruptedTransitionsBlendingStateArray.Get()[i];
            ASSERT_TRUE(copy.Holds(blending.m_MotionBlending.Get()));
            EXPECT_EQ(1.0f, blending.m_MotionBlending->m_PrevRootX.q.w);
            ASSERT_TRUE(copy.Holds(blending.m_HumanPoseBlending.Get()));
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blending.m_HumanPoseBlending.Get()) % 16);
            // Only layer 1 was marked, so a 0 in layer 0 shows that the two layers do not share
            // one pose.
            EXPECT_EQ(i == 1 ? 0.25f : 0.0f, blending.m_HumanPoseBlending->m_DoFArray[51]);
            EXPECT_TRUE(copy.Holds(blending.m_DynamicValuesBlendingMask->m_QuaternionValues.Get()));
        }
        EXPECT_TRUE(copy.Holds(memory->m_Values->m_IntValues.Get()));
    }
    records.Release();
    DestroyAnimationSet(set, heap);
}

// The writer follows links by address: records spread over the heap write the same blob as
// records laid one after another in a chained allocator.
TEST_F(AvatarMemoryBlobTest, HeapAndChainedRecordsWriteTheSameBlob)
{
    ControllerConstant* controller = TwoLayerController();
    AvatarConstant* avatar = m_Humanoid.BuildAvatarConstant();
    const ValueArrayConstant* values = BoundValues();
    SpacingAllocator heap;
    memory::ChainedAllocator chained(64 * 1024);
    AnimationSet* set = CreateAnimationSet(*controller, heap);
    // Both are bound to the same avatar, controller, set and values, which leaves the place of the
    // records in memory as the only difference.
    AnimatorRecords spread(heap), together(chained);
    ASSERT_TRUE(spread.Bind(*avatar, *controller, *set, values));
    ASSERT_TRUE(together.Bind(*avatar, *controller, *set, values));
    const std::vector<uint8_t> fromHeap = WriteBlob(*spread.avatarMemory);
    // Both layers' blended poses and motions are in it.
    EXPECT_GT(fromHeap.size(), 2 * (sizeof(HumanPose) + sizeof(MotionOutput)));
    // Compares every byte, so an address written into the blob would show up as a difference
    // between the two.
    EXPECT_EQ(fromHeap, WriteBlob(*together.avatarMemory));
    spread.Release();
    together.Release();
    // Both groups of records were bound to this one set, so it goes only after the second release.
    DestroyAnimationSet(set, heap);
}
}  // namespace
