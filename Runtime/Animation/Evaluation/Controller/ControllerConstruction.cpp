/*
 * Makes a controller's root record and its layers in the caller's allocator. Layers come first,
 * since CreateControllerConstant only links layers, state machines and values that already exist.
 * The finished record refers to those same records, so they must live as long as it does.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"

namespace kelvara
{
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                             uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                             ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator)
{
    ControllerConstant* constant = memory::NewRecord<ControllerConstant>(allocator);
    if (!constant)
        return nullptr;
    if (!LinkAll(constant->m_LayerArray, layers, layerCount, allocator) ||
        !LinkAll(constant->m_StateMachineArray, stateMachines, stateMachineCount, allocator))
    {
        // The first LinkAll may have succeeded before the second failed, so its link array is
        // given back too; the layers themselves are left to the caller.
        memory::SafeDeallocate(constant->m_LayerArray.data.Get(), allocator);
        allocator.Deallocate(constant);
        return nullptr;
    }
    constant->m_Values.Set(values);
    constant->m_DefaultValues.Set(defaultValues);
    return constant;
}

LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator)
{
    LayerConstant* layer = memory::NewRecord<LayerConstant>(allocator);
    if (!layer)
        return nullptr;
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    return layer;
}
}  // namespace kelvara
