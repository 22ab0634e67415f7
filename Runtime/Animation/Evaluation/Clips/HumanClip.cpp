/*
 * Splits a humanoid clip at one instant into a motion frame, which moves the character, and a pose
 * expressed inside that frame. The roots at the current, previous, start and stop times are
 * reduced to motion frames by one shared helper, so they can be compared when the root delta is
 * computed. A target transform is then predicted from extra curve samples, the loop correction is
 * added, and the previous feet are re-expressed in their own motion frame. Mirroring comes last,
 * because the steps before it work on the clip's unmirrored side.
 */
#include "Runtime/Animation/Evaluation/Clips/HumanClip.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
// The lower of two feet given relative to root x.
float FootHeight(const xform& x, const xform& a, const xform& b)
{
    return std::min(Compose(x, a).t.y, Compose(x, b).t.y);
}

class HumanClipFrames
{
public:
    // Keeps a reference, so the constant must outlive this object. A clip with only one of loop
    // time and loop blend gets no loop pose: Correction then returns its untouched transform and
    // LoopGoal the goal itself.
    HumanClipFrames(const ClipMuscleConstant& constant)
        : m_Constant(constant),
          m_FromFeet(constant.m_HeightFromFeet && !constant.m_LoopBlendPositionY),
          m_LoopPose(constant.m_LoopTime && constant.m_LoopBlend)
    {
    }

    bool FromFeet() const { return m_FromFeet; }
    bool LoopPose() const { return m_LoopPose; }

    // The motion frame of root x; with height from feet, footHeight stands for the root's height.
    xform Frame(const xform& x, float footHeight) const
    {
        xform measured = x;
        if (m_FromFeet)
            measured.t.y = footHeight;
        return ComputeMotionFrame(m_Constant, measured, m_Constant.m_StartX);
    }

    // What the loop pose adds to the body root at normalized time n.
    xform Correction(float n) const
    {
        xform c;
        if (!m_LoopPose)
            return c;
        const xform& d = m_Constant.m_DeltaPose.m_RootX;
        const Float4 dq = Load(d.q);
        const Float4 up = Rotate(dq, Float4{0, 1, 0, 0});
        // Splitting the scaled displacement along the turned up axis lets height and ground
        // movement close separately; with both blends on, the two shares add up to the whole
        // again.
        const Float4 a = Splat(n) * Load(d.t);
        const Float4 vertical = Splat(Dot3(a, up)) * up;
        Float4 t = Splat(0.0f);
        if (m_Constant.m_LoopBlendPositionY)
            t = t + vertical;
        if (m_Constant.m_LoopBlendPositionXZ)
            t = t + (a - vertical);
        t[3] = 0;
        Store(c.t, t);
        // Without an orientation blend only the tilt, the part that is not a vertical turn, closes.
        const Float4 r = m_Constant.m_LoopBlendOrientation ? dq : Multiply(dq, Conjugate(VerticalProjection(dq)));
        // Scaling x, y and z but not w grows the turn from none at n = 0 to the full one at n = 1,
        // though not linearly in angle: a quarter turn about x, (0.707, 0, 0, 0.707), at n = 0.5
        // normalizes to (0.447, 0, 0, 0.894), about 53 degrees rather than 45.
        Store(c.q, Normalize(Float4{n * r[0], n * r[1], n * r[2], r[3]}));
        return c;
    }

    // Goal g as the loop pose leaves it at normalized time n.
    xform LoopGoal(const xform& goal, int g, float n) const
    {
        return m_LoopPose ? Compose(goal, XformWeight(m_Constant.m_DeltaPose.m_GoalArray[g].m_X, n)) : goal;
    }

private:
    const ClipMuscleConstant& m_Constant;
    const bool m_FromFeet;
    const bool m_LoopPose;
};

int MirroredTarget(int k)
{
    // Indices 0 and 1 have no side and stay; 2 and 3 trade places, as do 4 and 5.
    static const int kExchanged[6] = {0, 1, 3, 2, 5, 4};
    return kExchanged[k];
}

void MirrorTarget(xform& x, int k)
{
    if (k < 2)
        MirrorXform(x);
    else
        MirrorGoalX(x, k - 2);
}
}  // namespace

void EvaluateHumanClip(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                       MotionOutput& output, HumanPose& pose, ClipMemory& clipMemory)
{
    const HumanClipFrames frames(constant);
    const float cycleOffset = constant.m_CycleOffset + input.m_CycleOffset;
    float n, np, cycles, previousCycles;
    ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, cycleOffset, constant.m_LoopTime,
                    input.m_Reverse, n, cycles);
    ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                    constant.m_LoopTime, input.m_Reverse, np, previousCycles);

    const xform& start = constant.m_StartX;
    const HumanGoal* delta = constant.m_DeltaPose.m_GoalArray;
    const xform stop = XformMulInverse(start, constant.m_DeltaPose.m_RootX);

    HumanPoseFromCurveValues(constant, values, pose);
    // Copied, because pose.m_RootX is rewritten below while the clip's own root is still needed.
    // The previous root can be a reference, since m_PrevRootX is not assigned here.
    const xform root = pose.m_RootX;
    const xform& previousRoot = output.m_PrevRootX;

    float height = 0, previousHeight = 0, startHeight = 0, stopHeight = 0;
    if (frames.FromFeet())
    {
        height = FootHeight(root, pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
        // Has to be measured before the previous feet are overwritten below, while they are still
        // relative to the previous root.
        previousHeight = FootHeight(previousRoot, output.m_PrevLeftFootX, output.m_PrevRightFootX);
        startHeight = FootHeight(start, constant.m_LeftFootStartX, constant.m_RightFootStartX);
        stopHeight = FootHeight(stop, XformMulInverse(constant.m_LeftFootStartX, delta[kLeftFootGoal].m_X),
                                XformMulInverse(constant.m_RightFootStartX, delta[kRightFootGoal].m_X));
    }
    const xform motion = frames.Frame(root, height);
    const xform previousMotion = frames.Frame(previousRoot, previousHeight);
    const xform startFrame = frames.Frame(start, startHeight);
    const xform stopFrame = frames.Frame(stop, stopHeight);
    output.m_MotionX = motion;
    output.m_DX = ComputeRootDelta(constant, input, n, np, previousMotion, motion, startFrame, stopFrame);

    // The target: a mirrored leaf reads the other side's part, which the mirror below turns back.
    const bool mirror = input.m_Mirror != constant.m_Mirror;
    // Index 0 asks for the motion frame, 1 for the body root and 2 to 5 for goals 0 to 3. When
    // mirrored, a request for 2 becomes 3 and so samples goal 1.
    int k = std::clamp(input.m_TargetIndex, 0, 5);
    if (mirror)
        k = MirroredTarget(k);
    xform targetRoot, targetGoals[kHumanGoalCount];
    float nt = 1, targetCycles = 0;
    float targetClipTime = constant.m_StopTime;
    if (input.m_TargetTime == 1)
        targetRoot = stop;
    else
    {
        targetClipTime = ComputeClipTime(input.m_TargetTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                         constant.m_LoopTime, input.m_Reverse, nt, targetCycles);
        SampleClipRootX(targetRoot, constant, clipMemory, targetClipTime);
    }
    // Only the requested goal and, for height from feet, the two feet are sampled; the other
    // entries hold no clip data and must not be used. For k below 2 the first test matches no
    // goal.
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (g == k - 2 || (frames.FromFeet() && g <= kRightFootGoal))
            SampleClipGoalX(targetGoals[g], constant, clipMemory, targetClipTime, g);
    const xform targetFrame = frames.Frame(
        targetRoot, frames.FromFeet() ? FootHeight(targetRoot, targetGoals[0], targetGoals[1]) : 0.0f);
    xform targetMotion = targetFrame;
    if (frames.LoopPose())
    {
        // One loop's displacement for every whole cycle the target lies beyond the time.
        const xform loop = XformMulInverse(stopFrame, startFrame);
        // The difference is cut to whole cycles: a time in cycle 1 and a target in cycle 3 compose
        // two loops, while a target in the same or an earlier cycle composes none.
        for (int c = int(targetCycles - cycles); c > 0; --c)
            targetMotion = Compose(targetMotion, loop);
    }
    xform target = targetMotion;
    if (k >= 1)
    {
        // The body's place inside the unlooped target frame is carried over to the looped one and
        // then corrected just as the pose root is below, so the prediction and the pose follow the
        // same rule.
        target = Compose(Compose(targetMotion, InverseCompose(targetFrame, targetRoot)), frames.Correction(nt));
        if (k >= 2)
            target = Compose(target, frames.LoopGoal(targetGoals[k - 2], k - 2, nt));
    }
    output.m_TargetX = InverseCompose(motion, target);

    if (frames.LoopPose())
    {
        // Added while the goals are still relative to the body root; the loop over the goals below
        // then moves them into the motion frame.
        HumanPose weighted;
        HumanPoseWeight(weighted, constant.m_DeltaPose, n);
        HumanPoseAdd(pose, pose, weighted);
    }
    pose.m_RootX = Compose(InverseCompose(motion, root), frames.Correction(n));
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = Compose(pose.m_RootX, goal.m_X);

    // Uses np rather than n, so the previous feet get the correction that belongs to their own
    // time.
    const xform previousBody = Compose(InverseCompose(previousMotion, previousRoot), frames.Correction(np));
    output.m_PrevLeftFootX = Compose(previousBody, frames.LoopGoal(output.m_PrevLeftFootX, kLeftFootGoal, np));
    output.m_PrevRightFootX = Compose(previousBody, frames.LoopGoal(output.m_PrevRightFootX, kRightFootGoal, np));

    if (!mirror)
        return;
    HumanPoseMirror(pose);
    MirrorXform(output.m_DX);
    std::swap(output.m_PrevLeftFootX, output.m_PrevRightFootX);
    MirrorGoalX(output.m_PrevLeftFootX, kLeftFootGoal);
    MirrorGoalX(output.m_PrevRightFootX, kRightFootGoal);
    MirrorTarget(output.m_TargetX, k);
}
}  // namespace kelvara
