/*
 * Holds a rig's constant in the avatar's own allocator, answers questions about it and moves it in
 * and out of storage. On a read, Transfer brings in the size, the constant and the path table;
 * CheckConsistency then makes the paths relative to the root, rebuilds a human index array of the
 * wrong length and validates the result, dropping a damaged constant. The queries test for a
 * missing or non-human constant and give neutral answers then. The records behind m_Avatar live in
 * m_Allocator, so the pointer and the allocator have to be reset together.
 */
#include "Runtime/Animation/Animator/Avatar.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animator/StoredTables.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr uint32_t kAvatarBlockSize = 4096;

// Adapts the constant to transfer.Transfer, which passes a node nothing but the transfer object:
// the pointers carry the allocator and the damage text that the constant's own Transfer also
// takes. The node owns none of the three.
struct ConstantNode
{
    static const char* GetTypeString() { return kelvara::AvatarConstant::GetTypeString(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        constant->Transfer(transfer, *allocator, damage);
    }
    kelvara::AvatarConstant* constant;
    kelvara::memory::ChainedAllocator* allocator;
    std::string* damage;
};
}  // namespace

void Avatar::InitializeClass()
{
    // Each pair maps a stored field name to the current one, so data written with m_Skeleton still
    // fills m_AvatarSkeleton.
    RegisterFieldNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    kelvara::InitMuscleClipCurveNames();
}

Avatar::Avatar(MemoryLabel label) : NamedObject(label), m_Allocator(kAvatarBlockSize), m_Users(this) {}

Avatar::~Avatar()
{
    // Users are told while the constant is still in place, then unlinked; the allocator lets go of
    // the records last.
    m_Users.SendMessage(kOnDidModifyAvatarMessage);
    m_Users.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::OnLoaded(int)
{
    m_Users.SendMessage(kOnDidModifyAvatarMessage);
}

float Avatar::GetHumanScale() const
{
    // Without a human the scale is 1, the factor that changes nothing.
    return IsHuman() ? m_Avatar->m_Human.Get()->m_Scale : 1.0f;
}

float Avatar::GetLeftFootHeight() const
{
    return IsHuman() ? kelvara::HumanGetFootHeight(*m_Avatar->m_Human.Get(), true) : 0.0f;
}

float Avatar::GetRightFootHeight() const
{
    return IsHuman() ? kelvara::HumanGetFootHeight(*m_Avatar->m_Human.Get(), false) : 0.0f;
}

int32_t Avatar::GetHumanSkeletonIndex(int bone) const
{
    if (!IsHuman() || bone < 0 || bone >= kelvara::kHumanBoneCount + 2 * kelvara::kHandBoneCount)
        return -1;
    const kelvara::Human& human = *m_Avatar->m_Human.Get();
    if (bone < kelvara::kHumanBoneCount)
        return human.m_HumanBoneIndex[bone];
    // Past the body bones the index splits by hand. With 24 body and 15 hand bones, bone 40 is not
    // below 39, so it is a right finger, and 40 - 24 - 15 gives finger 1.
    const bool left = bone < kelvara::kHumanBoneCount + kelvara::kHandBoneCount;
    const kelvara::Hand* hand = (left ? human.m_LeftHand : human.m_RightHand).Get();
    const int finger = bone - kelvara::kHumanBoneCount - (left ? 0 : kelvara::kHandBoneCount);
    return hand ? hand->m_HandBoneIndex[finger] : -1;
}

void Avatar::SetAvatarConstant(kelvara::AvatarConstant& source, const std::map<uint32_t, std::string>& table)
{
    m_Allocator.Reset();
    m_AvatarSize = 0;
    m_Avatar = kelvara::CopyAvatarConstant(source, m_Allocator, m_AvatarSize);
    m_TOS = table;
    m_Users.SendMessage(kOnDidModifyAvatarMessage);
}

// The pointer leads into m_TOS and holds only until the table is loaded or replaced.
const std::string* Avatar::FindPath(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found == m_TOS.end() ? nullptr : &found->second;
}

bool Avatar::FirstUnboundNodeReport()
{
    const bool first = !m_ReportedUnboundNode;
    m_ReportedUnboundNode = true;
    return first;
}

namespace
{
// A null skeleton is passed over, and an ID missing from the map keeps its value. Each node is
// looked up once, so a new ID that equals some other old ID is not renamed again.
void RenameNodes(kelvara::Skeleton* skeleton, const std::map<uint32_t, uint32_t>& renamed)
{
    for (uint32_t i = 0; skeleton && i < skeleton->m_Count; ++i)
    {
        uint32_t& id = skeleton->m_ID.Get()[i];
        if (const auto found = renamed.find(id); found != renamed.end())
            id = found->second;
    }
}
}  // namespace

// Older builds named every node by its path from the topmost transform above the rig, so the root
// node (the transform the avatar was built from) carries its own path: that prefix goes from every
// path, and the IDs follow, so that the avatar binds below its animator wherever it hangs.
void Avatar::MakePathsRelativeToRoot()
{
    kelvara::Skeleton* skeleton = m_Avatar->m_AvatarSkeleton.Get();
    const std::string* rootPath = skeleton && skeleton->m_Count > 0 ? FindPath(skeleton->m_ID.Get()[0]) : nullptr;
    if (!rootPath || rootPath->empty())
        return;
    const std::string root = *rootPath;
    // The slash keeps siblings apart: with root "Level/Hero", the path "Level/Hero/Hips" becomes
    // "Hips", while "Level/HeroB" stays whole.
    const std::string prefix = root + "/";
    std::map<uint32_t, uint32_t> renamed;
    std::map<uint32_t, std::string> table;
    for (const auto& [id, path] : m_TOS)
    {
        std::string relative = path;
        if (path == root)
            relative.clear();
        else if (path.rfind(prefix, 0) == 0)
            relative = path.substr(prefix.size());
        const uint32_t relativeID = kelvara::CRC32(relative.c_str());
        renamed.emplace(id, relativeID);
        table.emplace(relativeID, relative);
    }
    // The skeletons share one map because nodes are matched between them by ID; renaming only some
    // of them would break those matches.
    RenameNodes(skeleton, renamed);
    if (kelvara::Human* human = m_Avatar->m_Human.Get())
        RenameNodes(human->m_Skeleton.Get(), renamed);
    RenameNodes(m_Avatar->m_RootMotionSkeleton.Get(), renamed);
    m_TOS = std::move(table);
}

// Leaves the avatar loaded but not valid: IsValid and IsHuman turn false, and the path table
// stays. The name and fault go to the log before anything is released.
void Avatar::DropConstant(const std::string& fault)
{
    ErrorStringObject(FormatString("The avatar '%s' is damaged: %s; it loads without its rig", GetName(), fault.c_str()),
                      GetInstanceID());
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    // Taken out and cleared at once, so damage from this read cannot condemn a later one.
    const std::string damage = m_ReadDamage;
    m_ReadDamage.clear();
    if (!m_Avatar)
        return;
    if (!damage.empty())
    {
        DropConstant(damage);
        return;
    }
    MakePathsRelativeToRoot();
    // A human index array of another length than the human skeleton is rebuilt by node IDs.
    const kelvara::Human* human = m_Avatar->m_Human.Get();
    const kelvara::Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    const kelvara::Skeleton* avatarSkeleton = m_Avatar->m_AvatarSkeleton.Get();
    if (humanSkeleton && humanSkeleton->m_Count > 0 && avatarSkeleton &&
        m_Avatar->m_HumanSkeletonIndexCount != humanSkeleton->m_Count)
    {
        int32_t* index = kelvara::memory::NewRecordArray<int32_t>(humanSkeleton->m_Count, m_Allocator);
        if (index)
        {
            // The array, its length and its pointer change together. If the allocation gives null,
            // the old array stays and the check below judges it.
            kelvara::SkeletonBuildIndexArray(index, *humanSkeleton, *avatarSkeleton);
            m_Avatar->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
            m_Avatar->m_HumanSkeletonIndexArray.Set(index);
        }
    }
    const std::string fault = kelvara::CheckAvatarConstant(*m_Avatar);
    if (!fault.empty())
        DropConstant(fault);
}

template <class TransferFunction>
void Avatar::TransferConstant(TransferFunction& transfer)
{
    // The type tree and the remap pass walk a default constant of their own: the avatar stays as it is.
    if (!transfer.IsReading() && !transfer.IsWriting())
    {
        kelvara::memory::ChainedAllocator scratch(kAvatarBlockSize);
        std::string unused;
        ConstantNode node{kelvara::CreateAvatarConstant(scratch), &scratch, &unused};
        transfer.Transfer(node, "m_Avatar");
        return;
    }
    if (!m_Avatar)
    {
        // m_AvatarSize has already been transferred, so the reservation can use it before the
        // first record is allocated.
        m_Allocator.Reserve(animator_stored::BlobReservation(transfer, m_AvatarSize));
        m_Avatar = kelvara::CreateAvatarConstant(m_Allocator);
    }
    // If no constant could be created, this local one takes the transfer, so the node never holds
    // a null pointer.
    kelvara::AvatarConstant fallback;
    ConstantNode node{m_Avatar ? m_Avatar : &fallback, &m_Allocator, &m_ReadDamage};
    transfer.Transfer(node, "m_Avatar");
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The size goes first because TransferConstant reserves memory from it.
    TRANSFER(m_AvatarSize);
    TransferConstant(transfer);
    animator_stored::TransferStringTable(transfer, m_TOS, "m_TOS");
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)
