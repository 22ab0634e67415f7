#pragma once
// Arithmetic on human poses: the root and goal transforms, the 52 body muscles and both hands'
// finger muscles. Look-at values, goal weights and the hands' other fields are left alone. Pure
// functions over caller-owned poses; none allocates. The result of Add, Sub and Weight may be an
// input.

#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"

namespace kelvara
{
void HumanPoseClear(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly = false);
// A part whose bit is clear is cleared.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b);
void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b);
void HumanPoseWeight(HumanPose& result, const HumanPose& a, float weight);
void HumanPoseMirror(HumanPose& pose);
// Across the x = 0 plane: t.x and the rotation's y and z negated.
void MirrorXform(xform& x);
// A goal transform of goal index goal mirrored as HumanPoseMirror mirrors it (before the exchange
// of sides).
void MirrorGoalX(xform& x, int goal);
// Weights that sum below 1 are topped up with the identity rotation.
void HumanPoseBlend(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count);
void HumanPoseLerpMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight);
void HumanPoseAddMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight);
}  // namespace kelvara
