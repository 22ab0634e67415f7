#pragma once
// An animator's persistent controller state: every state machine's memory, the saved blends of
// interrupted transitions and the weight of each layer, and the parameters. It is part of the
// animator's memory blob, so its links are offset pointers walked by the blob writer. A create
// that cannot finish releases what it made and returns null; every destroy accepts null.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
struct AnimationSet;
struct AvatarConstant;

// What a layer's interrupted transition was blending from.
struct BlendingState
{
    void Transfer(BlobWriter& writer);

    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0;
};

struct ControllerMemory
{
    void Transfer(BlobWriter& writer);

    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    // Counts both per-layer arrays.
    uint32_t m_LayerCount = 0;
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
};

// Parameters start at their defaults and layer weights at the layers' default weights; values
// is the value constant of the animator's bindings, which the blending states are made for.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, const AvatarConstant& avatar,
                                         const AnimationSet& set, const ValueArrayConstant* values,
                                         memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);

// Every leaf's clip length (0 for a slot without a clip) into the blend tree memory of its state.
void InitNodeDurations(const ControllerConstant& constant, const AnimationSet& set, ControllerMemory& memory);
}  // namespace kelvara
