// The internal calls of OrvunEngine.NavMesh (queries on the scene's mesh, the layers, the mesh as
// triangles), NavMeshPath (the path record a script owns), OffMeshLinkData, OffMeshLink and
// NavMeshObstacle, and ConnectNavigation, which registers them with the agent's.

#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Navigation/Bindings/NavigationBindings.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/NavigationClasses.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Below this many bytes the corner scratch buffer lives on the stack.
constexpr size_t kStackCornerBytes = 2000;
// The 15 bytes held back leave room for aligning the buffer to 16. With vectors of three floats,
// (2000 - 15) / 12 gives 165 corners, which take 1980 bytes.
constexpr int kStackCorners = int((kStackCornerBytes - 15) / sizeof(Vector3f));

// The slot of the path's record, on the main thread.
void** PathSlot(MonoObject* path)
{
    // One field lookup is shared by all paths and kept without a lock, so this helper is for
    // main-thread calls. NavMeshPath_DestroyNavMeshPath, which a finaliser can enter, looks the
    // field up without it.
    static WrapperFieldCache s_Field;
    return GetWrapperNativePointerSlot(path, s_Field);
}

// A path whose record was freed must not reach freed memory.
NavMeshPathData& PathRecord(MonoObject* path)
{
    void** slot = PathSlot(path);
    // A missing slot and an empty one are treated alike: the slot is empty once
    // NavMeshPath_DestroyNavMeshPath has run. The dereference below relies on the raise not
    // returning.
    if (!slot || !*slot)
        RaiseNullException("The NavMeshPath has been destroyed; make a new one to calculate a path.");
    return *static_cast<NavMeshPathData*>(*slot);
}

// Costs 1 for every layer: the path search applies the layers' own costs itself.
NavAreaFilter QueryFilter(int mask)
{
    NavAreaFilter filter;
    // The mask keeps its bits when it turns unsigned: -1 from a script becomes 0xFFFFFFFF, which
    // has all 32 bits set.
    filter.includeMask = static_cast<uint32_t>(mask);
    return filter;
}

// The caller's out array; it may lie in a managed object, so through the barrier.
template <class T>
void StoreArray(MonoArray** out, MonoClass* elementClass, const T* values, size_t count)
{
    // T must match the layout of the managed element and hold no managed references, because the
    // elements are copied as raw bytes without a barrier.
    MonoArray* array = NewManagedArray(elementClass, count);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes. The caller then receives an array of length 0, not null.
    if (count)
        std::memcpy(GetManagedArrayStart<T>(array), values, count * sizeof(T));
    mono_gc_wbarrier_generic_store(out, reinterpret_cast<MonoObject*>(array));
}

CommonScriptingClasses& Classes() { return GetScriptingManager().GetCommonClasses(); }

// The vectors and the hit arrive by address, so the result is written straight into the caller's
// struct.
bool NavMesh_Raycast(const Vector3f* source, const Vector3f* target, NavMeshHit* hit, int mask)
{
    const NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
    {
        // The hit is an out value for the script, so it is put into its reset state instead of
        // keeping whatever the caller's memory held.
        hit->Reset();
        return false;
    }
    return navMesh->Raycast(*hit, *source, *target, QueryFilter(mask));
}

// True means the search put at least one polygon into the path. The corners are not computed here;
// NavMeshPath_CalculateCornersInternal derives them from the record when a script asks.
bool NavMesh_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int mask, MonoObject* path)
{
    const NavMesh* navMesh = GetSceneNavMesh();
    // This test comes before the path is looked at: without a mesh even a null or destroyed path
    // gives false rather than an exception, and a valid one keeps its previous polygons.
    if (!navMesh)
        return false;
    NavMeshPathData& record = PathArgument(path);
    return navMesh->CalculatePolygonPath(*source, *target, QueryFilter(mask), record) > 0;
}

bool NavMesh_FindClosestEdge(const Vector3f* source, NavMeshHit* hit, int mask)
{
    const NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
    {
        hit->Reset();
        return false;
    }
    // The filter decides which layers count, so the edge found can differ between masks for the
    // same point.
    return navMesh->DistanceToEdge(*hit, *source, QueryFilter(mask));
}

bool NavMesh_SamplePosition(const Vector3f* source, NavMeshHit* hit, float maxDistance, int mask)
{
    const NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
    {
        hit->Reset();
        return false;
    }
    // The managed signature has the distance before the mask, while the mesh takes the filter
    // first; swapping the two here would still compile, as int and float convert to each other in
    // the managed call's parameters.
    return navMesh->SamplePosition(*hit, *source, QueryFilter(mask), maxDistance);
}

// Without the layers manager no layer exists, so every index is out of bounds.
void NavMesh_SetLayerCost(int layer, float cost)
{
    // A negative index becomes a very large unsigned one, -1 turning into 4294967295, so it cannot
    // pass for a low layer.
    if (NavMeshLayers* layers = GetNavMeshLayersIfExists())
        layers->SetLayerCost(static_cast<unsigned>(layer), cost);
}
float NavMesh_GetLayerCost(int layer)
{
    const NavMeshLayers* layers = GetNavMeshLayersIfExists();
    // Cost 0 is the answer when there is no manager to ask.
    return layers ? layers->GetLayerCost(static_cast<unsigned>(layer)) : 0.0f;
}
int NavMesh_GetNavMeshLayerFromName(MonoString* name)
{
    const NavMeshLayers* layers = GetNavMeshLayersIfExists();
    // The name is converted only when a manager exists; otherwise -1 reports that no layer has it.
    return layers ? layers->GetNavMeshLayerFromName(ManagedStringToStdString(name)) : -1;
}

void NavMesh_TriangulateInternal(MonoArray** vertices, MonoArray** indices, MonoArray** layers)
{
    // Starts empty and stays so without a mesh, which makes all three out arrays length 0.
    // NavMesh_Triangulate differs here: it returns before it stores anything.
    NavMeshTriangulation triangulation;
    if (const NavMesh* navMesh = GetSceneNavMesh())
        navMesh->Triangulate(triangulation);
    StoreArray(vertices, Classes().vector3, triangulation.vertices.data(), triangulation.vertices.size());
    StoreArray(indices, Classes().int32, triangulation.indices.data(), triangulation.indices.size());
    StoreArray(layers, Classes().int32, triangulation.areas.data(), triangulation.areas.size());
}

// Without a mesh the caller's variables keep what they held.
void NavMesh_Triangulate(MonoArray** vertices, MonoArray** indices)
{
    const NavMesh* navMesh = GetSceneNavMesh();
    if (!navMesh)
        return;
    // The areas are computed here too but not handed out, since this call has no parameter for
    // them.
    NavMeshTriangulation triangulation;
    navMesh->Triangulate(triangulation);
    StoreArray(vertices, Classes().vector3, triangulation.vertices.data(), triangulation.vertices.size());
    StoreArray(indices, Classes().int32, triangulation.indices.data(), triangulation.indices.size());
}

// Kept for scripts written against meshes whose links were added apart: links are part of the mesh.
void NavMesh_AddOffMeshLinks() {}
void NavMesh_RestoreNavMesh() {}

// Has the plain void* signature that ReleaseOnMainThread takes. The cast restores the type, so the
// delete matches the ORVUN_NEW in NavMeshPath_ctor, under the same memory label.
void ReleasePathRecord(void* record) { ORVUN_DELETE(kMemNavigation, static_cast<NavMeshPathData*>(record)); }

// The record is native memory to the collector, so no write barrier is needed.
void NavMeshPath_ctor(MonoObject* self)
{
    // The record is allocated only once there is a slot to hold it, so a missing slot leaks
    // nothing. From here on the managed object owns the record until
    // NavMeshPath_DestroyNavMeshPath takes it out.
    if (void** slot = PathSlot(self))
        *slot = ORVUN_NEW(kMemNavigation, NavMeshPathData);
}

// Freed once: the field is cleared first, so the finaliser after a direct call finds nothing. A
// finaliser's record is freed on the main thread, where scripts use it; the finaliser's thread
// asks for the field itself, as the main thread's cache is its own.
void NavMeshPath_DestroyNavMeshPath(MonoObject* self)
{
    void** slot = GetWrapperNativePointerSlot(self);
    if (!slot || !*slot)
        return;
    void* record = *slot;
    *slot = nullptr;
    // The pointer now lives only in this request. Any later use of the path meets the empty slot
    // and raises in PathRecord.
    ReleaseOnMainThread(&ReleasePathRecord, record);
}

MonoArray* NavMeshPath_CalculateCornersInternal(MonoObject* self)
{
    // Fetched before the mesh is tested, so a destroyed path raises even when the scene has no
    // mesh.
    const NavMeshPathData& record = PathRecord(self);
    const NavMesh* navMesh = GetSceneNavMesh();
    // A path that was cleared, or never found a polygon, ends here with an empty array, so scripts
    // need no null test.
    if (!navMesh || record.polygonCount <= 0)
        return NewManagedArray(Classes().vector3, 0);
    // The buffer grows with the path: 163 polygons ask for 165 corners and still fit on the stack,
    // 164 ask for 166 and go to the heap.
    const int maxCorners = record.polygonCount + 2;
    // Aligned to 16 like the heap buffer, so CalculatePathCorners gets the same alignment either
    // way.
    alignas(16) Vector3f stackCorners[kStackCorners];
    Vector3f* corners = stackCorners;
    if (maxCorners > kStackCorners)
        corners = static_cast<Vector3f*>(ORVUN_MALLOC_ALIGNED(kMemTempAlloc, maxCorners * sizeof(Vector3f), 16));
    const int count = navMesh->CalculatePathCorners(corners, maxCorners, record);
    // Sized by the corners actually written, which can be fewer than maxCorners.
    MonoArray* array = NewManagedArray(Classes().vector3, count);
    if (count > 0)
        std::memcpy(GetManagedArrayStart<Vector3f>(array), corners, count * sizeof(Vector3f));
    // The pointer itself tells which buffer was used. The free has to follow the copy above, which
    // still reads from it.
    if (corners != stackCorners)
        ORVUN_FREE(kMemTempAlloc, corners);
    return array;
}

// Setting the count to 0 is enough to make the corners come back empty. The record stays allocated
// for the next calculation, and its status is left as it was.
void NavMeshPath_ClearCornersInternal(MonoObject* self) { PathRecord(self).polygonCount = 0; }
int NavMeshPath_get_status(MonoObject* self) { return PathRecord(self).status; }

// The first parameter is the address of the managed struct, passed because the method is an
// instance method. It goes unused but must stay, or instanceID would be read from the wrong
// argument.
MonoObject* OffMeshLinkData_GetOffMeshLinkInternal(const OffMeshLinkData*, int instanceID)
{
    // The ID is a plain number held by the script and may name an object of another class, hence
    // the checked cast.
    return NativeObjectToManaged(CheckedObjectCast<OffMeshLink>(ResolveInstanceID(instanceID)));
}

OffMeshLink& Link(MonoObject* self) { return *ManagedObjectToNative<OffMeshLink>(self); }
bool OffMeshLink_get_activated(MonoObject* self) { return Link(self).GetActivated(); }
void OffMeshLink_set_activated(MonoObject* self, bool on) { Link(self).SetActivated(on); }
bool OffMeshLink_get_occupied(MonoObject* self) { return Link(self).IsOccupied(); }
float OffMeshLink_get_costOverride(MonoObject* self) { return Link(self).GetCostOverride(); }
void OffMeshLink_set_costOverride(MonoObject* self, float cost) { Link(self).SetCostOverride(cost); }
bool OffMeshLink_get_biDirectional(MonoObject* self) { return Link(self).GetBiDirectional(); }
void OffMeshLink_set_biDirectional(MonoObject* self, bool on) { Link(self).SetBiDirectional(on); }
void OffMeshLink_UpdatePositions(MonoObject* self) { Link(self).UpdatePositions(); }
int OffMeshLink_get_navMeshLayer(MonoObject* self) { return static_cast<int>(Link(self).GetNavMeshLayer()); }
// The layer crosses as a signed int and is stored unsigned; the getter casts back, so the bits
// survive the round trip.
void OffMeshLink_set_navMeshLayer(MonoObject* self, int layer) { Link(self).SetNavMeshLayer(static_cast<uint32_t>(layer)); }
bool OffMeshLink_get_autoUpdatePositions(MonoObject* self) { return Link(self).GetAutoUpdatePositions(); }
void OffMeshLink_set_autoUpdatePositions(MonoObject* self, bool on) { Link(self).SetAutoUpdatePositions(on); }

// A reference to an object of another class counts as no transform.
MonoObject* OffMeshLink_get_startTransform(MonoObject* self) { return NativeObjectToManaged(Link(self).GetStart().Get()); }
MonoObject* OffMeshLink_get_endTransform(MonoObject* self) { return NativeObjectToManaged(Link(self).GetEnd().Get()); }
// Only the reference changes: the link is rebuilt by UpdatePositions or its own automatic update.
void OffMeshLink_set_startTransform(MonoObject* self, MonoObject* value)
{
    OffMeshLink& link = Link(self);
    // Null is an accepted value here and clears the reference, which is why this uses the
    // conversion that allows it, unlike Link for the object itself.
    Transform* transform = ManagedObjectToNativeOrNull<Transform>(value);
    if (transform != link.GetStart().Get())
        link.SetStart(PPtr<Transform>(transform));
}
void OffMeshLink_set_endTransform(MonoObject* self, MonoObject* value)
{
    // Works as the start's setter does: assigning the transform already referenced does not reach
    // the link at all.
    OffMeshLink& link = Link(self);
    Transform* transform = ManagedObjectToNativeOrNull<Transform>(value);
    if (transform != link.GetEnd().Get())
        link.SetEnd(PPtr<Transform>(transform));
}

NavMeshObstacle& Obstacle(MonoObject* self) { return *ManagedObjectToNative<NavMeshObstacle>(self); }
float NavMeshObstacle_get_height(MonoObject* self) { return Obstacle(self).GetHeight(); }
void NavMeshObstacle_set_height(MonoObject* self, float value) { Obstacle(self).SetHeight(value); }
float NavMeshObstacle_get_radius(MonoObject* self) { return Obstacle(self).GetRadius(); }
void NavMeshObstacle_set_radius(MonoObject* self, float value) { Obstacle(self).SetRadius(value); }
// Vectors travel through a pointer in both directions rather than by value, and the table
// registers these two under INTERNAL_ names.
void NavMeshObstacle_get_velocity(MonoObject* self, Vector3f* value) { *value = Obstacle(self).GetVelocity(); }
void NavMeshObstacle_set_velocity(MonoObject* self, const Vector3f* value) { Obstacle(self).SetVelocity(*value); }
bool NavMeshObstacle_get_carving(MonoObject* self) { return Obstacle(self).GetCarving(); }
void NavMeshObstacle_set_carving(MonoObject* self, bool on) { Obstacle(self).SetCarving(on); }
float NavMeshObstacle_get_carvingMoveThreshold(MonoObject* self) { return Obstacle(self).GetMoveThreshold(); }
void NavMeshObstacle_set_carvingMoveThreshold(MonoObject* self, float value) { Obstacle(self).SetMoveThreshold(value); }

// Builds the managed name and the C++ function from one class name: CALL(NavMeshPath, ".ctor",
// ctor) yields "OrvunEngine.NavMeshPath::.ctor" and NavMeshPath_ctor. The managed name is given
// apart because it can differ from the function's or, like ".ctor", be no C++ identifier. It is
// only a string, so the compiler does not notice a misspelling.
#define CALL(klass, name, function) {"OrvunEngine." #klass "::" name, BindingFunction(klass##_##function)}
// In the order of the classes' tables.
const InternalCallEntry kNavMeshBindings[] = {
    CALL(NavMesh, "INTERNAL_CALL_Raycast", Raycast),
    CALL(NavMesh, "INTERNAL_CALL_CalculatePathInternal", CalculatePathInternal),
    CALL(NavMesh, "INTERNAL_CALL_FindClosestEdge", FindClosestEdge),
    CALL(NavMesh, "INTERNAL_CALL_SamplePosition", SamplePosition),
    CALL(NavMesh, "SetLayerCost", SetLayerCost),
    CALL(NavMesh, "GetLayerCost", GetLayerCost),
    CALL(NavMesh, "GetNavMeshLayerFromName", GetNavMeshLayerFromName),
    CALL(NavMesh, "TriangulateInternal", TriangulateInternal),
    CALL(NavMesh, "Triangulate", Triangulate),
    CALL(NavMesh, "AddOffMeshLinks", AddOffMeshLinks),
    CALL(NavMesh, "RestoreNavMesh", RestoreNavMesh),
    CALL(NavMeshPath, ".ctor", ctor),
    CALL(NavMeshPath, "DestroyNavMeshPath", DestroyNavMeshPath),
    CALL(NavMeshPath, "CalculateCornersInternal", CalculateCornersInternal),
    CALL(NavMeshPath, "ClearCornersInternal", ClearCornersInternal),
    CALL(NavMeshPath, "get_status", get_status),
    CALL(OffMeshLinkData, "GetOffMeshLinkInternal", GetOffMeshLinkInternal),
    CALL(OffMeshLink, "get_activated", get_activated),
    CALL(OffMeshLink, "set_activated", set_activated),
    CALL(OffMeshLink, "get_occupied", get_occupied),
    CALL(OffMeshLink, "get_costOverride", get_costOverride),
    CALL(OffMeshLink, "set_costOverride", set_costOverride),
    CALL(OffMeshLink, "get_biDirectional", get_biDirectional),
    CALL(OffMeshLink, "set_biDirectional", set_biDirectional),
    CALL(OffMeshLink, "UpdatePositions", UpdatePositions),
    CALL(OffMeshLink, "get_navMeshLayer", get_navMeshLayer),
    CALL(OffMeshLink, "set_navMeshLayer", set_navMeshLayer),
    CALL(OffMeshLink, "get_autoUpdatePositions", get_autoUpdatePositions),
    CALL(OffMeshLink, "set_autoUpdatePositions", set_autoUpdatePositions),
    CALL(OffMeshLink, "get_startTransform", get_startTransform),
    CALL(OffMeshLink, "set_startTransform", set_startTransform),
    CALL(OffMeshLink, "get_endTransform", get_endTransform),
    CALL(OffMeshLink, "set_endTransform", set_endTransform),
    CALL(NavMeshObstacle, "get_height", get_height),
    CALL(NavMeshObstacle, "set_height", set_height),
    CALL(NavMeshObstacle, "get_radius", get_radius),
    CALL(NavMeshObstacle, "set_radius", set_radius),
    CALL(NavMeshObstacle, "INTERNAL_get_velocity", get_velocity),
    CALL(NavMeshObstacle, "INTERNAL_set_velocity", set_velocity),
    CALL(NavMeshObstacle, "get_carving", get_carving),
    CALL(NavMeshObstacle, "set_carving", set_carving),
    CALL(NavMeshObstacle, "get_carvingMoveThreshold", get_carvingMoveThreshold),
    CALL(NavMeshObstacle, "set_carvingMoveThreshold", set_carvingMoveThreshold),
};
#undef CALL
}  // namespace

// The null check has to come first, since PathRecord reads a field of the object. Defined outside
// the unnamed namespace so that other bindings can take paths as arguments.
NavMeshPathData& PathArgument(MonoObject* path) { return PathRecord(CheckArgumentNotNull(path)); }

// Points at the constant table, which lives as long as the program, so the caller may keep the
// result.
BindingTable GetNavMeshBindings() { return {kNavMeshBindings, std::size(kNavMeshBindings)}; }

void ConnectNavigation()
{
    // The classes are announced before any binding is added; the agent's table then goes in ahead
    // of this one, the registration order the header promises.
    AnnounceNavigationClasses();
    const BindingTable agent = GetNavMeshAgentBindings();
    AddInternalCalls(agent.entries, agent.count);
    AddInternalCalls(kNavMeshBindings, std::size(kNavMeshBindings));
}
