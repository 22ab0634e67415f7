#pragma once
// The objects a script's System.Type asks for: those whose wrapper is of the managed class, and
// a game object's first component of that class.

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace Orvun
{
class GameObject;
}

// The game object's first component whose wrapper is of the class, or null.
Object* FindComponentOfClass(Orvun::GameObject& gameObject, MonoClass* klass);

class ManagedTypeFilter : public AssetTypeFilter
{
public:
    explicit ManagedTypeFilter(MonoClass* klass) : m_Class(klass) {}
    bool Matches(Object& object) const override;
    Object* FindComponent(Object& gameObject) const override;

private:
    MonoClass* m_Class;
};
