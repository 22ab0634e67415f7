#pragma once
// Turns what an animation curve names by numbers (a GenericBinding) into a BoundCurve on a given
// transform's game object: a float or bool field inside a component, the game object's active
// flag, or a property of a custom binding another module registered. Fields are found in a table
// per component class and per script class, sorted by the CRC-32 of each animatable field's dotted
// path and built once from the first object's type tree; script tables are dropped after every
// level change, because script classes and instances may change. The value accessors write and
// read through a BoundCurve. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/GenericBinding.h"

class IAnimationBinding;
class Object;
class TypeTree;
namespace Orvun
{
class Component;
}

// One animatable field of a class: its path hash, byte offset (in the managed instance for a
// script) and bound type.
struct FieldBindingEntry
{
    uint32_t hash;
    int32_t offset;
    int32_t type;
};

class AnimationBindingCache
{
public:
    // Custom binding types 0-24, and the class IDs 0-234 that can have a field table.
    static constexpr int kCustomBindingSlots = 25;
    static constexpr int kClassTableCount = 235;

    struct Registration
    {
        int classID;
        int bindingType;
    };

    AnimationBindingCache();
    ~AnimationBindingCache();
    AnimationBindingCache(const AnimationBindingCache&) = delete;
    AnimationBindingCache& operator=(const AnimationBindingCache&) = delete;

    // A later registration of the same type replaces the binding; the cache does not own it. A
    // type outside the slots is refused.
    void RegisterIAnimationBinding(int classID, int bindingType, IAnimationBinding* binding);
    void UnregisterIAnimationBinding(int bindingType);
    // Null for a type nothing registered.
    IAnimationBinding* GetIAnimationBinding(int bindingType) const;
    const std::vector<Registration>& GetRegistrations() const { return m_Registrations; }
    // Binds a curve of a custom binding type on the target component the caller found: the
    // type's binding binds it into a fresh bound curve, copied into out unless the result is
    // kBindNothing (then out is untouched, as it is for a type nothing registered).
    int BindCustomTarget(const GenericBinding& binding, Object& target, BoundCurve& out) const;

    // The bind result (kBindFloatValue, kBindBoolValue, a custom binding's class, kBindNothing) of
    // the binding on the transform's game object. The Animator's own curves answer kBindFloatValue
    // and leave out untouched.
    int BindGeneric(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out);
    // Object-reference curves bind through custom bindings only.
    int BindPPtrGeneric(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out) const;
    // What a curve of that path, class, attribute and script (a MonoScript, for script fields)
    // binds by: the attribute hashed, or the first registered custom binding of the class that
    // takes the attribute, with its type and value.
    GenericBinding GenerateGenericBinding(const std::string& path, int classID, const std::string& attribute,
                                          Object* script, bool pptrCurve) const;

    // Run after the objects of a level were destroyed.
    void ClearScriptTables();
    int GetScriptTableCount() const { return int(m_ScriptTables.size()); }

private:
    struct FieldTable;

    int BindCustom(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out) const;
    int BindScript(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out);
    int BindClass(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out);
    // With a managed instance the offsets are taken in it, below its size.
    static FieldTable* BuildFieldBindingTable(int classID, const void* instance, int instanceSize,
                                              const void* scriptClass, Object& object);
    // base is null for a script, whose fields are bound by offset.
    static int FindFieldBinding(const FieldTable& table, const GenericBinding& binding, void* base, Object& target,
                                BoundCurve& out);

    std::vector<Registration> m_Registrations;
    std::vector<IAnimationBinding*> m_BindingsByType;
    std::vector<FieldTable*> m_ClassTables;
    std::vector<FieldTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// The process's cache, made by the runtime's start-up (or on first use where no start-up ran) and
// freed with its tables by the runtime's cleanup, as by whatever tears the object model down; the
// modules' bindings have left it by then. While it lives it clears its script tables on every
// level change.
AnimationBindingCache& GetAnimationBindingCache();
void CreateAnimationBindingCache();
void DestroyAnimationBindingCache();

// The float and bool fields of a type tree's top node, dotted paths hashed, sorted by hash; fields
// outside the object (with an instance: outside the instance's size), of variable size or flagged
// not animatable are left out. Script fields take the script bound types.
std::vector<FieldBindingEntry> CollectAnimatableFields(const TypeTree& root, const void* instance = nullptr,
                                                       int instanceSize = 0);

// Type 7 activates the game object above |v| > 0.001; a bool field stores 1 there, else 0; a float
// field stores v; a custom binding serves the rest.
void SetBoundCurveFloatValue(const BoundCurve& bound, float value);
float GetBoundCurveFloatValue(const BoundCurve& bound);
void SetBoundCurveIntValue(const BoundCurve& bound, int instanceID);
int GetBoundCurveIntValue(const BoundCurve& bound);
// Float and bool fields (a script's too) written in place; their owners are told with
// NotifyBoundTargetChanged, once per run of writes to the same object.
bool IsDirectMemoryBinding(const BoundCurve& bound);
void NotifyBoundTargetChanged(Object& target);
// The Animator's curves of its own that no value binds (a humanoid clip's muscle-clip curves) have
// this custom type.
constexpr int kAnimatorSelfCustomType = 8;
bool IsAnimatorSelfBinding(const GenericBinding& binding);
