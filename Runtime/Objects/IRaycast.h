#pragma once
// The raycast service of the 3D physics module. The module sets it when it is created; null means
// the module is absent and callers skip its work.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/RaycastBatch.h"

// A hit of the service. The receiver is the collider's rigid body, or the collider itself when it
// has none.
struct RaycastServiceHit
{
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    int receiverInstanceID = 0;
};

// The nearest hit of one segment of a batch; segmentIndex is its position in the input.
struct RaycastBatchHit
{
    int segmentIndex = 0;
    Vector3f point;
    Vector3f normal;
    int colliderInstanceID = 0;
    int receiverInstanceID = 0;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Several batches may run at once from worker threads while the physics scene is not stepping.
    // Writes at most hits.size() hits, in segment order, skipping triggers; → the number written.
    virtual size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments,
                                  dynamic_array<RaycastBatchHit>& hits, uint32_t layerMask, bool staticOnly) = 0;
    // Main thread. The direction is of unit length.
    virtual bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastServiceHit& hit) = 0;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* module);
