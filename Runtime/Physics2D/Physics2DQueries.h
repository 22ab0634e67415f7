#pragma once
// What the 2D queries answer. Depth is the world z of a collider's transform (the world itself has
// none); every query accepts a collider once, however many shapes it has.

#include "Runtime/Core/Math/Vector2f.h"

class Collider2D;

struct RaycastHit2D
{
    Vector2f point;   // world
    Vector2f normal;  // world
    // Of the segment; the distance along the ray for an infinite ray; the ray parameter over the
    // distance for a ray intersection.
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
};
