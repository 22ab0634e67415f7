#pragma once
// The per-animator records of a state machine, their construction, and one frame of evaluation:
// a pending go-to-state request, the transition tests, the transition in progress and the leaf
// lists of the current and destination states. Evaluation allocates nothing.

#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachineConstant.h"

namespace kelvara
{
// Transition identifiers: a state transition's index, an any-state transition's index past
// kAnyStateTransitionBase, or a go-to-state request.
constexpr uint32_t kAnyStateTransitionBase = 20000;
constexpr uint32_t kGotoStateTransition = 30000;

// The two memories are part of the animator's memory blob, walked by their Transfer.
struct StateMemory
{
    void Transfer(BlobWriter& writer);

    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeMemory>> m_BlendTreeMemoryArray;
    // The normalized time after the last evaluation, and the duration in seconds it found.
    float m_PreviousTime = 0;
    float m_Duration = 0;
};

struct StateMachineMemory
{
    void Transfer(BlobWriter& writer);

    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_StateMemoryCount = 0;
    OffsetPtr<OffsetPtr<StateMemory>> m_StateMemoryArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A layer's go-to-state request; stateID 0 hands a started transition's start time to the
// destination.
struct GotoStateInfo
{
    uint32_t stateID = 0;
    float normalizedTime = 0;
    float transitionDuration = 0;
    float transitionTime = 0;
    float denormalizedTimeOffset = 0;
};

struct StateMachineInput
{
    float deltaTime = 0;
    ValueArray* values = nullptr;
    const float* motionSetTimingWeights = nullptr;
    GotoStateInfo* gotoStateInfo = nullptr;
};

// One motion set's leaf list: clip slots with their weights and flags.
struct MotionSetOutput
{
    uint32_t count = 0;
    int32_t* leafIndex = nullptr;
    float* weight = nullptr;
    bool* reverse = nullptr;
    bool* mirror = nullptr;
    float* cycleOffset = nullptr;
};

struct StateOutput
{
    MotionSetOutput* motionSets = nullptr;
    float time = 0;
    float previousTime = 0;
    bool ikOnFeet = false;
};

struct StateMachineOutput
{
    float blendFactor = 0;
    StateOutput source;
    StateOutput destination;
    uint32_t motionSetCount = 0;
};

struct TransitionWorkspace
{
    uint32_t m_ConditionCount = 0;
};

struct StateWorkspace
{
    TransitionWorkspace** m_TransitionWorkspaceArray = nullptr;
    BlendTreeInput** m_BlendTreeInputArray = nullptr;
    BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
    uint32_t m_TransitionCount = 0;
    uint32_t m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    StateWorkspace** m_StateWorkspaceArray = nullptr;
    uint32_t m_StateCount = 0;
    TransitionWorkspace** m_AnyStateTransitionWorkspaceArray = nullptr;
    uint32_t m_AnyStateTransitionCount = 0;
    // The controller's parameters, set by the caller before each evaluation.
    const ValueArrayConstant* m_ValuesConstant = nullptr;
};

struct TransitionTestInput
{
    const ValueArray* values = nullptr;
    float time = 0;
    float previousTime = 0;
};

struct TransitionTestResult
{
    bool pass = false;
    float transitionTime = 0;
    float offset = 0;
    float exitOvershoot = 0;
    float duration = 0;
};

// Constants live in their owner's chained allocator and go with it. trees holds one pointer per
// motion set, null for none.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* trees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID,
                                   bool loop, memory::Allocator& allocator);
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount,
                                                 uint32_t defaultState, TransitionConstant* const* anyStateTransitions,
                                                 uint32_t anyStateTransitionCount, uint32_t motionSetCount,
                                                 memory::Allocator& allocator);

// A create that cannot finish releases what it made and returns null; every destroy accepts null.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator);
void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& constant, uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateWorkspace* CreateStateWorkspace(const StateConstant& state, uint32_t leafCapacity,
                                     memory::Allocator& allocator);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
// Released with the allocator's Deallocate.
TransitionWorkspace* CreateTransitionWorkspace(const TransitionConstant& transition, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

int32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
// Null for a go-to-state request and for an index beyond its list.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& constant, const StateConstant& state,
                                                uint32_t transitionId);
void EvaluateTransition(const TransitionConstant& transition, const TransitionTestInput& input,
                        TransitionTestResult& result, const ValueArrayConstant* valuesConstant);
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace);

// The state's new normalized time; duration receives its length in seconds.
float EvaluateState(const ValueArrayConstant* valuesConstant, const StateConstant& state,
                    const StateMachineInput& input, StateMachineMemory& machineMemory, float& duration,
                    StateOutput& output, StateMemory& memory, StateWorkspace& workspace);
// The timing-weighted duration of the state's trees in seconds, before the state's speed.
float EvaluateStateMotions(const StateConstant& state, StateOutput& output, StateMemory& memory,
                           StateWorkspace& workspace, const ValueArrayConstant* valuesConstant,
                           const StateMachineInput& input, float weightScale);
BlendTreeMemory* GetBlendTreeMemory(const StateConstant& state, StateMemory& memory, uint32_t motionSet);
}  // namespace kelvara
