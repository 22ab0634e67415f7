#pragma once
// The controller stored in content: its constant blob, read and checked into a chained allocator of
// its own, the table of the names behind its IDs and one clip per slot of its animation set. The
// binding set is built when the controller has loaded, and again on the first request after one of
// its clips changed or went.

#include <functional>
#include <map>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"

class AnimatorController : public RuntimeAnimatorController
{
public:
    typedef RuntimeAnimatorController Super;
    static constexpr int kClassID = ClassID::AnimatorController;

    explicit AnimatorController(MemoryLabel label);
    ~AnimatorController() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(AnimatorController)
    static void InitializeClass();
    void OnLoaded(int mode) override;

    const kelvara::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    const ControllerBindingSet* GetBindingSet() override;
    AnimationClipVector GetAnimationClips() const override { return m_AnimationClips; }
    std::string StringFromID(uint32_t id) const override;
    AnimationClipVector GetDependentClips() const override { return m_AnimationClips; }

    // Replaces everything by the constant build lays out in the controller's allocator (none when
    // it gives null), the table and the clips; the binding set is built again and the users hear
    // of it.
    void SetController(const std::function<kelvara::ControllerConstant*(kelvara::memory::Allocator&)>& build,
                       const std::map<uint32_t, std::string>& table, const AnimationClipVector& clips);
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    // The binding set goes and the users rebind.
    void OnMotionChanged();

private:
    template <class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    void BuildBindingSet();
    void ClearBindingSet();
    void ReleaseBlob();

    AnimationClipVector m_AnimationClips;
    kelvara::memory::ChainedAllocator m_Allocator;
    kelvara::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    kelvara::memory::KelvaraAllocator m_SetAllocator;
    ControllerBindingSet* m_BindingSet = nullptr;
    bool m_BindingSetStale = false;
    std::map<uint32_t, std::string> m_TOS;
};
