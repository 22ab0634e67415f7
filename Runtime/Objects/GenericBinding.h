#pragma once
// What an animation curve animates, by numbers: the hash of the animated transform's path, the
// hash of the property (or the value a custom binding packs into it), the component's class, the
// script for script properties, the custom binding type and whether the curve holds object
// references. Clips keep these; binding turns one, on a given object, into a BoundCurve.

#include <cstdint>

#include "Runtime/Objects/PPtr.h"

class IAnimationBinding;

struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// Bound types of a BoundCurve.
enum BoundCurveType
{
    kUnboundCurve = 0,
    kBoundFloatField = 5,
    kBoundBoolField = 6,
    kBoundGameObjectActive = 7,
    // A script's float or bool field: the component's managed instance is pinned but may be
    // released or replaced, so the target pointer holds the field's offset, applied at every access
    // to the instance the component has then, and only while it is of the class the offset was found in.
    kBoundScriptFloatField = 8,
    kBoundScriptBoolField = 9,
    // 20 to 24: the custom binding type of a custom binding.
};

// A GenericBinding bound to one object: where its values go and who serves them.
struct BoundCurve
{
    // The field's address, a script field's offset, or for a custom binding a value of its own (see
    // the custom value).
    void* targetPtr = nullptr;
    int boundType = kUnboundCurve;
    IAnimationBinding* customBinding = nullptr;
    // The component, script component or game object that owns the property.
    Object* targetObject = nullptr;
    // For a script's field, the script class whose layout gave its offset.
    const void* scriptClass = nullptr;

    // Custom bindings keep a 32-bit value (an index, a packed property) where a field binding
    // keeps the field's address.
    uint32_t GetCustomValue() const { return uint32_t(reinterpret_cast<uintptr_t>(targetPtr)); }
    void SetCustomValue(uint32_t value) { targetPtr = reinterpret_cast<void*>(uintptr_t(value)); }
};

// Bind results: the pseudo class IDs of a bound bool and float; -1 when nothing was bound.
constexpr int kBindBoolValue = 100001;
constexpr int kBindFloatValue = 100002;
constexpr int kBindNothing = -1;
