#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"

void AnnounceShaderClasses()
{
    CoreClassCallbacks callbacks;
    callbacks.registerClass = &ScriptMapper::RegisterClass;
    SetCoreClassCallbacks(ScriptMapper::kClassID, callbacks);
}
