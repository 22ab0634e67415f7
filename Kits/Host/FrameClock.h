#pragma once
// The display link's clock: a 60 Hz refresh of which every Nth fires a frame (the frame
// interval). Virtual (headless): each refresh advances exactly 1/60 s and nothing waits, so every
// run sees the same times. Real time (in a window): each frame waits for its refresh on the
// monotonic clock; a frame that comes late fires at the next refresh, as a display link skips
// the refreshes it missed.

#include <chrono>
#include <cstdint>

class FrameClock
{
public:
    enum class Mode
    {
        kVirtual,
        kRealTime,
    };

    static constexpr int kRefreshRate = 60;

    explicit FrameClock(Mode mode);

    Mode GetMode() const { return m_Mode; }

    // Values below 1 mean 1.
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }

    // Steps to (virtual) or waits for (real time) the next frame and returns its time.
    double NextFrame();

    // The frames the engine ran before the first tick (its start-up frames), so that the ticks
    // carry the engine's frame numbers: the first tick is frame `frames` + 1. Before the first
    // tick only; later calls change nothing.
    void SetFramesBeforeFirstTick(uint64_t frames);

    // The number of the current frame: the frames before the first tick (0 unless set), then one
    // more for each tick.
    uint64_t GetFrameCount() const { return m_FrameCount; }
    // Seconds from the start to the refresh of the current frame.
    double GetTimestamp() const { return static_cast<double>(m_Refresh) / kRefreshRate; }
    // The time one frame lasts at the current interval.
    double GetFrameDuration() const { return static_cast<double>(m_FrameInterval) / kRefreshRate; }

private:
    const Mode m_Mode;
    const std::chrono::steady_clock::time_point m_Start;
    int m_FrameInterval = 1;
    uint64_t m_FrameCount = 0;
    uint64_t m_Refresh = 0;
    bool m_Ticked = false;
};
