#include "Kits/Audio/Recorder.h"

#include <algorithm>
#include <cstring>

#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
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

void Recorder::Open(const std::vector<RecordDevice>& devices)
{
    Close();
    for (const RecordDevice& device : devices)
    {
        Driver driver;
        driver.device = device;
        driver.error = m_System.CreateSound(device.wavPath.c_str(), kSoftware | kMode2D | kCreateSample, nullptr,
                                            &driver.data);
        m_Drivers.push_back(driver);
    }
}

void Recorder::Close()
{
    for (Driver& driver : m_Drivers)
    {
        if (driver.data)
            driver.data->Release();
    }
    m_Drivers.clear();
}

Result Recorder::GetInfo(int driver, char* name, int nameLength) const
{
    if (!Valid(driver) || !name || nameLength < 1)
        return kErrInvalidParam;
    const std::string& full = m_Drivers[driver].device.name;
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
    if (!d.data)
        return d.error;
    const DecodedFormat& target = sound->GetDecodedFormat();
    if (target.channels != 1 || target.format != d.data->GetDecodedFormat().format || target.lengthFrames == 0 ||
        target.lengthFrames == DecodedFormat::kUnknownLength ||
        sound->GetSamples().size() < static_cast<size_t>(target.lengthFrames) * target.FrameBytes())
        return kErrFormat;
    d.target = sound;
    d.loop = loop;
    d.readPosition = 0;
    d.writePosition = 0;
    return kOK;
}

Result Recorder::Stop(int driver)
{
    if (!Valid(driver))
        return kErrInvalidParam;
    m_Drivers[driver].target = nullptr;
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

void Recorder::Fill(unsigned int frames)
{
    for (Driver& d : m_Drivers)
    {
        if (!d.target)
            continue;
        const DecodedFormat& source = d.data->GetDecodedFormat();
        const size_t sampleBytes = BytesPerSample(source.format);
        const size_t sourceFrameBytes = source.FrameBytes();
        const uint64_t step = (static_cast<uint64_t>(source.frequency) << 32) / System::kOutputRate;
        const uint8_t* from = d.data->GetSamples().data();
        uint8_t* to = d.target->m_Samples.data();
        const uint32_t targetFrames = d.target->GetDecodedFormat().lengthFrames;
        for (unsigned int i = 0; i < frames && d.target; ++i)
        {
            const uint64_t frame = d.readPosition >> 32;
            uint8_t* out = to + static_cast<size_t>(d.writePosition) * sampleBytes;
            if (frame < source.lengthFrames)
                std::memcpy(out, from + frame * sourceFrameBytes, sampleBytes);
            else
                std::memset(out, 0, sampleBytes);
            d.readPosition += step;
            if (++d.writePosition < targetFrames)
                continue;
            if (d.loop)
                d.writePosition = 0;
            else
                d.target = nullptr;
        }
    }
}

void Recorder::Forget(const Sound* sound)
{
    for (Driver& d : m_Drivers)
    {
        if (d.target == sound)
            d.target = nullptr;
    }
}
}  // namespace AudioKit
