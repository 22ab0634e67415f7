// The internal calls of OrvunEngine.Collider2D, its box, circle, edge and polygon colliders, and
// PhysicsMaterial2D.

#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Rendering/Bindings/NewObjectForWrapper.h"

namespace
{
template <class T>
T& Self(MonoObject* self)
{
    return *ManagedObjectToNative<T>(self);
}

// Point arrays: a managed Vector2 and a Vector2f are the same 8 bytes.
MonoArray* PointsToManaged(const std::vector<Vector2f>& points)
{
    MonoArray* array = NewManagedArray(GetScriptingManager().GetCommonClasses().vector2, points.size());
    Vector2f* elements = GetManagedArrayStart<Vector2f>(array);
    for (size_t i = 0; i < points.size(); ++i)
        elements[i] = points[i];
    return array;
}

std::vector<Vector2f> PointsFromManaged(MonoArray* points)
{
    if (!points)
        return {};
    const Vector2f* elements = GetManagedArrayStart<Vector2f>(points);
    return std::vector<Vector2f>(elements, elements + GetManagedArrayLength(points));
}

// --- Collider2D ---

bool Collider2D_get_isTrigger(MonoObject* self) { return Self<Collider2D>(self).GetIsTrigger(); }
void Collider2D_set_isTrigger(MonoObject* self, bool value) { Self<Collider2D>(self).SetIsTrigger(value); }
MonoObject* Collider2D_get_attachedRigidbody(MonoObject* self)
{
    return NativeObjectToManaged(Self<Collider2D>(self).GetAttachedRigidbody());
}
int Collider2D_get_shapeCount(MonoObject* self) { return Self<Collider2D>(self).GetShapeCount(); }
bool Collider2D_OverlapPoint(MonoObject* self, const Vector2f* point)
{
    return Self<Collider2D>(self).OverlapPoint(*point);
}
// An object of another class in the reference reads as none.
MonoObject* Collider2D_get_sharedMaterial(MonoObject* self)
{
    return NativeObjectToManaged(Self<Collider2D>(self).GetMaterial().Get());
}
void Collider2D_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    Collider2D& collider = Self<Collider2D>(self);
    const PPtr<PhysicsMaterial2D> stored(material ? GetManagedInstanceID(material) : 0);
    if (stored.GetInstanceID() != collider.GetMaterial().GetInstanceID())
        collider.SetMaterial(stored);
}

// --- CircleCollider2D, BoxCollider2D ---

void CircleCollider2D_get_center(MonoObject* self, Vector2f* value)
{
    *value = Self<CircleCollider2D>(self).GetCenter();
}
void CircleCollider2D_set_center(MonoObject* self, const Vector2f* value)
{
    Self<CircleCollider2D>(self).SetCenter(*value);
}
float CircleCollider2D_get_radius(MonoObject* self) { return Self<CircleCollider2D>(self).GetRadius(); }
void CircleCollider2D_set_radius(MonoObject* self, float value) { Self<CircleCollider2D>(self).SetRadius(value); }

void BoxCollider2D_get_center(MonoObject* self, Vector2f* value) { *value = Self<BoxCollider2D>(self).GetCenter(); }
void BoxCollider2D_set_center(MonoObject* self, const Vector2f* value) { Self<BoxCollider2D>(self).SetCenter(*value); }
void BoxCollider2D_get_size(MonoObject* self, Vector2f* value) { *value = Self<BoxCollider2D>(self).GetSize(); }
void BoxCollider2D_set_size(MonoObject* self, const Vector2f* value) { Self<BoxCollider2D>(self).SetSize(*value); }

// --- EdgeCollider2D ---

// The shapes keep what they were built from until the next rebuild.
void EdgeCollider2D_Reset(MonoObject* self) { Self<EdgeCollider2D>(self).ResetDefaults(); }
int EdgeCollider2D_get_edgeCount(MonoObject* self) { return Self<EdgeCollider2D>(self).GetEdgeCount(); }
int EdgeCollider2D_get_pointCount(MonoObject* self) { return Self<EdgeCollider2D>(self).GetPointCount(); }
MonoArray* EdgeCollider2D_get_points(MonoObject* self) { return PointsToManaged(Self<EdgeCollider2D>(self).GetPoints()); }
void EdgeCollider2D_set_points(MonoObject* self, MonoArray* points)
{
    EdgeCollider2D& edge = Self<EdgeCollider2D>(self);
    const std::vector<Vector2f> copied = PointsFromManaged(points);
    if (!edge.SetPoints(copied.data(), int(copied.size())))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

// --- PolygonCollider2D ---

MonoArray* PolygonCollider2D_get_points(MonoObject* self)
{
    const Polygon2D& polygon = Self<PolygonCollider2D>(self).GetPolygon();
    return PointsToManaged(polygon.GetPathCount() > 0 ? polygon.GetPath(0) : Polygon2D::Path());
}
void PolygonCollider2D_set_points(MonoObject* self, MonoArray* points)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(self);
    const std::vector<Vector2f> copied = PointsFromManaged(points);
    collider.GetPolygon().SetPoints(copied.data(), int(copied.size()));
    collider.RecreateShapes(nullptr);
}
MonoArray* PolygonCollider2D_GetPath(MonoObject* self, int index)
{
    const Polygon2D& polygon = Self<PolygonCollider2D>(self).GetPolygon();
    if (index < 0 || index >= polygon.GetPathCount())
        RaiseOutOfRangeException("Path %d does not exist.", index);
    return PointsToManaged(polygon.GetPath(index));
}
void PolygonCollider2D_SetPath(MonoObject* self, int index, MonoArray* points)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(self);
    collider.GetPolygon().SetPath(index, PointsFromManaged(points));
    collider.RecreateShapes(nullptr);
}
int PolygonCollider2D_get_pathCount(MonoObject* self) { return Self<PolygonCollider2D>(self).GetPolygon().GetPathCount(); }
// A negative count is none.
void PolygonCollider2D_set_pathCount(MonoObject* self, int count)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(self);
    collider.GetPolygon().SetPathCount(count);
    collider.RecreateShapes(nullptr);
}
int PolygonCollider2D_GetTotalPointCount(MonoObject* self)
{
    int total = 0;
    for (const Polygon2D::Path& path : Self<PolygonCollider2D>(self).GetPaths())
        total += int(path.size());
    return total;
}
void PolygonCollider2D_CreatePrimitive(MonoObject* self, int sides, const Vector2f* scale, const Vector2f* offset)
{
    PolygonCollider2D& collider = Self<PolygonCollider2D>(self);
    if (sides <= 2)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    if (scale->x <= 0.0f || scale->y <= 0.0f)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    collider.CreatePrimitive(sides, *scale, *offset);
}

// --- PhysicsMaterial2D ---

// Not saved anywhere, in no scene: it lives until destroyed or unloaded as unused.
void PhysicsMaterial2D_Internal_Create(MonoObject* self, MonoString* name)
{
    PhysicsMaterial2D* material = NewObjectForWrapper<PhysicsMaterial2D>(self);
    material->OnLoaded(kLoadModeCreatedByCode);
    material->SetName(name ? ConvertManagedString(name).c_str() : "");
}
float PhysicsMaterial2D_get_bounciness(MonoObject* self) { return Self<PhysicsMaterial2D>(self).GetBounciness(); }
void PhysicsMaterial2D_set_bounciness(MonoObject* self, float value)
{
    Self<PhysicsMaterial2D>(self).SetBounciness(value);
}
float PhysicsMaterial2D_get_friction(MonoObject* self) { return Self<PhysicsMaterial2D>(self).GetFriction(); }
void PhysicsMaterial2D_set_friction(MonoObject* self, float value) { Self<PhysicsMaterial2D>(self).SetFriction(value); }

#define CALL(type, name, function) {"OrvunEngine." #type "::" name, BindingFunction(type##_##function)}
#define PROPERTY(type, property) CALL(type, "get_" #property, get_##property), CALL(type, "set_" #property, set_##property)
#define VECTOR(type, property) \
    CALL(type, "INTERNAL_get_" #property, get_##property), CALL(type, "INTERNAL_set_" #property, set_##property)
const InternalCallEntry kCollider2DBindings[] = {
    PROPERTY(Collider2D, isTrigger),
    CALL(Collider2D, "get_attachedRigidbody", get_attachedRigidbody),
    CALL(Collider2D, "get_shapeCount", get_shapeCount),
    CALL(Collider2D, "INTERNAL_CALL_OverlapPoint", OverlapPoint),
    PROPERTY(Collider2D, sharedMaterial),
    VECTOR(CircleCollider2D, center),
    PROPERTY(CircleCollider2D, radius),
    VECTOR(BoxCollider2D, center),
    VECTOR(BoxCollider2D, size),
    CALL(EdgeCollider2D, "Reset", Reset),
    CALL(EdgeCollider2D, "get_edgeCount", get_edgeCount),
    CALL(EdgeCollider2D, "get_pointCount", get_pointCount),
    PROPERTY(EdgeCollider2D, points),
    PROPERTY(PolygonCollider2D, points),
    CALL(PolygonCollider2D, "GetPath", GetPath),
    CALL(PolygonCollider2D, "SetPath", SetPath),
    PROPERTY(PolygonCollider2D, pathCount),
    CALL(PolygonCollider2D, "GetTotalPointCount", GetTotalPointCount),
    CALL(PolygonCollider2D, "INTERNAL_CALL_CreatePrimitive", CreatePrimitive),
    CALL(PhysicsMaterial2D, "Internal_Create", Internal_Create),
    PROPERTY(PhysicsMaterial2D, bounciness),
    PROPERTY(PhysicsMaterial2D, friction),
};
#undef VECTOR
#undef PROPERTY
#undef CALL
}  // namespace

void RegisterCollider2DBindings() { AddInternalCalls(kCollider2DBindings, std::size(kCollider2DBindings)); }
