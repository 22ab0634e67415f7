#pragma once
// Plane as a normal and a distance: p lies in front when Dot(normal, p) + distance >= 0 and behind
// when the sum is below 0.

#include "Runtime/Core/Math/Vector3f.h"

struct Plane
{
    Vector3f normal;
    float distance;

    constexpr Plane() : normal(), distance(0.0f) {}
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};
