// The managed Collision2D of a contact record, for script handlers of the 2D collision messages
// that take one. Fields are written at the offsets Mono gives, references through the write
// barrier; contact points element by element at the element size Mono reports.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Of the unboxed value for a value type, of the object for a class.
size_t FieldOffset(MonoClass* klass, const char* name, bool inObject)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (!field)
        return 0;
    return mono_field_get_offset(field) - (inObject ? 0 : sizeof(MonoObject));
}

MonoObject* Wrapper(Object* object) { return object ? NativeObjectToManaged(object) : nullptr; }
}  // namespace

MonoObject* ContactRecordToCollision2D(const physics2d::ContactRecord& record)
{
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    if (!classes.collision2D || !classes.contactPoint2D)
        return nullptr;
    // Seen from A the other party is B and the stored normal (A to B) and velocity (B less A) turn.
    const bool fromA = record.perspectiveA;
    const float sign = fromA ? -1.0f : 1.0f;
    Collider2D* other = fromA ? record.colliderB : record.colliderA;
    Collider2D* own = fromA ? record.colliderA : record.colliderB;
    Rigidbody2D* otherBody = fromA ? record.rigidbodyB : record.rigidbodyA;
    const Vector2f normal = record.normal * sign;
    const Vector2f relativeVelocity = record.relativeVelocity * sign;

    MonoClass* pointClass = classes.contactPoint2D;
    MonoArray* points = NewManagedArray(pointClass, size_t(record.pointCount));
    const size_t elementSize =
        static_cast<size_t>(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(points))));
    const size_t pointOffset = FieldOffset(pointClass, "m_Point", false);
    const size_t normalOffset = FieldOffset(pointClass, "m_Normal", false);
    const size_t colliderOffset = FieldOffset(pointClass, "m_Collider", false);
    const size_t otherOffset = FieldOffset(pointClass, "m_OtherCollider", false);
    for (int i = 0; i < record.pointCount; ++i)
    {
        char* element = static_cast<char*>(GetManagedArrayElementPtr(points, size_t(i), elementSize));
        std::memcpy(element + pointOffset, &record.points[i], sizeof(Vector2f));
        std::memcpy(element + normalOffset, &normal, sizeof(normal));
        mono_gc_wbarrier_generic_store(element + colliderOffset, Wrapper(other));
        mono_gc_wbarrier_generic_store(element + otherOffset, Wrapper(own));
    }

    MonoClass* collisionClass = classes.collision2D;
    MonoObject* collision = mono_object_new(mono_domain_get(), collisionClass);
    char* bytes = reinterpret_cast<char*>(collision);
    std::memcpy(bytes + FieldOffset(collisionClass, "m_RelativeVelocity", true), &relativeVelocity,
                sizeof(relativeVelocity));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Rigidbody", true), Wrapper(otherBody));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Collider", true), Wrapper(other));
    mono_gc_wbarrier_set_field(collision, bytes + FieldOffset(collisionClass, "m_Contacts", true),
                               reinterpret_cast<MonoObject*>(points));
    return collision;
}
