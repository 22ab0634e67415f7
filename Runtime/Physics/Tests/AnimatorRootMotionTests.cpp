// An Animator's root motion taken by the rigid body beside it: the body moves by the motion and
// the animator leaves the transform to it.

#include <gtest/gtest.h>

#include <string>

#include "PhysicsSceneFixture.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/AvatarBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
// The module table is filled once a process, from the announcers set before the first test's
// class registration: the animation module is announced before any test of the program runs.
class Environment : public testing::Environment
{
public:
    void SetUp() override { AnnounceAnimationClasses(); }
};

const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

class AnimatorRootMotionTest : public PhysicsSceneTest
{
protected:
    // A kinematic body with a "Hips" child, whose animator walks it along x at 2 units a second.
    Animator& Walker()
    {
        Orvun::GameObject& walker = Make("Walker");
        Orvun::GameObject& hips = Make("Hips");
        hips.GetTransform()->SetParent(walker.GetTransform());
        Add<BoxCollider>(walker);
        Add<Rigidbody>(walker)->SetIsKinematic(true);
        Avatar* avatar = static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        HumanDescription description;
        description.rootMotionBoneName = "Hips";
        std::string message;
        AvatarBuilder::BuildAvatar(message, *avatar, walker, description, AvatarBuilder::kGeneric, 0);
        EXPECT_EQ("", message);
        AnimationClip* clip = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetAnimationType(2);
        clip->SetMuscleClip([](kelvara::memory::Allocator& allocator) {
            return kelvara::BuildStraightMuscleClip({}, {}, 2, allocator);
        });
        AnimatorController* controller = static_cast<AnimatorController*>(
            CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        controller->SetController(&kelvara::BuildOneClipController, {}, {PPtr<AnimationClip>(clip)});
        Animator& animator = *Add<Animator>(walker);
        animator.SetAvatar(avatar);
        animator.SetRuntimeAnimatorController(controller);
        return animator;
    }
};
}  // namespace

TEST_F(AnimatorRootMotionTest, AKinematicBodyTakesTheAnimatorsRootMotion)
{
    Animator& animator = Walker();
    Rigidbody& body = *animator.GetGameObject()->QueryComponent<Rigidbody>();
    Animator* list[] = {&animator};
    GetAnimatorManager()->UpdateAnimators(list, 1, 0.1f, true, true);
    const float before = body.GetPosition().x;
    GetAnimatorManager()->UpdateAnimators(list, 1, 0.1f, true, true);
    EXPECT_NEAR(0.2f, animator.GetDeltaPosition().x, 1e-5f);
    // The body moved by the motion; the animator did not move the transform ahead of it.
    EXPECT_NEAR(before + 0.2f, body.GetPosition().x, 1e-5f);
    EXPECT_NEAR(0.0f, animator.GetGameObject()->GetTransform()->GetPosition().x, 1e-5f);
}
