#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace
{
void DeleteShaderSubProgram(ShaderLab::SubProgram* subProgram)
{
    delete subProgram;
}

bool GetShaderSubProgramParts(ShaderLab::SubProgram* subProgram, int fogMode, GpuProgram*& outProgram,
                              GpuProgramParameters*& outParams, VertexChannelBindings*& outBindings)
{
    if (!subProgram || fogMode < 0 || fogMode >= ShaderLab::SubProgram::kFogModeCount)
        return false;
    outProgram = subProgram->GetGpuProgram();
    outParams = &subProgram->GetParams(fogMode);
    outBindings = &subProgram->GetChannels();
    return outProgram != nullptr;
}
}  // namespace

void AnnounceShaderClasses()
{
    SetCoreClassCallbacks(ScriptMapper::kClassID, {&ScriptMapper::RegisterClass});
    SetCoreClassCallbacks(CGProgram::kClassID, {&CGProgram::RegisterClass});
}

void ConnectShaders()
{
    AnnounceShaderClasses();
    SetShaderPropertyNameToIDFunction(&ShaderPropertyNameToIDForDevice);
    ShaderRuntimeHooks& hooks = GetShaderRuntimeHooks();
    hooks.destroySubProgram = &DeleteShaderSubProgram;
    hooks.getSubProgramParts = &GetShaderSubProgramParts;
    GetGraphicsHooks().setBuiltinTexture = &ShaderLab::SetBuiltinTexture;
    GetGraphicsHooks().setGlobalShaderTexture = &ShaderLab::SetGlobalTexture;
    EngineServices& engine = GetEngineServices();
    engine.initializeShaders = &ShaderLab::InitShaderLab;
    engine.cleanupShaders = &ShaderLab::CleanupShaderLab;
}
