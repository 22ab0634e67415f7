#pragma once
// The scratch of one controller evaluation: the state machines' workspaces and outputs, one
// evaluated result per leaf slot, the current layer's values, motion and pose, the clips played,
// and the masks of the layer walk. Made when the animator binds; never resized. A create that
// cannot finish releases what it made and returns null; every destroy accepts null.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
struct AnimationSet;
struct AvatarConstant;

// One evaluated result per leaf slot; motions only when root motion is wanted, poses only for a
// human.
struct LeafOutputs
{
    ValueArray** m_Values = nullptr;
    MotionOutput** m_MotionOutputs = nullptr;
    HumanPose** m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
    uint32_t m_Count = 0;
};

// A clip sampled in an evaluation, for the animator's events.
struct PlayedClip
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0;
    float m_PreviousTime = 0;
    float m_Time = 0;
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint32_t m_StateMachineCount = 0;
    // Sized by the largest motion set count of the state machines.
    float* m_MotionSetTimingWeightArray = nullptr;
    LeafOutputs* m_LeafOutputs = nullptr;
    OffsetPtr<ValueArray> m_LayerValues;
    OffsetPtr<MotionOutput> m_LayerMotionOutput;
    OffsetPtr<HumanPose> m_LayerHumanPose;
    // The clips of the last evaluation, in room for layer count × leaf capacity.
    uint32_t m_PlayedClipCount = 0;
    PlayedClip* m_PlayedClips = nullptr;
    ValueArray* m_LoopStartValues = nullptr;
    ValueArray* m_LoopStopValues = nullptr;
    ValueArrayMask* m_LeafMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_FirstWriteMask = nullptr;
    // Set by the animator manager between its passes.
    bool m_IKPassPending = false;
    bool m_WriteBackPending = false;
};

// The arrays only; the caller fills the entries.
LeafOutputs* CreateLeafOutputs(uint32_t capacity, bool motionWanted, bool human, memory::Allocator& allocator);
void DestroyLeafOutputs(LeafOutputs* outputs, memory::Allocator& allocator);

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, const AvatarConstant& avatar,
                                               const AnimationSet& set, const ValueArrayConstant* values,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
}  // namespace kelvara
