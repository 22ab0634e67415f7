/*
 * Answers a controller's questions by asking the base controller and swapping clips on the way
 * out. The constant, the names and the clip list are fetched from the base at each call, after a
 * check that the chain of bases ends; only the binding set is kept here. SetController and
 * SetClipByName end in Invalidate, which destroys that set and tells the users, and the next
 * GetBindingSet builds a new one. The node on the base's user list lets a change in the base
 * arrive here as a message with the same effect.
 */
#include "Runtime/Animation/Animator/AnimatorOverrideController.h"

#include <algorithm>
#include <unordered_set>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
void InvalidateOnChange(Object* receiver, int, MessageData&)
{
    // The cast holds because the callback is registered under this class's own ID.
    static_cast<AnimatorOverrideController*>(receiver)->Invalidate();
}
}  // namespace

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label)
    : RuntimeAnimatorController(label), m_Allocator(label), m_Node(this)
{
}

// The set is destroyed in the body, while m_Allocator, which it was made with, still exists.
AnimatorOverrideController::~AnimatorOverrideController()
{
    m_Node.Clear();
    ClearBindingSet();
    m_Clips.clear();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyAnimatorControllerMessage, &InvalidateOnChange,
                            kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyMotionMessage, &InvalidateOnChange, kMessageNoParameter);
}

// Follows the bases down to a controller that is not an override controller. With A over B over A,
// asking A about B meets A itself. With C over A over B over A, C is not met again, so the seen
// set is what ends the walk.
bool AnimatorOverrideController::ChainLeadsBack(RuntimeAnimatorController* controller) const
{
    std::unordered_set<const RuntimeAnimatorController*> seen;
    while (controller)
    {
        if (controller == this || !seen.insert(controller).second)
            return true;
        AnimatorOverrideController* next = CheckedObjectCast<AnimatorOverrideController>(controller);
        controller = next ? next->m_Controller.Get() : nullptr;
    }
    return false;
}

// Callers get null for a circular chain just as for an unset base, which keeps the calls that pass
// from base to base from recursing without end.
RuntimeAnimatorController* AnimatorOverrideController::GetController() const
{
    RuntimeAnimatorController* controller = m_Controller.Get();
    return controller && !ChainLeadsBack(controller) ? controller : nullptr;
}

// Loading fills m_Controller without going through SetController, so the chain is checked again
// here. A circular reference stays stored but gets no node, and GetController hides it.
void AnimatorOverrideController::OnLoaded(int)
{
    m_Node.Clear();
    RuntimeAnimatorController* stored = m_Controller.Get();
    if (RuntimeAnimatorController* controller = GetController())
        m_Node.SetTarget(controller->GetUsers());
    else if (stored)
        ErrorStringObject(FormatString("The animator override controller '%s' plays '%s', whose chain of controllers "
                                       "leads back to itself; it plays nothing until its controller is set again",
                                       GetName(), stored->GetName()),
                          GetInstanceID());
    NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
}

const kelvara::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    RuntimeAnimatorController* controller = GetController();
    return controller ? controller->GetControllerConstant() : nullptr;
}

// The set belongs to this object and lasts until the next ClearBindingSet, so a caller must not
// keep the pointer past an Invalidate. Without a base the result is null and the next call tries
// again.
const ControllerBindingSet* AnimatorOverrideController::GetBindingSet()
{
    if (!m_BindingSet)
        BuildBindingSet();
    return m_BindingSet;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* controller = GetController();
    return controller ? controller->StringFromID(id) : std::string();
}

AnimationClipVector AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* controller = GetController();
    return controller ? controller->GetAnimationClips() : AnimationClipVector();
}

// Compares instance IDs, so neither clip of a pair has to resolve. The first match wins.
const AnimationClipOverride* AnimatorOverrideController::FindPair(int originalInstanceID) const
{
    for (const AnimationClipOverride& pair : m_Clips)
        if (pair.m_OriginalClip.GetInstanceID() == originalInstanceID)
            return &pair;
    return nullptr;
}

// Replaces entries in place, so the list keeps the base's length and order and slot numbers stay
// right. Take clips Walk and Run with the pair Run to Sprint: both modes give Walk, Sprint. If
// Sprint does not resolve, the effective list is Walk, Run, while the other keeps the unresolved
// reference in slot 1.
AnimationClipVector AnimatorOverrideController::OverriddenClips(bool effective) const
{
    AnimationClipVector clips = GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
    {
        const AnimationClipOverride* pair = FindPair(clip.GetInstanceID());
        if (pair && (!effective || pair->m_OverrideClip.Get()))
            clip = pair->m_OverrideClip;
    }
    return clips;
}

AnimationClipVector AnimatorOverrideController::GetAnimationClips() const
{
    return OverriddenClips(true);
}

AnimationClipVector AnimatorOverrideController::GetDependentClips() const
{
    return OverriddenClips(false);
}

// A refused controller leaves the old base in place: if A plays B, B cannot be set to play A. An
// unresolved or null reference is accepted and plays nothing. The pairs are not touched by a
// change of base.
void AnimatorOverrideController::SetController(PPtr<RuntimeAnimatorController> controller)
{
    if (controller == m_Controller)
        return;
    if (RuntimeAnimatorController* base = controller.Get(); base && ChainLeadsBack(base))
    {
        ErrorStringObject(FormatString("The animator override controller '%s' cannot play '%s': its chain of "
                                       "controllers leads back to the override controller",
                                       GetName(), base->GetName()),
                          GetInstanceID());
        return;
    }
    m_Node.Clear();
    m_Controller = controller;
    if (RuntimeAnimatorController* base = m_Controller.Get())
        m_Node.SetTarget(base->GetUsers());
    Invalidate();
}

// When several of the base's clips share a name, the first is taken.
PPtr<AnimationClip> AnimatorOverrideController::FindOriginalClipByName(const std::string& name) const
{
    for (const PPtr<AnimationClip>& reference : GetOriginalClips())
    {
        AnimationClip* clip = reference.Get();
        if (clip && name == clip->GetName())
            return reference;
    }
    return PPtr<AnimationClip>();
}

PPtr<AnimationClip> AnimatorOverrideController::GetClipByName(const std::string& name, bool effective) const
{
    const PPtr<AnimationClip> original = FindOriginalClipByName(name);
    const AnimationClipOverride* pair = original.Get() ? FindPair(original.GetInstanceID()) : nullptr;
    if (!pair)
        return PPtr<AnimationClip>();
    if (effective && !pair->m_OverrideClip.Get())
        return original;
    return pair->m_OverrideClip;
}

// Only the clip's name counts, so a clip from elsewhere finds the base's clip of the same name.
PPtr<AnimationClip> AnimatorOverrideController::GetClip(PPtr<AnimationClip> original, bool effective) const
{
    AnimationClip* clip = original.Get();
    return clip ? GetClipByName(clip->GetName(), effective) : PPtr<AnimationClip>();
}

// The pair is keyed by the base's own clip, and an existing pair is changed rather than doubled. A
// null clip keeps the pair, but effective lookups then give the original.
void AnimatorOverrideController::SetClipByName(const std::string& name, PPtr<AnimationClip> clip)
{
    const PPtr<AnimationClip> original = FindOriginalClipByName(name);
    if (!original.Get())
        return;
    auto pair = std::find_if(m_Clips.begin(), m_Clips.end(), [&](const AnimationClipOverride& entry) {
        return entry.m_OriginalClip.GetInstanceID() == original.GetInstanceID();
    });
    if (pair == m_Clips.end())
        m_Clips.push_back(AnimationClipOverride{original, clip});
    else
        pair->m_OverrideClip = clip;
    Invalidate();
}

void AnimatorOverrideController::SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> clip)
{
    if (AnimationClip* resolved = original.Get())
        SetClipByName(resolved->GetName(), clip);
}

void AnimatorOverrideController::BuildBindingSet()
{
    ClearBindingSet();
    // Without a base yet the pairs stay for when it comes; only no set is built.
    const kelvara::ControllerConstant* constant = GetControllerConstant();
    if (!constant)
        return;
    RegisterClipDependencies();
    m_BindingSet = CreateControllerBindingSet(constant, GetAnimationClips(), m_Allocator);
}

void AnimatorOverrideController::ClearBindingSet()
{
    DestroyControllerBindingSet(m_BindingSet, m_Allocator);
    m_BindingSet = nullptr;
}

// The set goes before the message, so a user that asks for it while handling the message gets a
// new one.
void AnimatorOverrideController::Invalidate()
{
    ClearBindingSet();
    NotifyControllerUsers(kOnDidModifyAnimatorControllerMessage);
}

// The binding set is not stored; it is built again on request.
template <class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Controller);
    TRANSFER(m_Clips);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)
