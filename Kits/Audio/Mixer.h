#pragma once
// The software mixer: the voice slots behind channel handles, the 3D listener, and the mixing of
// one block through the group tree. Called with the system's lock held.

#include <cstdint>
#include <memory>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/Channel.h"
#include "Kits/Audio/Decoder.h"
#include "Kits/Audio/WaveHistory.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;
class Reverb;
class Sound;
class System;

struct Voice
{
    // The handle's upper bits; bumped when the voice ends so that old handles go stale.
    uint32_t generation = 1;
    bool inUse = false;
    Sound* sound = nullptr;
    DSP* dsp = nullptr;
    ChannelGroup* group = nullptr;
    // Compressed samples own their decoder; a stream borrows its sound's.
    std::unique_ptr<Decoder> ownDecoder;
    Decoder* decoder = nullptr;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float pan = 0.0f;
    float frequency = 44100.0f;
    int priority = 128;
    uint32_t mode = 0;
    // Frames of the sound, 32.32 fixed point.
    uint64_t position = 0;
    uint64_t startTick = 0;
    uint64_t endTick = 0;
    Vector position3D, velocity3D, coneOrientation;
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float spread = 0.0f, panLevel = 1.0f, dopplerLevel = 1.0f;
    ReverbChannelProperties reverb;
    void* userData = nullptr;
    // Decoded frames [windowStart, windowStart + window.size() / channels) of a decoder voice.
    std::vector<float> window;
    uint64_t windowStart = 0;
    bool decoderEnded = false;
    // What the voice put out, once someone asked for it.
    WaveHistory wave;
};

class Mixer
{
public:
    // Metres per second, in the kit's distance units times the distance factor.
    static constexpr double kSpeedOfSound = 340.0;
    static constexpr int kIndexBits = 12;
    static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

    explicit Mixer(System& system);

    void SetVoiceCount(int count);
    // A free voice, else the least important playing one when it matters less than the new
    // priority (0 matters most, 256 least); null when every voice matters as much or more.
    Voice* Allocate(int priority, uint32_t& id);
    // Null for a stale or null id.
    Voice* Find(uint32_t id);
    void Free(Voice& voice);
    void FreeAll();
    // Frees the voices that play the sound or the unit.
    void StopUsers(const Sound* sound, const DSP* dsp);
    void MoveToGroup(const ChannelGroup* from, ChannelGroup* to);
    uint32_t IdOf(const Voice& voice) const;

    void SetBlockLength(unsigned int frames);
    unsigned int GetBlockLength() const { return m_BlockLength; }
    uint64_t GetClock() const { return m_Clock; }
    void ResetClock() { m_Clock = 0; }

    // Mixes at most one block into dst (interleaved stereo) and advances the clock.
    void MixBlock(ChannelGroup& master, float* dst, unsigned int frames);

    RolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    Vector listenerPosition, listenerVelocity;
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};

private:
    void MixGroup(ChannelGroup& group, unsigned int frames);
    void MixVoice(Voice& voice, float* dst, unsigned int frames);
    // Wraps a looping voice's position and frees a voice whose data or end delay ran out.
    void FinishVoiceBlock(Voice& voice, bool endsNow);
    void MixDSPVoice(Voice& voice, float* dst, unsigned int begin, unsigned int end);
    // Source frames [first, first + count) as float, at the sound's channel count; false when the
    // voice's data ends inside the range (the rest is silence).
    bool Fetch(Voice& voice, uint64_t first, unsigned int count, float* dst);
    bool FetchDecoded(Voice& voice, uint64_t first, unsigned int count, float* dst);
    void Gains(Voice& voice, float& left, float& right);
    // The cone's gain for the listener at (dx, dy, dz) from the source.
    static float ConeGain(const Voice& voice, float dx, float dy, float dz);
    // How much the voice's motion and the listener's change its pitch.
    double DopplerRatio(const Voice& voice) const;

    System& m_System;
    std::vector<Voice> m_Voices;
    unsigned int m_BlockLength = 1024;
    uint64_t m_Clock = 0;
    std::vector<float> m_Source;
    std::vector<float> m_Scratch;
    std::vector<float> m_VoiceOutput;
    std::vector<uint8_t> m_DecodeBytes;
    // The reverbs the listener hears in this block, and what the 3D voices send them.
    struct HeardReverb
    {
        Reverb* reverb;
        float weight;
    };
    std::vector<HeardReverb> m_HeardReverbs;
    std::vector<float> m_ReverbSend;
    const ChannelGroup* m_MixingMaster = nullptr;
};

// Converts frames of a sample format to floats (8-bit / 128, 16-bit / 32768, 24-bit / 2^23,
// 32-bit / 2^31, float as it is).
void ConvertToFloat(const uint8_t* src, int format, size_t samples, float* dst);
}  // namespace AudioKit
