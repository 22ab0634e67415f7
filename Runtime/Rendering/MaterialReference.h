#pragma once
// References to materials as renderers hold them ("PPtr<Material>"). Culling and the one-frame
// draws only pass them on to the render loops, so a reference is an instance ID until the material
// class resolves it.

#include "Runtime/Objects/PPtr.h"

struct MaterialReferenceName
{
    static const char* GetTypeString() { return "Material"; }
};
typedef PPtr<MaterialReferenceName> MaterialReference;
