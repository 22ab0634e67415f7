/*
 * Presents WAV files and SDL capture devices as one list of recording drivers and writes their
 * audio into mono target sounds. Open builds the list, Start checks a target and attaches it to a
 * driver, and Fill then moves the samples in. Files are resampled in step with the mixer's output,
 * while capture devices deliver on SDL's thread into a locked queue that Fill empties. A driver
 * records for as long as its target is set.
 */
#include "Kits/Audio/Recorder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
// Gives each PCM format a bit of its own; other formats have none.
unsigned int CapsOf(SoundFormat format)
{
    switch (format)
    {
        case kFormatPCM8: return 0x8;
        case kFormatPCM16: return 0x10;
        case kFormatPCM24: return 0x20;
        case kFormatPCM32: return 0x40;
        case kFormatPCMFloat: return 0x80;
        default: return 0;
    }
}
}  // namespace

void Recorder::Open(const std::vector<RecordDevice>& devices, bool captureDevices)
{
    Close();
    for (const RecordDevice& device : devices)
    {
        Driver driver;
        driver.device = device;
        driver.error = m_System.CreateSound(device.wavPath.c_str(), kSoftware | kMode2D | kCreateSample, nullptr,
                                            &driver.data);
        // A device whose file failed to load is still listed, so the indices stay put. Its data is
        // null, and GetCaps and Start return the stored error.
        m_Drivers.push_back(std::move(driver));
    }
    // Without SDL's audio there is nothing to capture from: only the files are listed.
    if (!captureDevices || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    m_CaptureStarted = true;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i)
    {
        Driver driver;
        const char* name = SDL_GetAudioDeviceName(i, 1);
        driver.device.name = name ? name : "";
        driver.capture = true;
        // The queue lives on the heap because SDL keeps its address, which must not change when
        // the Driver itself is moved into the vector.
        driver.queue.reset(new CaptureQueue());
        m_Drivers.push_back(std::move(driver));
    }
}

void Recorder::Close()
{
    for (Driver& driver : m_Drivers)
    {
        // Closes the capture device before clear() frees the queue that its callback writes to.
        EndRecording(driver);
        if (driver.data)
            driver.data->Release();
    }
    m_Drivers.clear();
    if (m_CaptureStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_CaptureStarted = false;
}

void Recorder::EndRecording(Driver& d)
{
    d.target = nullptr;
    // Closing waits for a running callback, and that callback takes the queue's lock, so this must
    // not be called with that lock held.
    if (d.captureDevice)
        SDL_CloseAudioDevice(d.captureDevice);
    d.captureDevice = 0;
}

void Recorder::Captured(void* queue, uint8_t* bytes, int length)
{
    CaptureQueue& q = *static_cast<CaptureQueue*>(queue);
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes);
    std::lock_guard<std::mutex> lock(q.lock);
    // Taking the minimum first keeps the unsigned subtraction from wrapping. Once the queue is
    // full, new samples are dropped and the older ones kept.
    const size_t room = q.limit - std::min(q.limit, q.samples.size());
    const size_t count = std::min(static_cast<size_t>(length) / sizeof(int16_t), room);
    q.samples.insert(q.samples.end(), samples, samples + count);
}

Result Recorder::GetInfo(int driver, char* name, int nameLength) const
{
    if (!Valid(driver) || !name || nameLength < 1)
        return kErrInvalidParam;
    const std::string& full = m_Drivers[driver].device.name;
    // Leaves room for the terminator: a nameLength of 8 keeps the first 7 bytes of a longer name.
    const size_t count = std::min(full.size(), static_cast<size_t>(nameLength - 1));
    std::memcpy(name, full.data(), count);
    name[count] = '\0';
    return kOK;
}

Result Recorder::GetCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency) const
{
    if (!Valid(driver))
        return kErrInvalidParam;
    const Driver& d = m_Drivers[driver];
    if (d.capture)
    {
        if (caps)
            *caps = CapsOf(kFormatPCM16);
        if (minFrequency)
            *minFrequency = kMinCaptureRate;
        if (maxFrequency)
            *maxFrequency = kMaxCaptureRate;
        return kOK;
    }
    if (!d.data)
        return d.error;
    const DecodedFormat& format = d.data->GetDecodedFormat();
    if (caps)
        *caps = CapsOf(format.format);
    if (minFrequency)
        *minFrequency = format.frequency;
    if (maxFrequency)
        *maxFrequency = format.frequency;
    return kOK;
}

Result Recorder::Start(int driver, Sound* sound, bool loop)
{
    if (!Valid(driver) || !sound)
        return kErrInvalidParam;
    Driver& d = m_Drivers[driver];
    if (!d.capture && !d.data)
        return d.error;
    const DecodedFormat& target = sound->GetDecodedFormat();
    const SoundFormat format = d.capture ? kFormatPCM16 : d.data->GetDecodedFormat().format;
    // Samples are copied without converting their format, and Fill does not check the buffer's
    // size, so both are settled here. A 16-bit target of 44100 frames needs at least 88200 bytes.
    if (target.channels != 1 || target.format != format || target.lengthFrames == 0 ||
        target.lengthFrames == DecodedFormat::kUnknownLength ||
        sound->GetSamples().size() < static_cast<size_t>(target.lengthFrames) * target.FrameBytes() ||
        (d.capture && (target.frequency < kMinCaptureRate || target.frequency > kMaxCaptureRate)))
        return kErrFormat;
    // Comes before the queue is emptied, so the old device cannot add samples to the new
    // recording.
    EndRecording(d);
    if (d.capture)
    {
        {
            std::lock_guard<std::mutex> lock(d.queue->lock);
            d.queue->samples.clear();
            // A second's worth waits for the mixer at most.
            d.queue->limit = static_cast<size_t>(target.frequency);
        }
        SDL_AudioSpec want = {}, have = {};
        want.freq = target.frequency;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        want.callback = &Recorder::Captured;
        want.userdata = d.queue.get();
        // With no allowed changes, SDL converts to the requested rate, format and channel count,
        // so have needs no check. If opening fails, target is still null and the driver is not
        // recording.
        d.captureDevice = SDL_OpenAudioDevice(d.device.name.c_str(), 1, &want, &have, 0);
        if (d.captureDevice == 0)
            return kErrOutputInit;
        // SDL opens devices paused; capture begins here.
        SDL_PauseAudioDevice(d.captureDevice, 0);
    }
    d.target = sound;
    d.loop = loop;
    d.readPosition = 0;
    d.writePosition = 0;
    d.mixed = 0;
    d.filled = 0;
    return kOK;
}

Result Recorder::Stop(int driver)
{
    if (!Valid(driver))
        return kErrInvalidParam;
    EndRecording(m_Drivers[driver]);
    return kOK;
}

Result Recorder::IsRecording(int driver, bool* recording) const
{
    if (!Valid(driver) || !recording)
        return kErrInvalidParam;
    *recording = m_Drivers[driver].target != nullptr;
    return kOK;
}

Result Recorder::GetPosition(int driver, unsigned int* position) const
{
    if (!Valid(driver) || !position)
        return kErrInvalidParam;
    *position = m_Drivers[driver].writePosition;
    return kOK;
}

// Steps past the sample just written. With 100 frames, moving on from 99 wraps to 0 when looping.
// Otherwise the position stays at 100 and target becomes null, so a caller must stop writing as
// soon as this returns false.
bool Recorder::Advance(Driver& d)
{
    if (++d.writePosition < d.target->GetDecodedFormat().lengthFrames)
        return true;
    if (d.loop)
    {
        d.writePosition = 0;
        return true;
    }
    d.target = nullptr;
    return false;
}

void Recorder::Fill(unsigned int frames)
{
    for (Driver& d : m_Drivers)
    {
        if (!d.target)
            continue;
        if (d.capture)
            FillFromCapture(d);
        else
            FillFromFile(d, frames);
    }
}

void Recorder::FillFromFile(Driver& d, unsigned int frames)
{
    const DecodedFormat& source = d.data->GetDecodedFormat();
    const uint64_t targetRate = static_cast<uint64_t>(d.target->GetDecodedFormat().frequency);
    if (targetRate == 0)
        return;
    const size_t sampleBytes = BytesPerSample(source.format);
    const size_t sourceFrameBytes = source.FrameBytes();
    // Source frames per target frame in 32.32 fixed point. From 22050 Hz to 44100 Hz the step is
    // one half, so each source frame is written twice; nothing is interpolated.
    const uint64_t step = (static_cast<uint64_t>(source.frequency) << 32) / targetRate;
    d.mixed += frames;
    // Works from the running total so that rounding does not add up. At a third of the output
    // rate, blocks of 1024 frames yield 341, 341 and 342 samples, exactly 1024 for 3072 mixed
    // frames.
    const uint64_t due = d.mixed * targetRate / System::kOutputRate;
    const uint64_t count = due - d.filled;
    d.filled = due;
    const uint8_t* from = d.data->GetSamples().data();
    uint8_t* to = d.target->m_Samples.data();
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint64_t frame = d.readPosition >> 32;
        uint8_t* out = to + static_cast<size_t>(d.writePosition) * sampleBytes;
        // Copies only the first channel, since the target is mono. Past the end of the file the
        // recording goes on with silence.
        if (frame < source.lengthFrames)
            std::memcpy(out, from + frame * sourceFrameBytes, sampleBytes);
        else
            std::memset(out, 0, sampleBytes);
        d.readPosition += step;
        if (!Advance(d))
            return;
    }
}

// A full one-pass recording drops the rest; its device stays open, unheard, until the
// recording is stopped or another starts (SDL is not called from the mixer).
void Recorder::FillFromCapture(Driver& d)
{
    // Keeps SDL's callback from appending while the queue is read and cleared.
    std::lock_guard<std::mutex> lock(d.queue->lock);
    int16_t* to = reinterpret_cast<int16_t*>(d.target->m_Samples.data());
    for (int16_t sample : d.queue->samples)
    {
        to[d.writePosition] = sample;
        if (!Advance(d))
            break;
    }
    d.queue->samples.clear();
}

void Recorder::Forget(const Sound* sound)
{
    // Fill writes straight into a target's samples, so a sound has to be forgotten before it is
    // destroyed. Several drivers may share one target, so the search does not stop at the first.
    for (Driver& d : m_Drivers)
    {
        if (d.target == sound)
            EndRecording(d);
    }
}
}  // namespace AudioKit
