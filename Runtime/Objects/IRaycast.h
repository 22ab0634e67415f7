#pragma once
// The raycast service of the 3D physics module. The module sets it when it is created; null means
// the module is absent and callers skip its work.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Objects/RaycastBatch.h"

class NxShape;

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

// What a batch query works in: the shapes near the batch and their boxes. The caller owns it, so
// that room reserved beside its other arrays keeps a query on a worker thread off every allocator.
struct RaycastBatchScratch
{
    // At most this many shapes near a batch are tested; the others are not.
    static constexpr uint32_t kMaxCandidates = 256;
    void Reserve()
    {
        shapes.reserve(kMaxCandidates);
        boxes.reserve(kMaxCandidates);
    }
    dynamic_array<NxShape*> shapes;
    dynamic_array<AABB> boxes;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Several batches may run at once from worker threads while the physics scene is not stepping.
    // Writes at most hits.size() hits, in segment order, skipping triggers; → the number written.
    // Each concurrent batch has a scratch of its own.
    virtual size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments,
                                  dynamic_array<RaycastBatchHit>& hits, uint32_t layerMask, bool staticOnly,
                                  RaycastBatchScratch& scratch) = 0;
    // Main thread. The direction is of unit length.
    virtual bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastServiceHit& hit) = 0;
};

IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* module);
