#pragma once
// A human pose's muscles set on the human skeleton's local pose: the muscles of optional bones the
// rig lacks folded into their neighbours, then each bone's and finger's local rotation from its
// muscles. The Hips are left to the retargeting, which places them. Nothing here allocates.
// Retargeting carries a whole pose there.

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"

namespace kelvara
{
// A missing Neck adds into the Head, a missing Chest into the Spine, a missing shoulder partly into
// its upper arm; the folded muscles become 0.
void HumanPoseAdjustForMissingBones(const Human& human, HumanPose& pose);
// One body bone's local rotation from its muscles (0 about an axis it has no muscle for); nothing
// for an unmapped bone.
void HumanBoneSetMuscles(const Human& human, SkeletonPose& localPose, const float* muscles, int bone);
// Bones 1 to 23, then the fingers of each hand the human has.
void HumanPoseToSkeletonMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose);

// The pose carried onto the human skeleton placed at avatar: working receives the source's root,
// the goals of second (of source without it) and the source's muscles, root and goals in avatar
// space at the human's scale (foot goals at the sole); the local pose takes the muscles from the
// reference pose, with the Hips placed relative to the pose's body root. With a second pose its
// body muscles replace the source's at the end. global is scratch.
void RetargetTo(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatar,
                HumanPose& working, SkeletonPose& localPose, SkeletonPose& globalPose);
}  // namespace kelvara
