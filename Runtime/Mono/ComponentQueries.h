#pragma once
// Finding a game object's components by managed type. A managed class with a native class of
// the same name is searched by native class ID (Transform, Animation and Camera exactly, every
// other class with its subclasses); any other class among the script components, by the managed
// class of their script instance.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

namespace Orvun
{
class Component;
class GameObject;
}

// The first match in component list order, whatever the activity; null when none.
Orvun::Component* GetComponentByClass(Orvun::GameObject& gameObject, MonoClass* klass);
MonoObject* GetComponentByClassAsManaged(Orvun::GameObject& gameObject, MonoClass* klass);
// A null type raises ArgumentException "Type can not be null."; a type without a managed class
// gives null.
MonoObject* GetComponentBySystemType(Orvun::GameObject& gameObject, MonoReflectionType* type);
// Every match in list order, through the children depth first when recursive; an object that is
// not active in the hierarchy contributes nothing unless includeInactive. The element class is
// the searched class with useSearchTypeAsArrayType, else Component. The type must not be null.
MonoArray* GetComponentsBySystemType(Orvun::GameObject& gameObject, MonoReflectionType* type,
                                     bool useSearchTypeAsArrayType, bool recursive, bool includeInactive);
// A registered component class by that name answers its first component of that class or a
// subclass; otherwise the script class of that name, its first script component of that class or
// a subclass; null when neither exists.
MonoObject* GetComponentByName(Orvun::GameObject& gameObject, const std::string& name);
