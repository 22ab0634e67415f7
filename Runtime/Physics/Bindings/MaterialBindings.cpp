// The internal calls of OrvunEngine.PhysicMaterial and of the colliders' materials.

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"

namespace
{
// Lets scripts create physics materials, read and change their values, and assign them to
// colliders. Each call turns the managed object into its native material or collider and forwards
// to one of its methods. Creation is the exception: it makes the native object for a wrapper that
// already exists. One table holds the rows for both managed classes, and RegisterMaterialBindings
// hands it over.
PhysicMaterial& Material(MonoObject* self) { return *ManagedObjectToNative<PhysicMaterial>(self); }

// Not saved anywhere, in no scene: it lives until destroyed or unloaded as unused.
void PhysicMaterial_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
{
    // The native object has to exist for the managed self before anything else can be done with
    // it; loading and naming follow.
    PhysicMaterial* material = NewObjectForWrapper<PhysicMaterial>(self);
    material->OnLoaded(kLoadModeCreatedByCode);
    // The converted string is a temporary that lives until the end of this statement, so its
    // c_str() pointer is valid for SetName but must not be kept in a variable. A null name becomes
    // an empty one.
    material->SetName(name ? ConvertManagedString(name).c_str() : "");
}

#define MATERIAL_FLOAT(property, Name)                                                                   \
    float PhysicMaterial_get_##property(MonoObject* self) { return Material(self).Get##Name(); }          \
    void PhysicMaterial_set_##property(MonoObject* self, float value) { Material(self).Set##Name(value); }
// The name is given twice because the preprocessor cannot change case: dynamicFriction forms the
// binding's name, DynamicFriction the native GetDynamicFriction and SetDynamicFriction.
MATERIAL_FLOAT(dynamicFriction, DynamicFriction)
MATERIAL_FLOAT(staticFriction, StaticFriction)
MATERIAL_FLOAT(bounciness, Bounciness)
MATERIAL_FLOAT(dynamicFriction2, DynamicFriction2)
MATERIAL_FLOAT(staticFriction2, StaticFriction2)
#undef MATERIAL_FLOAT

void PhysicMaterial_get_frictionDirection2(MonoObject* self, Vector3f* value)
{
    *value = Material(self).GetFrictionDirection2();
}
void PhysicMaterial_set_frictionDirection2(MonoObject* self, const Vector3f* value)
{
    Material(self).SetFrictionDirection2(*value);
}
// The combine modes cross as plain ints, so the managed enum's numbers must agree with the native
// ones.
int PhysicMaterial_get_frictionCombine(MonoObject* self) { return Material(self).GetFrictionCombine(); }
void PhysicMaterial_set_frictionCombine(MonoObject* self, int mode) { Material(self).SetFrictionCombine(mode); }
int PhysicMaterial_get_bounceCombine(MonoObject* self) { return Material(self).GetBounceCombine(); }
void PhysicMaterial_set_bounceCombine(MonoObject* self, int mode) { Material(self).SetBounceCombine(mode); }

Collider& ColliderOf(MonoObject* self) { return *ManagedObjectToNative<Collider>(self); }

MonoObject* Collider_get_material(MonoObject* self) { return NativeObjectToManaged(ColliderOf(self).GetMaterialInstance()); }
// Unlike the material getter, this one does not go through GetMaterialInstance. It resolves the
// reference the collider holds, so the two properties need not return the same object.
MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    return NativeObjectToManaged(ColliderOf(self).GetMaterial().Resolve());
}
void Collider_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    Collider& collider = ColliderOf(self);
    PhysicMaterial* native = ManagedObjectToNativeOrNull<PhysicMaterial>(material);
    // The instance ID links the two types: a PhysicMaterial's ID builds a PPtr to
    // PhysicMaterialReference. Null from the script gives 0, the ID of no object.
    collider.SetMaterial(PPtr<PhysicMaterialReference>(native ? native->GetInstanceID() : 0));
}

// The macro adds the PhysicMaterial prefix to both the string and the function, so the Collider
// rows have to be written out in full.
#define MATERIAL(name, function) {"OrvunEngine.PhysicMaterial::" name, BindingFunction(PhysicMaterial_##function)}
const InternalCallEntry kMaterialBindings[] = {
    MATERIAL("Internal_CreateDynamicsMaterial", Internal_CreateDynamicsMaterial),
    MATERIAL("get_dynamicFriction", get_dynamicFriction),
    MATERIAL("set_dynamicFriction", set_dynamicFriction),
    MATERIAL("get_staticFriction", get_staticFriction),
    MATERIAL("set_staticFriction", set_staticFriction),
    MATERIAL("get_bounciness", get_bounciness),
    MATERIAL("set_bounciness", set_bounciness),
    MATERIAL("INTERNAL_get_frictionDirection2", get_frictionDirection2),
    MATERIAL("INTERNAL_set_frictionDirection2", set_frictionDirection2),
    MATERIAL("get_dynamicFriction2", get_dynamicFriction2),
    MATERIAL("set_dynamicFriction2", set_dynamicFriction2),
    MATERIAL("get_staticFriction2", get_staticFriction2),
    MATERIAL("set_staticFriction2", set_staticFriction2),
    MATERIAL("get_frictionCombine", get_frictionCombine),
    MATERIAL("set_frictionCombine", set_frictionCombine),
    MATERIAL("get_bounceCombine", get_bounceCombine),
    MATERIAL("set_bounceCombine", set_bounceCombine),
    {"OrvunEngine.Collider::get_material", BindingFunction(Collider_get_material)},
    // A collider's own copy is set like any other material.
    {"OrvunEngine.Collider::set_material", BindingFunction(Collider_set_sharedMaterial)},
    {"OrvunEngine.Collider::get_sharedMaterial", BindingFunction(Collider_get_sharedMaterial)},
    {"OrvunEngine.Collider::set_sharedMaterial", BindingFunction(Collider_set_sharedMaterial)},
};
#undef MATERIAL
}  // namespace

void RegisterMaterialBindings() { AddInternalCalls(kMaterialBindings, std::size(kMaterialBindings)); }
