// The Animator component and its manager: binding to the scene, registration, culling, the two
// passes of the player loop with root motion and the messages they send.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "AnimatorFixture.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/SampleAnimation.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Player/TimeManager.h"

using namespace kelvara;

namespace
{
// A stand with an arm whose position a clip runs from start to start + (1, 2, 3) in a second.
struct Stand
{
    // Plain pointers that own nothing: once a test destroys the arm or the root, the pointers to
    // what went with it must not be followed again.
    Orvun::GameObject* root;
    Orvun::GameObject* arm;
    Animator* animator;
};

// Shared by the tests that register CountClearEvents, so each of them sets it back to zero after
// registering and before the calls it measures.
int s_ClearEvents = 0;

// Handed to Animator::AddEvent. It ignores the user data and the object and adds one for
// kAnimatorClearEvent alone, so other event types leave the count as it is.
void CountClearEvents(void*, Object*, int type)
{
    s_ClearEvents += type == kAnimatorClearEvent ? 1 : 0;
}

// The position is local, so the motion of the root itself never shows in the figures the tests
// compare.
Vector3f ArmPosition(const Stand& stand)
{
    return stand.arm->GetTransform()->GetLocalPosition();
}
}  // namespace

class AnimatorComponentTest : public AnimatorTest
{
protected:
    // Builds the scene first and the animator last: the arm must already hang below the root when
    // the animator binds, or the path "Arm" would find nothing. With a start of (4, 0, 0) the arm
    // runs to (5, 2, 3). No avatar is given here, so rootSpeed alone does not move the object.
    Stand NewStand(const char* name = "Stand", Vector3f start = Vector3f(0, 0, 0), float rootSpeed = 0)
    {
        Stand stand;
        stand.root = NewGameObject(name);
        stand.arm = NewGameObject("Arm");
        Parent(*stand.arm, *stand.root);
        ClipMotion motion;
        // Each position binding takes three floats of start and stop, in the order of the
        // bindings: the first three belong to "Arm", the 7s and 8s to "Missing", a path no object
        // here has. A binding added to the list needs three more values in both arrays.
        motion.bindings = {Position(PathHash("Arm")), Position(PathHash("Missing"))};
        motion.start = {start.x, start.y, start.z, 7, 7, 7};
        motion.stop = {start.x + 1, start.y + 2, start.z + 3, 8, 8, 8};
        motion.rootSpeed = rootSpeed;
        stand.animator = AddAnimator(*stand.root, Controller({Clip(motion)}));
        return stand;
    }
};

TEST_F(AnimatorComponentTest, ANewAnimatorHasItsDefaultsAndIsInNoList)
{
    Orvun::GameObject* object = NewGameObject("Plain");
    // The component is added by class id rather than through AddAnimator, so it has neither
    // controller nor avatar, and what is read below are the values it was created with.
    Animator& animator = *static_cast<Animator*>(AddComponentOfClass(*object, Animator::kClassID));
    EXPECT_EQ(kAnimatorAlwaysAnimate, animator.GetCullingMode());
    EXPECT_TRUE(animator.GetApplyRootMotion());
    EXPECT_FALSE(animator.GetAnimatePhysics());
    EXPECT_TRUE(animator.GetHasTransformHierarchy());
    EXPECT_EQ(1.0f, animator.GetSpeed());
    EXPECT_TRUE(animator.GetLogWarnings());
    EXPECT_TRUE(animator.GetFireEvents());
    EXPECT_FALSE(animator.IsInManagerList());
    // Without an avatar: no human, no root motion, unit scale.
    EXPECT_FALSE(animator.IsHuman());
    EXPECT_FALSE(animator.HasRootMotion());
    EXPECT_EQ(1.0f, animator.GetHumanScale());
    EXPECT_EQ(0, animator.GetLayerCount());
}

// After t seconds the arm stands at (t, 2t, 3t), and a frame adds 0.1 s, so x grows by 0.1 between
// the two frames while y and z keep to two and three times x.
TEST_F(AnimatorComponentTest, EachFrameMovesTheBoundChildAndAnUnknownPathStaysUnbound)
{
    Stand stand = NewStand();
    ASSERT_TRUE(stand.animator->IsInManagerList());
    Frame();
    const Vector3f first = ArmPosition(stand);
    Frame();
    const Vector3f second = ArmPosition(stand);
    EXPECT_NEAR(0.1f, second.x - first.x, 1e-5f);
    EXPECT_NEAR(2 * second.x, second.y, 1e-5f);
    EXPECT_NEAR(3 * second.x, second.z, 1e-5f);
    const AnimatorGenericBindings& bindings = *stand.animator->GetEvaluationSet().genericBindings;
    // Both bindings get a slot, also the one whose path is unknown; that slot holds a null
    // transform, so code that walks the list must test each entry.
    ASSERT_EQ(2u, bindings.m_Transforms.size());
    int bound = 0;
    for (const BoundTransform& transform : bindings.m_Transforms)
        bound += transform.transform ? 1 : 0;
    EXPECT_EQ(1, bound);
}

// The write-back tells a transform it changed only when a curve wrote it or what it hangs from: an
// object whose own place no curve writes stays unchanged, one whose own position a curve writes
// hears of it.
TEST_F(AnimatorComponentTest, TheWriteBackMarksChangedOnlyWhatTheCurvesWrite)
{
    struct Case
    {
        const char* name;
        bool curveWritesRoot;
    };
    for (const Case& c : {Case{"ChildOnly", false}, Case{"RootToo", true}})
    {
        SCOPED_TRACE(c.name);
        Orvun::GameObject& root = *NewGameObject(c.name);
        Orvun::GameObject& arm = *NewGameObject("Arm");
        Parent(arm, root);
        Orvun::GameObject& hand = *NewGameObject("Hand");
        Parent(hand, arm);
        ClipMotion motion;
        motion.bindings = {Position(PathHash("Arm"))};
        motion.start = {0, 0, 0};
        motion.stop = {1, 2, 3};
        // The second binding runs the root's own y from 0 to 1, with its three values appended
        // behind those of the arm to keep bindings and values in step.
        if (c.curveWritesRoot)
        {
            motion.bindings.push_back(Position(PathHash("")));
            motion.start.insert(motion.start.end(), {0, 0, 0});
            motion.stop.insert(motion.stop.end(), {0, 1, 0});
        }
        AddAnimator(root, Controller({Clip(motion)}));
        Frame();
        // The flags are cleared after the first frame, so that changes from parenting, binding and
        // the first write do not count and the checks see the second frame's write-back alone. The
        // hand has no curve and is marked because the arm above it moved.
        for (Orvun::GameObject* object : {&root, &arm, &hand})
            object->GetTransform()->SetHasChanged(false);
        Frame();
        EXPECT_EQ(c.curveWritesRoot, root.GetTransform()->GetHasChanged());
        EXPECT_TRUE(arm.GetTransform()->GetHasChanged());
        EXPECT_TRUE(hand.GetTransform()->GetHasChanged());
        // Two frames of 0.1 s put the clip at 0.2 s: the arm's x is 0.2 of the way to 1, and so is
        // the root's y when a curve writes it.
        EXPECT_NEAR(0.2f, arm.GetTransform()->GetLocalPosition().x, 1e-5f);
        EXPECT_NEAR(c.curveWritesRoot ? 0.2f : 0.0f, root.GetTransform()->GetLocalPosition().y, 1e-5f);
    }
}

TEST_F(AnimatorComponentTest, ABoundChildDestroyedWhileTheAnimatorLivesLeavesItsBindingEmpty)
{
    Stand stand = NewStand();
    Frame();
    Orvun::DestroyObjectWithChecks(stand.arm);
    // Both slots must be null: "Missing" was never bound, and destroying the arm has to clear the
    // other at once, since a pointer left there would be written through in the next frame.
    for (const BoundTransform& transform : stand.animator->GetEvaluationSet().genericBindings->m_Transforms)
        EXPECT_EQ(nullptr, transform.transform);
    // The write-back skips the empty slot.
    Frame();
    // Losing a bound object does not unbind the animator; it stays initialized and goes on with
    // the slots it has.
    EXPECT_TRUE(stand.animator->IsInitialized());
}

TEST_F(AnimatorComponentTest, AComponentsFloatFieldsAreWrittenAndItHearsOfThemOncePerPass)
{
    Orvun::GameObject* root = NewGameObject("Holder");
    Orvun::GameObject* arm = NewGameObject("Arm");
    Parent(*arm, *root);
    FieldHolder& holder = *static_cast<FieldHolder*>(AddComponentOfClass(*arm, FieldHolder::kClassID));
    ClipMotion motion;
    // The fields are found by component class, the hash of the field's name and the path of the
    // object. m_B runs at ten times m_A throughout, so the ratio checked below shows that both
    // values come from the same clip time.
    motion.bindings = {Property(FieldHolder::kClassID, CRC32("m_A"), PathHash("Arm")),
                       Property(FieldHolder::kClassID, CRC32("m_B"), PathHash("Arm"))};
    motion.start = {1, 10};
    motion.stop = {2, 20};
    AddAnimator(*root, Controller({Clip(motion)}));
    Frame();
    // Taken after the first frame, so the comparison covers exactly one pass: two fields are
    // written in it and the holder is told once, after which the count stands one higher.
    const int loads = holder.m_Loads;
    Frame();
    EXPECT_EQ(loads + 1, holder.m_Loads);
    EXPECT_NEAR(10 * holder.m_A, holder.m_B, 1e-4f);
    // At 0.2 s m_A is about 1.2. The check is needed beside the ratio, which two fields left at
    // zero would also satisfy.
    EXPECT_GT(holder.m_A, 1.0f);
}

// Calls the write-back function directly, with no animator. Entry i of the pose belongs to entry i
// of m_NodeTransforms; node zero is given (5, 5, 5), yet the root stays at the origin, while node
// one lands on its child.
TEST_F(AnimatorComponentTest, TheLocalPoseNeverWritesNodeZero)
{
    Orvun::GameObject* root = NewGameObject("Root");
    Orvun::GameObject* child = NewGameObject("Child");
    AvatarTransformBindings bindings;
    bindings.m_NodeTransforms = {root->GetTransform(), child->GetTransform()};
    // The pose's array comes from this allocator, which therefore has to live until the pose has
    // been applied.
    memory::ChainedAllocator allocator(1024);
    SkeletonPose pose;
    xform* x = memory::NewRecordArray<xform>(2, allocator);
    x[0].t = float4{5, 5, 5, 0};
    x[1].t = float4{1, 2, 3, 0};
    pose.m_Count = 2;
    pose.m_X.Set(x);
    ApplySkeletonLocalPose(bindings, pose);
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetTransform()->GetLocalPosition());
    EXPECT_EQ(Vector3f(1, 2, 3), child->GetTransform()->GetLocalPosition());
}

// Setting the controller the animator already has returns without a clear event. Setting null
// raises exactly one, takes the animator out of its list and drops the controller's memory, while
// the avatar's memory stays for the next controller.
TEST_F(AnimatorComponentTest, TheSameControllerDoesNotRebindAndNoneUnregistersKeepingTheAvatarSide)
{
    Stand stand = NewStand();
    stand.animator->AddEvent(&CountClearEvents, nullptr);
    s_ClearEvents = 0;
    stand.animator->SetRuntimeAnimatorController(stand.animator->GetRuntimeAnimatorController());
    EXPECT_EQ(0, s_ClearEvents);
    stand.animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(1, s_ClearEvents);
    EXPECT_FALSE(stand.animator->IsInManagerList());
    EXPECT_NE(nullptr, stand.animator->GetEvaluationSet().records.avatarMemory);
    EXPECT_EQ(nullptr, stand.animator->GetEvaluationSet().records.controllerMemory);
}

// The controller has no clips, so the animator is registered but never counts as initialized. It
// must still not try to bind again in each frame: three frames pass without a clear event, and
// only a change, here the avatar message, causes one more bind.
TEST_F(AnimatorComponentTest, AnAnimatorWithNothingToBindBindsOnceUntilSomethingChanges)
{
    Orvun::GameObject* object = NewGameObject("Empty");
    AnimatorController* empty = static_cast<AnimatorController*>(
        CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    Animator& animator = *AddAnimator(*object, empty);
    ASSERT_TRUE(animator.IsInManagerList());
    animator.AddEvent(&CountClearEvents, nullptr);
    s_ClearEvents = 0;
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        EXPECT_FALSE(animator.IsInitialized());
    }
    EXPECT_EQ(0, s_ClearEvents);
    MessageData none;
    SendMessageToObject(animator, kOnDidModifyAvatarMessage, none);
    EXPECT_EQ(nullptr, animator.GetEvaluationSet().records.avatarMemory);
    Frame();
    EXPECT_NE(nullptr, animator.GetEvaluationSet().records.avatarMemory);
    // The message and the bind that follows may raise clear events of their own, so the count is
    // taken after them; what matters is that two more frames leave it where it is.
    const int rebound = s_ClearEvents;
    Frame();
    Frame();
    EXPECT_EQ(rebound, s_ClearEvents);
}

// An animator is in one list at a time, and m_PhysicsListIndex is its place in the physics list,
// or -1 when it is not there. Both have to change together with the setter.
TEST_F(AnimatorComponentTest, TogglingAnimatePhysicsMovesTheAnimatorBetweenTheLists)
{
    Stand stand = NewStand();
    const AnimatorManager& manager = *GetAnimatorManager();
    ASSERT_EQ(1u, manager.GetNormalList().size());
    stand.animator->SetAnimatePhysics(true);
    EXPECT_EQ(0u, manager.GetNormalList().size());
    ASSERT_EQ(1u, manager.GetPhysicsList().size());
    EXPECT_EQ(0, stand.animator->m_PhysicsListIndex);
    // A second call with the same value must not enter the animator twice.
    stand.animator->SetAnimatePhysics(true);
    EXPECT_EQ(1u, manager.GetPhysicsList().size());
    stand.animator->SetAnimatePhysics(false);
    EXPECT_EQ(1u, manager.GetNormalList().size());
    EXPECT_EQ(0u, manager.GetPhysicsList().size());
    EXPECT_EQ(-1, stand.animator->m_PhysicsListIndex);
}

// The stand has no renderer, so culling by renderers finds it invisible. The clip starts at x = 4
// and the arm was created at 0: after two frames it is at about 4.2 if the pose was written and
// still at 0 if not, which a threshold of 3 tells apart.
TEST_F(AnimatorComponentTest, CullingByRenderersWithoutAnyNeverWritesBackAndAlwaysAnimateDoes)
{
    const struct
    {
        const char* name;
        int mode;
        bool written;
    } cases[] = {{"based on renderers", kAnimatorCullBasedOnRenderers, false},
                 {"always", kAnimatorAlwaysAnimate, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stand stand = NewStand(c.name, Vector3f(4, 0, 0));
        stand.animator->SetCullingMode(c.mode);
        EXPECT_EQ(c.written, stand.animator->IsVisible());
        Frame();
        Frame();
        EXPECT_EQ(c.written, ArmPosition(stand).x > 3);
        // Destroyed in each round, so the next case runs with its own animator alone.
        Orvun::DestroyObjectWithChecks(stand.root);
    }
}

TEST_F(AnimatorComponentTest, AScaleChangeMovesOnlyTheAvatarRootsScale)
{
    Stand stand = NewStand();
    Transform& transform = *stand.root->GetTransform();
    // A copy, not a reference: the record is changed in place by the call below, and a reference
    // would compare the new values with themselves.
    const xform before = stand.animator->GetEvaluationSet().records.avatarMemory->m_AvatarX;
    // Position and scale both change through setters that do not notify, and the animator is then
    // told of the scale alone. The stored root must take the scale 2 and keep its old position,
    // not pick up the 9; the fourth component of the scale stays 1.
    transform.SetLocalPositionWithoutNotify(Vector3f(9, 9, 9));
    transform.SetLocalScaleWithoutNotify(Vector3f(2, 2, 2));
    transform.MarkSubtreeChanged();
    stand.animator->OnTransformChanged(kScaleChanged);
    const xform& after = stand.animator->GetEvaluationSet().records.avatarMemory->m_AvatarX;
    EXPECT_EQ(before.t.x, after.t.x);
    EXPECT_EQ(2.0f, after.s.x);
    EXPECT_EQ(1.0f, after.s.w);
}

// The message drops the avatar's memory at once. Until the next frame binds again it is null, so
// whoever reads the records in between has to expect that; the frame then provides both the
// avatar's and the controller's side.
TEST_F(AnimatorComponentTest, AModifiedAvatarUnbindsUntilTheNextPass)
{
    Stand stand = NewStand();
    MessageData none;
    SendMessageToObject(*stand.animator, kOnDidModifyAvatarMessage, none);
    EXPECT_EQ(nullptr, stand.animator->GetEvaluationSet().records.avatarMemory);
    Frame();
    EXPECT_NE(nullptr, stand.animator->GetEvaluationSet().records.avatarMemory);
    EXPECT_NE(nullptr, stand.animator->GetEvaluationSet().records.controllerMemory);
}

// With a time scale of zero the frame leaves the arm at 0, although the clip starts at x = 5.
// UpdateAnimators, called directly with a step of 0, does evaluate and write: no time is added, so
// the arm lands exactly on the clip's start.
TEST_F(AnimatorComponentTest, APausedFrameRunsNothingWhileUpdateAnimatorsRunsBothPasses)
{
    Stand stand = NewStand("Paused", Vector3f(5, 0, 0));
    m_Time->SetTimeScale(0);
    Frame();
    EXPECT_EQ(0.0f, ArmPosition(stand).x);
    Animator* animators[] = {stand.animator};
    GetAnimatorManager()->UpdateAnimators(animators, 1, 0, true, true);
    EXPECT_NEAR(5.0f, ArmPosition(stand).x, 1e-5f);
}

// The clip carries a root speed of 2, but no avatar names a node to take root motion from, so the
// delta stays zero as well as the object's position.
TEST_F(AnimatorComponentTest, AGenericControllerWithoutARootMotionNodeNeverMovesTheObject)
{
    Stand stand = NewStand("Still", Vector3f(0, 0, 0), 2);
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        EXPECT_EQ(Vector3f(0, 0, 0), stand.animator->GetDeltaPosition());
        EXPECT_EQ(Vector3f(0, 0, 0), stand.root->GetTransform()->GetPosition());
    }
}

class AnimatorRootMotionTest : public AnimatorComponentTest
{
protected:
    // A mover whose avatar takes root motion from its "Arm".
    Stand NewMover(float speed)
    {
        Stand stand = NewStand("Mover", Vector3f(0, 0, 0), speed);
        stand.animator->SetAvatar(GenericAvatar(*stand.root, "Arm"));
        return stand;
    }
};

// Root motion is computed for both movers, so each reports a delta of 0.2 per frame. Only the one
// that applies it is moved; the held one keeps its place, and its root position returns to the
// origin rather than adding up the deltas.
TEST_F(AnimatorRootMotionTest, TheBuiltinMotionMovesTheObjectAndWithoutItTheRootSnapsBack)
{
    Stand moving = NewMover(2);
    Stand held = NewMover(2);
    held.animator->SetApplyRootMotion(false);
    Frame();
    const float first = moving.root->GetTransform()->GetPosition().x;
    Frame();
    const float second = moving.root->GetTransform()->GetPosition().x;
    EXPECT_NEAR(0.2f, second - first, 1e-5f);
    EXPECT_NEAR(0.2f, moving.animator->GetDeltaPosition().x, 1e-5f);
    EXPECT_EQ(Vector3f(0, 0, 0), held.root->GetTransform()->GetPosition());
    EXPECT_NEAR(0.2f, held.animator->GetDeltaPosition().x, 1e-5f);
    EXPECT_EQ(Vector3f(0, 0, 0), held.animator->GetRootPosition());
}

// The probe would also accept the builtin motion, yet its list stays empty: the handler comes
// first. It is called once per frame even with root motion switched off, and since it moves
// nothing itself the object stays where it is.
TEST_F(AnimatorRootMotionTest, AnOnAnimatorMoveHandlerReplacesTheBuiltinMotion)
{
    Stand stand = NewMover(2);
    stand.animator->SetApplyRootMotion(false);
    AnimatorProbe* probe = Probe(*stand.root, 0x40);
    probe->m_TakesBuiltin = true;
    Frame();
    Frame();
    EXPECT_EQ(2, probe->m_Moves);
    EXPECT_TRUE(probe->m_Builtins.empty());
    EXPECT_EQ(Vector3f(0, 0, 0), stand.root->GetTransform()->GetPosition());
}

// Without a handler the probe receives the builtin motion in each frame, 0.2 in the second one,
// and the animator then leaves the transform alone. Were it to write the position too, the object
// would be moved twice.
TEST_F(AnimatorRootMotionTest, ABodyThatTakesTheBuiltinMotionKeepsTheTransformFromTheAnimator)
{
    Stand stand = NewMover(2);
    AnimatorProbe* probe = Probe(*stand.root, 0);
    probe->m_TakesBuiltin = true;
    Frame();
    Frame();
    ASSERT_EQ(2u, probe->m_Builtins.size());
    EXPECT_NEAR(0.2f, probe->m_Builtins[1].deltaPosition.x, 1e-5f);
    EXPECT_EQ(Vector3f(0, 0, 0), stand.root->GetTransform()->GetPosition());
}

// The frame leaves a physics animator untouched. Two fixed steps after the first move it by 0.2,
// thus 0.1 each, which at speed 2 makes a step of 0.05 s.
TEST_F(AnimatorRootMotionTest, AnimatePhysicsAnimatorsRunOncePerFixedStepAndNeverWithTheFrame)
{
    Stand stand = NewMover(2);
    stand.animator->SetAnimatePhysics(true);
    Frame();
    EXPECT_EQ(0.0f, stand.root->GetTransform()->GetPosition().x);
    FixedStep();
    const float first = stand.root->GetTransform()->GetPosition().x;
    FixedStep();
    FixedStep();
    EXPECT_NEAR(0.2f, stand.root->GetTransform()->GetPosition().x - first, 1e-5f);
}

// The animators are registered in the order a, b, c. While the pass runs, a's handler removes b,
// whose turn is still to come, and then its own animator; c must nevertheless be reached. The
// second frame finds nobody to call, so both counts stay at 1.
TEST_F(AnimatorRootMotionTest, ScriptsThatDestroyAnimatorsFromOnAnimatorMoveLeaveThePassSound)
{
    Stand a = NewMover(1);
    Stand b = NewMover(1);
    Stand c = NewMover(1);
    AnimatorProbe* first = Probe(*a.root, 0x40);
    Probe(*b.root, 0x40);
    AnimatorProbe* third = Probe(*c.root, 0x40);
    // The first destroys the next animator in the list and itself; the third switches itself off.
    first->m_OnMove = [&] {
        Orvun::DestroyObjectWithChecks(b.animator);
        Orvun::DestroyObjectWithChecks(a.animator);
    };
    third->m_OnMove = [&] { c.root->SetActive(false); };
    Frame();
    Frame();
    EXPECT_EQ(1, first->m_Moves);
    EXPECT_EQ(1, third->m_Moves);
    EXPECT_TRUE(GetAnimatorManager()->GetNormalList().empty());
}

class AnimatorHumanTest : public AnimatorComponentTest
{
protected:
    // A human figure with three layers that all play the same clip without motion; ikLayers holds
    // the indices of the layers that have the IK pass. The avatar is built from the figure's
    // bones, so the figure comes first.
    Animator* Dancer(const std::vector<uint32_t>& ikLayers)
    {
        Orvun::GameObject* figure = Figure();
        Avatar* avatar = BuildHuman(*figure, Describe());
        ClipMotion still;
        AnimationClip* clip = Clip(still, "Stand");
        return AddAnimator(*figure, Controller({clip, clip, clip}, ikLayers), avatar);
    }
};

// Both figures have the pass on layer 2 alone, so the visible one records a single call with 2 in
// the one frame. The other has no visible renderer to keep it from being culled and records none.
TEST_F(AnimatorHumanTest, OnlyTheLayerWithTheIKPassHearsOnAnimatorIKAndInvisibleOnesNone)
{
    Animator* visible = Dancer({2});
    Animator* culled = Dancer({2});
    culled->SetCullingMode(kAnimatorCullBasedOnRenderers);
    ASSERT_TRUE(visible->IsHuman());
    AnimatorProbe* seen = Probe(*visible->GetGameObject(), 0x80);
    AnimatorProbe* unseen = Probe(*culled->GetGameObject(), 0x80);
    Frame();
    EXPECT_EQ(std::vector<int>{2}, seen->m_IKLayers);
    EXPECT_TRUE(unseen->m_IKLayers.empty());
}

// Two layers have the pass, but the handler destroys both animators during layer 0. The loop over
// the layers must notice that its animator is gone: layer 1 is not announced, and the next frame
// adds nothing.
TEST_F(AnimatorHumanTest, ScriptsThatDestroyAnimatorsFromOnAnimatorIKLeaveThePassSound)
{
    Animator* first = Dancer({0, 1});
    Animator* second = Dancer({0, 1});
    AnimatorProbe* probe = Probe(*first->GetGameObject(), 0x80);
    Probe(*second->GetGameObject(), 0x80);
    probe->m_OnIK = [&](int) {
        Orvun::DestroyObjectWithChecks(second);
        Orvun::DestroyObjectWithChecks(first);
    };
    Frame();
    Frame();
    EXPECT_EQ(std::vector<int>{0}, probe->m_IKLayers);
    EXPECT_TRUE(GetAnimatorManager()->GetNormalList().empty());
}

// Enough stands for the write-back to go to several jobs; listeners on some arms and on hands
// below some arms hear each frame's change, in the order of the animators, as the main thread
// tells them after the jobs.
TEST_F(AnimatorComponentTest, ManyAnimatorsWriteTheSameBitsAndTellTheSameListenersWithWorkersAndWithout)
{
    constexpr int kStands = 300;
    constexpr int kFrames = 4;
    // Builds, plays and tears down the same scene in each run; the scheduler is the one
    // difference. It is created before the first stand and destroyed after the last, and the log
    // is returned as a copy because the next run clears the shared one.
    auto run = [&](bool workers) {
        if (workers)
            CreateJobScheduler();
        std::vector<Stand> stands;
        for (int i = 0; i < kStands; ++i)
        {
            // Each stand starts at its own x, so a pose written to the wrong stand would show in
            // the bits.
            stands.push_back(NewStand("Many", Vector3f(float(i), 0, 0)));
            // Stand 0 gets listeners on arm and hand, stand 1 none, stand 2 one on the arm, stand
            // 3 one on the hand, so the log shows a change of order among animators as well as
            // within one.
            if (i % 2 == 0)
                AddComponentOfClass(*stands.back().arm, TransformListener::kClassID);
            if (i % 3 == 0)
            {
                Orvun::GameObject* hand = NewGameObject(("Hand" + std::to_string(i)).c_str());
                Parent(*hand, *stands.back().arm);
                AddComponentOfClass(*hand, TransformListener::kClassID);
            }
        }
        // Cleared after the setup, so that the log holds what the frames caused and nothing from
        // parenting or binding.
        SceneLog().clear();
        for (int f = 0; f < kFrames; ++f)
            Frame();
        std::vector<float> bits;
        for (const Stand& stand : stands)
        {
            const Vector3f p = ArmPosition(stand);
            // Read before the root is destroyed, because the arm goes with it; the next run has to
            // start without these stands.
            bits.insert(bits.end(), {p.x, p.y, p.z});
            Orvun::DestroyObjectWithChecks(stand.root);
        }
        if (workers)
            DestroyJobScheduler();
        return std::make_pair(bits, SceneLog());
    };
    // A scheduler left from elsewhere would make the first run parallel too, and the comparison
    // would prove nothing.
    ASSERT_EQ(nullptr, GetJobScheduler());
    const auto serial = run(false);
    const auto parallel = run(true);
    ASSERT_EQ(serial.first.size(), parallel.first.size());
    // Compares the bytes, with no tolerance: the split into jobs must not change a single bit of
    // the result.
    EXPECT_EQ(0, std::memcmp(serial.first.data(), parallel.first.data(), serial.first.size() * sizeof(float)));
    // The stands differ, so the comparison covers real work.
    EXPECT_NE(serial.first[0], serial.first[3]);
    // The arm's position binding changes its position and rotation; the hand hears its parent's.
    std::vector<std::string> told;
    // One frame tells 150 arms and 100 hands, for 1000 entries over the four frames. They begin
    // Arm, Hand0, Arm, Hand3, Arm: by stand, and within a stand the arm before its hand.
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kStands; ++i)
        {
            if (i % 2 == 0)
                told.push_back("Arm:OnTransformChanged(3)");
            if (i % 3 == 0)
                told.push_back("Hand" + std::to_string(i) + ":OnTransformChanged(3)");
        }
    EXPECT_EQ(told, serial.second);
    EXPECT_EQ(told, parallel.second);
}

// At 0.5 s the clip gives (0.5, 1, 1.5). The twin plays the same clip and is never sampled, so it
// shows where the controller's own time would have brought the arm.
TEST_F(AnimatorComponentTest, SamplingAClipTwiceGivesOnePoseAndLeavesThePlayingStateAlone)
{
    Stand sampled = NewStand("Sampled");
    Stand twin = NewStand("Twin");
    Frame();
    AnimationClip& clip = *sampled.animator->GetRuntimeAnimatorController()->GetAnimationClips()[0].Get();
    ASSERT_TRUE(sampled.animator->SampleClip(clip, 0.5f));
    const Vector3f first = ArmPosition(sampled);
    EXPECT_NEAR(0.5f, first.x, 1e-5f);
    EXPECT_NEAR(1.5f, first.z, 1e-5f);
    // Moves the arm away, so the second call has to write the pose again and cannot pass by
    // finding it already in place.
    sampled.arm->GetTransform()->SetLocalPosition(Vector3f(9, 9, 9));
    ASSERT_TRUE(sampled.animator->SampleClip(clip, 0.5f));
    EXPECT_EQ(first, ArmPosition(sampled));
    // The controller plays on from where it was, as its twin does.
    Frame();
    // Both arms are at 0.2 s of the clip. Had sampling moved the controller's time, the sampled
    // one would go on from 0.5 s instead.
    EXPECT_EQ(ArmPosition(twin), ArmPosition(sampled));
    EXPECT_EQ(twin.animator->GetDeltaPosition(), sampled.animator->GetDeltaPosition());
}

// SampleClip refuses the clip and writes nothing at all: the arm stays at 0 and does not go to x =
// 4 either, where the controller's own clip would put it.
TEST_F(AnimatorComponentTest, ALegacyClipIsNotSampledByTheAnimator)
{
    Stand stand = NewStand("Legacy", Vector3f(4, 0, 0));
    AnimationClip* legacy = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    EXPECT_FALSE(stand.animator->SampleClip(*legacy, 0.5f));
    EXPECT_EQ(Vector3f(0, 0, 0), ArmPosition(stand));
}

TEST_F(AnimatorHumanTest, AClipWithoutMuscleClipPutsAHumanIntoItsDefaultPoseAndSaysSo)
{
    Animator* dancer = Dancer({});
    Transform& arm = *m_Bones["LeftUpperArm"]->GetTransform();
    // A quarter turn about z, far enough from the default pose for the change to show. SampleClip
    // returns false here and has still moved the bones, so false does not mean that the pose is
    // untouched.
    const Quaternionf bent(0, 0, 0.7071068f, 0.7071068f);
    arm.SetLocalRotation(bent);
    AnimationClip* empty = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    empty->SetAnimationType(2);
    EXPECT_FALSE(dancer->SampleClip(*empty, 0));
    EXPECT_GT(std::fabs(arm.GetLocalRotation().z - bent.z), 0.1f);
}

class AnimatorStoredAvatarTest : public AnimatorHumanTest
{
protected:
// The avatar as older builds stored it, every node's path led by the path of the transform it was
// built from (which is the root node's own path).
static Avatar* StoredWithPrefix(const Avatar& built, const std::string& prefix)
{
    kelvara::memory::ChainedAllocator scratch(4096);
    uint32_t size = 0;
    // The ids are rewritten in a copy, because the built avatar must stay as it is: its FindPath
    // resolves the old ids in the loop, and the test later compares against its skeleton.
    kelvara::AvatarConstant* copy =
        kelvara::CopyAvatarConstant(const_cast<kelvara::AvatarConstant&>(*built.GetAvatarConstant()), scratch, size);
    std::map<uint32_t, std::string> table;
    // The human's skeleton has ids of its own and needs the same change, or its nodes would no
    // longer match those of the avatar's skeleton.
    for (kelvara::Skeleton* skeleton : {copy->m_AvatarSkeleton.Get(), copy->m_Human.Get()->m_Skeleton.Get()})
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        {
            uint32_t& id = skeleton->m_ID.Get()[i];
            // The path is made before the id is overwritten, since FindPath knows the old id
            // alone; every id must therefore have a path in the built avatar. With the prefix
            // "Group/Figure", "Hips/Spine" becomes "Group/Figure/Hips/Spine", and the root, whose
            // path is empty, becomes "Group/Figure".
            const std::string path = built.FindPath(id)->empty() ? prefix : prefix + "/" + *built.FindPath(id);
            id = kelvara::CRC32(path.c_str());
            table[id] = path;
        }
    Avatar* stored = NewAvatar("Stored");
    stored->SetAvatarConstant(*copy, table);
    return stored;
}

// Written and read back as the loader reads it.
static Avatar* ReadBack(Avatar& avatar)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(avatar, bytes, 0);
    Avatar* read = NewAvatar("Read");
    ReadObjectFromMemory(*read, bytes, 0);
    read->CheckConsistency();
    return read;
}
};

// A figure in a group: an avatar stored with paths from the topmost transform reads as one built
// below the figure and binds every bone; the same avatar never read so fits nothing, which the
// first animator to bind it says once for all.
TEST_F(AnimatorStoredAvatarTest, AnAvatarStoredWithPathsFromTheTopmostTransformReadsRelativeToItsRoot)
{
    // The figure hangs below a parent turned by a quarter about y before its avatar is built, so
    // the group is part of the scene both when building and when binding.
    Orvun::GameObject* group = NewGameObject("Group");
    group->GetTransform()->SetLocalRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
    Orvun::GameObject* figure = Figure();
    Parent(*figure, *group);
    Avatar* built = BuildHuman(*figure, Describe());
    Avatar* stored = StoredWithPrefix(*built, "Group/Figure");
    Avatar* read = ReadBack(*stored);
    const kelvara::Skeleton& expected = *built->GetAvatarConstant()->m_AvatarSkeleton.Get();
    const kelvara::Skeleton& got = *read->GetAvatarConstant()->m_AvatarSkeleton.Get();
    ASSERT_EQ(expected.m_Count, got.m_Count);
    // Compared node by node, so the order of the nodes has to survive the reading as well as their
    // ids.
    for (uint32_t i = 0; i < got.m_Count; ++i)
        EXPECT_EQ(expected.m_ID.Get()[i], got.m_ID.Get()[i]) << i;
    const kelvara::Human& human = *read->GetAvatarConstant()->m_Human.Get();
    EXPECT_EQ(0u, human.m_Skeleton.Get()->m_ID.Get()[0]);
    // The table of paths must follow the ids: the shortened path has to be found under its own
    // hash.
    ASSERT_NE(nullptr, read->FindPath(kelvara::CRC32("Hips/Spine")));
    EXPECT_EQ("Hips/Spine", *read->FindPath(kelvara::CRC32("Hips/Spine")));

    ClipMotion still;
    AnimatorController* controller = Controller({Clip(still, "Stand")});
    Animator* animator = AddAnimator(*figure, controller, read);
    for (const char* bone : {"Hips", "Spine", "LeftHand", "RightFoot", "Head"})
        EXPECT_TRUE(animator->IsBoneTransform(m_Bones[bone]->GetTransform())) << bone;
    // Also the starting point for the count below: with nothing logged so far, the single entry
    // found later must come from the stored avatar.
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();

    // This animator is the first to bind the avatar with the long paths and reports it. The twin
    // below uses the same avatar and fits it no better, yet the log stays at one entry.
    animator->SetAvatar(stored);
    EXPECT_FALSE(animator->IsBoneTransform(m_Bones["LeftHand"]->GetTransform()));
    Orvun::GameObject* twin = Figure();
    Parent(*twin, *group);
    AddAnimator(*twin, controller, stored);
    ASSERT_EQ(1u, m_Log.Entries().size()) << m_Log.AllText();
    EXPECT_NE(std::string::npos, m_Log.AllText().find("The avatar 'Stored' does not fit the transforms below 'Figure'"))
        << m_Log.AllText();
    // The message counts all nodes of the skeleton as unbound, the root included, and names the
    // root first by the path it was stored with.
    const std::string unbound = std::to_string(expected.m_Count) + " of its nodes, 'Group/Figure' the first";
    EXPECT_NE(std::string::npos, m_Log.AllText().find(unbound)) << m_Log.AllText();
}

// The clip now holds two motions for "Arm": the one from NewStand, at x = 0.5 after half a second,
// and a direct curve from 50 to 60, at 55. The stand has an animator and gets the first; the plain
// object has none and gets the second.
TEST_F(AnimatorComponentTest, SampleAnimationAsksTheAnimatorAndThenLeavesTheDirectCurvesAlone)
{
    Stand stand = NewStand("Sampled");
    AnimationClip& clip = *stand.animator->GetRuntimeAnimatorController()->GetAnimationClips()[0].Get();
    clip.GetPositionCurves().push_back(LinearVector("Arm", 1, Vector3f(50, 0, 0), Vector3f(60, 0, 0)));
    // Has to follow the change to the curves and come before the sampling, so that the clip takes
    // notice of the added one.
    clip.ClipWasModified(false);
    Orvun::GameObject* plain = NewGameObject("Plain");
    Orvun::GameObject* arm = NewGameObject("Arm");
    Parent(*arm, *plain);
    SampleAnimation(*stand.root, clip, 0.5f, 0);
    SampleAnimation(*plain, clip, 0.5f, 0);
    EXPECT_NEAR(0.5f, ArmPosition(stand).x, 1e-5f);
    EXPECT_NEAR(55.0f, arm->GetTransform()->GetLocalPosition().x, 1e-4f);
}
