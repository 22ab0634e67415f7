/*
 * Sizes and allocates two records: a set with one clip slot per leaf motion of each state a layer
 * plays, and a per-animator memory with sampling state for the slots that hold a muscle clip. The
 * set is created with empty slots, which have to be filled before CreateAnimationSetMemory runs,
 * because it reads clip pointers and curve counts from them. On failure both create functions hand
 * the half-built record to the matching destroy function, so counts and arrays are set in an order
 * which that function can walk.
 */
#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"

namespace kelvara
{
namespace
{
// The slots a layer's state machine plays and the largest active leaf count of its trees.
uint32_t CountLayerSlots(const ControllerConstant& constant, const LayerConstant& layer, uint32_t& maxLeaves)
{
    if (layer.m_StateMachineIndex == kNoStateMachine)
        return 0;
    const StateMachineConstant& machine = *constant.m_StateMachineArray.data.Get()[layer.m_StateMachineIndex].Get();
    uint32_t slots = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
    {
        const StateConstant& state = *machine.m_StateConstantArray.data.Get()[s].Get();
        // Leaves are counted for the layer's own motion set, so layers that share a state machine
        // still get separate slots. Two states with 3 and 1 leaf IDs give the layer 4 slots.
        slots += state.m_LeafInfoArray.Get()[layer.m_StateMachineMotionSetIndex].m_IDArray.count;
        for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.count; ++t)
            maxLeaves = std::max(maxLeaves,
                                 GetBlendTreeMaxActiveLeafCount(*state.m_BlendTreeConstantArray.data.Get()[t].Get()));
    }
    return slots;
}

bool MakeSetArrays(AnimationSet& set, memory::Allocator& allocator)
{
    const uint32_t layers = set.m_LayerCount;
    set.m_ClipPerLayer = memory::NewRecordArray<uint32_t>(layers, allocator);
    set.m_ClipConstant = memory::NewRecordArray<AnimationSet::Clip*>(layers, allocator);
    set.m_LayerValuesMask = memory::NewRecordArray<ValueArrayMask*>(layers, allocator);
    set.m_ParameterCurveIndex = memory::NewRecordArray<int32_t>(set.m_ParameterCount, allocator);
    // Filled explicitly because 0 is a valid curve value index; only -1 means that the parameter
    // reads no curve.
    if (set.m_ParameterCurveIndex)
        std::fill_n(set.m_ParameterCurveIndex, set.m_ParameterCount, -1);
    // A missing array counts as a failure only when its element count is above zero, so a
    // controller without layers or parameters still gets a set.
    return (layers == 0 || (set.m_ClipPerLayer && set.m_ClipConstant && set.m_LayerValuesMask)) &&
           (set.m_ParameterCount == 0 || set.m_ParameterCurveIndex);
}
}  // namespace

AnimationSet* CreateAnimationSet(const ControllerConstant& constant, memory::Allocator& allocator)
{
    AnimationSet* set = memory::NewRecord<AnimationSet>(allocator);
    if (!set)
        return nullptr;
    // Both counts have to be stored before MakeSetArrays, which sizes the arrays from them.
    set->m_LayerCount = constant.m_LayerArray.count;
    const ValueArrayConstant* parameters = constant.m_Values.Get();
    set->m_ParameterCount = parameters ? parameters->m_ValueArray.count : 0;
    if (!MakeSetArrays(*set, allocator))
    {
        DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    uint32_t maxLeaves = 0;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
    {
        const uint32_t slots = CountLayerSlots(constant, *constant.m_LayerArray.data.Get()[i].Get(), maxLeaves);
        set->m_ClipConstant[i] = memory::NewRecordArray<AnimationSet::Clip>(slots, allocator);
        // A layer without slots may keep a null array; it must not be mistaken for a refused
        // allocation.
        if (slots && !set->m_ClipConstant[i])
        {
            DestroyAnimationSet(set, allocator);
            return nullptr;
        }
        set->m_ClipPerLayer[i] = slots;
    }
    // A largest tree of 3 active leaves gives a capacity of 6; a controller without blend trees
    // still gets 2.
    set->m_LeafCapacity = 2 * std::max(1u, maxLeaves);
    return set;
}

void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator)
{
    if (!set)
        return;
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
    {
        // The outer arrays are tested because creation can stop after any one of them was refused.
        // Their elements have to be released before the arrays that hold them, and the record
        // itself goes last.
        if (set->m_ClipConstant)
            memory::SafeDeallocate(set->m_ClipConstant[i], allocator);
        if (set->m_LayerValuesMask)
            DestroyValueArrayMask(set->m_LayerValuesMask[i], allocator);
    }
    memory::SafeDeallocate(set->m_ClipPerLayer, allocator);
    memory::SafeDeallocate(set->m_ClipConstant, allocator);
    memory::SafeDeallocate(set->m_ParameterCurveIndex, allocator);
    memory::SafeDeallocate(set->m_LayerValuesMask, allocator);
    DestroyValueArrayConstant(set->m_ValuesConstant, allocator);
    allocator.Deallocate(set);
}

AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool boundCurvesOnly,
                                             memory::Allocator& allocator)
{
    AnimationSetMemory* memory = memory::NewRecord<AnimationSetMemory>(allocator);
    if (!memory)
        return nullptr;
    const uint32_t layers = set.m_LayerCount;
    // The layer and slot counts are copied from the set, so destroying this memory later does not
    // need the set.
    memory->m_LayerCount = layers;
    memory->m_ClipPerLayer = memory::NewRecordArray<uint32_t>(layers, allocator);
    memory->m_ClipMemory = memory::NewRecordArray<ClipMemory**>(layers, allocator);
    bool made = layers == 0 || (memory->m_ClipPerLayer && memory->m_ClipMemory);
    uint32_t largest = 0;
    // Once an allocation fails, made ends both loops, and everything built so far is released at
    // the bottom.
    for (uint32_t i = 0; i < layers && made; ++i)
    {
        const uint32_t slots = set.m_ClipPerLayer[i];
        memory->m_ClipMemory[i] = memory::NewRecordArray<ClipMemory*>(slots, allocator);
        made = slots == 0 || memory->m_ClipMemory[i];
        if (made)
            memory->m_ClipPerLayer[i] = slots;
        for (uint32_t j = 0; j < slots && made; ++j)
        {
            const ClipMuscleConstant* clip = set.m_ClipConstant[i][j].m_Clip;
            // A slot without a muscle clip keeps a null memory entry and does not count towards
            // the output size.
            if (!clip)
                continue;
            const uint32_t curves = boundCurvesOnly ? set.m_ClipConstant[i][j].m_CurveCount
                                                    : GetMuscleClipCurveCount(*clip);
            // One output serves all slots, so it needs room for the largest clip: slots with 40
            // and 120 curves give 120 values. Sampling another clip into it overwrites the
            // previous result.
            largest = std::max(largest, curves);
            memory->m_ClipMemory[i][j] = CreateClipMemory(*clip->m_Clip.Get(), int32_t(curves), allocator);
            made = memory->m_ClipMemory[i][j] != nullptr;
        }
    }
    if (made)
        memory->m_ClipOutput = CreateClipOutput(largest, allocator);
    if (made && memory->m_ClipOutput)
        return memory;
    DestroyAnimationSetMemory(memory, allocator);
    return nullptr;
}

void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    // Without the outer array there is nothing below it to release, so the loop does not start and
    // only the remaining allocations are freed.
    for (uint32_t i = 0; i < memory->m_LayerCount && memory->m_ClipMemory; ++i)
    {
        // Counts are set only once a layer's array exists, so a partial record is walked safely.
        const uint32_t slots = memory->m_ClipPerLayer ? memory->m_ClipPerLayer[i] : 0;
        for (uint32_t j = 0; j < slots; ++j)
            DestroyClipMemory(memory->m_ClipMemory[i][j], allocator);
        memory::SafeDeallocate(memory->m_ClipMemory[i], allocator);
    }
    memory::SafeDeallocate(memory->m_ClipPerLayer, allocator);
    memory::SafeDeallocate(memory->m_ClipMemory, allocator);
    DestroyClipOutput(memory->m_ClipOutput, allocator);
    allocator.Deallocate(memory);
}
}  // namespace kelvara
