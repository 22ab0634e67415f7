/*
 * Finds native objects by managed class: each object is turned into its wrapper and Mono is asked
 * whether that wrapper is an instance of the class.
 */
#include "Runtime/Mono/Bindings/ManagedTypeFilter.h"

#include <mono/metadata/object.h>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/GameObject.h"

Object* FindComponentOfClass(Orvun::GameObject& gameObject, MonoClass* klass)
{
    // Goes by component index, so the lowest match wins. Derived classes and implemented
    // interfaces match too.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        MonoObject* wrapper = NativeObjectToManaged(component);
        if (wrapper && mono_object_isinst(wrapper, klass))
            return component;
    }
    return nullptr;
}

bool ManagedTypeFilter::Matches(Object& object) const
{
    // An object without a wrapper does not match.
    MonoObject* wrapper = NativeObjectToManaged(&object);
    return wrapper && mono_object_isinst(wrapper, m_Class);
}

Object* ManagedTypeFilter::FindComponent(Object& gameObject) const
{
    // An object that is no game object has no components to search and gives null.
    Orvun::GameObject* owner = CheckedObjectCast<Orvun::GameObject>(&gameObject);
    return owner ? FindComponentOfClass(*owner, m_Class) : nullptr;
}
