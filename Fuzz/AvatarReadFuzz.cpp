// Feeds bytes to the avatar's stored-form reader and checks the avatar as the loader does; every
// avatar it keeps answers the human queries for every bone and muscle, takes the edits scripts
// make, has its skeleton's global pose computed and, for a human, muscles the input picks carried
// onto its skeleton, and writes and reads back. Whatever the bytes, the read must end with an avatar that is
// safe to use (an error and an empty avatar at worst). Half the inputs damage a valid stored
// humanoid with both hands and a generic rig with a root-motion chain by turns, so the run
// reaches the human, its hands and the index arrays without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target AvatarReadFuzz
//   mkdir -p build/fuzz/corpus-avatar && build/fuzz/Fuzz/AvatarReadFuzz build/fuzz/corpus-avatar -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/HumanTrait.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
std::vector<UInt8> s_ValidAvatars[2];  // humanoid, generic with root motion

Avatar* NewAvatar()
{
    return static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

std::vector<UInt8> Written(kelvara::AvatarConstant& constant)
{
    Avatar* avatar = NewAvatar();
    avatar->SetName("fuzz");
    avatar->SetAvatarConstant(constant, {{0, ""}, {7, "Hips"}, {9, "Hips/Spine"}});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*avatar, bytes, 0);
    DestroyObjectLocked(avatar);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

std::vector<UInt8> WriteValidHumanoid()
{
    kelvara::HumanoidRig rig;
    return Written(*rig.BuildAvatarConstant());
}

// A chain of four nodes whose last is the root-motion bone.
std::vector<UInt8> WriteValidGeneric()
{
    kelvara::GenericRig rig(4, 7);
    kelvara::memory::ChainedAllocator allocator(4096);
    kelvara::Skeleton* chain = kelvara::CreateSkeleton(4, 0, allocator);
    for (int32_t i = 0; i < 4; ++i)
    {
        chain->m_Node.Get()[i].m_ParentId = i - 1;
        chain->m_ID.Get()[i] = rig.skeleton->m_ID.Get()[i];
        rig.skeleton->m_Node.Get()[i].m_ParentId = i - 1;
    }
    kelvara::AvatarConstant* constant = kelvara::CreateAvatarConstant(rig.skeleton, rig.localPose, rig.localPose, nullptr,
                                                                      chain, 3, kelvara::xform(), allocator);
    constant->m_RootMotionSkeletonPose.Set(kelvara::CreateSkeletonPose(*chain, allocator));
    return Written(*constant);
}

// data[0]'s high bit picks the avatar; its other bits and data[1] the first damaged byte; the
// rest is XORed in from there.
std::vector<UInt8> Damage(const uint8_t* data, size_t size)
{
    if (size < 2)
        return s_ValidAvatars[0];
    return XorInto(s_ValidAvatars[data[0] >> 7], size_t(data[0] & 0x7F) << 8 | data[1], data + 2, size - 2);
}

// Every query on every bone and muscle, with rotations and muscle values the input picks.
void Query(Avatar& avatar, const uint8_t* data, size_t size)
{
    auto pick = [&](size_t i) { return size > i ? (float(data[i]) - 128) / 64 : 0.25f; };
    const kelvara::float4 q{pick(2), pick(3), pick(4), pick(5) + 1};
    const kelvara::float4 p{pick(6), 0, pick(7), 1};
    volatile float sum = avatar.GetHumanScale() + avatar.GetLeftFootHeight() + avatar.GetRightFootHeight();
    for (int bone = -1; bone <= HumanTrait::kBoneCount; ++bone)
    {
        const kelvara::float4 a = avatar.GetZYPostQ(bone, p, q);
        const kelvara::float4 b = avatar.GetZYRoll(bone, {pick(8), pick(9), pick(10), 0});
        sum = sum + a.x + a.w + b.y + b.w + avatar.GetAxisLength(bone) + avatar.GetPreRotation(bone).w +
              avatar.GetPostRotation(bone).w + avatar.GetLimitSign(bone).x + float(avatar.GetHumanSkeletonIndex(bone)) +
              (HumanTrait::HasCollider(avatar, bone) ? 1.0f : 0.0f);
    }
    for (int muscle = -1; muscle <= HumanTrait::kMuscleCount; muscle += 7)
        avatar.SetMuscleMinMax(muscle, -pick(11) * 90, pick(12) * 90);
    avatar.SetParameter(size > 13 ? data[13] % 9 - 1 : 0, pick(14));
}

// What an animator computes from an accepted constant: the global pose of the skeleton from its
// avatar pose (the default pose may be left out) and, for a human, the input's muscles retargeted
// onto the human skeleton.
void Evaluate(const Avatar& avatar, const uint8_t* data, size_t size)
{
    const kelvara::AvatarConstant* constant = avatar.GetAvatarConstant();
    if (!constant)
        return;
    kelvara::memory::ChainedAllocator allocator(16 * 1024);
    const kelvara::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    const kelvara::SkeletonPose* pose = constant->m_AvatarSkeletonPose.Get();
    if (skeleton && pose)
        if (kelvara::SkeletonPose* global = kelvara::CreateSkeletonPose(*skeleton, allocator))
            kelvara::SkeletonPoseComputeGlobal(*skeleton, *pose, *global);
    if (!kelvara::IsHumanAvatarConstant(*constant))
        return;
    const kelvara::Human& human = *constant->m_Human.Get();
    kelvara::SkeletonPose* local = kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), allocator);
    kelvara::SkeletonPose* global = kelvara::CreateSkeletonPose(*human.m_Skeleton.Get(), allocator);
    if (!local || !global)
        return;
    kelvara::HumanPose source;
    kelvara::HumanPoseClear(source);
    for (int m = 0; m < kelvara::kHumanMuscleCount; ++m)
        source.m_DoFArray[m] = size > 0 ? (float(data[(m * 7) % size]) - 128) / 64 : 0;
    kelvara::HumanPose working;
    kelvara::RetargetTo(human, source, nullptr, kelvara::xform(), working, *local, *global);
    kelvara::SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), *local, *global);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    AnnounceAnimationClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    s_ValidAvatars[0] = WriteValidHumanoid();
    s_ValidAvatars[1] = WriteValidGeneric();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<UInt8> input = size > 0 && (data[0] & 1) ? Damage(data + 1, size - 1)
                                                               : std::vector<UInt8>(data, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    Avatar* avatar = NewAvatar();
    ReadObjectFromMemory(*avatar, bytes, 0);
    avatar->CheckConsistency();
    avatar->OnLoaded(0);
    Query(*avatar, data, size);
    Evaluate(*avatar, data, size);
    // Whatever was kept writes and reads back safely.
    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(*avatar, again, 0);
    Avatar* copy = NewAvatar();
    ReadObjectFromMemory(*copy, again, 0);
    copy->CheckConsistency();
    Query(*copy, data, size);
    DestroyObjectLocked(copy);
    DestroyObjectLocked(avatar);
    return 0;
}
