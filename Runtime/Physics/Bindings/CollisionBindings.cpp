// A contact record as one receiving side's managed Collision: fields written at the offsets Mono
// gives, every reference through the write barrier, the contact points element by element.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

// Turns a contact record into the managed Collision for one of the two parties that touched.
// ContactRecordToManaged first creates and fills the contact point array, then allocates the
// Collision and links the array and the other party's wrappers into it. FieldOffset supplies the
// write positions, counted from the object header for the Collision and from the bare value for
// array elements. The record's side swaps the colliders and picks the signs, so one record can
// serve either receiver.
size_t FieldOffset(MonoClass* klass, const char* name, bool boxed)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return 0;
    // Mono counts the object header even for a value type's fields, but array elements hold their
    // values without one. With a 16-byte header, as on 64-bit builds, a field that Mono puts at 28
    // lies at 12 in the element.
    return mono_field_get_offset(field) - (boxed ? 0 : sizeof(MonoObject));
}

namespace
{

MonoObject* Wrapper(Object* object) { return object ? NativeObjectToManaged(object) : nullptr; }

void StoreReference(void* slot, MonoObject* value) { mono_gc_wbarrier_generic_store(slot, value); }
}  // namespace

MonoObject* ContactRecordToManaged(const ContactRecord& record)
{
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    if (!classes.collision || !classes.contactPoint)
        return nullptr;
    // The receiver's other party; seen from the second actor, the first one, as stored.
    const bool secondSide = record.side;
    // Velocity and normal flip on opposite sides. With a stored velocity of (3, 0, 0) and normal
    // of (0, 1, 0), the first side gets other = 1, (-3, 0, 0) and (0, 1, 0); the second gets other
    // = 0, (3, 0, 0) and (0, -1, 0).
    const int other = secondSide ? 0 : 1;
    const Vector3f relativeVelocity = secondSide ? record.relativeVelocity : -record.relativeVelocity;

    MonoClass* pointClass = classes.contactPoint;
    MonoArray* points = NewManagedArray(pointClass, record.points.size());
    // mono_array_element_size wants the array's class, not the element's, so the class is read
    // from the new array.
    const size_t elementSize =
        static_cast<size_t>(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(points))));
    const size_t pointOffset = FieldOffset(pointClass, "m_Point", false);
    const size_t normalOffset = FieldOffset(pointClass, "m_Normal", false);
    const size_t thisOffset = FieldOffset(pointClass, "m_ThisCollider", false);
    const size_t otherOffset = FieldOffset(pointClass, "m_OtherCollider", false);
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPointRecord& point = record.points[i];
        char* element = static_cast<char*>(GetManagedArrayElementPtr(points, i, elementSize));
        const Vector3f normal = secondSide ? -point.normal : point.normal;
        std::memcpy(element + pointOffset, &point.point, sizeof(point.point));
        std::memcpy(element + normalOffset, &normal, sizeof(normal));
        const int thisID = secondSide ? point.otherCollider : point.thisCollider;
        const int otherID = secondSide ? point.thisCollider : point.otherCollider;
        StoreReference(element + thisOffset, InstanceIDToManaged(thisID));
        StoreReference(element + otherOffset, InstanceIDToManaged(otherID));
    }

    MonoClass* collisionClass = classes.collision;
    // mono_object_new runs no constructor: fields not written below stay zero.
    MonoObject* collision = mono_object_new(mono_domain_get(), collisionClass);
    char* bytes = reinterpret_cast<char*>(collision);
    std::memcpy(bytes + FieldOffset(collisionClass, "m_RelativeVelocity", true), &relativeVelocity,
                sizeof(relativeVelocity));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Rigidbody", true),
                               Wrapper(record.GetBody(other)));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Collider", true),
                               Wrapper(record.GetCollider(other)));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Contacts", true),
                               reinterpret_cast<MonoObject*>(points));
    return collision;
}
