#pragma once
// A sound made by System::CreateSound: a sample decoded into memory in its own sample format
// (which Lock hands out), a compressed sample (the encoded bytes kept in memory, decoded by each
// channel that plays it; PCM data asked for as one is held as a sample), or a stream (decoded as it plays; one channel at a time, a new play
// takes the stream from the old channel).

#include <cstdint>
#include <memory>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/Channel.h"
#include "Kits/Audio/Decoder.h"
#include "Kits/Audio/KitMemory.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
class System;

class Sound
{
public:
    Result Release();
    // Bytes of the sample data from offset; a region past the end continues at the start (the
    // second pointer), as a looping read does. Streams cannot be locked; an offset at or past the
    // end is refused (kErrInvalidParam) and nothing is handed out.
    Result Lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                unsigned int* len2);
    Result Unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);
    Result SetDefaults(float frequency, float volume, float pan, int priority);
    Result GetDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result GetLength(unsigned int* length, TimeUnit unit);
    Result GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result GetMode(uint32_t* mode);
    // Only the loop bits change.
    Result SetMode(uint32_t mode);
    Result SetUserData(void* data);
    Result GetUserData(void** data);
    // Bytes the sound holds: sample data, or the encoded bytes of a compressed sample or stream.
    unsigned int GetMemoryUsed() const;

    bool IsStream() const { return (m_Mode & kCreateStream) != 0; }
    const DecodedFormat& GetDecodedFormat() const { return m_Format; }
    const KitBytes& GetSamples() const { return m_Samples; }
    bool IsLooping() const { return (m_Mode & kLoopNormal) != 0; }

private:
    friend class System;
    friend class Mixer;
    friend class Recorder;
    Sound(System* system, uint32_t mode) : m_System(system), m_Mode(mode) {}
    // A fresh decoder for a channel of a compressed sample.
    Result OpenDecoder(std::unique_ptr<Decoder>& out) const;

    System* m_System;
    uint32_t m_Mode;
    DecodedFormat m_Format;
    KitBytes m_Samples;
    // Compressed samples and memory streams decode from here.
    KitBytes m_Encoded;
    CreateSoundInfo m_Info;
    std::unique_ptr<Decoder> m_StreamDecoder;
    Channel m_StreamChannel;
    float m_DefaultFrequency = 0.0f;
    float m_DefaultVolume = 1.0f;
    float m_DefaultPan = 0.0f;
    int m_DefaultPriority = System::kDefaultPriority;
    void* m_UserData = nullptr;
};
}  // namespace AudioKit
