/*
 * Moves avatar constants between memory and their stored forms and tests the result. One templated
 * walk serves binary reads and writes, reference remapping and type trees: it follows each record
 * link through a RecordNode, whose specialisations walk the linked record's fields in place. The
 * allocator and the damage string travel down with it, so a nested skeleton can report a fault to
 * the outermost caller. A separate walk for the BlobWriter lays the same members out as one block,
 * which CopyAvatarConstant turns into a copy. CheckAvatarConstant then tests the counts and
 * indices of a whole constant.
 */
#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace kelvara
{
namespace
{
// A record of the family stored through a link, with what its reads allocate from.
template <class Record>
struct RecordNode
{
    // Gives the name of the wrapped record, so the wrapper itself does not appear as a type.
    static const char* GetTypeString();
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    Record* record;
    memory::Allocator* allocator;
    // Shared by all nodes of one walk. It is dereferenced only while reading, so a reading caller
    // must pass a string and the other walks may pass null.
    std::string* damage;
};

// Explicit specialisations have to be declared before the first use that would instantiate them,
// so they stand ahead of the walks that need them.
template <>
const char* RecordNode<Skeleton>::GetTypeString() { return "Skeleton"; }
template <>
const char* RecordNode<SkeletonPose>::GetTypeString() { return "SkeletonPose"; }
template <>
const char* RecordNode<Human>::GetTypeString() { return "Human"; }
template <>
const char* RecordNode<Hand>::GetTypeString() { return "Hand"; }

// The link's target (a default one when null) stored in its place.
template <class TransferFunction, class Record>
void TransferLink(TransferFunction& transfer, OffsetPtr<Record>& link, const char* name, memory::Allocator& allocator,
                  std::string* damage)
{
    // Declared here so that the record standing in for a null link outlives the Transfer call
    // below. A null link thus takes up the same fields in the stored form as a set one.
    Record fallback;
    OffsetPtrNode<RecordNode<Record>> node{{LinkTarget(link, fallback, allocator), &allocator, damage}};
    transfer.Transfer(node, name);
}

template <>
template <class TransferFunction>
void RecordNode<Skeleton>::Transfer(TransferFunction& transfer)
{
    // Nodes and IDs share one count in memory; the stored form holds a length for each.
    uint32_t nodeCount = record->m_Count;
    // A second variable, so that a read can keep the two lengths apart. With a shared one the
    // second length would replace the first and a mismatch would go unseen.
    uint32_t idCount = record->m_Count;
    TransferCountedArray(transfer, nodeCount, record->m_Node, "m_Node", *allocator);
    TransferCountedArray(transfer, idCount, record->m_ID, "m_ID", *allocator);
    if (transfer.IsReading())
    {
        // An earlier message is kept, so when several skeletons disagree the first one walked is
        // reported.
        if (nodeCount != idCount && damage->empty())
            *damage = "a skeleton has " + std::to_string(nodeCount) + " nodes but " + std::to_string(idCount) + " node IDs";
        // The shorter length keeps both arrays within their bounds: 5 nodes with 3 IDs give a
        // count of 3, and the last two nodes are ignored. Parent and axes indices are not tested
        // here but in CheckAvatarConstant.
        record->m_Count = std::min(nodeCount, idCount);
    }
    // The axes have a count of their own because nodes refer to them through m_AxesId and not by
    // position.
    TransferCountedArray(transfer, record->m_AxesCount, record->m_AxesArray, "m_AxesArray", *allocator);
}

template <>
template <class TransferFunction>
void RecordNode<SkeletonPose>::Transfer(TransferFunction& transfer)
{
    // The pose's length is taken as stored. Whether it fits its skeleton is known only once both
    // are loaded, so CheckAvatarConstant compares them.
    TransferCountedArray(transfer, record->m_Count, record->m_X, "m_X", *allocator);
}

template <>
template <class TransferFunction>
void RecordNode<Hand>::Transfer(TransferFunction& transfer)
{
    // The hand's own walk takes neither allocator nor damage string, so both go unused for this
    // record.
    record->Transfer(transfer);
}

template <>
template <class TransferFunction>
void RecordNode<Human>::Transfer(TransferFunction& transfer)
{
    Human& human = *record;
    // In the binary forms the order of these calls is the order of the stored fields, so moving,
    // adding or dropping one changes the format.
    transfer.Transfer(human.m_RootX, "m_RootX");
    TransferLink(transfer, human.m_Skeleton, "m_Skeleton", *allocator, damage);
    TransferLink(transfer, human.m_SkeletonPose, "m_SkeletonPose", *allocator, damage);
    TransferLink(transfer, human.m_LeftHand, "m_LeftHand", *allocator, damage);
    TransferLink(transfer, human.m_RightHand, "m_RightHand", *allocator, damage);
    TransferCountedArray(transfer, human.m_HandlesCount, human.m_Handles, "m_Handles", *allocator);
    TransferCountedArray(transfer, human.m_ColliderCount, human.m_ColliderArray, "m_ColliderArray", *allocator);
    // These arrays are part of the record and have a fixed length, so they need no count and no
    // allocator.
    TransferStaticArray(transfer, human.m_HumanBoneIndex, "m_HumanBoneIndex");
    TransferStaticArray(transfer, human.m_HumanBoneMass, "m_HumanBoneMass");
    TransferStaticArray(transfer, human.m_ColliderIndex, "m_ColliderIndex");
    transfer.Transfer(human.m_Scale, "m_Scale");
    transfer.Transfer(human.m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(human.m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(human.m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(human.m_LegTwist, "m_LegTwist");
    transfer.Transfer(human.m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(human.m_LegStretch, "m_LegStretch");
    transfer.Transfer(human.m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(human.m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(human.m_HasRightHand, "m_HasRightHand");
    // Pads after the two hand flags, so that whatever follows the record starts aligned.
    transfer.Align();
}

// Each check adds the first fault it finds to the message.
class Checker
{
public:
    // Later faults are dropped, so the order of the checks in CheckAvatarConstant decides which
    // fault the caller sees.
    void Fail(const std::string& fault)
    {
        if (m_Message.empty())
            m_Message = fault;
    }
    void Index(int32_t value, uint32_t count, const char* what)
    {
        // -1 stands for no entry and passes. The sign is tested before the cast, which would turn
        // a negative value into a large unsigned one. With a count of 3, the values -1 to 2 pass
        // while -2 and 3 fail; with a count of 0 only -1 passes.
        if (value < -1 || (value >= 0 && uint32_t(value) >= count))
            Fail(std::string(what) + " index " + std::to_string(value) + " lies outside its " + std::to_string(count) +
                 " entries");
    }
    void Count(uint32_t count, uint32_t expected, const char* what)
    {
        if (count != expected)
            Fail(std::string(what) + " has " + std::to_string(count) + " entries instead of " + std::to_string(expected));
    }
    void Skeleton(const kelvara::Skeleton* skeleton, const char* what)
    {
        // A missing skeleton is no fault in itself. NodeCount gives 0 for it, so the arrays that
        // go with it are then expected to be empty.
        if (!skeleton)
            return;
        const Node* nodes = skeleton->m_Node.Get();
        for (uint32_t i = 0; i < skeleton->m_Count; ++i)
        {
            // Parents must come before their children: node 0 can only have -1, node 4 can have -1
            // to 3. This rules out cycles and lets code go through the nodes in order with each
            // parent already done. The index is cast to signed so that a parent of -1 compares as
            // negative.
            if (nodes[i].m_ParentId < -1 || nodes[i].m_ParentId >= int32_t(i))
                Fail(std::string(what) + " node " + std::to_string(i) + " has parent " +
                     std::to_string(nodes[i].m_ParentId) + ", not an earlier node");
            Index(nodes[i].m_AxesId, skeleton->m_AxesCount, "an axes");
        }
    }
    // Tests a table of indices into another array. Entries of -1 pass as having no counterpart,
    // and a count of 0 reads nothing, so the pointer may then be null.
    void Map(uint32_t count, const int32_t* entries, uint32_t targetCount, const char* what)
    {
        for (uint32_t i = 0; i < count; ++i)
            Index(entries[i], targetCount, what);
    }
    const std::string& Message() const { return m_Message; }

private:
    std::string m_Message;
};

// A null record counts as an empty one, here and in PoseCount, so the checks need no separate case
// for missing links.
uint32_t NodeCount(const Skeleton* skeleton) { return skeleton ? skeleton->m_Count : 0; }
uint32_t PoseCount(const SkeletonPose* pose) { return pose ? pose->m_Count : 0; }
}  // namespace

AvatarConstant* CreateAvatarConstant(memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarConstant>(allocator);
}

bool IsHumanAvatarConstant(const AvatarConstant& constant)
{
    const Human* human = constant.m_Human.Get();
    // A set link is not enough, because a null Human is stored as a default one and comes back as
    // a record without nodes.
    return human && NodeCount(human->m_Skeleton.Get()) > 0;
}

// The walk of the stored form. Like the walk of Human, it fixes the field order of the binary
// forms.
template <class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer, memory::Allocator& allocator, std::string* damage)
{
    transfer.SetVersion(3);
    TransferLink(transfer, m_AvatarSkeleton, "m_AvatarSkeleton", allocator, damage);
    TransferLink(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose", allocator, damage);
    TransferLink(transfer, m_DefaultPose, "m_DefaultPose", allocator, damage);
    // Unlike a skeleton's own IDs, these keep their own count, so a length that differs from the
    // skeleton's survives the read and is found by CheckAvatarConstant.
    TransferCountedArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", allocator);
    TransferLink(transfer, m_Human, "m_Human", allocator, damage);
    TransferCountedArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray",
                         allocator);
    TransferCountedArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                         "m_HumanSkeletonReverseIndexArray", allocator);
    TRANSFER(m_RootMotionBoneIndex);
    TRANSFER(m_RootMotionBoneX);
    TransferLink(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton", allocator, damage);
    TransferLink(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", allocator, damage);
    TransferCountedArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                         "m_RootMotionSkeletonIndexArray", allocator);
    transfer.Align();
}

// Follows the order in which the struct declares its members, because the finished blob is used in
// place as an AvatarConstant. A member added to the struct needs its line at the same position
// here, and one in the stored form's walk if it is to be saved.
void AvatarConstant::Transfer(BlobWriter& writer)
{
    TransferOffsetPtr(writer, m_AvatarSkeleton);
    TransferOffsetPtr(writer, m_AvatarSkeletonPose);
    TransferOffsetPtr(writer, m_DefaultPose);
    writer.Transfer(m_SkeletonNameIDCount, "m_SkeletonNameIDCount");
    // The link holds no length, so the count is passed along to say how many entries belong to the
    // array.
    TransferLinkedArray(writer, m_SkeletonNameIDArray, m_SkeletonNameIDCount);
    TransferOffsetPtr(writer, m_Human);
    writer.Transfer(m_HumanSkeletonIndexCount, "m_HumanSkeletonIndexCount");
    TransferLinkedArray(writer, m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount);
    writer.Transfer(m_HumanSkeletonReverseIndexCount, "m_HumanSkeletonReverseIndexCount");
    TransferLinkedArray(writer, m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount);
    writer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    writer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetPtr(writer, m_RootMotionSkeleton);
    TransferOffsetPtr(writer, m_RootMotionSkeletonPose);
    writer.Transfer(m_RootMotionSkeletonIndexCount, "m_RootMotionSkeletonIndexCount");
    TransferLinkedArray(writer, m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount);
}

AvatarConstant* CopyAvatarConstant(AvatarConstant& source, memory::Allocator& allocator, uint32_t& size)
{
    dynamic_array<UInt8> bytes(kMemDynamicArray);
    BlobWriter writer(bytes, -2);
    // The whole tree goes into a temporary buffer first, since its size is known only after the
    // walk.
    writer.Transfer(source, "Base");
    // The alignment matches the struct's alignas(16), which the blob needs to be used in place.
    void* memory = allocator.Allocate(bytes.size(), 16);
    // On a refusal size keeps the value the caller gave it.
    if (!memory)
        return nullptr;
    // Copying plain bytes is enough because the links resolve inside the blob wherever it lies.
    // The copy is a single allocation, so it is freed as one; DestroyAvatarConstant, which frees
    // the index arrays on their own, does not fit it.
    std::memcpy(memory, bytes.data(), bytes.size());
    size = uint32_t(bytes.size());
    return static_cast<AvatarConstant*>(memory);
}

// The template's body is visible only in this source file, so each kind of transfer that callers
// use must be instantiated here or it will not link.
template void AvatarConstant::Transfer(BinaryWriteTransfer&, memory::Allocator&, std::string*);
template void AvatarConstant::Transfer(BinaryReadTransfer&, memory::Allocator&, std::string*);
template void AvatarConstant::Transfer(PPtrRemapTransfer&, memory::Allocator&, std::string*);
template void AvatarConstant::Transfer(TypeTreeTransfer&, memory::Allocator&, std::string*);

std::string CheckAvatarConstant(const AvatarConstant& constant)
{
    Checker check;
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const uint32_t avatarCount = NodeCount(avatar);
    check.Skeleton(avatar, "the avatar skeleton");
    check.Count(PoseCount(constant.m_AvatarSkeletonPose.Get()), avatarCount, "the avatar skeleton pose");
    // An empty default pose is allowed, since RestPose then falls back to the skeleton's pose. One
    // with entries must cover every avatar node.
    if (PoseCount(constant.m_DefaultPose.Get()) != 0)
        check.Count(PoseCount(constant.m_DefaultPose.Get()), avatarCount, "the default pose");
    check.Count(constant.m_SkeletonNameIDCount, avatarCount, "the skeleton name IDs");

    const Human* human = constant.m_Human.Get();
    // Without a Human or its skeleton the human count is 0, so both human index arrays must be
    // empty as well.
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    const uint32_t humanCount = NodeCount(humanSkeleton);
    check.Skeleton(humanSkeleton, "the human skeleton");
    if (human)
    {
        check.Count(PoseCount(human->m_SkeletonPose.Get()), humanCount, "the human skeleton pose");
        // Bone and hand tables point at nodes of the human skeleton, not of the avatar's, while
        // the collider table points into the Human's own colliders.
        check.Map(kHumanBoneCount, human->m_HumanBoneIndex, humanCount, "a human bone");
        for (const Hand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
            if (hand)
                check.Map(kHandBoneCount, hand->m_HandBoneIndex, humanCount, "a hand bone");
        check.Map(kHumanBoneCount, human->m_ColliderIndex, human->m_ColliderCount, "a collider");
    }
    check.Count(constant.m_HumanSkeletonIndexCount, humanCount, "the human skeleton index array");
    check.Map(constant.m_HumanSkeletonIndexCount, constant.m_HumanSkeletonIndexArray.Get(), avatarCount,
              "a human skeleton map");
    // The two maps run in opposite directions. With 60 avatar nodes and 25 human nodes, the
    // forward map needs 25 entries below 60 and this one 60 entries below 25. Without human nodes
    // it must be empty, however many nodes the avatar has.
    check.Count(constant.m_HumanSkeletonReverseIndexCount, humanCount ? avatarCount : 0,
                "the human skeleton reverse index array");
    check.Map(constant.m_HumanSkeletonReverseIndexCount, constant.m_HumanSkeletonReverseIndexArray.Get(), humanCount,
              "a reverse human skeleton map");

    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    const uint32_t rootMotionCount = NodeCount(rootMotion);
    // -1 passes and means that the avatar has no root motion node.
    check.Index(constant.m_RootMotionBoneIndex, avatarCount, "the root motion bone");
    check.Skeleton(rootMotion, "the root motion skeleton");
    check.Count(PoseCount(constant.m_RootMotionSkeletonPose.Get()), rootMotionCount, "the root motion skeleton pose");
    // The map has one entry for each root-motion node, naming an avatar node or -1.
    check.Count(constant.m_RootMotionSkeletonIndexCount, rootMotionCount, "the root motion skeleton index array");
    check.Map(constant.m_RootMotionSkeletonIndexCount, constant.m_RootMotionSkeletonIndexArray.Get(), avatarCount,
              "a root motion skeleton map");
    return check.Message();
}
}  // namespace kelvara
