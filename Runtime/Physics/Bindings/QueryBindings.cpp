// The internal calls of OrvunEngine.Physics's ray queries, RaycastHit, Collider, MeshCollider and
// the rigid body's sweeps. Hit records reach scripts field by field at the offsets Mono gives
// (the collider is a managed reference: 8 bytes here), each collider stored through the write
// barrier; arrays of hits are filled element by element at the element size Mono reports.

#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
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
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Carries script calls on physics queries, colliders and sweeps over to the native engine and
// brings the answers back in managed form. A query call fetches the physics manager, turns its
// direction into a unit vector, runs the native query and copies the hits into a managed record or
// array. The single-hit calls clear the record's collider first, so a miss leaves null there.
// Calls on one object unwrap the managed self and forward to the native component. The table at
// the end ties script method names to these functions, and nothing here is reachable from scripts
// until RegisterQueryBindings has handed it over.
constexpr float kShortestDirection = 0.00001f;

// Where each field of OrvunEngine.RaycastHit lies in its unboxed form.
struct HitLayout
{
    // Byte offsets from the start of the unboxed record, used by StoreHit and StoreCollider to
    // address fields through a char pointer. Mono is asked for them, so reordering the managed
    // struct needs no change here, while renaming one of its fields does.
    size_t point = 0, normal = 0, faceID = 0, distance = 0, uv = 0, collider = 0;
};

// Looks a field up by name and gives its offset inside the bare struct.
size_t FieldOffset(MonoClass* klass, const char* name)
{
    // Mono counts field offsets from the start of the boxed object, header included. With a
    // 16-byte header, a field reported at 28 lies 12 bytes into the unboxed record. Using the
    // reported offset directly would write past the intended field.
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0;
}

// The managed RaycastHit class, taken from the scripting manager's common classes. It gives the
// field layout, the element type of the hit arrays and the image in which the Collider class is
// looked up, so the common classes must be loaded before any of these run.
MonoClass* HitClass() { return GetScriptingManager().GetCommonClasses().raycastHit; }

// Gives the offsets, worked out on the first call and kept for the life of the process. The
// managed names are looked up once, not for each hit.
const HitLayout& Layout()
{
    // A function-local static is initialised once even if several threads arrive together. The
    // lambda lets the finished layout be const.
    static const HitLayout layout = [] {
        MonoClass* klass = HitClass();
        HitLayout l;
        l.point = FieldOffset(klass, "m_Point");
        l.normal = FieldOffset(klass, "m_Normal");
        l.faceID = FieldOffset(klass, "m_FaceID");
        l.distance = FieldOffset(klass, "m_Distance");
        // The managed m_UV receives the native hit's barycentric pair, not a texture coordinate.
        // RaycastHit_CalculateRaycastTexCoord takes such a pair together with the triangle index
        // when a script wants the real coordinate.
        l.uv = FieldOffset(klass, "m_UV");
        l.collider = FieldOffset(klass, "m_Collider");
        return l;
    }();
    return layout;
}

// Writes the record's collider reference and no other field. The query calls use it with null to
// reset the caller's record before searching, and StoreHit uses it to finish a filled one.
void StoreCollider(void* record, Collider* collider)
{
    // The slot may lie in a heap array or in a caller's own variable, so the code knows it by
    // address alone and not by an owning object.
    void* slot = static_cast<char*>(record) + Layout().collider;
    // The generic barrier needs just the address, which suits both cases. A plain pointer write
    // into an old array could hide a young wrapper from a generational collector, which might then
    // free or move it while the array still refers to it.
    mono_gc_wbarrier_generic_store(slot, collider ? NativeObjectToManaged(collider) : nullptr);
}

// The native hit into a managed record in place; the collider becomes its wrapper.
void StoreHit(void* record, const RaycastHit& hit)
{
    // The plain values below are copied bytewise with the sizes of the native members, so the
    // managed fields must keep the same size and component order as their native counterparts.
    // Changing a type on one side needs the same change on the other.
    const HitLayout& layout = Layout();
    char* bytes = static_cast<char*>(record);
    std::memcpy(bytes + layout.point, &hit.point, sizeof(hit.point));
    std::memcpy(bytes + layout.normal, &hit.normal, sizeof(hit.normal));
    std::memcpy(bytes + layout.faceID, &hit.faceID, sizeof(hit.faceID));
    std::memcpy(bytes + layout.distance, &hit.distance, sizeof(hit.distance));
    std::memcpy(bytes + layout.uv, &hit.barycentric, sizeof(hit.barycentric));
    // The reference goes last and apart from the memcpy calls, because it has to be turned into a
    // managed wrapper and stored through the barrier. Copying the native pointer into this field
    // would give the collector something that is not a managed object.
    StoreCollider(record, hit.collider);
}

// The native hits gathered first, then a new managed array filled one element at a time.
MonoArray* HitsToManaged(const std::vector<RaycastHit>& hits)
{
    // An empty list gives a zero-length array, so scripts can loop over the result without a null
    // test.
    MonoArray* array = NewManagedArray(HitClass(), hits.size());
    // The stride is read from the array's own class. It is the managed struct's size, padding
    // included, and need not equal sizeof(RaycastHit) on the native side.
    const size_t elementSize = static_cast<size_t>(mono_array_element_size(mono_object_get_class(
        reinterpret_cast<MonoObject*>(array))));
    // Elements are structs stored inline, so each hit is written straight into its place in the
    // array with no boxing. The order of the native list is kept.
    for (size_t i = 0; i < hits.size(); ++i)
        StoreHit(GetManagedArrayElementPtr(array, i, elementSize), hits[i]);
    return array;
}

// A unit direction, or false for one too short (or not a number) to say where.
bool Normalized(const Vector3f& direction, Vector3f& unit)
{
    // The length is tested before dividing, so a zero vector never reaches the division. For
    // example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), while (0.000001, 0, 0) is refused
    // as shorter than 0.00001.
    const float length = Magnitude(direction);
    // Written as a negated greater-than on purpose of NaN: comparing NaN with anything is false,
    // so the negation refuses it. Turning this into length <= kShortestDirection would let NaN
    // through. On refusal unit is left as it was, so callers must not read it.
    if (!(length > kShortestDirection))
        return false;
    unit = direction / length;
    return true;
}

// Scripts may pass infinity for an unbounded ray. It is replaced by the largest finite float, so
// the query works with a finite length; other values pass unchanged. Negative infinity and NaN do
// not equal positive infinity and are not replaced.
float RayDistance(float distance) { return distance == std::numeric_limits<float>::infinity() ? FLT_MAX : distance; }

// --- Physics ---

// Without a physics manager (data that has none) nothing is simulated: the calls below answer as
// an empty world does and change nothing, and the first of them says why.
void Physics_get_gravity(Vector3f* value)
{
    // The zero-argument Vector3f stands in for gravity when there is no manager. The result goes
    // out through a pointer, which must be valid in either case.
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    *value = manager ? manager->GetGravity() : Vector3f();
}
void Physics_set_gravity(const Vector3f* value)
{
    // The manager is fetched anew on each call and not cached, so these functions hold no pointer
    // that could outlast it.
    if (PhysicsManager* manager = GetPhysicsManagerForScripts())
        manager->SetGravity(*value);
}

// Finds one hit along a ray and reports it through hitInfo, returning whether there was one. On
// false just the collider field has been written; the point, normal, distance and other fields
// keep what the caller had in them.
bool Physics_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, void* hitInfo, float distance,
                              int layerMask)
{
    // This comes before any early return, so a record reused from an earlier successful cast does
    // not keep its old collider after a miss.
    StoreCollider(hitInfo, nullptr);
    Vector3f unit;
    RaycastHit hit;
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    // The order of the tests matters: the manager is checked before it is used, and Normalized
    // must have filled unit before the Ray is built from it. The mask is a signed int in scripts;
    // the cast keeps its bits, so -1 becomes 0xFFFFFFFF with every layer bit set.
    if (!manager || !Normalized(*direction, unit) ||
        !manager->Raycast(Ray(*origin, unit), RayDistance(distance), hit, static_cast<uint32_t>(layerMask)))
        return false;
    // Runs after the search has succeeded, since hit holds nothing meaningful before that.
    StoreHit(hitInfo, hit);
    return true;
}

// The yes-or-no form of the ray query. It has no record to fill, so no wrapper is made and no
// managed memory is written.
bool Physics_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    return manager && Normalized(*direction, unit) &&
           manager->RaycastTest(Ray(*origin, unit), RayDistance(distance), static_cast<uint32_t>(layerMask));
}

// Gathers the hits along the ray into a managed array. A missing manager and an unusable direction
// both give an empty array, the same answer as a ray that meets nothing.
MonoArray* Physics_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    if (!manager || !Normalized(*direction, unit))
        return HitsToManaged({});
    // Copied out first: making wrappers may run scripts that query again.
    const std::vector<RaycastHit> hits =
        manager->RaycastAll(Ray(*origin, unit), RayDistance(distance), static_cast<uint32_t>(layerMask));
    return HitsToManaged(hits);
}

// Sweeps a capsule, given by two points and a radius, and reports one hit the way the single ray
// query does: collider cleared first, remaining fields written on success alone.
bool Physics_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                  const Vector3f* direction, void* hitInfo, float distance, int layerMask)
{
    StoreCollider(hitInfo, nullptr);
    Vector3f unit;
    RaycastHit hit;
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    // The direction is made unit length here, so distance is measured in world units and not in
    // multiples of the script's vector. The radius and distance are handed on as given.
    if (!manager || !Normalized(*direction, unit) ||
        !manager->CapsuleCast(*point1, *point2, radius, unit, distance, hit, static_cast<uint32_t>(layerMask)))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

// The gathering form of the capsule sweep, with the same empty array for a missing manager or a
// direction too short to use.
MonoArray* Physics_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                  const Vector3f* direction, float distance, int layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    if (!manager || !Normalized(*direction, unit))
        return HitsToManaged({});
    // The native list is complete before HitsToManaged makes its first wrapper, for the reason
    // given in Physics_RaycastAll.
    const std::vector<RaycastHit> hits =
        manager->CapsuleCastAll(*point1, *point2, radius, unit, distance, static_cast<uint32_t>(layerMask));
    return HitsToManaged(hits);
}

// Returns the colliders touching a sphere as a managed array of references, not of hit records, so
// it fills the array itself instead of using HitsToManaged.
MonoArray* Physics_OverlapSphere(const Vector3f* position, float radius, int layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    // The list is a local value, empty without a manager, so the code below needs no separate path
    // for that case and still returns an array.
    const std::vector<Collider*> found =
        manager ? manager->OverlapSphere(*position, radius, static_cast<uint32_t>(layerMask)) : std::vector<Collider*>();
    // The scripts' Collider[], from the assembly that holds the hit record.
    MonoClass* colliderClass = mono_class_from_name(mono_class_get_image(HitClass()), "OrvunEngine", "Collider");
    // The array is typed by the base Collider class, so wrappers of box, sphere, mesh and other
    // colliders can share it.
    MonoArray* array = NewManagedArray(colliderClass, found.size());
    // These elements are references, so they go through the helper for object elements and not
    // through raw element addresses as the hit structs do.
    for (size_t i = 0; i < found.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(found[i]));
    return array;
}

// Tells whether anything overlaps the sphere without building a list, so it costs no managed
// allocation. False also covers the lack of a manager.
bool Physics_CheckSphere(const Vector3f* position, float radius, int layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    return manager && manager->CheckSphere(*position, radius, static_cast<uint32_t>(layerMask));
}

// The capsule form of the overlap test; start, end and radius are passed on without being checked
// here.
bool Physics_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius, int layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    return manager && manager->CheckCapsule(*start, *end, radius, static_cast<uint32_t>(layerMask));
}

// Turns collisions between one pair of colliders off, or on again when ignore is false.
void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, bool ignore)
{
    // Both wrappers are unwrapped before the manager is looked for, so this happens even when
    // there is no manager to act on the pair. The results are dereferenced at once: both arguments
    // must stand for live native colliders.
    Collider& a = *ManagedObjectToNative<Collider>(collider1);
    Collider& b = *ManagedObjectToNative<Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerForScripts())
        manager->IgnoreCollision(a, b, ignore);
}

// Sets the rule for a pair of layers rather than a pair of colliders. The layer numbers are
// indices, not masks, and are passed on without a range check here.
void Physics_IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (PhysicsManager* manager = GetPhysicsManagerForScripts())
        manager->IgnoreLayerCollision(layer1, layer2, ignore);
}

// Without a manager no pair counts as ignored, so the answer is false.
bool Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    return manager && manager->GetIgnoreLayerCollision(layer1, layer2);
}

// This pair and the ones down to maxAngularVelocity go through static functions keyed by a kit
// parameter, so they need no manager instance. Here the script's name and the kit's differ: the
// value read and written is the kit's skin width.
float Physics_get_minPenetrationForPenalty() { return PhysicsManager::GetKitHeldSetting(kNxSkinWidth); }
void Physics_set_minPenetrationForPenalty(float value) { PhysicsManager::SetKitHeldSetting(kNxSkinWidth, value); }
float Physics_get_bounceThreshold() { return PhysicsManager::GetKitHeldSetting(kNxBounceThreshold); }
void Physics_set_bounceThreshold(float value) { PhysicsManager::SetKitHeldSetting(kNxBounceThreshold, value); }
// The kit's key is named for the squared speed. This layer passes the number through in both
// directions and takes no square or root itself.
float Physics_get_sleepVelocity() { return PhysicsManager::GetKitHeldSetting(kNxSleepLinearVelocitySquared); }
void Physics_set_sleepVelocity(float value) { PhysicsManager::SetKitHeldSetting(kNxSleepLinearVelocitySquared, value); }
float Physics_get_sleepAngularVelocity() { return PhysicsManager::GetKitHeldSetting(kNxSleepAngularVelocitySquared); }
void Physics_set_sleepAngularVelocity(float value)
{
    PhysicsManager::SetKitHeldSetting(kNxSleepAngularVelocitySquared, value);
}
// The global setting; the property of the same name on a single Rigidbody is bound separately and
// goes to that body.
float Physics_get_maxAngularVelocity() { return PhysicsManager::GetKitHeldSetting(kNxMaxAngularVelocity); }
void Physics_set_maxAngularVelocity(float value) { PhysicsManager::SetKitHeldSetting(kNxMaxAngularVelocity, value); }
// Unlike the settings above, this count belongs to the manager object, so it has a fallback: 0
// when there is none.
int Physics_get_solverIterationCount()
{
    PhysicsManager* manager = GetPhysicsManagerForScripts();
    return manager ? manager->GetSolverIterationCount() : 0;
}
void Physics_set_solverIterationCount(int count)
{
    if (PhysicsManager* manager = GetPhysicsManagerForScripts())
        manager->SetSolverIterationCount(count);
}
// Inert: nothing in the kit takes a penalty force.
float Physics_get_penetrationPenaltyForce() { return 0.0f; }
// The value is dropped, so the getter still answers 0 after any set. Both stay bound so that
// scripts naming the property find it.
void Physics_set_penetrationPenaltyForce(float) {}

// --- RaycastHit ---

void RaycastHit_CalculateRaycastTexCoord(MonoObject* collider, const Vector2f* uv, const Vector3f* point,
                                         int triangleIndex, int textureCoordSet, Vector2f* result)
{
    *result = GetRaycastHitTextureCoord(ManagedObjectToNativeOrNull<Collider>(collider), *uv, *point, triangleIndex,
                                        textureCoordSet);
}

// --- Collider ---

Collider& ColliderOf(MonoObject* self) { return *ManagedObjectToNative<Collider>(self); }

// From here each call unwraps self through ColliderOf and forwards to the native collider. Being
// members of the base class, these serve every collider type.
bool Collider_get_enabled(MonoObject* self) { return ColliderOf(self).GetEnabled(); }
void Collider_set_enabled(MonoObject* self, bool enabled) { ColliderOf(self).SetEnabled(enabled); }
// Gives the wrapper of the body this collider belongs to, or null when it is attached to none.
MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    // The collider knows its body as a PhysicsBody, which is not what scripts hold.
    // GetBodyComponent yields the component whose wrapper they get.
    PhysicsBody* body = ColliderOf(self).GetAttachedRigidbody();
    return body ? NativeObjectToManaged(&body->GetBodyComponent()) : nullptr;
}
bool Collider_get_isTrigger(MonoObject* self) { return ColliderOf(self).GetIsTrigger(); }
void Collider_set_isTrigger(MonoObject* self, bool trigger) { ColliderOf(self).SetIsTrigger(trigger); }
// The box is in world space and is written whole through the pointer, so the managed bounds struct
// must match AABB byte for byte.
void Collider_get_bounds(MonoObject* self, AABB* value) { *value = ColliderOf(self).GetWorldBounds(); }
// Returns the nearest point on the bounds, by value rather than through an out pointer, so the
// managed declaration must return the struct too.
Vector3f Collider_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Vector3f point;
    float sqrDistance;
    // The native call fills two results. The squared distance is needed just to satisfy its
    // signature and is discarded.
    ColliderOf(self).ClosestPointOnBounds(*position, point, sqrDistance);
    return point;
}
// Casts against this one collider, with no manager and no layer mask involved. The ray and
// distance go to the collider as the script gave them: neither Normalized nor RayDistance is
// applied here.
bool Collider_Internal_Raycast(MonoObject* self, const Ray* ray, void* hitInfo, float distance)
{
    Collider& collider = ColliderOf(self);
    // The same reset as in the global query, so a miss reports a null collider even in a reused
    // record.
    StoreCollider(hitInfo, nullptr);
    RaycastHit hit;
    if (!collider.Raycast(*ray, distance, hit))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

// --- The primitive colliders ---

template <class T>
T& Shape(MonoObject* self)
{
    // Unwraps self as the concrete collider type. T is chosen by the binding and not deduced, so
    // it must agree with the script class under which the function is registered in the table.
    return *ManagedObjectToNative<T>(self);
}

// Vectors cross by pointer in both directions, while the scalar properties further down cross by
// value. Range checks, if wanted, belong to the native setters, as this layer makes none.
void BoxCollider_get_center(MonoObject* self, Vector3f* value) { *value = Shape<BoxCollider>(self).GetCenter(); }
void BoxCollider_set_center(MonoObject* self, const Vector3f* value) { Shape<BoxCollider>(self).SetCenter(*value); }
void BoxCollider_get_size(MonoObject* self, Vector3f* value) { *value = Shape<BoxCollider>(self).GetSize(); }
void BoxCollider_set_size(MonoObject* self, const Vector3f* value) { Shape<BoxCollider>(self).SetSize(*value); }
void SphereCollider_get_center(MonoObject* self, Vector3f* value) { *value = Shape<SphereCollider>(self).GetCenter(); }
void SphereCollider_set_center(MonoObject* self, const Vector3f* value)
{
    Shape<SphereCollider>(self).SetCenter(*value);
}
float SphereCollider_get_radius(MonoObject* self) { return Shape<SphereCollider>(self).GetRadius(); }
void SphereCollider_set_radius(MonoObject* self, float radius) { Shape<SphereCollider>(self).SetRadius(radius); }
void CapsuleCollider_get_center(MonoObject* self, Vector3f* value)
{
    *value = Shape<CapsuleCollider>(self).GetCenter();
}
void CapsuleCollider_set_center(MonoObject* self, const Vector3f* value)
{
    Shape<CapsuleCollider>(self).SetCenter(*value);
}
float CapsuleCollider_get_radius(MonoObject* self) { return Shape<CapsuleCollider>(self).GetRadius(); }
void CapsuleCollider_set_radius(MonoObject* self, float radius) { Shape<CapsuleCollider>(self).SetRadius(radius); }
float CapsuleCollider_get_height(MonoObject* self) { return Shape<CapsuleCollider>(self).GetHeight(); }
void CapsuleCollider_set_height(MonoObject* self, float height) { Shape<CapsuleCollider>(self).SetHeight(height); }
// The axis crosses as a plain int in both directions, without translation or a range check here.
int CapsuleCollider_get_direction(MonoObject* self) { return Shape<CapsuleCollider>(self).GetDirection(); }
void CapsuleCollider_set_direction(MonoObject* self, int direction)
{
    Shape<CapsuleCollider>(self).SetDirection(direction);
}
void RaycastCollider_get_center(MonoObject* self, Vector3f* value)
{
    *value = Shape<RaycastCollider>(self).GetCenter();
}
void RaycastCollider_set_center(MonoObject* self, const Vector3f* value)
{
    Shape<RaycastCollider>(self).SetCenter(*value);
}
float RaycastCollider_get_length(MonoObject* self) { return Shape<RaycastCollider>(self).GetLength(); }
void RaycastCollider_set_length(MonoObject* self, float length) { Shape<RaycastCollider>(self).SetLength(length); }

// --- MeshCollider ---

MeshCollider& MeshColliderOf(MonoObject* self) { return *ManagedObjectToNative<MeshCollider>(self); }

// The collider holds a reference to its mesh, resolved on each read, so the script sees the mesh
// the reference stands for at that moment.
MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    return NativeObjectToManaged(MeshColliderOf(self).GetMesh().Resolve());
}
// Assigns the mesh by identity: the collider is given a reference built from the instance ID, not
// the native pointer.
void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshCollider& collider = MeshColliderOf(self);
    // The null-tolerant unwrapping is used for the argument, since assigning null is a valid way
    // to clear the mesh. Null then becomes instance ID 0.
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
    // The body is unwrapped before the record is touched.
    Rigidbody& body = *ManagedObjectToNative<Rigidbody>(self);
    StoreCollider(hitInfo, nullptr);
    RaycastHit hit;
    if (!body.SweepTest(*direction, distance, hit))
        return false;
    StoreHit(hitInfo, hit);
    return true;
}

// Gathers the hits of a sweep; no hit gives an empty array.
MonoArray* Rigidbody_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    Rigidbody& body = *ManagedObjectToNative<Rigidbody>(self);
    // Held in a local list so that it is finished before wrappers are made from it.
    const std::vector<RaycastHit> hits = body.SweepTestAll(*direction, distance);
    return HitsToManaged(hits);
}

// Pairs each script method, written as class, two colons and method name, with its function. Names
// starting INTERNAL_ here belong to calls that pass a struct by pointer; the rest pass scalars and
// object references. Mono does not check an internal call's native signature against the managed
// one, so a changed parameter list must be changed on both sides. A misspelt name shows up when a
// script first makes the call, not at build time.
const InternalCallEntry kQueryBindings[] = {
    {"OrvunEngine.Physics::INTERNAL_get_gravity", BindingFunction(Physics_get_gravity)},
    {"OrvunEngine.Physics::INTERNAL_set_gravity", BindingFunction(Physics_set_gravity)},
    {"OrvunEngine.Physics::INTERNAL_CALL_Internal_Raycast", BindingFunction(Physics_Internal_Raycast)},
    {"OrvunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest", BindingFunction(Physics_Internal_RaycastTest)},
    {"OrvunEngine.Physics::INTERNAL_CALL_RaycastAll", BindingFunction(Physics_RaycastAll)},
    {"OrvunEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", BindingFunction(Physics_Internal_CapsuleCast)},
    {"OrvunEngine.Physics::INTERNAL_CALL_CapsuleCastAll", BindingFunction(Physics_CapsuleCastAll)},
    {"OrvunEngine.Physics::INTERNAL_CALL_OverlapSphere", BindingFunction(Physics_OverlapSphere)},
    {"OrvunEngine.Physics::INTERNAL_CALL_CheckSphere", BindingFunction(Physics_CheckSphere)},
    {"OrvunEngine.Physics::INTERNAL_CALL_CheckCapsule", BindingFunction(Physics_CheckCapsule)},
    {"OrvunEngine.Physics::IgnoreCollision", BindingFunction(Physics_IgnoreCollision)},
    {"OrvunEngine.Physics::IgnoreLayerCollision", BindingFunction(Physics_IgnoreLayerCollision)},
    {"OrvunEngine.Physics::GetIgnoreLayerCollision", BindingFunction(Physics_GetIgnoreLayerCollision)},
    {"OrvunEngine.Physics::get_minPenetrationForPenalty", BindingFunction(Physics_get_minPenetrationForPenalty)},
    {"OrvunEngine.Physics::set_minPenetrationForPenalty", BindingFunction(Physics_set_minPenetrationForPenalty)},
    {"OrvunEngine.Physics::get_bounceThreshold", BindingFunction(Physics_get_bounceThreshold)},
    {"OrvunEngine.Physics::set_bounceThreshold", BindingFunction(Physics_set_bounceThreshold)},
    {"OrvunEngine.Physics::get_sleepVelocity", BindingFunction(Physics_get_sleepVelocity)},
    {"OrvunEngine.Physics::set_sleepVelocity", BindingFunction(Physics_set_sleepVelocity)},
    {"OrvunEngine.Physics::get_sleepAngularVelocity", BindingFunction(Physics_get_sleepAngularVelocity)},
    {"OrvunEngine.Physics::set_sleepAngularVelocity", BindingFunction(Physics_set_sleepAngularVelocity)},
    {"OrvunEngine.Physics::get_maxAngularVelocity", BindingFunction(Physics_get_maxAngularVelocity)},
    {"OrvunEngine.Physics::set_maxAngularVelocity", BindingFunction(Physics_set_maxAngularVelocity)},
    {"OrvunEngine.Physics::get_solverIterationCount", BindingFunction(Physics_get_solverIterationCount)},
    {"OrvunEngine.Physics::set_solverIterationCount", BindingFunction(Physics_set_solverIterationCount)},
    {"OrvunEngine.Physics::get_penetrationPenaltyForce", BindingFunction(Physics_get_penetrationPenaltyForce)},
    {"OrvunEngine.Physics::set_penetrationPenaltyForce", BindingFunction(Physics_set_penetrationPenaltyForce)},
    {"OrvunEngine.RaycastHit::INTERNAL_CALL_CalculateRaycastTexCoord",
     BindingFunction(RaycastHit_CalculateRaycastTexCoord)},
    {"OrvunEngine.Collider::get_enabled", BindingFunction(Collider_get_enabled)},
    {"OrvunEngine.Collider::set_enabled", BindingFunction(Collider_set_enabled)},
    {"OrvunEngine.Collider::get_attachedRigidbody", BindingFunction(Collider_get_attachedRigidbody)},
    {"OrvunEngine.Collider::get_isTrigger", BindingFunction(Collider_get_isTrigger)},
    {"OrvunEngine.Collider::set_isTrigger", BindingFunction(Collider_set_isTrigger)},
    {"OrvunEngine.Collider::INTERNAL_get_bounds", BindingFunction(Collider_get_bounds)},
    {"OrvunEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", BindingFunction(Collider_ClosestPointOnBounds)},
    {"OrvunEngine.Collider::INTERNAL_CALL_Internal_Raycast", BindingFunction(Collider_Internal_Raycast)},
    {"OrvunEngine.BoxCollider::INTERNAL_get_center", BindingFunction(BoxCollider_get_center)},
    {"OrvunEngine.BoxCollider::INTERNAL_set_center", BindingFunction(BoxCollider_set_center)},
    {"OrvunEngine.BoxCollider::INTERNAL_get_size", BindingFunction(BoxCollider_get_size)},
    {"OrvunEngine.BoxCollider::INTERNAL_set_size", BindingFunction(BoxCollider_set_size)},
    {"OrvunEngine.SphereCollider::INTERNAL_get_center", BindingFunction(SphereCollider_get_center)},
    {"OrvunEngine.SphereCollider::INTERNAL_set_center", BindingFunction(SphereCollider_set_center)},
    {"OrvunEngine.SphereCollider::get_radius", BindingFunction(SphereCollider_get_radius)},
    {"OrvunEngine.SphereCollider::set_radius", BindingFunction(SphereCollider_set_radius)},
    {"OrvunEngine.CapsuleCollider::INTERNAL_get_center", BindingFunction(CapsuleCollider_get_center)},
    {"OrvunEngine.CapsuleCollider::INTERNAL_set_center", BindingFunction(CapsuleCollider_set_center)},
    {"OrvunEngine.CapsuleCollider::get_radius", BindingFunction(CapsuleCollider_get_radius)},
    {"OrvunEngine.CapsuleCollider::set_radius", BindingFunction(CapsuleCollider_set_radius)},
    {"OrvunEngine.CapsuleCollider::get_height", BindingFunction(CapsuleCollider_get_height)},
    {"OrvunEngine.CapsuleCollider::set_height", BindingFunction(CapsuleCollider_set_height)},
    {"OrvunEngine.CapsuleCollider::get_direction", BindingFunction(CapsuleCollider_get_direction)},
    {"OrvunEngine.CapsuleCollider::set_direction", BindingFunction(CapsuleCollider_set_direction)},
    {"OrvunEngine.RaycastCollider::INTERNAL_get_center", BindingFunction(RaycastCollider_get_center)},
    {"OrvunEngine.RaycastCollider::INTERNAL_set_center", BindingFunction(RaycastCollider_set_center)},
    {"OrvunEngine.RaycastCollider::get_length", BindingFunction(RaycastCollider_get_length)},
    {"OrvunEngine.RaycastCollider::set_length", BindingFunction(RaycastCollider_set_length)},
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

// The count is taken from the table itself, so a new row needs no other edit.
void RegisterQueryBindings() { AddInternalCalls(kQueryBindings, std::size(kQueryBindings)); }
