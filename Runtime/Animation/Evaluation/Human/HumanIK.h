#pragma once
// The solvers of the IK pass: the look-at aim of one joint, and for one limb (top, middle and end
// node of a leg or an arm) a stretch that lengthens it a little as its target nears full reach and
// a two-bone solver that bends the middle joint and aims the top joint at a goal. The limb solvers
// work in place on a local pose and its global pose, whose top-to-end chain must be current. None
// allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"

namespace kelvara
{
// A node's rotation in its axes frame and back (the two are inverse for unit rotations); a node
// without axes has the node's own frame.
float4 HumanGetAxesRotation(const Human& human, int32_t node, const float4& q);
float4 HumanGetNodeRotation(const Human& human, int32_t node, const float4& q);

// The rotation, weighted by weight's third lane, that turns the joint so that the look point (the
// origin moved back along look axis, taken in look frame, by its distance to target) lines up with
// target. Only the joint's position is read. A look point or target on the joint gives identity.
void HumanAimVector(float4& result, const xform& joint, const float4& origin, const float4& lookFrame,
                    const float4& lookAxis, const float4& target, const float4& weight);

// The middle and end local translations scaled by up to 1 + stretch as the target's distance from
// the top passes 1 - stretch of the limb's length.
void LimbStretch(int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global);
// Moves the end toward goal by weight (clamped to 0..1). A straight limb bends about the middle
// bone's own z axis; a limb with a zero-length segment is left as it is.
void TwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float weight,
               SkeletonPose& local, SkeletonPose& global);
}  // namespace kelvara
