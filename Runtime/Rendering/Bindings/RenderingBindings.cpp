#include "Runtime/Rendering/Bindings/RenderingBindings.h"

#include "Runtime/Mono/ScriptingRuntime.h"

std::vector<BindingTable> GetRenderingBindingTables()
{
    return {GetMeshBindings(), GetRendererBindings(), GetGraphicsBindings(), GetGLBindings(), GetScreenBindings(), GetTextureBindings(), GetRenderTextureBindings()};
}

void RegisterRenderingBindings()
{
    for (const BindingTable& table : GetRenderingBindingTables())
        AddInternalCalls(table.entries, table.count);
}
