#include "Kits/Audio/Channel.h"

#include <cmath>
#include <vector>

#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
// Runs the operation on the live voice under the system's lock; a stale handle answers
// kErrInvalidHandle.
template <class Operation>
Result WithVoice(System* system, uint32_t id, Operation operation)
{
    if (!system || id == 0)
        return kErrInvalidHandle;
    std::lock_guard<std::recursive_mutex> lock(system->GetLock());
    Voice* voice = system->GetMixer().Find(id);
    if (!voice)
        return kErrInvalidHandle;
    return operation(*voice);
}

uint64_t Combine(unsigned int hi, unsigned int lo)
{
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

int SoundRate(const Voice& voice)
{
    return voice.sound && voice.sound->GetDecodedFormat().frequency > 0 ? voice.sound->GetDecodedFormat().frequency
                                                                         : System::kOutputRate;
}
}  // namespace

Result Channel::Stop()
{
    return WithVoice(m_System, m_Id, [this](Voice& voice) {
        m_System->GetMixer().Free(voice);
        return kOK;
    });
}

Result Channel::SetPaused(bool paused)
{
    return WithVoice(m_System, m_Id, [paused](Voice& voice) {
        voice.paused = paused;
        return kOK;
    });
}

Result Channel::GetPaused(bool* paused)
{
    if (!paused)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [paused](Voice& voice) {
        *paused = voice.paused;
        return kOK;
    });
}

Result Channel::IsPlaying(bool* playing)
{
    if (!playing)
        return kErrInvalidParam;
    *playing = false;
    return WithVoice(m_System, m_Id, [playing](Voice&) {
        *playing = true;
        return kOK;
    });
}

Result Channel::SetVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [volume](Voice& voice) {
        voice.volume = volume;
        return kOK;
    });
}

Result Channel::GetVolume(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [volume](Voice& voice) {
        *volume = voice.volume;
        return kOK;
    });
}

Result Channel::SetFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [frequency](Voice& voice) {
        voice.frequency = frequency;
        return kOK;
    });
}

Result Channel::GetFrequency(float* frequency)
{
    if (!frequency)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [frequency](Voice& voice) {
        *frequency = voice.frequency;
        return kOK;
    });
}

Result Channel::SetPan(float pan)
{
    if (!std::isfinite(pan))
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [pan](Voice& voice) {
        voice.pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        return kOK;
    });
}

Result Channel::SetMute(bool mute)
{
    return WithVoice(m_System, m_Id, [mute](Voice& voice) {
        voice.mute = mute;
        return kOK;
    });
}

Result Channel::SetPriority(int priority)
{
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [priority](Voice& voice) {
        voice.priority = priority;
        return kOK;
    });
}

Result Channel::SetDelay(DelayType type, unsigned int hi, unsigned int lo)
{
    return WithVoice(m_System, m_Id, [type, hi, lo](Voice& voice) {
        (type == kDelayDspClockStart ? voice.startTick : voice.endTick) = Combine(hi, lo);
        return kOK;
    });
}

Result Channel::GetDelay(DelayType type, unsigned int* hi, unsigned int* lo)
{
    if (!hi || !lo)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [type, hi, lo](Voice& voice) {
        const uint64_t tick = type == kDelayDspClockStart ? voice.startTick : voice.endTick;
        *hi = static_cast<unsigned int>(tick >> 32);
        *lo = static_cast<unsigned int>(tick);
        return kOK;
    });
}

Result Channel::SetPosition(unsigned int position, TimeUnit unit)
{
    return WithVoice(m_System, m_Id, [position, unit](Voice& voice) {
        if (!voice.sound)
            return kOK;
        const DecodedFormat& format = voice.sound->GetDecodedFormat();
        uint64_t frame = position;
        if (unit == kTimeUnitMs)
            frame = static_cast<uint64_t>(position) * SoundRate(voice) / 1000;
        else if (unit == kTimeUnitPCMBytes)
            frame = format.FrameBytes() ? position / format.FrameBytes() : 0;
        else if (unit != kTimeUnitPCM)
            return kErrInvalidParam;
        if (format.lengthFrames != DecodedFormat::kUnknownLength && frame >= format.lengthFrames)
            return kErrInvalidPosition;
        voice.position = frame << 32;
        return kOK;
    });
}

Result Channel::GetPosition(unsigned int* position, TimeUnit unit)
{
    if (!position)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [position, unit](Voice& voice) {
        const uint64_t frame = voice.position >> 32;
        if (unit == kTimeUnitMs)
            *position = static_cast<unsigned int>(frame * 1000 / SoundRate(voice));
        else if (unit == kTimeUnitPCMBytes)
            *position = static_cast<unsigned int>(frame * (voice.sound ? voice.sound->GetDecodedFormat().FrameBytes() : 0));
        else if (unit == kTimeUnitPCM)
            *position = static_cast<unsigned int>(frame);
        else
            return kErrInvalidParam;
        return kOK;
    });
}

Result Channel::SetReverbProperties(const ReverbChannelProperties& properties)
{
    return WithVoice(m_System, m_Id, [&properties](Voice& voice) {
        voice.reverb = properties;
        return kOK;
    });
}

Result Channel::GetReverbProperties(ReverbChannelProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [properties](Voice& voice) {
        *properties = voice.reverb;
        return kOK;
    });
}

Result Channel::SetChannelGroup(ChannelGroup* group)
{
    return WithVoice(m_System, m_Id, [this, group](Voice& voice) {
        ChannelGroup* target = group;
        if (!target)
            m_System->GetMasterChannelGroup(&target);
        voice.group = target;
        return kOK;
    });
}

Result Channel::GetChannelGroup(ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [group](Voice& voice) {
        *group = voice.group;
        return kOK;
    });
}

Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
{
    return WithVoice(m_System, m_Id, [position, velocity](Voice& voice) {
        if (position)
            voice.position3D = *position;
        if (velocity)
            voice.velocity3D = *velocity;
        return kOK;
    });
}

Result Channel::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [minDistance, maxDistance](Voice& voice) {
        voice.minDistance = minDistance;
        voice.maxDistance = maxDistance;
        return kOK;
    });
}

Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    return WithVoice(m_System, m_Id, [=](Voice& voice) {
        voice.coneInside = insideAngle;
        voice.coneOutside = outsideAngle;
        voice.coneOutsideVolume = outsideVolume;
        return kOK;
    });
}

Result Channel::Set3DConeOrientation(const Vector& orientation)
{
    return WithVoice(m_System, m_Id, [&orientation](Voice& voice) {
        voice.coneOrientation = orientation;
        return kOK;
    });
}

Result Channel::Set3DSpread(float angle)
{
    return WithVoice(m_System, m_Id, [angle](Voice& voice) {
        voice.spread = angle;
        return kOK;
    });
}

Result Channel::Set3DPanLevel(float level)
{
    if (!(level >= 0.0f && level <= 1.0f))
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [level](Voice& voice) {
        voice.panLevel = level;
        return kOK;
    });
}

Result Channel::Set3DDopplerLevel(float level)
{
    return WithVoice(m_System, m_Id, [level](Voice& voice) {
        voice.dopplerLevel = level;
        return kOK;
    });
}

Result Channel::GetCurrentSound(Sound** sound)
{
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    return WithVoice(m_System, m_Id, [sound](Voice& voice) {
        *sound = voice.sound;
        return kOK;
    });
}

Result Channel::SetMode(uint32_t mode)
{
    return WithVoice(m_System, m_Id, [mode](Voice& voice) {
        if (mode & (kLoopOff | kLoopNormal))
            voice.mode = (voice.mode & ~(kLoopOff | kLoopNormal)) | (mode & (kLoopOff | kLoopNormal));
        if (mode & (kMode2D | kMode3D))
            voice.mode = (voice.mode & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
        return kOK;
    });
}

Result Channel::GetMode(uint32_t* mode)
{
    if (!mode)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [mode](Voice& voice) {
        *mode = voice.mode;
        return kOK;
    });
}


Result Channel::GetWaveData(float* samples, int count, int channelOffset)
{
    return WithVoice(m_System, m_Id, [=](Voice& voice) { return voice.wave.Read(samples, count, channelOffset); });
}

Result Channel::GetSpectrum(float* bands, int count, int channelOffset, FFTWindow window)
{
    return WithVoice(m_System, m_Id,
                     [=](Voice& voice) { return voice.wave.Spectrum(bands, count, channelOffset, window); });
}

Result Channel::SetUserData(void* data)
{
    return WithVoice(m_System, m_Id, [data](Voice& voice) {
        voice.userData = data;
        return kOK;
    });
}

Result Channel::GetUserData(void** data)
{
    if (!data)
        return kErrInvalidParam;
    return WithVoice(m_System, m_Id, [data](Voice& voice) {
        *data = voice.userData;
        return kOK;
    });
}
}  // namespace AudioKit
