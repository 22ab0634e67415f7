/*
 * Runs the audio system: it creates and owns sounds, DSP units, reverbs and channel groups, starts
 * voices, and drives the mixer. Init picks an output and starts either SDL's callback or the
 * system's own thread; both reach MixInto, which mixes block by block and lets the recorder
 * follow. m_Lock guards the objects and the mixer's state, while m_ThreadMutex guards only the
 * frame counters and the quit flag shared by Update, Close and the mixer thread. Close stops the
 * output and removes the master group but leaves the caller's objects alive; Release closes first
 * and then deletes them.
 */
#include "Kits/Audio/System.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/Recorder.h"
#include "Kits/Audio/Reverb.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/UserDecoder.h"

namespace AudioKit
{
namespace
{
// One flag per thread, so IsMixerThread answers for its caller. MixerThreadMain sets it once;
// SDL's callback sets it on each call, because SDL owns that thread and gives no earlier place to
// do it.
thread_local bool s_IsMixerThread = false;

// Samples decoded at creation are capped so that a damaged header cannot claim the machine.
constexpr uint64_t kMaxSampleBytes = 1ull << 30;
// DecodeAll grows its buffer by this many frames at a time, because a decoder may not know its
// length in advance.
constexpr unsigned int kDecodeChunkFrames = 16384;

double SteadySeconds()
{
    // The steady clock does not jump when the wall clock is set, so the mixing target derived from
    // it never runs backwards.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A kUnicode name: zero-terminated UTF-16, as UTF-8.
std::string WideNameToUtf8(const char* name)
{
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(name);
    // Each unit is put together from two bytes, low byte first, so the name needs no particular
    // alignment. The end is a unit of zero, not a zero byte: plain ASCII letters have a zero high
    // byte.
    for (;; p += 2)
    {
        uint32_t c = p[0] | (p[1] << 8);
        if (c == 0)
            break;
        // A high surrogate needs a low one after it; without it the name ends here, with what was
        // converted so far. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
        // written below as F0 9F 98 80. The extra step over the low half comes on top of the
        // loop's own.
        if (c >= 0xD800 && c < 0xDC00)
        {
            const uint32_t low = p[2] | (p[3] << 8);
            if (low < 0xDC00 || low >= 0xE000)
                break;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            p += 2;
        }
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Result ReadAll(ByteSource& source, KitBytes& out)
{
    const uint64_t size = source.Size();
    // The buffer is sized before reading, so a source of unknown size is refused. The cap also
    // keeps the size within the 32-bit count that Read takes.
    if (size == ByteSource::kUnknownSize || size > kMaxSampleBytes)
        return size == ByteSource::kUnknownSize ? kErrFileBad : kErrMemory;
    out.resize(static_cast<size_t>(size));
    uint32_t got = 0;
    const Result result = source.Read(out.data(), static_cast<uint32_t>(size), got);
    // One Read must deliver everything. A short read is an error even if the source reported none;
    // only kErrNotReady is passed on as itself, so the caller can tell waiting from a truncated
    // file.
    if (got != size)
        return result == kErrNotReady ? kErrNotReady : kErrFileEOF;
    return kOK;
}

// Appends chunks until a read gives no frames, trimming each chunk to what was really decoded. If
// the decoder fills its chunks, 40000 frames arrive as 16384, 16384 and 7232, and a fourth read of
// 0 ends the loop.
Result DecodeAll(Decoder& decoder, KitBytes& out, uint32_t& frames)
{
    const size_t frameBytes = static_cast<size_t>(decoder.GetFormat().FrameBytes());
    frames = 0;
    for (;;)
    {
        // Checked before growing, with a full chunk counted in, so the buffer never passes the cap
        // even for a moment.
        if (out.size() + kDecodeChunkFrames * frameBytes > kMaxSampleBytes)
            return kErrMemory;
        const size_t old = out.size();
        out.resize(old + kDecodeChunkFrames * frameBytes);
        uint32_t got = 0;
        const Result result = decoder.Read(out.data() + old, kDecodeChunkFrames, got);
        out.resize(old + got * frameBytes);
        frames += got;
        if (got == 0)
        {
            // An error after some frames have come keeps those frames, so a file damaged near its
            // end still plays up to there. kErrNotReady is returned in any case, since more data
            // may follow and the sample would be cut short.
            if (result == kErrNotReady || (frames == 0 && result != kOK && result != kErrFileEOF))
                return result;
            break;
        }
    }
    // Gives back the slack left by growing in chunks, which Sound::GetMemoryUsed would otherwise
    // count.
    out.shrink_to_fit();
    return frames ? kOK : kErrFormat;
}
}  // namespace

bool IsMixerThread()
{
    return s_IsMixerThread;
}

System::System() : m_Mixer(new Mixer(*this)), m_Recorder(new Recorder(*this)) {}

System::~System() = default;

Result System::Create(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = new System;
    return kOK;
}

Result System::Release()
{
    // Ends mixing and frees the voices first, so nothing reads the objects deleted below.
    Close();
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        // A reverb's unit is not deleted with it: CreateDSPByType put the unit in m_DSPs, and the
        // loop over that set deletes it. Plain delete is used instead of the objects' own Release,
        // which would erase from the set being walked.
        for (Reverb* reverb : m_Reverbs)
            delete reverb;
        m_Reverbs.clear();
        for (Sound* sound : m_Sounds)
            delete sound;
        for (DSP* dsp : m_DSPs)
            delete dsp;
        for (ChannelGroup* group : m_Groups)
            delete group;
        m_Sounds.clear();
        m_DSPs.clear();
        m_Groups.clear();
    }
    // The lock's scope ends above because the mutex is a member; it must be unlocked before the
    // system is destroyed.
    delete this;
    return kOK;
}

Result System::SetOutput(OutputType output)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Init reads the output type once, so a later change would have no effect and is refused.
    if (m_Initialized)
        return kErrInitialized;
    if (output != kOutputAutoDetect && output != kOutputNoSound && output != kOutputWavWriter && output != kOutputSdl)
        return kErrInvalidParam;
    m_OutputType = output;
    return kOK;
}

Result System::GetOutput(OutputType* output)
{
    if (!output)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *output = m_OutputType;
    return kOK;
}

Result System::GetNumDrivers(int* count)
{
    if (!count)
        return kErrInvalidParam;
    // The host's silent output is no device; a file or SDL output is one.
    *count = GetOutputSettings().device == OutputDevice::kNone ? 0 : 1;
    return kOK;
}

Result System::GetDriver(int* driver)
{
    if (!driver)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *driver = m_Driver;
    return kOK;
}

Result System::SetDriver(int driver)
{
    int count = 0;
    GetNumDrivers(&count);
    // -1 is accepted and stored as driver 0. Driver 0 can be chosen even when the count is 0, so a
    // silent host does not make the call fail.
    if (driver < -1 || driver >= std::max(count, 1))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Driver = driver < 0 ? 0 : driver;
    return kOK;
}

Result System::GetDriverInfo(int driver, char* name, int nameLength)
{
    if (driver != 0 || !name || nameLength <= 0)
        return kErrInvalidParam;
    const char* text = GetOutputSettings().device == OutputDevice::kSdl ? "SDL audio" : "WAV file";
    // strncpy writes no terminator when the text does not fit, so the last byte is set by hand. A
    // length of 4 turns "WAV file" into "WAV".
    std::strncpy(name, text, static_cast<size_t>(nameLength) - 1);
    name[nameLength - 1] = '\0';
    return kOK;
}

Result System::GetDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency, SpeakerMode* mode)
{
    if (driver != 0)
        return kErrInvalidParam;
    if (caps)
        *caps = kCapsOutputFormatPCM16 | kCapsOutputFormatPCMFloat;
    if (minFrequency)
        *minFrequency = Decoder::kMinFrequency;
    if (maxFrequency)
        *maxFrequency = Decoder::kMaxFrequency;
    if (mode)
        *mode = kSpeakerModeStereo;
    return kOK;
}

Result System::SetSpeakerMode(SpeakerMode mode)
{
    if (mode < kSpeakerModeRaw || mode >= kSpeakerModeCount)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Initialized)
        return kErrInitialized;
    m_SpeakerMode = mode;
    return kOK;
}

Result System::GetSpeakerMode(SpeakerMode* mode)
{
    if (!mode)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *mode = m_SpeakerMode;
    return kOK;
}

Result System::SetDSPBufferSize(unsigned int length, int count)
{
    // The upper limit also keeps the length within SDL's 16-bit samples field, to which Init casts
    // it.
    if (length < 64 || length > 8192 || count < 2 || count > 16)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Initialized)
        return kErrInitialized;
    m_BufferLength = length;
    m_BufferCount = count;
    return kOK;
}

Result System::GetDSPBufferSize(unsigned int* length, int* count)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (length)
        *length = m_BufferLength;
    if (count)
        *count = m_BufferCount;
    return kOK;
}

Result System::SetStreamBufferSize(unsigned int size, TimeUnit unit)
{
    if (size == 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_StreamBufferSize = size;
    m_StreamBufferUnit = unit;
    return kOK;
}

Result System::GetStreamBufferSize(unsigned int* size, TimeUnit* unit)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (size)
        *size = m_StreamBufferSize;
    if (unit)
        *unit = m_StreamBufferUnit;
    return kOK;
}

Result System::SetSoftwareFormat(int rate, SoundFormat format, int outputChannels, int maxInputChannels,
                                 Resampler resampler)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (m_Initialized)
        return kErrInitialized;
    // The mixer's format is fixed, so nothing is stored: the call only confirms a request that
    // matches it. Zero output channels passes too.
    if (rate != kOutputRate || format != kFormatPCM16 || (outputChannels != 0 && outputChannels != kOutputChannels) ||
        maxInputChannels < 1 || maxInputChannels > kMaxInputChannels || resampler != kResamplerLinear)
        return kErrFormat;
    return kOK;
}

Result System::GetSoftwareFormat(int* rate, int* outputChannels, int* maxInputChannels)
{
    if (rate)
        *rate = kOutputRate;
    if (outputChannels)
        *outputChannels = kOutputChannels;
    if (maxInputChannels)
        *maxInputChannels = kMaxInputChannels;
    return kOK;
}

Result System::SetCallback(SystemCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Callback = callback;
    return kOK;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Mixer->rolloffCallback = callback;
    return kOK;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative factors.
    if (!std::isfinite(dopplerScale) || !(distanceFactor > 0.0f) || !std::isfinite(rolloffScale))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Mixer->dopplerScale = dopplerScale;
    m_Mixer->distanceFactor = distanceFactor;
    m_Mixer->rolloffScale = rolloffScale;
    return kOK;
}

Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    // There is one listener, number 0. A null vector leaves that attribute as it was.
    if (listener != 0)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (position)
        m_Mixer->listenerPosition = *position;
    if (velocity)
        m_Mixer->listenerVelocity = *velocity;
    if (forward)
        m_Mixer->listenerForward = *forward;
    if (up)
        m_Mixer->listenerUp = *up;
    return kOK;
}

// Builds the state the mixing thread reads before starting that thread, which is why the thread or
// device comes last. On failure it calls Close, which undoes whatever was set up so far, and Init
// may then be tried again.
Result System::Init(int maxChannels, unsigned int, void*)
{
    if (maxChannels < 1 || maxChannels > static_cast<int>(Mixer::kIndexMask))
        return kErrInvalidParam;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (m_Initialized)
            return kErrInitialized;
        m_Settings = GetOutputSettings();
        // Asking for no sound overrides the host's choice of device; the mixer thread still runs,
        // so time and the DSP clock advance without output.
        if (m_OutputType == kOutputNoSound)
            m_Settings.device = OutputDevice::kNone;
        m_Mixer->SetVoiceCount(maxChannels);
        m_Mixer->SetBlockLength(m_BufferLength);
        m_Mixer->ResetClock();
        m_Master = new ChannelGroup(this, "ChannelGroup master");
        m_Groups.insert(m_Master);
    }
    m_OutputError.clear();
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        m_Recorder->Open(m_Settings.recordDevices, m_Settings.captureDevices);
    }
    if (m_Settings.device == OutputDevice::kWavFile)
    {
        m_Sink = WavFileSink::Open(m_Settings.wavPath, kOutputRate, kOutputChannels);
        if (!m_Sink)
        {
            // The message is built before Close runs, whose own calls could change errno. Close
            // also removes the master group made above, although m_Initialized is not set yet.
            m_OutputError = "the sound file '" + m_Settings.wavPath + "' cannot be written: " + std::strerror(errno);
            ReportOutputFailure(m_OutputError);
            Close();
            return kErrOutputInit;
        }
    }
    m_ClockOrigin = m_Settings.clock ? m_Settings.clock() : SteadySeconds();
    m_TargetSamples = m_MixedSamples = 0;
    // A Close that joined an earlier thread left this flag set; without the reset the new thread
    // would quit at its first check.
    m_ThreadQuit = false;
    m_Initialized = true;
    if (m_Settings.device == OutputDevice::kSdl)
    {
        SDL_AudioSpec want = {}, have = {};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = kOutputChannels;
        want.samples = static_cast<Uint16>(m_BufferLength);
        want.userdata = this;
        // SDL gives a size in bytes: with stereo floats, 4096 bytes are 4096 / (4 * 2) = 512
        // frames. The lambda captures nothing, so it converts to the plain function pointer SDL
        // wants, and the system comes through userdata.
        want.callback = [](void* self, Uint8* stream, int bytes) {
            s_IsMixerThread = true;
            static_cast<System*>(self)->MixInto(reinterpret_cast<float*>(stream),
                                                static_cast<unsigned int>(bytes) / (sizeof(float) * kOutputChannels));
        };
        // With no format changes allowed (the final 0), SDL converts for the hardware itself, so
        // the callback can count on float samples at the rate and channel count asked for.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            (m_SdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0)
        {
            m_OutputError = std::string("SDL opened no audio device: ") + SDL_GetError();
            Close();
            return kErrOutputInit;
        }
        // SDL opens a device paused; callbacks start only here.
        SDL_PauseAudioDevice(m_SdlDevice, 0);
    }
    else
        m_Thread = std::thread(&System::MixerThreadMain, this);
    return kOK;
}

void System::MixInto(float* dst, unsigned int frames)
{
    // Held for the whole request, so calls from other threads take effect between requests, not in
    // the middle of one.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Master)
    {
        // The caller plays or writes the buffer as it is, so it must be filled even when there is
        // no master group to mix.
        std::fill(dst, dst + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
        return;
    }
    while (frames)
    {
        // A request may be longer than a mixer block: 1200 frames with blocks of 512 are mixed as
        // 512, 512 and 176. The recorder follows each block, which keeps recordings in step with
        // the DSP clock.
        const unsigned int n = std::min(frames, m_Mixer->GetBlockLength());
        m_Mixer->MixBlock(*m_Master, dst, n);
        m_Recorder->Fill(n);
        dst += static_cast<size_t>(n) * kOutputChannels;
        frames -= n;
    }
}

// Mixes until m_MixedSamples reaches m_TargetSamples, then waits. With a host clock, Update raises
// the target; without one, this thread wakes about every 5 ms and sets the target from the time
// since Init.
void System::MixerThreadMain()
{
    s_IsMixerThread = true;
    std::vector<float> block(static_cast<size_t>(m_BufferLength) * kOutputChannels);
    std::unique_lock<std::mutex> lock(m_ThreadMutex);
    for (;;)
    {
        if (m_Settings.clock)
            m_ThreadWake.wait(lock, [this] { return m_ThreadQuit || m_TargetSamples > m_MixedSamples; });
        else
        {
            m_ThreadWake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_ThreadQuit; });
            m_TargetSamples = static_cast<uint64_t>((SteadySeconds() - m_ClockOrigin) * kOutputRate);
        }
        if (m_ThreadQuit)
            break;
        // Catches up after a late wake in pieces no longer than the block buffer: 1000 frames
        // behind with a length of 512 gives 512 and then 488. A quit that arrives meanwhile is
        // seen only after this loop, so the frames already due are still written.
        while (m_MixedSamples < m_TargetSamples)
        {
            const unsigned int n =
                static_cast<unsigned int>(std::min<uint64_t>(m_TargetSamples - m_MixedSamples, m_BufferLength));
            // Mixing runs without m_ThreadMutex, so Update and Close are not held up by it, and
            // this thread never holds that mutex and m_Lock together.
            lock.unlock();
            MixInto(block.data(), n);
            if (m_Sink)
                m_Sink->Write(block.data(), n);
            lock.lock();
            m_MixedSamples += n;
        }
        // Wakes an Update that is waiting for its target to be reached.
        m_ThreadDone.notify_all();
    }
}

// With a host clock and no SDL device, moves the mixing target to the host's time and blocks until
// the thread has mixed that far, so output follows the host's time exactly. The caller must not
// hold m_Lock: the mixer thread needs it to finish, and both would wait forever.
Result System::Update()
{
    if (!m_Initialized)
        return kErrUninitialized;
    if (!m_Settings.clock || m_Settings.device == OutputDevice::kSdl)
        return kOK;
    const double elapsed = m_Settings.clock() - m_ClockOrigin;
    // Rounds to the nearest frame, so a product that floating point puts at 799.9999 counts as
    // 800, not 799. A negative time becomes 0, since it cannot be cast to an unsigned count.
    const uint64_t target = elapsed > 0.0 ? static_cast<uint64_t>(std::llround(elapsed * kOutputRate)) : 0;
    std::unique_lock<std::mutex> lock(m_ThreadMutex);
    // A clock that stands still or steps back asks for nothing new; the target only grows.
    if (target <= m_TargetSamples)
        return kOK;
    m_TargetSamples = target;
    m_ThreadWake.notify_all();
    // The quit flag is part of the condition so that a Close on another thread releases this wait.
    m_ThreadDone.wait(lock, [this] { return m_MixedSamples >= m_TargetSamples || m_ThreadQuit; });
    return kOK;
}

// Can be called at any stage, even twice or after a failed Init, because each step checks whether
// there is something to undo. The thread and the device stop first, then the sink they feed, then
// the mixer's state.
Result System::Close()
{
    if (m_Thread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_ThreadMutex);
            m_ThreadQuit = true;
        }
        m_ThreadWake.notify_all();
        m_ThreadDone.notify_all();
        // m_Lock must not be held yet: the thread may be waiting for it in MixInto, and the join
        // would never return. The same goes for closing the SDL device, which waits for a running
        // callback.
        m_Thread.join();
    }
    if (m_SdlDevice)
    {
        SDL_CloseAudioDevice(m_SdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SdlDevice = 0;
    }
    m_Sink.reset();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Recorder->Close();
    m_Mixer->FreeAll();
    if (m_Master)
    {
        // Groups and DSP units that the caller made outlive the master group, so their pointers to
        // it are cleared before it is deleted.
        for (ChannelGroup* group : m_Groups)
        {
            if (group->m_Parent == m_Master)
                group->m_Parent = nullptr;
        }
        for (DSP* dsp : m_Master->m_Chain)
            dsp->m_Group = nullptr;
        m_Groups.erase(m_Master);
        delete m_Master;
        m_Master = nullptr;
    }
    m_Initialized = false;
    return kOK;
}

// Builds a decoder from the user's callbacks, from memory or from a file, then keeps the decoder
// (stream), only the encoded bytes (compressed sample) or the decoded samples. It runs without
// m_Lock, so slow reading and decoding do not stall the mixer; that works because the sound is not
// in m_Sounds yet.
Result System::OpenSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo& info, Sound& sound)
{
    std::unique_ptr<Decoder> decoder;
    // A mode that asks for both a stream and a compressed sample is treated as a stream.
    const bool keepsDecoder = (mode & kCreateStream) != 0;
    const bool compressed = !keepsDecoder && (mode & kCreateCompressedSample) != 0;
    if (mode & kOpenUser)
    {
        if (!BytesPerSample(info.format) || !IsValidChannelsAndRate(info.numChannels, info.defaultFrequency) ||
            info.length == 0)
            return kErrInvalidParam;
        decoder.reset(new UserDecoder(&sound, info));
    }
    else
    {
        std::unique_ptr<ByteSource> source;
        if (mode & (kOpenMemory | kOpenMemoryPoint))
        {
            if (!nameOrData || info.length == 0)
                return kErrInvalidParam;
            // Streams and compressed samples decode later, so they keep their own copy.
            if (keepsDecoder || compressed)
            {
                sound.m_Encoded.assign(reinterpret_cast<const uint8_t*>(nameOrData),
                                       reinterpret_cast<const uint8_t*>(nameOrData) + info.length);
                source.reset(new MemorySource(sound.m_Encoded.data(), sound.m_Encoded.size()));
            }
            else
                source.reset(new MemorySource(reinterpret_cast<const uint8_t*>(nameOrData), info.length));
        }
        else if (info.userOpen)
        {
            if (Result r = UserFileSource::Open(nameOrData, info, source); r != kOK)
                return r;
        }
        else
        {
            if (!nameOrData)
                return kErrInvalidParam;
            const std::string path = (mode & kUnicode) ? WideNameToUtf8(nameOrData) : std::string(nameOrData);
            if (Result r = FileSource::Open(path, info.fileOffset, info.length, source); r != kOK)
                return r;
        }
        // A compressed sample from a file or from user callbacks is read whole, since each channel
        // later opens its own decoder on these bytes. One from memory was already copied above.
        if (compressed && sound.m_Encoded.empty())
        {
            if (Result r = ReadAll(*source, sound.m_Encoded); r != kOK)
                return r;
            source.reset(new MemorySource(sound.m_Encoded.data(), sound.m_Encoded.size()));
        }
        if (Result r = OpenDecoder(std::move(source), info.suggestedSoundType, mode, info, decoder); r != kOK)
            return r;
    }
    sound.m_Format = decoder->GetFormat();
    sound.m_DefaultFrequency = static_cast<float>(sound.m_Format.frequency);
    const bool pcm = sound.m_Format.type == kTypeWAV || sound.m_Format.type == kTypeRaw;
    if (keepsDecoder)
        sound.m_StreamDecoder = std::move(decoder);
    else if (!compressed || pcm)
    {
        uint32_t frames = 0;
        if (Result r = DecodeAll(*decoder, sound.m_Samples, frames); r != kOK)
            return r;
        // Replaces the length the decoder announced with the count really decoded, so a wrong
        // header cannot make the sound seem longer than its samples.
        sound.m_Format.lengthFrames = frames;
        // PCM gains nothing from staying encoded: it is held, and locked, as a sample.
        if (compressed)
        {
            // The decoder reads from m_Encoded, so it goes before those bytes do. Clearing the
            // mode bit makes Lock accept the sound and keeps PlaySound from opening a decoder for
            // it; the swap frees the memory, which clear would keep.
            decoder.reset();
            sound.m_Mode &= ~static_cast<uint32_t>(kCreateCompressedSample);
            KitBytes().swap(sound.m_Encoded);
        }
    }
    return kOK;
}

Result System::CreateSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    if (!sound)
        return kErrInvalidParam;
    *sound = nullptr;
    CreateSoundInfo given;
    if (info)
        given = *info;
    // A caller who names no loop bit gets a sound that does not loop.
    if (!(mode & (kLoopOff | kLoopNormal)))
        mode |= kLoopOff;
    std::unique_ptr<Sound> made(new Sound(this, mode));
    // Kept in the sound because Sound::OpenDecoder needs the same information again for each
    // channel.
    made->m_Info = given;
    made->m_UserData = given.userData;
    Result result = kOK;
    try
    {
        result = OpenSound(nameOrData, mode, given, *made);
    }
    catch (const std::bad_alloc&)
    {
        // Sample buffers can be large, so running out of memory while opening is reported as a
        // result. The half-built sound is freed by its unique_ptr, and the caller's pointer stays
        // null.
        result = kErrMemory;
    }
    if (result != kOK)
        return result;
    // Taken only now, to publish the finished sound.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *sound = made.release();
    m_Sounds.insert(*sound);
    return kOK;
}

Result System::CreateDSP(const DSPDescription& description, DSP** dsp)
{
    if (!dsp || !description.read)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *dsp = new DSP(this, kDSPTypeUnknown, &description);
    m_DSPs.insert(*dsp);
    return kOK;
}

Result System::CreateDSPByType(DSPType type, DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = nullptr;
    switch (type)
    {
        // Only these units are built in; other types are refused before anything is allocated.
        case kDSPTypeLowPass:
        case kDSPTypeHighPass:
        case kDSPTypeEcho:
        case kDSPTypeDistortion:
        case kDSPTypeChorus:
        case kDSPTypeSfxReverb: break;
        default: return kErrUnsupported;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *dsp = new DSP(this, type, nullptr);
    m_DSPs.insert(*dsp);
    return kOK;
}

Result System::GetRecordNumDrivers(int* count)
{
    if (!count)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *count = m_Recorder->GetCount();
    return kOK;
}

Result System::GetRecordDriverInfo(int driver, char* name, int nameLength)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->GetInfo(driver, name, nameLength);
}

Result System::GetRecordDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->GetCaps(driver, caps, minFrequency, maxFrequency);
}

Result System::RecordStart(int driver, Sound* sound, bool loop)
{
    // The recorder does no locking of the system itself. MixInto runs Recorder::Fill under this
    // lock, so the record calls take it to keep off a driver that is being filled.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->Start(driver, sound, loop);
}

Result System::RecordStop(int driver)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->Stop(driver);
}

Result System::IsRecording(int driver, bool* recording)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->IsRecording(driver, recording);
}

Result System::GetRecordPosition(int driver, unsigned int* position)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Recorder->GetPosition(driver, position);
}

Result System::CreateReverb(Reverb** reverb)
{
    if (!reverb)
        return kErrInvalidParam;
    *reverb = nullptr;
    DSP* unit = nullptr;
    // The unit is registered in m_DSPs like one the caller made, so System::Release finds it
    // there.
    const Result result = CreateDSPByType(kDSPTypeSfxReverb, &unit);
    if (result != kOK)
        return result;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *reverb = new Reverb(this, unit);
    m_Reverbs.insert(*reverb);
    return kOK;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // The new group hangs under the master group, which exists only between Init and Close.
    if (!m_Initialized)
        return kErrUninitialized;
    ChannelGroup* made = new ChannelGroup(this, name);
    m_Groups.insert(made);
    m_Master->AddGroup(made);
    *group = made;
    return kOK;
}

Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    *group = m_Master;
    return m_Master ? kOK : kErrUninitialized;
}

Result System::PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    if (!sound || !channel || channelIndex != kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    // A stream has one read position: a new play takes it from the old channel.
    if (sound->IsStream())
    {
        // Freed before Allocate, so the old voice's slot is available again and two voices never
        // read from the one decoder. Find gives null when that channel has already ended.
        if (Voice* old = m_Mixer->Find(sound->m_StreamChannel.GetId()))
            m_Mixer->Free(*old);
    }
    uint32_t id = 0;
    Voice* voice = m_Mixer->Allocate(sound->m_DefaultPriority, id);
    if (!voice)
        return kErrChannelAlloc;
    // The lock is held since before Allocate, so the mixer cannot meet a voice that is only partly
    // filled in.
    voice->sound = sound;
    voice->group = m_Master;
    voice->paused = paused;
    voice->volume = sound->m_DefaultVolume;
    voice->pan = sound->m_DefaultPan;
    voice->frequency = sound->m_DefaultFrequency;
    voice->priority = sound->m_DefaultPriority;
    voice->mode = sound->m_Mode & (kLoopOff | kLoopNormal | kMode2D | kMode3D | kCustomRolloff3D);
    if (sound->IsStream())
    {
        voice->decoder = sound->m_StreamDecoder.get();
        // A stream that cannot seek plays on from where it is.
        voice->decoder->Seek(0);
        // Remembered so that the next play of this stream can find and free this voice.
        sound->m_StreamChannel = Channel(this, id);
    }
    else if (sound->m_Mode & kCreateCompressedSample)
    {
        if (Result r = sound->OpenDecoder(voice->ownDecoder); r != kOK)
        {
            // Without this the voice would stay allocated with no decoder and no handle to stop it
            // by.
            m_Mixer->Free(*voice);
            return r;
        }
        // The voice owns this decoder through ownDecoder, while a stream's decoder belongs to the
        // sound; decoder is the plain pointer used for either. A decoded sample sets neither.
        voice->decoder = voice->ownDecoder.get();
    }
    *channel = Channel(this, id);
    return kOK;
}

Result System::PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel* channel)
{
    if (!dsp || !channel || channelIndex != kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Initialized)
        return kErrUninitialized;
    uint32_t id = 0;
    Voice* voice = m_Mixer->Allocate(kDefaultPriority, id);
    if (!voice)
        return kErrChannelAlloc;
    // Takes the unit out of where it was connected, so it is not run both there and as this
    // voice's source.
    dsp->Remove();
    voice->dsp = dsp;
    voice->group = m_Master;
    voice->paused = paused;
    voice->frequency = static_cast<float>(kOutputRate);
    *channel = Channel(this, id);
    return kOK;
}

Result System::GetDSPClock(unsigned int* hi, unsigned int* lo)
{
    if (!hi || !lo)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Reads the clock once and splits it, so both halves belong to the same moment: a clock of
    // 4294967301 gives 1 in the high half and 5 in the low one.
    const uint64_t clock = m_Mixer->GetClock();
    *hi = static_cast<unsigned int>(clock >> 32);
    *lo = static_cast<unsigned int>(clock);
    return kOK;
}

void System::ForgetSound(Sound* sound)
{
    // The Forget calls only drop the system's pointers; the object's own Release does the delete.
    // A sound also ends its recording here, because the recorder would otherwise go on writing
    // into freed memory.
    m_Recorder->Forget(sound);
    m_Sounds.erase(sound);
}

void System::ForgetGroup(ChannelGroup* group)
{
    m_Groups.erase(group);
}

void System::ForgetDSP(DSP* dsp)
{
    m_DSPs.erase(dsp);
}

void System::ForgetReverb(Reverb* reverb)
{
    m_Reverbs.erase(reverb);
}
}  // namespace AudioKit
