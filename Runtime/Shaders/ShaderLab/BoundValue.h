#pragma once
// Render-state values written in a shader either as a number or as a property name, so that one
// pass can draw differently per material: a bound value is resolved against a sheet when used.

#include "Runtime/Core/Math/Vector4f.h"

namespace ShaderLab
{
class PropertySheet;

struct BoundFloat
{
    float val = 0.0f;
    int nameID = -1; // -1: val is fixed
};

struct BoundVector
{
    BoundFloat x, y, z, w;
    int nameID = -1; // a whole vector property; -1: made of the four components
};

// A bound value reads the sheet, then the global sheet, then the device's built-ins; 0 when none
// has it.
float ResolveFloatValue(const BoundFloat& value, const PropertySheet* sheet);
Vector4f ResolveVectorValue(const BoundVector& value, const PropertySheet* sheet);

}  // namespace ShaderLab
