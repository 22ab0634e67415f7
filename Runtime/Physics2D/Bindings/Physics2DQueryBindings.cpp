// The internal calls of OrvunEngine.Physics2D: the 2D settings and the line, ray, ray-intersection,
// point, circle and area queries. Results are gathered in native lists first; managed hit records
// are written field by field at the offsets Mono gives, every reference stored through the write
// barrier, and arrays filled element by element at the element size Mono reports.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
// Where each field of OrvunEngine.RaycastHit2D lies in its unboxed form.
struct Hit2DLayout
{
    // Byte offsets from the start of the unboxed record. They are looked up by field name at run
    // time, so the native side makes no assumption about how Mono orders or pads the managed
    // struct.
    size_t point = 0, normal = 0, fraction = 0, collider = 0;
};

// Mono counts a field's offset from the start of a boxed object, header included, while the
// records here are plain values without one, so the header's size comes off. With a 16-byte
// header, a field Mono reports at 24 lies at byte 8 of the record.
size_t FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field ? mono_field_get_offset(field) - sizeof(MonoObject) : 0;
}

MonoClass* HitClass() { return GetScriptingManager().GetCommonClasses().raycastHit2D; }

// The lookup by name runs once, at the first hit stored, and the static keeps its result for later
// calls. The hit class must therefore already be known to the scripting manager by the time a
// query first reports something.
const Hit2DLayout& Layout()
{
    static const Hit2DLayout layout = [] {
        MonoClass* klass = HitClass();
        Hit2DLayout l;
        l.point = FieldOffset(klass, "m_Point");
        l.normal = FieldOffset(klass, "m_Normal");
        l.fraction = FieldOffset(klass, "m_Fraction");
        l.collider = FieldOffset(klass, "m_Collider");
        return l;
    }();
    return layout;
}

// The native hit into a managed record in place; the collider becomes its wrapper.
void StoreHit(void* record, const RaycastHit2D& hit)
{
    // The three plain values are copied as raw bytes, which needs the native members to have the
    // same size and form as the managed fields. The collider is a reference the collector has to
    // know of, so it takes the barrier instead of memcpy. A hit without a collider stores null,
    // which also overwrites whatever reference the record held before.
    const Hit2DLayout& layout = Layout();
    char* bytes = static_cast<char*>(record);
    std::memcpy(bytes + layout.point, &hit.point, sizeof(hit.point));
    std::memcpy(bytes + layout.normal, &hit.normal, sizeof(hit.normal));
    std::memcpy(bytes + layout.fraction, &hit.fraction, sizeof(hit.fraction));
    mono_gc_wbarrier_generic_store(bytes + layout.collider, hit.collider ? NativeObjectToManaged(hit.collider) : nullptr);
}

// For an array of structs this is the stride between two unboxed records, padding included. It is
// asked of the array's own class, so it fits the array that is being written.
size_t ElementSize(MonoArray* array)
{
    return static_cast<size_t>(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array))));
}

// The array is made at exactly the number of hits, so a query that met nothing gives an array of
// length 0 and the loop does not run.
MonoArray* HitsToManaged(const std::vector<RaycastHit2D>& hits)
{
    MonoArray* array = NewManagedArray(HitClass(), hits.size());
    // One array has one stride, so it is read once before the loop and not again for each element.
    const size_t elementSize = ElementSize(array);
    for (size_t i = 0; i < hits.size(); ++i)
        StoreHit(GetManagedArrayElementPtr(array, i, elementSize), hits[i]);
    return array;
}

// The first count hits into the caller's array from index 0; the rest of it untouched.
int HitsIntoManaged(const std::vector<RaycastHit2D>& hits, int count, MonoArray* results)
{
    // The caller must keep count within both the native list and the managed array. HitsInto does
    // so by sizing the list to the array's length and giving the query that same number as its
    // limit. With room for 8 and 3 hits, elements 0 to 2 are written, 3 to 7 keep their old
    // contents, and 3 is returned.
    const size_t elementSize = ElementSize(results);
    for (int i = 0; i < count; ++i)
        StoreHit(GetManagedArrayElementPtr(results, size_t(i), elementSize), hits[size_t(i)]);
    return count;
}

// The element class is the base Collider2D, so boxes, circles and other colliders can stand side
// by side in one array. The elements are references, not structs, so no element size is needed and
// each store goes through SetManagedObjectArrayElement.
MonoArray* CollidersToManaged(const std::vector<Collider2D*>& colliders)
{
    MonoArray* array =
        NewManagedArray(GetScriptingManager().ClassIDToScriptingClass(ClassID::Collider2D), colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(colliders[i]));
    return array;
}

// The counterpart of HitsIntoManaged for references: elements from count onward keep what the
// caller had in them, so a script must go by the returned number and not by the first null.
int CollidersIntoManaged(const std::vector<Collider2D*>& colliders, int count, MonoArray* results)
{
    for (int i = 0; i < count; ++i)
        SetManagedObjectArrayElement(results, size_t(i), NativeObjectToManaged(colliders[size_t(i)]));
    return count;
}

// A null array counts as one without room. HitsInto and CollidersInto both test for 0, so a null
// or empty array returns 0 without any query being run.
int Capacity(MonoArray* results) { return results ? static_cast<int>(GetManagedArrayLength(results)) : 0; }

// The pointer is dereferenced without a test, so the manager has to exist before a script makes
// its first query.
Physics2DManager& Manager() { return *GetPhysics2DManager(); }

// The three result shapes of a hit query: the first hit into the caller's record (left as given
// without one), all hits in a new array, as many as fit in the caller's array.
template <class Query>
void FirstHit(void* record, Query&& query)
{
    // A limit of 1 is enough here, because only the first hit the query writes is handed on. The
    // query gets a pointer and a limit and returns how many entries it wrote.
    RaycastHit2D hit;
    if (query(&hit, 1) > 0)
        StoreHit(record, hit);
}

// Here the query grows the vector itself, so there is no limit to pass. Its return value is
// ignored, and the size of the vector decides the length of the managed array.
template <class QueryAll>
MonoArray* AllHits(QueryAll&& query)
{
    std::vector<RaycastHit2D> hits;
    query(hits);
    return HitsToManaged(hits);
}

// The query works on a native buffer and not on the managed array, because the two record forms
// differ: the native hit holds a collider pointer where the managed one holds a wrapper.
template <class Query>
int HitsInto(MonoArray* results, Query&& query)
{
    const int capacity = Capacity(results);
    if (capacity == 0)
        return 0;
    // The vector is sized and not merely reserved, since the query writes through data() and the
    // entries have to exist already.
    std::vector<RaycastHit2D> hits(static_cast<size_t>(capacity));
    // The query runs while the arguments are evaluated, before HitsIntoManaged starts. As hits is
    // passed by reference, the function sees the filled buffer whichever argument is evaluated
    // first.
    return HitsIntoManaged(hits, query(hits.data(), capacity), results);
}

// And of a collider query.
template <class Query>
MonoObject* FirstCollider(Query&& query)
{
    // The variable serves as a buffer of one entry. It is read only when the query reports at
    // least one collider, and otherwise managed code receives null.
    Collider2D* collider = nullptr;
    return query(&collider, 1) > 0 ? NativeObjectToManaged(collider) : nullptr;
}

template <class QueryAll>
MonoArray* AllColliders(QueryAll&& query)
{
    std::vector<Collider2D*> colliders;
    query(colliders);
    return CollidersToManaged(colliders);
}

// The same steps as HitsInto, with colliders for records. The count the query returns is both the
// number of elements stored and the number the script gets back.
template <class Query>
int CollidersInto(MonoArray* results, Query&& query)
{
    const int capacity = Capacity(results);
    if (capacity == 0)
        return 0;
    std::vector<Collider2D*> colliders(static_cast<size_t>(capacity), nullptr);
    return CollidersIntoManaged(colliders, query(colliders.data(), capacity), results);
}

// A ray whose direction has no length meets nothing.
bool Normalized(const Ray& ray, Ray& unit)
{
    // The direction is divided by its length: (0, 0, 5) has length 5 and becomes (0, 0, 1). On
    // false, unit is left as it was, so callers must not use it then.
    const float length = Magnitude(ray.direction);
    // Written as a negated comparison so that a NaN length is turned away too, because NaN > 0 is
    // false. A test for length <= 0 would let it through.
    if (!(length > 0.0f))
        return false;
    unit = Ray(ray.origin, ray.direction / length);
    return true;
}

// --- Settings ---

int Physics2D_get_velocityIterations() { return GetPhysics2DSettings().GetVelocityIterations(); }
void Physics2D_set_velocityIterations(int value) { GetPhysics2DSettings().SetVelocityIterations(value); }
int Physics2D_get_positionIterations() { return GetPhysics2DSettings().GetPositionIterations(); }
void Physics2D_set_positionIterations(int value) { GetPhysics2DSettings().SetPositionIterations(value); }
// Vectors cross by pointer in both directions, while ints, floats and bools cross by value. The
// getter fills the memory the managed caller provides.
void Physics2D_get_gravity(Vector2f* value) { *value = GetPhysics2DSettings().GetGravity(); }
void Physics2D_set_gravity(const Vector2f* value) { GetPhysics2DSettings().SetGravity(*value); }
bool Physics2D_get_raycastsHitTriggers() { return GetPhysics2DSettings().GetRaycastsHitTriggers(); }
void Physics2D_set_raycastsHitTriggers(bool value) { GetPhysics2DSettings().SetRaycastsHitTriggers(value); }
// Both layer numbers are handed to the settings as they come from the script; no range is applied
// on the way.
void Physics2D_IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    GetPhysics2DSettings().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D_GetIgnoreLayerCollision(int layer1, int layer2)
{
    return GetPhysics2DSettings().GetIgnoreLayerCollision(layer1, layer2);
}

// --- Casts ---

void Physics2D_Internal_Linecast(const Vector2f* start, const Vector2f* end, int mask, float minDepth, float maxDepth,
                                 void* hit)
{
    // The lambda captures the pointers by reference, which is sound because FirstHit runs it
    // before returning and does not keep it. The same holds for the other queries below.
    FirstHit(hit, [&](RaycastHit2D* hits, int capacity) {
        return Manager().Linecast(*start, *end, mask, minDepth, maxDepth, hits, capacity);
    });
}
MonoArray* Physics2D_LinecastAll(const Vector2f* start, const Vector2f* end, int mask, float minDepth, float maxDepth)
{
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return Manager().LinecastAll(*start, *end, mask, minDepth, maxDepth, hits);
    });
}
// Shares Manager().Linecast with the single-hit form. Only the limit differs: 1 there, the length
// of the caller's array here.
int Physics2D_LinecastNonAlloc(const Vector2f* start, const Vector2f* end, MonoArray* results, int mask,
                               float minDepth, float maxDepth)
{
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Manager().Linecast(*start, *end, mask, minDepth, maxDepth, hits, capacity);
    });
}

// The direction goes to the manager just as the script gave it. Only the ray-intersection calls
// below normalize theirs first.
void Physics2D_Internal_Raycast(const Vector2f* origin, const Vector2f* direction, float distance, int mask,
                                float minDepth, float maxDepth, void* hit)
{
    FirstHit(hit, [&](RaycastHit2D* hits, int capacity) {
        return Manager().Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, hits, capacity);
    });
}
MonoArray* Physics2D_RaycastAll(const Vector2f* origin, const Vector2f* direction, float distance, int mask,
                                float minDepth, float maxDepth)
{
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return Manager().RaycastAll(*origin, *direction, distance, mask, minDepth, maxDepth, hits);
    });
}
int Physics2D_RaycastNonAlloc(const Vector2f* origin, const Vector2f* direction, MonoArray* results, float distance,
                              int mask, float minDepth, float maxDepth)
{
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Manager().Raycast(*origin, *direction, distance, mask, minDepth, maxDepth, hits, capacity);
    });
}

// A ray without length returns before FirstHit, so the caller's record stays as given, exactly as
// when nothing was hit.
void Physics2D_Internal_GetRayIntersection(const Ray* ray, float distance, int mask, void* hit)
{
    Ray unit;
    if (!Normalized(*ray, unit))
        return;
    FirstHit(hit, [&](RaycastHit2D* hits, int capacity) {
        return Manager().GetRayIntersection(unit, distance, mask, hits, capacity);
    });
}
MonoArray* Physics2D_GetRayIntersectionAll(const Ray* ray, float distance, int mask)
{
    Ray unit;
    // Unlike its two siblings, this call does not return early. The script expects an array, so an
    // unusable ray still passes through AllHits with an empty list and yields an array of length
    // 0, not null.
    const bool valid = Normalized(*ray, unit);
    return AllHits([&](std::vector<RaycastHit2D>& hits) {
        return valid ? Manager().GetRayIntersectionAll(unit, distance, mask, hits) : 0;
    });
}
int Physics2D_GetRayIntersectionNonAlloc(const Ray* ray, MonoArray* results, float distance, int mask)
{
    Ray unit;
    // Nothing is written to results for such a ray. The 0 tells the script that no element holds a
    // fresh hit.
    if (!Normalized(*ray, unit))
        return 0;
    return HitsInto(results, [&](RaycastHit2D* hits, int capacity) {
        return Manager().GetRayIntersection(unit, distance, mask, hits, capacity);
    });
}

// --- Overlaps ---

MonoObject* Physics2D_OverlapPoint(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    // With several colliders over the point, the script gets the one the manager writes first, as
    // the limit is 1.
    return FirstCollider([&](Collider2D** found, int capacity) {
        return Manager().OverlapPoint(*point, mask, minDepth, maxDepth, found, capacity);
    });
}
MonoArray* Physics2D_OverlapPointAll(const Vector2f* point, int mask, float minDepth, float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager().OverlapPointAll(*point, mask, minDepth, maxDepth, found);
    });
}
int Physics2D_OverlapPointNonAlloc(const Vector2f* point, MonoArray* results, int mask, float minDepth, float maxDepth)
{
    return CollidersInto(results, [&](Collider2D** found, int capacity) {
        return Manager().OverlapPoint(*point, mask, minDepth, maxDepth, found, capacity);
    });
}

MonoObject* Physics2D_OverlapCircle(const Vector2f* point, float radius, int mask, float minDepth, float maxDepth)
{
    // The radius is passed on unchanged; nothing here clamps it or rejects a negative one.
    return FirstCollider([&](Collider2D** found, int capacity) {
        return Manager().OverlapCircle(*point, radius, mask, minDepth, maxDepth, found, capacity);
    });
}
MonoArray* Physics2D_OverlapCircleAll(const Vector2f* point, float radius, int mask, float minDepth, float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager().OverlapCircleAll(*point, radius, mask, minDepth, maxDepth, found);
    });
}
int Physics2D_OverlapCircleNonAlloc(const Vector2f* point, float radius, MonoArray* results, int mask, float minDepth,
                                    float maxDepth)
{
    return CollidersInto(results, [&](Collider2D** found, int capacity) {
        return Manager().OverlapCircle(*point, radius, mask, minDepth, maxDepth, found, capacity);
    });
}

MonoObject* Physics2D_OverlapArea(const Vector2f* pointA, const Vector2f* pointB, int mask, float minDepth,
                                  float maxDepth)
{
    // The two points go on in the order given and are not sorted into a lower and an upper corner
    // here.
    return FirstCollider([&](Collider2D** found, int capacity) {
        return Manager().OverlapArea(*pointA, *pointB, mask, minDepth, maxDepth, found, capacity);
    });
}
MonoArray* Physics2D_OverlapAreaAll(const Vector2f* pointA, const Vector2f* pointB, int mask, float minDepth,
                                    float maxDepth)
{
    return AllColliders([&](std::vector<Collider2D*>& found) {
        return Manager().OverlapAreaAll(*pointA, *pointB, mask, minDepth, maxDepth, found);
    });
}
int Physics2D_OverlapAreaNonAlloc(const Vector2f* pointA, const Vector2f* pointB, MonoArray* results, int mask,
                                  float minDepth, float maxDepth)
{
    return CollidersInto(results, [&](Collider2D** found, int capacity) {
        return Manager().OverlapArea(*pointA, *pointB, mask, minDepth, maxDepth, found, capacity);
    });
}

// Builds one table entry from a managed name and the tail of a native one: "LinecastAll" paired
// with the managed name "INTERNAL_CALL_LinecastAll" gives
// "OrvunEngine.Physics2D::INTERNAL_CALL_LinecastAll" and the function Physics2D_LinecastAll.
#define PHYSICS2D(name, function) {"OrvunEngine.Physics2D::" name, BindingFunction(Physics2D_##function)}
// Entries whose function takes a vector or ray by pointer carry an INTERNAL_ prefix in their
// managed name; the rest use the plain name. The compiler cannot compare a function's parameters
// with the managed declaration, so a change to either side, in order or type, has to be made to
// both.
const InternalCallEntry kQueryBindings[] = {
    PHYSICS2D("get_velocityIterations", get_velocityIterations),
    PHYSICS2D("set_velocityIterations", set_velocityIterations),
    PHYSICS2D("get_positionIterations", get_positionIterations),
    PHYSICS2D("set_positionIterations", set_positionIterations),
    PHYSICS2D("INTERNAL_get_gravity", get_gravity),
    PHYSICS2D("INTERNAL_set_gravity", set_gravity),
    PHYSICS2D("get_raycastsHitTriggers", get_raycastsHitTriggers),
    PHYSICS2D("set_raycastsHitTriggers", set_raycastsHitTriggers),
    PHYSICS2D("IgnoreLayerCollision", IgnoreLayerCollision),
    PHYSICS2D("GetIgnoreLayerCollision", GetIgnoreLayerCollision),
    PHYSICS2D("INTERNAL_CALL_Internal_Linecast", Internal_Linecast),
    PHYSICS2D("INTERNAL_CALL_LinecastAll", LinecastAll),
    PHYSICS2D("INTERNAL_CALL_LinecastNonAlloc", LinecastNonAlloc),
    PHYSICS2D("INTERNAL_CALL_Internal_Raycast", Internal_Raycast),
    PHYSICS2D("INTERNAL_CALL_RaycastAll", RaycastAll),
    PHYSICS2D("INTERNAL_CALL_RaycastNonAlloc", RaycastNonAlloc),
    PHYSICS2D("INTERNAL_CALL_Internal_GetRayIntersection", Internal_GetRayIntersection),
    PHYSICS2D("INTERNAL_CALL_GetRayIntersectionAll", GetRayIntersectionAll),
    PHYSICS2D("INTERNAL_CALL_GetRayIntersectionNonAlloc", GetRayIntersectionNonAlloc),
    PHYSICS2D("INTERNAL_CALL_OverlapPoint", OverlapPoint),
    PHYSICS2D("INTERNAL_CALL_OverlapPointAll", OverlapPointAll),
    PHYSICS2D("INTERNAL_CALL_OverlapPointNonAlloc", OverlapPointNonAlloc),
    PHYSICS2D("INTERNAL_CALL_OverlapCircle", OverlapCircle),
    PHYSICS2D("INTERNAL_CALL_OverlapCircleAll", OverlapCircleAll),
    PHYSICS2D("INTERNAL_CALL_OverlapCircleNonAlloc", OverlapCircleNonAlloc),
    PHYSICS2D("INTERNAL_CALL_OverlapArea", OverlapArea),
    PHYSICS2D("INTERNAL_CALL_OverlapAreaAll", OverlapAreaAll),
    PHYSICS2D("INTERNAL_CALL_OverlapAreaNonAlloc", OverlapAreaNonAlloc),
};
#undef PHYSICS2D
}  // namespace

// The count comes from the array itself, so a line added to the table is registered without
// further change.
void RegisterPhysics2DQueryBindings() { AddInternalCalls(kQueryBindings, std::size(kQueryBindings)); }

void RegisterPhysics2DBindings()
{
    // A new group of bindings needs its own call here. Without it the code still builds, and a
    // script meets the gap only when it first calls one of the methods.
    RegisterPhysics2DQueryBindings();
    RegisterRigidbody2DBindings();
    RegisterCollider2DBindings();
    RegisterJoint2DBindings();
}
