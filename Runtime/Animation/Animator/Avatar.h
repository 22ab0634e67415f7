#pragma once
// The avatar asset: a rig's constant (skeleton, reference poses and, for a humanoid, its Human) in
// a chained allocator of its own, the table of the rig's transform paths by ID, and the users
// that hear "OnDidModifyAvatar" when the constant changes or goes.

#include <cstdint>
#include <string>
#include <map>

#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

class Avatar : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Avatar;

    explicit Avatar(MemoryLabel label);
    ~Avatar() override;
    // The animation runtime's start-up tables: the old field names of the stored constants and
    // the muscle clip curve names.
    static void InitializeClass();
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_SERIALIZE(Avatar)
    void CheckConsistency() override;
    void OnLoaded(int mode) override;

    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const { return m_Avatar && kelvara::IsHumanAvatarConstant(*m_Avatar); }
    bool HasRootMotionBone() const { return m_Avatar && m_Avatar->m_RootMotionBoneIndex != -1; }
    float GetHumanScale() const;
    float GetLeftFootHeight() const;
    float GetRightFootHeight() const;
    // The human skeleton node of a bone (0-23 body, 24-38 left fingers, 39-53 right fingers), or -1.
    int32_t GetHumanSkeletonIndex(int bone) const;
    const kelvara::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }

    // Edits of the human in place, telling no one. A muscle's limits (degrees) on its bone's axis;
    // nothing for a bone without axes.
    void SetMuscleMinMax(int muscle, float minimum, float maximum);
    // 0-6: arm, forearm, upper-leg and leg twist, arm and leg stretch, feet spacing.
    void SetParameter(int parameter, float value);
    // A bone's axes (extended bone index); the neutral answers for a bone without axes.
    float GetAxisLength(int bone) const;
    kelvara::float4 GetPreRotation(int bone) const;
    kelvara::float4 GetPostRotation(int bone) const;
    kelvara::float4 GetLimitSign(int bone) const;
    // The swing of muscle values through the bone's limits, whatever its angle form.
    kelvara::float4 GetZYRoll(int bone, const kelvara::float4& muscles) const;
    // The rotation q (under the parent rotation p) without its twist about the bone's x axis.
    kelvara::float4 GetZYPostQ(int bone, const kelvara::float4& parent, const kelvara::float4& q) const;
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    // The transform path of an ID, or null.
    const std::string* FindPath(uint32_t id) const;
    // True the first time only: an avatar that fits a hierarchy badly says so once, however many
    // animators bind it.
    bool FirstUnboundNodeReport();

    // Replaces everything by a copy of the source constant (which may live in any allocator) and
    // of the table, then tells the users.
    void SetAvatarConstant(kelvara::AvatarConstant& source, const std::map<uint32_t, std::string>& table);

    void AddUser(UserList& user) { UserList::AddUser(m_Users, user); }

private:
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    void DropConstant(const std::string& fault);
    void MakePathsRelativeToRoot();
    kelvara::Axes* GetBoneAxes(int bone) const;

    kelvara::memory::ChainedAllocator m_Allocator;
    kelvara::AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    std::map<uint32_t, std::string> m_TOS;
    // What the last read found that only the consistency check acts on.
    std::string m_ReadDamage;
    bool m_ReportedUnboundNode = false;
    UserList m_Users;
};
