#pragma once
// The IK pass over a retargeted human skeleton and its solvers. The pass turns the spine, chest,
// neck, head and eyes toward the look-at position, pulls each limb's end toward its goal position
// (with a little stretch near full reach) and turns each limb's end bone toward its goal rotation;
// weights are clamped to 0..1 and unmapped bones skipped. The solvers: the look-at aim of one joint,
// and for one limb (top, middle and end node of a leg or an arm) the stretch and a two-bone solver
// that bends the middle joint and aims the top joint at a goal; they work in place on a local pose
// and its global pose, whose top-to-end chain must be current. Only the chains touched are
// refreshed; nothing allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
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

// The goal's end bone takes global rotation q, and its chain's middle bone the twist that brings.
// The end bone's parent's global must be current; the chain's globals are current afterwards.
void HumanSetGoalEnd(const Human& human, const float4& q, int goal, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);

// Look-at, then position goals, then rotation goals. global must match local on entry; the
// touched chains match on exit.
void HumanFullBodyIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);
}  // namespace kelvara
