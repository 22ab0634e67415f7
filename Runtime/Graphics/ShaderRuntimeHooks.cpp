/*
 * Keeps the hook slots in a function-local static, constructed on first use.
 */
#include "Runtime/Graphics/ShaderRuntimeHooks.h"

#include "Runtime/Core/Utilities/SlotInventory.h"

ShaderRuntimeHooks& GetShaderRuntimeHooks()
{
    static ShaderRuntimeHooks s_Hooks;
    return s_Hooks;
}

ORVUN_LIST_SLOTS(ShaderRuntimeHooks, &GetShaderRuntimeHooks(), ORVUN_SHADER_RUNTIME_HOOKS_SLOTS)
