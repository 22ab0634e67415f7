#pragma once
// Blend trees, state machines and controllers made in code by tests and benchmarks, beyond what
// the layout functions give. A StateMachineRun holds one animator's records of a machine and steps
// it frame by frame.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Controller/ControllerLayout.h"

namespace kelvara
{
// A freeform 2D tree whose root has one leaf per clip, the leaves at x = 1, 2, ...
BlendTreeConstant* BuildTreeOfLeaves(const std::vector<uint32_t>& clips, memory::Allocator& allocator);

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
