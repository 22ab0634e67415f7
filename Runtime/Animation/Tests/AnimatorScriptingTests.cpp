// What scripts ask of an Animator: its parameters with their codes and messages, layers and state
// queries, IK goals and look-at on a human, target matching and go-to-state requests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimatorFixture.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AnimatorRecorder.h"
#include "Runtime/Animation/Animator/ControllerBindingSet.h"
#include "Runtime/Animation/Evaluation/Clips/Clip.h"
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Animation/Testing/ScriptedControllers.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObjectUtility.h"

using namespace kelvara;

namespace
{
// State and parameter names are addressed by their CRC32. The state queries return these hashes as
// signed integers, which is why the tests cast them to int32_t before comparing.
const uint32_t kIdle = CRC32("Idle");
const uint32_t kWalk = CRC32("Walk");
const uint32_t kWave = CRC32("Wave");
const uint32_t kDeep = CRC32("Deep");
const uint32_t kGo = CRC32("Go");
const uint32_t kCount = CRC32("Count");
const uint32_t kJump = CRC32("Jump");
const uint32_t kBlend = CRC32("Blend");
// As the start time of a state request, minus infinity keeps the time of a state that is already
// playing, where 0 would restart it.
const float kKeep = -std::numeric_limits<float>::infinity();

std::string Joined(const LogCapture& log)
{
    // Messages are joined with a bar in the order they were logged, so one comparison checks text,
    // count and order together. An empty log gives an empty string.
    std::string text;
    for (const std::string& message : log.Messages())
        text += (text.empty() ? "" : "|") + message;
    return text;
}
}  // namespace

// Supplies animators running the shared "Moves" controller, either on a plain object or on a human
// figure. The IK, target and matching tests use the human one. Clips last 1 s and a frame lasts
// 0.1 s, so the normalized time of a state grows by 0.1 a frame, and many expected values below
// are simply frame counts divided by ten.
class AnimatorScriptTest : public AnimatorTest
{
protected:
    // "Idle" of the base layer plays no clip when stillIdle, so its state has no length.
    AnimatorController* Moves(bool idleLoops = true, bool stillIdle = false)
    {
        // The motion is left empty, so the clips differ by name alone and the root stays put
        // unless a test moves it.
        ClipMotion motion;
        AnimationClipVector clips;
        for (const char* name : {"IdleClip", "WalkClip", "WaveClip", "DeepClip"})
            clips.push_back(PPtr<AnimationClip>(Clip(motion, name)));
        // The slot is emptied and not removed, because the other clips are found by their position
        // in the list.
        if (stillIdle)
            clips[0] = PPtr<AnimationClip>();
        return NewMovesController(clips, idleLoops);
    }

    Animator* Generic(AnimatorController* controller)
    {
        return AddAnimator(*NewGameObject("Stand"), controller);
    }

    Animator* Human(AnimatorController* controller)
    {
        Orvun::GameObject* figure = Figure();
        return AddAnimator(*figure, controller, BuildHuman(*figure, Describe()));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    static float StateTime(Animator& animator)
    {
        // The info starts zeroed and the result of the query is not checked, so a failed query
        // would read as time 0.
        AnimatorStateInfo info = {};
        animator.GetAnimatorStateInfo(0, true, info);
        return info.normalizedTime;
    }
};

// --- Parameters ---

TEST_F(AnimatorScriptTest, EachParameterKindAcceptsOnlyItsOperationsAndTriggersActAsBools)
{
    Animator* animator = Generic(Moves());
    // Starts at 7 to show that a refused read still overwrites the output, with 0.
    float f = 7;
    EXPECT_EQ(kParameterTypeMismatch, animator->GetFloat(kCount, f));
    EXPECT_EQ(0, f);
    EXPECT_EQ(kParameterOK, animator->SetInteger(kCount, 3));
    int32_t i = 0;
    EXPECT_EQ(kParameterOK, animator->GetInteger(kCount, i));
    EXPECT_EQ(3, i);

    // Jump is a trigger, and the bool calls work on it: SetBool raises it, GetBool reads it and
    // ResetTrigger lowers it.
    EXPECT_EQ(kParameterOK, animator->SetBool(kJump, true));
    bool b = false;
    EXPECT_EQ(kParameterOK, animator->GetBool(kJump, b));
    EXPECT_TRUE(b);
    EXPECT_EQ(kParameterOK, animator->ResetTrigger(kJump));
    EXPECT_EQ(kParameterOK, animator->GetBool(kJump, b));
    EXPECT_FALSE(b);
    EXPECT_EQ(kParameterTypeMismatch, animator->SetTrigger(kBlend));
    EXPECT_EQ(kParameterDoesNotExist, animator->SetFloat(CRC32("Missing"), 1));

    // Starts true, so the false expected below must have been written by the call.
    bool controlled = true;
    EXPECT_EQ(kParameterOK, animator->IsParameterControlledByCurve(kBlend, controlled));
    EXPECT_FALSE(controlled);
    EXPECT_EQ(kParameterDoesNotExist, animator->IsParameterControlledByCurve(CRC32("Missing"), controlled));

    // Without a controller there are no parameters to look up, and the code says so instead of
    // reporting a missing parameter.
    Animator* bare = Generic(nullptr);
    EXPECT_EQ(kAnimatorNotInitialized, bare->SetFloat(kBlend, 1));
}

TEST_F(AnimatorScriptTest, AParameterACurveDrivesRefusesScriptWritesButReads)
{
    ClipMotion driving;
    // The binding names the Animator class and the parameter's hash, which ties the clip's curve
    // to the parameter and not to a property of a scene object.
    driving.bindings = {Property(Animator::kClassID, kSpeed)};
    driving.start = {0};
    driving.stop = {1};
    Animator* animator = Generic(Controller({Clip(driving)}));
    Frame();
    EXPECT_EQ(kParameterControlledByCurve, animator->SetFloat(kSpeed, 3));
    bool controlled = false;
    EXPECT_EQ(kParameterOK, animator->IsParameterControlledByCurve(kSpeed, controlled));
    EXPECT_TRUE(controlled);
    float value = -1;
    EXPECT_EQ(kParameterOK, animator->GetFloat(kSpeed, value));
    EXPECT_NE(3, value);
    // In playback writes are refused for every parameter, but the curve still drives this one.
    animator->StartRecording(0);
    Frame();
    // Recording has to end first, since StartPlayback is refused while the animator still records.
    animator->StopRecording();
    animator->StartPlayback();
    // The playback refusal comes ahead of the curve's: the same call returned
    // kParameterControlledByCurve before playback began.
    EXPECT_EQ(kParameterWriteRefused, animator->SetFloat(kSpeed, 3));
    controlled = false;
    EXPECT_EQ(kParameterOK, animator->IsParameterControlledByCurve(kSpeed, controlled));
    EXPECT_TRUE(controlled);
}

TEST_F(AnimatorScriptTest, ErrorsAreReportedWithTheNameOrTheHashVerbatimAndOnlyWithLogWarnings)
{
    Animator* animator = Generic(Moves());
    {
        LogCapture log;
        animator->ReportParameterError(kParameterTypeMismatch, "Count");
        // Without a name the message shows the hash as a signed number, which is why the expected
        // text casts it to int32_t.
        animator->ReportParameterErrorById(kParameterTypeMismatch, kCount);
        // The name contains format specifiers and must come out unchanged, so it can be passed on
        // as an argument but not used as a format string.
        animator->ReportParameterError(kParameterDoesNotExist, "%s%n%d");
        animator->ReportParameterError(kAnimatorNotInitialized, "Blend");
        animator->ReportParameterError(kParameterControlledByCurve, "Blend");
        animator->ReportParameterError(kParameterWriteRefused, "Blend");
        EXPECT_EQ("Parameter type 'Count' does not match.|Parameter type 'Hash " + std::to_string(int32_t(kCount)) +
                      "' does not match.|Parameter '%s%n%d' does not exist.|Animator has not been "
                      "initialized.|Parameter 'Blend' is controlled by a curve.",
                  Joined(log));
        // Six reports give five messages, because a refused write is reported silently.
        ASSERT_EQ(5u, log.Entries().size());
        EXPECT_EQ(log.Entries()[0].kind, log.Entries()[4].kind);
    }
    animator->SetLogWarnings(false);
    LogCapture quiet;
    animator->ReportParameterError(kParameterDoesNotExist, "Blend");
    EXPECT_EQ("", Joined(quiet));
}

TEST_F(AnimatorScriptTest, DampedFloatsMoveByTheDampersShareOfTheAbsoluteDeltaTime)
{
    Animator* animator = Generic(Moves());
    struct Case
    {
        float dampTime, deltaTime, expected;
    };
    // Starting from 0, the values fit target * |delta| / (damp + |delta|): with damp 3 and delta 1
    // that is 4 * 1 / 4 = 1, and without damping the target is reached at once. A delta of -1
    // moves as far as a delta of 1.
    for (const Case& c : {Case{0, 1, 4}, Case{1, 1, 2}, Case{1, -1, 2}, Case{3, 1, 1}})
    {
        // Each case begins again from 0, because damping moves on from the value the parameter
        // already has.
        ASSERT_EQ(kParameterOK, animator->SetFloat(kBlend, 0));
        EXPECT_EQ(kParameterOK, animator->SetFloatDamp(kBlend, 4, c.dampTime, c.deltaTime));
        float value = -1;
        animator->GetFloat(kBlend, value);
        EXPECT_FLOAT_EQ(c.expected, value) << "damp " << c.dampTime << " delta " << c.deltaTime;
    }
}

TEST_F(AnimatorScriptTest, AClipWhoseCurvesBindNothingIsSampledIntoRoomForAllOfThem)
{
    ClipMotion unbound;
    // Three values run in this clip while its binding list stays empty, so the curves are sampled
    // but drive nothing.
    unbound.start = {0, 1, 2};
    unbound.stop = {1, 2, 3};
    AnimatorController* controller = Controller({Clip(unbound)});
    Animator* animator = Generic(controller);
    Frames(2);
    EXPECT_TRUE(animator->IsInManagerList());
    const ControllerBindingSet* bindings = controller->GetBindingSet();
    ASSERT_NE(nullptr, bindings);
    const AnimationSet::Clip& slot = bindings->m_AnimationSet->m_ClipConstant[0][0];
    ASSERT_NE(nullptr, slot.m_Clip);
    const kelvara::Clip& clip = *slot.m_Clip->m_Clip.Get();
    // Curves are held in a streamed and a dense part, so both are added up. The slot's count must
    // cover the sum, as room sized by the bindings alone would be too small for what sampling
    // writes.
    const uint32_t animated = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    EXPECT_GE(animated, 3u);
    EXPECT_GE(slot.m_CurveCount, animated);
}

TEST_F(AnimatorScriptTest, ADestroyedClipLeavesItsSlotEmptyAndTheAnimatorPlaying)
{
    Animator* animator = Generic(Moves());
    Frame();
    std::vector<AnimatorClipInfo> clips;
    ASSERT_TRUE(animator->GetAnimationClipState(2, true, clips));
    ASSERT_EQ(1u, clips.size());
    // The controller still refers to this clip when it is destroyed. The reference then resolves
    // to null, while the entry for the playing state stays in the list.
    Orvun::DestroyObjectWithChecks(clips[0].clip.Get());
    Frames(2);
    ASSERT_TRUE(animator->GetAnimationClipState(2, true, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(nullptr, clips[0].clip.Get());
}

// --- Layers and states ---

TEST_F(AnimatorScriptTest, LayerWeightsWithoutAControllerAndAnIndexOutOfRange)
{
    Animator* bare = Generic(nullptr);
    {
        LogCapture log;
        // With no controller the base layer still reports full weight and other indices report 0,
        // and neither logs anything.
        EXPECT_EQ(1, bare->GetLayerWeight(0));
        EXPECT_EQ(0, bare->GetLayerWeight(5));
        EXPECT_EQ("", bare->GetLayerName(0));
        EXPECT_EQ(0, bare->GetLayerCount());
        EXPECT_EQ("", Joined(log));
    }
    Animator* animator = Generic(Moves());
    // Turning warnings off does not silence index errors. The three messages come from reading
    // layer 3, writing layer 7 and asking layer -1 about a transition; the valid layers are 0 to
    // 2.
    animator->SetLogWarnings(false);
    LogCapture log;
    animator->SetLayerWeight(1, 0.25f);
    EXPECT_FLOAT_EQ(0.25f, animator->GetLayerWeight(1));
    EXPECT_EQ(0, animator->GetLayerWeight(3));
    EXPECT_EQ(1, animator->GetLayerWeight(-1 + 1));
    animator->SetLayerWeight(7, 0.5f);
    EXPECT_FALSE(animator->IsInTransition(-1));
    EXPECT_EQ("Invalid Layer Index|Invalid Layer Index|Invalid Layer Index", Joined(log));
}

TEST_F(AnimatorScriptTest, StateQueriesFollowTheMachineIntoAndThroughATransition)
{
    Animator* animator = Generic(Moves());
    Frames(3);
    AnimatorStateInfo current = {}, next = {};
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, true, current));
    EXPECT_EQ(int32_t(kIdle), current.nameHash);
    EXPECT_EQ(int32_t(CRC32("Base.Idle")), current.pathHash);
    // Three frames of 0.1 s in a state 1 s long give 0.3.
    EXPECT_NEAR(0.3f, current.normalizedTime, 1e-5f);
    EXPECT_FLOAT_EQ(1, current.length);
    EXPECT_EQ(1, current.loop);
    EXPECT_FALSE(animator->GetAnimatorStateInfo(0, false, next));
    EXPECT_EQ(0, next.nameHash);
    std::vector<AnimatorClipInfo> clips;
    // Outside a transition the clip query for the next state succeeds with an empty list, whereas
    // the state query above returns false and leaves a zeroed info.
    ASSERT_TRUE(animator->GetAnimationClipState(0, false, clips));
    EXPECT_TRUE(clips.empty());
    ASSERT_TRUE(animator->GetAnimationClipState(2, true, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_STREQ("DeepClip", clips[0].clip->GetName());
    EXPECT_FLOAT_EQ(1, clips[0].weight);

    // Raising Go starts the transition from Idle to Walk, and two frames later it is still under
    // way, so both states can be queried.
    animator->SetBool(kGo, true);
    Frames(2);
    ASSERT_TRUE(animator->IsInTransition(0));
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, false, next));
    EXPECT_EQ(int32_t(kWalk), next.nameHash);
    AnimatorTransitionInfo transition = {};
    ASSERT_TRUE(animator->GetAnimatorTransitionInfo(0, transition));
    // Reads the machine's own memory for the base layer, so the reported transition time is
    // compared with its source exactly and not with a computed estimate.
    const StateMachineMemory& machine =
        *animator->GetEvaluationSet().records.avatarMemory->m_ControllerMemory->m_StateMachineMemory.Get()[0].Get();
    EXPECT_EQ(machine.m_TransitionTime, transition.normalizedTime);
    ASSERT_TRUE(animator->GetAnimationClipState(0, true, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_STREQ("IdleClip", clips[0].clip->GetName());
    std::vector<AnimatorClipInfo> destination;
    ASSERT_TRUE(animator->GetAnimationClipState(0, false, destination));
    ASSERT_EQ(1u, destination.size());
    EXPECT_STREQ("WalkClip", destination[0].clip->GetName());
    // The two clips share the layer during the blend, so their weights add up to 1, and the
    // destination already has part of it.
    EXPECT_NEAR(1, clips[0].weight + destination[0].weight, 1e-6f);
    EXPECT_GT(destination[0].weight, 0);
}

TEST_F(AnimatorScriptTest, AGoToStateTransitionHasZeroHashesAndItsOwnTime)
{
    Animator* animator = Generic(Moves());
    Frame();
    // The arguments after the state are its start time and the length of the blend. With 0.5 the
    // transition is still running after two frames.
    animator->GotoState(0, kWalk, 0, 0.5f, 0);
    Frames(2);
    // Starts with non-zero values, so hashes of 0 must have been written by the query. A requested
    // transition is not one of the controller's own and has no name to hash.
    AnimatorTransitionInfo transition = {1, 1, 0};
    ASSERT_TRUE(animator->GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(0, transition.nameHash);
    EXPECT_EQ(0, transition.userNameHash);
    EXPECT_GT(transition.normalizedTime, 0);
}

// --- State requests ---

TEST_F(AnimatorScriptTest, PlayOnLayerMinusOneFindsTheLayerAndAMissingStateLogsBothErrors)
{
    Animator* animator = Generic(Moves());
    Frames(2);
    // Layer -1 searches the layers for the state, and Deep is found on layer 2. It starts at 0.5
    // and the following frame brings it to 0.6.
    animator->GotoState(-1, kDeep, 0.5f, 0, 0);
    Frame();
    AnimatorStateInfo deep = {};
    ASSERT_TRUE(animator->GetAnimatorStateInfo(2, true, deep));
    EXPECT_NEAR(0.6f, deep.normalizedTime, 1e-5f);

    // Copied by value before the failing request, so the check at the end can show that the base
    // layer's pending request was left alone.
    const GotoStateInfo before = animator->GetEvaluationSet().records.input->m_GotoStateInfos[0];
    LogCapture log;
    animator->GotoState(-1, CRC32("Nowhere"), 0, 0, 0);
    EXPECT_EQ("Animator.GotoState: State could not be found|Invalid Layer Index", Joined(log));
    EXPECT_EQ(before.stateID, animator->GetEvaluationSet().records.input->m_GotoStateInfos[0].stateID);
}

TEST_F(AnimatorScriptTest, CrossFadeToTheCurrentStateKeepsItWithMinusInfinityAndRestartsItAtZero)
{
    Animator* animator = Generic(Moves());
    Frames(4);
    // Four frames put Idle at 0.4. Keeping its time, the next frame reaches 0.5; the request with
    // 0 after that restarts it, so one frame gives 0.1.
    animator->GotoState(-1, kIdle, kKeep, 0, 0);
    Frame();
    EXPECT_NEAR(0.5f, StateTime(*animator), 1e-5f);
    animator->GotoState(-1, kIdle, 0, 0, 0);
    Frame();
    EXPECT_NEAR(0.1f, StateTime(*animator), 1e-5f);
    // Another state with minus infinity starts at 0.
    animator->GotoState(0, kWalk, kKeep, 0, 0);
    Frame();
    AnimatorStateInfo walk = {};
    animator->GetAnimatorStateInfo(0, true, walk);
    EXPECT_EQ(int32_t(kWalk), walk.nameHash);
    EXPECT_NEAR(0.1f, walk.normalizedTime, 1e-5f);
}

// --- IK and look-at ---

TEST_F(AnimatorScriptTest, IKGoalsRoundTripAndIndicesOutsideZeroToThreeAreRefused)
{
    Animator* animator = Human(Moves());
    Frame();
    // The rotation is not of unit length: the squares add up to 0.85. It is expected back
    // normalized, so each component is divided by the square root of that sum.
    const Quaternionf turned(0.2f, 0.4f, -0.1f, 0.8f);
    animator->SetIKRotation(2, turned);
    Quaternionf back;
    animator->GetIKRotation(2, back);
    const float n = std::sqrt(0.04f + 0.16f + 0.01f + 0.64f);
    EXPECT_NEAR(turned.x / n, back.x, 1e-5f);
    EXPECT_NEAR(turned.y / n, back.y, 1e-5f);
    EXPECT_NEAR(turned.z / n, back.z, 1e-5f);
    EXPECT_NEAR(turned.w / n, back.w, 1e-5f);
    animator->SetIKPosition(3, Vector3f(1, 2, 3));
    animator->SetIKPositionWeight(3, 0.75f);
    EXPECT_EQ(Vector3f(1, 2, 3), animator->GetIKPosition(3));
    EXPECT_EQ(0.75f, animator->GetIKPositionWeight(3));

    LogCapture log;
    // Goals run from 0 to 3, so 4 and the negative indices are refused. Reads then return zero,
    // writes change nothing, and each of the four calls logs once.
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetIKPosition(4));
    EXPECT_EQ(Vector3f(0, 0, 0), animator->GetIKPosition(-1));
    animator->SetIKPositionWeight(-2, 1);
    EXPECT_EQ(0, animator->GetIKRotationWeight(-1));
    EXPECT_EQ("Invalid Goal Index|Invalid Goal Index|Invalid Goal Index|Invalid Goal Index", Joined(log));
    EXPECT_EQ(0.75f, animator->GetIKPositionWeight(3));
}

TEST_F(AnimatorScriptTest, TargetsOutsideZeroToFiveAreRefused)
{
    Animator* animator = Human(Moves());
    Frame();
    LogCapture log;
    animator->SetTarget(6, 0.5f);
    // As an unsigned index -1 becomes 4294967295, so the upper limit alone has to catch it.
    animator->SetTarget(uint32_t(-1), 0.5f);
    animator->MatchTarget(Vector3f(0, 0, 0), Quaternionf(), uint32_t(-3), {Vector3f(1, 1, 1), 0}, 0, 1);
    EXPECT_EQ("Invalid Target Index|Invalid Target Index|Invalid Target Index", Joined(log));
    EXPECT_FALSE(animator->IsMatchingTarget());
    animator->SetTarget(4, 0.5f);
    EXPECT_EQ(4, animator->GetEvaluationSet().records.input->m_TargetIndex);
}

// --- Target matching ---

TEST_F(AnimatorScriptTest, AMatchFromPointTwoToPointFiveAtOnePointSevenRunsInTheNextCycleOnlyWhenTheStateLoops)
{
    // Each pass builds its own animator, so the run with the looping state leaves no match behind
    // for the other.
    for (bool loops : {true, false})
    {
        Animator* animator = Human(Moves(loops));
        Frames(17);
        ASSERT_NEAR(1.7f, StateTime(*animator), 1e-4f);
        // At 1.7 the window from 0.2 to 0.5 of the current cycle is already over. A looping state
        // takes the next one, from 2.2 to 2.5, while a state that does not loop has no later cycle
        // and the match does not start.
        animator->MatchTarget(Vector3f(0, 0, 5), Quaternionf(), 0, {Vector3f(1, 1, 1), 0}, 0.2f, 0.5f);
        EXPECT_EQ(loops, animator->IsMatchingTarget()) << loops;
        if (!loops)
            continue;
        EXPECT_FLOAT_EQ(2.5f, animator->GetEvaluationSet().records.input->m_TargetTime);
        // Nothing is corrected before 2.2; from there the root reaches the match by 2.5.
        Frames(4);
        // Four frames reach 2.1, still short of the window, so the root has not moved. Four more
        // reach 2.5, where the match must be complete.
        EXPECT_NEAR(0, animator->GetRootPosition().z, 1e-4f);
        Frames(4);
        EXPECT_NEAR(5, animator->GetRootPosition().z, 1e-3f);
        EXPECT_FALSE(animator->IsMatchingTarget());
    }
}

TEST_F(AnimatorScriptTest, AMatchDuringATransitionOnTheBaseLayerIsRefusedWithAWarning)
{
    Animator* animator = Human(Moves());
    Frame();
    animator->SetBool(kGo, true);
    Frame();
    // Makes sure the transition is really running, as otherwise the refusal below would prove
    // nothing.
    ASSERT_TRUE(animator->IsInTransition(0));
    LogCapture log;
    animator->MatchTarget(Vector3f(0, 0, 5), Quaternionf(), 0, {Vector3f(1, 1, 1), 0}, 0, 1);
    EXPECT_EQ("Calling Animator.MatchTarget while in transition does not have any effect", Joined(log));
    EXPECT_FALSE(animator->IsMatchingTarget());
}

TEST_F(AnimatorScriptTest, AMatchOnAStateWithoutLengthStaysFiniteAndAPausedFrameCorrectsNothing)
{
    Animator* animator = Human(Moves(true, true));
    Frame();
    AnimatorStateInfo idle = {};
    ASSERT_TRUE(animator->GetAnimatorStateInfo(0, true, idle));
    ASSERT_EQ(0, idle.length);
    // The match window is given in normalized time, which a state of length 0 cannot turn into
    // seconds by division. The results are therefore checked for being finite.
    animator->MatchTarget(Vector3f(0, 0, 5), Quaternionf(0, 1, 0, 0), 0, {Vector3f(1, 1, 1), 1}, 0, 1);
    ASSERT_TRUE(animator->IsMatchingTarget());
    Animator* self = animator;
    // Frame would add 0.1 s, so the manager is called directly with a time step of 0. Such a pass
    // must leave both the root and the pending match as they were.
    GetAnimatorManager()->UpdateAnimators(&self, 1, 0, true, true);
    const Vector3f paused = animator->GetRootPosition();
    EXPECT_TRUE(std::isfinite(paused.z));
    EXPECT_NEAR(0, paused.z, 1e-6f);
    EXPECT_TRUE(animator->IsMatchingTarget());
    Frame();
    const Vector3f moved = animator->GetRootPosition();
    const Quaternionf turned = animator->GetRootRotation();
    EXPECT_TRUE(std::isfinite(moved.z) && std::isfinite(turned.w));
    // One real frame has to move the root towards the target at 5. How far is left open, but it
    // must not overshoot.
    EXPECT_GT(moved.z, 0);
    EXPECT_LE(moved.z, 5 + 1e-4f);
}

TEST_F(AnimatorScriptTest, InterruptingAMatchEndsItAtOnceOrSnapsItOnTheNextPass)
{
    Animator* animator = Human(Moves());
    Frame();
    animator->MatchTarget(Vector3f(0, 0, 5), Quaternionf(), 0, {Vector3f(1, 1, 1), 0}, 0, 0.9f);
    ASSERT_TRUE(animator->IsMatchingTarget());
    animator->InterruptMatchTarget(false);
    EXPECT_FALSE(animator->IsMatchingTarget());

    animator->MatchTarget(Vector3f(0, 0, 5), Quaternionf(), 0, {Vector3f(1, 1, 1), 0}, 0, 0.9f);
    // With true the match is not dropped but completed. It still counts as running until the next
    // pass, which puts the root on the target although only 0.1 of the window up to 0.9 has gone
    // by.
    animator->InterruptMatchTarget(true);
    EXPECT_TRUE(animator->IsMatchingTarget());
    Frame();
    EXPECT_FALSE(animator->IsMatchingTarget());
    EXPECT_NEAR(5, animator->GetRootPosition().z, 1e-3f);
}

// --- The recorder ---

TEST_F(AnimatorScriptTest, TheRingKeepsAtMostTenThousandFramesAndNeverStartedRefusesToRecord)
{
    // The recorder is used on its own here, with the animator only lending its memory to record.
    // Before StartRecording there is no place for a frame, and the attempt logs an error.
    AnimatorRecorder recorder(kMemAnimation);
    Animator* animator = Generic(Moves());
    Frame();
    {
        LogCapture log;
        recorder.RecordFrame(0.1f, *animator->GetEvaluationSet().records.avatarMemory);
        EXPECT_EQ("Could not record Animator. Frame allocation has failed.", Joined(log));
    }
    LogCapture log;
    animator->SetLogWarnings(false);
    recorder.StartRecording(20000);
    EXPECT_EQ("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.",
              Joined(log));
    EXPECT_EQ(10000, recorder.GetFrameCount());
    // A count of 0 asks for no fixed size, and all the frames recorded after it are kept.
    recorder.StartRecording(0);
    EXPECT_EQ(0, recorder.GetFrameCount());
    for (int i = 0; i < 4; ++i)
        recorder.RecordFrame(0.5f, *animator->GetEvaluationSet().records.avatarMemory);
    EXPECT_EQ(0, recorder.GetStartTime());
    // The first frame is placed at 0 whatever its step is, so four frames of 0.5 s end at 3 * 0.5
    // = 1.5.
    EXPECT_EQ(1.5f, recorder.GetStopTime());
}

TEST_F(AnimatorScriptTest, ARingOfThreeRecordedFiveTimesHoldsTheLastThree)
{
    Animator* animator = Generic(Moves());
    Frame();
    animator->StartRecording(3);
    Frames(5);
    // Five frames fall at 0, 0.1, 0.2, 0.3 and 0.4. A ring of three has dropped the first two, so
    // the recording runs from 0.2 to 0.4.
    EXPECT_NEAR(0.2f, animator->GetRecorderStartTime(), 1e-6f);
    EXPECT_NEAR(0.4f, animator->GetRecorderStopTime(), 1e-6f);
    LogCapture log;
    // Outside playback the time reads -1 with a warning. The playback request that follows is
    // refused as well, and recording goes on undisturbed.
    EXPECT_EQ(-1, animator->GetPlaybackTime());
    animator->StartPlayback();
    EXPECT_EQ("Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before.|"
              "Can't call StartPlayback while in record mode. You must call StopRecording.",
              Joined(log));
    EXPECT_EQ(kRecorderRecording, animator->GetRecorderMode());
}

TEST_F(AnimatorScriptTest, OnlyAnimatorsTheWriteBackReachesRecordTheirFrames)
{
    Animator* seen = Generic(Moves());
    Animator* culled = Generic(Moves());
    // The object has no renderer that could make it visible, so this culling mode leaves the
    // animator out of the write-back.
    culled->SetCullingMode(kAnimatorCullBasedOnRenderers);
    ASSERT_FALSE(culled->IsVisible());
    Frame();
    for (Animator* animator : {seen, culled})
        animator->StartRecording(0);
    Frames(3);
    EXPECT_NEAR(0.2f, seen->GetRecorderStopTime(), 1e-6f);
    // No frame was stored, which the recorder shows as a stop time of -1. The other animator
    // stored three, at 0, 0.1 and 0.2.
    EXPECT_EQ(-1.0f, culled->GetRecorderStopTime());
}

TEST_F(AnimatorScriptTest, PlaybackRestoresTheEarlierFrameEvaluatesTheRestAndRefusesParameterWrites)
{
    Animator* animator = Generic(Moves());
    animator->StartRecording(0);
    for (int i = 0; i < 5; ++i)
    {
        // The parameter takes a different value before each frame, so the value read back in
        // playback tells which frame was restored.
        animator->SetFloat(kBlend, float(i));
        Frame();
    }
    animator->StopRecording();
    animator->StartPlayback();
    // The frame stored at or before 0.25 is the one at 0.2. The 0.05 left over is not evaluated
    // here but in the next pass.
    animator->SetPlaybackTime(0.25f);
    EXPECT_EQ(0.25f, animator->GetPlaybackTime());
    {
        LogCapture log;
        EXPECT_EQ(kParameterWriteRefused, animator->SetFloat(kBlend, 9));
        animator->ReportParameterError(kParameterWriteRefused, "Blend");
        EXPECT_EQ("", Joined(log));
    }
    // The frame recorded at 0.2 s, after the third pass, in one block now.
    float blend = -1;
    EXPECT_EQ(kParameterOK, animator->GetFloat(kBlend, blend));
    EXPECT_EQ(2, blend);
    EXPECT_NEAR(0.3f, StateTime(*animator), 1e-5f);
    // This pass adds the remaining 0.05 and not the clock's 0.1, which takes the state from 0.3 to
    // 0.35.
    Frame();
    EXPECT_NEAR(0.35f, StateTime(*animator), 1e-5f);
    animator->StopPlayback();
    EXPECT_EQ(kParameterOK, animator->SetFloat(kBlend, 7));
    EXPECT_EQ(kParameterOK, animator->GetFloat(kBlend, blend));
    EXPECT_EQ(7, blend);
    // Once playback has stopped, the state goes on from where playback left it with ordinary
    // steps: 0.35 + 0.1 = 0.45.
    Frame();
    EXPECT_NEAR(0.45f, StateTime(*animator), 1e-5f);
}

TEST_F(AnimatorScriptTest, RecordingBackwardsRewindsFrameByFrameThenWarnsAndHoldsTheFirst)
{
    Animator* animator = Generic(Moves());
    animator->StartRecording(0);
    Frames(5);
    // While recording, a negative speed steps back through the stored frames. Five frames left the
    // state at 0.5, so the four rewinds show 0.4, 0.3, 0.2 and 0.1.
    animator->SetSpeed(-1);
    std::vector<float> times;
    {
        LogCapture log;
        for (int i = 0; i < 4; ++i)
        {
            Frame();
            times.push_back(StateTime(*animator));
        }
        EXPECT_EQ("", Joined(log));
    }
    ASSERT_EQ(4u, times.size());
    EXPECT_NEAR(0.4f, times[0], 1e-5f);
    EXPECT_NEAR(0.1f, times[3], 1e-5f);
    LogCapture log;
    Frame();
    const float first = StateTime(*animator);
    Frame();
    EXPECT_EQ(first, StateTime(*animator));
    // Both frames past the beginning warn, not just the first of them, and the state stays where
    // the earliest frame put it.
    EXPECT_EQ(2, log.Count("Cannot rewind Animator Recorder anymore. No more recorded data"));
}

TEST_F(AnimatorScriptTest, ANewControllerOrAvatarDropsTheFramesRecordedForTheOldLayout)
{
    for (bool avatar : {false, true})
    {
        SCOPED_TRACE(avatar ? "avatar" : "controller");
        Animator* animator = avatar ? Human(Moves()) : Generic(Moves());
        animator->StartRecording(0);
        Frames(3);
        animator->StopRecording();
        animator->StartPlayback();
        ASSERT_EQ(0, animator->GetRecorderStartTime());
        // Either change alters the layout of the memory that the stored frames were copied from,
        // so restoring one of them afterwards would fill the new memory with values that do not
        // fit.
        if (avatar)
            animator->SetAvatar(nullptr);
        else
            animator->SetRuntimeAnimatorController(Moves(false));
        EXPECT_EQ(kRecorderOff, animator->GetRecorderMode());
        EXPECT_EQ(-1, animator->GetRecorderStartTime());
        EXPECT_EQ(-1, animator->GetRecorderStopTime());
        // Playback can be started again with nothing recorded. The missing data is noticed when a
        // time is set, and the frame that follows still runs normally.
        animator->StartPlayback();
        LogCapture log;
        animator->SetPlaybackTime(0.1f);
        EXPECT_EQ("Can't playback from recorder, no recorded data found", Joined(log));
        Frame();
        EXPECT_TRUE(animator->IsInitialized());
    }
}

TEST_F(AnimatorScriptTest, RecordingOnAfterARewindReplacesTheFramesFromThereOn)
{
    Animator* animator = Generic(Moves());
    Frame();
    AvatarMemory& memory = *animator->GetEvaluationSet().records.avatarMemory;
    // Runs once with all frames kept and once with a ring of four, because dropping frames after a
    // rewind must also work where the ring has already wrapped.
    for (int ring : {0, 4})
    {
        SCOPED_TRACE(ring);
        AnimatorRecorder recorder(kMemAnimation);
        recorder.StartRecording(ring);
        for (int i = 0; i < 6; ++i)
            recorder.RecordFrame(0.1f, memory);
        // Six frames lie at 0 to 0.5. Looking up 0.35 finds the one at 0.3 and also makes it the
        // current frame, so the next recording continues from there: 0.3 + 0.5 = 0.8, replacing
        // those at 0.4 and 0.5.
        ASSERT_NEAR(0.3f, recorder.FindFrame(0.35f)->time, 1e-6f);
        recorder.RecordFrame(0.5f, memory);
        EXPECT_NEAR(0.8f, recorder.GetStopTime(), 1e-6f);
        // The ring of four had already lost the frames at 0 and 0.1, so it begins at 0.2.
        EXPECT_NEAR(ring ? 0.2f : 0.0f, recorder.GetStartTime(), 1e-6f);
        // The frames after the rewound one are gone: 0.4 finds 0.3, a later time the new frame.
        EXPECT_NEAR(0.3f, recorder.FindFrame(0.45f)->time, 1e-6f);
        // This lookup must stay the last one before recording. It makes the frame at 0.8 current
        // again, so the next one lands at 0.9; after the lookup of 0.45 it would have followed
        // 0.3.
        EXPECT_NEAR(0.8f, recorder.FindFrame(2.0f)->time, 1e-6f);
        recorder.RecordFrame(0.1f, memory);
        EXPECT_NEAR(0.9f, recorder.GetStopTime(), 1e-6f);
    }
}
