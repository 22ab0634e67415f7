/*
 * Keeps a per-frame clock that follows real time, a fixed clock that catches up with it in equal
 * steps, and an active copy of one of them, which getters such as GetDeltaTime read. Update moves
 * the frame clock; StepFixedTime is then called until it refuses, which makes the frame clock
 * active again. m_ZeroTime ties real time to game time and is set anew when a step departs from
 * the measured time. ResetTime and DidLoadLevel arm flags that later frames use up.
 */
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Also the length of a nominal frame, whatever fixed step is set.
constexpr float kDefaultFixedStep = 0.02f;
constexpr float kMinimumFixedStep = 0.0001f;
constexpr float kMaximumFixedStep = 10.0f;
constexpr float kMaximumTimeScale = 100.0f;
// Below this a delta counts as no time at all.
constexpr float kMinimumDelta = 0.00001f;

// NaN becomes the minimum: a NaN step would grant fixed steps forever.
// NaN takes the largest step, which still ends the fixed-step loop of a frame.
float ClampFixedStep(float step)
{
    // std::max and std::min return their first argument when the comparison with NaN fails, so NaN
    // would pass through the clamp below unchanged.
    if (std::isnan(step))
        return kMaximumFixedStep;
    return std::min(std::max(step, kMinimumFixedStep), kMaximumFixedStep);
}
}  // namespace

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kMetaFlagScriptField);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kMetaFlagScriptField);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kMetaFlagScriptField);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager::TimeManager(MemoryLabel label) : GlobalGameManager(label)
{
    // The step has to be set before ResetTime, which divides by it.
    m_FixedTime.deltaTime = kDefaultFixedStep;
    m_FixedTime.smoothDeltaTime = kDefaultFixedStep;
    ResetTime();
}

TimeManager::~TimeManager()
{
    GameManager* delayedCalls = GetGameManagerIfExists(kDelayedCallManagerSlot);
    if (delayedCalls && static_cast<DelayedCallManager*>(delayedCalls)->GetClock() == this)
        static_cast<DelayedCallManager*>(delayedCalls)->SetClock(nullptr);
}

void TimeManager::OnLoaded(int)
{
    // Also recomputes the fixed clock's inverse and smoothed step. Repairing here as well keeps a
    // stored step of 0 from granting fixed steps forever when the loader does not repair first.
    CheckConsistency();
}

void TimeManager::CheckConsistency()
{
    // The step goes first, since the maximum is clamped against it: a stored 20 and 0.1 become 10
    // and 10. A NaN maximum survives the std::max in here and is replaced by the next call.
    SetFixedDeltaTime(m_FixedTime.deltaTime);
    SetMaximumDeltaTime(m_MaximumTimestep);
    // A scale the setter would refuse must not come in through a file either: game time would
    // become NaN and the fixed clock would never catch up.
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    m_TimeScale = std::min(std::max(m_TimeScale, 0.0f), kMaximumTimeScale);
}

void TimeManager::ApplyTimeStep(double time, bool updateZeroTime)
{
    TimeHolder& clock = m_DynamicTime;
    clock.lastFrameTime = clock.curFrameTime;
    clock.curFrameTime = time;
    clock.deltaTime = static_cast<float>(clock.curFrameTime - clock.lastFrameTime);
    // At scale 0 the delta is 0; the inverse is then 1 instead of infinity.
    clock.invDeltaTime = clock.deltaTime > kMinimumDelta ? 1.0f / clock.deltaTime : 1.0f;

    // Starting from 0 the weight runs 0.2, 0.36, 0.488 and on towards 1, so the share k of the new
    // delta falls from 1 through 0.56 and 0.41 towards 0.2.
    clock.smoothingWeight = clock.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / clock.smoothingWeight;
    clock.smoothDeltaTime = clock.deltaTime * k + (1.0f - k) * clock.smoothDeltaTime;

    m_ActiveTime = clock;
    // Makes real time minus m_ZeroTime equal the new game time, so the next Update measures from
    // this frame.
    if (updateZeroTime)
        m_ZeroTime = GetElapsedRealtime() - clock.curFrameTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    const double current = m_DynamicTime.curFrameTime;
    // Returns before the flags below are looked at, so they stay armed while a capture rate is
    // set.
    if (m_CaptureFramerate >= 1)
    {
        ApplyTimeStep(current + (1.0f / static_cast<float>(m_CaptureFramerate)) * m_TimeScale);
        return;
    }
    if (m_FirstFrameAfterReset)
    {
        // The frame counters have moved, the clock has not. The real time that passed is dropped,
        // because the nominal frame that follows sets m_ZeroTime anew.
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_NominalStepNextFrame)
    {
        m_NominalStepNextFrame = false;
        ApplyTimeStep(current + kDefaultFixedStep * m_TimeScale);
        // ApplyTimeStep has already copied the clock, so the weight is cleared in both. The next
        // measured delta then counts fully.
        m_ActiveTime.smoothingWeight = 0.0f;
        m_DynamicTime.smoothingWeight = 0.0f;
        return;
    }

    // Since m_ZeroTime follows the steps taken, elapsed is the unscaled real time since the last
    // one. At scale 1 the reading itself becomes the game time and m_ZeroTime stays, so rounding
    // does not add up from frame to frame.
    const double now = GetElapsedRealtime() - m_ZeroTime;
    const double elapsed = now - current;
    if (elapsed > m_MaximumTimestep)
        ApplyTimeStep(current + m_MaximumTimestep * m_TimeScale);
    else if (elapsed < kMinimumDelta)
        ApplyTimeStep(current + m_TimeScale * kMinimumDelta);
    else if (std::fabs(m_TimeScale - 1.0f) >= 9.99999997e-07f)
        ApplyTimeStep(current + static_cast<float>(elapsed) * m_TimeScale);
    else
        ApplyTimeStep(now, false);
}

bool TimeManager::StepFixedTime()
{
    // With game time at 0.04 and a step of 0.02, the fixed clock is granted 0.02 and 0.04 and
    // refused 0.06.
    const double next = m_FixedTime.curFrameTime + m_FixedTime.deltaTime;
    if (next > m_DynamicTime.curFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }
    m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    // After a reset one step runs at time 0 without advancing.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.curFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

// The time scale, the fixed step and the maximum are settings and survive a reset; the capture
// rate does not.
void TimeManager::ResetTime()
{
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    m_DynamicTime.deltaTime = kDefaultFixedStep;
    m_DynamicTime.invDeltaTime = 1.0f / kDefaultFixedStep;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;

    m_FirstFrameAfterReset = true;
    m_NominalStepNextFrame = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;

    m_ZeroTime = GetElapsedRealtime();
    // ApplyTimeStep moves m_ZeroTime but leaves this copy, so scaling and nominal steps do not
    // affect GetRealtime.
    m_RealZeroTime = m_ZeroTime;
    m_CaptureFramerate = 0;
    m_LevelLoadTimeOffset = 0.0;
}

void TimeManager::DidLoadLevel()
{
    // GetTimeSinceLevelLoad adds this to the active time, which gives 0 at the load. Unlike a
    // reset, a load does not arm the extra fixed step.
    m_LevelLoadTimeOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrameAfterReset = true;
    m_NominalStepNextFrame = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::SetFixedDeltaTime(float step)
{
    step = ClampFixedStep(step);
    m_FixedTime.deltaTime = step;
    m_FixedTime.smoothDeltaTime = step;
    m_FixedTime.invDeltaTime = 1.0f / step;
    m_MaximumTimestep = std::max(m_MaximumTimestep, step);
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    // NaN becomes the fixed step as well.
    m_MaximumTimestep = maximum >= m_FixedTime.deltaTime ? maximum : m_FixedTime.deltaTime;
}

double TimeManager::GetRealtime() const
{
    return GetElapsedRealtime() - m_RealZeroTime;
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetGameManager(kTimeManagerSlot));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGameManagerIfExists(kTimeManagerSlot));
}

void ConnectDelayedCallClock()
{
    // With a delayed-call manager but no time manager in the table the clock is set to null, so
    // the call belongs after both are there.
    GameManager* delayedCalls = GetGameManagerIfExists(kDelayedCallManagerSlot);
    if (delayedCalls)
        static_cast<DelayedCallManager*>(delayedCalls)->SetClock(GetTimeManagerPtr());
}
