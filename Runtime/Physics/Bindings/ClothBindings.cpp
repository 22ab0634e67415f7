// The internal calls of OrvunEngine.Cloth, InteractiveCloth, SkinnedCloth and ClothRenderer.

#include <mono/metadata/object.h>

#include <algorithm>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/SkinnedCloth.h"

namespace
{
// The three helpers differ only in the native type they convert to, and each call must use the one
// for the class it is registered under. They dereference the result at once, so the calls rely on
// a native object standing behind self.
Cloth& Self(MonoObject* self) { return *ManagedObjectToNative<Cloth>(self); }
InteractiveCloth& Interactive(MonoObject* self) { return *ManagedObjectToNative<InteractiveCloth>(self); }
SkinnedCloth& Skinned(MonoObject* self) { return *ManagedObjectToNative<SkinnedCloth>(self); }

// One element per simulated vertex; a snapshot the next step leaves alone.
MonoArray* VectorsToManaged(const dynamic_array<Vector3f>& buffer, uint32_t count)
{
    // The smaller of the two wins: 100 vertices in a buffer of 128 give 100 elements, and an empty
    // buffer gives an empty array instead of null. This keeps the copy inside the buffer even when
    // its size and the vertex count disagree.
    const size_t length = std::min<size_t>(count, buffer.size());
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().vector3, length);
    // Elements go straight into the managed array's storage, so Vector3f must match the managed
    // vector's layout. They hold no object references, so a plain copy needs no write barrier.
    std::copy(buffer.begin(), buffer.begin() + length, GetManagedArrayStart<Vector3f>(array));
    return array;
}

// The plain accessors hand values through unchanged: no range is applied at this level, so any
// limit has to come from the cloth's own setters.
float Cloth_get_bendingStiffness(MonoObject* self) { return Self(self).GetBendingStiffness(); }
void Cloth_set_bendingStiffness(MonoObject* self, float value) { Self(self).SetBendingStiffness(value); }
float Cloth_get_stretchingStiffness(MonoObject* self) { return Self(self).GetStretchingStiffness(); }
void Cloth_set_stretchingStiffness(MonoObject* self, float value) { Self(self).SetStretchingStiffness(value); }
float Cloth_get_damping(MonoObject* self) { return Self(self).GetDamping(); }
void Cloth_set_damping(MonoObject* self, float value) { Self(self).SetDamping(value); }
float Cloth_get_thickness(MonoObject* self) { return Self(self).GetThickness(); }
void Cloth_set_thickness(MonoObject* self, float value) { Self(self).SetThickness(value); }
// Vectors travel through pointers both ways, unlike the scalar properties. The table registers
// these accessors under names with an INTERNAL_ prefix.
void Cloth_get_externalAcceleration(MonoObject* self, Vector3f* value) { *value = Self(self).GetExternalAcceleration(); }
void Cloth_set_externalAcceleration(MonoObject* self, const Vector3f* value)
{
    Self(self).SetExternalAcceleration(*value);
}
void Cloth_get_randomAcceleration(MonoObject* self, Vector3f* value) { *value = Self(self).GetRandomAcceleration(); }
void Cloth_set_randomAcceleration(MonoObject* self, const Vector3f* value) { Self(self).SetRandomAcceleration(*value); }
bool Cloth_get_useGravity(MonoObject* self) { return Self(self).GetUseGravity(); }
void Cloth_set_useGravity(MonoObject* self, bool value) { Self(self).SetUseGravity(value); }
bool Cloth_get_selfCollision(MonoObject* self) { return Self(self).GetSelfCollision(); }
void Cloth_set_selfCollision(MonoObject* self, bool value) { Self(self).SetSelfCollision(value); }
bool Cloth_get_enabled(MonoObject* self) { return Self(self).GetEnabled(); }
void Cloth_set_enabled(MonoObject* self, bool value) { Self(self).SetEnabled(value); }
// Each read builds a new array, so a script that reads the property inside a loop over the
// vertices copies the whole buffer every time round. Changing the array does not move the cloth.
MonoArray* Cloth_get_vertices(MonoObject* self)
{
    Cloth& cloth = Self(self);
    return VectorsToManaged(cloth.GetSimulationPositions(), cloth.GetSimulationVertexCount());
}
MonoArray* Cloth_get_normals(MonoObject* self)
{
    // The same vertex count limits this array and the positions, so index i means the same vertex
    // in both as long as both buffers are filled that far.
    Cloth& cloth = Self(self);
    return VectorsToManaged(cloth.GetSimulationNormals(), cloth.GetSimulationVertexCount());
}

MonoObject* InteractiveCloth_get_mesh(MonoObject* self)
{
    Mesh* mesh = Interactive(self).GetMesh();
    // An unset mesh is answered with a managed null here, without asking for a wrapper.
    return mesh ? NativeObjectToManaged(mesh) : nullptr;
}
void InteractiveCloth_set_mesh(MonoObject* self, MonoObject* mesh)
{
    Mesh* native = ManagedObjectToNativeOrNull<Mesh>(mesh);
    // The cloth takes its mesh by instance ID and not by pointer, and 0 stands for no mesh.
    // Assigning null in a script therefore clears it.
    Interactive(self).SetMesh(native ? native->GetInstanceID() : 0);
}
float InteractiveCloth_get_friction(MonoObject* self) { return Interactive(self).GetFriction(); }
void InteractiveCloth_set_friction(MonoObject* self, float value) { Interactive(self).SetFriction(value); }
float InteractiveCloth_get_density(MonoObject* self) { return Interactive(self).GetDensity(); }
void InteractiveCloth_set_density(MonoObject* self, float value) { Interactive(self).SetDensity(value); }
float InteractiveCloth_get_pressure(MonoObject* self) { return Interactive(self).GetPressure(); }
void InteractiveCloth_set_pressure(MonoObject* self, float value) { Interactive(self).SetPressure(value); }
float InteractiveCloth_get_collisionResponse(MonoObject* self) { return Interactive(self).GetCollisionResponse(); }
void InteractiveCloth_set_collisionResponse(MonoObject* self, float value)
{
    Interactive(self).SetCollisionResponse(value);
}
float InteractiveCloth_get_tearFactor(MonoObject* self) { return Interactive(self).GetTearFactor(); }
void InteractiveCloth_set_tearFactor(MonoObject* self, float value) { Interactive(self).SetTearFactor(value); }
float InteractiveCloth_get_attachmentTearFactor(MonoObject* self)
{
    return Interactive(self).GetAttachmentTearFactor();
}
void InteractiveCloth_set_attachmentTearFactor(MonoObject* self, float value)
{
    Interactive(self).SetAttachmentTearFactor(value);
}
float InteractiveCloth_get_attachmentResponse(MonoObject* self) { return Interactive(self).GetAttachmentResponse(); }
void InteractiveCloth_set_attachmentResponse(MonoObject* self, float value)
{
    Interactive(self).SetAttachmentResponse(value);
}
// The managed property and the native method spell this differently. The table entry must keep the
// managed spelling, or the lookup by name fails.
bool InteractiveCloth_get_isTeared(MonoObject* self) { return Interactive(self).IsTorn(); }
// The two vectors are both const pointers and would swap without a compile error, so their order
// must follow the managed declaration. The mode crosses as a plain int and is passed on unchecked.
void InteractiveCloth_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position,
                                         float radius, int mode)
{
    Interactive(self).AddForceAtPosition(*force, *position, radius, mode);
}
void InteractiveCloth_AttachToCollider(MonoObject* self, MonoObject* collider, bool tearable, bool twoWay)
{
    // A null collider reaches the cloth as a null pointer, so AttachToCollider has to deal with
    // it. The two flags are both bool, and exchanging them would still compile.
    Interactive(self).AttachToCollider(ManagedObjectToNativeOrNull<Collider>(collider), tearable, twoWay);
}
void InteractiveCloth_DetachFromCollider(MonoObject* self, MonoObject* collider)
{
    // Null is passed on here as well, as in the attach call.
    Interactive(self).DetachFromCollider(ManagedObjectToNativeOrNull<Collider>(collider));
}

// The class is looked up by name on each call, not taken from the common classes that serve the
// vector arrays. It supplies the element type of the array in get_coefficients.
MonoClass* CoefficientClass()
{
    return GetScriptingManager().GetScriptingTypeRegistry().GetClass("OrvunEngine", "ClothSkinningCoefficient");
}

MonoArray* SkinnedCloth_get_coefficients(MonoObject* self)
{
    // The reference only avoids a copy on the native side; the script still gets its own array.
    // Edited elements take effect once the whole array is assigned back through set_coefficients.
    const std::vector<ClothConstrainCoefficients>& stored = Skinned(self).GetCoefficients();
    MonoArray* array = NewManagedArray(CoefficientClass(), stored.size());
    // Whole structs are copied into managed elements, so ClothSkinningCoefficient must have the
    // size and field order of ClothConstrainCoefficients. A field added to one has to be added to
    // the other.
    std::copy(stored.begin(), stored.end(), GetManagedArrayStart<ClothConstrainCoefficients>(array));
    return array;
}
// SetCoefficients receives a bare pointer without a length, so the length has to be settled here.
// With 100 stored coefficients, an array of 99 would be read past its end; it is refused and the
// stored values stay.
void SkinnedCloth_set_coefficients(MonoObject* self, MonoArray* coefficients)
{
    SkinnedCloth& cloth = Skinned(self);
    // A null array has no length to match.
    if (!coefficients || GetManagedArrayLength(coefficients) != cloth.GetCoefficients().size())
    {
        // The mismatch is logged against this cloth's instance ID and the call returns normally,
        // so the script sees no exception and carries on.
        ErrorStringObject("Number of coefficients must match number of vertices!", cloth.GetInstanceID());
        return;
    }
    // The pointer leads into the managed array itself, with no copy made here, and the garbage
    // collector owns that memory. It should be relied on only while the call lasts.
    cloth.SetCoefficients(GetManagedArrayStart<ClothConstrainCoefficients>(coefficients));
}
float SkinnedCloth_get_worldVelocityScale(MonoObject* self) { return Skinned(self).GetWorldVelocityScale(); }
void SkinnedCloth_set_worldVelocityScale(MonoObject* self, float value) { Skinned(self).SetWorldVelocityScale(value); }
float SkinnedCloth_get_worldAccelerationScale(MonoObject* self) { return Skinned(self).GetWorldAccelerationScale(); }
void SkinnedCloth_set_worldAccelerationScale(MonoObject* self, float value)
{
    Skinned(self).SetWorldAccelerationScale(value);
}
void SkinnedCloth_SetEnabledFading(MonoObject* self, bool enabled, float time)
{
    Skinned(self).SetEnabledFading(enabled, time);
}

// The renderer is converted on the spot because the helpers above yield cloth types, which it is
// not registered as.
bool ClothRenderer_get_pauseWhenNotVisible(MonoObject* self)
{
    return ManagedObjectToNative<ClothRenderer>(self)->GetPauseWhenNotVisible();
}
void ClothRenderer_set_pauseWhenNotVisible(MonoObject* self, bool value)
{
    ManagedObjectToNative<ClothRenderer>(self)->SetPauseWhenNotVisible(value);
}

// Here #klass makes the text and klass## the function name: CALL(Cloth, "get_damping",
// get_damping) pairs "OrvunEngine.Cloth::get_damping" with Cloth_get_damping. The managed name
// stays a separate argument because of entries such as "INTERNAL_CALL_AddForceAtPosition", whose
// function has no such prefix.
#define CALL(klass, name, function) {"OrvunEngine." #klass "::" name, BindingFunction(klass##_##function)}
// The class in each entry must be the one that declares the managed method, as Mono looks the call
// up under that name. A new binding needs its function above and a line here; a function left out
// of the table compiles but cannot be reached from a script.
const InternalCallEntry kClothBindings[] = {
    CALL(Cloth, "get_bendingStiffness", get_bendingStiffness),
    CALL(Cloth, "set_bendingStiffness", set_bendingStiffness),
    CALL(Cloth, "get_stretchingStiffness", get_stretchingStiffness),
    CALL(Cloth, "set_stretchingStiffness", set_stretchingStiffness),
    CALL(Cloth, "get_damping", get_damping),
    CALL(Cloth, "set_damping", set_damping),
    CALL(Cloth, "get_thickness", get_thickness),
    CALL(Cloth, "set_thickness", set_thickness),
    CALL(Cloth, "INTERNAL_get_externalAcceleration", get_externalAcceleration),
    CALL(Cloth, "INTERNAL_set_externalAcceleration", set_externalAcceleration),
    CALL(Cloth, "INTERNAL_get_randomAcceleration", get_randomAcceleration),
    CALL(Cloth, "INTERNAL_set_randomAcceleration", set_randomAcceleration),
    CALL(Cloth, "get_useGravity", get_useGravity),
    CALL(Cloth, "set_useGravity", set_useGravity),
    CALL(Cloth, "get_selfCollision", get_selfCollision),
    CALL(Cloth, "set_selfCollision", set_selfCollision),
    CALL(Cloth, "get_enabled", get_enabled),
    CALL(Cloth, "set_enabled", set_enabled),
    CALL(Cloth, "get_vertices", get_vertices),
    CALL(Cloth, "get_normals", get_normals),
    CALL(InteractiveCloth, "get_mesh", get_mesh),
    CALL(InteractiveCloth, "set_mesh", set_mesh),
    CALL(InteractiveCloth, "get_friction", get_friction),
    CALL(InteractiveCloth, "set_friction", set_friction),
    CALL(InteractiveCloth, "get_density", get_density),
    CALL(InteractiveCloth, "set_density", set_density),
    CALL(InteractiveCloth, "get_pressure", get_pressure),
    CALL(InteractiveCloth, "set_pressure", set_pressure),
    CALL(InteractiveCloth, "get_collisionResponse", get_collisionResponse),
    CALL(InteractiveCloth, "set_collisionResponse", set_collisionResponse),
    CALL(InteractiveCloth, "get_tearFactor", get_tearFactor),
    CALL(InteractiveCloth, "set_tearFactor", set_tearFactor),
    CALL(InteractiveCloth, "get_attachmentTearFactor", get_attachmentTearFactor),
    CALL(InteractiveCloth, "set_attachmentTearFactor", set_attachmentTearFactor),
    CALL(InteractiveCloth, "get_attachmentResponse", get_attachmentResponse),
    CALL(InteractiveCloth, "set_attachmentResponse", set_attachmentResponse),
    CALL(InteractiveCloth, "get_isTeared", get_isTeared),
    CALL(InteractiveCloth, "INTERNAL_CALL_AddForceAtPosition", AddForceAtPosition),
    CALL(InteractiveCloth, "AttachToCollider", AttachToCollider),
    CALL(InteractiveCloth, "DetachFromCollider", DetachFromCollider),
    CALL(SkinnedCloth, "get_coefficients", get_coefficients),
    CALL(SkinnedCloth, "set_coefficients", set_coefficients),
    CALL(SkinnedCloth, "get_worldVelocityScale", get_worldVelocityScale),
    CALL(SkinnedCloth, "set_worldVelocityScale", set_worldVelocityScale),
    CALL(SkinnedCloth, "get_worldAccelerationScale", get_worldAccelerationScale),
    CALL(SkinnedCloth, "set_worldAccelerationScale", set_worldAccelerationScale),
    CALL(SkinnedCloth, "SetEnabledFading", SetEnabledFading),
    CALL(ClothRenderer, "get_pauseWhenNotVisible", get_pauseWhenNotVisible),
    CALL(ClothRenderer, "set_pauseWhenNotVisible", set_pauseWhenNotVisible),
};
#undef CALL
}  // namespace

// This has to run before a script first uses one of these calls, since Mono resolves them by name.
// The table's own size sets how many are added.
void RegisterClothBindings() { AddInternalCalls(kClothBindings, std::size(kClothBindings)); }
