#pragma once
// The 134 curve slots a muscle clip animates (motion and body root, four IK goals, 52 body muscles,
// 40 finger muscles), their names, the turning of a state's normalized time into clip time, and
// the sampling of root, motion and goal transforms out of a clip. The name tables are built once
// at start-up and only read afterwards.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"

namespace kelvara
{
enum MuscleClipCurveSlot
{
    kMotionCurveSlot = 0,
    kRootCurveSlot = 7,
    kGoalCurveSlot = 14,
    kBodyMuscleCurveSlot = 42,
    kLeftFingerCurveSlot = 94,
    kRightFingerCurveSlot = 114,
    kMuscleClipCurveCount = 134,
};
static_assert(kMuscleClipCurveCount == ClipMuscleConstant::kIndexCount, "one index per curve slot");

constexpr int kMuscleClipCurveNameSize = 128;

struct MuscleClipCurveHash
{
    int32_t slot;
    uint32_t hash;
};

// Builds the name and hash tables; run once by the animation module's start-up.
void InitMuscleClipCurveNames();
const char* GetMuscleClipCurveName(int slot);
// kMuscleClipCurveCount entries sorted by hash, increasing.
const MuscleClipCurveHash* GetMuscleClipCurveHashTable();

// The clip time in seconds of normalized state time t. normalizedTime receives the clip's
// normalized time after reversal: for a looping clip the fractional part of t + cycle offset,
// which keeps the sign of that sum; else t clamped to 0..1, without the offset. cycles receives
// the whole part of t + cycle offset.
float ComputeClipTime(float t, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& normalizedTime, float& cycles);

// Transforms read from seven slots each (translation, then rotation); a slot without a curve
// keeps its identity value. The rotation is normalized and the scale is 1.
void SampleClipMotionX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time);
void SampleClipRootX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time);
void SampleClipGoalX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time, int goal);

// A pose from sampled curve values (values[i] is clip curve i), or from the start values of the
// clip's value deltas: root, goal transforms and muscles; the motion slots are not read, and goal
// scales and weights keep their values.
void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
void HumanPoseFromValueDeltaStarts(const ClipMuscleConstant& constant, HumanPose& pose);

// Streamed, dense and constant curves of the constant's clip.
uint32_t GetMuscleClipCurveCount(const ClipMuscleConstant& constant);
}  // namespace kelvara
