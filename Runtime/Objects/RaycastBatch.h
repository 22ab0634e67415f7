#pragma once
// The geometry the raycast service uses to cull a batch of segments against the boxes of
// candidate colliders before it asks the physics engine.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBMinMax.h"

struct RaycastBatchSegment
{
    uint32_t userValue;
    Vector3f a;
    Vector3f b;
};

// The box around both points of every segment; with no segments it stays empty (inverted).
AABBMinMax ComputeSegmentBatchBounds(const RaycastBatchSegment* segments, size_t count);
// True at the first box that overlaps or touches the segment's box on every axis.
bool SegmentBoxOverlapsAny(const RaycastBatchSegment& segment, const AABB* boxes, size_t count);
