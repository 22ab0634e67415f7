/*
 * Advances the playback of a clip for an Animation component and fires the clip events that each
 * step passes. UpdateTime turns global time into a step, moves the unwrapped time, derives the new
 * wrapped time, lets WalkEventsOfStep split the step into legs for WalkEvents, and finally runs
 * the weight fades, which may stop the state. Init has to run first, because range, speed and wrap
 * mode feed all of this. The event cursor is shared between the walk and the setters: a setter
 * that invalidates it requests a new seek, and that request is also how WalkEvents notices that a
 * handler changed the state. Since handlers can even destroy the state, the code around them holds
 * an AnimationStateWatch.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr float kUnboundedStop = std::numeric_limits<float>::infinity();

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// The wrap cycle a time lies in; 0 for a range without length, which never wraps.
double Cycle(double t, float start, float length)
{
    // The floor keeps cycles consistent below the start: with range [0, 2], time 3 lies in cycle 1
    // and time -0.5 in cycle -1.
    return length > 0.0f ? std::floor((t - start) / length) : 0.0;
}

bool IsOdd(double cycle)
{
    // fmod keeps the sign of its first argument, so without fabs cycle -1 would give -1 and count
    // as even.
    return std::fmod(std::fabs(cycle), 2.0) == 1.0;
}
// Innermost live watch; the others follow through m_Outer. There is no locking, so watches belong
// to one thread.
AnimationStateWatch* s_Watches = nullptr;
}  // namespace

AnimationStateWatch::AnimationStateWatch(const AnimationState* state) : m_State(state), m_Outer(s_Watches)
{
    s_Watches = this;
}

AnimationStateWatch::~AnimationStateWatch()
{
    // Watches nest with the calls that make them.
    s_Watches = m_Outer;
}

void AnimationStateWatch::StateDestroyed(const AnimationState* state)
{
    // The whole chain is searched because nested calls, such as UpdateTime and WalkEvents, can
    // each watch the same state.
    for (AnimationStateWatch* watch = s_Watches; watch; watch = watch->m_Outer)
    {
        if (watch->m_State == state)
            watch->m_State = nullptr;
    }
}

double GetAnimationGlobalTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetCurTime() : 0.0;
}

// Times inside [start, stop) come back unchanged in every mode, and the default mode also leaves
// times outside it alone. At t == stop, looping gives start while ping-pong and the clamping modes
// give stop.
double WrapAnimationTime(double t, float start, float stop, int wrapMode)
{
    const bool clamps = wrapMode == kAnimationWrapOnce || wrapMode == kAnimationWrapClampForever;
    const bool wraps = wrapMode == kAnimationWrapLoop || wrapMode == kAnimationWrapPingPong;
    if (t >= stop)
    {
        if (clamps)
            return stop;
        if (!wraps)
            return t;
    }
    else if (t < start)
    {
        if (clamps)
            return start;
        if (!wraps)
            return t;
    }
    else
    {
        return t;
    }
    const double length = double(stop) - double(start);
    // Written as a negated comparison so that a NaN length is caught too; an infinite length would
    // spoil the divisions below.
    if (!(length > 0.0) || !std::isfinite(length))
        return t >= stop ? stop : start;
    const double a = t - start;
    // Range [0, 2] and t = 5 give 5 - 2 * 2 = 1; t = -0.5 gives -0.5 + 2 = 1.5.
    if (wrapMode == kAnimationWrapLoop)
        return start + a - length * std::floor(a / length);
    // A triangle wave with a period of two lengths: for range [0, 2] and t = 3, the result is 2 -
    // |3 - 0 - 2| = 1, on the way back down.
    return start + length - std::fabs(a - 2.0 * length * std::floor(a / (2.0 * length)) - length);
}

AnimationState::AnimationState() : TrackedObjectHolder{0}, m_ClipUserNode(this) {}

AnimationState::~AnimationState()
{
    ReleaseTrackedObject(*this);
    // Tells the UpdateTime and WalkEvents calls still on the stack that they must not read members
    // once the handler returns.
    AnimationStateWatch::StateDestroyed(this);
    // The clip's list links to a node inside this object, so the node has to leave it before the
    // memory goes.
    m_ClipUserNode.RemoveFromList();
    FreeCurves();
}

void AnimationState::FreeCurves()
{
    // Borrowed arrays are only forgotten. Clearing both fields makes a repeated call harmless.
    if (m_OwnsCurves)
        delete[] m_Curves;
    m_Curves = nullptr;
    m_OwnsCurves = false;
}

// An owned array must come from new[]. It must not be the array this state already owns, because
// that one is freed before the new pointer is stored.
void AnimationState::SetCurves(CurvePointer* curves, bool owned)
{
    FreeCurves();
    m_Curves = curves;
    m_OwnsCurves = owned;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_IsClone = isClone;
    // Without a clip, the name, range and event flag keep their previous values.
    if (clip)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        // Membership in this list is how AnimationStatesDidModifyClip finds the state when the
        // clip changes.
        clip->GetStateList().PushBack(m_ClipUserNode);
        m_Name = name;
        m_ClipHasEvents = clip->HasEvents();
    }
    m_BlendMode = kAnimationBlend;
    m_Weight = 0;
    m_FadeOutLength = 0;
    m_WrappedTime = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1;
    m_SyncedSpeed = 1;
    m_Fading = m_Enabled = m_StopWhenFadedOut = m_AutoCleanup = m_AutoFadeOutStarted = m_ShouldCleanup = false;
    m_EventCursorState = kEventCursorSeek;
    // Needs the range, time and speed set above, since it derives both the wrapped time and the
    // stop time from them.
    SetWrapMode(wrapMode);
    m_WrappedTime = float(WrapAnimationTime(0.0, m_RangeStart, m_RangeStop, m_WrapMode));
    // Makes the owner bind the curves and sort the state in when it next collects the mask.
    m_DirtyMask = kAnimationRebind | kAnimationResort;
}

// The stop time is the end of the range that playback is heading for: with range [0, 2] it is 2 at
// speed 1 and 0 at speed -1. It depends on wrap mode, speed sign and range. The remaining modes
// have no end, so theirs is infinite in the direction of play.
void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kAnimationWrapDefault || m_WrapMode == kAnimationWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_RangeStop : m_RangeStart;
    else
        m_StopTime = m_Speed >= 0.0f ? kUnboundedStop : -kUnboundedStop;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    // The unwrapped time is kept across a mode change; only its image in the range is computed
    // again.
    m_WrappedTime = float(WrapAnimationTime(m_Time, m_RangeStart, m_RangeStop, m_WrapMode));
    RecomputeStopTime();
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = float(WrapAnimationTime(time, m_RangeStart, m_RangeStop, m_WrapMode));
    // The old cursor says nothing about the new position, so the next walk searches from the new
    // wrapped time.
    m_EventCursorState = kEventCursorSeek;
}

float AnimationState::GetNormalizedTime() const
{
    // Uses the unwrapped time, so a looping state exceeds 1: time 3 with a stop of 2 gives 1.5.
    return m_RangeStop != 0.0f ? float(m_Time / m_RangeStop) : 0.0f;
}

void AnimationState::SetSpeed(float speed)
{
    // Held means a handler set the speed to 0 on an event that has already fired. On resuming, the
    // cursor steps past that event so that it doesn't fire again; a speed of 0 leaves the hold in
    // place.
    if (m_EventCursorState == kEventCursorHeldAtEvent)
    {
        if (speed != 0.0f)
        {
            int step = speed > 0.0f ? 1 : -1;
            // On odd ping-pong cycles the wrapped time runs against the unwrapped one. With range
            // [0, 2], time 3 and speed 1, the next event is the earlier one, so the cursor steps
            // by -1.
            if (m_WrapMode == kAnimationWrapPingPong && IsOdd(Cycle(m_Time, m_RangeStart, m_RangeStop - m_RangeStart)))
                step = -step;
            m_EventCursorState = kEventCursorReady;
            m_EventCursor += step;
        }
    }
    else if (Sign(speed) != Sign(m_Speed))
    {
        // Pausing counts as a sign change as well. WalkEvents relies on this mark to see that a
        // handler turned or paused the state; a change that keeps the sign leaves the cursor
        // valid.
        m_EventCursorState = kEventCursorSeek;
    }
    m_Speed = m_SyncedSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock so that the time spent disabled isn't played as one large step. A state
    // that is already enabled keeps its clock, or the time since its last update would be lost.
    if (enabled && !m_Enabled)
        m_LastGlobalTime = GetAnimationGlobalTime();
    m_Enabled = enabled;
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // Very short fades avoid the division and get a speed high enough to finish almost at once.
    const float newSpeed = double(length) > 0.001 ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A repeated request for the same target can't slow a running fade. At weight 0.5 and fade
    // speed -2 towards 0, a new length of 2 would give -0.25, so -2 stays.
    const bool keepFaster = m_Fading && std::fabs(m_TargetWeight - target) < 0.0001f &&
                            std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepFaster)
        m_FadeSpeed = newSpeed;
    // With the weight already at the target the speed would be near 0 and the fade would never
    // pass its target; this large value ends it on the next positive delta.
    if (std::fabs(m_FadeSpeed) < 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    m_Fading = true;
    m_AutoFadeOutStarted = false;
    m_StopWhenFadedOut = stopWhenFaded;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Fading = false;
    m_AutoFadeOutStarted = false;
    m_StopWhenFadedOut = stopWhenFaded;
}

void AnimationState::Stop()
{
    // Has to be tested before m_Enabled is cleared: only a state that was running asks for
    // cleanup.
    if (m_Enabled && m_AutoCleanup)
        m_ShouldCleanup = true;
    m_Enabled = m_Fading = m_StopWhenFadedOut = false;
    m_Time = 0;
    // Time 0 may lie outside the range: with range [1, 3] and a clamping mode the wrapped time
    // becomes 1.
    m_WrappedTime = float(WrapAnimationTime(0.0, m_RangeStart, m_RangeStop, m_WrapMode));
    m_EventCursorState = kEventCursorSeek;
}

// Being an exchange, a second call restores the first situation. The saved value is the pose time
// that UpdateFading keeps before Stop rewinds the state.
void AnimationState::SwapSavedWrappedTime()
{
    const float saved = m_SavedWrappedTime;
    m_SavedWrappedTime = m_WrappedTime;
    m_WrappedTime = saved;
}

bool AnimationState::UpdateFading(float deltaTime, bool force)
{
    m_Weight += deltaTime * m_FadeSpeed;
    // The target must be passed, not just reached: weight 1 at speed -2 over 0.5 lands exactly on
    // 0 and keeps fading until the next update. force ends the fade whatever the weight.
    const bool finished = force || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) ||
                          (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!finished)
        return false;
    m_Weight = m_TargetWeight;
    m_Fading = false;
    m_AutoFadeOutStarted = false;
    // A fade that ends without stopping the state also returns false, so the result can't be used
    // to detect the end of a fade.
    if (!m_StopWhenFadedOut)
        return false;
    // Stop resets the wrapped time, so the last one is kept first for the owner's final sample.
    m_SavedWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateTime(double globalTime, Animation& owner)
{
    const float delta = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = delta * m_SyncedSpeed;
    if (step != 0.0f)
    {
        const double t0 = m_Time;
        m_Time += step;
        const float w0 = m_WrappedTime;
        float w1;
        switch (m_WrapMode)
        {
            case kAnimationWrapDefault:
                w1 = w0 + step;
                break;
            case kAnimationWrapOnce:
            case kAnimationWrapClampForever:
                w1 = float(std::min<double>(std::max<double>(m_Time, m_RangeStart), m_RangeStop));
                break;
            case kAnimationWrapLoop:
                w1 = w0 + step;
                // Adding the step is enough inside the range. On leaving it, the value is derived
                // again from the double-precision time, so rounding errors of the additions don't
                // carry over into the next cycle.
                if (!(w1 >= m_RangeStart && w1 < m_RangeStop))
                    w1 = float(WrapAnimationTime(m_Time, m_RangeStart, m_RangeStop, kAnimationWrapLoop));
                break;
            case kAnimationWrapPingPong:
                w1 = float(WrapAnimationTime(m_Time, m_RangeStart, m_RangeStop, kAnimationWrapPingPong));
                break;
            default:
                ErrorString("Unknown wrapMode");
                w1 = w0 + step;
                break;
        }
        // Events are walked before the new wrapped time is stored, because a seek in WalkEvents
        // has to start from the old one.
        if (m_ClipHasEvents && m_Clip)
        {
            // A handler may remove the state (with its clip or component): then nothing of it is
            // read again.
            AnimationStateWatch watch(this);
            WalkEventsOfStep(owner, t0, m_Time, w0, w1);
            if (!watch.Alive())
                return false;
        }
        // A different value means that a handler or WalkEvents has already placed the state, and
        // that position wins.
        if (m_WrappedTime == w0)
            m_WrappedTime = w1;
    }

    bool stopped = false;
    if (!m_AutoFadeOutStarted && (m_WrapMode == kAnimationWrapDefault || m_WrapMode == kAnimationWrapOnce))
    {
        // How far the time has run into the closing fade. With stop time 2, fade length 0.5 and
        // time 1.75, it is 0.25.
        const double overshoot = m_Speed >= 0.0f ? m_Time - (double(m_StopTime) - m_FadeOutLength)
                                                 : (double(m_StopTime) + m_FadeOutLength) - m_Time;
        if (overshoot > 0.0)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            // Set after SetWeightTarget, which clears the flag. It keeps later updates from
            // starting the same fade again.
            m_AutoFadeOutStarted = true;
            // Catches the fade up by the overshoot. Without a fade length the fade is forced to
            // its end, which stops the state at once.
            stopped = UpdateFading(float(overshoot), m_FadeOutLength == 0.0f);
        }
    }
    if (m_Fading)
        stopped = UpdateFading(delta, false) || stopped;
    return stopped;
}

// Splits a step into at most two legs, however long it is, and gives WalkEvents the values that
// turn an event's clip time back into unwrapped time. A second leg runs only if the first returned
// true, since otherwise a handler has changed or removed the state.
void AnimationState::WalkEventsOfStep(Animation& owner, double t0, double t1, float w0, float w1)
{
    const float s = m_RangeStart;
    const float e = m_RangeStop;
    const float length = e - s;
    const bool forward = m_SyncedSpeed >= 0.0f;
    const int count = int(m_Clip->GetEvents().size());
    // A range without length never wraps or turns: it walks as a clamped state does.
    const bool wraps = length > 0.0f;
    if (m_WrapMode == kAnimationWrapDefault)
    {
        WalkEvents(w1, forward, owner, s, s, false);
    }
    else if (m_WrapMode == kAnimationWrapOnce || m_WrapMode == kAnimationWrapClampForever ||
             (!wraps && (m_WrapMode == kAnimationWrapLoop || m_WrapMode == kAnimationWrapPingPong)))
    {
        WalkEvents(float(t1), forward, owner, s, s, false);
    }
    else if (m_WrapMode == kAnimationWrapLoop)
    {
        const float unwrapped = w0 + float(t1 - t0);
        if (unwrapped >= s && unwrapped < e)
        {
            // remapTo is the unwrapped start of the current cycle: with range [0, 2], t1 = 5 and
            // w1 = 1 it is 4, so an event at 0.5 maps to 4.5.
            WalkEvents(w1, forward, owner, s, float(t1 - (w1 - s)), false);
        }
        else if (unwrapped >= e)
        {
            // Start of the cycle being left: with range [0, 2], t1 = 2.5 and w1 = 0.5, c is 0, and
            // the second leg maps from 2.
            const double c = t1 - (w1 - s) - length;
            if (WalkEvents(e, forward, owner, s, float(c), false))
            {
                // The first leg left the cursor behind the last event; the new cycle begins again
                // with the first.
                m_EventCursor = 0;
                m_EventCursorState = kEventCursorReady;
                WalkEvents(w1, forward, owner, s, float(c + length), false);
            }
        }
        else
        {
            // Playing backwards, c is the border just crossed: with range [0, 2], t1 = 1.5 and w1
            // = 1.5 it is 2. An event at 0.25 in the first leg maps to 2.25, and one at 1.75 in
            // the second to 1.75.
            const double c = t1 + (e - w1);
            if (WalkEvents(s, forward, owner, s, float(c), false))
            {
                m_EventCursor = count - 1;
                m_EventCursorState = kEventCursorReady;
                WalkEvents(w1, forward, owner, s, float(c - length), false);
            }
        }
    }
    else if (m_WrapMode == kAnimationWrapPingPong)
    {
        const double cycle1 = Cycle(t1, s, length);
        // Direction of the wrapped time at the end of the step, which is reversed on odd cycles.
        const bool legForward = IsOdd(cycle1) ? !forward : forward;
        if (Cycle(t0, s, length) == cycle1)
        {
            WalkEvents(w1, legForward, owner, s, float(t1 - (w1 - s)), false);
        }
        else if (legForward)
        {
            // Unwrapped time of the turn at the range start: with range [0, 2], t1 = 4.5 and w1 =
            // 0.5 it is 4 when playing forward.
            const double c = forward ? t1 - (w1 - s) : t1 + (w1 - s);
            if (WalkEvents(s, false, owner, s, float(c), forward))
            {
                // An event exactly on the turn has fired in the first leg, so the way back starts
                // with its neighbour.
                m_EventCursor = m_Clip->GetEvents()[0].time == s ? 1 : 0;
                m_EventCursorState = kEventCursorReady;
                WalkEvents(w1, true, owner, e, float(c), !forward);
            }
        }
        else
        {
            // Unwrapped time of the turn at the range stop: with range [0, 2], t1 = 2.5 and w1 =
            // 1.5 it is 2 when playing forward.
            const double c = forward ? t1 - (e - w1) : t1 + (e - w1);
            if (WalkEvents(e, true, owner, e, float(c), !forward))
            {
                m_EventCursor = m_Clip->GetEvents()[count - 1].time == e ? count - 2 : count - 1;
                m_EventCursorState = kEventCursorReady;
                WalkEvents(w1, false, owner, s, float(c), forward);
            }
        }
    }
}

// Relies on the events being in ascending time order, as it stops at the first one beyond x. While
// ready, the cursor names the next event to fire and survives between calls, so consecutive steps
// neither repeat nor skip events.
bool AnimationState::WalkEvents(float x, bool forward, Animation& owner, float remapFrom, float remapTo,
                                bool remapBackward)
{
    if (!m_Clip)
        return true;
    const int count = int(m_Clip->GetEvents().size());
    // Finds the first event at or after the wrapped time, or the last at or before it when walking
    // backwards. If there is none, the cursor is put outside the list and the loop below doesn't
    // run.
    if (m_EventCursorState == kEventCursorSeek)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        int found = -1;
        if (forward)
        {
            for (int index = 0; index < count && found < 0; ++index)
                found = events[index].time >= m_WrappedTime ? index : -1;
        }
        else
        {
            for (int index = count - 1; index >= 0 && found < 0; --index)
                found = events[index].time <= m_WrappedTime ? index : -1;
        }
        if (found < 0)
        {
            m_EventCursorState = kEventCursorExhausted;
            m_EventCursor = forward ? count : -1;
        }
        else
        {
            m_EventCursorState = kEventCursorReady;
            m_EventCursor = found;
        }
    }
    // Taken before any handler runs, to tell a mere change of direction from a jump in time.
    const int speedSign = Sign(m_SyncedSpeed);
    const float wrappedBefore = m_WrappedTime;
    AnimationStateWatch watch(this);
    // Clip and event count are read anew on each pass, because a handler may detach the clip or
    // edit its events.
    while (m_Clip && m_EventCursor >= 0 && m_EventCursor < int(m_Clip->GetEvents().size()))
    {
        // A copy: handlers may add events to the clip (moving the list) while it is dispatched.
        AnimationEvent event = m_Clip->GetEvents()[m_EventCursor];
        // The limit is inclusive: an event exactly at x fires now and the cursor moves past it.
        if (forward ? event.time > x : event.time < x)
            return true;
        FireAnimationEvent(event, this, owner);
        if (!watch.Alive())
            return false;
        // SetTime, Stop and a change of speed sign request a seek; without one the walk simply
        // goes on.
        if (m_EventCursorState != kEventCursorSeek)
        {
            m_EventCursor += forward ? 1 : -1;
            continue;
        }
        // The handler moved the time or restarted the state, so the pending seek is left for the
        // next walk.
        if (Sign(m_SyncedSpeed) == speedSign || m_WrappedTime != wrappedBefore)
            return false;
        // The handler only turned the state round: it continues from this event.
        const float offset = event.time - remapFrom;
        m_Time = remapBackward ? double(remapTo) - offset : double(remapTo) + offset;
        m_WrappedTime = event.time;
        if (m_SyncedSpeed == 0.0f)
        {
            m_EventCursorState = kEventCursorHeldAtEvent;
        }
        else
        {
            m_EventCursorState = kEventCursorReady;
            // Steps back over the event just fired: with events at 0.5, 1 and 1.5, a reversal at 1
            // continues with 0.5.
            m_EventCursor += forward ? -1 : 1;
        }
        return false;
    }
    return true;
}

void AnimationState::ClipWasModified(AnimationClip* clip)
{
    if (clip)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        m_ClipHasEvents = clip->HasEvents();
    }
    else
    {
        m_Clip = nullptr;
        m_ClipHasEvents = false;
    }
    m_DirtyMask |= kAnimationRebind;
}

void AnimationState::AddMixingTransform(Transform* transform, bool recursive)
{
    // Null is filed under ID 0. Inserting a transform that is already listed changes nothing, so
    // its first recursive flag stays until it is removed.
    m_MixingTransforms.insert(std::make_pair(transform ? transform->GetInstanceID() : 0, recursive));
    m_DirtyMask |= kAnimationRebind;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
        ErrorString(FormatString("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. "
                                 "You can only remove transforms that have been added through AddMixingTransform",
                                 transform.GetName()));
    m_DirtyMask |= kAnimationRebind;
}

// An empty list means no restriction. A recursive entry admits transforms for which IsChildOf
// holds, a plain one just the transform itself.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& entry : m_MixingTransforms)
    {
        if (entry.second)
        {
            Object* mixing = Object::IDToPointer(entry.first);
            // Entries hold IDs rather than pointers, so one that no longer resolves to a Transform
            // is passed over.
            if (mixing && mixing->GetClassID() == ClassID::Transform && transform.IsChildOf(*static_cast<Transform*>(mixing)))
                return true;
        }
        else if (entry.first == transform.GetInstanceID())
        {
            return true;
        }
    }
    return false;
}

void AnimationStatesDidModifyClip(AnimationClip* clip, List<AnimationState>& states)
{
    for (ListNode<AnimationState>* node = states.First(); node; node = states.Next(*node))
        node->GetOwner()->ClipWasModified(clip);
    // Cleared only after the loop, which still needs the links to reach the next state.
    if (!clip)
        states.Clear();
}
