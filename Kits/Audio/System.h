#pragma once
// The audio kit's system object: output and driver selection, the software mixer (float, the
// output rate and two channels), sounds, channels, channel groups, DSP units and the DSP clock.
//
// Threads: every call may come from any thread and takes the system's lock; the mixer holds the
// same lock while it mixes a block, so a call never sees a half-mixed state and a release never
// frees what the mixer is using. The mixer runs on a kit thread (its own, or SDL's audio
// callback) and calls the rolloff callback, custom DSP read callbacks and PCM read callbacks of
// streamed user sounds from there, with the lock held; the lock is recursive so that such a
// callback may call the kit.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/AudioOutput.h"
#include "Kits/Audio/Channel.h"

namespace AudioKit
{
class ChannelGroup;
class DSP;
class Mixer;
class Recorder;
class Reverb;
class Sound;

// True on the thread that is mixing (the kit's mixer thread or SDL's audio callback).
bool IsMixerThread();

class System
{
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;
    static constexpr unsigned int kDefaultBufferLength = 1024;
    static constexpr int kMaxInputChannels = 8;
    // Of a new voice: 0 matters most, 256 least.
    static constexpr int kDefaultPriority = 128;

    static Result Create(System** system);
    // Closes first.
    Result Release();

    // Before Init.
    Result SetOutput(OutputType output);
    Result GetOutput(OutputType* output);
    Result GetNumDrivers(int* count);
    Result GetDriver(int* driver);
    Result SetDriver(int driver);
    Result GetDriverInfo(int driver, char* name, int nameLength);
    Result GetDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency, SpeakerMode* mode);
    Result SetSpeakerMode(SpeakerMode mode);
    Result GetSpeakerMode(SpeakerMode* mode);
    Result SetDSPBufferSize(unsigned int length, int count);
    Result GetDSPBufferSize(unsigned int* length, int* count);
    Result SetStreamBufferSize(unsigned int size, TimeUnit unit);
    Result GetStreamBufferSize(unsigned int* size, TimeUnit* unit);
    // Before Init. The mixer has one format, 16-bit output at kOutputRate through the linear
    // resampler, with kOutputChannels channels (0 picks them) and up to kMaxInputChannels per
    // sound: anything else is refused with kErrFormat.
    Result SetSoftwareFormat(int rate, SoundFormat format, int outputChannels, int maxInputChannels,
                             Resampler resampler);
    Result GetSoftwareFormat(int* rate, int* outputChannels, int* maxInputChannels);

    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);

    // maxChannels voices at most; driverData is the platform's record and is not read here.
    Result Init(int maxChannels, unsigned int flags, void* driverData);
    // Stops every channel, releases groups and units; the system object stays for another Init.
    Result Close();
    // Headless: mixes up to the output clock's time and returns when that is done.
    Result Update();

    Result CreateSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result CreateStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        return CreateSound(nameOrData, mode | kCreateStream, info, sound);
    }
    Result CreateDSP(const DSPDescription& description, DSP** dsp);
    Result CreateDSPByType(DSPType type, DSP** dsp);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    // A 3D reverb, active, at the origin with the default environment.
    Result CreateReverb(Reverb** reverb);
    Result GetMasterChannelGroup(ChannelGroup** group);

    // Only kChannelFree is accepted as the index.
    Result PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel);
    Result PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel* channel);
    // The record drivers of the output settings, from Init to Close.
    Result GetRecordNumDrivers(int* count);
    Result GetRecordDriverInfo(int driver, char* name, int nameLength);
    Result GetRecordDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency);
    Result RecordStart(int driver, Sound* sound, bool loop);
    Result RecordStop(int driver);
    Result IsRecording(int driver, bool* recording);
    Result GetRecordPosition(int driver, unsigned int* position);

    // Output samples mixed since Init.
    Result GetDSPClock(unsigned int* hi, unsigned int* lo);

    bool IsInitialized() const { return m_Initialized; }
    // Why the last Init could not open its output (the device's or the file's own words); empty
    // when it could.
    const std::string& GetOutputError() const { return m_OutputError; }
    std::recursive_mutex& GetLock() { return m_Lock; }
    Mixer& GetMixer() { return *m_Mixer; }
    // Mixer side, with the lock held.
    const std::set<Reverb*>& GetReverbs() const { return m_Reverbs; }

    // Mixes frames into dst (interleaved stereo) on the calling thread, which is the mixer's;
    // for SDL's callback and for the kit's own thread.
    void MixInto(float* dst, unsigned int frames);

private:
    friend class Sound;
    friend class ChannelGroup;
    friend class DSP;
    friend class Reverb;

    System();
    ~System();
    void StartOutput();
    void StopOutput();
    void MixerThreadMain();
    Result OpenSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo& info, Sound& sound);
    void ForgetSound(Sound* sound);
    void ForgetGroup(ChannelGroup* group);
    void ForgetDSP(DSP* dsp);
    void ForgetReverb(Reverb* reverb);

    std::recursive_mutex m_Lock;
    std::unique_ptr<Mixer> m_Mixer;
    std::unique_ptr<Recorder> m_Recorder;
    bool m_Initialized = false;
    OutputType m_OutputType = kOutputAutoDetect;
    OutputSettings m_Settings;
    std::string m_OutputError;
    int m_Driver = 0;
    SpeakerMode m_SpeakerMode = kSpeakerModeStereo;
    unsigned int m_BufferLength = kDefaultBufferLength;
    int m_BufferCount = 4;
    unsigned int m_StreamBufferSize = 16384;
    TimeUnit m_StreamBufferUnit = kTimeUnitPCMBytes;
    SystemCallback m_Callback = nullptr;

    std::set<Sound*> m_Sounds;
    std::set<ChannelGroup*> m_Groups;
    std::set<DSP*> m_DSPs;
    std::set<Reverb*> m_Reverbs;
    ChannelGroup* m_Master = nullptr;

    // Output and pacing.
    std::unique_ptr<AudioSink> m_Sink;
    uint32_t m_SdlDevice = 0;
    std::thread m_Thread;
    std::mutex m_ThreadMutex;
    std::condition_variable m_ThreadWake;
    std::condition_variable m_ThreadDone;
    bool m_ThreadQuit = false;
    double m_ClockOrigin = 0.0;
    uint64_t m_TargetSamples = 0;
    uint64_t m_MixedSamples = 0;
};
}  // namespace AudioKit
