#pragma once
// Blend trees, state machines and controllers laid out from descriptions by value, for the
// content tool and for code that makes controllers. The records go into an allocator (a chained
// one, released all at once); the pair tables of 2D nodes come from the child points unless the
// description gives them.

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
    // 0: the name's ID.
    uint32_t pathID = 0;
    uint32_t tagID = 0;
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
}  // namespace kelvara
