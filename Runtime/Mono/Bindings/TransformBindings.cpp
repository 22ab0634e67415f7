/*
 * Carries the managed Transform's properties and methods over to the native Transform. Each call
 * turns the managed object into its native one through Self, runs one or a few native methods, and
 * passes the result back through an out pointer, by value or as a managed wrapper. Most functions
 * are plain forwards; look-at, child access and detaching hold logic of their own. Transform keeps
 * the state, and nothing is cached here between calls. RegisterTransformBindings hands the name
 * table to the script runtime.
 */
#include "Runtime/Mono/Bindings/TransformBindings.h"

#include <iterator>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Dereferences the result without a check of its own, so it relies on ManagedObjectToNative never
// returning null. An argument that may be null has to go through ManagedObjectToNativeOrNull
// instead, as in Transform_set_parent. The reference is for use within the current call only and
// must not be stored.
Transform& Self(MonoObject* self)
{
    return *ManagedObjectToNative<Transform>(self);
}

// The struct is written to memory the caller provides. The INTERNAL_get_ functions below follow
// the same pattern, and their setters read the new value through a const pointer during the call.
void Transform_INTERNAL_get_position(MonoObject* self, Vector3f* out)
{
    *out = Self(self).GetPosition();
}

void Transform_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    Self(self).SetPosition(*value);
}

void Transform_INTERNAL_get_localPosition(MonoObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalPosition();
}

void Transform_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    Self(self).SetLocalPosition(*value);
}

void Transform_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalEulerAngles();
}

// Euler angles cross this boundary in degrees, while the two RotateAround calls take radians. A
// quarter turn is 90 here and about 1.5708 there.
void Transform_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* degrees)
{
    Self(self).SetLocalEulerAngles(*degrees);
}

void Transform_INTERNAL_get_rotation(MonoObject* self, Quaternionf* out)
{
    *out = Self(self).GetRotation();
}

void Transform_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetRotation(*value);
}

void Transform_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* out)
{
    *out = Self(self).GetLocalRotation();
}

void Transform_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetLocalRotation(*value);
}

void Transform_INTERNAL_get_localScale(MonoObject* self, Vector3f* out)
{
    *out = Self(self).GetLocalScale();
}

void Transform_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    Self(self).SetLocalScale(*value);
}

MonoObject* Transform_get_parent(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetParent());
}

// A null or destroyed parent makes a root; a refusal leaves everything as it was.
void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    Transform& transform = Self(self);
    // Scripts detach a transform by assigning null, so the parent takes the conversion that allows
    // null, while self takes the strict one.
    transform.SetParent(ManagedObjectToNativeOrNull<Transform>(parent));
}

void Transform_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Self(self).GetWorldToLocalMatrix();
}

void Transform_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* out)
{
    *out = Self(self).GetLocalToWorldMatrix();
}

// Two managed names, RotateAroundInternal and RotateAround, are bound to this function, so a
// change to its parameters has to suit both. The axis is in world space; the variant below takes a
// local one.
void Transform_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* worldAxis, float radians)
{
    Self(self).RotateAround(*worldAxis, radians);
}

void Transform_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* localAxis, float radians)
{
    Self(self).RotateAroundLocal(*localAxis, radians);
}

void Transform_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform& transform = Self(self);
    // Both points are in world space, which is why the result is applied with SetRotation and not
    // with SetLocalRotation.
    const Vector3f direction = *worldPosition - transform.GetPosition();
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    // Fails when direction and up do not span a plane, that is when they are parallel or one of
    // them is close to zero. The block below sorts out which case it is.
    if (!LookRotation(direction, *worldUp, &rotation))
    {
        const float length = Magnitude(direction);
        // With the target practically at the transform's own position there is no direction to
        // face, so the rotation stays as it was. Written as a negated comparison, the test also
        // returns for a NaN length, which length <= 1e-5f would let through.
        if (!(length > 1e-5f))
            return;
        // Up and the direction are parallel: turn the forward axis straight onto the direction.
        Matrix3x3f fromForward;
        // Looking from the origin at (0, 5, 0) with up (0, 1, 0) gives length 5 and the unit
        // direction (0, 1, 0), so forward (0, 0, 1) makes a quarter turn onto it. The roll around
        // the direction is then whatever this shortest turn leaves, since up cannot settle it. The
        // division relies on the length check above.
        fromForward.SetFromToRotation(Vector3f::zAxis, direction / length);
        rotation = MatrixToQuaternion(fromForward);
    }
    transform.SetRotation(rotation);
}

// This and the three conversions after it return the vector by value, unlike the property getters
// with their out pointer. The managed declarations have to agree with whichever form is used.
Vector3f Transform_INTERNAL_CALL_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    return Self(self).TransformDirection(*direction);
}

Vector3f Transform_INTERNAL_CALL_InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    return Self(self).InverseTransformDirection(*direction);
}

Vector3f Transform_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f* point)
{
    return Self(self).TransformPoint(*point);
}

Vector3f Transform_INTERNAL_CALL_InverseTransformPoint(MonoObject* self, const Vector3f* point)
{
    return Self(self).InverseTransformPoint(*point);
}

MonoObject* Transform_get_root(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetRoot());
}

int Transform_get_childCount(MonoObject* self)
{
    return Self(self).GetChildrenCount();
}

MonoObject* Transform_GetChild(MonoObject* self, int index)
{
    Transform& transform = Self(self);
    // Keeps a bad index from reaching the native GetChild: with three children, 0 to 2 pass, while
    // -1 and 3 raise. A transform without children refuses every index.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseOrvunException("Transform child out of bounds");
    return NativeObjectToManaged(transform.GetChild(index));
}

// Over a copy of the child list: a refused re-parenting would otherwise keep the first child in
// place and the loop would never end.
void Transform_DetachChildren(MonoObject* self)
{
    Transform& transform = Self(self);
    // Holds PPtr handles and not raw pointers, because a child may be destroyed while an earlier
    // one is being detached; its handle then gives null and is skipped below.
    std::vector<PPtr<Transform>> children;
    // Nothing is re-parented in this loop, so the indices stay valid. Detaching here would shift
    // the list: with children A and B, removing A at index 0 moves B to 0, and the loop would end
    // at index 1 without reaching it.
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        children.push_back(PPtr<Transform>(transform.GetChild(i)));
    for (const PPtr<Transform>& child : children)
    {
        if (Transform* live = child.Get())
            live->SetParent(nullptr);
    }
}

MonoObject* Transform_Find(MonoObject* self, MonoString* path)
{
    Transform& transform = Self(self);
    // The converted string is a temporary that lives until the end of this full expression, long
    // enough for Find. Storing the c_str() pointer in a variable first would leave it dangling.
    return NativeObjectToManaged(transform.Find(ConvertManagedString(path).c_str()));
}

// Read-only for scripts: the table has a setter for the local scale but none for this one.
void Transform_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* out)
{
    *out = Self(self).GetWorldScaleLossy();
}

MonoBoolean Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform& transform = Self(self);
    // The parent is dereferenced here, so it takes the strict conversion: null does not mean "no
    // parent" as it does in Transform_set_parent.
    return transform.IsChildOf(*ManagedObjectToNative<Transform>(parent));
}

MonoBoolean Transform_get_hasChanged(MonoObject* self)
{
    return Self(self).GetHasChanged();
}

void Transform_set_hasChanged(MonoObject* self, MonoBoolean changed)
{
    Self(self).SetHasChanged(changed);
}

// The string is the name the managed side calls, and it need not match the C++ function:
// RotateAroundInternal shares a function with RotateAround, and GetChildCount shares one with
// get_childCount. A renamed managed method needs its string changed here, while the entry count
// follows by itself through std::size.
const InternalCallEntry kTransformBindings[] = {
    {"OrvunEngine.Transform::INTERNAL_get_position", BindingFunction(Transform_INTERNAL_get_position)},
    {"OrvunEngine.Transform::INTERNAL_set_position", BindingFunction(Transform_INTERNAL_set_position)},
    {"OrvunEngine.Transform::INTERNAL_get_localPosition", BindingFunction(Transform_INTERNAL_get_localPosition)},
    {"OrvunEngine.Transform::INTERNAL_set_localPosition", BindingFunction(Transform_INTERNAL_set_localPosition)},
    {"OrvunEngine.Transform::INTERNAL_get_localEulerAngles", BindingFunction(Transform_INTERNAL_get_localEulerAngles)},
    {"OrvunEngine.Transform::INTERNAL_set_localEulerAngles", BindingFunction(Transform_INTERNAL_set_localEulerAngles)},
    {"OrvunEngine.Transform::INTERNAL_get_rotation", BindingFunction(Transform_INTERNAL_get_rotation)},
    {"OrvunEngine.Transform::INTERNAL_set_rotation", BindingFunction(Transform_INTERNAL_set_rotation)},
    {"OrvunEngine.Transform::INTERNAL_get_localRotation", BindingFunction(Transform_INTERNAL_get_localRotation)},
    {"OrvunEngine.Transform::INTERNAL_set_localRotation", BindingFunction(Transform_INTERNAL_set_localRotation)},
    {"OrvunEngine.Transform::INTERNAL_get_localScale", BindingFunction(Transform_INTERNAL_get_localScale)},
    {"OrvunEngine.Transform::INTERNAL_set_localScale", BindingFunction(Transform_INTERNAL_set_localScale)},
    {"OrvunEngine.Transform::get_parent", BindingFunction(Transform_get_parent)},
    {"OrvunEngine.Transform::set_parent", BindingFunction(Transform_set_parent)},
    {"OrvunEngine.Transform::INTERNAL_get_worldToLocalMatrix", BindingFunction(Transform_INTERNAL_get_worldToLocalMatrix)},
    {"OrvunEngine.Transform::INTERNAL_get_localToWorldMatrix", BindingFunction(Transform_INTERNAL_get_localToWorldMatrix)},
    {"OrvunEngine.Transform::INTERNAL_CALL_RotateAroundInternal", BindingFunction(Transform_INTERNAL_CALL_RotateAround)},
    {"OrvunEngine.Transform::INTERNAL_CALL_RotateAround", BindingFunction(Transform_INTERNAL_CALL_RotateAround)},
    {"OrvunEngine.Transform::INTERNAL_CALL_RotateAroundLocal", BindingFunction(Transform_INTERNAL_CALL_RotateAroundLocal)},
    {"OrvunEngine.Transform::INTERNAL_CALL_LookAt", BindingFunction(Transform_INTERNAL_CALL_LookAt)},
    {"OrvunEngine.Transform::INTERNAL_CALL_TransformDirection", BindingFunction(Transform_INTERNAL_CALL_TransformDirection)},
    {"OrvunEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
     BindingFunction(Transform_INTERNAL_CALL_InverseTransformDirection)},
    {"OrvunEngine.Transform::INTERNAL_CALL_TransformPoint", BindingFunction(Transform_INTERNAL_CALL_TransformPoint)},
    {"OrvunEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
     BindingFunction(Transform_INTERNAL_CALL_InverseTransformPoint)},
    {"OrvunEngine.Transform::get_root", BindingFunction(Transform_get_root)},
    {"OrvunEngine.Transform::get_childCount", BindingFunction(Transform_get_childCount)},
    {"OrvunEngine.Transform::GetChildCount", BindingFunction(Transform_get_childCount)},
    {"OrvunEngine.Transform::GetChild", BindingFunction(Transform_GetChild)},
    {"OrvunEngine.Transform::DetachChildren", BindingFunction(Transform_DetachChildren)},
    {"OrvunEngine.Transform::Find", BindingFunction(Transform_Find)},
    {"OrvunEngine.Transform::INTERNAL_get_lossyScale", BindingFunction(Transform_INTERNAL_get_lossyScale)},
    {"OrvunEngine.Transform::IsChildOf", BindingFunction(Transform_IsChildOf)},
    {"OrvunEngine.Transform::get_hasChanged", BindingFunction(Transform_get_hasChanged)},
    {"OrvunEngine.Transform::set_hasChanged", BindingFunction(Transform_set_hasChanged)},
};
}  // namespace

void RegisterTransformBindings()
{
    RegisterInternalCallList(kTransformBindings, std::size(kTransformBindings));
}
