/*
 * Builds small trees and controllers and steps a single state machine without a full animator
 * around it. A StateMachineRun creates the machine's values, memory, workspace and output once,
 * and its setters write straight into them between steps. Step then hands them to the evaluation
 * together with the timing weights and the pending state request.
 */
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Human/Human.h"

namespace kelvara
{
BlendTreeConstant* BuildTreeOfLeaves(const std::vector<uint32_t>& clips, memory::Allocator& allocator)
{
    BlendNodeDescription root;
    root.blendType = FreeformCartesian2d;
    std::vector<BlendNodeDescription> nodes = {root};
    for (uint32_t clip : clips)
    {
        // The next node's index is the current size, so index and position must be taken before
        // the leaf is added: the first clip becomes node 1 at x = 1. The root is reached through
        // nodes[0] because the vector holds a copy of it and may move when it grows.
        nodes[0].children.push_back(uint32_t(nodes.size()));
        nodes[0].positions.push_back(float2{float(nodes.size()), 0});
        nodes.push_back(LeafNode(clip));
    }
    return BuildBlendTree(nodes, {}, allocator);
}

// Takes the maximum over the trees, not their sum: trees of 3 and 5 active leaves give 5. A
// machine without trees gives 0.
uint32_t GetStateMachineLeafCapacity(const StateMachineConstant& machine)
{
    uint32_t capacity = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray.data.Get()[s].Get();
        for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.count; ++t)
            capacity = std::max(capacity,
                                GetBlendTreeMaxActiveLeafCount(*state.m_BlendTreeConstantArray.data.Get()[t].Get()));
    }
    return capacity;
}

// Workspace and output are sized by the same leafCapacity, and every motion set starts with timing
// weight 1. Without parameters there is no value array, so the parameter setters and GetBool must
// not be called.
StateMachineRun::StateMachineRun(const StateMachineConstant& machine_, const ValueArrayConstant* parameters_,
                                 memory::Allocator& allocator_)
    : machine(machine_), parameters(parameters_), allocator(allocator_),
      leafCapacity(GetStateMachineLeafCapacity(machine_)), timingWeights(machine_.m_MotionSetCount, 1.0f)
{
    values = parameters ? CreateValueArray(parameters, allocator) : nullptr;
    memory = CreateStateMachineMemory(machine, allocator);
    workspace = CreateStateMachineWorkspace(machine, leafCapacity, allocator);
    output = CreateStateMachineOutput(machine, leafCapacity, allocator);
    workspace->m_ValuesConstant = parameters;
}

StateMachineRun::~StateMachineRun()
{
    DestroyStateMachineOutput(output, allocator);
    DestroyStateMachineWorkspace(workspace, allocator);
    DestroyStateMachineMemory(memory, allocator);
    DestroyValueArray(values, allocator);
}

// Lengths are written to this run's memory and not to the shared machine, so two runs of one
// machine can differ. An ID that no leaf plays changes nothing.
void StateMachineRun::SetClipLength(uint32_t clipID, float length)
{
    for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray.data.Get()[s].Get();
        StateMemory& stateMemory = *memory->m_StateMemoryArray.Get()[s].Get();
        for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.count; ++t)
        {
            const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray.data.Get()[t].Get();
            std::vector<uint32_t> clips(GetBlendTreeLeafCount(tree));
            GetBlendTreeLeafClipIDs(tree, clips.data());
            BlendTreeMemory& treeMemory = *stateMemory.m_BlendTreeMemoryArray.Get()[t].Get();
            // The leaf's place in the clip ID list is also its place in the duration array.
            for (size_t l = 0; l < clips.size(); ++l)
                if (clips[l] == clipID)
                    treeMemory.m_NodeDurationArray.Get()[l] = length;
        }
    }
}

void StateMachineRun::Step(float deltaTime)
{
    StateMachineInput input;
    input.deltaTime = deltaTime;
    input.values = values;
    input.motionSetTimingWeights = timingWeights.data();
    // Passed by address, so the evaluation sees the member that RequestState fills.
    input.gotoStateInfo = &gotoState;
    EvaluateStateMachine(machine, input, *output, *memory, *workspace);
}

namespace
{
// The found index is used unchecked, so the ID must be one of the parameters.
const ValueConstant& Parameter(const ValueArrayConstant* parameters, uint32_t id)
{
    return parameters->m_ValueArray.data.Get()[FindValueIndex(parameters, id)];
}
}  // namespace

void StateMachineRun::SetBool(uint32_t id, bool value)
{
    // m_Index counts within one type's array, so the parameter must really be a bool; the int and
    // float setters need a matching type in the same way.
    values->m_BoolValues.Get()[Parameter(parameters, id).m_Index] = value;
}

void StateMachineRun::SetInt(uint32_t id, int32_t value)
{
    values->m_IntValues.Get()[Parameter(parameters, id).m_Index] = value;
}

void StateMachineRun::SetFloat(uint32_t id, float value)
{
    values->m_FloatValues.Get()[Parameter(parameters, id).m_Index] = value;
}

bool StateMachineRun::GetBool(uint32_t id) const
{
    return values->m_BoolValues.Get()[Parameter(parameters, id).m_Index];
}

void StateMachineRun::RequestState(uint32_t stateID, float normalizedTime, float transitionDuration)
{
    // Starts from a fresh record so that nothing of an earlier request remains. The flag in memory
    // raises the request, which the next Step passes on.
    gotoState = GotoStateInfo();
    gotoState.stateID = stateID;
    gotoState.normalizedTime = normalizedTime;
    gotoState.transitionDuration = transitionDuration;
    memory->m_ActiveGotoState = true;
}

ControllerConstant* BuildOneClipController(memory::Allocator& allocator)
{
    StateMachineDescription machine;
    StateDescription state;
    state.trees.push_back(BuildBlendTree({LeafNode(0)}, {}, allocator));
    machine.states.push_back(state);
    ControllerConstant* constant =
        BuildController({BuildStateMachine(machine, allocator)}, BuildParameters({}, allocator), allocator);
    // The body mask is filled in afterwards, through the finished controller's only layer.
    InitFullHumanPoseMask(constant->m_LayerArray.data.Get()[0]->m_BodyMask);
    return constant;
}
}  // namespace kelvara
