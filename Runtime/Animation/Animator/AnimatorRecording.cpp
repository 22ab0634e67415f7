// The animator's recorder modes: recording its memory after each write-back pass, and playback or
// rewinding, where a recorded frame becomes the memory and the next pass evaluates the rest of
// the requested time.

#include <cstring>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Evaluation/Memory/InPlaceAllocator.h"
#include "Runtime/Core/Serialize/BlobWriter.h"

// Recording with a negative speed counts as rewinding, so recorded frames drive the memory there
// just as in playback.
bool Animator::IsRecorderDriven() const
{
    return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecording && m_Speed < 0);
}

void Animator::StartRecording(int frameCount)
{
    MakeMemoryContiguous();
    if (m_RecorderMode == kRecorderPlayback)
    {
        WarningLog("Can't call StartRecording while in playback mode. You must call StopPlayback.");
        return;
    }
    m_Recorder.StartRecording(frameCount);
    m_RecorderMode = kRecorderRecording;
}

// Only the mode changes: the frames stay in the recorder, so playback can follow. DropRecording is
// the call that frees them.
void Animator::StopRecording()
{
    m_RecorderMode = kRecorderOff;
}

void Animator::DropRecording()
{
    m_Recorder.Clear();
    m_RecorderMode = kRecorderOff;
}

void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderRecording)
    {
        WarningLog("Can't call StartPlayback while in record mode. You must call StopRecording.");
        return;
    }
    m_RecorderMode = kRecorderPlayback;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderOff;
}

// Gives the time last asked for, not the time of the recorded frame that was restored.
float Animator::GetPlaybackTime() const
{
    if (m_RecorderMode == kRecorderPlayback)
        return m_PlaybackTime;
    WarningLog("Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before.");
    return -1;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        SetPlaybackTimeInternal(time);
    else
        WarningLog("Can't call SetPlaybackTime while not in playback mode. You must call StartPlayback before.");
}

// Frame times advance in scaled time: at speed 2 a 0.1 second update records 0.2. A negative speed
// records nothing, because the animator is then reading the frames back.
void Animator::RecordFrame(float deltaTime)
{
    kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory;
    if (m_RecorderMode == kRecorderRecording && m_Speed >= 0 && memory)
        m_Recorder.RecordFrame(m_Speed * deltaTime, *memory);
}

void Animator::MakeMemoryContiguous()
{
    kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    // A non-zero block size means the memory already is one relocatable block, so repeated calls
    // cost nothing.
    if (m_MemoryBlockSize != 0 || !records.avatarMemory)
        return;
    dynamic_array<UInt8> bytes(kMemDynamicArray);
    BlobWriter writer(bytes, -2);
    kelvara::WriteAvatarMemoryBlob(writer, *records.avatarMemory);
    // If this allocation fails, the memory keeps its separate parts and the block size stays 0,
    // which makes a later restore allocate a block of its own.
    void* block = m_Allocator.Allocate(bytes.size(), 16);
    if (!block)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    m_MemoryBlockSize = uint32_t(bytes.size());
    // The separate controller memory stays, unused, until unbinding releases it.
    kelvara::memory::SafeDeallocate(records.avatarMemory, m_Allocator);
    records.avatarMemory = static_cast<kelvara::AvatarMemory*>(block);
}

// Restores the last frame not later than the time and leaves the remainder for the next pass. With
// frames at 0, 0.1 and 0.2, a time of 0.25 restores 0.2 and leaves 0.05 pending. Before the first
// frame the remainder is negative.
void Animator::SetPlaybackTimeInternal(float time)
{
    // The seek also moves the recorder's current frame, so frames recorded later continue from
    // this point.
    const RecordedFrame* frame = m_Recorder.FindFrame(time);
    if (!frame || !frame->blob)
    {
        WarningLog("Can't playback from recorder, no recorded data found");
        m_RecorderPendingDelta = 0;
        m_PlaybackTime = 0;
        return;
    }
    if (frame->time <= time)
    {
        if (time > m_Recorder.GetStopTime())
            WarningLog("Animator Recorder does not have recorded data at given time, Animator will update based on "
                       "current AnimatorParameters");
    }
    else if (m_RecorderMode == kRecorderRecording && m_Speed < 0)
        WarningLog("Cannot rewind Animator Recorder anymore. No more recorded data");
    else
        WarningLog("Animator Recorder does not have recorded data at given time");

    MakeMemoryContiguous();
    m_PlaybackTime = time;
    kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    void* block = nullptr;
    // A frame that fits overwrites the present block without a new allocation; otherwise the old
    // block is released first, so the two never exist side by side.
    if (records.avatarMemory && frame->size <= m_MemoryBlockSize)
    {
        kelvara::memory::InPlaceAllocator inPlace(records.avatarMemory, m_MemoryBlockSize);
        block = inPlace.Allocate(frame->size, 16);
    }
    else
    {
        kelvara::memory::SafeDeallocate(records.avatarMemory, m_Allocator);
        records.avatarMemory = nullptr;
        block = m_Allocator.Allocate(frame->size, 16);
    }
    if (!block)
    {
        WarningLog("Can't playback from recorder, cannot allocate memory for recorded data.");
        // Unbound, the next pass binds the animator afresh.
        Unbind();
        m_RecorderPendingDelta = 0;
        m_PlaybackTime = 0;
        return;
    }
    std::memcpy(block, frame->blob, frame->size);
    records.avatarMemory = static_cast<kelvara::AvatarMemory*>(block);
    // The size now describes the restored frame, and the next restore compares its own frame with
    // this value.
    m_MemoryBlockSize = frame->size;
    m_RecorderPendingDelta = time - frame->time;
}
