#pragma once
// The component that plays a state-machine controller on its game object, optionally through an
// avatar. It owns one character's evaluation records and its bindings to the scene, made when it
// binds and released when it unbinds, its place in the animator manager's lists and the renderers
// whose visibility culls it. The manager drives it through the steps below: jobs touch only this
// animator's records and transforms; everything else runs on the main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimatorGenericBindings;
struct AvatarTransformBindings;
struct ControllerBindingSet;

enum AnimatorCullingMode
{
    kAnimatorAlwaysAnimate = 0,
    kAnimatorCullBasedOnRenderers = 1,
};

// What the animator bound: its avatar's constant (or an empty one of its own), its records, the
// controller's constant and the scene bindings.
struct AnimatorEvaluationSet
{
    explicit AnimatorEvaluationSet(kelvara::memory::Allocator& allocator) : records(allocator) {}

    const kelvara::AvatarConstant* avatarConstant = nullptr;
    kelvara::AnimatorRecords records;
    const kelvara::ControllerConstant* controllerConstant = nullptr;
    AnimatorGenericBindings* genericBindings = nullptr;
    AvatarTransformBindings* transformBindings = nullptr;
    bool ownsAvatarConstant = false;
};

class Animator : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::Animator;

    explicit Animator(MemoryLabel label);
    ~Animator() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(Animator)
    // The message handlers, the manager and the animation module interface; undone by CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void OnLoaded(int mode) override;
    void CheckConsistency() override {}
    void ResetDefaults() override;
    void OnDeactivating(int mode) override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    // Bits 1, 2 and 8 carry the transform's world position, rotation and scale into the avatar root.
    virtual void OnTransformChanged(int mask);

    // Nothing while the game object is inactive.
    void Bind();
    void Unbind();
    // The memories exist; binds first when nothing bound since the last unbinding.
    bool IsInitialized();
    // Listed exactly while it has a controller and is enabled and active.
    void UpdateRegistration();
    void SetupCulling();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }

    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool hierarchy) { m_HasTransformHierarchy = hierarchy; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    bool IsInManagerList() const { return m_NormalListIndex != -1 || m_PhysicsListIndex != -1; }
    bool IsOptimizable() const { return GetAvatar() != nullptr; }
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    int GetLayerCount();
    // The transform that stands for the avatar's skeleton root: the own one unless the search finds
    // a better one below.
    Transform* GetAvatarRoot() const;

    Vector3f GetDeltaPosition() const { return m_DeltaPosition; }
    Quaternionf GetDeltaRotation() const { return m_DeltaRotation; }
    Vector3f GetRootPosition() const;
    Quaternionf GetRootRotation() const;
    float GetGravityWeight() const;
    const AnimatorEvaluationSet& GetEvaluationSet() const { return m_EvaluationSet; }
    // For skinning without bone transforms: the constant bound (binding first), and the global
    // pose of the last write-back, null before one.
    const kelvara::AvatarConstant* GetBoundAvatarConstant();
    const kelvara::SkeletonPose* GetGlobalSkeletonPose() const;

    // The manager's steps (its passes, in their order).
    void PrepareFrame(float deltaTime);
    static int32_t EvaluateStateMachinesJob(void* animator);
    void FireAnimationEvents();
    void ApplyRootMotion();
    bool IsBoundHuman() const;
    uint32_t BoundLayerCount() const;
    void SetIKAndWriteBackPending(bool ik, bool writeBack);
    bool LayerHasIKPass(uint32_t layer) const;
    void SendOnAnimatorIK(int layer);
    static int32_t RetargetJob(void* animator);
    static int32_t IKJob(void* animator);
    static int32_t WriteJob(void* animator);
    void WriteBackOnMainThread(float deltaTime);

    // Poses the hierarchy with the clip at the time (seconds) through a one-state controller of its
    // own, leaving the animator's controller state alone. False when the clip is not an animator
    // clip, when only a human's default pose was applied (a clip without muscle clip) or when the
    // sampling memory cannot hold the clip; nothing is written then but that default pose.
    bool SampleClip(AnimationClip& clip, float time);

    int m_NormalListIndex = -1;
    int m_PhysicsListIndex = -1;

private:
    // False when the avatar side could not be made. The controller side is true without a
    // constant or binding set (nothing to bind), false when it could not be made.
    bool BindAvatarSide(AnimatorEvaluationSet& set, kelvara::memory::Allocator& allocator, Avatar* avatar);
    bool BindControllerSide(AnimatorEvaluationSet& set, kelvara::memory::Allocator& allocator,
                            const kelvara::ControllerConstant* constant, const ControllerBindingSet* bindingSet);
    void ResetSamplingSet();
    void StopTrackingRenderers();
    bool AnyTrackedRendererVisible() const;
    static void OnRendererEvent(void* user, Renderer& renderer, int event);

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int m_CullingMode = kAnimatorAlwaysAnimate;
    bool m_ApplyRootMotion = true;
    bool m_AnimatePhysics = false;
    bool m_HasTransformHierarchy = true;

    // Not stored: what binding makes, and the state of the last passes.
    kelvara::memory::KelvaraAllocator m_Allocator;
    AnimatorEvaluationSet m_EvaluationSet;
    bool m_Bound = false;
    // Everything of single-clip sampling, released at once before each sampling and on unbinding.
    kelvara::memory::ChainedAllocator m_SamplingAllocator{262144};
    AnimatorEvaluationSet m_SamplingSet;
    bool m_Visible = false;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation;
    Vector3f m_PivotPosition = Vector3f(0, 0, 0);
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation;
    float m_Speed = 1;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    std::vector<Renderer*> m_TrackedRenderers;
    UserList m_AvatarUser;
    UserList m_ControllerUser;
};
