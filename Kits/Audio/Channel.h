#pragma once
// A playing voice, handed out by System::PlaySound and System::PlayDSP as a checked handle: once
// the voice ends (its sound ran out, it was stopped, or the system closed) every call on the old
// handle answers kErrInvalidHandle. A default handle is null and answers the same.

#include <cstdint>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/WaveHistory.h"

namespace AudioKit
{
class ChannelGroup;
class System;

enum DelayType
{
    kDelayDspClockStart = 0,
    kDelayDspClockEnd = 1,
};

class Channel
{
public:
    Channel() = default;
    Channel(System* system, uint32_t id) : m_System(system), m_Id(id) {}

    bool IsNull() const { return m_Id == 0; }
    uint32_t GetId() const { return m_Id; }
    bool operator==(const Channel& other) const { return m_System == other.m_System && m_Id == other.m_Id; }
    bool operator!=(const Channel& other) const { return !(*this == other); }

    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused);
    Result IsPlaying(bool* playing);
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    Result SetFrequency(float frequency);
    Result GetFrequency(float* frequency);
    Result SetPan(float pan);
    Result SetMute(bool mute);
    Result SetPriority(int priority);
    // Counted in mixer-clock ticks (output samples) since the system started.
    Result SetDelay(DelayType type, unsigned int hi, unsigned int lo);
    Result GetDelay(DelayType type, unsigned int* hi, unsigned int* lo);
    Result SetPosition(unsigned int position, TimeUnit unit);
    Result GetPosition(unsigned int* position, TimeUnit unit);
    Result SetReverbProperties(const ReverbChannelProperties& properties);
    Result GetReverbProperties(ReverbChannelProperties* properties);
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result Set3DConeOrientation(const Vector& orientation);
    Result Set3DSpread(float angle);
    Result Set3DPanLevel(float level);
    Result Set3DDopplerLevel(float level);
    Result GetCurrentSound(Sound** sound);
    // Loop (kLoopOff, kLoopNormal) and kMode2D / kMode3D bits.
    Result SetMode(uint32_t mode);
    Result GetMode(uint32_t* mode);
    // The voice's last `count` output samples of one output channel (0 left, 1 right), oldest
    // first; up to kMaxWaveSamples. The voice keeps them from the first request on, so a first
    // request answers silence.
    static constexpr int kMaxWaveSamples = WaveHistory::kMaxSamples;
    Result GetWaveData(float* samples, int count, int channelOffset);
    // Magnitudes of `count` frequency bands (a power of two from 64 to 8192) from 0 to half the
    // output rate, over the last 2 x count output samples of the channel.
    Result GetSpectrum(float* bands, int count, int channelOffset, FFTWindow window);
    Result SetUserData(void* data);
    Result GetUserData(void** data);

private:
    System* m_System = nullptr;
    uint32_t m_Id = 0;
};
}  // namespace AudioKit
