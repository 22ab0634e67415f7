#pragma once
// The curve records of a clip: rotation curves (with their packed stored form), position and
// scale curves, float property curves and object-reference curves. Each names the transform it
// animates by its path; property curves add the property, the component's class and, for
// script components, the script. A new record has no keys and clamps on both sides.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/CompressedQuaternionCurve.h"
#include "Runtime/Mono/MonoScript.h"

// The stored name of the packed rotation curve; the core's packing is the only one.
typedef CompressedQuaternionCurve CompressedAnimationCurve;

struct Vector3Curve
{
    DECLARE_SERIALIZE(Vector3Curve)
    AnimationCurveVec3 curve;
    std::string path;
    // As QuaternionCurve::hash.
    uint32_t hash = 0;
};

struct FloatCurve
{
    DECLARE_SERIALIZE(FloatCurve)
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;
};

struct PPtrKeyframe
{
    DECLARE_SERIALIZE(PPtrKeyframe)
    float time = 0;
    PPtr<Object> value;
};

struct PPtrCurve
{
    DECLARE_SERIALIZE(PPtrCurve)
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    std::vector<PPtrKeyframe> curve;
};

template <class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(path);
}

template <class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(attribute);
    TRANSFER(path);
    TRANSFER(classID);
    TRANSFER(script);
}

template <class TransferFunction>
void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    TRANSFER(time);
    TRANSFER(value);
}

template <class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(curve);
    TRANSFER(attribute);
    TRANSFER(path);
    TRANSFER(classID);
    TRANSFER(script);
}
