/*
 * Reads uncompressed frames straight from a ByteSource, after either walking a WAV file's chunks
 * or taking the layout from the create info. Both ways of opening record where the data begins,
 * and Read and Seek convert between frames and bytes from that offset. No frame counter is kept:
 * the position is derived from the source's own, so nothing else may move the source while the
 * decoder uses it. Both take over the caller's source only on success.
 */
#include "Kits/Audio/PcmDecoder.h"

#include <cstring>

namespace AudioKit
{
namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    // The top byte is widened to unsigned first, because shifting a value of 128 or more by 24
    // would overflow a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

Result ReadExactly(ByteSource& source, void* buffer, uint32_t size)
{
    uint32_t got = 0;
    const Result result = source.Read(buffer, size, got);
    if (got == size)
        return kOK;
    // A short read counts as a bad file unless the source says that the data is not there yet.
    return result == kErrNotReady ? kErrNotReady : kErrFileBad;
}

// WAVE_FORMAT_PCM, WAVE_FORMAT_IEEE_FLOAT, WAVE_FORMAT_EXTENSIBLE.
constexpr uint16_t kWavePcm = 1, kWaveFloat = 3, kWaveExtensible = 0xFFFE;

// Returns kFormatNone for a tag and bit depth that cannot be played, which OpenWav refuses.
SoundFormat WavFormat(uint16_t tag, uint16_t bits)
{
    if (tag == kWaveFloat)
        return bits == 32 ? kFormatPCMFloat : kFormatNone;
    if (tag != kWavePcm)
        return kFormatNone;
    switch (bits)
    {
        case 8: return kFormatPCM8;
        case 16: return kFormatPCM16;
        case 24: return kFormatPCM24;
        case 32: return kFormatPCM32;
        default: return kFormatNone;
    }
}
}  // namespace

Result PcmDecoder::OpenWav(std::unique_ptr<ByteSource>& source, std::unique_ptr<Decoder>& out)
{
    uint8_t header[12];
    if (Result r = ReadExactly(*source, header, sizeof(header)); r != kOK)
        return r == kErrNotReady ? r : kErrFormat;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return kErrFormat;
    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder);
    bool haveFormat = false;
    // Walks the chunks until the data chunk is found. A file that ends before one fails in the
    // header read and is reported as kErrFormat.
    for (;;)
    {
        uint8_t chunk[8];
        if (Result r = ReadExactly(*source, chunk, sizeof(chunk)); r != kOK)
            return r == kErrNotReady ? r : kErrFormat;
        const uint32_t size = ReadU32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // Zeroed because a plain format chunk may hold just 16 bytes; the fields past those
            // then read as 0.
            uint8_t fmt[40] = {};
            if (size < 16 || size > sizeof(fmt) + 1024)
                return kErrFormat;
            // Keeps at most 40 bytes and skips the others. A size of 41 keeps 40 and skips 2: the
            // last byte and the pad byte.
            const uint32_t kept = size < sizeof(fmt) ? size : sizeof(fmt);
            if (ReadExactly(*source, fmt, kept) != kOK)
                return kErrFormat;
            // The rest of the chunk and its pad byte.
            const uint32_t skipped = size - kept + (size & 1);
            if (skipped && source->Seek(source->Tell() + skipped) != kOK)
                return kErrFormat;
            uint16_t tag = ReadU16(fmt);
            const int channels = ReadU16(fmt + 2);
            const int rate = static_cast<int>(ReadU32(fmt + 4));
            const uint16_t bits = ReadU16(fmt + 14);
            if (tag == kWaveExtensible && size >= 40)
                tag = ReadU16(fmt + 24);  // the sub-format GUID starts with the plain tag
            decoder->m_Format.format = WavFormat(tag, bits);
            if (decoder->m_Format.format == kFormatNone || !IsValidChannelsAndRate(channels, rate))
                return kErrFormat;
            decoder->m_Format.channels = channels;
            decoder->m_Format.frequency = rate;
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // The frame size divides the byte count below, so the format chunk has to come before
            // the data.
            if (!haveFormat)
                return kErrFormat;
            uint64_t bytes = size;
            const uint64_t total = source->Size();
            if (total != ByteSource::kUnknownSize && source->Tell() + bytes > total)
                bytes = total - source->Tell();  // a truncated file plays what it holds
            decoder->m_DataOffset = source->Tell();
            // A trailing partial frame is not counted: 1002 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 250 frames. The source now stands on the first frame, so Read can follow
            // without a Seek.
            decoder->m_Format.lengthFrames = static_cast<uint32_t>(bytes / decoder->m_Format.FrameBytes());
            break;
        }
        else
        {
            // Chunks are padded to even sizes.
            const uint64_t next = source->Tell() + size + (size & 1);
            if (source->Seek(next) != kOK)
                return kErrFormat;
        }
    }
    decoder->m_Format.type = kTypeWAV;
    decoder->m_Unsigned8 = decoder->m_Format.format == kFormatPCM8;
    decoder->m_Source = std::move(source);
    out = std::move(decoder);
    return kOK;
}

Result PcmDecoder::OpenRaw(std::unique_ptr<ByteSource>& source, const CreateSoundInfo& info,
                           std::unique_ptr<Decoder>& out)
{
    if (!BytesPerSample(info.format) || !IsValidChannelsAndRate(info.numChannels, info.defaultFrequency))
        return kErrFormat;
    std::unique_ptr<PcmDecoder> decoder(new PcmDecoder);
    // m_Unsigned8 stays false here, so raw 8-bit data passes through unchanged and is taken as
    // signed.
    decoder->m_Format.type = kTypeRaw;
    decoder->m_Format.format = info.format;
    decoder->m_Format.channels = info.numChannels;
    decoder->m_Format.frequency = info.defaultFrequency;
    const uint64_t size = source->Size();
    if (size != ByteSource::kUnknownSize)
        decoder->m_Format.lengthFrames = static_cast<uint32_t>(size / decoder->m_Format.FrameBytes());
    decoder->m_DataOffset = source->Tell();
    decoder->m_Source = std::move(source);
    out = std::move(decoder);
    return kOK;
}

Result PcmDecoder::Read(void* dst, uint32_t frames, uint32_t& framesRead)
{
    framesRead = 0;
    const uint32_t frameBytes = static_cast<uint32_t>(m_Format.FrameBytes());
    const uint64_t position = (m_Source->Tell() - m_DataOffset) / frameBytes;
    if (m_Format.lengthFrames != DecodedFormat::kUnknownLength)
    {
        // The length bounds the read, so chunks that follow the audio in a WAV file are not played
        // as sound.
        if (position >= m_Format.lengthFrames)
            return kErrFileEOF;
        if (frames > m_Format.lengthFrames - position)
            frames = static_cast<uint32_t>(m_Format.lengthFrames - position);
    }
    uint32_t bytes = 0;
    const Result result = m_Source->Read(dst, frames * frameBytes, bytes);
    framesRead = bytes / frameBytes;
    // A partial frame at a download's edge is read again with the rest of it.
    if (bytes % frameBytes)
        m_Source->Seek(m_Source->Tell() - bytes % frameBytes);
    if (m_Unsigned8)
    {
        uint8_t* samples = static_cast<uint8_t*>(dst);
        // Flipping the top bit moves the midpoint from 128 to 0: 0x00 becomes -128, 0x80 becomes 0
        // and 0xFF becomes 127.
        for (uint32_t i = 0; i < framesRead * frameBytes; ++i)
            samples[i] ^= 0x80;
    }
    // Frames in hand count as success; a later call that gets none reports kErrNotReady.
    if (result == kErrNotReady && framesRead)
        return kOK;
    return result;
}

Result PcmDecoder::Seek(uint32_t frame)
{
    // Seeking to exactly the length is allowed, and the next Read then returns kErrFileEOF.
    if (m_Format.lengthFrames != DecodedFormat::kUnknownLength && frame > m_Format.lengthFrames)
        return kErrInvalidPosition;
    return m_Source->Seek(m_DataOffset + static_cast<uint64_t>(frame) * m_Format.FrameBytes());
}
}  // namespace AudioKit
