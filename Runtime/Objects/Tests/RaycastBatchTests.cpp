/*
 * Checks the box around a batch of segments and the overlap test of one segment's box against a
 * list of boxes, including empty input for both.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/RaycastBatch.h"

namespace
{
const RaycastBatchSegment kSegment = {7, Vector3f(0, 0, 0), Vector3f(2, -2, 4)};

TEST(RaycastBatchTest, BoundsHoldBothPointsOfEverySegment)
{
    AABBMinMax one = ComputeSegmentBatchBounds(&kSegment, 1);
    // y runs from 0 down to -2, so on that axis the minimum comes from the segment's second point.
    EXPECT_EQ(Vector3f(0, -2, 0), one.m_Min);
    EXPECT_EQ(Vector3f(2, 0, 4), one.m_Max);

    const RaycastBatchSegment two[] = {kSegment, {8, Vector3f(-1, 5, 1), Vector3f(0, 0, 9)}};
    AABBMinMax both = ComputeSegmentBatchBounds(two, 2);
    EXPECT_EQ(Vector3f(-1, -2, 0), both.m_Min);
    EXPECT_EQ(Vector3f(2, 5, 9), both.m_Max);

    EXPECT_TRUE(ComputeSegmentBatchBounds(nullptr, 0).IsEmpty()) << "no segments leave the box inverted";
}

TEST(RaycastBatchTest, ASegmentOverlapsBoxesThatTouchItsBox)
{
    // The box is given by centre and half sizes: x spans 2 to 4 and meets the segment's box at 2,
    // while apart starts at 2.01.
    const AABB touching(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
    const AABB apart(Vector3f(3.01f, 0, 0), Vector3f(1, 1, 1));
    const AABB inside(Vector3f(1, -1, 2), Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_TRUE(SegmentBoxOverlapsAny(kSegment, &touching, 1));
    EXPECT_FALSE(SegmentBoxOverlapsAny(kSegment, &apart, 1));
    const AABB boxes[] = {apart, inside};
    EXPECT_TRUE(SegmentBoxOverlapsAny(kSegment, boxes, 2));
    EXPECT_FALSE(SegmentBoxOverlapsAny(kSegment, boxes, 1));
    EXPECT_FALSE(SegmentBoxOverlapsAny(kSegment, nullptr, 0));
}
}  // namespace
