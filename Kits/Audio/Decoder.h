#pragma once
// A decoder turns a byte source into frames of samples in its own format (WAV and raw data keep
// theirs; Ogg Vorbis and MPEG decode to 16-bit). A sample is decoded whole at creation; a stream
// or a compressed sample keeps a decoder per playing channel.

#include <cstdint>
#include <memory>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/ByteSource.h"

namespace AudioKit
{
struct DecodedFormat
{
    static constexpr uint32_t kUnknownLength = UINT32_MAX;

    SoundType type = kTypeUnknown;
    SoundFormat format = kFormatNone;
    int channels = 0;
    int frequency = 0;
    uint32_t lengthFrames = kUnknownLength;

    int FrameBytes() const { return channels * BytesPerSample(format); }
};

class Decoder
{
public:
    // Channel counts and rates a decoder accepts; anything else is a damaged header.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinFrequency = 1000;
    static constexpr int kMaxFrequency = 384000;

    virtual ~Decoder() = default;
    const DecodedFormat& GetFormat() const { return m_Format; }
    // Up to `frames` frames into dst. framesRead 0 with kOK or kErrFileEOF means the end;
    // kErrNotReady means the data has not arrived yet.
    virtual Result Read(void* dst, uint32_t frames, uint32_t& framesRead) = 0;
    virtual Result Seek(uint32_t frame) = 0;

protected:
    DecodedFormat m_Format;
};

// Picks the decoder from the suggested type, the data's own signature and the mode (raw data,
// MPEG search). kErrFormat when none can read it; the source is consumed either way.
Result OpenDecoder(std::unique_ptr<ByteSource> source, SoundType suggested, uint32_t mode,
                   const CreateSoundInfo& info, std::unique_ptr<Decoder>& out);

bool IsValidChannelsAndRate(int channels, int frequency);
}  // namespace AudioKit
