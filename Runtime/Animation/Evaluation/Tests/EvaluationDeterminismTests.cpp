/*
 * Evaluates animators with identical starting states and inputs and compares the outcomes bit for
 * bit, first two animators taking turns on one thread, then sixteen run serially against sixteen
 * run as jobs. In these two tests the speed is written into the controller memory before each
 * Evaluate, and Fingerprint flattens what the evaluation left into floats for BitIdentical. The
 * animators are made from one scene, while the state that changes from frame to frame sits in
 * their own records. The last test compares allocation counts instead of results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidScene.h"
#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"
#include "Runtime/Core/Jobs/JobScheduler.h"

namespace
{
using namespace kelvara;

constexpr int kFrames = 100;
constexpr float kDeltaTime = 1.0f / 60;

void Append(std::vector<float>& out, const xform& x)
{
    // Twelve floats go in per transform, w lanes included, so a difference in the fourth lane of a
    // translation or scale fails the comparison too.
    for (const float4& v : {x.t, x.q, x.s})
        out.insert(out.end(), {v.x, v.y, v.z, v.w});
}

// Everything a frame leaves: values, root motion, both poses, the root and the skeleton pose.
std::vector<float> Fingerprint(AnimatorRun& run)
{
    // Fields are appended one by one in a fixed order instead of copying whole structs, so padding
    // bytes and pointers can't make two equal animators look different.
    std::vector<float> out;
    const ValueArray& values = run.Output();
    out.insert(out.end(), values.m_FloatValues.Get(), values.m_FloatValues.Get() + values.m_FloatCount);
    const MotionOutput& motion = *run.records.output->m_MotionOutput;
    for (const xform* x : {&motion.m_DX, &motion.m_MotionX, &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX})
        Append(out, *x);
    for (const HumanPose* pose : {run.records.output->m_HumanPoseOutput, run.records.output->m_HumanPoseBaseOutput})
    {
        Append(out, pose->m_RootX);
        for (const HumanGoal& goal : pose->m_GoalArray)
            Append(out, goal.m_X);
        out.insert(out.end(), pose->m_DoFArray, pose->m_DoFArray + HumanPose::kDoFCount);
        out.insert(out.end(), pose->m_LeftHandPose.m_DoFArray, pose->m_LeftHandPose.m_DoFArray + HandPose::kDoFCount);
    }
    Append(out, run.records.avatarMemory->m_AvatarX);
    const SkeletonPose& skeleton = *run.records.output->m_SkeletonPoseOutput;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        Append(out, skeleton.m_X.Get()[i]);
    return out;
}

// Stricter than float comparison: 0.0 and -0.0 differ here, and a NaN equals a NaN of the same
// bits. The size test comes first so that memcmp can't read past the shorter vector.
bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Stays within 0 to 1 and depends on nothing but its arguments, so both runs can recompute it. The
// animator index shifts the phase: at frame 0 animator 0 gets 0.5 and animator 1 about 0.92.
float Speed(int animator, int frame) { return 0.5f + 0.5f * std::sin(0.1f * float(frame) + float(animator)); }

void SetSpeed(AnimatorRun& run, float speed) { run.records.controllerMemory->m_Values->m_FloatValues.Get()[0] = speed; }

class EvaluationDeterminismTest : public testing::Test
{
protected:
    HumanoidScene m_Scene;
    memory::KelvaraAllocator m_Heap{kMemAnimation};
};

TEST_F(EvaluationDeterminismTest, AHundredFramesEvaluatedTwiceAreBitIdentical)
{
    auto first = m_Scene.MakeAnimator(m_Heap, 0), second = m_Scene.MakeAnimator(m_Heap, 0);
    ASSERT_TRUE(first->Bound() && second->Bound());
    // Taken before the first frame, because two animators that never moved would also match each
    // other.
    std::vector<float> start = Fingerprint(*first);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        for (AnimatorRun* run : {first.get(), second.get()})
        {
            SetSpeed(*run, Speed(0, frame));
            run->Evaluate(kDeltaTime);
        }
        ASSERT_TRUE(BitIdentical(Fingerprint(*first), Fingerprint(*second))) << "frame " << frame;
    }
    // The frames did move the character and its pose.
    EXPECT_FALSE(BitIdentical(start, Fingerprint(*first)));
    EXPECT_GT(first->records.avatarMemory->m_AvatarX.t.z, 1.0f);
}

// The job reads this through a raw pointer and owns nothing, so both the struct and the run have
// to outlive the job.
struct AnimatorJob
{
    AnimatorRun* run;
    int animator;
    int frame;
};

int32_t EvaluateAnimatorJob(void* data)
{
    AnimatorJob& job = *static_cast<AnimatorJob*>(data);
    SetSpeed(*job.run, Speed(job.animator, job.frame));
    job.run->Evaluate(kDeltaTime);
    return 0;
}

TEST_F(EvaluationDeterminismTest, AnimatorsOnWorkerThreadsMatchThemSerially)
{
    constexpr int kAnimators = 16;
    std::vector<std::unique_ptr<AnimatorRun>> serial, parallel;
    for (int i = 0; i < kAnimators; ++i)
    {
        serial.push_back(m_Scene.MakeAnimator(m_Heap, 0));
        parallel.push_back(m_Scene.MakeAnimator(m_Heap, 0));
        ASSERT_TRUE(serial.back()->Bound() && parallel.back()->Bound());
    }
    JobScheduler scheduler(4);
    // Sized before any job is submitted and never resized, which keeps the addresses of jobs[i]
    // and results[i] valid while workers use them.
    std::vector<AnimatorJob> jobs(kAnimators);
    std::vector<int32_t> results(kAnimators);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        for (int i = 0; i < kAnimators; ++i)
        {
            SetSpeed(*serial[i], Speed(i, frame));
            serial[i]->Evaluate(kDeltaTime);
        }
        const int group = scheduler.BeginGroup(kAnimators);
        ASSERT_GE(group, 0);
        for (int i = 0; i < kAnimators; ++i)
        {
            jobs[i] = AnimatorJob{parallel[i].get(), i, frame};
            ASSERT_TRUE(scheduler.SubmitJob(group, EvaluateAnimatorJob, &jobs[i], &results[i]));
        }
        // The next frame overwrites jobs[i] and evaluates the same animators again, so this
        // frame's jobs must have finished first.
        scheduler.WaitForGroup(group);
    }
    for (int i = 0; i < kAnimators; ++i)
        EXPECT_TRUE(BitIdentical(Fingerprint(*serial[i]), Fingerprint(*parallel[i]))) << "animator " << i;
    // Different speeds gave different animators.
    EXPECT_FALSE(BitIdentical(Fingerprint(*serial[0]), Fingerprint(*serial[1])));
}

TEST_F(EvaluationDeterminismTest, FramesAllocateNothing)
{
    LimitedAllocator heap;
    auto run = m_Scene.MakeAnimator(heap, 0.3f);
    ASSERT_TRUE(run->Bound());
    // Read after binding, so that the records' own allocations are not charged to the frames.
    const int served = heap.Served();
    for (int frame = 0; frame < 10; ++frame)
        run->Evaluate(kDeltaTime);
    EXPECT_EQ(served, heap.Served());
}
}  // namespace
