#pragma once
// The profiling context a crowd update times its planning and its neighbour grid with. The hooks
// measure nothing here; a profiler that times the steps overrides them.

// The crowd's timed steps.
constexpr int kNavTimerNeighbourGrid = 4;
constexpr int kNavTimerPlanning = 6;

class dtContext
{
public:
    explicit dtContext(bool timerEnabled = true) : m_TimerEnabled(timerEnabled) {}
    virtual ~dtContext() = default;

    void StartTimer(int label)
    {
        if (m_TimerEnabled)
            DoStartTimer(label);
    }
    void StopTimer(int label)
    {
        if (m_TimerEnabled)
            DoStopTimer(label);
    }
    // −1 when the context keeps no time.
    int GetAccumulatedTime(int label) const { return m_TimerEnabled ? DoGetAccumulatedTime(label) : -1; }
    bool IsTimerEnabled() const { return m_TimerEnabled; }

protected:
    virtual void DoStartTimer(int label) = 0;
    virtual void DoStopTimer(int label) = 0;
    virtual int DoGetAccumulatedTime(int label) const = 0;

private:
    bool m_TimerEnabled;
};
