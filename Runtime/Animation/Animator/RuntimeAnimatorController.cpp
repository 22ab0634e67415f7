/*
 * Keeps the two link lists of a controller, its users and its clips, and passes change messages on
 * to the users.
 */
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label)
    : NamedObject(label), m_Users(this), m_ClipDependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    ReleaseUsers();
}

void RuntimeAnimatorController::ReleaseUsers()
{
    // Must come before the clearing, which leaves nobody to tell. A second call therefore reaches
    // no user that was linked before the first.
    m_Users.SendMessage(kOnDidModifyAnimatorControllerMessage);
    m_ClipDependencies.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::NotifyControllerUsers(const MessageIdentifier& message)
{
    m_Users.SendMessage(message);
}

void RuntimeAnimatorController::RegisterClipDependencies()
{
    // Old links go first, so calling again follows the current clip list; unresolved clips are
    // skipped.
    m_ClipDependencies.Clear();
    for (const PPtr<AnimationClip>& reference : GetDependentClips())
        if (AnimationClip* clip = reference.Get())
            clip->AddUser(m_ClipDependencies);
}

template <class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)
