#pragma once
// The raycast service over the physics scene, for the particle collision modules. Batches may run
// on several worker threads at once while the scene is not stepping; each shape's ray test is
// serialised by the service's counting lock.

#include "Runtime/Core/Threads/Benaphore.h"
#include "Runtime/Objects/IRaycast.h"

class PhysXRaycast : public IRaycast
{
public:
    size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments, dynamic_array<RaycastBatchHit>& hits,
                          uint32_t layerMask, bool staticOnly, RaycastBatchScratch& scratch) override;
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastServiceHit& hit) override;

private:
    Benaphore m_Lock;
};
