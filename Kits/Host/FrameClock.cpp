/*
 * Turns 60 Hz refresh numbers into frame times: NextFrame picks the refresh the next frame lands
 * on, waits for it in real time, and only then publishes it together with the frame count.
 */
#include "Kits/Host/FrameClock.h"

#include <thread>

FrameClock::FrameClock(Mode mode) : m_Mode(mode), m_Start(std::chrono::steady_clock::now())
{
}

void FrameClock::SetFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void FrameClock::SetFramesBeforeFirstTick(uint64_t frames)
{
    if (!m_Ticked)
        m_FrameCount = frames;
}

double FrameClock::NextFrame()
{
    uint64_t refresh = m_Refresh + static_cast<uint64_t>(m_FrameInterval);
    if (m_Mode == Mode::kRealTime)
    {
        using Refreshes = std::chrono::duration<int64_t, std::ratio<1, kRefreshRate>>;
        const auto elapsed = std::chrono::steady_clock::now() - m_Start;
        const uint64_t passed = static_cast<uint64_t>(std::chrono::floor<Refreshes>(elapsed).count());
        // A late frame takes the first refresh still ahead: at interval 1 after refresh 10, with
        // 13 already passed, 11 becomes 14.
        if (refresh <= passed)
            refresh = passed + 1;
        // Rounded up, so a frame never fires before its refresh.
        const auto due = std::chrono::ceil<std::chrono::steady_clock::duration>(Refreshes(static_cast<int64_t>(refresh)));
        std::this_thread::sleep_until(m_Start + due);
    }
    m_Refresh = refresh;
    ++m_FrameCount;
    m_Ticked = true;
    return GetTimestamp();
}
