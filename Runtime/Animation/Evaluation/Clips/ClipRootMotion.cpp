/*
 * Computes how far a clip moves the root between two evaluations. State times become clip times,
 * the transforms sampled there are reduced to motion frames against the clip's raw start, and the
 * delta is taken between those frames, with the start and stop frames bridging a loop wrap. The
 * functions keep no state of their own, but sampling moves the read cursor in the caller's
 * ClipMemory.
 */
#include "Runtime/Animation/Evaluation/Clips/ClipRootMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kHalfPi = 1.57079637f;
// Half turns beyond this act as half a full turn, where tan would overflow.
constexpr float kLargestHalfAngle = 1.5707954f;

// A turn about Y as a quaternion: normalizing (0, tan h, 0, 1) gives (0, sin h, 0, cos h) for half
// angle h. 90 degrees gives tan h = 1 and so about (0, 0.707, 0, 0.707).
Float4 OrientationOffset(float degrees)
{
    const float a = degrees * kDegreesToRadians;
    const float sign = a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f);
    // Adding and taking away kHalfPi cancels except for float rounding, so simplifying it can
    // change the last bits of the result.
    float h = sign * ((std::fabs(a) * 0.5f + kHalfPi) - kHalfPi);
    h = std::min(kLargestHalfAngle, std::max(-kLargestHalfAngle, h));
    return Normalize(Float4{0, std::tan(h), 0, 1});
}
}  // namespace

float ComputeClipMotionTime(const ClipMuscleConstant& constant, const ClipMotionInput& input, float time,
                            float& normalizedTime)
{
    float cycles;
    return ComputeClipTime(time, constant.m_StartTime, constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset,
                           constant.m_LoopTime, input.m_Reverse, normalizedTime, cycles);
}

// For each part the keep setting first makes the value relative to the start, then the loop blend
// setting replaces it with a constant, so this order matters. With start height 1 and x at 1.5,
// keeping gives 0.5; blending as well gives 0, and blending alone gives 1. Level and orientation
// offset are added in every case.
xform ComputeMotionFrame(const ClipMuscleConstant& constant, const xform& x, const xform& start)
{
    xform frame = x;
    const Float4 startTurn = VerticalProjection(Load(start.q));
    Float4 q = VerticalProjection(Load(x.q));
    if (constant.m_KeepOriginalOrientation)
        q = Multiply(Conjugate(startTurn), q);
    if (constant.m_LoopBlendOrientation)
        q = constant.m_KeepOriginalOrientation ? Float4{0, 0, 0, 1} : startTurn;
    Store(frame.q, Multiply(q, OrientationOffset(constant.m_OrientationOffsetY)));

    if (constant.m_KeepOriginalPositionY)
        frame.t.y -= start.t.y;
    if (constant.m_LoopBlendPositionY)
        frame.t.y = constant.m_KeepOriginalPositionY ? 0.0f : start.t.y;
    frame.t.y += constant.m_Level;

    if (constant.m_KeepOriginalPositionXZ)
    {
        frame.t.x -= start.t.x;
        frame.t.z -= start.t.z;
    }
    if (constant.m_LoopBlendPositionXZ)
    {
        frame.t.x = constant.m_KeepOriginalPositionXZ ? 0.0f : start.t.x;
        frame.t.z = constant.m_KeepOriginalPositionXZ ? 0.0f : start.t.z;
    }
    return frame;
}

xform ComputeRootDelta(const ClipMuscleConstant& constant, const ClipMotionInput& input, float normalizedTime,
                       float previousNormalizedTime, const xform& previous, const xform& current,
                       const xform& start, const xform& stop)
{
    xform delta;
    const float d = normalizedTime - previousNormalizedTime;
    // Without movement the delta stays as constructed, which avoids the rounding of composing a
    // frame with its own inverse. A looping clip compares clip positions, any other the state
    // times.
    const bool still = constant.m_LoopTime ? normalizedTime == previousNormalizedTime
                                           : input.m_Time == input.m_PreviousTime;
    // A jump of more than half the clip is read as a wrap, so one step must cover less than half
    // the clip. Going from 0.9 to 0.1 gives d = -0.8, a forward wrap; from 0.1 to 0.9 gives 0.8, a
    // backward one. With the start at 0, the stop at 10 and a move from 9 to 1, the current frame
    // is carried to 11 and the delta is 2.
    if (!constant.m_LoopTime || std::fabs(d) <= 0.5f)
    {
        if (!still)
            delta = InverseCompose(previous, current);
    }
    else if (d < -0.5f)
        // Forward past the end: to the stop, then on from the start.
        delta = InverseCompose(previous, Compose(XformMulInverse(stop, start), current));
    else
        delta = InverseCompose(previous, Compose(XformMulInverse(start, stop), current));

    // Blended parts carry no root motion, so whatever the composition left in them is dropped.
    if (constant.m_LoopBlendPositionY)
        delta.t.y = 0;
    if (constant.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0;
        delta.t.z = 0;
    }
    if (constant.m_LoopBlendOrientation)
        delta.q = float4{0, 0, 0, 1};
    Store(delta.q, VerticalProjection(Load(delta.q)));
    return delta;
}

void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input,
                               MotionOutput& output, ClipMemory& clipMemory)
{
    output.m_DX = xform();
    output.m_MotionX = xform();
    // The outputs are reset before this return, so a clip without motion curves leaves no stale
    // delta behind.
    if (constant.m_IndexArray[kMotionCurveSlot] == -1)
        return;
    float previousNormalized, normalized;
    const float previousTime = ComputeClipMotionTime(constant, input, input.m_PreviousTime, previousNormalized);
    const float time = ComputeClipMotionTime(constant, input, input.m_Time, normalized);
    xform previous, current;
    // The previous time goes first because the streamed cursor advances cheaply but starts over
    // when time falls.
    SampleClipMotionX(previous, constant, clipMemory, previousTime);
    SampleClipMotionX(current, constant, clipMemory, time);

    const xform& start = constant.m_MotionStartX;
    // Every call takes the raw start, not startFrame, whose offset is already removed and would no
    // longer match the raw samples.
    const xform startFrame = ComputeMotionFrame(constant, start, start);
    const xform stopFrame = ComputeMotionFrame(constant, constant.m_MotionStopX, start);
    const xform previousFrame = ComputeMotionFrame(constant, previous, start);
    const xform currentFrame = ComputeMotionFrame(constant, current, start);
    output.m_DX = ComputeRootDelta(constant, input, normalized, previousNormalized, previousFrame, currentFrame,
                                   startFrame, stopFrame);
    output.m_MotionX = currentFrame;
    output.m_MotionStartX = startFrame;
    output.m_MotionStopX = stopFrame;
}

void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipMotionInput& input,
                                 MotionOutput& output, ClipMemory& clipMemory)
{
    float normalized;
    // One clip time serves all three samples, so the feet and the root belong to the same instant.
    const float time = ComputeClipMotionTime(constant, input, input.m_PreviousTime, normalized);
    SampleClipRootX(output.m_PrevRootX, constant, clipMemory, time);
    SampleClipGoalX(output.m_PrevLeftFootX, constant, clipMemory, time, kLeftFootGoal);
    SampleClipGoalX(output.m_PrevRightFootX, constant, clipMemory, time, kRightFootGoal);
}
}  // namespace kelvara
