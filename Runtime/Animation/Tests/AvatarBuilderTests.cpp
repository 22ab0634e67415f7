// Avatars built from game object hierarchies: every check's message, the avatar skeleton's IDs,
// poses and filter, the human skeleton and its set-up against the test rig's, limits, hands and
// the root-motion chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "AvatarBuilderFixture.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"

namespace
{
// Returns the first entry for the human bone, or null when none has that name. The pointer goes
// into description.human, so adding or removing entries can invalidate it.
HumanBone* Find(HumanDescription& description, const char* humanName)
{
    for (HumanBone& bone : description.human)
        if (bone.humanName == humanName)
            return &bone;
    return nullptr;
}

// Drops every entry for the human bone and changes nothing if there is none. The skeleton list is
// untouched, so the transform is still described and only its human role is gone.
void Remove(HumanDescription& description, const char* humanName)
{
    auto& bones = description.human;
    bones.erase(std::remove_if(bones.begin(), bones.end(), [&](const HumanBone& b) { return b.humanName == humanName; }),
                bones.end());
}

// Goes from the human bone to its node in the human skeleton, and from there to the axes entry.
// The bone must be mapped: an unmapped one has node index -1, which would read in front of the
// array.
const kelvara::Axes& AxesOf(const Avatar& avatar, int bone)
{
    const kelvara::Skeleton& skeleton = *avatar.GetAvatarConstant()->m_Human.Get()->m_Skeleton.Get();
    return skeleton.m_AxesArray.Get()[skeleton.m_Node.Get()[avatar.GetHumanSkeletonIndex(bone)].m_AxesId];
}
}  // namespace

// One avatar is built successfully first and then reused for every failing build. Its constant
// must keep the same address throughout, which shows that a failed check replaces nothing.
TEST_F(AvatarBuilderTest, EveryCheckReportsItsOwnMessageAndLeavesTheAvatarAsItWas)
{
    Orvun::GameObject* figure = Figure();
    Avatar* avatar = BuildHuman(*figure, Describe());
    const kelvara::AvatarConstant* built = avatar->GetAvatarConstant();
    ASSERT_TRUE(built);
    struct Case
    {
        const char* name;
        std::function<void(HumanDescription&)> change;
        const char* expected;
        int mode = AvatarBuilder::kHuman;
        int flags = 0;
        // Null stands for the whole figure; only the case that starts lower in the hierarchy sets
        // it.
        Orvun::GameObject* root = nullptr;
    };
    // Each row breaks one thing in a set-up that otherwise builds. The message for a duplicate
    // human bone names the later entry first: HeadB is appended after Head, yet is listed before
    // it. The last row shows that percent signs in a bone name come out unchanged instead of being
    // read as format directives.
    const Case cases[] = {
        {"required bone", [](HumanDescription& d) { Remove(d, "Spine"); }, "Required human bone 'Spine' not found"},
        {"duplicate human bone",
         [](HumanDescription& d) { d.human.push_back(HumanBone{"HeadB", "Head"}); },
         "Found duplicate human bone 'Head' with transform 'HeadB' and 'Head'"},
        {"duplicate transform", [](HumanDescription& d) { Find(d, "Jaw")->boneName = "Head"; },
         "Found duplicate transform 'Head' for human bone 'Jaw' and 'Head'"},
        {"hips transform", [](HumanDescription& d) { Find(d, "Hips")->boneName = "Pelvis"; },
         "Transform 'Pelvis' for human bone 'Hips' not found"},
        {"required transform", [](HumanDescription& d) { Find(d, "LeftFoot")->boneName = "Nowhere"; },
         "Transform 'Nowhere' for human bone 'LeftFoot' not found"},
        {"hips parent outside", [](HumanDescription&) {},
         "Hips bone parent 'Figure' must be included in the HumanDescription Skeleton", AvatarBuilder::kHuman, 0,
         m_Bones["Hips"]},
        {"hips parent filtered", [](HumanDescription& d) { d.skeleton.erase(d.skeleton.begin()); },
         "Hips bone parent 'Figure' must be included in the HumanDescription Skeleton", AvatarBuilder::kHuman,
         AvatarBuilder::kFilterBySkeletonNames},
        {"ancestor",
         [](HumanDescription& d) {
             // Swapping the two keeps every transform name present and used once, so nothing is
             // missing or duplicated. The left lower leg now sits on a transform under
             // RightUpperLeg, outside the branch of LeftUpperLeg.
             Find(d, "LeftLowerLeg")->boneName = "RightLowerLeg";
             Find(d, "RightLowerLeg")->boneName = "LeftLowerLeg";
         },
         "Transform 'LeftUpperLeg' is not an ancestor of 'RightLowerLeg'"},
        {"finger ancestor", [](HumanDescription& d) { d.human.push_back(HumanBone{"Figure", "Right Index Distal"}); },
         "Transform 'RightHand' is not an ancestor of 'Figure'"},
        {"root motion", [](HumanDescription& d) { d.rootMotionBoneName = "Tail"; },
         "Cannot find root motion transform 'Tail'", AvatarBuilder::kGeneric},
        {"names stay arguments", [](HumanDescription& d) { Find(d, "Hips")->boneName = "Hips%n%s%n"; },
         "Transform 'Hips%n%s%n' for human bone 'Hips' not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh description for each row keeps one row's change out of the next.
        HumanDescription description = Describe();
        c.change(description);
        std::string message;
        Orvun::GameObject& root = c.root ? *c.root : *figure;
        AvatarBuilder::BuildAvatar(message, *avatar, root, description, c.mode, c.flags);
        // The prefix carries the name of the root passed in, so the row that starts at the hips
        // expects 'Hips' where the others expect 'Figure'.
        EXPECT_EQ(std::string("AvatarBuilder '") + root.GetName() + "': " + c.expected, message);
        EXPECT_EQ(built, avatar->GetAvatarConstant());
    }
    Orvun::GameObject& hips = *m_Bones["Hips"];
    // This case comes after the table because it takes the hips out of the figure, and the rows
    // above need them there. The hips are now the build root with no parent at all, unlike the row
    // whose hips parent exists but lies outside the build.
    ASSERT_TRUE(hips.GetTransform()->SetParent(nullptr));
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, hips, Describe(), AvatarBuilder::kHuman, 0);
    EXPECT_EQ("AvatarBuilder 'Hips': Hips bone 'Hips' must have a parent", message);
    EXPECT_EQ(built, avatar->GetAvatarConstant());
}

// The root has no children, so looking up a bone's transform below it would fail. Getting the
// duplicate message instead shows that the description is checked first.
TEST_F(AvatarBuilderTest, DescriptionFaultsComeBeforeAnyTransformIsLookedAt)
{
    Orvun::GameObject* empty = NewGameObject("Fig%n%s");
    HumanDescription description = Describe();
    description.human.push_back(HumanBone{"", "Head"});
    // Three entries now claim Head: Other at the front, the regular one, and one with an empty
    // transform name at the end. The message pairs the regular entry with Other, the first clash
    // in list order.
    description.human.insert(description.human.begin(), HumanBone{"Other", "Head"});
    Avatar* avatar = NewAvatar();
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, *empty, description, AvatarBuilder::kHuman, 0);
    EXPECT_EQ("AvatarBuilder 'Fig%n%s': Found duplicate human bone 'Head' with transform 'Head' and 'Other'", message);
    EXPECT_FALSE(avatar->IsValid());
}

// Builds from a figure that uses the rig's own T-pose places and compares the result with the rig
// bone by bone, fingers included. Nodes are matched through the bone number, so the two skeletons
// need not have the same node order.
TEST_F(AvatarBuilderTest, HumanSetUpMatchesTheRigsOverTheSameTPose)
{
    Orvun::GameObject* figure = Figure(true);
    Avatar* avatar = BuildHuman(*figure, Describe(true), AvatarBuilder::kFilterBySkeletonNames);
    kelvara::HumanoidRig rig;
    ASSERT_TRUE(avatar->IsHuman());
    const kelvara::AvatarConstant& constant = *avatar->GetAvatarConstant();
    const kelvara::Human& human = *constant.m_Human.Get();
    // One node for the figure itself and one for each bone.
    EXPECT_EQ(1u + HumanTrait::kBoneCount, constant.m_AvatarSkeleton.Get()->m_Count);
    EXPECT_EQ(1u + HumanTrait::kBoneCount, human.m_Skeleton.Get()->m_Count);
    EXPECT_EQ(uint32_t(HumanTrait::kBoneCount), human.m_Skeleton.Get()->m_AxesCount);
    EXPECT_TRUE(human.m_HasLeftHand && human.m_HasRightHand);
    EXPECT_NEAR(rig.human->m_Scale, avatar->GetHumanScale(), 1e-5f);
    EXPECT_NEAR(rig.human->m_RootX.t.y, human.m_RootX.t.y, 1e-5f);
    const kelvara::Skeleton& rigSkeleton = *rig.skeleton;
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
    {
        SCOPED_TRACE(HumanTrait::BoneNames()[bone]);
        const int32_t node = avatar->GetHumanSkeletonIndex(bone);
        // The test has to stop on -1, because the node is used as an array index right after.
        ASSERT_NE(-1, node);
        const uint32_t id = human.m_Skeleton.Get()->m_ID.Get()[node];
        // The two skeletons share path IDs but need not share indices, so the human node's ID is
        // looked up again in the avatar skeleton.
        const int32_t avatarNode = kelvara::FindSkeletonNodeIndex(*constant.m_AvatarSkeleton.Get(), id);
        ASSERT_TRUE(avatar->FindPath(id));
        const std::string& path = *avatar->FindPath(id);
        // The path of the hips has no slash; rfind then gives npos, and adding one wraps to 0, so
        // the whole path is compared.
        EXPECT_EQ(HumanTrait::BoneNames()[bone], path.substr(path.rfind('/') + 1));
        // The name array hashes the bare bone name, whereas the ID array hashes the whole path.
        EXPECT_EQ(kelvara::CRC32(HumanTrait::BoneNames()[bone].c_str()), constant.m_SkeletonNameIDArray.Get()[avatarNode]);
        // Body bones are below 24, the left hand has 24 to 38 and the right hand starts at 39,
        // with 15 bones to a hand. Bone 40 gives (40 - 24) % 15 = 1, the second slot of the right
        // hand.
        const int32_t rigNode = bone < 24 ? rig.Node(bone)
                                          : (bone < 39 ? rig.human->m_LeftHand : rig.human->m_RightHand)
                                                .Get()
                                                ->m_HandBoneIndex[(bone - 24) % 15];
        const kelvara::Axes& expected = rigSkeleton.m_AxesArray.Get()[rigSkeleton.m_Node.Get()[rigNode].m_AxesId];
        const kelvara::Axes& axes = AxesOf(*avatar, bone);
        EXPECT_NEAR(expected.m_Length, axes.m_Length, 1e-5f);
        EXPECT_EQ(expected.m_Type, axes.m_Type);
        // The pairs must all have one type, or the type of the braced list could not be deduced.
        for (const auto& pair : {std::make_pair(expected.m_PreQ, axes.m_PreQ), std::make_pair(expected.m_PostQ, axes.m_PostQ),
                                 std::make_pair(expected.m_Limit.m_Min, axes.m_Limit.m_Min)})
        {
            EXPECT_NEAR(pair.first.x, pair.second.x, 1e-5f);
            EXPECT_NEAR(pair.first.y, pair.second.y, 1e-5f);
            EXPECT_NEAR(pair.first.z, pair.second.z, 1e-5f);
            EXPECT_NEAR(pair.first.w, pair.second.w, 1e-5f);
        }
        // Colliders are compared for body bones only, and only by whether both sides have one; the
        // indices themselves may differ.
        if (bone < 24)
        {
            EXPECT_EQ(rig.human->m_ColliderIndex[bone] != -1, human.m_ColliderIndex[bone] != -1);
        }
    }
    EXPECT_EQ("", kelvara::CheckAvatarConstant(constant));
}

// The Chest loses its human role but keeps its transform, which stands between Spine and Neck. The
// human skeleton must therefore keep it as a plain link, while the Prop below it leads to no
// mapped bone and is left out.
TEST_F(AvatarBuilderTest, HumanSkeletonHangsFromTheHipsParentAndLeavesOutWhatPlaysNoBone)
{
    Orvun::GameObject* figure = Figure();
    Orvun::GameObject* prop = NewGameObject("Prop");
    Parent(*prop, *m_Bones["Chest"]);
    HumanDescription description = Describe();
    Remove(description, "Chest");
    Avatar* avatar = BuildHuman(*figure, description);
    const kelvara::AvatarConstant& constant = *avatar->GetAvatarConstant();
    const kelvara::Skeleton& human = *constant.m_Human.Get()->m_Skeleton.Get();
    // The avatar skeleton has the figure, its 24 bones and the prop; the human one a root for the
    // figure and the 23 mapped bones with the unmapped Chest that leads to them.
    EXPECT_EQ(26u, constant.m_AvatarSkeleton.Get()->m_Count);
    ASSERT_EQ(25u, human.m_Count);
    EXPECT_EQ(23u, human.m_AxesCount);
    EXPECT_EQ(0u, human.m_ID.Get()[0]);
    EXPECT_EQ(-1, human.m_Node.Get()[0].m_ParentId);
    // Paths start below the figure, so its own name is not part of them.
    const int32_t chest = kelvara::FindSkeletonNodeIndex(human, kelvara::CRC32("Hips/Spine/Chest"));
    ASSERT_NE(-1, chest);
    // Neither the root nor the Chest plays a bone, hence 25 nodes but only 23 axes.
    EXPECT_EQ(-1, human.m_Node.Get()[chest].m_AxesId);
    EXPECT_EQ(-1, avatar->GetHumanSkeletonIndex(kelvara::kChest));
    EXPECT_EQ(chest, human.m_Node.Get()[avatar->GetHumanSkeletonIndex(kelvara::kNeck)].m_ParentId);
    EXPECT_EQ(-1, kelvara::FindSkeletonNodeIndex(human, kelvara::CRC32("Hips/Spine/Chest/Prop")));
    EXPECT_EQ(0, human.m_Node.Get()[avatar->GetHumanSkeletonIndex(kelvara::kHips)].m_ParentId);
    EXPECT_FALSE(constant.m_Human.Get()->m_HasLeftHand || constant.m_Human.Get()->m_HasRightHand);
    EXPECT_TRUE(constant.m_Human.Get()->m_LeftHand.IsNull());
    EXPECT_TRUE(constant.m_Human.Get()->m_RightHand.IsNull());
    // Index 24 is the first finger of the left hand, unmapped here because the description was
    // made without fingers.
    EXPECT_EQ(-1, avatar->GetHumanSkeletonIndex(24));
    EXPECT_EQ("", kelvara::CheckAvatarConstant(constant));
}

// The left arm sets modified and the right arm does not, so limits are edited on both sides but
// take effect on one.
TEST_F(AvatarBuilderTest, ModifiedLimitsReplaceTheSetUpsAndOthersKeepThem)
{
    Orvun::GameObject* figure = Figure();
    HumanDescription description = Describe();
    HumanBone* arm = Find(description, "LeftUpperArm");
    // Limits are given in degrees and stored in radians: 40 * pi / 180 = 0.698132 and 80 * pi /
    // 180 = 1.396263.
    arm->limitMin = Vector3f(-40, -80, 0);
    arm->limitMax = Vector3f(40, 80, 0);
    arm->modified = true;
    HumanBone* other = Find(description, "RightUpperArm");
    // These limits of one degree must be ignored, since modified is not set for this bone.
    other->limitMin = Vector3f(-1, -1, -1);
    other->limitMax = Vector3f(1, 1, 1);
    Avatar* avatar = BuildHuman(*figure, description);
    const kelvara::Limit& limit = AxesOf(*avatar, kelvara::kLeftUpperArm).m_Limit;
    EXPECT_NEAR(-0.698132f, limit.m_Min.x, 1e-5f);
    EXPECT_NEAR(-1.396263f, limit.m_Min.y, 1e-5f);
    EXPECT_EQ(0.0f, limit.m_Min.z);
    EXPECT_NEAR(0.698132f, limit.m_Max.x, 1e-5f);
    EXPECT_NEAR(1.396263f, limit.m_Max.y, 1e-5f);
    EXPECT_EQ(0.0f, limit.m_Max.w);
    const kelvara::DefaultAxesRow& row = kelvara::GetDefaultHumanBoneAxes(kelvara::kRightUpperArm);
    const kelvara::Limit& kept = AxesOf(*avatar, kelvara::kRightUpperArm).m_Limit;
    // The default table is in degrees too, and 0.0174532924 is pi / 180.
    EXPECT_NEAR(row.m_Min.z * 0.0174532924f, kept.m_Min.z, 1e-6f);
    EXPECT_NEAR(row.m_Max.y * 0.0174532924f, kept.m_Max.y, 1e-6f);
}

// B is left out of the skeleton list, so C has no parent node and becomes a second root. Its path
// still runs through B, which keeps its ID the same as it would be without the filter.
TEST_F(AvatarBuilderTest, SkeletonNameFilterMakesRootsWhosePathsKeepTheFilteredName)
{
    Orvun::GameObject* root = NewGameObject("Rig");
    Orvun::GameObject* a = NewGameObject("A");
    Orvun::GameObject* b = NewGameObject("B");
    Orvun::GameObject* c = NewGameObject("C");
    Parent(*a, *root);
    Parent(*b, *a);
    Parent(*c, *b);
    c->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    HumanDescription description;
    for (const char* name : {"Rig", "A", "C"})
        description.skeleton.push_back(SkeletonBone{name});
    // The last entry is C. Its described height of 5 differs from its transform's 2, so the two
    // poses checked below can be told apart.
    description.skeleton.back().position = Vector3f(0, 5, 0);
    Avatar* avatar = NewAvatar();
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, *root, description, AvatarBuilder::kGeneric,
                               AvatarBuilder::kFilterBySkeletonNames);
    ASSERT_EQ("", message);
    const kelvara::AvatarConstant& constant = *avatar->GetAvatarConstant();
    const kelvara::Skeleton& skeleton = *constant.m_AvatarSkeleton.Get();
    ASSERT_EQ(3u, skeleton.m_Count);
    // The build root gets ID 0 and name ID 0, not the hash of "Rig".
    EXPECT_EQ(0u, skeleton.m_ID.Get()[0]);
    EXPECT_EQ(0u, constant.m_SkeletonNameIDArray.Get()[0]);
    EXPECT_EQ(kelvara::CRC32("A"), skeleton.m_ID.Get()[1]);
    EXPECT_EQ(kelvara::CRC32("A/B/C"), skeleton.m_ID.Get()[2]);
    EXPECT_EQ(kelvara::CRC32("C"), constant.m_SkeletonNameIDArray.Get()[2]);
    EXPECT_EQ(-1, skeleton.m_Node.Get()[0].m_ParentId);
    EXPECT_EQ(0, skeleton.m_Node.Get()[1].m_ParentId);
    EXPECT_EQ(-1, skeleton.m_Node.Get()[2].m_ParentId);
    ASSERT_TRUE(avatar->FindPath(kelvara::CRC32("A/B/C")));
    EXPECT_EQ("A/B/C", *avatar->FindPath(kelvara::CRC32("A/B/C")));
    // The avatar pose is the skeleton bones', the default pose the transforms'.
    EXPECT_EQ(5.0f, constant.m_AvatarSkeletonPose.Get()->m_X.Get()[2].t.y);
    EXPECT_EQ(2.0f, constant.m_DefaultPose.Get()->m_X.Get()[2].t.y);
    EXPECT_FALSE(avatar->IsHuman());
}

// The description is empty, so nothing in it places A. Without the flag the avatar pose of A stays
// at 0; with it the pose takes the transform's x of 3.
TEST_F(AvatarBuilderTest, CurrentPoseFlagStartsTheAvatarPoseFromTheTransforms)
{
    Orvun::GameObject* root = NewGameObject("Rig");
    Orvun::GameObject* a = NewGameObject("A");
    Parent(*a, *root);
    a->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    for (int flags : {0, int(AvatarBuilder::kUseCurrentPose)})
    {
        SCOPED_TRACE(flags);
        Avatar* avatar = NewAvatar();
        std::string message;
        AvatarBuilder::BuildAvatar(message, *avatar, *root, HumanDescription(), AvatarBuilder::kGeneric, flags);
        EXPECT_EQ(flags ? 3.0f : 0.0f, avatar->GetAvatarConstant()->m_AvatarSkeletonPose.Get()->m_X.Get()[1].t.x);
    }
}

// A figure placed turned and raised in the level builds, from its transforms as they stand, the
// human it builds at the origin: the human is in its root's space, so the clips posed on it and its
// scale do not carry the place.
// Placed at the origin, moved and turned, or under a turned and scaled group, a figure gives one
// human and one skeleton, its nodes named by their paths below it.
TEST_F(AvatarBuilderTest, AHumanBuiltFromAFigureStandingAnywhereOrInAGroupIsTheOneBuiltAtTheOrigin)
{
    HumanDescription description = Describe();
    // With no skeleton poses in the description, the pose has to come from the transforms, which
    // kUseCurrentPose selects.
    description.skeleton.clear();
    const kelvara::AvatarConstant* built[3] = {};
    for (int placed = 0; placed < 3; ++placed)
    {
        Orvun::GameObject* figure = Figure();
        // Pass 0 stays at the origin. Passes 1 and 2 both get the offset and a quarter turn about
        // y, where sin(45 degrees) = 0.7071068.
        if (placed)
        {
            figure->GetTransform()->SetLocalPosition(Vector3f(2, 0.5f, -3));
            figure->GetTransform()->SetLocalRotation(Quaternionf(0, 0.7071068f, 0, 0.7071068f));
        }
        if (placed == 2)
        {
            // The group adds an eighth of a turn about y, where sin(22.5 degrees) = 0.3826834, and
            // doubles the scale on top of the figure's own placement.
            Orvun::GameObject* group = NewGameObject("Group");
            group->GetTransform()->SetLocalRotation(Quaternionf(0, 0.3826834f, 0, 0.9238795f));
            group->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
            Parent(*figure, *group);
        }
        Avatar* avatar = BuildHuman(*figure, description, AvatarBuilder::kUseCurrentPose);
        ASSERT_TRUE(avatar->IsHuman());
        built[placed] = avatar->GetAvatarConstant();
    }
    const kelvara::Skeleton& skeleton = *built[0]->m_AvatarSkeleton.Get();
    EXPECT_EQ(0u, skeleton.m_ID.Get()[0]);
    EXPECT_NE(-1, kelvara::FindSkeletonNodeIndex(skeleton, kelvara::CRC32("Hips/Spine")));
    for (int placed = 1; placed < 3; ++placed)
    {
        SCOPED_TRACE(placed);
        const kelvara::Human* a = built[0]->m_Human.Get();
        const kelvara::Human* b = built[placed]->m_Human.Get();
        // In pass 2 the figure stands under a scale of 2, so a human scale measured in world space
        // would differ here.
        EXPECT_FLOAT_EQ(a->m_Scale, b->m_Scale);
        for (int lane = 0; lane < 8; ++lane)
            EXPECT_NEAR((&a->m_RootX.t.x)[lane], (&b->m_RootX.t.x)[lane], 1e-5f) << lane;
        const kelvara::SkeletonPose& poseA = *a->m_SkeletonPose.Get();
        const kelvara::SkeletonPose& poseB = *b->m_SkeletonPose.Get();
        // The counts must agree before the loop, which indexes both poses with one counter.
        ASSERT_EQ(poseA.m_Count, poseB.m_Count);
        for (uint32_t i = 0; i < poseA.m_Count; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(poseA.m_X.Get()[i].q.y, poseB.m_X.Get()[i].q.y, 1e-5f);
            EXPECT_NEAR(poseA.m_X.Get()[i].t.z, poseB.m_X.Get()[i].t.z, 1e-5f);
            EXPECT_EQ(a->m_Skeleton.Get()->m_ID.Get()[i], b->m_Skeleton.Get()->m_ID.Get()[i]);
        }
        const kelvara::Skeleton& other = *built[placed]->m_AvatarSkeleton.Get();
        ASSERT_EQ(skeleton.m_Count, other.m_Count);
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
            EXPECT_EQ(skeleton.m_ID.Get()[i], other.m_ID.Get()[i]) << i;
    }
}

// The chain holds the nodes from the root down to the motion bone: none for the empty name, Rig
// alone for Rig, and Rig, A and B for B. B has index 2 although Side was parented before it,
// because the nodes run depth first: Rig 0, A 1, B 2, Side 3.
TEST_F(AvatarBuilderTest, GenericRootMotionChains)
{
    Orvun::GameObject* root = NewGameObject("Rig");
    Orvun::GameObject* a = NewGameObject("A");
    Orvun::GameObject* side = NewGameObject("Side");
    Orvun::GameObject* b = NewGameObject("B");
    Parent(*a, *root);
    Parent(*side, *root);
    Parent(*b, *a);
    b->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
    a->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    struct Case
    {
        const char* name;
        int32_t index;
        uint32_t chain;
    };
    for (const Case& c : {Case{"", -1, 0}, Case{"Rig", 0, 1}, Case{"B", 2, 3}})
    {
        SCOPED_TRACE(c.name);
        HumanDescription description;
        description.rootMotionBoneName = c.name;
        Avatar* avatar = NewAvatar();
        std::string message;
        // The description has no skeleton poses, so the flag is what brings the offsets of A and B
        // into the avatar.
        AvatarBuilder::BuildAvatar(message, *avatar, *root, description, AvatarBuilder::kGeneric, AvatarBuilder::kUseCurrentPose);
        ASSERT_EQ("", message);
        const kelvara::AvatarConstant& constant = *avatar->GetAvatarConstant();
        EXPECT_EQ(c.index, constant.m_RootMotionBoneIndex);
        EXPECT_EQ(c.index != -1, avatar->HasRootMotionBone());
        const kelvara::Skeleton* chain = constant.m_RootMotionSkeleton.Get();
        EXPECT_EQ(c.chain, chain ? chain->m_Count : 0u);
        // Each node's parent is the one before it, and node 0 expects -1. The condition on chain
        // skips the loop when there is no chain to walk.
        for (uint32_t i = 0; chain && i < chain->m_Count; ++i)
            EXPECT_EQ(int32_t(i) - 1, chain->m_Node.Get()[i].m_ParentId);
        if (c.index == 2)
        {
            EXPECT_EQ(kelvara::CRC32("A/B"), chain->m_ID.Get()[2]);
            // The bone's place is relative to the root, not to its parent: A's (1, 0, 0) plus B's
            // (0, 1, 0) gives (1, 1, 0).
            EXPECT_EQ(1.0f, constant.m_RootMotionBoneX.t.x);
            EXPECT_EQ(1.0f, constant.m_RootMotionBoneX.t.y);
            EXPECT_EQ(3u, constant.m_RootMotionSkeletonIndexCount);
        }
        EXPECT_EQ("", kelvara::CheckAvatarConstant(constant));
    }
    // Kept as the rule stands: an empty root-motion name finds a transform with an empty name.
    Orvun::GameObject* unnamed = NewGameObject("");
    // In the first case above the empty name matched no transform and gave -1. The unnamed one is
    // added as the last child of the root, after Side at 3, so it is found at 4.
    Parent(*unnamed, *root);
    Avatar* avatar = NewAvatar();
    std::string message;
    AvatarBuilder::BuildAvatar(message, *avatar, *root, HumanDescription(), AvatarBuilder::kGeneric, 0);
    EXPECT_EQ(4, avatar->GetAvatarConstant()->m_RootMotionBoneIndex);
}

TEST_F(AvatarBuilderTest, BuildingTellsTheAvatarsUsersAndAFailedBuildDoesNot)
{
    // Creating the probe by class ID depends on the fixture's RegisterExtraClasses having
    // registered it.
    AvatarUserProbe* user = static_cast<AvatarUserProbe*>(
        CreateObjectFromClassId(AvatarUserProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Avatar* avatar = NewAvatar();
    avatar->AddUser(user->m_Users);
    std::string message;
    // Calling Figure here also fills m_Bones, which the second build needs for its root.
    AvatarBuilder::BuildAvatar(message, *avatar, *Figure(), Describe(), AvatarBuilder::kHuman, 0);
    EXPECT_EQ(1, user->m_Heard);
    // With the hips as root, their parent lies outside the build, so this one fails. The count
    // must then stay at 1, where a second successful build would have raised it.
    AvatarBuilder::BuildAvatar(message, *avatar, *m_Bones["Hips"], Describe(), AvatarBuilder::kHuman, 0);
    EXPECT_NE("", message);
    EXPECT_EQ(1, user->m_Heard);
}
