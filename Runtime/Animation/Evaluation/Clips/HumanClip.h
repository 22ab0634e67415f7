#pragma once
// A humanoid leaf clip turned into its pose and root motion: the clip's body root split into what
// moves the character and what stays in the body, feet measured for clips whose height follows the
// feet, the transform of one body part predicted at a target time, the loop pose of looping clips
// and the mirror. A pure function over caller-owned records; it neither allocates nor fails.

#include "Runtime/Animation/Evaluation/Clips/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"

namespace kelvara
{
// values are the clip's curves sampled at the input's time; the clip memory serves the samples at
// the target time. The output's previous root and feet must already hold the clip's root and feet
// at the previous time. Writes m_DX, m_MotionX, m_PrevLeftFootX, m_PrevRightFootX and m_TargetX,
// and the pose's root, goal transforms and muscles; the other parts are left as they are.
void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                       MotionOutput& output, HumanPose& pose, ClipMemory& clipMemory);
}  // namespace kelvara
