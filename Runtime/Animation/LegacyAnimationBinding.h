#pragma once
// How a legacy clip's curves reach what they animate: a curve names its target by transform path,
// class ID, attribute and (for scripts) script; binding turns that key into a direct target (a
// transform channel, a raw float or bool field, a blend-shape weight, a game object's activity or
// a renderer's material property) written through without string work per frame.

#include <cstdint>
#include <string>

class Object;
class Transform;
namespace Orvun
{
class Component;
}

// Bound kinds: the low four bits of LegacyBoundCurve::type.
enum LegacyBoundKind
{
    kLegacyUnbound = 0,
    kLegacyLocalPosition = 1,
    kLegacyLocalRotation = 2,
    kLegacyLocalScale = 3,
    kLegacyFloatField = 5,
    kLegacyBoolField = 6,
    kLegacyBlendShape = 7,
    kLegacyGameObjectActive = 8,
    kLegacyMaterialReference = 9,
    kLegacySpriteReference = 10,
    kLegacyMaterialFloat = 11,
    kLegacyMaterialColor = 12,
    kLegacyMaterialScaleOffset = 13,
};

// One bound target. value is the field's address (kinds 1-3, 5, 6; for a script's field, bit 4 of
// type set, its offset in the managed instance), the material index (11-13) or unused (the target
// object serves, 7 and 8). type holds the kind in bits 0-3, a blend-shape channel in bits 4 and
// up, a material component in bits 28-29; the material property's ID is
// kept whole beside it (built-in property IDs do not fit into the type's bits).
struct LegacyBoundCurve
{
    int targetInstanceID = 0;
    intptr_t value = 0;
    uint32_t type = kLegacyUnbound;
    uint32_t mask = 0;
    Object* targetObject = nullptr;
    int propertyID = -1;

    int Kind() const { return int(type & 0xF); }
};

struct LegacyBindingKey
{
    std::string path;
    int classID = 0;
    std::string attribute;
    Object* script = nullptr;
    uint32_t hash = 0;

    bool operator==(const LegacyBindingKey& other) const
    {
        return hash == other.hash && classID == other.classID && script == other.script && path == other.path &&
               attribute == other.attribute;
    }
};

struct LegacyBindingKeyHasher
{
    size_t operator()(const LegacyBindingKey& key) const { return key.hash; }
};

// The classic ELF hash over the text's signed bytes.
uint32_t ElfHash(const std::string& text);
// ELF(path) ^ 4 ^ ELF(attribute); below 2 it is 2, so 0 can mean "not computed yet".
uint32_t LegacyBindingHash(const std::string& path, const std::string& attribute);

// The object a key's curve writes to, found from the root component's transform; null when the
// path, the component or the renderer is missing.
Object* FindBindingTarget(Transform& root, const std::string& path, int classID, Object* script);
// The target's field or property that the attribute names; false (kind 0) when there is none.
bool ResolveBindingAttribute(int classID, Object& target, const std::string& attribute, intptr_t& value,
                             uint32_t& type, int& propertyID);
// Resolves one key from the root component's transform.
bool BindCurveKey(const LegacyBindingKey& key, Orvun::Component& root, LegacyBoundCurve& out);
// Writes one float; false when nothing was written (kinds 0, 9, 10, a missing material).
bool WriteBoundCurveValue(const LegacyBoundCurve& bound, float value);
// Tells an object whose stored fields were written directly (kinds 5 and 6) to apply them.
void NotifyBoundObject(const LegacyBoundCurve& bound);

// The type trees the generic field lookup reads, per class; scripts' trees are never kept.
void ClearBindingTypeTreeCache();
