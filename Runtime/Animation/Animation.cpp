#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <climits>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/CurveEditing.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
const char kQueuedCloneSuffix[] = " - Queued Clone";
constexpr int kLegacyAnimationType = 1;
constexpr int kPlayAutomaticallyModes = 0x1 | 0x4 | 0x8;

bool IsLegacy(const AnimationClip& clip)
{
    return clip.GetAnimationType() == kLegacyAnimationType;
}

void WarnNotLegacy(const AnimationClip& clip, const Animation& animation)
{
    WarningStringObject(FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as "
                                     "Legacy.",
                                     clip.GetName(), animation.GetName()),
                        animation.GetInstanceID());
}

bool SameLayer(int mode, const AnimationState& a, const AnimationState& b)
{
    return mode == kStopAll || a.GetLayer() == b.GetLayer();
}

void CollectRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (Orvun::GameObject* gameObject = transform.GetGameObject())
    {
        if (Orvun::Component* renderer = gameObject->GetComponent(ClassID::Renderer))
            renderers.push_back(static_cast<Renderer*>(renderer));
    }
    for (int index = 0; index < transform.GetChildrenCount(); ++index)
    {
        if (Transform* child = transform.GetChild(index))
            CollectRenderers(*child, renderers);
    }
}
}  // namespace

Animation::Animation(MemoryLabel label) : Super(label), m_ManagerNode(this) {}

Animation::~Animation()
{
    ClearCullingRenderers();
    DestroyAllStates();
    ClearBoundCurves();
    m_Queued.clear();
    m_Animations.clear();
    m_SyncedLayers.clear();
    m_ManagerNode.RemoveFromList();
}

template <class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kMetaFlagScriptField);
    transfer.Transfer(m_Animations, "m_Animations", kMetaFlagScriptField);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kMetaFlagScriptField);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if (transfer.IsReading() && (m_CullingType == 2 || m_CullingType == 3))
        m_CullingType = kCullingBasedOnRenderers;
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

void Animation::InitializeClass()
{
    AnimationClip::SetDidModifyClipCallback(&AnimationStatesDidModifyClip);
    InitializeAnimationManager();
    RegisterFieldNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetDidModifyClipCallback(nullptr);
    CleanupAnimationManager();
    ClearBindingTypeTreeCache();
}

int Animation::InitialWrapMode(const AnimationClip& clip) const
{
    return clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode;
}

// Registration and culling.

void Animation::RegisterWithManager()
{
    m_ManagerNode.RemoveFromList();
    AnimationManager* manager = GetAnimationManager();
    Orvun::GameObject* gameObject = GetGameObject();
    if (!manager || !gameObject || !gameObject->IsActive())
        return;
    if (!IsWorldPlaying())
    {
        manager->Append(kAnimationUpdateList, m_ManagerNode);
        return;
    }
    if (GetEnabled() && (m_Visible || m_CullingType == kCullingAlwaysAnimate) && !m_AnimationStates.empty())
        manager->Append(m_AnimatePhysics ? kAnimationFixedUpdateList : kAnimationUpdateList, m_ManagerNode);
}

void Animation::UnregisterFromManager()
{
    m_ManagerNode.RemoveFromList();
}

void Animation::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    ClearCullingRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_AnimationStates.empty())
        RecomputeCullingRenderers();
    Orvun::GameObject* gameObject = GetGameObject();
    if (m_PlayAutomatically && (mode & kPlayAutomaticallyModes) != 0 && gameObject && gameObject->IsActive() &&
        IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::OnDeactivating(int mode)
{
    // Mode 1 keeps the states; the component stays linked either way.
    if (mode == 1)
        return;
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queued.clear();
    if (!m_BoundCurves.empty())
    {
        ClearBoundCurves();
        m_DirtyMask |= kAnimationRebind;
    }
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->RemoveEvent(&Animation::OnRendererEvent, this);
    m_CullingRenderers.clear();
}

void Animation::RecomputeCullingRenderers()
{
    ClearCullingRenderers();
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (transform)
        CollectRenderers(*transform, m_CullingRenderers);
    for (Renderer* renderer : m_CullingRenderers)
        renderer->AddEvent(&Animation::OnRendererEvent, this);
    CheckRendererVisibleState();
}

void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisibleInScene();
    SetVisibleInternal(visible);
}

void Animation::OnRendererEvent(void* user, Renderer& renderer, int event)
{
    Animation& animation = *static_cast<Animation*>(user);
    if (event == kRendererBecameVisible)
    {
        animation.SetVisibleInternal(true);
    }
    else if (event == kRendererBecameInvisible)
    {
        animation.CheckRendererVisibleState();
    }
    else if (event == kRendererGoingAway)
    {
        std::vector<Renderer*>& renderers = animation.m_CullingRenderers;
        std::vector<Renderer*>::iterator found = std::find(renderers.begin(), renderers.end(), &renderer);
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animation.CheckRendererVisibleState();
    }
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    const bool wasLinked = IsLinked();
    RegisterWithManager();
    if (IsLinked() && !wasLinked)
        UpdateAnimation(GetAnimationGlobalTime());
}

void Animation::SetCullingType(int type)
{
    if (m_CullingType == kCullingAlwaysAnimate && type != kCullingAlwaysAnimate)
        UnregisterFromManager();
    if (m_CullingType == kCullingBasedOnRenderers && type != kCullingBasedOnRenderers)
        ClearCullingRenderers();
    m_CullingType = (type == 2 || type == 3) ? kCullingBasedOnRenderers : type;
    if (type >= 1 && type <= 3)
    {
        if (!m_AnimationStates.empty())
            RecomputeCullingRenderers();
    }
    else if (type == kCullingAlwaysAnimate && !IsLinked())
    {
        RegisterWithManager();
    }
}

// States.

AnimationState* Animation::AppendNewState(const std::string& name, AnimationClip& clip, double time)
{
    AnimationState* state = new AnimationState();
    state->Init(name, &clip, time, InitialWrapMode(clip), false);
    m_AnimationStates.push_back(state);
    return state;
}

void Animation::BuildAnimationStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    m_AnimationStates.reserve(m_Animations.size());
    const double time = GetAnimationGlobalTime();
    for (PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference.Get();
        if (!clip)
            continue;
        if (!IsLegacy(*clip))
        {
            WarnNotLegacy(*clip, *this);
            continue;
        }
        AppendNewState(clip->GetName(), *clip, time);
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        RecomputeCullingRenderers();
    m_DirtyMask |= kAnimationRebind;
    RegisterWithManager();
}

void Animation::DestroyState(size_t index)
{
    AnimationState* state = m_AnimationStates[index];
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                  [state](const QueuedAnimation& queued) { return queued.state == state; }),
                   m_Queued.end());
    // Clones share their parent's curves: they must not read them once the parent is gone.
    for (AnimationState* other : m_AnimationStates)
    {
        if (state->OwnsCurves() && other != state && !other->OwnsCurves() && other->GetCurves() == state->GetCurves())
        {
            other->SetCurves(nullptr, false);
            m_DirtyMask |= kAnimationRebind;
        }
    }
    m_AnimationStates.erase(m_AnimationStates.begin() + index);
    delete state;
    m_DirtyMask |= kAnimationResort;
    m_ActiveAnimationStatesSize = 0;
}

void Animation::DestroyAllStates()
{
    m_Queued.clear();
    States states;
    states.swap(m_AnimationStates);
    for (AnimationState* state : states)
        delete state;
    m_ActiveAnimationStatesSize = 0;
}

void Animation::ClearBoundCurves()
{
    m_BoundCurves.clear();
    m_AffectedRootTransforms.clear();
    m_AffectedChangeMask = 0;
    m_ActiveAnimationStatesSize = 0;
}

bool Animation::HasState(const AnimationState& state) const
{
    return std::find(m_AnimationStates.begin(), m_AnimationStates.end(), &state) != m_AnimationStates.end();
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetName() == name)
            return state;
    }
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetClip() == clip)
            return state;
    }
    return nullptr;
}

// Playback commands.

namespace
{
void ReportNotFound(const std::string& name, int instanceID)
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease "
                                   "attach an animation clip with the name '%s' or call this function only for "
                                   "existing animations.",
                                   name.c_str(), name.c_str()),
                      instanceID);
}

void ReportNotAttached(const AnimationState& state, int instanceID)
{
    ErrorStringObject(FormatString("The animation state %s could not be played because it is not attached to the "
                                   "animation component!\nYou have to provide an animation state that is attached to "
                                   "the same animation component.",
                                   state.GetName().c_str()),
                      instanceID);
}
}  // namespace

bool Animation::Play(const std::string& name, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::PlayState(AnimationState& state, int mode)
{
    if (mode == kPlayQueued)
        QueueCrossFade(state, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(state, 0.0f, mode, true);
}

void Animation::CrossFade(const std::string& name, float fadeLength, int mode)
{
    AnimationState* state = GetState(name);
    if (!state)
    {
        ReportNotFound(name, GetInstanceID());
        return;
    }
    CrossFade(*state, fadeLength, mode, true);
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool stopQueued)
{
    if (!HasState(target))
    {
        ReportNotAttached(target, GetInstanceID());
        return;
    }
    const bool fades = fadeLength > 0.001f;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!SameLayer(mode, *state, target))
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fades)
                state->SetWeightTarget(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetFadeOutLength(fadeLength);
        }
        else if (fades)
        {
            state->SetWeightTarget(0.0f, fadeLength, true);
        }
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (!stopQueued)
        return;
    for (size_t index = 0; index < m_Queued.size();)
    {
        AnimationState* clone = m_Queued[index].state;
        if (!SameLayer(mode, *clone, target))
        {
            ++index;
            continue;
        }
        clone->Stop();
        clone->SetAutoCleanup(true);
        clone->SetShouldCleanup(true);
        m_Queued.erase(m_Queued.begin() + index);
    }
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (!state)
    {
        ReportNotFound(name, GetInstanceID());
        return;
    }
    Blend(*state, targetWeight, fadeLength);
}

void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(state))
    {
        ReportNotAttached(state, GetInstanceID());
        return;
    }
    state.SetEnabled(true);
    state.SetWeightTarget(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

AnimationState* Animation::CloneForQueue(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(source))
        return nullptr;
    AnimationState* clone = new AnimationState();
    clone->Init(source.GetName() + kQueuedCloneSuffix, source.GetClip(), GetAnimationGlobalTime(),
                source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->SetCurves(source.GetCurves(), false);
    clone->SetDirtyMask(0);
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= kAnimationResort;
    return clone;
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int mode)
{
    AnimationState* state = GetState(name);
    if (!state)
    {
        ReportNotFound(name, GetInstanceID());
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, mode);
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int mode)
{
    AnimationState* clone = CloneForQueue(state);
    if (!clone)
    {
        ReportNotAttached(state, GetInstanceID());
        return nullptr;
    }
    clone->SetAutoCleanup(true);
    if (queueMode != kCompleteOthers)
        CrossFade(*clone, fadeLength, mode, true);
    else
        m_Queued.push_back({mode, 0, fadeLength, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queued.clear();
}

void Animation::Stop(const std::string& name)
{
    for (AnimationState* state : m_AnimationStates)
    {
        if (state->GetName() == name || (state->IsClone() && state->GetParentName() == name))
            state->Stop();
    }
    m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                  [&name](const QueuedAnimation& queued) { return queued.state->GetParentName() == name; }),
                   m_Queued.end());
}

void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

void Animation::Rewind(const std::string& name)
{
    if (m_AnimationStates.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0f);
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_AnimationStates)
    {
        if (state->IsEnabled())
            return true;
    }
    return false;
}

bool Animation::IsPlaying(const std::string& name) const
{
    for (const AnimationState* state : m_AnimationStates)
    {
        if (state->IsEnabled() && (state->GetName() == name || (state->IsClone() && state->GetParentName() == name)))
            return true;
    }
    return false;
}

void Animation::Sample()
{
    bool contributes = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->TakeDirtyMask();
        contributes = contributes || (state->GetClip() && state->IsEnabled() && state->GetWeight() > 0.0001f);
    }
    if (contributes)
        SampleInternal();
}

void Animation::AddClip(AnimationClip& clip)
{
    AddClip(clip, clip.GetName(), INT_MIN, INT_MAX, false);
}

void Animation::AddClip(AnimationClip& source, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    if (!IsLegacy(source))
    {
        WarnNotLegacy(source, *this);
        return;
    }
    const bool wholeClip = firstFrame == INT_MIN && lastFrame == INT_MAX && !addLoopFrame;
    // Frames become seconds through the sample rate: without a positive one there is no window.
    if (!wholeClip && !(source.GetSampleRate() > 0.0f))
    {
        ErrorStringObject(FormatString("The frames %d to %d of the AnimationClip '%s' cannot be cut out: its sample "
                                       "rate %g is not positive",
                                       firstFrame, lastFrame, source.GetName(), source.GetSampleRate()),
                          GetInstanceID());
        return;
    }
    AnimationClip* clip = &source;
    if (!wholeClip || newName != source.GetName())
    {
        clip = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        if (!clip)
            return;
        CopySerialized(source, *clip);
        clip->SetName(newName.c_str());
        if (!wholeClip)
        {
            clip->ClearCurves();
            const float rate = source.GetSampleRate();
            CopyClipRange(source, *clip, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        clip->OnLoaded(0);
    }
    Clips::iterator existing = std::find_if(m_Animations.begin(), m_Animations.end(), [&newName](PPtr<AnimationClip>& entry) {
        AnimationClip* entryClip = entry.Get();
        return entryClip && newName == entryClip->GetName();
    });
    if (existing != m_Animations.end())
        *existing = PPtr<AnimationClip>(clip->GetInstanceID());
    else
        m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    if (m_AnimationStates.empty())
        return;
    m_DirtyMask |= kAnimationRebind;
    for (size_t index = 0; index < m_AnimationStates.size(); ++index)
    {
        if (m_AnimationStates[index]->GetName() == newName)
        {
            DestroyState(index);
            break;
        }
    }
    AppendNewState(newName, *clip, GetAnimationGlobalTime());
    m_DirtyMask |= kAnimationResort;
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    for (size_t index = m_Animations.size(); index-- > 0;)
    {
        if (m_Animations[index].Get() == &clip)
        {
            m_Animations.erase(m_Animations.begin() + index);
            removed = true;
        }
    }
    if (!removed)
        return;
    for (size_t index = 0; index < m_AnimationStates.size();)
    {
        if (m_AnimationStates[index]->GetClip() == &clip)
            DestroyState(index);
        else
            ++index;
    }
    m_DirtyMask |= kAnimationRebind;
}

void Animation::RemoveClip(const std::string& name)
{
    bool removed = false;
    for (size_t index = m_Animations.size(); index-- > 0;)
    {
        AnimationClip* clip = m_Animations[index].Get();
        if (clip && name == clip->GetName())
        {
            m_Animations.erase(m_Animations.begin() + index);
            removed = true;
        }
    }
    if (!removed)
        return;
    for (size_t index = 0; index < m_AnimationStates.size();)
    {
        if (m_AnimationStates[index]->GetName() == name)
            DestroyState(index);
        else
            ++index;
    }
    m_DirtyMask |= kAnimationRebind;
}

bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation.Get();
    if (!clip)
        return false;
    AnimationState* state = GetState(clip);
    if (!state)
    {
        ORVUN_REPORT(kModeEngineLog, "Default clip could not be found in attached animations list.", GetInstanceID());
        return false;
    }
    PlayState(*state, mode);
    return true;
}

void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

void Animation::SetClip(AnimationClip* clip)
{
    m_Animation = PPtr<AnimationClip>(clip ? clip->GetInstanceID() : 0);
}

AnimationClip* Animation::GetClip() const
{
    return m_Animation.Get();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    if (IsLinked() && GetAnimationManager())
        GetAnimationManager()->Append(animatePhysics ? kAnimationFixedUpdateList : kAnimationUpdateList, m_ManagerNode);
}

void Animation::SyncLayer(int layer)
{
    std::vector<int>::iterator position = std::lower_bound(m_SyncedLayers.begin(), m_SyncedLayers.end(), layer);
    if (position == m_SyncedLayers.end() || *position != layer)
        m_SyncedLayers.insert(position, layer);
}
