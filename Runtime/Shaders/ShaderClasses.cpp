#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"

void AnnounceShaderClasses()
{
    SetCoreClassCallbacks(ScriptMapper::kClassID, {&ScriptMapper::RegisterClass});
}

void ConnectShaders()
{
    AnnounceShaderClasses();
}
