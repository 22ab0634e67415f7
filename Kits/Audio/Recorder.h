#pragma once
// The record drivers: each reads a WAV file named when the system starts (the run's stand-in
// for a microphone), decoded whole, or, when asked, captures from one of SDL2's capture devices.
// A recording of a file copies its first channel into a user sound of one channel and the
// file's sample format at the DSP clock's pace, as the mixer mixes, from the start of the file;
// past the file's end it records silence. A capture device records 16-bit samples at the
// sound's rate: SDL's capture thread queues what the device gives, and the mixer moves it into
// the sound after each block. A one-pass recording stops when its sound is full; a looping one
// wraps to the sound's start.
//
// Called with the system's lock held; SDL's capture thread takes only its queue's lock, so
// closing a device under the system's lock cannot wait on it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioOutput.h"

namespace AudioKit
{
class Sound;
class System;

class Recorder
{
public:
    explicit Recorder(System& system) : m_System(system) {}

    // Decodes each device's file; a file that cannot be read leaves its driver listed but
    // refusing, with the decoder's result. With captureDevices, SDL's capture devices follow.
    void Open(const std::vector<RecordDevice>& devices, bool captureDevices);
    void Close();

    int GetCount() const { return static_cast<int>(m_Drivers.size()); }
    Result GetInfo(int driver, char* name, int nameLength) const;
    // Capability bits of the file's sample format (8-bit 0x8, 16-bit 0x10, 24-bit 0x20, 32-bit
    // 0x40, float 0x80) and its rate as both the lowest and highest frequency; a capture device
    // records 16-bit samples at any rate from kMinCaptureRate to kMaxCaptureRate (SDL converts).
    static constexpr int kMinCaptureRate = 8000;
    static constexpr int kMaxCaptureRate = 48000;
    Result GetCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency) const;
    // The sound must be a user sound of one channel in the driver's format; a capture device
    // that cannot be opened answers kErrOutputInit.
    Result Start(int driver, Sound* sound, bool loop);
    Result Stop(int driver);
    Result IsRecording(int driver, bool* recording) const;
    Result GetPosition(int driver, unsigned int* position) const;

    // Mixer side, after each block of `frames` output frames.
    void Fill(unsigned int frames);
    // A released sound ends the recording into it.
    void Forget(const Sound* sound);

private:
    // What a capture device gave and the mixer has not moved yet.
    struct CaptureQueue
    {
        std::mutex lock;
        std::vector<int16_t> samples;
        size_t limit = 0;
    };
    struct Driver
    {
        RecordDevice device;
        bool capture = false;
        uint32_t captureDevice = 0;  // SDL's, while a recording runs
        std::unique_ptr<CaptureQueue> queue;
        Sound* data = nullptr;
        Result error = kOK;
        Sound* target = nullptr;
        bool loop = false;
        // The file's frame in 32.32 fixed point, and the next frame of the target to write.
        uint64_t readPosition = 0;
        uint32_t writePosition = 0;
        // The mixer's frames since the start and the target's frames filled: a target at another
        // rate than the mixer's takes its own rate's share of the mixed time.
        uint64_t mixed = 0;
        uint64_t filled = 0;
    };
    bool Valid(int driver) const { return driver >= 0 && driver < GetCount(); }
    static void Captured(void* queue, uint8_t* bytes, int length);
    // Writes one sample of the target's format; false when a one-pass recording is full.
    static bool Advance(Driver& d);
    void FillFromFile(Driver& d, unsigned int frames);
    void FillFromCapture(Driver& d);
    void EndRecording(Driver& d);

    System& m_System;
    std::vector<Driver> m_Drivers;
    bool m_CaptureStarted = false;
};
}  // namespace AudioKit
