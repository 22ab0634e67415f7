#pragma once
// Keeps a headless run at most `kFramesInFlight` frames ahead of the driver, as a device's swap
// chain would. Nothing swaps a headless frame, so without it the engine outruns a busy software
// rasteriser and every queued frame's drawing (and its memory) waits in the driver.

#include <array>
#include <cstddef>

class FramePacer
{
public:
    static constexpr size_t kFramesInFlight = 2;

    FramePacer() = default;
    ~FramePacer() { Close(); }
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // `eglDisplay` is the display whose context is current on the presenting thread. Without
    // fence syncs on it every frame is finished before the next begins.
    void Open(void* eglDisplay);
    // Drops the fences still pending; the context must still be current.
    void Close();

    // Hands the frame's drawing to the driver and waits for the oldest frame beyond the limit.
    void FrameSubmitted();

    size_t GetFramesInFlight() const { return m_Count; }

private:
    void* m_Display = nullptr;
    bool m_HasFences = false;
    std::array<void*, kFramesInFlight> m_Pending{};
    size_t m_Oldest = 0;
    size_t m_Count = 0;
};
