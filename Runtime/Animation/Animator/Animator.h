#pragma once
// The component that plays a state-machine controller on its game object, optionally through an
// avatar. It owns one character's evaluation records and its bindings to the scene, made when it
// binds and released when it unbinds, its place in the animator manager's lists and the renderers
// whose visibility culls it. The manager drives it through the steps below: jobs touch only this
// animator's records and transforms; everything else runs on the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/AnimatorRecorder.h"
#include "Runtime/Animation/Evaluation/Controller/AnimatorRecords.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/UserList.h"

class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimatorGenericBindings;
struct AvatarTransformBindings;
struct ControllerBindingSet;

enum AnimatorRecorderMode
{
    kRecorderOff = 0,
    kRecorderPlayback = 1,
    kRecorderRecording = 2,
};

enum AnimatorCullingMode
{
    kAnimatorAlwaysAnimate = 0,
    kAnimatorCullBasedOnRenderers = 1,
};

// The codes of the parameter operations.
enum AnimatorParameterStatus
{
    kParameterOK = 0,
    kParameterTypeMismatch = 1,
    kParameterDoesNotExist = 2,
    kAnimatorNotInitialized = 3,
    kParameterControlledByCurve = 4,
    kParameterWriteRefused = 5,
};

// The records scripts receive as plain bytes.
struct AnimatorStateInfo
{
    int32_t nameHash;
    int32_t pathHash;
    float normalizedTime;
    float length;
    int32_t tagHash;
    int32_t loop;
};

struct AnimatorTransitionInfo
{
    int32_t nameHash;
    int32_t userNameHash;
    float normalizedTime;
};

struct MatchTargetWeightMask
{
    Vector3f positionWeight;
    float rotationWeight;
};

// One clip playing on a layer and its share of the layer's pose.
struct AnimatorClipInfo
{
    PPtr<AnimationClip> clip;
    float weight;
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
    // The animator's own transform, found once at binding for the passes and their jobs.
    Transform* own = nullptr;
    bool ownsAvatarConstant = false;
    // Of the bound avatar constant, kept beside it so that the passes need not read the constant.
    bool human = false;
    bool rootMotion = false;
    // Some clip of the controller has events. A change to a clip's events unbinds the animator.
    bool clipEvents = false;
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
    // Counts every unbinding, destruction included, so that a pass knows when to look its animators
    // up again. Main thread.
    static uint32_t GetUnbindCount() { return s_UnbindCount; }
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

    // Parameters by ID; getters leave 0 (false) in value whenever the code is not kParameterOK.
    int GetFloat(uint32_t id, float& value);
    int SetFloat(uint32_t id, float value);
    int SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime);
    int GetBool(uint32_t id, bool& value);
    int SetBool(uint32_t id, bool value);
    int GetInteger(uint32_t id, int32_t& value);
    int SetInteger(uint32_t id, int32_t value);
    int SetTrigger(uint32_t id) { return SetBool(id, true); }
    int ResetTrigger(uint32_t id) { return SetBool(id, false); }
    // controlled answers the question; the code is kParameterOK then, or what stopped the look-up.
    int IsParameterControlledByCurve(uint32_t id, bool& controlled);
    // Through the warning log: nothing while logWarnings is off, nor for codes without a message.
    void ReportParameterError(int code, const std::string& name) const;
    void ReportParameterErrorById(int code, uint32_t id) const;
    // A warning with the animator as context, only while logWarnings is set.
    void WarningLog(const std::string& message) const;

    // Layers and what their state machines do; an index out of range logs "Invalid Layer Index".
    std::string GetLayerName(int layer);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    bool GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool IsInTransition(int layer);
    bool GetAnimationClipState(int layer, bool current, std::vector<AnimatorClipInfo>& clips);

    // IK goals 0-3 (feet, then hands, left first), look-at and body, on the pose the IK step solves.
    Vector3f GetIKPosition(int goal);
    void SetIKPosition(int goal, const Vector3f& position);
    // Unchanged without memory.
    void GetIKRotation(int goal, Quaternionf& rotation);
    void SetIKRotation(int goal, const Quaternionf& rotation);
    float GetIKPositionWeight(int goal);
    void SetIKPositionWeight(int goal, float weight);
    float GetIKRotationWeight(int goal);
    void SetIKRotationWeight(int goal, float weight);
    void SetLookAtPosition(const Vector3f& position);
    void SetLookAtBodyWeight(float weight);
    void SetLookAtHeadWeight(float weight);
    void SetLookAtEyesWeight(float weight);
    void SetLookAtClampWeight(float weight);
    Vector4f GetLookAtWeights();
    Vector3f GetBodyPosition();
    void SetBodyPosition(const Vector3f& position);
    // Unchanged without a bound human.
    void GetBodyRotation(Quaternionf& rotation);
    void SetBodyRotation(const Quaternionf& rotation);
    void SetRootPosition(const Vector3f& position);
    void SetRootRotation(const Quaternionf& rotation);

    // Targets 0-5: the avatar root, the body, then the four IK goals.
    void SetTarget(uint32_t target, float targetNormalizedTime);
    void MatchTarget(const Vector3f& position, const Quaternionf& rotation, uint32_t target,
                     const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    bool IsMatchingTarget();
    // normalizedTime -inf keeps a current state of that hash; layer -1 finds the first layer with it.
    void GotoState(int layer, uint32_t stateId, float normalizedTime, float transitionDuration, float transitionTime);
    // With a kept hierarchy one of the bound node transforms, else an exposed one of a node.
    bool IsBoneTransform(const Transform* transform) const;
    // The transform of a human bone (HumanBodyBones order), null when the avatar has none.
    Transform* GetBoneTransform(int humanBone) const;
    Vector3f GetPivotPosition() const { return m_PivotPosition; }
    float GetPivotWeight() const;
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool stabilize);
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float active);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool affect);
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

    // The recorder. Its messages go through the warning log.
    void StartRecording(int frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    // The frames copy the bound layout's memory, so a new controller or avatar discards them.
    void DropRecording();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    float GetRecorderStartTime() const { return m_Recorder.GetStartTime(); }
    float GetRecorderStopTime() const { return m_Recorder.GetStopTime(); }
    int GetRecorderMode() const { return m_RecorderMode; }
    // In playback, or recording backwards: the frames drive the memory, not the scripts.
    bool IsRecorderDriven() const;
    // Makes the memory tree one block (once; the size stays until unbinding).
    void MakeMemoryContiguous();
    // The recorded frame at or before the time becomes the memory; the next pass evaluates the rest.
    void SetPlaybackTimeInternal(float time);

    // The manager's steps (its passes, in their order). False when seeking the recorder left the
    // animator without memory; it is not evaluated then.
    bool PrepareFrame(float deltaTime);
    static int32_t EvaluateStateMachinesJob(void* animator);
    // After the state machines, in the job: the root motion step where it would send nothing and
    // move nothing (no recorder drives the root, nothing on the object takes the motion, and the
    // object stands where the avatar root does). True when the main thread still has to fire
    // events or apply the root motion.
    bool SettleRootInJob();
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
    // The write-back pass's own write, in its job: the pose onto the transforms (WriteJob) and
    // their caches marked. True when the main thread's step has something left: listeners to
    // tell, a pose to place in world space, properties to set or a frame to record.
    bool WriteBackInJob(float deltaTime);
    void FinishWriteBackOnMainThread(float deltaTime);
    // After the write-back pass, while recording forwards.
    void RecordFrame(float deltaTime);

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
    // The controller memory as the avatar memory links it (the one readers and the evaluation use).
    kelvara::ControllerMemory* GetControllerMemory() const;
    kelvara::HumanPose* GetIKPose() const;
    // Initialised and 0 <= layer < the layer count; out of range logs "Invalid Layer Index".
    bool ValidateLayerIndex(int layer);
    bool ValidateGoalIndex(int goal) const;
    int ParameterEntry(uint32_t id, bool setter, int32_t& entry);
    // The parameter's value in the part of its kind (bools for triggers too).
    int ParameterSlot(uint32_t id, uint32_t kind, bool setter, void*& slot);
    // Layer 0's state machine memory and current state's memory, null when missing.
    kelvara::StateMachineMemory* BaseLayerMachineMemory() const;
    void MatchTargetStep(bool completeMatch);
    bool WritesBelowObjectOnly() const;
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

    // Not stored: what binding makes, and the state of the last passes, what every frame reads first.
    // Everything binding makes, laid out one after another so that a frame's evaluation walks few
    // cache lines; released at once on unbinding.
    kelvara::memory::ChainedAllocator m_Allocator{16384};
    AnimatorEvaluationSet m_EvaluationSet;
    bool m_Bound = false;
    static inline uint32_t s_UnbindCount = 0;
    bool m_Visible = false;
    float m_Speed = 1;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    bool m_MustCompleteMatch = false;
    int m_RecorderMode = kRecorderOff;
    float m_RecorderPendingDelta = 0;
    float m_PlaybackTime = 0;
    // 0 while the memory is a tree of separate records.
    uint32_t m_MemoryBlockSize = 0;
    // What the write-back job left for the main thread: the transforms to tell of their change,
    // or all of them to be notified in full.
    std::vector<TransformChangeListener> m_ChangeListeners;
    bool m_NotifyInFull = false;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Quaternionf m_DeltaRotation;
    Vector3f m_PivotPosition = Vector3f(0, 0, 0);
    Vector3f m_TargetPosition = Vector3f(0, 0, 0);
    Quaternionf m_TargetRotation;
    float m_MatchStartTime = -1;
    int32_t m_MatchStateID = -1;
    Vector3f m_MatchPosition = Vector3f(0, 0, 0);
    Quaternionf m_MatchRotation;
    Vector3f m_MatchPositionWeight = Vector3f(1, 1, 1);
    float m_MatchRotationWeight = 0;
    // Everything of single-clip sampling, released at once before each sampling and on unbinding.
    kelvara::memory::ChainedAllocator m_SamplingAllocator{262144};
    AnimatorEvaluationSet m_SamplingSet;
    AnimatorRecorder m_Recorder;
    std::vector<Renderer*> m_TrackedRenderers;
    UserList m_AvatarUser;
    UserList m_ControllerUser;
};
