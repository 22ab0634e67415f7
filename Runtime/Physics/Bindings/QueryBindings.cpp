// The internal calls of OrvunEngine.Physics's ray queries, RaycastHit, Collider, MeshCollider and
// the rigid body's sweeps. Hit records reach scripts field by field at the offsets Mono gives
// (the collider is a managed reference: 8 bytes here), each collider stored through the write
// barrier; arrays of hits are filled element by element at the element size Mono reports.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
constexpr float kShortestDirection = 0.00001f;

// Where each field of OrvunEngine.RaycastHit lies in its unboxed form.
struct HitLayout
{
    size_t point = 0, normal = 0, faceID = 0, distance = 0, uv = 0, collider = 0;
};

size_t FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0;
}

MonoClass* HitClass() { return GetScriptingManager().GetCommonClasses().raycastHit; }

const HitLayout& Layout()
{
    static const HitLayout layout = [] {
        MonoClass* klass = HitClass();
        HitLayout l;
        l.point = FieldOffset(klass, "m_Point");
        l.normal = FieldOffset(klass, "m_Normal");
        l.faceID = FieldOffset(klass, "m_FaceID");
        l.distance = FieldOffset(klass, "m_Distance");
        l.uv = FieldOffset(klass, "m_UV");
        l.collider = FieldOffset(klass, "m_Collider");
        return l;
    }();
    return layout;
}

void StoreCollider(void* record, Collider* collider)
{
    void* slot = static_cast<char*>(record) + Layout().collider;
    mono_gc_wbarrier_generic_store(slot, collider ? NativeObjectToManaged(collider) : nullptr);
}

// The native hit into a managed record in place; the collider becomes its wrapper.
void StoreHit(void* record, const RaycastHit& hit)
{
    const HitLayout& layout = Layout();
    char* bytes = static_cast<char*>(record);
    std::memcpy(bytes + layout.point, &hit.point, sizeof(hit.point));
    std::memcpy(bytes + layout.normal, &hit.normal, sizeof(hit.normal));
    std::memcpy(bytes + layout.faceID, &hit.faceID, sizeof(hit.faceID));
    std::memcpy(bytes + layout.distance, &hit.distance, sizeof(hit.distance));
    std::memcpy(bytes + layout.uv, &hit.barycentric, sizeof(hit.barycentric));
    StoreCollider(record, hit.collider);
}

// The native hits gathered first, then a new managed array filled one element at a time.
MonoArray* HitsToManaged(const std::vector<RaycastHit>& hits)
{
    MonoArray* array = NewManagedArray(HitClass(), hits.size());
    const size_t elementSize = static_cast<size_t>(mono_array_element_size(mono_object_get_class(
        reinterpret_cast<MonoObject*>(array))));
    for (size_t i = 0; i < hits.size(); ++i)
        StoreHit(GetManagedArrayElementPtr(array, i, elementSize), hits[i]);
    return array;
}

// A unit direction, or false for one too short (or not a number) to say where.
bool Normalized(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > kShortestDirection))
        return false;
    unit = direction / length;
    return true;
}

float RayDistance(float distance) { return distance == std::numeric_limits<float>::infinity() ? FLT_MAX : distance; }

// --- Physics ---

void Physics_get_gravity(Vector3f* value) { *value = GetPhysicsManager().GetGravity(); }
void Physics_set_gravity(const Vector3f* value) { GetPhysicsManager().SetGravity(*value); }

bool Physics_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, void* hitInfo, float distance,
                              int layerMask)
{
    StoreCollider(hitInfo, nullptr);
    Vector3f unit;
    RaycastHit hit;
    if (!Normalized(*direction, unit) ||
        !GetPhysicsManager().Raycast(Ray(*origin, unit), RayDistance(distance), hit, static_cast<uint32_t>(layerMask)))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

bool Physics_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    return Normalized(*direction, unit) &&
           GetPhysicsManager().RaycastTest(Ray(*origin, unit), RayDistance(distance), static_cast<uint32_t>(layerMask));
}

MonoArray* Physics_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    if (!Normalized(*direction, unit))
        return HitsToManaged({});
    // Copied out first: making wrappers may run scripts that query again.
    const std::vector<RaycastHit> hits =
        GetPhysicsManager().RaycastAll(Ray(*origin, unit), RayDistance(distance), static_cast<uint32_t>(layerMask));
    return HitsToManaged(hits);
}

// --- RaycastHit ---

void RaycastHit_CalculateRaycastTexCoord(MonoObject* collider, const Vector2f* uv, const Vector3f* point,
                                         int triangleIndex, int textureCoordSet, Vector2f* result)
{
    *result = GetRaycastHitTextureCoord(ManagedObjectToNativeOrNull<Collider>(collider), *uv, *point, triangleIndex,
                                        textureCoordSet);
}

// --- Collider ---

Collider& ColliderOf(MonoObject* self) { return *ManagedObjectToNative<Collider>(self); }

bool Collider_get_enabled(MonoObject* self) { return ColliderOf(self).GetEnabled(); }
void Collider_set_enabled(MonoObject* self, bool enabled) { ColliderOf(self).SetEnabled(enabled); }
MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    PhysicsBody* body = ColliderOf(self).GetAttachedRigidbody();
    return body ? NativeObjectToManaged(&body->GetBodyComponent()) : nullptr;
}
bool Collider_get_isTrigger(MonoObject* self) { return ColliderOf(self).GetIsTrigger(); }
void Collider_set_isTrigger(MonoObject* self, bool trigger) { ColliderOf(self).SetIsTrigger(trigger); }
bool Collider_Internal_Raycast(MonoObject* self, const Ray* ray, void* hitInfo, float distance)
{
    Collider& collider = ColliderOf(self);
    StoreCollider(hitInfo, nullptr);
    RaycastHit hit;
    if (!collider.Raycast(*ray, distance, hit))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

// --- MeshCollider ---

MeshCollider& MeshColliderOf(MonoObject* self) { return *ManagedObjectToNative<MeshCollider>(self); }

MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    return NativeObjectToManaged(MeshColliderOf(self).GetMesh().Resolve());
}
void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshCollider& collider = MeshColliderOf(self);
    Mesh* native = ManagedObjectToNativeOrNull<Mesh>(mesh);
    collider.SetSharedMesh(MeshReference(native ? native->GetInstanceID() : 0));
}
bool MeshCollider_get_convex(MonoObject* self) { return MeshColliderOf(self).GetConvex(); }
void MeshCollider_set_convex(MonoObject* self, bool convex) { MeshColliderOf(self).SetConvex(convex); }
bool MeshCollider_get_smoothSphereCollisions(MonoObject* self) { return MeshColliderOf(self).GetSmoothSphereCollisions(); }
void MeshCollider_set_smoothSphereCollisions(MonoObject* self, bool smooth)
{
    MeshColliderOf(self).SetSmoothSphereCollisions(smooth);
}

// --- Rigidbody sweeps ---

bool Rigidbody_SweepTest(MonoObject* self, const Vector3f* direction, void* hitInfo, float distance)
{
    Rigidbody& body = *ManagedObjectToNative<Rigidbody>(self);
    StoreCollider(hitInfo, nullptr);
    RaycastHit hit;
    if (!body.SweepTest(*direction, distance, hit))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

MonoArray* Rigidbody_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    Rigidbody& body = *ManagedObjectToNative<Rigidbody>(self);
    const std::vector<RaycastHit> hits = body.SweepTestAll(*direction, distance);
    return HitsToManaged(hits);
}

const InternalCallEntry kQueryBindings[] = {
    {"OrvunEngine.Physics::INTERNAL_get_gravity", BindingFunction(Physics_get_gravity)},
    {"OrvunEngine.Physics::INTERNAL_set_gravity", BindingFunction(Physics_set_gravity)},
    {"OrvunEngine.Physics::INTERNAL_CALL_Internal_Raycast", BindingFunction(Physics_Internal_Raycast)},
    {"OrvunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", BindingFunction(Physics_Internal_RaycastTest)},
    {"OrvunEngine.Physics::INTERNAL_CALL_RaycastAll", BindingFunction(Physics_RaycastAll)},
    {"OrvunEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
     BindingFunction(RaycastHit_CalculateRaycastTexCoord)},
    {"OrvunEngine.Collider::get_enabled", BindingFunction(Collider_get_enabled)},
    {"OrvunEngine.Collider::set_enabled", BindingFunction(Collider_set_enabled)},
    {"OrvunEngine.Collider::get_attachedRigidbody", BindingFunction(Collider_get_attachedRigidbody)},
    {"OrvunEngine.Collider::get_isTrigger", BindingFunction(Collider_get_isTrigger)},
    {"OrvunEngine.Collider::set_isTrigger", BindingFunction(Collider_set_isTrigger)},
    {"OrvunEngine.Collider::INTERNAL_CALL_Internal_Raycast", BindingFunction(Collider_Internal_Raycast)},
    {"OrvunEngine.MeshCollider::get_sharedMesh", BindingFunction(MeshCollider_get_sharedMesh)},
    {"OrvunEngine.MeshCollider::set_sharedMesh", BindingFunction(MeshCollider_set_sharedMesh)},
    {"OrvunEngine.MeshCollider::get_convex", BindingFunction(MeshCollider_get_convex)},
    {"OrvunEngine.MeshCollider::set_convex", BindingFunction(MeshCollider_set_convex)},
    {"OrvunEngine.MeshCollider::get_smoothSphereCollisions", BindingFunction(MeshCollider_get_smoothSphereCollisions)},
    {"OrvunEngine.MeshCollider::set_smoothSphereCollisions", BindingFunction(MeshCollider_set_smoothSphereCollisions)},
    {"OrvunEngine.Rigidbody::INTERNAL_CALL_SweepTest", BindingFunction(Rigidbody_SweepTest)},
    {"OrvunEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", BindingFunction(Rigidbody_SweepTestAll)},
};
}  // namespace

void RegisterQueryBindings() { AddInternalCalls(kQueryBindings, std::size(kQueryBindings)); }
