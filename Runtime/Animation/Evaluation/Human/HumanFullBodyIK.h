#pragma once
// The full-body IK pass over a retargeted human skeleton: the spine, chest, neck, head and eyes
// turned toward the look-at position, each limb's end pulled toward its goal position (with a
// little stretch near full reach), and each limb's end bone turned toward its goal rotation.
// Weights are clamped to 0..1; unmapped bones are skipped. It works in place on a local pose and
// its matching global pose, refreshing only the chains it touches, and allocates nothing.

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"

namespace kelvara
{
// The goal's end bone takes global rotation q, and its chain's middle bone the twist that brings.
// The end bone's parent's global must be current; the chain's globals are current afterwards.
void HumanSetGoalEnd(const Human& human, const float4& q, int goal, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);

// Look-at, then position goals, then rotation goals. global must match local on entry; the
// touched chains match on exit.
void HumanFullBodyIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch);
}  // namespace kelvara
