#pragma once
// The root motion of one leaf clip: the reduction of a root transform to what root motion carries
// (the motion frame, after the clip's bake and keep settings, level and orientation offset), the
// root delta between two evaluations with its handling of one loop wrap, and the evaluators that
// fill a MotionOutput for generic avatars and capture a humanoid's previous root and feet. Pure
// functions over caller-owned records; none allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"

namespace kelvara
{
// Built by the caller for each leaf.
struct ClipMotionInput
{
    // Normalized state times (1 = one clip length) now and at the previous evaluation.
    float m_Time = 0;
    float m_PreviousTime = 0;
    // 0 root, 1 body, 2 left foot, 3 right foot, 4 left hand, 5 right hand.
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    bool m_Reverse = false;
    bool m_Mirror = false;
    // Added to the clip's own cycle offset.
    float m_CycleOffset = 0;
};

// The clip time of a normalized state time of the input; normalizedTime receives the clip's
// normalized time after reversal.
float ComputeClipMotionTime(const ClipMuscleConstant& constant, const ClipMotionInput& input, float time,
                            float& normalizedTime);

// The part of root transform x that root motion carries; start is the clip's start frame, whose
// raw translation and vertical turn are used. The scale is left as it is.
xform ComputeMotionFrame(const ClipMuscleConstant& constant, const xform& x, const xform& start);

// From the previous motion frame to the current one, with the clip's start and stop frames (both
// motion frames), accounting for at most one loop wrap.
xform ComputeRootDelta(const ClipMuscleConstant& constant, const ClipMotionInput& input, float normalizedTime,
                       float previousNormalizedTime, const xform& previous, const xform& current,
                       const xform& start, const xform& stop);

// m_DX and m_MotionX identity; with motion curves also m_MotionStartX and m_MotionStopX. The
// other parts are left as they are.
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input,
                               MotionOutput& output, ClipMemory& clipMemory);
// Root and feet (relative to the root) at the input's previous time.
void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipMotionInput& input,
                                 MotionOutput& output, ClipMemory& clipMemory);
}  // namespace kelvara
