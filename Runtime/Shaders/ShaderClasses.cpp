#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Graphics/BuiltinTextureSlots.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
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
    SetSubProgramDeleter(&DeleteShaderSubProgram);
    GetBuiltinTextureSlots().setBuiltinTexture = &ShaderLab::SetBuiltinTexture;
    EngineServices& engine = GetEngineServices();
    engine.initializeShaders = &ShaderLab::InitShaderLab;
    engine.cleanupShaders = &ShaderLab::CleanupShaderLab;
}
