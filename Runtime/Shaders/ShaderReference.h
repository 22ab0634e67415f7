#pragma once
// References to shaders as the managers store them ("PPtr<Shader>"), for the managers that only
// keep shaders loaded or named: a reference is an instance ID until the shader class resolves it.

#include "Runtime/Objects/PPtr.h"

struct ShaderReferenceName
{
    static const char* GetTypeString() { return "Shader"; }
};
typedef PPtr<ShaderReferenceName> ShaderReference;
