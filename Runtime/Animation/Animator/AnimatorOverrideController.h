#pragma once
// Plays another controller's state machines with some of its clips replaced: pairs of (original
// clip, override clip) over a base controller, which may itself be an override controller. It
// shares the base's constant and names and builds its own binding set, on first request, from the
// clips after overrides. A base whose chain of controllers leads back to itself is refused.

#include <vector>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"

struct AnimationClipOverride
{
    DECLARE_SERIALIZE(AnimationClipOverride)
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
public:
    typedef RuntimeAnimatorController Super;
    static constexpr int kClassID = ClassID::AnimatorOverrideController;

    explicit AnimatorOverrideController(MemoryLabel label);
    ~AnimatorOverrideController() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(AnimatorOverrideController)
    static void InitializeClass();
    void OnLoaded(int mode) override;

    const kelvara::ControllerConstant* GetControllerConstant() const override;
    const ControllerBindingSet* GetBindingSet() override;
    AnimationClipVector GetAnimationClips() const override;
    std::string StringFromID(uint32_t id) const override;
    AnimationClipVector GetDependentClips() const override;

    // The base controller, or null when it does not resolve or its chain leads back.
    RuntimeAnimatorController* GetController() const;
    PPtr<RuntimeAnimatorController> GetControllerReference() const { return m_Controller; }
    void SetController(PPtr<RuntimeAnimatorController> controller);
    // The base's clips after its own overrides; empty without a base.
    AnimationClipVector GetOriginalClips() const;
    // effective: the override when it resolves, else the original; otherwise the override as stored.
    // Null when the base has no clip of that name or the clip has no pair.
    PPtr<AnimationClip> GetClipByName(const std::string& name, bool effective) const;
    PPtr<AnimationClip> GetClip(PPtr<AnimationClip> original, bool effective) const;
    void SetClipByName(const std::string& name, PPtr<AnimationClip> clip);
    void SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> clip);
    const std::vector<AnimationClipOverride>& GetClips() const { return m_Clips; }

    void BuildBindingSet();
    void ClearBindingSet();
    // The binding set goes and the users rebind.
    void Invalidate();

private:
    PPtr<AnimationClip> FindOriginalClipByName(const std::string& name) const;
    const AnimationClipOverride* FindPair(int originalInstanceID) const;
    // Whether the chain of bases from the given controller reaches this one or runs in a circle.
    bool ChainLeadsBack(RuntimeAnimatorController* controller) const;
    AnimationClipVector OverriddenClips(bool effective) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    ControllerBindingSet* m_BindingSet = nullptr;
    kelvara::memory::KelvaraAllocator m_Allocator;
    UserListNode m_Node;
};

template <class TransferFunction>
void AnimationClipOverride::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_OriginalClip);
    TRANSFER(m_OverrideClip);
}
