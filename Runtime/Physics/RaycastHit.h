#pragma once
// The native hit record of the physics queries. The scripts' record has the same fields in the same
// order, so records are copied into managed arrays as they are and the collider converted after.

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;
struct NxRaycastHit;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID = 0;
    float distance = 0.0f;
    Vector2f barycentric;  // sweeps: (0, 0)
    Collider* collider = nullptr;
};

// Point, normal, face, distance and barycentric values of the kit's hit; the collider is the hit
// shape's user data.
void ConvertKitHit(const NxRaycastHit& kitHit, RaycastHit& hit);
