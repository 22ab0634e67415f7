#pragma once
// The record drivers: each reads a WAV file named when the system starts (the run's stand-in
// for a microphone), decoded whole. A recording copies the file's first channel into a user
// sound of one channel and the file's sample format at the DSP clock's pace, as the mixer
// mixes, from the start of the file; past the file's end it records silence. A one-pass
// recording stops when its sound is full; a looping one wraps to the sound's start.
//
// Called with the system's lock held.

#include <cstdint>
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
    // refusing, with the decoder's result.
    void Open(const std::vector<RecordDevice>& devices);
    void Close();

    int GetCount() const { return static_cast<int>(m_Drivers.size()); }
    Result GetInfo(int driver, char* name, int nameLength) const;
    // Capability bits of the file's sample format (8-bit 0x8, 16-bit 0x10, 24-bit 0x20, 32-bit
    // 0x40, float 0x80) and its rate as both the lowest and highest frequency.
    Result GetCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency) const;
    // The sound must be a user sound of one channel in the driver's format.
    Result Start(int driver, Sound* sound, bool loop);
    Result Stop(int driver);
    Result IsRecording(int driver, bool* recording) const;
    Result GetPosition(int driver, unsigned int* position) const;

    // Mixer side, after each block of `frames` output frames.
    void Fill(unsigned int frames);
    // A released sound ends the recording into it.
    void Forget(const Sound* sound);

private:
    struct Driver
    {
        RecordDevice device;
        Sound* data = nullptr;
        Result error = kOK;
        Sound* target = nullptr;
        bool loop = false;
        // The file's frame in 32.32 fixed point, and the next frame of the target to write.
        uint64_t readPosition = 0;
        uint32_t writePosition = 0;
    };
    bool Valid(int driver) const { return driver >= 0 && driver < GetCount(); }

    System& m_System;
    std::vector<Driver> m_Drivers;
};
}  // namespace AudioKit
