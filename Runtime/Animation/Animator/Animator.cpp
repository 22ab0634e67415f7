/*
 * Binds an avatar and a controller to a game object's transforms, evaluates them and writes the
 * result back to the scene. Bind builds one evaluation set of constants, records and bindings, and
 * Unbind releases it; the steps of a frame work on that set. State machines and layers run first,
 * then root motion settles the object's place, then retargeting and IK refine the pose, and the
 * write-back ends the frame. The avatar's transform, m_AvatarX, links frames: root motion advances
 * it, and the object's final place is copied back into it. Callbacks may unbind or destroy the
 * animator midway, so the main thread steps check for that before they go on.
 */
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/AvatarRootSearch.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/KelvaraAnimation.h"
#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Animator/SceneValues.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
// The game object's mask bits of scripts that define the two methods.
constexpr uint32_t kHandlesAnimatorMove = 0x40;
constexpr uint32_t kHandlesAnimatorIK = 0x80;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(data.GetInt());
}

// Dropping the binding is enough after an asset changed: m_Bound becomes false, so the next
// IsInitialized or GetBoundAvatarConstant binds again from the current assets.
void HandleUnbind(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->Unbind();
}

void HandleAddComponent(Object* receiver, int, MessageData& data)
{
    Orvun::Component* added = data.GetObject<Orvun::Component>();
    // Other components cannot change the set of tracked renderers. SetupCulling rebuilds that set
    // from scratch, so the new renderer needs no separate entry.
    if (added && added->IsDerivedFrom(ClassID::Renderer))
        static_cast<Animator*>(receiver)->SetupCulling();
}

// The animator is still the live object its instance ID names.
bool StillAlive(int instanceID, const Animator* animator)
{
    // The pointer may dangle here. It is compared and not dereferenced, so the test also works
    // after the animator was destroyed.
    return Object::IDToPointer(instanceID) == animator;
}

// Placing the object where it already stands changes nothing, so it tells its hierarchy nothing:
// an animator without root motion puts its object back every frame.
void PlaceObject(Transform& transform, const Vector3f& position, const Quaternionf& rotation)
{
    if (transform.GetPosition() == position && transform.GetRotation() == rotation)
        return;
    // The local values are compared around the write because a world place that differs slightly
    // can still come out as the same local values, and then no message is due.
    const Vector3f localPosition = transform.GetLocalPosition();
    const Quaternionf localRotation = transform.GetLocalRotation();
    transform.SetPositionAndRotationWithoutNotify(position, rotation);
    if (transform.GetLocalPosition() != localPosition || transform.GetLocalRotation() != localRotation)
        transform.NotifyTransformChanged(kPositionChanged | kRotationChanged);
}
}  // namespace

Animator::Animator(MemoryLabel label)
    : Super(label),
      m_EvaluationSet(m_Allocator),
      m_SamplingSet(m_SamplingAllocator),
      m_Recorder(label),
      m_AvatarUser(this),
      m_ControllerUser(this)
{
}

Animator::~Animator()
{
    // The manager's lists and the renderers' events both refer to this object, so it is taken out
    // of them before its records go.
    UnregisterFromManager();
    StopTrackingRenderers();
    Unbind();
}

template <class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Avatar, "m_Avatar", kMetaFlagHidden);
    TRANSFER(m_Controller);
    TRANSFER(m_CullingMode);
    // Consecutive bytes: no alignment between or after them.
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kMetaFlagNotAnimatable);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics", kMetaFlagNotAnimatable);
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kMetaFlagNotAnimatable);
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

void Animator::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &HandleTransformChanged, kMessageIntParameter);
    // The three asset messages share one handler because a binding keeps raw pointers into the
    // constants of the avatar and the controller, and these must not outlive a change of the
    // asset.
    RegisterMessageCallback(kClassID, kOnDidModifyAnimatorControllerMessage, &HandleUnbind, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyMotionMessage, &HandleUnbind, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidModifyAvatarMessage, &HandleUnbind, kMessageNoParameter);
    RegisterMessageCallback(kClassID, kOnDidAddComponentMessage, &HandleAddComponent, ClassID::Component);
    InitializeAnimatorManager();
    InitializeKelvaraAnimation();
}

void Animator::CleanupClass()
{
    // Torn down in the reverse order of InitializeClass.
    CleanupKelvaraAnimation();
    CleanupAnimatorManager();
}

void Animator::ResetDefaults()
{
    m_CullingMode = kAnimatorAlwaysAnimate;
    m_ApplyRootMotion = true;
    m_AnimatePhysics = false;
    m_HasTransformHierarchy = true;
}

void Animator::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // On an inactive game object Bind and SetupCulling both return early, so such an animator
    // stays unbound. UpdateRegistration does not look at the object's active state itself but asks
    // IsRegistered.
    Bind();
    SetupCulling();
    UpdateRegistration();
}

void Animator::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    // The state machines' memory is released with the other records, so a reactivated animator
    // starts from newly built ones.
    Unbind();
    StopTrackingRenderers();
}

void Animator::RegisterWithManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->AddAnimator(*this);
}

void Animator::UnregisterFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::UpdateRegistration()
{
    // The controller is tested by instance ID, without resolving the asset. Both branches compare
    // the wish with the present membership, so a repeated call changes nothing.
    const bool wanted = m_Controller.GetInstanceID() != 0 && IsRegistered();
    if (wanted && !IsInManagerList())
        RegisterWithManager();
    else if (!wanted && IsInManagerList())
        UnregisterFromManager();
}

// Binding.

void Animator::Bind()
{
    // Builds the set in order of dependence: the avatar constant and its records, the transform
    // bindings, then the controller side, which needs the avatar constant. It starts with Unbind,
    // so calling it on a bound animator rebuilds everything and loses the state machines'
    // progress.
    Orvun::GameObject* gameObject = GetGameObject();
    // This return comes before m_Bound is set, so an object that is inactive now can still be
    // bound by a later call.
    if (!gameObject || !gameObject->IsActive())
        return;
    Unbind();
    // Until something unbinds it, an animator with nothing to bind is not bound again.
    m_Bound = true;
    Avatar* avatar = m_Avatar.Get();
    if (avatar)
        avatar->AddUser(m_AvatarUser);
    // Without an avatar side the controller side is not attempted. The controller memory then
    // stays null and IsInitialized answers false.
    if (!BindAvatarSide(m_EvaluationSet, m_Allocator, avatar))
        return;
    if (RuntimeAnimatorController* controller = m_Controller.Get())
    {
        controller->AddUser(m_ControllerUser);
        const ControllerBindingSet* bindingSet = controller->GetBindingSet();
        if (!BindControllerSide(m_EvaluationSet, m_Allocator, controller->GetControllerConstant(), bindingSet))
        {
            // A half-made controller side is never evaluated.
            kelvara::AnimatorRecords& records = m_EvaluationSet.records;
            kelvara::DestroyControllerMemory(records.controllerMemory, m_Allocator);
            records.controllerMemory = nullptr;
            // The avatar memory holds its own pointer to the controller memory, which would dangle
            // after the destroy above.
            records.avatarMemory->m_ControllerMemory.Set(nullptr);
        }
    }
}

bool Animator::BindAvatarSide(AnimatorEvaluationSet& set, kelvara::memory::Allocator& allocator, Avatar* avatar)
{
    const kelvara::AvatarConstant* constant = avatar ? avatar->GetAvatarConstant() : nullptr;
    if (!constant)
    {
        // An animator without a usable avatar still needs a constant to bind against, so one is
        // made in the set's allocator. The ownership flag tells ReleaseEvaluationSet to destroy
        // this one and to leave an asset's constant alone.
        constant = kelvara::CreateAvatarConstant(allocator);
        set.ownsAvatarConstant = constant != nullptr;
    }
    set.avatarConstant = constant;
    set.human = constant && kelvara::IsHumanAvatarConstant(*constant);
    // An index of -1 counts as having no root motion bone.
    set.rootMotion = constant && constant->m_RootMotionBoneIndex != -1;
    // The constant and its ownership flag are stored before this step can fail, so a constant made
    // above is still released by the next Unbind.
    if (!constant || !set.records.BindAvatar(*constant, m_HasTransformHierarchy))
        return false;
    Transform& root = *GetAvatarRoot();
    // The same flag later picks the way of writing: with a hierarchy, WriteJob writes to the
    // transforms in the job; without one, it computes a global pose that
    // FinishWriteBackOnMainThread applies to the exposed transforms.
    set.transformBindings = m_HasTransformHierarchy ? CreateAvatarSkeletonBindings(root, *constant)
                                                    : CreateExposedTransformBindings(root, *constant);
    // Only an animator that plays something leaves bones unanimated; one without a controller may
    // hold an avatar just to ask it.
    if (avatar && m_Controller.GetInstanceID() != 0 && set.transformBindings &&
        set.transformBindings->m_UnboundNodeCount > 0 && avatar->FirstUnboundNodeReport())
    {
        // The condition above has checked that at least one node is unbound, so the first unbound
        // index is valid here. The avatar may have no path for the node's ID, in which case the
        // warning shows "?".
        const uint32_t id = constant->m_AvatarSkeleton.Get()->m_ID.Get()[set.transformBindings->m_FirstUnboundNode];
        const std::string* path = avatar->FindPath(id);
        WarningStringObject(FormatString("The avatar '%s' does not fit the transforms below '%s': %u of its nodes, "
                                         "'%s' the first, have no transform at their paths, which are relative to "
                                         "the object the avatar was built from, and are not animated",
                                         avatar->GetName(), GetGameObject()->GetName(),
                                         set.transformBindings->m_UnboundNodeCount, path ? path->c_str() : "?"),
                            GetInstanceID());
    }
    // The avatar's transform starts from the game object itself and not from GetAvatarRoot, which
    // may return another transform. Root motion moves this object.
    Transform& own = *GetGameObject()->GetTransform();
    set.own = &own;
    kelvara::xform& avatarX = set.records.avatarMemory->m_AvatarX;
    avatarX.t = ToFloat4(own.GetPosition(), 0);
    avatarX.q = ToFloat4(own.GetRotation());
    avatarX.s = ToFloat4(own.GetWorldScaleLossy(), 1);
    return true;
}

bool Animator::BindControllerSide(AnimatorEvaluationSet& set, kelvara::memory::Allocator& allocator,
                                  const kelvara::ControllerConstant* constant, const ControllerBindingSet* bindingSet)
{
    // Nothing to play is a success and not a failure: controllerConstant stays null, and Bind
    // keeps the avatar side so that the avatar can still be queried.
    if (!constant || !bindingSet || !bindingSet->m_AnimationSet)
        return true;
    set.controllerConstant = constant;
    // Lets FireAnimationEvents and SettleRootInJob skip their event work when no clip of the
    // controller has events.
    set.clipEvents = bindingSet->m_EventClipCount > 0;
    set.genericBindings = CreateControllerSceneBindings(*bindingSet, *constant, *GetAvatarRoot(), *set.avatarConstant,
                                                        m_HasTransformHierarchy, allocator);
    // The scene bindings come first because BindController takes its values constant from them.
    // When either is missing, Bind destroys the controller memory, while the bindings stay in the
    // set until the next Unbind.
    return set.genericBindings &&
           set.records.BindController(*set.avatarConstant, *constant, *bindingSet->m_AnimationSet,
                                      set.genericBindings->m_SetBindings.m_ValuesConstant, m_HasTransformHierarchy);
}

namespace
{
void ReleaseEvaluationSet(AnimatorEvaluationSet& set, kelvara::memory::Allocator& allocator)
{
    // The records go first because they were bound against the avatar constant and the bindings'
    // values constant. The avatar constant goes last, and only when the set made it; otherwise it
    // belongs to the Avatar.
    set.records.Release();
    DestroyControllerSceneBindings(set.genericBindings, allocator);
    DestroySkeletonBindings(set.transformBindings);
    if (set.ownsAvatarConstant)
        kelvara::DestroyAvatarConstant(const_cast<kelvara::AvatarConstant*>(set.avatarConstant), allocator);
    set.avatarConstant = nullptr;
    set.controllerConstant = nullptr;
    set.genericBindings = nullptr;
    set.transformBindings = nullptr;
    set.own = nullptr;
    set.ownsAvatarConstant = false;
    set.human = set.rootMotion = false;
    set.clipEvents = false;
}
}  // namespace

void Animator::Unbind()
{
    // ApplyRootMotion and FinishWriteBackOnMainThread compare this count before and after their
    // callbacks. While it stands still, no animator was unbound in between, and they can skip the
    // lookup by ID.
    ++s_UnbindCount;
    // Sent while the records are still in place, so a listener finds the set as it was bound.
    InvokeEvent(kAnimatorClearEvent);
    ReleaseEvaluationSet(m_EvaluationSet, m_Allocator);
    // Reset comes after the release because the release hands its blocks back through this same
    // allocator.
    m_Allocator.Reset();
    m_MemoryBlockSize = 0;
    m_Bound = false;
    m_AvatarUser.Clear();
    m_ControllerUser.Clear();
    // The sampling set is a second set with its own allocator, and it is dropped along with the
    // main one.
    ResetSamplingSet();
}

void Animator::ResetSamplingSet()
{
    ReleaseEvaluationSet(m_SamplingSet, m_SamplingAllocator);
    m_SamplingAllocator.Reset();
}

bool Animator::IsInitialized()
{
    // This query can have the effect of a full Bind, so callers such as GetLayerCount and
    // SetVisible may trigger one. A bind that came to nothing leaves m_Bound true and is not
    // repeated on each call.
    if (!m_Bound)
        Bind();
    const kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    // An avatar side alone is not enough: a true answer also promises controller memory, on which
    // GetLayerCount relies when it reads the controller constant.
    return records.avatarMemory && records.controllerMemory;
}

// Culling.

void Animator::StopTrackingRenderers()
{
    // The function and user pointer must be the pair that SetupCulling passed to AddEvent. The
    // list is cleared afterwards, since it is the record of where this animator subscribed.
    for (Renderer* renderer : m_TrackedRenderers)
        renderer->RemoveEvent(&Animator::OnRendererEvent, this);
    m_TrackedRenderers.clear();
}

bool Animator::AnyTrackedRendererVisible() const
{
    for (Renderer* renderer : m_TrackedRenderers)
        if (renderer->IsVisibleInScene())
            return true;
    return false;
}

namespace
{
// Walks the object itself and then its children, depth first, and takes at most one renderer from
// each object. No object is tested for being active.
void CollectRenderers(Transform& transform, std::vector<Renderer*>& renderers)
{
    if (Orvun::GameObject* gameObject = transform.GetGameObject())
        if (Orvun::Component* renderer = gameObject->GetComponent(ClassID::Renderer))
            renderers.push_back(static_cast<Renderer*>(renderer));
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectRenderers(*child, renderers);
}
}  // namespace

void Animator::SetupCulling()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActive())
        return;
    // Starting from an empty list keeps a renderer from being subscribed twice when SetupCulling
    // runs again, as it does for each renderer added.
    StopTrackingRenderers();
    // Only the flag: the frame's own passes evaluate the animator, so its time keeps to the clock.
    if (m_CullingMode != kAnimatorCullBasedOnRenderers)
    {
        m_Visible = true;
        return;
    }
    CollectRenderers(*gameObject->GetTransform(), m_TrackedRenderers);
    // Events are added once the list is complete, because OnRendererEvent judges visibility by the
    // whole list. Until the first event arrives, m_Visible keeps its earlier value.
    for (Renderer* renderer : m_TrackedRenderers)
        renderer->AddEvent(&Animator::OnRendererEvent, this);
    // With renderers, their events drive visibility from here on.
    if (m_TrackedRenderers.empty())
        m_Visible = false;
}

void Animator::OnRendererEvent(void* user, Renderer& renderer, int event)
{
    Animator& animator = *static_cast<Animator*>(user);
    switch (event)
    {
    case kRendererBecameVisible: animator.SetVisible(true); break;
    // One renderer going out of sight is not enough: with two tracked and the other still visible,
    // the animator stays visible.
    case kRendererBecameInvisible: animator.SetVisible(animator.AnyTrackedRendererVisible()); break;
    case kRendererGoingAway:
    {
        std::vector<Renderer*>& renderers = animator.m_TrackedRenderers;
        for (size_t i = 0; i < renderers.size(); ++i)
            if (renderers[i] == &renderer)
            {
                // The last entry fills the gap, so the order of the list is not kept. The
                // departing renderer is removed before visibility is asked again, so it is neither
                // counted nor called.
                renderers[i] = renderers.back();
                renderers.pop_back();
                break;
            }
        animator.SetVisible(animator.AnyTrackedRendererVisible());
        break;
    }
    default: break;
    }
}

void Animator::SetVisible(bool visible)
{
    // The change is worked out before m_Visible is overwritten. A call that repeats the present
    // state therefore causes no extra evaluation.
    const bool becameVisible = visible && !m_Visible;
    m_Visible = visible;
    AnimatorManager* manager = GetAnimatorManager();
    // Without a manager the step is 0, which the next test rejects, so the manager is known to
    // exist where UpdateAnimators is called. IsInitialized stands last in that test because it may
    // bind.
    const float deltaTime = manager ? manager->FrameStep() : 0;
    if (!becameVisible || !IsWorldPlaying() || !IsInManagerList() || deltaTime == 0 || !IsInitialized())
        return;
    // Catch up at once so the first visible frame shows this frame's pose.
    kelvara::AvatarMemory& memory = *m_EvaluationSet.records.avatarMemory;
    // The true value is saved before the flag is forced on for the catch-up, and it is handed to
    // UpdateAnimators as an argument. Lowering the ready flag keeps GetGlobalSkeletonPose from
    // returning the pose from before the animator was hidden.
    const bool firstEval = memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    manager->UpdateAnimators(&self, 1, deltaTime, firstEval, true);
}

void Animator::OnTransformChanged(int mask)
{
    kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!records.avatarMemory || !records.controllerMemory || !transform)
        return;
    // Keeps the avatar's transform in step with moves made from outside. Without this, applied
    // root motion would put the object back where the avatar last stood. Parts that the mask does
    // not name keep their values.
    kelvara::xform& avatarX = records.avatarMemory->m_AvatarX;
    if (mask & kPositionChanged)
        avatarX.t = ToFloat4(transform->GetPosition(), 0);
    if (mask & kRotationChanged)
        avatarX.q = ToFloat4(transform->GetRotation());
    if (mask & kScaleChanged)
        avatarX.s = ToFloat4(transform->GetWorldScaleLossy(), 1);
}

// Properties.

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.Get();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const int id = controller ? controller->GetInstanceID() : 0;
    // Setting the same controller again returns here and leaves the running state machines alone,
    // since Bind would restart them.
    if (id == m_Controller.GetInstanceID())
        return;
    // The new ID is stored first because UpdateRegistration tests it and Bind resolves it. A null
    // controller gives ID 0, which takes the animator off the manager's lists.
    m_Controller.SetInstanceID(id);
    DropRecording();
    UpdateRegistration();
    Bind();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.Get();
}

void Animator::SetAvatar(Avatar* avatar)
{
    const int id = avatar ? avatar->GetInstanceID() : 0;
    if (id == m_Avatar.GetInstanceID())
        return;
    // As with the controller, the reference must change before Bind, which resolves the avatar
    // again.
    m_Avatar.SetInstanceID(id);
    DropRecording();
    UpdateRegistration();
    Bind();
}

void Animator::SetCullingMode(int mode)
{
    if (mode == m_CullingMode)
        return;
    m_CullingMode = mode;
    SetupCulling();
}

void Animator::SetAnimatePhysics(bool animatePhysics)
{
    if (animatePhysics == m_AnimatePhysics)
        return;
    m_AnimatePhysics = animatePhysics;
    UnregisterFromManager();
    RegisterWithManager();
}

bool Animator::IsHuman() const
{
    // Asks the asset, so the answer does not depend on a binding. IsBoundHuman reads the
    // evaluation set instead.
    const Avatar* avatar = GetAvatar();
    return avatar && avatar->IsHuman();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = GetAvatar();
    return avatar && avatar->HasRootMotionBone();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    // Without an avatar the scale is 1, which leaves lengths unchanged when multiplied.
    return avatar ? avatar->GetHumanScale() : 1.0f;
}

int Animator::GetLayerCount()
{
    return IsInitialized() ? int(m_EvaluationSet.controllerConstant->m_LayerArray.count) : 0;
}

Transform* Animator::GetAvatarRoot() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* own = gameObject ? gameObject->GetTransform() : nullptr;
    const Avatar* avatar = GetAvatar();
    const kelvara::AvatarConstant* constant = avatar ? avatar->GetAvatarConstant() : nullptr;
    // A missing avatar or an empty skeleton makes the object's own transform the root, as does a
    // search that finds nothing. The result is null only when there is no game object or
    // transform, so BindAvatarSide can dereference it after Bind has checked the object.
    if (!own || !constant || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->m_Count == 0)
        return own;
    const uint32_t* names = constant->m_SkeletonNameIDArray.IsNull() ? nullptr : constant->m_SkeletonNameIDArray.Get();
    Transform* found = FindAvatarRoot(*constant->m_AvatarSkeleton.Get(), names, *own, m_HasTransformHierarchy);
    return found ? found : own;
}

Vector3f Animator::GetRootPosition() const
{
    const kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory;
    return memory ? ToVector3(kelvara::Load(memory->m_AvatarX.t)) : Vector3f(0, 0, 0);
}

Quaternionf Animator::GetRootRotation() const
{
    const kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory;
    // The rotation is normalized on reading, as it is where the evaluation job loads it. An
    // unbound animator reports a default rotation, and GetRootPosition reports the origin.
    return memory ? NormalizedQuaternion(memory->m_AvatarX.q) : Quaternionf();
}

float Animator::GetGravityWeight() const
{
    const kelvara::AvatarOutput* output = m_EvaluationSet.records.output;
    return output && output->m_MotionOutput ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

const kelvara::AvatarConstant* Animator::GetBoundAvatarConstant()
{
    // May bind. The result can be the constant made for an animator without an avatar, and the
    // pointer holds only until the next Unbind.
    if (!m_Bound)
        Bind();
    return m_EvaluationSet.avatarConstant;
}

const kelvara::SkeletonPose* Animator::GetGlobalSkeletonPose() const
{
    const kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    // WriteJob raises the ready flag after it has computed the global pose, so before that the
    // caller gets null and not an unfinished pose.
    if (!m_EvaluationSet.avatarConstant || !records.avatarMemory || !records.avatarMemory->m_SkeletonPoseOutputReady)
        return nullptr;
    return records.output ? records.output->m_SkeletonPoseOutput : nullptr;
}

// The manager's steps.

bool Animator::PrepareFrame(float deltaTime)
{
    // Recording at a negative speed moves through the recording instead of simulating: at time
    // 2.0, with speed -1 and a step of 0.02, the playback time becomes 1.98.
    if (m_RecorderMode == kRecorderRecording && m_Speed < 0)
        SetPlaybackTimeInternal(m_Recorder.GetCurrentTime() + m_Speed * deltaTime);
    if (!m_EvaluationSet.records.avatarMemory)
        return false;
    if (IsRecorderDriven())
    {
        // The pending step is used once and then zeroed, so a further frame without a new request
        // advances by 0. Speed is not applied on this path.
        m_EvaluationSet.records.input->m_DeltaTime = m_RecorderPendingDelta;
        m_RecorderPendingDelta = 0;
    }
    else
        m_EvaluationSet.records.input->m_DeltaTime = m_Speed * deltaTime;
    return true;
}

int32_t Animator::EvaluateStateMachinesJob(void* user)
{
    // Needs a bound controller side: the bindings and records are dereferenced without a test.
    // Apart from its input, each step depends on what the one before it left in the records.
    Animator& animator = *static_cast<Animator*>(user);
    AnimatorEvaluationSet& set = animator.m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    const kelvara::AvatarConstant& avatar = *set.avatarConstant;
    // Cleared before the early return below, so a rig without root motion does not report the
    // movement of an earlier frame.
    animator.m_DeltaPosition = Vector3f(0, 0, 0);
    animator.m_DeltaRotation = Quaternionf();
    kelvara::EvaluateStateMachines(avatar, *r.input, *r.output, *r.avatarMemory, *r.workspace, set.controllerConstant);
    kelvara::EvaluateLayers(set.genericBindings->m_SetBindings, *r.input, *r.output, *r.avatarMemory, *r.workspace,
                            *r.setMemory);
    const bool human = set.human;
    const float humanScale = human ? avatar.m_Human->m_Scale : 1.0f;
    // A generic rig without a root motion node has no motion output.
    if (!human && !set.rootMotion)
        return 0;
    kelvara::MotionOutput& motion = *r.output->m_MotionOutput;
    if (human)
    {
        // Brings the target from the avatar's normalized size to its real one: with a human scale
        // of 0.9, a height of 1.0 becomes 0.9.
        motion.m_TargetX.t.x *= humanScale, motion.m_TargetX.t.y *= humanScale, motion.m_TargetX.t.z *= humanScale;
        animator.MatchTargetStep(animator.m_MustCompleteMatch);
        // The request to complete a match holds for one evaluation and is used up here.
        animator.m_MustCompleteMatch = false;
    }
    const kelvara::xform& avatarX = r.avatarMemory->m_AvatarX;
    // Must be read before IntegrateRootMotion changes the avatar's transform, since the delta is
    // turned by the rotation at the start of the step. With no rotation, an avatar scale of 2 and
    // a human scale of 0.9, a local move of 0.5 becomes 0.5 * 2 * 0.9 = 0.9.
    const Float4 q = kelvara::Normalize(kelvara::Load(avatarX.q));
    const Float4 scaled = kelvara::Load(motion.m_DX.t) * kelvara::Load(avatarX.s);
    animator.m_DeltaPosition = ToVector3(kelvara::Rotate(q, scaled)) * humanScale;
    animator.m_DeltaRotation = NormalizedQuaternion(motion.m_DX.q);
    kelvara::IntegrateRootMotion(avatar, *r.input, *r.output, *r.avatarMemory);
    if (human)
    {
        // Target and pivot are given relative to the avatar, so they are brought into world space
        // with the root after integration. With the root at x = 10, no rotation and scale 2, a
        // target at x = 1 lands at x = 12.
        const kelvara::xform& moved = r.avatarMemory->m_AvatarX;
        const Float4 mq = kelvara::Normalize(kelvara::Load(moved.q));
        const Float4 ms = kelvara::Load(moved.s);
        const Float4 mt = kelvara::Load(moved.t);
        animator.m_TargetPosition = ToVector3(kelvara::Rotate(mq, kelvara::Load(motion.m_TargetX.t) * ms) + mt);
        animator.m_TargetRotation = NormalizedQuaternion(
            kelvara::ToFloat4(kelvara::Multiply(mq, kelvara::Load(motion.m_TargetX.q))));
        animator.m_PivotPosition = ToVector3(kelvara::Rotate(mq, kelvara::Load(r.avatarMemory->m_Pivot) * ms) + mt);
    }
    return 0;
}

void Animator::FireAnimationEvents()
{
    if (!m_FireEvents || !m_EvaluationSet.clipEvents)
        return;
    RuntimeAnimatorController* controller = m_Controller.Get();
    const kelvara::ControllerWorkspace* workspace =
        m_EvaluationSet.records.workspace ? m_EvaluationSet.records.workspace->m_ControllerWorkspace : nullptr;
    if (!controller || !workspace)
        return;
    // An event may unbind or destroy this animator: what it needs is copied first.
    const std::vector<kelvara::PlayedClip> played(workspace->m_PlayedClips,
                                                  workspace->m_PlayedClips + workspace->m_PlayedClipCount);
    const AnimationClipVector clips = controller->GetAnimationClips();
    const int id = GetInstanceID();
    for (const kelvara::PlayedClip& record : played)
    {
        // A record without a matching clip, such as one with index -1, is passed over and the
        // remaining clips still get their events.
        if (record.m_ClipIndex < 0 || size_t(record.m_ClipIndex) >= clips.size())
            continue;
        AnimationClip* clip = clips[record.m_ClipIndex].Get();
        if (!clip || !clip->HasEvents())
            continue;
        // A clip played backward from 0.8 to 0.5 has 0.8 as its previous time, so the ends are
        // swapped and the range is passed as 0.5 to 0.8.
        const float from = record.m_Reverse ? record.m_Time : record.m_PreviousTime;
        const float to = record.m_Reverse ? record.m_PreviousTime : record.m_Time;
        clip->FireAnimationEvents(from, to, *this);
        // Life is tested first because m_FireEvents may not be read from a destroyed animator. An
        // event that turns events off also stops the clips that follow.
        if (!StillAlive(id, this) || !m_FireEvents)
            return;
    }
}

bool Animator::SettleRootInJob()
{
    // A true result asks for the main thread's step, and false means that nothing is left for it.
    // Events need that step because they run arbitrary callbacks, which may also move the object.
    if (m_FireEvents && m_EvaluationSet.clipEvents)
        return true;
    Orvun::GameObject* gameObject = GetGameObject();
    const Transform* transform = m_EvaluationSet.own;
    if (!gameObject || !transform || !m_EvaluationSet.records.avatarMemory)
        return false;
    if (IsRecorderDriven() || (gameObject->GetSupportedMessages() & kHandlesAnimatorMove))
        return true;
    if (m_ApplyRootMotion)
    {
        const MessageRegistry* registry = GetMessageRegistry();
        // A component that takes the built-in move message may do the moving itself, and messages
        // are left to the main thread.
        for (int i = 0; registry && i < gameObject->GetComponentCount(); ++i)
            if (registry->IsSupported(gameObject->GetComponentClassIDAtIndex(i), kOnAnimatorMoveBuiltinMessage.messageID))
                return true;
    }
    // The main thread's step would read the same from the transform chain, which no job writes now.
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // The comparison is exact, so any difference between the object and the avatar root leaves the
    // move to ApplyRootMotion.
    if (m_ApplyRootMotion && (position != GetRootPosition() || rotation != GetRootRotation()))
        return true;
    // Does what the end of ApplyRootMotion would do. With root motion off, this takes back what
    // the evaluation integrated, so the avatar does not drift away from its object.
    kelvara::xform& avatarX = m_EvaluationSet.records.avatarMemory->m_AvatarX;
    avatarX.t = ToFloat4(position, 0);
    avatarX.q = ToFloat4(rotation);
    return false;
}

void Animator::ApplyRootMotion()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = m_EvaluationSet.own;
    if (!gameObject || !transform || !m_EvaluationSet.records.avatarMemory)
        return;
    const int id = GetInstanceID();
    // A destroyed animator has been unbound: while nothing was, this one lives.
    const uint32_t unbinds = s_UnbindCount;
    // May be called after the animator was destroyed: it reads a static count and locals, and
    // passes the animator's own address on just to be compared.
    auto alive = [&] { return s_UnbindCount == unbinds || StillAlive(id, this); };
    if (IsRecorderDriven())
    {
        // The recorded root stands; no script moves it.
        transform->SetPositionAndRotation(GetRootPosition(), GetRootRotation());
        return;
    }
    if (gameObject->GetSupportedMessages() & kHandlesAnimatorMove)
    {
        // A script that handles the move takes over completely: the object is not placed
        // afterwards, and it stays put unless the script moves it.
        MessageData none;
        gameObject->SendMessage(kOnAnimatorMoveMessage, none);
    }
    else if (m_ApplyRootMotion)
    {
        // Receivers get a pointer to this record and can answer through it: setting applied
        // prevents the default placement, and a changed targetRotation is used in that placement.
        RootMotionData motion;
        motion.deltaPosition = m_DeltaPosition;
        motion.targetRotation = GetRootRotation();
        motion.gravityWeight = GetGravityWeight();
        MessageData data = MessageData::FromObject(kMessageAnimatorMoveParameter, &motion);
        gameObject->SendMessage(kOnAnimatorMoveBuiltinMessage, data);
        // The applied flag is a local and can be read in any case, but the transform may be
        // touched only while the animator is known to live.
        if (!motion.applied && alive())
            PlaceObject(*transform, GetRootPosition(), motion.targetRotation);
    }
    // Whatever moved the object becomes the avatar root of the next frame.
    if (!alive() || !m_EvaluationSet.records.avatarMemory || !m_EvaluationSet.own)
        return;
    // Read again because a callback may have bound the animator anew. With root motion off, the
    // lines below also discard the motion that was integrated this frame.
    transform = m_EvaluationSet.own;
    kelvara::xform& avatarX = m_EvaluationSet.records.avatarMemory->m_AvatarX;
    avatarX.t = ToFloat4(transform->GetPosition(), 0);
    avatarX.q = ToFloat4(transform->GetRotation());
}

bool Animator::IsBoundHuman() const
{
    return m_EvaluationSet.avatarConstant && m_EvaluationSet.human;
}

uint32_t Animator::BoundLayerCount() const
{
    // Unlike GetLayerCount, this does not bind; an unbound set has 0 layers.
    return m_EvaluationSet.controllerConstant ? m_EvaluationSet.controllerConstant->m_LayerArray.count : 0;
}

void Animator::SetIKAndWriteBackPending(bool ik, bool writeBack)
{
    // Requires a bound controller side, as the workspace is not tested. IKJob and WriteJob read
    // these flags, so they must be set before each pass for a human; WriteJob lowers the write
    // flag itself.
    kelvara::ControllerWorkspace& workspace = *m_EvaluationSet.records.workspace->m_ControllerWorkspace;
    workspace.m_IKPassPending = ik;
    workspace.m_WriteBackPending = writeBack;
}

bool Animator::LayerHasIKPass(uint32_t layer) const
{
    const kelvara::ControllerConstant* constant = m_EvaluationSet.controllerConstant;
    // The range test comes before the array access, so a layer number past the end gives false.
    return constant && layer < constant->m_LayerArray.count && constant->m_LayerArray.data.Get()[layer]->m_IKPass;
}

void Animator::SendOnAnimatorIK(int layer)
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || !(gameObject->GetSupportedMessages() & kHandlesAnimatorIK))
        return;
    MessageData data = MessageData::FromInt(layer);
    gameObject->SendMessage(kOnAnimatorIKMessage, data);
}

int32_t Animator::RetargetJob(void* user)
{
    // Works on the records that EvaluateStateMachinesJob filled, so it must come after that job in
    // a frame.
    AnimatorEvaluationSet& set = static_cast<Animator*>(user)->m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    kelvara::AvatarEvaluateRetarget(*set.avatarConstant, *r.input, *r.output, *r.avatarMemory, *r.workspace,
                                    set.controllerConstant);
    return 0;
}

int32_t Animator::IKJob(void* user)
{
    AnimatorEvaluationSet& set = static_cast<Animator*>(user)->m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    // Without a requested pass both the IK and the closing step are skipped, and the pose stays as
    // the earlier steps left it.
    if (!r.workspace->m_ControllerWorkspace->m_IKPassPending)
        return 0;
    kelvara::AvatarEvaluateIK(*set.avatarConstant, *r.input, *r.output, *r.avatarMemory, *r.workspace,
                              set.controllerConstant);
    kelvara::AvatarEvaluateEnd(*set.avatarConstant, *r.input, *r.output, *r.avatarMemory, *r.workspace);
    return 0;
}

int32_t Animator::WriteJob(void* user)
{
    Animator& animator = *static_cast<Animator*>(user);
    AnimatorEvaluationSet& set = animator.m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    const bool human = set.human;
    // A human is written after its IK passes, each of which asks for it; the others once a pass.
    if (human)
    {
        kelvara::ControllerWorkspace& workspace = *r.workspace->m_ControllerWorkspace;
        if (!workspace.m_WriteBackPending)
            return 0;
        // Lowered on use, so another write without a new request leaves the transforms alone.
        workspace.m_WriteBackPending = false;
    }
    const kelvara::AvatarConstant& avatar = *set.avatarConstant;
    const bool hasRoot = human || set.rootMotion;
    const kelvara::ValueArray& values = *r.output->m_DynamicValues;
    kelvara::SkeletonPose* pose = r.output->m_SkeletonPoseOutput;
    if (!animator.m_HasTransformHierarchy)
    {
        const kelvara::SkeletonPose* rest = kelvara::RestPose(avatar);
        if (avatar.m_AvatarSkeleton.IsNull() || !pose || !rest)
            return 0;
        const kelvara::Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
        const kelvara::SkeletonPose& defaults = *rest;
        const int32_t* humanNodes = human && !avatar.m_HumanSkeletonReverseIndexArray.IsNull()
                                        ? avatar.m_HumanSkeletonReverseIndexArray.Get()
                                        : nullptr;
        // Builds a local pose in the output and touches no transform, which is why the result
        // still has to be applied on the main thread.
        kelvara::ValuesToSkeletonPose(skeleton, defaults, values, set.genericBindings->m_SetBindings.m_SkeletonNodeValueIndices,
                                      *pose, humanNodes, hasRoot ? 1 : 0);
        // Putting the avatar's world transform in the root node makes the global pose below come
        // out in world space. It must happen first, since the children's global places are derived
        // from the root.
        if (!human && pose->m_Count > 0)
            pose->m_X.Get()[0] = r.avatarMemory->m_AvatarX;
        kelvara::SkeletonPoseComputeGlobal(skeleton, *pose, *pose);
        // Raised after the pose is complete, because GetGlobalSkeletonPose and the main thread's
        // write-back trust this flag.
        r.avatarMemory->m_SkeletonPoseOutputReady = true;
        return 0;
    }
    // The human pose is written before the bound values, so on a transform that both write, the
    // bound value is the one that stays.
    if (human && pose && set.transformBindings)
        ApplySkeletonLocalPose(*set.transformBindings, *pose);
    ApplyTransformBindingValues(*set.genericBindings, values, hasRoot ? set.own : nullptr);
    return 0;
}

bool Animator::WriteBackInJob(float deltaTime)
{
    WriteJob(this);
    AnimatorEvaluationSet& set = m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    if (!set.own || !r.avatarMemory || !set.genericBindings)
        return false;
    // A step of 0 does not end the first evaluation, so the flag survives until time has really
    // advanced.
    if (deltaTime != 0)
        r.avatarMemory->m_FirstEval = false;
    // The result tells whether FinishWriteBackOnMainThread has work left. Float and int bindings
    // and a running recording each call for it, even when no transform needs a message.
    bool mainThreadStep = !set.genericBindings->m_Floats.empty() || !set.genericBindings->m_Ints.empty() ||
                          m_RecorderMode == kRecorderRecording;
    if (m_HasTransformHierarchy)
    {
        // When marking in the job does not succeed, the main thread notifies every bound transform
        // in full. Otherwise the collected listeners alone need a message, and an empty list needs
        // none.
        m_NotifyInFull = !MarkBindingTransformsChanged(*set.own, set.genericBindings, set.transformBindings,
                                                       WritesBelowObjectOnly(), m_ChangeListeners);
        mainThreadStep = mainThreadStep || m_NotifyInFull || !m_ChangeListeners.empty();
    }
    else
        mainThreadStep = mainThreadStep || (r.avatarMemory->m_SkeletonPoseOutputReady &&
                                            r.output->m_SkeletonPoseOutput && set.transformBindings);
    return mainThreadStep;
}

bool Animator::WritesBelowObjectOnly() const
{
    // An object no curve writes keeps its own place: only what hangs below it changed.
    const AnimatorEvaluationSet& set = m_EvaluationSet;
    // On a human or root motion rig the object's own place is the business of ApplyRootMotion,
    // which reports that move itself.
    return set.human || set.rootMotion || set.genericBindings->m_WrittenRoot != set.own;
}

void Animator::FinishWriteBackOnMainThread(float deltaTime)
{
    AnimatorEvaluationSet& set = m_EvaluationSet;
    kelvara::AnimatorRecords& r = set.records;
    if (!set.own || !r.avatarMemory || !set.genericBindings)
        return;
    // Both are taken before any message goes out, because afterwards this object may no longer be
    // there to ask.
    const int id = GetInstanceID();
    const uint32_t unbinds = s_UnbindCount;
    if (m_HasTransformHierarchy && m_NotifyInFull)
        NotifyBindingTransformsChanged(*set.own, set.genericBindings, set.transformBindings, WritesBelowObjectOnly());
    else if (m_HasTransformHierarchy)
    {
        // A listener may destroy any of the others, or this animator.
        const std::vector<TransformChangeListener> listeners = m_ChangeListeners;
        // Each listener is looked up by ID at its turn, so a transform destroyed by an earlier
        // message is skipped.
        for (const TransformChangeListener& listener : listeners)
            if (Transform* transform = CheckedObjectCast<Transform>(Object::IDToPointer(listener.transformID)))
                transform->SendTransformChangedMessage(listener.mask);
    }
    else if (r.avatarMemory->m_SkeletonPoseOutputReady && r.output->m_SkeletonPoseOutput && set.transformBindings)
        ApplySkeletonGlobalPose(*set.transformBindings, *r.output->m_SkeletonPoseOutput);
    // The life test stands before the records are read because both references point into this
    // object. An animator that was bound anew in the meantime passes and goes on with its new set.
    if (s_UnbindCount != unbinds && (!StillAlive(id, this) || !r.avatarMemory || !set.genericBindings))
        return;
    // These values are written after the transforms, and the frame is recorded last, once all of
    // its values are in the scene.
    WriteFloatBindingValues(*set.genericBindings, *r.output->m_DynamicValues);
    WritePPtrBindingValues(*set.genericBindings, *r.output->m_DynamicValues);
    RecordFrame(deltaTime);
}
