#pragma once
// The engine's clocks: game time of the current frame and its delta, the fixed-step clock that
// drives FixedUpdate and physics, a smoothed delta, the time scale, frame counters, real time since
// start-up and time since the last level load. Main thread only.

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GlobalGameManager.h"

// One clock reading.
struct TimeHolder
{
    double curFrameTime = 0.0;
    double lastFrameTime = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    // 0 after a reset, so the first frame takes the new delta fully.
    float smoothingWeight = 0.0f;
    float invDeltaTime = 0.0f;
};

// It is also the clock of the delayed calls: they are due by game time and frame count.
class TimeManager : public GlobalGameManager, public DelayedCallClock
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::TimeManager;

    explicit TimeManager(MemoryLabel label);
    // Takes itself away from the delayed calls it drives.
    ~TimeManager() override;

    void OnLoaded(int mode) override;
    // Clamps the stored settings into the ranges their setters keep.
    void CheckConsistency() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(TimeManager)


    // Advances the per-frame clock; once per frame.
    void Update();
    // Grants (true) or refuses the next fixed step; the player loop steps while it grants.
    bool StepFixedTime();
    void ResetTime();
    // After a level load: the next frame does not move time, the one after is a nominal step.
    void DidLoadLevel();
    void NominalStepNextFrame() { m_NominalStepNextFrame = true; }

    // 0..100; anything else (NaN too) is refused with an error and the scale stays.
    void SetTimeScale(float scale);
    // Clamped to 0.0001..10; raises the maximum step to at least the fixed step.
    void SetFixedDeltaTime(float step);
    // Never below the fixed step.
    void SetMaximumDeltaTime(float maximum);
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    // Seconds of real time since the last reset.
    double GetRealtime() const;
    double GetCurTime() const override { return m_ActiveTime.curFrameTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadTimeOffset; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.curFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const override { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }

    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }

private:
    // With updateZeroTime off, real time minus zeroTime already equals the new game time.
    void ApplyTimeStep(double time, bool updateZeroTime = true);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = false;
    bool m_NominalStepNextFrame = false;
    bool m_FirstFixedFrameAfterReset = false;
    int m_FrameCount = 0;
    int m_RenderedFrameCount = 0;
    int m_CaptureFramerate = 0;
    double m_ZeroTime = 0.0;
    double m_RealZeroTime = 0.0;
    double m_LevelLoadTimeOffset = 0.0;
    bool m_InFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
};


TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
// Makes the time manager the delayed-call manager's clock when both are in the manager table.
void ConnectDelayedCallClock();
