#pragma once

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/ClassRegistry.h"

// What the creation bindings share: a new object of the class with a new instance ID, reset to
// its defaults and bound to the calling wrapper. The caller finishes it (OnLoaded) once set up.
template <class T>
T* NewObjectForWrapper(MonoObject* wrapper)
{
    T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    AttachManagedWrapper(wrapper, object);
    return object;
}
