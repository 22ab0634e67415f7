#pragma once
// The playback of one clip inside one Animation component: time (unwrapped in double, wrapped for
// sampling), speed, weight and fades, layer, blend mode, the clip's events already walked past and
// the mixing transforms that restrict which transforms it animates. Owned by its component; not
// an engine object. Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/ListNode.h"

class Animation;
class AnimationClip;
class Transform;

// Wrap modes of states, clips and events.
enum AnimationWrapMode
{
    kAnimationWrapDefault = 0,
    kAnimationWrapOnce = 1,
    kAnimationWrapLoop = 2,
    kAnimationWrapPingPong = 4,
    kAnimationWrapClampForever = 8,
};

enum AnimationBlendMode
{
    kAnimationBlend = 0,
    kAnimationAdditive = 1,
};

// What the owner must do after an update: rebuild the bindings, re-sort the states.
enum AnimationDirtyFlags
{
    kAnimationRebind = 1,
    kAnimationResort = 2,
};

// Where the event cursor stands.
enum EventCursorState
{
    kEventCursorReady = 0,
    kEventCursorSeek = 1,
    kEventCursorExhausted = 2,
    kEventCursorHeldAtEvent = 3,
};

// The time t wrapped into [start, stop] by the wrap mode. A zero-length range has nothing to wrap
// into: the time is clamped to it instead of dividing by zero.
double WrapAnimationTime(double t, float start, float stop, int wrapMode);

// The tracked holder comes first: scripts reach the state through the handle of its one wrapper,
// whose pointer is cleared when the state dies.
class AnimationState : public TrackedObjectHolder
{
public:
    // The curve of the clip (quaternion, Vector3 or float curve by the bound type) per bound curve.
    typedef const void* CurvePointer;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);
    // True when a finished fade-out stopped the state in this call.
    bool UpdateTime(double globalTime, Animation& owner);
    void SetTime(float time);
    void SetWrapMode(int mode);
    void SetSpeed(float speed);
    void SetEnabled(bool enabled);
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float length) { m_FadeOutLength = length; }
    void Stop();

    void AddMixingTransform(Transform* transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;

    // The state's events from its cursor up to time x in the direction, dispatched to the owner's
    // scripts; false when a handler changed the state (or removed it) and the walk was abandoned.
    bool WalkEvents(float x, bool forward, Animation& owner, float remapFrom, float remapTo, bool remapBackward);

    // The clip's range and event presence again after the clip changed; null when it is going.
    void ClipWasModified(AnimationClip* clip);

    // Curves: owned arrays are freed with the state; a clone shares its parent's.
    void SetCurves(CurvePointer* curves, bool owned);
    CurvePointer* GetCurves() const { return m_Curves; }
    bool OwnsCurves() const { return m_OwnsCurves; }

    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    double GetTime() const { return m_Time; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyMask |= kAnimationResort;
    }
    float GetSpeed() const { return m_Speed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    // Speed and synced speed, without SetSpeed's event-cursor and stop-time bookkeeping.
    void StoreSpeed(float speed)
    {
        m_Speed = speed;
        m_SyncedSpeed = speed;
    }
    float GetStopTime() const { return m_StopTime; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetSavedWrappedTime() const { return m_SavedWrappedTime; }
    void SwapSavedWrappedTime();
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    float GetRangeStart() const { return m_RangeStart; }
    float GetRangeStop() const { return m_RangeStop; }
    // Time over the clip's stop; 0 for a clip that stops at 0.
    float GetNormalizedTime() const;
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    int GetEventCursor() const { return m_EventCursor; }
    int GetEventCursorState() const { return m_EventCursorState; }

    bool IsEnabled() const { return m_Enabled; }
    // For the owner's final sample of a state that stopped: no time bookkeeping.
    void SetEnabledFlag(bool enabled) { m_Enabled = enabled; }
    bool IsFading() const { return m_Fading; }
    void SetAutoCleanup(bool cleanup) { m_AutoCleanup = cleanup; }
    bool ShouldCleanup() const { return m_ShouldCleanup; }
    void SetShouldCleanup(bool cleanup) { m_ShouldCleanup = cleanup; }
    bool IsClone() const { return m_IsClone; }
    bool ClipHasEvents() const { return m_ClipHasEvents; }

    // Collected by the owner each update.
    int TakeDirtyMask()
    {
        const int mask = m_DirtyMask;
        m_DirtyMask = 0;
        return mask;
    }
    void SetDirtyMask(int mask) { m_DirtyMask = mask; }
    int GetDirtyMask() const { return m_DirtyMask; }


private:
    // True when the fade finished and stopped the state.
    bool UpdateFading(float deltaTime, bool force);
    void RecomputeStopTime();
    void WalkEventsOfStep(Animation& owner, double t0, double t1, float w0, float w1);
    void FreeCurves();

    CurvePointer* m_Curves = nullptr;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int m_Layer = 0;
    float m_Speed = 1;
    float m_SyncedSpeed = 1;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_TargetWeight = 0;
    bool m_Fading = false;
    bool m_Enabled = false;
    bool m_StopWhenFadedOut = false;
    bool m_AutoCleanup = false;
    bool m_OwnsCurves = false;
    bool m_AutoFadeOutStarted = false;
    bool m_ShouldCleanup = false;
    bool m_ClipHasEvents = false;
    bool m_IsClone = false;
    uint8_t m_EventCursorState = kEventCursorSeek;
    int m_EventCursor = -1;
    int m_DirtyMask = 0;
    int m_WrapMode = 0;
    int m_BlendMode = 0;
    float m_FadeSpeed = 0;
    float m_SavedWrappedTime = 0;
    float m_SavedWeight = 0;
    float m_RangeStart = 0;
    float m_RangeStop = 0;
    AnimationClip* m_Clip = nullptr;
    ListNode<AnimationState> m_ClipUserNode;
    std::string m_Name;
    std::string m_ParentName;
    std::map<int, bool> m_MixingTransforms;
};

// Notices the destruction of a state while it is being walked or updated: event handlers may
// remove states, and the code that called them must then not touch the state again.
class AnimationStateWatch
{
public:
    explicit AnimationStateWatch(const AnimationState* state);
    ~AnimationStateWatch();
    AnimationStateWatch(const AnimationStateWatch&) = delete;
    AnimationStateWatch& operator=(const AnimationStateWatch&) = delete;
    bool Alive() const { return m_State != nullptr; }
    static void StateDestroyed(const AnimationState* state);

private:
    const AnimationState* m_State;
    AnimationStateWatch* m_Outer;
};

// The time that drives legacy animation: the time manager's current time (the fixed-step time
// during a fixed step), 0 without a time manager.
double GetAnimationGlobalTime();

// The clip-modified notice: refreshes (or, for a clip being destroyed, detaches) every state that
// plays the clip.
void AnimationStatesDidModifyClip(AnimationClip* clip, List<AnimationState>& states);
