/*
 * Culls segments by box against box alone, so an overlap does not prove that the segment itself
 * meets the box.
 */
#include "Runtime/Objects/RaycastBatch.h"

AABBMinMax ComputeSegmentBatchBounds(const RaycastBatchSegment* segments, size_t count)
{
    AABBMinMax bounds;
    for (size_t i = 0; i < count; ++i)
    {
        bounds.Encapsulate(segments[i].a);
        bounds.Encapsulate(segments[i].b);
    }
    return bounds;
}

bool SegmentBoxOverlapsAny(const RaycastBatchSegment& segment, const AABB* boxes, size_t count)
{
    // From a = (4,0,0) to b = (0,0,0), half is (-2,0,0); Abs makes the extent 2 around the centre
    // (2,0,0).
    const Vector3f half = (segment.b - segment.a) * 0.5f;
    const AABB segmentBox(segment.a + half, Abs(half));
    for (size_t i = 0; i < count; ++i)
    {
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    }
    return false;
}
