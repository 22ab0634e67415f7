#pragma once
// Ray as an origin and a direction; points along it are origin + direction * t.

#include "Runtime/Core/Math/Vector3f.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    constexpr Ray() : origin(), direction(0.0f, 0.0f, 1.0f) {}
    constexpr Ray(const Vector3f& inOrigin, const Vector3f& inDirection) : origin(inOrigin), direction(inDirection) {}

    Vector3f GetPoint(float t) const { return origin + direction * t; }
};
