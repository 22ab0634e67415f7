/*
 * Turns a bound value into plain numbers when it is used, from the fixed number or from the named
 * property.
 */
#include "Runtime/Shaders/ShaderLab/BoundValue.h"

#include "Runtime/Shaders/ShaderLab/PropertySheet.h"

namespace ShaderLab
{
float ResolveFloatValue(const BoundFloat& value, const PropertySheet* sheet)
{
    if (value.nameID == -1)
        return value.val;
    PropertySource source;
    return *PropertySheet::GetFloatValuePtr(sheet, value.nameID, source);
}

Vector4f ResolveVectorValue(const BoundVector& value, const PropertySheet* sheet)
{
    if (value.nameID != -1)
    {
        PropertySource source;
        return *PropertySheet::GetVectorValuePtr(sheet, value.nameID, source);
    }
    // Components resolve one by one, so a vector may mix fixed numbers and properties; a
    // whole-vector name overrides all four.
    return Vector4f(ResolveFloatValue(value.x, sheet), ResolveFloatValue(value.y, sheet),
                    ResolveFloatValue(value.z, sheet), ResolveFloatValue(value.w, sheet));
}

}  // namespace ShaderLab
