/*
 * Lets scripts query and set a procedural material's inputs by name, rebuild its textures and ask
 * whether it is still queued. Names are converted from managed strings on the way in, and colours
 * are passed to the material as four floats. The functions are reached through a table that
 * RegisterProceduralMaterialBindings adds to the internal calls.
 */
#include "Runtime/Rendering/Bindings/ProceduralMaterialBindings.h"

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
// Mirrors the managed colour, so the order and number of floats must stay as they are.
struct ManagedColor
{
    float r, g, b, a;
};

ProceduralMaterial& Self(MonoObject* self)
{
    return *ManagedObjectToNative<ProceduralMaterial>(self);
}

MonoBoolean ProceduralMaterial_HasProceduralProperty(MonoObject* self, MonoString* name)
{
    return Self(self).HasProceduralProperty(ConvertManagedString(name));
}

ManagedColor ProceduralMaterial_GetProceduralColor(MonoObject* self, MonoString* name)
{
    float value[4];
    Self(self).GetProceduralVector(ConvertManagedString(name), value);
    return ManagedColor{value[0], value[1], value[2], value[3]};
}

// The colour arrives by pointer here, whereas the getter returns it by value. Both use the order
// r, g, b, a, so component 0 is red.
void ProceduralMaterial_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* name, const ManagedColor* color)
{
    const float value[4] = {color->r, color->g, color->b, color->a};
    Self(self).SetProceduralVector(ConvertManagedString(name), value);
}

void ProceduralMaterial_RebuildTexturesImmediately(MonoObject* self)
{
    Self(self).RebuildTexturesImmediately();
}

MonoBoolean ProceduralMaterial_get_isProcessing(MonoObject* self)
{
    ProceduralMaterial& material = Self(self);
    SubstanceSystem* system = GetSubstanceSystem();
    // Without a substance system nothing can be queued, so the answer is false.
    return system && system->IsMaterialQueued(&material);
}

const InternalCallEntry kProceduralMaterialBindings[] = {
    {"OrvunEngine.ProceduralMaterial::HasProceduralProperty", BindingFunction(ProceduralMaterial_HasProceduralProperty)},
    {"OrvunEngine.ProceduralMaterial::GetProceduralColor", BindingFunction(ProceduralMaterial_GetProceduralColor)},
    {"OrvunEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor",
     BindingFunction(ProceduralMaterial_INTERNAL_CALL_SetProceduralColor)},
    {"OrvunEngine.ProceduralMaterial::RebuildTexturesImmediately",
     BindingFunction(ProceduralMaterial_RebuildTexturesImmediately)},
    {"OrvunEngine.ProceduralMaterial::get_isProcessing", BindingFunction(ProceduralMaterial_get_isProcessing)},
};
}  // namespace

void RegisterProceduralMaterialBindings()
{
    // Passes the table directly, with its length taken from the array.
    AddInternalCalls(kProceduralMaterialBindings, std::size(kProceduralMaterialBindings));
}
