/*
 * Holds a created sound's data and settings, hands out its sample memory, and opens decoders for
 * the channels that play it compressed. System::CreateSound fills the object before anyone else
 * can see it; after that, calls that change its settings take the system's lock, which is also
 * held while a block is mixed. System::PlaySound copies the defaults and the loop bits into the
 * voice, so they are starting values for a play.
 */
#include "Kits/Audio/Sound.h"

#include <algorithm>
#include <cmath>

#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
Result Sound::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    // Voices hold plain pointers to the sound and to a stream's decoder, so they are stopped while
    // both still exist. ForgetSound then ends a recording into the sound and takes it out of the
    // set that System::Release deletes from.
    m_System->GetMixer().StopUsers(this, nullptr);
    m_System->ForgetSound(this);
    delete this;
    return kOK;
}

Result Sound::OpenDecoder(std::unique_ptr<Decoder>& out) const
{
    // Each call gives a decoder with its own read position over the shared encoded bytes, so
    // channels can play one sound independently. m_Encoded must not change while such a decoder
    // lives.
    std::unique_ptr<ByteSource> source(new MemorySource(m_Encoded.data(), m_Encoded.size()));
    return AudioKit::OpenDecoder(std::move(source), m_Format.type, m_Mode, m_Info, out);
}

Result Sound::Lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                   unsigned int* len2)
{
    if (!ptr1 || !ptr2 || !len1 || !len2)
        return kErrInvalidParam;
    *ptr1 = *ptr2 = nullptr;
    *len1 = *len2 = 0;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (IsStream() || (m_Mode & kCreateCompressedSample))
        return kErrUnsupported;
    const size_t size = m_Samples.size();
    if (offset >= size || length == 0)
        return kErrInvalidParam;
    *ptr1 = m_Samples.data() + offset;
    *len1 = static_cast<unsigned int>(std::min<size_t>(length, size - offset));
    // The region ran past the end, so the rest comes from the start, at most one whole pass. With
    // 1000 bytes, offset 900 and length 300, the first part is 100 bytes and the second 200.
    if (*len1 < length)
    {
        *ptr2 = m_Samples.data();
        *len2 = static_cast<unsigned int>(std::min<size_t>(length - *len1, size));
    }
    return kOK;
}

Result Sound::Unlock(void*, void*, unsigned int, unsigned int)
{
    // Lock hands out pointers straight into m_Samples, so writes are already in place and there is
    // nothing to copy back.
    return kOK;
}

Result Sound::SetDefaults(float frequency, float volume, float pan, int priority)
{
    if (!std::isfinite(frequency) || !std::isfinite(volume) || !std::isfinite(pan))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_DefaultFrequency = frequency;
    m_DefaultVolume = volume;
    m_DefaultPan = pan;
    m_DefaultPriority = priority;
    return kOK;
}

Result Sound::GetDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (frequency)
        *frequency = m_DefaultFrequency;
    if (volume)
        *volume = m_DefaultVolume;
    if (pan)
        *pan = m_DefaultPan;
    if (priority)
        *priority = m_DefaultPriority;
    return kOK;
}

Result Sound::GetLength(unsigned int* length, TimeUnit unit)
{
    if (!length)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    const uint64_t frames = m_Format.lengthFrames;
    // An unknown length is reported as the largest value, whatever unit was asked for.
    if (frames == DecodedFormat::kUnknownLength)
    {
        *length = UINT32_MAX;
        return kOK;
    }
    switch (unit)
    {
        case kTimeUnitPCM: *length = static_cast<unsigned int>(frames); return kOK;
        case kTimeUnitPCMBytes:
            *length = static_cast<unsigned int>(std::min<uint64_t>(frames * m_Format.FrameBytes(), UINT32_MAX));
            return kOK;
        // The product is taken in 64 bits, and the division drops part of a millisecond: 22050
        // frames at 44100 Hz give 500. A zero rate gives 0 instead of a division by zero.
        case kTimeUnitMs:
            *length = m_Format.frequency ? static_cast<unsigned int>(frames * 1000 / m_Format.frequency) : 0;
            return kOK;
        default: return kErrInvalidParam;
    }
}

Result Sound::GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (type)
        *type = m_Format.type;
    if (format)
        *format = m_Format.format;
    if (channels)
        *channels = m_Format.channels;
    if (bits)
        *bits = BytesPerSample(m_Format.format) * 8;
    return kOK;
}

Result Sound::GetMode(uint32_t* mode)
{
    if (!mode)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *mode = m_Mode;
    return kOK;
}

Result Sound::SetMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    // A mode with neither loop bit leaves the sound as it was and still answers kOK.
    if (mode & (kLoopOff | kLoopNormal))
        m_Mode = (m_Mode & ~(kLoopOff | kLoopNormal)) | (mode & (kLoopOff | kLoopNormal));
    return kOK;
}

Result Sound::SetUserData(void* data)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_UserData = data;
    return kOK;
}

Result Sound::GetUserData(void** data)
{
    if (!data)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *data = m_UserData;
    return kOK;
}

unsigned int Sound::GetMemoryUsed() const
{
    // Counts capacity, not size, since that is the memory really held.
    return static_cast<unsigned int>(std::min<size_t>(m_Samples.capacity() + m_Encoded.capacity(), UINT32_MAX));
}
}  // namespace AudioKit
