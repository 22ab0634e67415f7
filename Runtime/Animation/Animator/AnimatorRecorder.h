#pragma once
// An animator's recorded frames: copies of its whole memory tree as relocatable blobs with their
// times, kept in a ring of a fixed capacity (or appended without limit) and sought by time.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"

namespace kelvara
{
struct AvatarMemory;
}

struct RecordedFrame
{
    // A relocatable AvatarMemory blob, null when its allocation failed.
    void* blob = nullptr;
    uint32_t size = 0;
    float time = 0;
};

class AnimatorRecorder
{
public:
    static constexpr int kMaxFrameCount = 10000;

    explicit AnimatorRecorder(MemoryLabel label) : m_Allocator(label) {}
    ~AnimatorRecorder() { Clear(); }
    AnimatorRecorder(const AnimatorRecorder&) = delete;
    AnimatorRecorder& operator=(const AnimatorRecorder&) = delete;

    // Below 1 records without limit; above the maximum warns and keeps the maximum.
    void StartRecording(int frameCount);
    // Drops every frame; recording again needs a new start.
    void Clear();
    // The first frame is at 0, every later one deltaTime after the current one.
    void RecordFrame(float deltaTime, kelvara::AvatarMemory& memory);
    // The last frame not later than t, else the first; it becomes the current one. Null before any.
    const RecordedFrame* FindFrame(float t);
    // -1 without a current frame.
    float GetCurrentTime() const;
    float GetStartTime() const;
    float GetStopTime() const;
    int GetFrameCount() const { return m_FrameCount; }

private:
    float TimeAt(int index) const;
    int RingSize() const { return m_FrameCount > 0 ? m_FrameCount : int(m_Frames.size()); }

    std::vector<RecordedFrame> m_Frames;
    // -1 before the first start; 0 unbounded.
    int m_FrameCount = -1;
    int m_StartIndex = -1;
    int m_StopIndex = -1;
    int m_CurrentIndex = -1;
    kelvara::memory::KelvaraAllocator m_Allocator;
};
