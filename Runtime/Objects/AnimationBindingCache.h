#pragma once
// The custom animation bindings by binding type, and which class each type binds. Modules register
// theirs when their classes start and remove them at clean-up; the animation module's curve
// binding asks here. Main thread only.

#include <vector>

class IAnimationBinding;
class Object;
struct BoundCurve;
struct GenericBinding;

class AnimationBindingCache
{
public:
    struct Registration
    {
        int classID;
        int bindingType;
    };

    // A later registration of the same type replaces the binding; the cache does not own it.
    void RegisterIAnimationBinding(int classID, int bindingType, IAnimationBinding* binding);
    void UnregisterIAnimationBinding(int bindingType);
    // Null for a type nothing registered.
    IAnimationBinding* GetIAnimationBinding(int bindingType) const;
    const std::vector<Registration>& GetRegistrations() const { return m_Registrations; }
    // Binds a curve of a custom binding type on the target component the caller found: the
    // type's binding binds it into a fresh bound curve, copied into out unless the result is
    // kBindNothing (then out is untouched, as it is for a type nothing registered).
    int BindCustomTarget(const GenericBinding& binding, Object& target, BoundCurve& out) const;

private:
    std::vector<Registration> m_Registrations;
    std::vector<IAnimationBinding*> m_BindingsByType;
};

AnimationBindingCache& GetAnimationBindingCache();
