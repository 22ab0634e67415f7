/*
 * Keeps a controller's constant in an allocator of its own and derives from it, with the clips,
 * the binding set that users read. Content arrives through Transfer, after which OnLoaded builds
 * the set; SetController replaces the constant, table and clips and builds at once. A clip's
 * change drops the set and marks it stale, and GetBindingSet then rebuilds it on demand. Replacing
 * the constant follows one order: users are notified, the set is destroyed, then the constant's
 * memory is reset.
 */
#include "Runtime/Animation/Animator/AnimatorController.h"

#include <type_traits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/StoredTables.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr uint32_t kControllerBlockSize = 4096;

void ForwardMotionChange(Object* receiver, int, MessageData&)
{
    // The cast relies on the registration in InitializeClass, which ties this callback to
    // kClassID.
    static_cast<AnimatorController*>(receiver)->OnMotionChanged();
}
}  // namespace

AnimatorController::AnimatorController(MemoryLabel label)
    : RuntimeAnimatorController(label), m_Allocator(kControllerBlockSize), m_SetAllocator(label)
{
}

AnimatorController::~AnimatorController()
{
    ReleaseUsers();
    m_TOS.clear();
    ReleaseBlob();
    m_AnimationClips.clear();
}

void AnimatorController::InitializeClass()
{
    // Content stored a state's path ID under an older name.
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
    RegisterMessageCallback(kClassID, kOnDidModifyMotionMessage, &ForwardMotionChange, kMessageNoParameter);
}

void AnimatorController::ReleaseBlob()
{
    // The set was made from the constant, so it goes while the constant's memory still stands.
    ClearBindingSet();
    m_Controller = nullptr;
    m_Allocator.Reset();
}

void AnimatorController::BuildBindingSet()
{
    ClearBindingSet();
    RegisterClipDependencies();
    m_BindingSet = CreateControllerBindingSet(m_Controller, GetAnimationClips(), m_SetAllocator);
    // Cleared whatever the creation returned, so GetBindingSet does not try again until the next
    // motion change.
    m_BindingSetStale = false;
}

void AnimatorController::ClearBindingSet()
{
    // The set may be null here, as on the first build.
    DestroyControllerBindingSet(m_BindingSet, m_SetAllocator);
    m_BindingSet = nullptr;
}

const ControllerBindingSet* AnimatorController::GetBindingSet()
{
    // Staleness decides, not a null set: between a first read and OnLoaded the flag is still
    // false, so the caller gets null and nothing is built early.
    if (m_BindingSetStale && m_Controller)
        BuildBindingSet();
    return m_BindingSet;
}

void AnimatorController::OnMotionChanged()
{
    // The set points into the clips' muscle constants, which a changed or dying clip has released.
    ClearBindingSet();
    // Set before the notification, so a user asking for the set while handling it triggers the
    // rebuild.
    m_BindingSetStale = true;
    NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
}

void AnimatorController::OnLoaded(int)
{
    // A set already built, as by SetController, is kept and no second notification goes out.
    if (m_BindingSet || !m_Controller)
        return;
    BuildBindingSet();
    // Animators that bound before the set existed bind again with it.
    NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
}

std::string AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found == m_TOS.end() ? std::string() : found->second;
}

void AnimatorController::SetController(
    const std::function<kelvara::ControllerConstant*(kelvara::memory::Allocator&)>& build,
    const std::map<uint32_t, std::string>& table, const AnimationClipVector& clips)
{
    // Sent while the old constant is still in place, since ReleaseBlob resets the memory it lies
    // in.
    NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
    ReleaseBlob();
    m_Controller = build(m_Allocator);
    // A null constant gives size 0 and no binding set, yet the table and clips are still replaced.
    m_ControllerSize = m_Controller ? uint32_t(m_Allocator.GetUsedSize()) : 0;
    m_TOS = table;
    m_AnimationClips = clips;
    if (m_Controller)
        BuildBindingSet();
}

template <class TransferFunction>
void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // A controller read again drops what its users bound first.
        if (m_Controller)
            NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
        ReleaseBlob();
        m_Allocator.Reserve(animator_stored::BlobReservation(transfer, m_ControllerSize));
        m_Controller = kelvara::ReadControllerBlob(transfer, m_Allocator, GetName());
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        kelvara::BuildControllerTypeTree(transfer);
    else
    {
        // Without a constant the stored form holds an empty one.
        kelvara::memory::ChainedAllocator scratch(256);
        kelvara::ControllerConstant empty;
        kelvara::ControllerConstant& constant = m_Controller ? *m_Controller : empty;
        kelvara::memory::Allocator& allocator = m_Controller ? static_cast<kelvara::memory::Allocator&>(m_Allocator)
                                                             : scratch;
        if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
            kelvara::WriteControllerBlob(transfer, constant, allocator);
        else
            kelvara::RemapControllerBlob(transfer, constant, allocator);
    }
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // Must precede the constant: on reading, TransferConstant passes this size to BlobReservation
    // before the blob is read.
    TRANSFER(m_ControllerSize);
    TransferConstant(transfer);
    animator_stored::TransferStringTable(transfer, m_TOS, "m_TOS");
    TRANSFER(m_AnimationClips);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)
