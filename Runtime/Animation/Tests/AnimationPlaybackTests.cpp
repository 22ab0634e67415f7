// The component: playback commands, layered blending into transforms, binding, the manager's lists.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "AnimationFixture.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

namespace
{
// The game object starts without an Animation, because the tests need different clip lists. Its
// name appears in the message a test expects for a clip that isn't legacy.
class AnimationPlaybackTest : public AnimationTest
{
protected:
    // The base set-up has to come first, as it makes the scene that the game object is created in.
    void SetUp() override
    {
        AnimationTest::SetUp();
        m_GameObject = NewGameObject("Dancer");
    }

    Vector3f RootPosition() const { return m_GameObject->GetTransform()->GetLocalPosition(); }

    // The arm becomes the dancer's child; "Wave" moves the root to 1 and the arm to 2 along x.
    Animation* PlayWave(Orvun::GameObject& arm)
    {
        // Curve paths are looked up by the names of children, so the arm must be named "Arm" and
        // have its parent before the curves are bound.
        Parent(arm, *m_GameObject);
        AnimationClip* clip = EmptyClip("Wave");
        clip->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
        clip->GetPositionCurves().push_back(LinearVector("Arm", 1, Vector3f(0, 0, 0), Vector3f(2, 0, 0)));
        // One notice after both curves is enough; it has to come before the clip is played.
        clip->ClipWasModified(false);
        Animation* animation = AddAnimation(*m_GameObject, {clip});
        animation->Play("Wave", kStopSameLayer);
        return animation;
    }

    Orvun::GameObject* m_GameObject = nullptr;
};
}  // namespace

TEST_F(AnimationPlaybackTest, TheModuleFillsBothLegacyAnimationLoopEntriesAndRegistersTheRenames)
{
    EXPECT_NE(GetPlayerLoopCallbacks()[kLegacyAnimationRegistered], nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks()[kLegacyAnimationUpdate], nullptr);
    EXPECT_NE(GetAnimationManager(), nullptr);
    const FieldNameConversionTable* table = GetFieldNameConversionTable();
    ASSERT_NE(nullptr, table);
    const auto physics = table->find(std::make_pair("Animation", "m_AnimatePhysics"));
    ASSERT_NE(table->end(), physics);
    EXPECT_EQ(1u, physics->second.count("m_PlayFixedFrameRate"));
    const auto visible = table->find(std::make_pair("Animation", "m_AnimateOnlyIfVisible"));
    ASSERT_NE(table->end(), visible);
    EXPECT_EQ(1u, visible->second.count("m_AnimateIfVisible"));
}

// Being linked means standing in one of the manager's lists. Setting clips doesn't do it; the
// component joins once it has at least one state to play.
TEST_F(AnimationPlaybackTest, AComponentWithoutStatesIsNeverLinkedAndBuildingStatesLinksIt)
{
    Animation* empty = AddAnimation(*m_GameObject, {});
    empty->BuildAnimationStates();
    EXPECT_FALSE(empty->IsLinked());
    Animation* animation = AddAnimation(*NewGameObject("Other"), {MovingClip("Walk", 1)});
    EXPECT_FALSE(animation->IsLinked());
    animation->BuildAnimationStates();
    EXPECT_TRUE(animation->IsLinked());
}

// The return value doesn't tell whether the state exists. A caller has to look the state up or
// read the log.
TEST_F(AnimationPlaybackTest, PlayingAnUnknownNameReportsItAndStillAnswersTrue)
{
    Animation* animation = AddAnimation(*m_GameObject, {MovingClip("Walk", 1)});
    EXPECT_TRUE(animation->Play("Jump", kStopSameLayer));
    EXPECT_TRUE(m_Log.Contains("The animation state Jump could not be played because it couldn't be found!\nPlease "
                               "attach an animation clip with the name 'Jump' or call this function only for existing "
                               "animations."));
}

TEST_F(AnimationPlaybackTest, PlayStopsItsLayerOrEverything)
{
    Animation* animation =
        AddAnimation(*m_GameObject, {MovingClip("A", 1), MovingClip("B", 1), MovingClip("C", 1)});
    // GetState builds the missing states itself, so layers can be set right after the clips. "A"
    // stays on layer 0, while "B" and "C" share layer 1.
    animation->GetState("B")->SetLayer(1);
    animation->GetState("C")->SetLayer(1);
    animation->Play("A", kStopSameLayer);
    animation->Play("C", kStopSameLayer);
    // "B" stops "C", its neighbour on layer 1, and leaves "A" on layer 0 running.
    animation->Play("B", kStopSameLayer);
    EXPECT_TRUE(animation->IsPlaying("A"));
    EXPECT_TRUE(animation->IsPlaying("B"));
    EXPECT_FALSE(animation->IsPlaying("C"));
    // With kStopAll the layer no longer matters, so "A" on layer 0 stops as well.
    animation->Play("C", kStopAll);
    EXPECT_FALSE(animation->IsPlaying("A"));
    EXPECT_FALSE(animation->IsPlaying("B"));
    EXPECT_TRUE(animation->IsPlaying("C"));
}

// Both weights move in step over the fade length. The state that fades out is disabled at the end,
// not just left at weight 0.
TEST_F(AnimationPlaybackTest, CrossFadeFadesTheTargetInAndTheOthersOutUntilTheyStop)
{
    // The clips last 5 seconds and loop, so within this test the fade is the one thing that can
    // stop "A".
    Animation* animation = AddAnimation(*m_GameObject, {MovingClip("A", 5), MovingClip("B", 5)});
    animation->SetWrapMode(kAnimationWrapLoop);
    animation->Play("A", kStopSameLayer);
    // The first pass comes before the fade, so that the fade is measured from time 0.
    animation->UpdateAnimation(0.0);
    animation->CrossFade("B", 0.3f, kStopSameLayer);
    AnimationState* a = animation->GetState("A");
    AnimationState* b = animation->GetState("B");
    EXPECT_TRUE(b->IsFading());
    EXPECT_TRUE(a->IsFading());
    // Half of the 0.3 second fade has passed: 0.15 / 0.3 gives 0.5 for "B" and leaves 0.5 for "A",
    // which still plays.
    animation->UpdateAnimation(0.15);
    EXPECT_NEAR(b->GetWeight(), 0.5f, 1e-4f);
    EXPECT_NEAR(a->GetWeight(), 0.5f, 1e-4f);
    EXPECT_TRUE(a->IsEnabled());
    // A little past 0.3, so rounding can't leave the fade unfinished.
    animation->UpdateAnimation(0.31);
    EXPECT_FLOAT_EQ(b->GetWeight(), 1.0f);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FLOAT_EQ(a->GetWeight(), 0.0f);
}

// A queued play makes a clone of the state with a name of its own. The clone keeps the original's
// name as its parent name, and IsPlaying and Stop go by that as well.
TEST_F(AnimationPlaybackTest, QueuedClonesStartOneAfterTheOtherAndStopWithTheirParentsName)
{
    Animation* animation = AddAnimation(*m_GameObject, {MovingClip("A", 1), MovingClip("B", 1)});
    animation->Play("A", kStopSameLayer);
    // A fade of 0 with kCompleteOthers makes the clone wait until what is playing has run out,
    // then start at full strength.
    AnimationState* first = animation->QueueCrossFade("B", 0, kCompleteOthers, kStopSameLayer);
    AnimationState* second = animation->QueueCrossFade("B", 0, kCompleteOthers, kStopSameLayer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both clones have the same name, so the test tells them apart by pointer.
    EXPECT_EQ(first->GetName(), "B - Queued Clone");
    EXPECT_EQ(second->GetName(), "B - Queued Clone");
    EXPECT_EQ(first->GetParentName(), "B");
    EXPECT_EQ(animation->GetQueued().size(), 2u);

    animation->UpdateAnimation(0.0);
    // "A" lasts 1 second and is half way through, so nothing in the queue may start.
    animation->UpdateAnimation(0.5);
    EXPECT_FALSE(first->IsEnabled());
    // "A" has just ended. The first clone starts and leaves the queue; it now counts as playing,
    // so the second must wait for it in turn.
    animation->UpdateAnimation(1.01);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(animation->GetQueued().size(), 1u);
    // "B" itself was not started; the answer comes from the running clone.
    EXPECT_TRUE(animation->IsPlaying("B"));

    // One call ends the running clone and takes the waiting one out of the queue, so nothing named
    // after "B" can start later.
    animation->Stop("B");
    EXPECT_FALSE(animation->IsPlaying("B"));
    EXPECT_TRUE(animation->GetQueued().empty());
}

// Adding under another name makes a new clip and leaves the given one alone. A name already in the
// list is replaced in place, so neither the entries nor the states grow.
TEST_F(AnimationPlaybackTest, AddClipCopiesUnderANewNameAndReplacesTheEntryAndState)
{
    AnimationClip* walk = MovingClip("Walk", 1);
    Animation* animation = AddAnimation(*m_GameObject, {walk});
    animation->BuildAnimationStates();
    // The widest range an int can give cuts nothing off, and the copy keeps its position curve.
    animation->AddClip(*walk, "Stroll", INT_MIN, INT_MAX, false);
    ASSERT_EQ(animation->GetClipCount(), 2);
    AnimationState* stroll = animation->GetState("Stroll");
    ASSERT_NE(stroll, nullptr);
    EXPECT_NE(stroll->GetClip(), walk);
    EXPECT_STREQ(stroll->GetClip()->GetName(), "Stroll");
    EXPECT_EQ(stroll->GetClip()->GetPositionCurves().size(), 1u);

    AnimationClip* firstCopy = stroll->GetClip();
    // Same name again: the entry and the state must both move to the new copy. Were one of them
    // left behind, the list and the states would point to different clips.
    animation->AddClip(*walk, "Stroll", INT_MIN, INT_MAX, false);
    EXPECT_EQ(animation->GetClipCount(), 2);
    ASSERT_NE(animation->GetState("Stroll"), nullptr);
    EXPECT_NE(animation->GetState("Stroll")->GetClip(), firstCopy);
    // The replaced entry keeps its index, 1, behind "Walk".
    EXPECT_EQ(animation->GetClips()[1].Get(), animation->GetState("Stroll")->GetClip());
    EXPECT_EQ(animation->GetStates().size(), 2u);
}

// Removal goes by clip, not by index, and goes through the whole list: of walk, run, walk only run
// is left.
TEST_F(AnimationPlaybackTest, RemoveClipRemovesEveryEntryAndStateOfTheClip)
{
    AnimationClip* walk = MovingClip("Walk", 1);
    AnimationClip* run = MovingClip("Run", 1);
    // Each entry gets a state, even when its clip is already in the list.
    Animation* animation = AddAnimation(*m_GameObject, {walk, run, walk});
    animation->BuildAnimationStates();
    EXPECT_EQ(animation->GetStates().size(), 3u);
    animation->RemoveClip(*walk);
    EXPECT_EQ(animation->GetClipCount(), 1);
    ASSERT_EQ(animation->GetStates().size(), 1u);
    EXPECT_EQ(animation->GetStates()[0]->GetName(), "Run");
}

// The clip stays out of the states and the message names both the clip and the game object, so the
// data can be found.
TEST_F(AnimationPlaybackTest, AClipNotMarkedLegacyGetsNoState)
{
    AnimationClip* generic = MovingClip("Generic", 1);
    generic->SetAnimationType(2);
    Animation* animation = AddAnimation(*m_GameObject, {generic});
    animation->BuildAnimationStates();
    EXPECT_TRUE(animation->GetStates().empty());
    EXPECT_TRUE(m_Log.Contains("The AnimationClip 'Generic' used by the Animation component 'Dancer' must be marked as Legacy."));
}

// Weights are shared within a layer first, and a lower layer gets what the higher ones leave. If
// the total stays below 1, the result is scaled up to fill it, so a lone weak state isn't mixed
// with the rest pose.
TEST_F(AnimationPlaybackTest, LayeredWeightsBlendTheRootPosition)
{
    struct Case
    {
        const char* name;
        int layerA, layerB;
        float weightA, weightB;
        float expectedX;  // A moves to 10, B to 20 at t = 1 (clip lengths 1)
    };
    // The first case divides 0.5 by itself and gives 10. In the second the sum is 0.5, so 0.3 and
    // 0.2 become 0.6 and 0.4: 6 + 8 = 14. In the third the upper layer takes 2.5 and the lower
    // adds 15, giving 17.5.
    const Case cases[] = {
        {"one state at 0.5 takes everything", 0, 0, 0.5f, 0.0f, 10.0f},
        {"0.3 and 0.2 in one layer share 0.6 and 0.4", 0, 0, 0.3f, 0.2f, 0.6f * 10 + 0.4f * 20},
        {"layer 2 at 0.25 leaves 0.75 to layer 0", 2, 0, 0.25f, 1.0f, 0.25f * 10 + 0.75f * 20},
    };
    for (const Case& c : cases)
    {
        Orvun::GameObject* gameObject = NewGameObject(c.name);
        AnimationClip* a = EmptyClip("A");
        // Both keys hold the same value, so the result depends on the weights alone and not on the
        // state's time.
        a->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(10, 0, 0), Vector3f(10, 0, 0)));
        a->ClipWasModified(false);
        AnimationClip* b = EmptyClip("B");
        b->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(20, 0, 0), Vector3f(20, 0, 0)));
        b->ClipWasModified(false);
        Animation* animation = AddAnimation(*gameObject, {a, b});
        AnimationState* stateA = animation->GetState("A");
        AnimationState* stateB = animation->GetState("B");
        stateA->SetLayer(c.layerA);
        stateB->SetLayer(c.layerB);
        // Blend turns the state on, and the next call puts the weight exactly where the case wants
        // it, with no fade in between.
        animation->Blend(*stateA, c.weightA, 0);
        stateA->SetWeightImmediate(c.weightA, false);
        // A weight of 0 leaves "B" disabled, so the first case really has one state.
        if (c.weightB > 0)
        {
            animation->Blend(*stateB, c.weightB, 0);
            stateB->SetWeightImmediate(c.weightB, false);
        }
        animation->Sample();
        EXPECT_NEAR(gameObject->GetTransform()->GetLocalPosition().x, c.expectedX, 1e-4f) << c.name;
    }
}

// q and -q are the same rotation, but added as they are, half of each sums to zero. The blend must
// turn one to the other's side before adding.
TEST_F(AnimationPlaybackTest, OppositeRotationsBlendToTheRotationAndANearZeroSumToTheIdentity)
{
    const Quaternionf q = Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f));
    AnimationClip* a = EmptyClip("A");
    a->GetRotationCurves().push_back(ConstantRotation("", 1, q));
    a->ClipWasModified(false);
    AnimationClip* b = EmptyClip("B");
    b->GetRotationCurves().push_back(ConstantRotation("", 1, -q));
    b->ClipWasModified(false);
    Animation* animation = AddAnimation(*m_GameObject, {a, b});
    animation->Blend("A", 0.5f, 0);
    animation->Blend("B", 0.5f, 0);
    animation->GetState("A")->SetWeightImmediate(0.5f, false);
    animation->GetState("B")->SetWeightImmediate(0.5f, false);
    animation->Sample();
    const Quaternionf result = m_GameObject->GetTransform()->GetLocalRotation();
    // The blend may end on either sign, so the absolute value of the dot product is compared; 1
    // means the same rotation.
    EXPECT_NEAR(std::fabs(Dot(result, q)), 1.0f, 1e-5f);

    AnimationClip* zero = EmptyClip("Zero");
    // A zero quaternion has no length to divide by. The blend must give the identity, since
    // normalising it would write invalid numbers into the transform.
    zero->GetRotationCurves().push_back(ConstantRotation("", 1, Quaternionf(0, 0, 0, 0)));
    zero->ClipWasModified(false);
    Orvun::GameObject* other = NewGameObject("Other");
    Animation* second = AddAnimation(*other, {zero});
    second->Blend("Zero", 1.0f, 0);
    second->GetState("Zero")->SetWeightImmediate(1.0f, false);
    second->Sample();
    EXPECT_EQ(other->GetTransform()->GetLocalRotation(), Quaternionf::identity);
}

// The last pass can jump past the end of the clip. The state is stopped, yet it must still be
// posed once at its end, or the root would stay where the previous pass left it.
TEST_F(AnimationPlaybackTest, AOnceStateThatRunsOutIsPosedAtItsLastFrame)
{
    Animation* animation = AddAnimation(*m_GameObject, {MovingClip("Walk", 1)});
    animation->SetWrapMode(kAnimationWrapOnce);
    animation->Play("Walk", kStopSameLayer);
    animation->UpdateAnimation(0.0);
    animation->UpdateAnimation(0.5);
    EXPECT_NEAR(RootPosition().x, 0.5f, 1e-5f);
    // The time is 0.2 past the end of a clip of length 1. The root goes to 1, not back to the
    // start and not left at 0.5.
    animation->UpdateAnimation(1.2);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_NEAR(RootPosition().x, 1.0f, 1e-5f);
}

// One state more than a 32-bit mask has bits, so this count needs a way of blending that doesn't
// rely on the mask. Both ways must agree.
TEST_F(AnimationPlaybackTest, ThirtyThreeStatesGiveTheMaskedResult)
{
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 33; ++i)
    {
        // Counting from 100 gives all names three digits, so sorting by name keeps the numeric
        // order.
        AnimationClip* clip = EmptyClip(("S" + std::to_string(100 + i)).c_str());
        clip->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(float(i), 0, 0), Vector3f(float(i), 0, 0)));
        clip->ClipWasModified(false);
        clips.push_back(clip);
    }
    // AddAnimation takes a braced list, which can't be made from a vector filled at run time, so
    // its steps are repeated here.
    Animation* animation = static_cast<Animation*>(AddComponentOfClass(*m_GameObject, Animation::kClassID));
    Animation::Clips references;
    for (AnimationClip* clip : clips)
        references.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    animation->SetClips(references);
    float expected = 0;
    for (int i = 0; i < 33; ++i)
    {
        AnimationState* state = animation->GetState(clips[i]->GetName());
        animation->Blend(*state, 1.0f, 0);
        state->SetWeightImmediate(1.0f, false);
        // Equal weights on one layer give each state 1/33. The values 0 to 32 sum to 528, so the
        // root ends at 16.
        expected += float(i) / 33.0f;
    }
    animation->Sample();
    EXPECT_NEAR(RootPosition().x, expected, 1e-3f);
    // One fewer goes through the masked blend: the same rule.
    animation->GetState(clips[32]->GetName())->Stop();
    animation->Sample();
    // Without the last state the values 0 to 31 sum to 496, and 496 / 32 is 15.5.
    EXPECT_NEAR(RootPosition().x, 15.5f, 1e-3f);
}

// An additive state adds its change since the clip's first frame, not its value. The weight is
// limited to the range 0 to 1 before it is applied.
TEST_F(AnimationPlaybackTest, AdditiveWeightsAreClampedToOneAndZero)
{
    struct Case
    {
        float weight;
        float expectedX;
    };
    // At time 1 the offset is 6 - 2 = 4. Weight 2 counts as 1 and gives 1 + 4, weight -1 counts as
    // 0 and leaves 1, and weight 0.5 gives 1 + 2.
    for (const Case& c : {Case{2.0f, 1 + 4.0f}, Case{-1.0f, 1.0f}, Case{0.5f, 1 + 2.0f}})
    {
        Orvun::GameObject* gameObject = NewGameObject("Additive");
        AnimationClip* base = EmptyClip("Base");
        base->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
        base->ClipWasModified(false);
        AnimationClip* offset = EmptyClip("Offset");
        // Starting at 2 instead of 0 shows which value is added: taking the raw 6 would give 7 at
        // full weight.
        offset->GetPositionCurves().push_back(LinearVector("", 1, Vector3f(2, 0, 0), Vector3f(6, 0, 0)));
        offset->ClipWasModified(false);
        Animation* animation = AddAnimation(*gameObject, {base, offset});
        animation->Play("Base", kStopSameLayer);
        AnimationState* additive = animation->GetState("Offset");
        additive->SetBlendMode(kAnimationAdditive);
        additive->SetLayer(1);
        animation->Blend(*additive, 1.0f, 0);
        // Set after Blend, because this is the call that brings in a weight outside the range.
        additive->SetWeightImmediate(c.weight, false);
        // The last key is where the difference from the first frame is largest.
        additive->SetTime(1.0f);
        animation->Sample();
        // A negative weight does not contribute at all; the base pose stays.
        EXPECT_NEAR(gameObject->GetTransform()->GetLocalPosition().x, c.expectedX, 1e-4f) << c.weight;
    }
}

// Curves of different clips with the same target and property share one bound entry. A path that
// finds nothing keeps its entry, marked as unbound, so the indexes of the others don't shift.
TEST_F(AnimationPlaybackTest, BindingLeavesMissingPathsUnboundAndSharesKeys)
{
    Orvun::GameObject* arm = NewGameObject("Arm");
    Parent(*arm, *m_GameObject);
    AnimationClip* a = EmptyClip("A");
    a->GetPositionCurves().push_back(LinearVector("Arm", 1, Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    a->GetPositionCurves().push_back(LinearVector("Missing", 1, Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    Vector3Curve oneKey;
    oneKey.path = "";
    oneKey.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(5, 5, 5)));
    a->GetScaleCurves().push_back(oneKey);
    a->ClipWasModified(false);
    AnimationClip* b = EmptyClip("B");
    // The same path and property as the first curve of "A", so this one adds no entry.
    b->GetPositionCurves().push_back(LinearVector("Arm", 1, Vector3f(0, 0, 0), Vector3f(3, 0, 0)));
    b->ClipWasModified(false);
    Animation* animation = AddAnimation(*m_GameObject, {a, b});
    animation->Play("A", kStopSameLayer);
    animation->GetState("A")->SetTime(1);
    animation->Sample();
    // Four curves in two clips give three entries: the arm's position, the missing path and the
    // root's scale.
    ASSERT_EQ(animation->GetBoundCurves().size(), 3u);
    EXPECT_EQ(animation->GetBoundCurves()[0].Kind(), kLegacyLocalPosition);
    EXPECT_EQ(animation->GetBoundCurves()[1].Kind(), kLegacyUnbound);
    EXPECT_EQ(animation->GetBoundCurves()[2].Kind(), kLegacyLocalScale);
    // "B" shares the entry but isn't playing, so the arm gets 1 from "A" and nothing of the 3.
    EXPECT_NEAR(arm->GetTransform()->GetLocalPosition().x, 1.0f, 1e-5f);
    // The one-key scale curve is bound but never animates.
    EXPECT_EQ(m_GameObject->GetTransform()->GetLocalScale(), Vector3f(1, 1, 1));
    // The root carries a bound channel itself, so it is the one root the change notice goes to.
    ASSERT_EQ(animation->GetAffectedRootTransforms().size(), 1u);
    EXPECT_EQ(animation->GetAffectedRootTransforms()[0], m_GameObject->GetTransform());
    EXPECT_EQ(animation->GetAffectedChangeMask(), 1 | 8);
}

// A state with mixing transforms animates just those. The curves are matched to them when the
// component binds again, which the next update does.
TEST_F(AnimationPlaybackTest, MixingTransformsTakeEffectAtTheNextRebind)
{
    Orvun::GameObject* arm = NewGameObject("Arm");
    Animation* animation = PlayWave(*arm);
    AnimationState* state = animation->GetState("Wave");
    // The second argument takes in the children of the arm too. The root isn't below the arm, so
    // its curve drops out.
    state->AddMixingTransform(arm->GetTransform(), true);
    // At time 1 the clip would put the root at 1 and the arm at 2; the root staying at 0 shows
    // that its curve is left out.
    state->SetTime(1);
    animation->UpdateAnimation(0);
    EXPECT_NEAR(arm->GetTransform()->GetLocalPosition().x, 2.0f, 1e-5f);
    EXPECT_EQ(RootPosition().x, 0.0f);
}

// The bound entries refer to scene objects that can die between two samples. The entry of a dead
// target must be dropped before anything is written through it.
TEST_F(AnimationPlaybackTest, ADestroyedTargetIsUnboundWithoutBeingTouched)
{
    Orvun::GameObject* arm = NewGameObject("Arm");
    Animation* animation = PlayWave(*arm);
    // This sample binds the curves while the arm still exists; without it there would be no stale
    // entry to deal with.
    animation->Sample();
    EXPECT_EQ(animation->GetBoundCurves()[1].Kind(), kLegacyLocalPosition);
    Orvun::DestroyGameObjectHierarchy(*arm);
    animation->GetState("Wave")->SetTime(0.5f);
    animation->Sample();
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    EXPECT_EQ(animation->GetBoundCurves()[1].Kind(), kLegacyUnbound);
    // The root's curve goes on working beside the unbound one: half way through the clip it stands
    // at 0.5.
    EXPECT_NEAR(RootPosition().x, 0.5f, 1e-5f);
}

// A bool field is driven by a float curve. Values closer to 0 than 0.001 on either side count as
// off, so small rounding errors don't switch the field on.
TEST_F(AnimationPlaybackTest, ABoolFieldCurveWritesOnOrOffAroundAThousandth)
{
    Animation* target = AddAnimation(*NewGameObject("Target"), {});
    struct Case
    {
        float value;
        bool enabled;
    };
    for (const Case& c : {Case{0.0005f, false}, Case{-0.0005f, false}, Case{0.5f, true}})
    {
        Orvun::GameObject* gameObject = NewGameObject("Switch");
        // This component has to be added before the one that plays, since the binding finds the
        // first of its class on the game object.
        Animation* switched = AddAnimation(*gameObject, {});
        AnimationClip* clip = EmptyClip("Toggle");
        // Both keys hold the same value, so the sample at time 0 already writes it.
        clip->GetFloatCurves().push_back(LinearFloat("", Animation::kClassID, "m_Enabled", 1, c.value, c.value));
        clip->ClipWasModified(false);
        Animation* animation = AddAnimation(*gameObject, {clip});
        (void)switched;
        animation->Play("Toggle", kStopSameLayer);
        animation->Sample();
        // The first Animation of the game object is the bound one.
        EXPECT_EQ(switched->GetEnabled(), c.enabled) << c.value;
    }
    (void)target;
}

// An attribute is an optional index in brackets, a property name and an optional suffix. A
// malformed part makes the whole attribute unbound; it doesn't fall back to index 0 or to a plain
// float.
TEST_F(AnimationPlaybackTest, MaterialAttributesSelectIndexPropertyKindAndComponent)
{
    struct Case
    {
        const char* attribute;
        bool bound;
        int kind;
        int component;
        int index;
    };
    // Colour suffixes count from r: r is 0, g is 1 and a is 3. For scale and offset, sx and sy are
    // 0 and 1, ox and oy are 2 and 3. Without brackets the index is 0. A two-letter colour suffix,
    // an unknown letter, a negative index and an unclosed bracket are refused.
    const Case cases[] = {
        {"_Color.a", true, kLegacyMaterialColor, 3, 0},     {"[1]._Color.r", true, kLegacyMaterialColor, 0, 1},
        {"_Color.rx", false, 0, 0, 0},                       {"_Glossiness", true, kLegacyMaterialFloat, 0, 0},
        {"_MainTex_ST.ox", true, kLegacyMaterialScaleOffset, 2, 0},
        {"_MainTex_ST.oy", true, kLegacyMaterialScaleOffset, 3, 0},
        {"_MainTex_ST.sx", true, kLegacyMaterialScaleOffset, 0, 0},
        {"_MainTex_ST.sy", true, kLegacyMaterialScaleOffset, 1, 0},
        {"[-1]._Color.r", false, 0, 0, 0},                   {"[2_Color.r", false, 0, 0, 0},
        {"_Color.q", false, 0, 0, 0},                        {"_Color.g", true, kLegacyMaterialColor, 1, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects index -5, so a call that reports success without writing the index
        // fails.
        intptr_t value = -5;
        uint32_t type = 99;
        int property = 0;
        // The game object has no renderer here, so the attribute is resolved from its text alone.
        const bool bound = ResolveBindingAttribute(ClassID::Material, *m_GameObject, c.attribute, value, type, property);
        EXPECT_EQ(bound, c.bound) << c.attribute;
        // The outputs have no meaning when nothing was bound.
        if (!bound)
            continue;
        // One number packs both: the kind sits in the lowest four bits and the component in bits
        // 28 and 29.
        EXPECT_EQ(int(type & 0xF), c.kind) << c.attribute;
        EXPECT_EQ(int((type >> 28) & 3), c.component) << c.attribute;
        EXPECT_EQ(value, c.index) << c.attribute;
    }
}

// Different bindings can share a hash, so an equal hash alone doesn't prove an equal binding.
TEST_F(AnimationPlaybackTest, BindingKeysHashPathAndAttribute)
{
    EXPECT_EQ(ElfHash(""), 0u);
    EXPECT_EQ(ElfHash("a"), 97u);
    // Each character shifts the hash by four bits and adds its code: 97 * 16 + 98 = 1650.
    EXPECT_EQ(ElfHash("ab"), (97u << 4) + 98u);
    EXPECT_EQ(LegacyBindingHash("", ""), 4u);
    // An equal path and attribute cancel out, which leaves the same 4 as two empty strings. The
    // values fit an exclusive or of both hashes with 4.
    EXPECT_EQ(LegacyBindingHash("a", "a"), 4u);
    // A result below 2 is 2, so that 0 can mean "not computed".
    EXPECT_EQ(LegacyBindingHash("", std::string(1, char(5))), 2u);
}

// Unlike disabling the component, deactivating its game object doesn't take it out of the
// manager's list. It does stop the states and drop the bound entries, which must be built again
// for the next sample.
TEST_F(AnimationPlaybackTest, DeactivationStopsEverythingAndKeepsTheLink)
{
    Animation* animation = AddAnimation(*m_GameObject, {MovingClip("Walk", 1)});
    animation->Play("Walk", kStopSameLayer);
    // Sampling fills the bound entries, so that finding them empty afterwards means something.
    animation->Sample();
    EXPECT_TRUE(animation->IsLinked());
    m_GameObject->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_TRUE(animation->GetBoundCurves().empty());
    EXPECT_TRUE(animation->IsLinked());
}

TEST_F(AnimationPlaybackTest, StoredFormRoundTripsAndACullingTypeOfThreeReadsAsOne)
{
    AnimationClip* walk = MovingClip("Walk", 1);
    Animation* source = AddAnimation(*m_GameObject, {walk});
    source->SetClip(walk);
    source->SetWrapMode(kAnimationWrapLoop);
    source->SetPlayAutomatically(false);
    // The setter already turns 3 into 1, so 3 can't get into the stored form this way and the
    // bytes have to be changed by hand.
    source->SetCullingType(3);
    EXPECT_EQ(source->GetCullingType(), 1);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*source, bytes, 0);
    // Damage the culling type to 3 at the end of the stored form.
    ASSERT_GE(bytes.size(), 4u);
    // The culling type is the last field written, four bytes with the lowest first. A field stored
    // after it would move it away from this offset.
    bytes[bytes.size() - 4] = 3;
    Animation* copy = static_cast<Animation*>(CreateObjectFromClassId(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromMemory(*copy, bytes, 0));
    EXPECT_EQ(copy->GetCullingType(), 1);
    EXPECT_EQ(copy->GetWrapMode(), kAnimationWrapLoop);
    EXPECT_FALSE(copy->GetPlayAutomatically());
    // The clip is stored as a reference, so the copy finds the same object and not a second clip.
    EXPECT_EQ(copy->GetClip(), walk);
    ASSERT_EQ(copy->GetClips().size(), 1u);
    Orvun::DestroyObjectWithChecks(copy);
}

// Components are linked in the order they start playing, and the list is walked in that order. A
// component stands in the update list or in the fixed update list, not in both.
TEST_F(AnimationPlaybackTest, TheManagerUpdatesInAppendOrderAndSkipsWhatLeavesMidPass)
{
    Animation* first = AddAnimation(*NewGameObject("First"), {MovingClip("Walk", 10)});
    Animation* second = AddAnimation(*NewGameObject("Second"), {MovingClip("Walk", 10)});
    first->Play("Walk", kStopSameLayer);
    second->Play("Walk", kStopSameLayer);
    // This refers to the manager's own list, so the checks below see each change without fetching
    // it again.
    const List<Animation>& list = GetAnimationManager()->GetList(kAnimationUpdateList);
    ASSERT_NE(list.First(), nullptr);
    EXPECT_EQ(list.First()->GetOwner(), first);
    EXPECT_EQ(list.Next(*list.First())->GetOwner(), second);

    // Disabling unlinks at once, without waiting for the next pass.
    second->SetEnabled(false);
    EXPECT_FALSE(second->IsLinked());
    UpdateAnimationManager();
    EXPECT_EQ(list.First()->GetOwner(), first);
    EXPECT_EQ(list.Next(*list.First()), nullptr);

    // The switch moves the linked component over, so the update list is left empty.
    first->SetAnimatePhysics(true);
    EXPECT_EQ(GetAnimationManager()->GetList(kAnimationFixedUpdateList).First()->GetOwner(), first);
    EXPECT_TRUE(list.IsEmpty());
}

// Loading plays the default clip with everything else stopped, whatever its layer. This depends on
// the play automatically flag, which is read at each load.
TEST_F(AnimationPlaybackTest, PlayingAutomaticallyStartsTheDefaultClipStoppingEveryOtherLayer)
{
    AnimationClip* idle = MovingClip("Idle", 1);
    AnimationClip* wave = MovingClip("Wave", 1);
    Animation* animation = AddAnimation(*m_GameObject, {idle, wave});
    animation->SetClip(idle);
    animation->Play("Wave", kStopSameLayer);
    // "Idle" is on layer 0. With "Wave" on layer 3, stopping just the same layer would leave
    // "Wave" running.
    animation->GetState("Wave")->SetLayer(3);
    animation->OnLoaded(kLoadModeActivation);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    EXPECT_FALSE(animation->IsPlaying("Wave"));

    animation->Stop();
    animation->SetPlayAutomatically(false);
    animation->OnLoaded(kLoadModeActivation);
    EXPECT_FALSE(animation->IsPlaying());

    // This clip isn't in the component's list. The default clip must be one of the attached clips,
    // and here, unlike with Play and an unknown name, the answer is false.
    animation->SetClip(MovingClip("Elsewhere", 1));
    EXPECT_FALSE(animation->PlayDefaultAnimation(kStopAll));
    EXPECT_TRUE(m_Log.Contains("Default clip could not be found in attached animations list."));
}

TEST_F(AnimationPlaybackTest, AFloatFieldAndActivityAreWrittenThroughTheirBindings)
{
    Orvun::GameObject* lamp = NewGameObject("Lamp");
    Parent(*lamp, *m_GameObject);
    AnimationClip* clip = EmptyClip("Blink");
    // The curve falls from 1 to 0 in one second, so the lamp is active at the start and inactive
    // at the end.
    clip->GetFloatCurves().push_back(LinearFloat("Lamp", ClassID::GameObject, "m_IsActive", 1, 1, 0));
    clip->ClipWasModified(false);
    Animation* animation = AddAnimation(*m_GameObject, {clip});
    animation->Play("Blink", kStopSameLayer);
    animation->Sample();
    EXPECT_TRUE(lamp->IsActive());
    animation->GetState("Blink")->SetTime(1);
    animation->Sample();
    EXPECT_FALSE(lamp->IsActive());
}

// The states are walked in sorted order, and a new layer group starts where a state that takes
// part differs in layer from its direct neighbour in the full list, even if that neighbour takes
// no part itself.
TEST_F(AnimationPlaybackTest, AGroupChangesOnlyWhereATakingPartStatesLayerDiffersFromItsNeighbours)
{
    // Makes a clip that holds the root at one fixed place, so the time of the state doesn't
    // matter.
    auto constantX = [this](const char* name, float x, int axis) {
        AnimationClip* clip = EmptyClip(name);
        Vector3f value(0, 0, 0);
        value[axis] = x;
        clip->GetPositionCurves().push_back(LinearVector("", 1, value, value));
        clip->ClipWasModified(false);
        return clip;
    };
    // Sorted: "A" (layer 2), then layer 1 by descending name, "Y" before "X". "Y" animates only the
    // arm, so for the root's position it is in the list but takes no part.
    Orvun::GameObject* arm = NewGameObject("Arm");
    Parent(*arm, *m_GameObject);
    AnimationClip* a = constantX("A", 10, 0);
    AnimationClip* y = EmptyClip("Y");
    y->GetPositionCurves().push_back(LinearVector("Arm", 1, Vector3f(0, 1, 0), Vector3f(0, 1, 0)));
    y->ClipWasModified(false);
    AnimationClip* x = constantX("X", 20, 0);
    Animation* animation = AddAnimation(*m_GameObject, {a, y, x});
    const struct
    {
        const char* name;
        int layer;
        float weight;
    } states[] = {{"A", 2, 0.5f}, {"Y", 1, 1.0f}, {"X", 1, 1.0f}};
    for (const auto& s : states)
    {
        AnimationState* state = animation->GetState(s.name);
        state->SetLayer(s.layer);
        animation->Blend(*state, s.weight, 0);
        state->SetWeightImmediate(s.weight, false);
    }
    // "A" and "X" share the sum of 0.5 and 1, so "A" gets a third and "X" two thirds: 3.33 + 13.33
    // = 16.67.
    animation->Sample();
    // The case depends on "Y" standing between the other two; in another order the expected number
    // would have no meaning.
    ASSERT_EQ("Y", animation->GetStates()[1]->GetName());
    // "X" follows "Y" of its own layer: it joins the layer-2 group, which shares 1.5 as a whole
    // (by layers alone A and X would get 0.5 each, giving 15).
    EXPECT_NEAR(RootPosition().x, 10.0f / 3 + 20.0f * 2 / 3, 1e-4f);
}
