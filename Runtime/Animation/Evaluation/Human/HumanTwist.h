#pragma once
// The limb twist pass: each limb's parent bone takes a share (the human's twist setting) of the
// twist of its child's rotation, so that a forearm or shin turns with the hand or foot instead of
// the wrist or ankle taking all of it, while the child keeps its rotation. Nothing here allocates.

#include "Runtime/Animation/Evaluation/Human/Human.h"

namespace kelvara
{
// The parent's twist becomes setting.x times the twist of the child's rotation relative to the
// parent's parent, its bone axis as before; the child's rotation relative to the parent's parent
// is kept. local is the human skeleton's local pose, scratch any pose of that skeleton. A limb
// with an unmapped bone is left.
void HumanTwistLimb(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone,
                    const float4& setting);
// After a goal set the end bone's rotation: the chain's middle bone takes all the twist of the end
// bone's rotation relative to the chain's top, and the end bone keeps that rotation.
void HumanTwistGoalChain(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone);
// The eight limb pairs, arms then legs, each lower pair before the upper.
void HumanTwistPass(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
}  // namespace kelvara
