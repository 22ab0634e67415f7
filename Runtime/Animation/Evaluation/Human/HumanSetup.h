#pragma once
// The once-per-avatar completion of a Human from its T-pose (masses of unmapped bones, body root and
// scale, bone axes, colliders), and the body root of any pose that retargeting places the hips by.

#include "Runtime/Animation/Evaluation/Human/Human.h"

namespace kelvara
{
// Moves the mass of unmapped optional bones onto the bones that carry them.
void HumanAdjustMass(Human& human);
// The mass centre of one bone in a global pose of the human skeleton.
float4 HumanBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone);
// The body rotation of a global pose relative to the T-pose's (m_RootX).
float4 HumanBodyOrientation(const Human& human, const SkeletonPose& globalPose);
// Mass centre and body rotation of a global pose.
xform HumanComputeRootX(const Human& human, const SkeletonPose& globalPose);
// Root, scale, the human's local reference pose and every mapped bone's axes from the global T-pose.
void HumanSetupAxes(Human& human, const SkeletonPose& globalPose);
// Every mapped finger bone's axes from the global T-pose, left hand first, each phalanx aimed at
// its neighbour along the finger.
void HumanSetupFingerAxes(Human& human, const SkeletonPose& globalPose);
// One collider per mapped bone, in bone order, sized from the T-pose.
void HumanSetupColliders(Human& human, const SkeletonPose& globalPose);
}  // namespace kelvara
