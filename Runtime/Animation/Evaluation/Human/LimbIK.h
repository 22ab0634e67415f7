#pragma once
// The solvers of one limb (top, middle and end node of a leg or an arm): a stretch that lengthens
// the limb a little as its target nears full reach, and a two-bone solver that bends the middle
// joint and aims the top joint at a goal. Both work in place on a local pose and its global pose,
// whose top-to-end chain must be current, and allocate nothing.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"

namespace kelvara
{
// The middle and end local translations scaled by up to 1 + stretch as the target's distance from
// the top passes 1 - stretch of the limb's length.
void LimbStretch(int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global);
// Moves the end toward goal by weight (clamped to 0..1). A straight limb bends about the middle
// bone's own z axis; a limb with a zero-length segment is left as it is.
void TwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float weight,
               SkeletonPose& local, SkeletonPose& global);
}  // namespace kelvara
