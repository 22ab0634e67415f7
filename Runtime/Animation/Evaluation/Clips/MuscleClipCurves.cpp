/*
 * Maps the fixed curve slots of a muscle clip to names, hashes and values. Readers of a clip go
 * through its index array, which turns a slot into a curve number or -1, and share the same
 * slot-to-transform and slot-to-pose templates, whether the numbers come from live sampling, an
 * array of sampled values or the stored start values. The name and hash tables are file-wide
 * state, filled by InitMuscleClipCurveNames, which has to run before the two getters give useful
 * results.
 */
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"

namespace kelvara
{
namespace
{
constexpr int kXformSlotCount = 7;

char s_Names[kMuscleClipCurveCount][kMuscleClipCurveNameSize];
MuscleClipCurveHash s_Hashes[kMuscleClipCurveCount];

void SetName(int slot, const char* first, const char* second = "", const char* third = "")
{
    // snprintf always terminates and cuts beyond 127 characters.
    std::snprintf(s_Names[slot], kMuscleClipCurveNameSize, "%s%s%s", first, second, third);
}

void SetXformNames(int slot, const char* prefix)
{
    static const char* const kSuffixes[kXformSlotCount] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (int i = 0; i < kXformSlotCount; ++i)
        SetName(slot + i, prefix, kSuffixes[i]);
}

void SetFingerNames(int slot, const char* hand)
{
    for (int f = 0; f < kFingerCount; ++f)
        for (int d = 0; d < kFingerMuscleWordCount; ++d)
        {
            char finger[kMuscleClipCurveNameSize];
            std::snprintf(finger, sizeof(finger), "%s.", GetFingerName(f));
            SetName(slot + kFingerMuscleWordCount * f + d, hand, finger, GetFingerMuscleName(d));
        }
}

// The transform of seven slots from a value source: source(slot, identity value).
template <class Source>
xform XformFromSlots(int slot, Source source)
{
    xform x;
    // Each slot passes its own identity value, so a transform without curves becomes translation 0
    // and rotation (0, 0, 0, 1). The 1 for w also keeps Normalize from receiving a zero quaternion
    // when no rotation curve exists.
    Store(x.t, Float4{source(slot, 0.0f), source(slot + 1, 0.0f), source(slot + 2, 0.0f), 0});
    Store(x.q, Normalize(Float4{source(slot + 3, 0.0f), source(slot + 4, 0.0f), source(slot + 5, 0.0f),
                                source(slot + 6, 1.0f)}));
    return x;
}

xform SampleXform(const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time, int slot)
{
    // Curves are sampled one at a time through the caller's clip memory, which moves its streamed
    // read position to this time. A later sample at an earlier time makes the streamed reading
    // restart from the first frame.
    const Clip* clip = constant.m_Clip.Get();
    const ClipInput input{time};
    return XformFromSlots(slot, [&](int k, float identity) {
        const int32_t curve = constant.m_IndexArray[k];
        return curve == -1 ? identity : SampleClipCurve(*clip, input, clipMemory, uint32_t(curve));
    });
}

template <class Source>
void PoseFromSlots(HumanPose& pose, Source source)
{
    pose.m_RootX = XformFromSlots(kRootCurveSlot, source);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        // Goals follow each other seven slots apart: goal 3 starts at 14 + 7 * 3 = 35 and ends at
        // 41, right before the first body muscle at 42.
        const xform x = XformFromSlots(kGoalCurveSlot + kXformSlotCount * g, source);
        // Translation and rotation are copied one by one because assigning the whole transform
        // would also replace the goal's scale.
        pose.m_GoalArray[g].m_X.t = x.t;
        pose.m_GoalArray[g].m_X.q = x.q;
    }
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        pose.m_DoFArray[m] = source(kBodyMuscleCurveSlot + m, 0.0f);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = source(kLeftFingerCurveSlot + i, 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = source(kRightFingerCurveSlot + i, 0.0f);
    }
}
}  // namespace

void InitMuscleClipCurveNames()
{
    SetXformNames(kMotionCurveSlot, "Motion");
    SetXformNames(kRootCurveSlot, "Root");
    // A goal's slots are named after the first bone of its chain.
    for (int g = 0; g < kHumanGoalCount; ++g)
        SetXformNames(kGoalCurveSlot + kXformSlotCount * g, GetHumanBoneName(GetHumanGoalChain(g)[0]));
    for (int m = 0; m < kHumanMuscleCount; ++m)
        SetName(kBodyMuscleCurveSlot + m, GetMuscleName(m));
    SetFingerNames(kLeftFingerCurveSlot, "LeftHand.");
    SetFingerNames(kRightFingerCurveSlot, "RightHand.");
    // Hashing needs the finished names, so this loop comes after all the setters. Each entry
    // carries its slot, because after the sort its position no longer tells which slot it belongs
    // to.
    for (int i = 0; i < kMuscleClipCurveCount; ++i)
        s_Hashes[i] = {i, CRC32(s_Names[i])};
    std::sort(s_Hashes, s_Hashes + kMuscleClipCurveCount,
              [](const MuscleClipCurveHash& a, const MuscleClipCurveHash& b) { return a.hash < b.hash; });
}

// The slot must lie in 0 to 133; until the tables are built, the name is an empty string.
const char* GetMuscleClipCurveName(int slot) { return s_Names[slot]; }
const MuscleClipCurveHash* GetMuscleClipCurveHashTable() { return s_Hashes; }

float ComputeClipTime(float t, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& normalizedTime, float& cycles)
{
    // With t = 2.25, offset 0.5, loop and reverse, the sum 2.75 gives cycles 2 and fraction 0.75,
    // reversed to 0.25; a clip from 1 to 3 seconds is then read at 1.5. Without loop the same t
    // clamps to 1, reverses to 0 and reads at 1, yet cycles is still 2. A looping t of exactly 1
    // without offset wraps to fraction 0.
    const float fraction = std::modf(t + cycleOffset, &cycles);
    float n = loop ? fraction : std::min(1.0f, std::max(0.0f, t));
    if (reverse)
        n = 1 - n;
    normalizedTime = n;
    return startTime + n * (stopTime - startTime);
}

void SampleClipMotionX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time)
{
    x = SampleXform(constant, clipMemory, time, kMotionCurveSlot);
}

void SampleClipRootX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time)
{
    x = SampleXform(constant, clipMemory, time, kRootCurveSlot);
}

void SampleClipGoalX(xform& x, const ClipMuscleConstant& constant, ClipMemory& clipMemory, float time, int goal)
{
    x = SampleXform(constant, clipMemory, time, kGoalCurveSlot + kXformSlotCount * goal);
}

void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose)
{
    PoseFromSlots(pose, [&](int k, float identity) {
        const int32_t curve = constant.m_IndexArray[k];
        return curve == -1 ? identity : values[curve];
    });
}

void HumanPoseFromValueDeltaStarts(const ClipMuscleConstant& constant, HumanPose& pose)
{
    // Indexed by the same curve numbers as sampled values, so there must be one delta for each
    // curve the index array names.
    const ValueDelta* deltas = constant.m_ValueArrayDelta.data.Get();
    PoseFromSlots(pose, [&](int k, float identity) {
        const int32_t curve = constant.m_IndexArray[k];
        return curve == -1 ? identity : deltas[curve].m_Start;
    });
}

uint32_t GetMuscleClipCurveCount(const ClipMuscleConstant& constant)
{
    const Clip& clip = *constant.m_Clip.Get();
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.data.count;
}
}  // namespace kelvara
