/*
 * Pairs a centre with a radius stored unchecked; the default is a point at the origin.
 */
#pragma once
// Sphere as centre and radius.

#include "Runtime/Core/Math/Vector3f.h"

struct Sphere
{
    Vector3f center;
    float radius;

    constexpr Sphere() : center(), radius(0.0f) {}
    constexpr Sphere(const Vector3f& inCenter, float inRadius) : center(inCenter), radius(inRadius) {}
};
