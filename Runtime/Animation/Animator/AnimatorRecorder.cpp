/*
 * Keeps copies of an animator's memory, each stamped with a time, and finds them again by time.
 * StartRecording sizes the store and must come before RecordFrame, since Clear leaves the frame
 * count at -1 and recording is then refused. RecordFrame writes after the current index and moves
 * the stop index there, while FindFrame moves the current index back, so recording after a seek
 * replaces what followed. The frames' blobs belong to this class and go back to its allocator when
 * overwritten or cleared.
 */
#include "Runtime/Animation/Animator/AnimatorRecorder.h"

#include <cstring>

#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BlobWriter.h"

void AnimatorRecorder::StartRecording(int frameCount)
{
    Clear();
    if (frameCount < 1)
        m_FrameCount = 0;
    else
    {
        if (frameCount > kMaxFrameCount)
        {
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where "
                          "allocated.");
            frameCount = kMaxFrameCount;
        }
        m_Frames.resize(size_t(frameCount));
        m_FrameCount = int(m_Frames.size());
    }
}

void AnimatorRecorder::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        if (frame.blob)
            m_Allocator.Deallocate(frame.blob);
    m_Frames.clear();
    m_FrameCount = -1;
    m_StartIndex = m_StopIndex = m_CurrentIndex = -1;
}

void AnimatorRecorder::RecordFrame(float deltaTime, kelvara::AvatarMemory& memory)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    const float time = m_StartIndex == -1 ? 0.0f : GetCurrentTime() + deltaTime;
    dynamic_array<UInt8> bytes(kMemDynamicArray);
    BlobWriter writer(bytes, -2);
    kelvara::WriteAvatarMemoryBlob(writer, memory);
    RecordedFrame frame;
    frame.blob = m_Allocator.Allocate(bytes.size(), 16);
    // A failed allocation still yields a frame with its time and size 0, so the timeline has no
    // gap; readers must test the blob.
    frame.size = frame.blob ? uint32_t(bytes.size()) : 0;
    frame.time = time;
    if (frame.blob)
        std::memcpy(frame.blob, bytes.data(), bytes.size());

    // From -1 the first frame lands on 0. With a capacity of 3, the fourth frame wraps to 0, meets
    // the start index there and pushes it to 1, leaving 1, 2, 0 from oldest to newest.
    m_CurrentIndex = m_FrameCount > 0 ? (m_CurrentIndex + 1) % m_FrameCount : m_CurrentIndex + 1;
    if (m_StartIndex == -1)
        m_StartIndex = 0;
    else if (m_FrameCount > 0 && m_StartIndex == m_CurrentIndex)
        m_StartIndex = (m_StartIndex + 1) % m_FrameCount;  // the ring is full: its oldest frame makes room
    m_StopIndex = m_CurrentIndex;
    // After a rewind the frames from the current one on are replaced.
    const size_t from = size_t(m_CurrentIndex);
    const size_t until = m_FrameCount > 0 ? from + 1 : m_Frames.size();
    for (size_t i = from; i < until; ++i)
        if (m_Frames[i].blob)
            m_Allocator.Deallocate(m_Frames[i].blob);
    if (m_FrameCount == 0)
    {
        m_Frames.resize(from);
        m_Frames.push_back(frame);
    }
    else
        m_Frames[from] = frame;
}

const RecordedFrame* AnimatorRecorder::FindFrame(float t)
{
    if (m_StartIndex == -1)
        return nullptr;
    int found = m_StartIndex;
    // Walks in recording order from oldest to newest and relies on times that never decrease. With
    // times 0, 0.1 and 0.2, a t of 0.15 stops at 0.2 and yields 0.1.
    for (int i = m_StartIndex;; i = (i + 1) % RingSize())
    {
        if (m_Frames[size_t(i)].time <= t)
            found = i;
        else
            break;
        if (i == m_StopIndex)
            break;
    }
    m_CurrentIndex = found;
    return &m_Frames[size_t(found)];
}

float AnimatorRecorder::TimeAt(int index) const
{
    return m_CurrentIndex == -1 || index == -1 ? -1.0f : m_Frames[size_t(index)].time;
}

float AnimatorRecorder::GetCurrentTime() const
{
    return TimeAt(m_CurrentIndex);
}

float AnimatorRecorder::GetStartTime() const
{
    return TimeAt(m_StartIndex);
}

float AnimatorRecorder::GetStopTime() const
{
    return TimeAt(m_StopIndex);
}
