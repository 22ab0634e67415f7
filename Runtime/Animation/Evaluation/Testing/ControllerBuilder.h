#pragma once
// Blend trees and state machines made in code by tests and benchmarks. Each part is described by
// value; the builder lays the records out in an allocator (a chained one, released all at once)
// and fills the pair tables of 2D nodes from the child points unless the description gives them.
// A StateMachineRun holds one animator's records of a machine and steps it frame by frame.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeConstant.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
struct BlendNodeDescription
{
    uint32_t blendType = Simple1d;
    uint32_t eventID = kNoValueID;
    uint32_t eventYID = kNoValueID;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<float2> positions;
    // Empty: every other child is a neighbour, and the pair tables come from the points.
    std::vector<std::vector<uint32_t>> neighbours;
    std::vector<float2> pairVectors;
    std::vector<float> pairAvgMagInv;
    uint32_t clipID = kNoClip;
    float duration = 1;
    float cycleOffset = 0;
    bool mirror = false;
};

BlendNodeDescription LeafNode(uint32_t clipID, float duration = 1);

// parameterIDs name the tree's float parameters, in the order of their slots.
BlendTreeConstant* BuildBlendTree(const std::vector<BlendNodeDescription>& nodes,
                                  const std::vector<uint32_t>& parameterIDs, memory::Allocator& allocator);
Blend2dDataConstant* Build2dData(const BlendNodeDescription& node, memory::Allocator& allocator);
// A freeform 2D tree whose root has one leaf per clip, the leaves at x = 1, 2, ...
BlendTreeConstant* BuildTreeOfLeaves(const std::vector<uint32_t>& clips, memory::Allocator& allocator);

struct ConditionDescription
{
    uint32_t mode = ConditionIf;
    uint32_t eventID = 0;
    float threshold = 0;
    float exitTime = 0;
};

struct TransitionDescription
{
    uint32_t destination = 0;
    std::vector<ConditionDescription> conditions;
    float duration = 0;
    float offset = 0;
    bool atomic = false;
};

struct StateDescription
{
    uint32_t nameID = 0;
    // One per motion set, null for none.
    std::vector<BlendTreeConstant*> trees;
    std::vector<TransitionDescription> transitions;
    float speed = 1;
    float cycleOffset = 0;
    bool mirror = false;
    bool ikOnFeet = true;
};

struct StateMachineDescription
{
    std::vector<StateDescription> states;
    std::vector<TransitionDescription> anyStateTransitions;
    uint32_t defaultState = 0;
    uint32_t motionSetCount = 1;
};

struct ParameterDescription
{
    uint32_t id;
    uint32_t type;
};

TransitionConstant* BuildTransition(const TransitionDescription& description, memory::Allocator& allocator);
StateMachineConstant* BuildStateMachine(const StateMachineDescription& description, memory::Allocator& allocator);
ValueArrayConstant* BuildParameters(const std::vector<ParameterDescription>& parameters,
                                    memory::Allocator& allocator);

// One layer per motion set of each state machine, with the parameters' default values.
ControllerConstant* BuildController(const std::vector<StateMachineConstant*>& machines,
                                    ValueArrayConstant* parameters, memory::Allocator& allocator);

// One layer over the whole body whose one state plays the clip of slot 0, without parameters.
ControllerConstant* BuildOneClipController(memory::Allocator& allocator);

// The largest leaf list any state's tree can give.
uint32_t GetStateMachineLeafCapacity(const StateMachineConstant& machine);

class StateMachineRun
{
public:
    StateMachineRun(const StateMachineConstant& machine, const ValueArrayConstant* parameters,
                    memory::Allocator& allocator);
    ~StateMachineRun();
    StateMachineRun(const StateMachineRun&) = delete;
    StateMachineRun& operator=(const StateMachineRun&) = delete;

    // Every leaf playing the clip gets its length.
    void SetClipLength(uint32_t clipID, float length);
    void Step(float deltaTime);
    void SetBool(uint32_t id, bool value);
    void SetInt(uint32_t id, int32_t value);
    void SetFloat(uint32_t id, float value);
    bool GetBool(uint32_t id) const;
    // A go-to-state request, as a script's cross-fade raises it.
    void RequestState(uint32_t stateID, float normalizedTime, float transitionDuration);

    const StateMachineConstant& machine;
    const ValueArrayConstant* parameters;
    memory::Allocator& allocator;
    uint32_t leafCapacity = 0;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    GotoStateInfo gotoState;
    std::vector<float> timingWeights;
};
}  // namespace kelvara
