/*
 * Builds the figure and the matching description that the avatar tests hand to AvatarBuilder.
 * Figure and Describe walk the same bone range and turn the same global places from BonePosition
 * into parent-relative offsets, so transforms and description agree until a test changes one of
 * them. Figure also fills m_Bones, which tests read afterwards to reach single bones. BuildHuman
 * joins figure and description into an avatar, and the probe registered here counts the messages
 * that reach an avatar's users.
 */
#include "AvatarBuilderFixture.h"

#include <gtest/gtest.h>

#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"

void AvatarUserProbe::RegisterClass()
{
    RegisterObjectClass<AvatarUserProbe, NamedObject>(GetTypeString());
}

void AvatarUserProbe::RegisterHandlers()
{
    // The static cast in the callback relies on its being registered under the probe's own class
    // ID.
    RegisterMessageCallback(
        kClassID, kOnDidModifyAvatarMessage,
        [](Object* receiver, int, MessageData&) { ++static_cast<AvatarUserProbe*>(receiver)->m_Heard; },
        kMessageNoParameter);
}

void AvatarBuilderTest::RegisterExtraClasses()
{
    // The override replaces the base version, so without this call the classes AnimationTest adds
    // would not be registered.
    AnimationTest::RegisterExtraClasses();
    ClassRegistry::RegisterClassCallbacks(AvatarUserProbe::kClassID, &AvatarUserProbe::RegisterClass,
                                          &AvatarUserProbe::RegisterHandlers, nullptr, nullptr);
}

kelvara::float4 AvatarBuilderTest::BonePosition(int bone)
{
    if (bone < HumanTrait::kBodyBoneCount)
        return kelvara::HumanoidRig::TPosePosition(bone);
    const bool left = bone < HumanTrait::kRightHandBoneStart;
    // Fingers count from zero within each hand, three joints to a digit: finger 4 is digit 1,
    // joint 1, which lies 0.07 out from the hand along x, at z 0.02.
    const int finger = bone - (left ? HumanTrait::kLeftHandBoneStart : HumanTrait::kRightHandBoneStart);
    const kelvara::float4 hand = kelvara::HumanoidRig::TPosePosition(left ? kelvara::kLeftHand : kelvara::kRightHand);
    const float side = left ? -1.0f : 1.0f;
    return {hand.x + side * (0.04f + 0.03f * float(finger % 3)), hand.y, 0.04f - 0.02f * float(finger / 3), 0};
}

Orvun::GameObject* AvatarBuilderTest::Figure(bool fingers)
{
    Orvun::GameObject* figure = NewGameObject("Figure");
    const int count = fingers ? HumanTrait::kBoneCount : HumanTrait::kBodyBoneCount;
    for (int bone = 0; bone < count; ++bone)
    {
        const std::string& name = HumanTrait::BoneNames()[bone];
        Orvun::GameObject* object = NewGameObject(name.c_str());
        const int parentBone = HumanTrait::GetParentBone(bone);
        // The parent must already be in m_Bones, as the lookup would otherwise insert a null
        // pointer that is then dereferenced. Parents therefore need lower bone numbers than their
        // children.
        Parent(*object, parentBone == -1 ? *figure : *m_Bones[HumanTrait::BoneNames()[parentBone]]);
        const kelvara::float4 p = BonePosition(bone);
        const kelvara::float4 q = parentBone == -1 ? kelvara::float4{0, 0, 0, 0} : BonePosition(parentBone);
        object->GetTransform()->SetLocalPosition(Vector3f(p.x - q.x, p.y - q.y, p.z - q.z));
        // A second call of Figure overwrites these entries, so the map refers to the latest
        // figure.
        m_Bones[name] = object;
    }
    return figure;
}

HumanDescription AvatarBuilderTest::Describe(bool fingers)
{
    HumanDescription description;
    const int count = fingers ? HumanTrait::kBoneCount : HumanTrait::kBodyBoneCount;
    description.skeleton.push_back(SkeletonBone{"Figure"});
    for (int bone = 0; bone < count; ++bone)
    {
        const std::string& name = HumanTrait::BoneNames()[bone];
        HumanBone human;
        human.boneName = name;
        human.humanName = name;
        description.human.push_back(human);
        SkeletonBone skeleton;
        skeleton.name = name;
        const kelvara::float4 p = BonePosition(bone);
        const int parentBone = HumanTrait::GetParentBone(bone);
        const kelvara::float4 q = parentBone == -1 ? kelvara::float4{0, 0, 0, 0} : BonePosition(parentBone);
        skeleton.position = Vector3f(p.x - q.x, p.y - q.y, p.z - q.z);
        description.skeleton.push_back(skeleton);
    }
    return description;
}

Avatar* AvatarBuilderTest::NewAvatar(const char* name)
{
    Avatar* avatar = static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    avatar->SetName(name);
    return avatar;
}

Avatar* AvatarBuilderTest::BuildHuman(Orvun::GameObject& figure, const HumanDescription& description, int flags)
{
    Avatar* avatar = NewAvatar();
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, figure, description, AvatarBuilder::kHuman, flags);
    // A failed expectation does not stop the test, so the avatar is returned even when the build
    // reported an error.
    EXPECT_EQ("", message);
    return avatar;
}
