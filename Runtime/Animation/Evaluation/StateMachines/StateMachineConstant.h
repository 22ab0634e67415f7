#pragma once
// The constant records of a state machine: states that play one blend tree per motion set, the
// transitions between them with their conditions, and the any-state transitions.

#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeConstant.h"

namespace kelvara
{
enum ConditionMode : uint32_t
{
    ConditionIf = 1,
    ConditionIfNot = 2,
    ConditionGreater = 3,
    ConditionLess = 4,
    ConditionExitTime = 5,
    ConditionEquals = 6,
    ConditionNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = ConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;
};

struct TransitionConstant
{
    BlobArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    // In cycles of the source state.
    float m_TransitionDuration = 0;
    // The destination's normalized start time.
    float m_TransitionOffset = 0;
    bool m_Atomic = true;
};

struct LeafInfoConstant
{
    // The clip IDs of the tree's leaves in node order, and the state's first clip slot.
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct StateConstant
{
    BlobArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Per motion set, an index into the tree array or -1.
    BlobArray<int32_t> m_BlendTreeConstantIndexArray;
    // One per motion set, counted by the index array.
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    BlobArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    BlobArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    BlobArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
};
}  // namespace kelvara
