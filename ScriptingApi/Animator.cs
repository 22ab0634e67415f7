using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The state-machine animation component. It keeps no state of its own: every member reaches the
// native animator, and the overloads here only supply defaults, hash names or pass records by
// reference.
public sealed class Animator : Behaviour
{
    // Bits 0xFF800000: keep a current state of that hash, else start at 0.
    const float kKeepCurrentState = float.NegativeInfinity;

    public extern bool isOptimizable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool hasRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern float humanScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Vector3 deltaPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Quaternion deltaRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public Vector3 rootPosition
    {
        get { Vector3 value = new Vector3(); INTERNAL_get_rootPosition(ref value); return value; }
        set { INTERNAL_set_rootPosition(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_rootPosition(ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_rootPosition(ref Vector3 value);

    public Quaternion rootRotation
    {
        get { Quaternion value = new Quaternion(); INTERNAL_get_rootRotation(ref value); return value; }
        set { INTERNAL_set_rootRotation(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_rootRotation(ref Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_rootRotation(ref Quaternion value);

    public extern bool applyRootMotion
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool animatePhysics
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool hasTransformHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern float gravityWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public Vector3 bodyPosition
    {
        get { Vector3 value = new Vector3(); INTERNAL_get_bodyPosition(ref value); return value; }
        set { INTERNAL_set_bodyPosition(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_bodyPosition(ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_bodyPosition(ref Vector3 value);

    public Quaternion bodyRotation
    {
        get { Quaternion value = new Quaternion(); INTERNAL_get_bodyRotation(ref value); return value; }
        set { INTERNAL_set_bodyRotation(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_bodyRotation(ref Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_bodyRotation(ref Quaternion value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Vector3 GetIKPosition(AvatarIKGoal goal);

    public void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition)
    {
        INTERNAL_CALL_SetIKPosition(this, goal, ref goalPosition);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetIKPosition(Animator self, AvatarIKGoal goal, ref Vector3 goalPosition);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Quaternion GetIKRotation(AvatarIKGoal goal);

    public void SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation)
    {
        INTERNAL_CALL_SetIKRotation(this, goal, ref goalRotation);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetIKRotation(Animator self, AvatarIKGoal goal, ref Quaternion goalRotation);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetIKPositionWeight(AvatarIKGoal goal);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetIKPositionWeight(AvatarIKGoal goal, float value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetIKRotationWeight(AvatarIKGoal goal);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetIKRotationWeight(AvatarIKGoal goal, float value);

    public void SetLookAtPosition(Vector3 lookAtPosition)
    {
        INTERNAL_CALL_SetLookAtPosition(this, ref lookAtPosition);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_SetLookAtPosition(Animator self, ref Vector3 lookAtPosition);

    public void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight)
    {
        SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, 0.5f);
    }

    public void SetLookAtWeight(float weight, float bodyWeight, float headWeight)
    {
        SetLookAtWeight(weight, bodyWeight, headWeight, 0.0f, 0.5f);
    }

    public void SetLookAtWeight(float weight, float bodyWeight)
    {
        SetLookAtWeight(weight, bodyWeight, 1.0f, 0.0f, 0.5f);
    }

    public void SetLookAtWeight(float weight)
    {
        SetLookAtWeight(weight, 0.0f, 1.0f, 0.0f, 0.5f);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                                       float clampWeight);

    public extern bool stabilizeFeet
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern int layerCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern string GetLayerName(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern float GetLayerWeight(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetLayerWeight(int layerIndex, float weight);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimationInfo[] GetCurrentAnimationClipState(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern AnimationInfo[] GetNextAnimationClipState(int layerIndex);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsInTransition(int layerIndex);

    public extern float feetPivotActive
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float pivotWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Vector3 pivotPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                            MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)
    {
        INTERNAL_CALL_MatchTarget(this, ref matchPosition, ref matchRotation, targetBodyPart, ref weightMask,
                                  startNormalizedTime, targetNormalizedTime);
    }

    public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart,
                            MatchTargetWeightMask weightMask, float startNormalizedTime)
    {
        MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime, 1.0f);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void INTERNAL_CALL_MatchTarget(Animator self, ref Vector3 matchPosition, ref Quaternion matchRotation,
                                                 AvatarTarget targetBodyPart, ref MatchTargetWeightMask weightMask,
                                                 float startNormalizedTime, float targetNormalizedTime);

    public void InterruptMatchTarget()
    {
        InterruptMatchTarget(true);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void InterruptMatchTarget(bool completeMatch);

    public extern bool isMatchingTarget { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public extern float speed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public void SetNormalizedTime(float normalizedTime)
    {
        Play(0, 0, normalizedTime);
    }

    public void CrossFade(string stateName, float transitionDuration, int layer, float normalizedTime)
    {
        CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime);
    }

    public void CrossFade(string stateName, float transitionDuration, int layer)
    {
        CrossFade(stateName, transitionDuration, layer, kKeepCurrentState);
    }

    public void CrossFade(string stateName, float transitionDuration)
    {
        CrossFade(stateName, transitionDuration, -1, kKeepCurrentState);
    }

    public void CrossFade(int stateNameHash, float transitionDuration, int layer)
    {
        CrossFade(stateNameHash, transitionDuration, layer, kKeepCurrentState);
    }

    public void CrossFade(int stateNameHash, float transitionDuration)
    {
        CrossFade(stateNameHash, transitionDuration, -1, kKeepCurrentState);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime);

    public void Play(string stateName, int layer, float normalizedTime)
    {
        Play(StringToHash(stateName), layer, normalizedTime);
    }

    public void Play(string stateName, int layer)
    {
        Play(stateName, layer, kKeepCurrentState);
    }

    public void Play(string stateName)
    {
        Play(stateName, -1, kKeepCurrentState);
    }

    public void Play(int stateNameHash, int layer)
    {
        Play(stateNameHash, layer, kKeepCurrentState);
    }

    public void Play(int stateNameHash)
    {
        Play(stateNameHash, -1, kKeepCurrentState);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Play(int stateNameHash, int layer, float normalizedTime);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);

    public extern Vector3 targetPosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Quaternion targetRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsControlled(Transform transform);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsBoneTransform(Transform transform);

    public extern Transform avatarRoot { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Transform GetBoneTransform(HumanBodyBones humanBoneId);

    public extern AnimatorCullingMode cullingMode
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StartPlayback();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StopPlayback();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StartRecording(int frameCount);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StopRecording();

    // Playback mode only.
    public extern float playbackTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The setters have no effect.
    public extern float recorderStartTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float recorderStopTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Evaluates this animator once, now.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Update(float deltaTime);

    public extern RuntimeAnimatorController runtimeAnimatorController
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int StringToHash(string name);

    public extern Avatar avatar
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool layersAffectMassCenter
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float leftFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern float rightFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool isInManagerList { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // Gates the animator's parameter and recorder warnings.
    public extern bool logWarnings
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool fireEvents
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // Controllers hold no vectors or rotations.
    public Vector3 GetVector(string name) { return Vector3.zero; }
    public Vector3 GetVector(int id) { return Vector3.zero; }
    public void SetVector(string name, Vector3 value) {}
    public void SetVector(int id, Vector3 value) {}
    public Quaternion GetQuaternion(string name) { return Quaternion.identity; }
    public Quaternion GetQuaternion(int id) { return Quaternion.identity; }
    public void SetQuaternion(string name, Quaternion value) {}
    public void SetQuaternion(int id, Quaternion value) {}

    public float GetFloat(string name) { return GetFloatString(name); }
    public float GetFloat(int id) { return GetFloatID(id); }
    public void SetFloat(string name, float value) { SetFloatString(name, value); }
    public void SetFloat(int id, float value) { SetFloatID(id, value); }
    public void SetFloat(string name, float value, float dampTime, float deltaTime)
    {
        SetFloatStringDamp(name, value, dampTime, deltaTime);
    }
    public void SetFloat(int id, float value, float dampTime, float deltaTime)
    {
        SetFloatIDDamp(id, value, dampTime, deltaTime);
    }
    public bool GetBool(string name) { return GetBoolString(name); }
    public bool GetBool(int id) { return GetBoolID(id); }
    public void SetBool(string name, bool value) { SetBoolString(name, value); }
    public void SetBool(int id, bool value) { SetBoolID(id, value); }
    public int GetInteger(string name) { return GetIntegerString(name); }
    public int GetInteger(int id) { return GetIntegerID(id); }
    public void SetInteger(string name, int value) { SetIntegerString(name, value); }
    public void SetInteger(int id, int value) { SetIntegerID(id, value); }
    public void SetTrigger(string name) { SetTriggerString(name); }
    public void SetTrigger(int id) { SetTriggerID(id); }
    public void ResetTrigger(string name) { ResetTriggerString(name); }
    public void ResetTrigger(int id) { ResetTriggerID(id); }
    public bool IsParameterControlledByCurve(string name) { return IsParameterControlledByCurveString(name); }
    public bool IsParameterControlledByCurve(int id) { return IsParameterControlledByCurveID(id); }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFloatString(string name, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFloatID(int id, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern float GetFloatString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern float GetFloatID(int id);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBoolString(string name, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBoolID(int id, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern bool GetBoolString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern bool GetBoolID(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetIntegerString(string name, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetIntegerID(int id, int value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern int GetIntegerString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern int GetIntegerID(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTriggerString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTriggerID(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void ResetTriggerString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void ResetTriggerID(int id);
    [MethodImpl(MethodImplOptions.InternalCall)] extern bool IsParameterControlledByCurveString(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] extern bool IsParameterControlledByCurveID(int id);
}
}
