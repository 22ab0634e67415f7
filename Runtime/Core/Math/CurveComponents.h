#pragma once
// The floats of a curve key's value one by one, so that one per-component loop serves float,
// Vector3 and quaternion curves alike.

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

template <class T>
struct CurveComponents;
template <>
struct CurveComponents<float>
{
    static constexpr int kCount = 1;
    static float& At(float& value, int) { return value; }
    static float At(const float& value, int) { return value; }
};
template <>
struct CurveComponents<Vector3f>
{
    static constexpr int kCount = 3;
    static float& At(Vector3f& value, int i) { return value[i]; }
    static float At(const Vector3f& value, int i) { return value[i]; }
};
template <>
struct CurveComponents<Quaternionf>
{
    static constexpr int kCount = 4;
    static float& At(Quaternionf& value, int i) { return value[i]; }
    static float At(const Quaternionf& value, int i) { return value[i]; }
};
