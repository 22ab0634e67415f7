#include "Runtime/Graphics/ShaderRuntimeHooks.h"

ShaderRuntimeHooks& GetShaderRuntimeHooks()
{
    static ShaderRuntimeHooks s_Hooks;
    return s_Hooks;
}
