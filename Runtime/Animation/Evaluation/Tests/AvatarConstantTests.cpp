/*
 * Checks that an avatar constant survives being written to bytes and read back, and that damaged
 * data is cut or reported. ConstantHolder acts as the owning object: Write serialises it, some
 * tests then edit the bytes with Find, SetWord and Spliced, and a second holder reads the result
 * into its own allocator. Comparisons run against the rig or the values set before writing. The
 * remaining tests look at default axes, at CheckAvatarConstant on constants damaged in memory, and
 * at the type tree.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"

namespace
{
using namespace kelvara;

// An owner of one constant under the field name the avatar stores it by.
struct ConstantHolder
{
    static const char* GetTypeString() { return "Holder"; }
    struct Node
    {
        // The nested record reports the constant's own type name, so the type tree shows
        // AvatarConstant and not a test type.
        static const char* GetTypeString() { return AvatarConstant::GetTypeString(); }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            holder->constant->Transfer(transfer, holder->allocator, &holder->damage);
        }
        ConstantHolder* holder;
    };
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Node node{this};
        transfer.Transfer(node, "m_Avatar");
    }

    // Must stay declared ahead of constant: members are initialised in this order, and the default
    // constant is created in this allocator.
    memory::ChainedAllocator allocator{4096};
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    std::string damage;
};

// Copies through memcpy because the offset need not suit a uint32_t in memory. The caller must
// leave four bytes after offset.
uint32_t Word(const dynamic_array<UInt8>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

void SetWord(dynamic_array<UInt8>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// Returns the offset of the first word equal to value that is directly followed by follower, or
// npos. A stored array starts with its count, so the count and a distinctive first entry locate
// it, provided it starts at a multiple of 4.
size_t Find(const dynamic_array<UInt8>& bytes, uint32_t value, uint32_t follower)
{
    for (size_t k = 0; k + 8 <= bytes.size(); k += 4)
        if (Word(bytes, k) == value && Word(bytes, k + 4) == follower)
            return k;
    return std::string::npos;
}

// The bytes with removed bytes taken out at offset and inserted filler bytes put in their place.
dynamic_array<UInt8> Spliced(const dynamic_array<UInt8>& bytes, size_t offset, size_t removed, size_t inserted)
{
    std::vector<UInt8> v(bytes.data(), bytes.data() + bytes.size());
    v.erase(v.begin() + offset, v.begin() + offset + removed);
    // Four filler bytes read as 0x7F7F7F7F, a number far from the counts and indices used here, so
    // filler taken for a field shows up.
    v.insert(v.begin() + offset, inserted, UInt8(0x7F));
    dynamic_array<UInt8> out(kMemTempAlloc);
    out.assign(v.data(), v.data() + v.size());
    return out;
}

// Takes the holder by non-const reference because writing goes through the same Transfer as
// reading and can add default records to the constant.
dynamic_array<UInt8> Write(ConstantHolder& holder)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToMemory(holder, bytes, 0);
    return bytes;
}

// The rig's constant as the holder's root.
void FillFromRig(ConstantHolder& holder, HumanoidRig& rig)
{
    // This constant lives in the rig's allocator, so the rig must outlive the holder's use of it.
    // The holder's first constant is just no longer pointed to.
    holder.constant = rig.BuildAvatarConstant();
}

TEST(AvatarConstantTest, ConstantWithoutHumanGainsAnEmptyOneAndStaysNotHuman)
{
    ConstantHolder source;
    EXPECT_FALSE(IsHumanAvatarConstant(*source.constant));
    const dynamic_array<UInt8> bytes = Write(source);
    // The written constant keeps the default records it gained.
    ASSERT_FALSE(source.constant->m_Human.IsNull());
    // The human link is now set and the answer is still no, so a non-null link alone does not make
    // an avatar human.
    EXPECT_FALSE(IsHumanAvatarConstant(*source.constant));

    ConstantHolder read;
    ASSERT_TRUE(ReadObjectFromMemory(read, bytes, 0));
    const Human* human = read.constant->m_Human.Get();
    ASSERT_NE(nullptr, human);
    EXPECT_EQ(0u, human->m_Skeleton.Get()->m_Count);
    EXPECT_FALSE(IsHumanAvatarConstant(*read.constant));
    EXPECT_FLOAT_EQ(12.0f / 82.5f, human->m_HumanBoneMass[kHips]);
    EXPECT_EQ(-1, read.constant->m_RootMotionBoneIndex);
    // An empty axes array is a zero count and a null link.
    EXPECT_EQ(0u, read.constant->m_AvatarSkeleton.Get()->m_AxesCount);
    EXPECT_TRUE(read.constant->m_AvatarSkeleton.Get()->m_AxesArray.IsNull());
    EXPECT_TRUE(read.damage.empty());
    EXPECT_EQ("", CheckAvatarConstant(*read.constant));
}

TEST(AvatarConstantTest, DefaultAxesHaveInvertedLimits)
{
    const Axes axes;
    EXPECT_EQ(1.0f, axes.m_Limit.m_Min.x);
    EXPECT_EQ(-1.0f, axes.m_Limit.m_Max.w);
    EXPECT_EQ(1.0f, axes.m_Length);
    EXPECT_EQ(3u, axes.m_Type);
    EXPECT_EQ(1.0f, axes.m_PreQ.w);
    EXPECT_EQ(1.0f, axes.m_Sgn.y);
}

TEST(AvatarConstantTest, HumanoidConstantReadsBackEqual)
{
    HumanoidRig rig;
    ConstantHolder source;
    FillFromRig(source, rig);
    ASSERT_EQ("", CheckAvatarConstant(*source.constant));
    const dynamic_array<UInt8> bytes = Write(source);

    ConstantHolder read;
    ASSERT_TRUE(ReadObjectFromMemory(read, bytes, 0));
    EXPECT_TRUE(read.damage.empty());
    EXPECT_EQ("", CheckAvatarConstant(*read.constant));
    ASSERT_TRUE(IsHumanAvatarConstant(*read.constant));
    const Human& a = *rig.human;
    const Human& b = *read.constant->m_Human.Get();
    const Skeleton& skeleton = *b.m_Skeleton.Get();
    ASSERT_EQ(rig.skeleton->m_Count, skeleton.m_Count);
    ASSERT_EQ(rig.skeleton->m_AxesCount, skeleton.m_AxesCount);
    EXPECT_EQ(0, std::memcmp(rig.skeleton->m_Node.Get(), skeleton.m_Node.Get(), skeleton.m_Count * sizeof(Node)));
    EXPECT_EQ(0, std::memcmp(rig.skeleton->m_ID.Get(), skeleton.m_ID.Get(), skeleton.m_Count * sizeof(uint32_t)));
    // Field by field: the records' tail padding is not stored.
    for (uint32_t i = 0; i < skeleton.m_AxesCount; ++i)
        EXPECT_EQ(0, std::memcmp(rig.skeleton->m_AxesArray.Get() + i, skeleton.m_AxesArray.Get() + i,
                                 offsetof(Axes, m_Type) + sizeof(uint32_t)))
            << i;
    EXPECT_EQ(0, std::memcmp(a.m_SkeletonPose.Get()->m_X.Get(), b.m_SkeletonPose.Get()->m_X.Get(),
                             skeleton.m_Count * sizeof(xform)));
    EXPECT_EQ(0, std::memcmp(a.m_HumanBoneIndex, b.m_HumanBoneIndex, sizeof(a.m_HumanBoneIndex)));
    EXPECT_EQ(0, std::memcmp(a.m_HumanBoneMass, b.m_HumanBoneMass, sizeof(a.m_HumanBoneMass)));
    EXPECT_EQ(0, std::memcmp(a.m_ColliderIndex, b.m_ColliderIndex, sizeof(a.m_ColliderIndex)));
    ASSERT_EQ(a.m_ColliderCount, b.m_ColliderCount);
    EXPECT_EQ(0, std::memcmp(a.m_ColliderArray.Get(), b.m_ColliderArray.Get(), a.m_ColliderCount * sizeof(Collider)));
    EXPECT_EQ(0, std::memcmp(a.m_RightHand.Get()->m_HandBoneIndex, b.m_RightHand.Get()->m_HandBoneIndex,
                             sizeof(Hand::m_HandBoneIndex)));
    EXPECT_EQ(a.m_Scale, b.m_Scale);
    EXPECT_TRUE(b.m_HasLeftHand && b.m_HasRightHand);
    EXPECT_EQ(53u, read.constant->m_SkeletonNameIDArray.Get()[3]);
    // Avatar and human skeleton are the same here, so the map takes each node to itself.
    EXPECT_EQ(rig.Node(kHead), read.constant->m_HumanSkeletonReverseIndexArray.Get()[rig.Node(kHead)]);
}

TEST(AvatarConstantTest, LongStaticVectorIsCutAndTheNextFieldReadsRight)
{
    ConstantHolder source;
    source.constant->m_Human.Set(CreateHuman(nullptr, nullptr, 0, 0, source.allocator));
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        source.constant->m_Human.Get()->m_HumanBoneIndex[bone] = 100 + bone;
    dynamic_array<UInt8> bytes = Write(source);
    const size_t at = Find(bytes, 24, 100);
    ASSERT_NE(std::string::npos, at);
    // 30 entries: six more after the 24.
    SetWord(bytes, at, 30);
    // Past the 4-byte count and 24 entries of 4 bytes; the 24 filler bytes put in here make up the
    // six extra entries.
    const size_t after = at + 4 + 24 * 4;
    bytes = Spliced(bytes, after, 0, 24);

    ConstantHolder read;
    ASSERT_TRUE(ReadObjectFromMemory(read, bytes, 0));
    const Human& human = *read.constant->m_Human.Get();
    EXPECT_EQ(123, human.m_HumanBoneIndex[23]);
    // Right only if the reader steps over the six extra entries instead of taking them for the
    // next field.
    EXPECT_FLOAT_EQ(12.0f / 82.5f, human.m_HumanBoneMass[kHips]);
    EXPECT_FLOAT_EQ(0.5f, human.m_ArmTwist);
}

TEST(AvatarConstantTest, ShortHandArrayLeavesTheRestUnmapped)
{
    ConstantHolder source;
    Human* human = CreateHuman(nullptr, nullptr, 0, 0, source.allocator);
    source.constant->m_Human.Set(human);
    Hand* hand = memory::NewRecord<Hand>(source.allocator);
    for (int i = 0; i < kHandBoneCount; ++i)
        hand->m_HandBoneIndex[i] = 200 + i;
    human->m_LeftHand.Set(hand);
    dynamic_array<UInt8> bytes = Write(source);
    const size_t at = Find(bytes, 15, 200);
    ASSERT_NE(std::string::npos, at);
    SetWord(bytes, at, 10);
    // Entries 10 to 14 go, 20 bytes after the count and the ten that stay, so the bytes again
    // agree with the count.
    bytes = Spliced(bytes, at + 4 + 10 * 4, 5 * 4, 0);

    ConstantHolder read;
    ASSERT_TRUE(ReadObjectFromMemory(read, bytes, 0));
    const Hand& left = *read.constant->m_Human.Get()->m_LeftHand.Get();
    EXPECT_EQ(209, left.m_HandBoneIndex[9]);
    for (int i = 10; i < kHandBoneCount; ++i)
        EXPECT_EQ(-1, left.m_HandBoneIndex[i]) << i;
    EXPECT_EQ(-1, read.constant->m_Human.Get()->m_RightHand.Get()->m_HandBoneIndex[0]);
}

TEST(AvatarConstantTest, SkeletonWithMoreIdsThanNodesIsNotedAndCut)
{
    HumanoidRig rig;
    ConstantHolder source;
    FillFromRig(source, rig);
    dynamic_array<UInt8> bytes = Write(source);
    // The avatar skeleton's node vector comes first: its count, then (parent, axes) pairs from the
    // root (-1, -1) and the hips (0, 0).
    const size_t at = Find(bytes, rig.skeleton->m_Count, 0xFFFFFFFF);
    ASSERT_NE(std::string::npos, at);
    // at + 4 and at + 8 hold the root's pair, so at + 12 is the hips' parent 0. It confirms that
    // the match is the node vector.
    ASSERT_EQ(0u, Word(bytes, at + 12));
    // Drop the last node: 54 nodes, 55 IDs.
    SetWord(bytes, at, rig.skeleton->m_Count - 1);
    // The vector ends 4 + 55 * 8 = 444 bytes after at; the last pair is the 8 bytes before that.
    const size_t end = at + 4 + rig.skeleton->m_Count * 8;
    bytes = Spliced(bytes, end - 8, 8, 0);

    ConstantHolder read;
    ReadObjectFromMemory(read, bytes, 0);
    EXPECT_NE(std::string::npos, read.damage.find("54 nodes but 55 node IDs")) << read.damage;
    // The smaller count wins, so no node is left without an ID.
    EXPECT_EQ(54u, read.constant->m_AvatarSkeleton.Get()->m_Count);
}

TEST(AvatarConstantTest, CheckNamesEveryIndexOutsideItsArray)
{
    // Lambdas that capture nothing convert to plain function pointers, so each case can hold its
    // own damage. The rig's skeleton has 55 nodes, indices 0 to 54, which makes 55 the first index
    // outside; -1 means unmapped, so -2 is the first invalid value below. A parent must come
    // before its node, so node 3 may not name itself.
    const struct
    {
        const char* name;
        void (*damage)(AvatarConstant&);
        const char* message;
    } cases[] = {
        {"parent after its node", [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node.Get()[3].m_ParentId = 3; },
         "node 3 has parent 3"},
        {"axes beyond the array", [](AvatarConstant& c) { c.m_AvatarSkeleton.Get()->m_Node.Get()[2].m_AxesId = 54; },
         "axes index 54"},
        {"human bone beyond the skeleton", [](AvatarConstant& c) { c.m_Human.Get()->m_HumanBoneIndex[kHead] = 55; },
         "human bone index 55"},
        {"human bone below -1", [](AvatarConstant& c) { c.m_Human.Get()->m_HumanBoneIndex[kJaw] = -2; },
         "human bone index -2"},
        {"hand bone beyond the skeleton", [](AvatarConstant& c) { c.m_Human.Get()->m_RightHand.Get()->m_HandBoneIndex[4] = 90; },
         "hand bone index 90"},
        {"collider beyond the colliders", [](AvatarConstant& c) { c.m_Human.Get()->m_ColliderIndex[kHips] = 24; },
         "collider index 24"},
        {"short human index array", [](AvatarConstant& c) { c.m_HumanSkeletonIndexCount = 10; },
         "human skeleton index array has 10"},
        {"map beyond the avatar", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray.Get()[7] = 70; },
         "human skeleton map index 70"},
        {"reverse map beyond the human", [](AvatarConstant& c) { c.m_HumanSkeletonReverseIndexArray.Get()[7] = 56; },
         "reverse human skeleton map index 56"},
        {"root motion bone beyond the avatar", [](AvatarConstant& c) { c.m_RootMotionBoneIndex = 55; },
         "root motion bone index 55"},
        {"short pose", [](AvatarConstant& c) { c.m_Human.Get()->m_SkeletonPose.Get()->m_Count = 3; },
         "skeleton pose has 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the damage stays in the rig's constant.
        HumanoidRig rig;
        ConstantHolder holder;
        FillFromRig(holder, rig);
        // The undamaged constant passes, so a later message comes from this case's change.
        ASSERT_EQ("", CheckAvatarConstant(*holder.constant));
        c.damage(*holder.constant);
        const std::string message = CheckAvatarConstant(*holder.constant);
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
    }
}

TEST(AvatarConstantTest, TypeTreeDescribesEveryRecordOnce)
{
    ConstantHolder holder;
    TypeTree tree;
    // The tree is collected through the holder's Transfer, the same code that reads and writes.
    BuildObjectTypeTree(holder, tree, 0);
    ASSERT_EQ(1u, tree.m_Children.size());
    const TypeTree& avatar = *tree.m_Children[0];
    EXPECT_EQ("AvatarConstant", avatar.m_Type);
    EXPECT_EQ(3, avatar.m_Version);
    std::vector<std::string> names;
    for (const TypeTree* child : avatar.m_Children)
        names.push_back(child->m_Name);
    // This is the stored order too, so moving a field changes the layout of the bytes.
    EXPECT_EQ((std::vector<std::string>{"m_AvatarSkeleton", "m_AvatarSkeletonPose", "m_DefaultPose",
                                        "m_SkeletonNameIDArray", "m_Human", "m_HumanSkeletonIndexArray",
                                        "m_HumanSkeletonReverseIndexArray", "m_RootMotionBoneIndex", "m_RootMotionBoneX",
                                        "m_RootMotionSkeleton", "m_RootMotionSkeletonPose",
                                        "m_RootMotionSkeletonIndexArray"}),
              names);
    // Child 4 of the avatar is m_Human, and its first child is the record behind the link.
    const TypeTree& human = *avatar.m_Children[4]->m_Children[0];
    EXPECT_EQ("Human", human.m_Type);
    EXPECT_EQ("m_HasRightHand", human.m_Children.back()->m_Name);
    EXPECT_NE(0, human.m_Children.back()->m_MetaFlag & kMetaFlagAlignBytes);
    // A staticvector is stored with a count although its capacity is fixed, which is what lets the
    // tests above lengthen and shorten one.
    EXPECT_EQ("staticvector", human.m_Children[7]->m_Type);
    EXPECT_EQ("m_HumanBoneIndex", human.m_Children[7]->m_Name);
}
}  // namespace
