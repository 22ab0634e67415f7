#pragma once
// Where the frame's time went, in monotonic clock ticks (nanoseconds). The graphics device reads
// them with its own statistics when it presents; presenting then zeroes them.

#include <cstdint>

struct FrameTimingCounters
{
    uint64_t fixedBehaviourUpdate = 0;
    uint64_t fixedPhysics = 0;
    uint64_t behaviourUpdate = 0;  // Update and LateUpdate
    uint64_t delayedCalls = 0;
    uint64_t skinning = 0;
    uint64_t animation = 0;
    uint64_t rendering = 0;  // render, end-of-frame delayed calls, end of frame and present
    uint32_t fixedStepCount = 0;
};

FrameTimingCounters& GetFrameTimingCounters();
uint64_t GetFrameTimingTicks();

// Adds the ticks of its lifetime to one field.
class FrameTimingScope
{
public:
    explicit FrameTimingScope(uint64_t& field) : m_Field(field), m_Start(GetFrameTimingTicks()) {}
    ~FrameTimingScope() { m_Field += GetFrameTimingTicks() - m_Start; }
    FrameTimingScope(const FrameTimingScope&) = delete;
    FrameTimingScope& operator=(const FrameTimingScope&) = delete;

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};
