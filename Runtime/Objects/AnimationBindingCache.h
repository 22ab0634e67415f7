#pragma once
// Turns what an animation curve names by numbers (a GenericBinding) into a BoundCurve on a given
// transform's game object: a float or bool field inside a component, the game object's active
// flag, or a property of a custom binding another module registered. Fields are found in a table
// per component class, sorted by the CRC-32 of each animatable field's dotted path and built once
// from the first component's type tree. The value accessors write and read through a BoundCurve.
// Main thread only.

#include <cstdint>
#include <vector>

class IAnimationBinding;
class Object;
class TypeTree;
struct BoundCurve;
struct GenericBinding;
namespace Orvun
{
class Component;
}

// One animatable field of a class: its path hash, byte offset and bound type (5 float, 6 bool).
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

private:
    struct FieldTable;

    int BindCustom(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out) const;
    int BindClass(const GenericBinding& binding, Orvun::Component& transform, BoundCurve& out);
    static FieldTable* BuildFieldBindingTable(int classID, Object& object);
    static int FindFieldBinding(const FieldTable& table, const GenericBinding& binding, void* base, Object& target,
                                BoundCurve& out);

    std::vector<Registration> m_Registrations;
    std::vector<IAnimationBinding*> m_BindingsByType;
    std::vector<FieldTable*> m_ClassTables;
    uint32_t m_IsActiveHash;
};

// The process's cache, made on first use. The runtime's cleanup frees it with its class tables, as
// does whatever tears the object model down; the modules' bindings have left it by then.
AnimationBindingCache& GetAnimationBindingCache();
void DestroyAnimationBindingCache();

// The float and bool fields of a type tree's top node, dotted paths hashed, sorted by hash; fields
// outside the object, of variable size or flagged not animatable are left out.
std::vector<FieldBindingEntry> CollectAnimatableFields(const TypeTree& root);

// Type 7 activates the game object above |v| > 0.001; a bool field stores 1 there, else 0; a float
// field stores v; a custom binding serves the rest.
void SetBoundCurveFloatValue(const BoundCurve& bound, float value);
float GetBoundCurveFloatValue(const BoundCurve& bound);
void SetBoundCurveIntValue(const BoundCurve& bound, int instanceID);
int GetBoundCurveIntValue(const BoundCurve& bound);
// Float and bool fields written in place; their owners are told with NotifyBoundTargetChanged,
// once per run of writes to the same object.
bool IsDirectMemoryBinding(const BoundCurve& bound);
void NotifyBoundTargetChanged(Object& target);
// The Animator's curves of its own that no value binds (a humanoid clip's muscle-clip curves) have
// this custom type.
constexpr int kAnimatorSelfCustomType = 8;
bool IsAnimatorSelfBinding(const GenericBinding& binding);
