// The avatar asset: a copied constant outlives its source, the stored form reads back, and a
// damaged constant is dropped with an error naming the avatar.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "AnimationClipFixture.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/ObjectSerialize.h"

using namespace kelvara;

// Puts a humanoid rig's constant into an avatar, often after damaging it, then queries the avatar
// directly or after a trip through its stored bytes. RigAvatar makes the avatar; RoundTrip writes
// it and hands the bytes to Read, which fills a fresh avatar and runs the consistency check before
// the load step. Tests that need altered bytes call Read themselves. The shared log tells silent
// repairs from reported damage. The last test looks at tables registered for the whole module
// instead of an avatar.
class AvatarTest : public AnimationClipTest
{
protected:
    Avatar* NewAvatar(const char* name)
    {
        Avatar* avatar =
            static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        avatar->SetName(name);
        return avatar;
    }
    // Written, read into a fresh avatar and checked as the loader does.
    Avatar* RoundTrip(Avatar& avatar)
    {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(avatar, bytes, 0);
        return Read(bytes);
    }
    Avatar* Read(const dynamic_array<UInt8>& bytes)
    {
        // Starts without a name, so the name 'Dancer' on an avatar that was read can only come
        // from the bytes.
        Avatar* read = NewAvatar("");
        ReadObjectFromMemory(*read, bytes, 0);
        read->CheckConsistency();
        read->OnLoaded(0);
        return read;
    }
    // An avatar holding a copy of a humanoid rig's constant; damage changes the rig's constant first.
    Avatar* RigAvatar(void (*damage)(AvatarConstant&) = nullptr)
    {
        // The rig dies when this method returns, so the avatar is usable afterwards only because
        // SetAvatarConstant copies the constant.
        HumanoidRig rig;
        AvatarConstant* constant = rig.BuildAvatarConstant();
        if (damage)
            damage(*constant);
        Avatar* avatar = NewAvatar("Dancer");
        // FirstPathOfAnIdWins searches the stored bytes for the first of these pairs and
        // overwrites the ID of the second. Changing an ID, a path or their order here means
        // changing the pattern there.
        avatar->SetAvatarConstant(*constant, {{7, "Hips"}, {9, "Hips/Spine"}});
        return avatar;
    }
};

TEST_F(AvatarTest, CopiedConstantOutlivesItsSourceAndAnswersQueries)
{
    // Held by pointer so that the source can be destroyed in the middle of the test.
    std::unique_ptr<HumanoidRig> rig(new HumanoidRig());
    AvatarConstant* source = rig->BuildAvatarConstant();
    // The expected values are taken now, because the rig they come from is gone by the time they
    // are compared.
    const int32_t headNode = rig->Node(kHead);
    const int32_t thumbNode = rig->human->m_LeftHand.Get()->m_HandBoneIndex[0];
    const float scale = rig->human->m_Scale;
    std::vector<UInt8> before(reinterpret_cast<UInt8*>(rig->skeleton->m_AxesArray.Get()),
                              reinterpret_cast<UInt8*>(rig->skeleton->m_AxesArray.Get() + rig->skeleton->m_AxesCount));
    Avatar* avatar = NewAvatar("Dancer");
    avatar->SetAvatarConstant(*source, {{7, "Hips"}});
    // Copying must leave the source as it was: its axes keep their bytes, and its human pointer
    // still leads to the rig's own human, not into the copy.
    EXPECT_EQ(0, std::memcmp(before.data(), rig->skeleton->m_AxesArray.Get(), before.size()));
    EXPECT_EQ(source->m_Human.Get(), rig->human);
    // From here on source points to freed memory; only the avatar and the saved values may be
    // used.
    rig.reset();

    ASSERT_TRUE(avatar->IsValid());
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_FALSE(avatar->HasRootMotionBone());
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    EXPECT_EQ(headNode, avatar->GetHumanSkeletonIndex(kHead));
    // Bone numbers run on from the body into the fingers: 24 is entry 0 of the left hand. The last
    // valid number is 53, so 54 and -1 answer -1 instead of reading past an array.
    EXPECT_EQ(thumbNode, avatar->GetHumanSkeletonIndex(24));
    EXPECT_NE(-1, avatar->GetHumanSkeletonIndex(53));
    EXPECT_EQ(-1, avatar->GetHumanSkeletonIndex(54));
    EXPECT_EQ(-1, avatar->GetHumanSkeletonIndex(-1));
    EXPECT_FLOAT_EQ(scale, avatar->GetHumanScale());
    EXPECT_NEAR(HumanoidRig::TPosePosition(kLeftFoot).y, avatar->GetLeftFootHeight(), 1e-6f);
    ASSERT_NE(nullptr, avatar->FindPath(7));
    EXPECT_EQ("Hips", *avatar->FindPath(7));
    EXPECT_EQ("", kelvara::CheckAvatarConstant(*avatar->GetAvatarConstant()));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AvatarTest, WithoutLeftHandTheFingerBonesAreUnmapped)
{
    Avatar* avatar = RigAvatar([](AvatarConstant& c) { c.m_Human.Get()->m_LeftHand.Set(nullptr); });
    // The numbering does not close up when a hand is missing: 24 has no bone now, while 39, beyond
    // the left hand's numbers, keeps its own.
    EXPECT_EQ(-1, avatar->GetHumanSkeletonIndex(24));
    EXPECT_NE(-1, avatar->GetHumanSkeletonIndex(39));
}

TEST_F(AvatarTest, EmptyAvatarAnswersNeutrallyAndStaysNotHumanThroughARoundTrip)
{
    Avatar* empty = NewAvatar("Prop");
    EXPECT_FALSE(empty->IsValid());
    EXPECT_FALSE(empty->IsHuman());
    // A scale of 1 leaves whatever is multiplied by it unchanged, so callers need no special case
    // for an empty avatar.
    EXPECT_EQ(1.0f, empty->GetHumanScale());
    EXPECT_EQ(0.0f, empty->GetRightFootHeight());
    EXPECT_EQ(-1, empty->GetHumanSkeletonIndex(kHips));
    // Describing the stored form leaves the avatar empty.
    TypeTree tree;
    BuildObjectTypeTree(*empty, tree, 0);
    EXPECT_FALSE(empty->IsValid());
    Avatar* read = RoundTrip(*empty);
    // Reading gives the avatar a constant even when the written one had none. IsValid therefore
    // turns true, and only IsHuman still tells that there is no humanoid in it.
    EXPECT_TRUE(read->IsValid());
    EXPECT_FALSE(read->IsHuman());
    EXPECT_FALSE(empty->IsHuman());
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AvatarTest, HumanoidAvatarReadsBackEqual)
{
    Avatar* avatar = RigAvatar();
    Avatar* read = RoundTrip(*avatar);
    ASSERT_TRUE(read->IsHuman());
    EXPECT_EQ(avatar->GetAvatarSize(), read->GetAvatarSize());
    // Covers the full range of bone numbers, 0 to 53, fingers included.
    for (int bone = 0; bone < 54; ++bone)
        EXPECT_EQ(avatar->GetHumanSkeletonIndex(bone), read->GetHumanSkeletonIndex(bone)) << bone;
    // Compared exactly, without a tolerance: the stored floats must come back unchanged.
    EXPECT_EQ(avatar->GetHumanScale(), read->GetHumanScale());
    EXPECT_EQ(avatar->GetRightFootHeight(), read->GetRightFootHeight());
    ASSERT_NE(nullptr, read->FindPath(9));
    EXPECT_EQ("Hips/Spine", *read->FindPath(9));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AvatarTest, FirstPathOfAnIdWins)
{
    Avatar* avatar = RigAvatar();
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*avatar, bytes, 0);
    // The table's entries: 7 "Hips" (length 4), then 9 "Hips/Spine"; give the second ID 7.
    size_t at = std::string::npos;
    // Steps by 4 because the entries are aligned to 4 bytes. The 12 bytes compared are the ID 7,
    // the length 4 and the text "Hips", and the bound keeps the comparison inside the buffer.
    for (size_t k = 0; k + 12 <= bytes.size(); k += 4)
        if (std::memcmp(bytes.data() + k, "\x07\0\0\0\x04\0\0\0Hips", 12) == 0)
            at = k;
    // Stops here if the pattern was not found, since the write below would otherwise land far
    // outside the buffer.
    ASSERT_NE(std::string::npos, at);
    const uint32_t seven = 7;
    // "Hips" fills its 4 bytes without padding, so the next entry's ID, the 9, starts 12 bytes
    // after the match.
    std::memcpy(bytes.data() + at + 12, &seven, 4);
    Avatar* read = Read(bytes);
    ASSERT_NE(nullptr, read->FindPath(7));
    EXPECT_EQ("Hips", *read->FindPath(7));
    // The second entry is dropped, not kept under its former ID.
    EXPECT_EQ(nullptr, read->FindPath(9));
}

TEST_F(AvatarTest, ShortHumanIndexArrayIsRebuiltToTheSkeleton)
{
    // Only the count is cut, to fewer entries than the human skeleton has nodes.
    Avatar* avatar = RigAvatar([](AvatarConstant& c) { c.m_HumanSkeletonIndexCount = 10; });
    Avatar* read = RoundTrip(*avatar);
    ASSERT_TRUE(read->IsValid());
    const AvatarConstant& constant = *read->GetAvatarConstant();
    // A short map is repaired, not treated as damage: it gets one entry for each node of the human
    // skeleton, and entry i holds i. The avatar stays valid and nothing is logged.
    ASSERT_EQ(constant.m_Human.Get()->m_Skeleton.Get()->m_Count, constant.m_HumanSkeletonIndexCount);
    for (uint32_t i = 0; i < constant.m_HumanSkeletonIndexCount; ++i)
        EXPECT_EQ(int32_t(i), constant.m_HumanSkeletonIndexArray.Get()[i]);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AvatarTest, DamagedConstantsAreDroppedWithAnErrorNamingTheAvatar)
{
    // Each case breaks one index rule: a parent must come before its node (9 is after 5), and the
    // bone, collider and reverse map indices must lie inside the arrays they point into. The fault
    // is the part of the error that gives the offending number.
    const struct
    {
        const char* name;
        void (*damage)(AvatarConstant&);
        const char* fault;
    } cases[] = {
        {"parent after its node", [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node.Get()[5].m_ParentId = 9; },
         "node 5 has parent 9"},
        {"human bone outside the skeleton", [](AvatarConstant& c) { c.m_Human.Get()->m_HumanBoneIndex[kNeck] = 99; },
         "human bone index 99"},
        {"collider outside the colliders", [](AvatarConstant& c) { c.m_Human.Get()->m_ColliderIndex[kJaw] = 30; },
         "collider index 30"},
        {"reverse map outside the human", [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray.Get()[0] = 60; },
         "reverse human skeleton map index 60"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one log, so entries of the case before would upset the counts of 1
        // below.
        m_Log.Clear();
        Avatar* read = RoundTrip(*RigAvatar(c.damage));
        EXPECT_FALSE(read->IsValid());
        EXPECT_FALSE(read->IsHuman());
        EXPECT_EQ(-1, read->GetHumanSkeletonIndex(kHips));
        EXPECT_EQ(1, m_Log.Count("The avatar 'Dancer' is damaged")) << m_Log.AllText();
        EXPECT_EQ(1, m_Log.Count(c.fault)) << m_Log.AllText();
    }
}

// Content written under the constants' old field names loads, and the muscle clip curves are
// named, once the module has started.
TEST_F(AvatarTest, TheModulesStartUpRegistersOldFieldNamesAndNamesTheMuscleClipCurves)
{
    // The key is the type with the field's current name; the value is the set of old names
    // accepted for it.
    const FieldNameConversionTable& table = *GetFieldNameConversionTable();
    const struct
    {
        const char* type;
        const char* current;
        const char* old;
    } renames[] = {
        {"AvatarConstant", "m_AvatarSkeleton", "m_Skeleton"},
        {"AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose"},
        {"ControllerConstant", "m_LayerCount", "m_HumanLayerCount"},
        {"ControllerConstant", "m_LayerArray", "m_HumanLayerArray"},
    };
    for (const auto& rename : renames)
    {
        SCOPED_TRACE(rename.current);
        auto found = table.find(std::make_pair(rename.type, rename.current));
        ASSERT_NE(table.end(), found);
        EXPECT_EQ(1u, found->second.count(rename.old));
    }

    // Several of these slots lie where one group of curves ends and the next begins, such as 13
    // and 14 or 41 and 42, so a group that is one entry too long or short shifts a name checked
    // here.
    const struct
    {
        int slot;
        const char* name;
    } names[] = {{0, "MotionT.x"},  {13, "RootQ.w"},  {14, "LeftFootT.x"},
                 {20, "LeftFootQ.w"}, {41, "RightHandQ.w"}, {42, "Spine Front-Back"},
                 {93, "Right Hand In-Out"}, {95, "LeftHand.Thumb.Spread"}, {133, "RightHand.Little.3 Stretched"}};
    for (const auto& name : names)
        EXPECT_STREQ(name.name, GetMuscleClipCurveName(name.slot)) << name.slot;

    // The hashes of zlib's CRC-32, by a source of their own.
    const MuscleClipCurveHash* hashes = GetMuscleClipCurveHashTable();
    // The table is ordered by hash, so it is turned round to look hashes up by slot.
    std::map<int32_t, uint32_t> bySlot;
    for (int i = 0; i < kMuscleClipCurveCount; ++i)
    {
        bySlot[hashes[i].slot] = hashes[i].hash;
        if (i > 0)
        {
            // Strictly rising, which also rules out two curves with the same hash.
            EXPECT_LT(hashes[i - 1].hash, hashes[i].hash) << i;
        }
    }
    EXPECT_EQ(0x0934FEA1u, bySlot[0]);
    EXPECT_EQ(0x9852CE61u, bySlot[14]);
    EXPECT_EQ(0xF68A7C50u, bySlot[133]);
    // A slot used twice would overwrite its first entry and leave the map smaller than the table.
    EXPECT_EQ(size_t(kMuscleClipCurveCount), bySlot.size());
}
