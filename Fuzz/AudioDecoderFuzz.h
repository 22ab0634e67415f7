#pragma once
// The body of the audio kit's decoder fuzz targets: arbitrary bytes opened as one sound type
// through the kit's decoder choice, decoded to the end (a bounded number of frames), then sought
// and read again. Whatever the bytes, the decoder must open or refuse cleanly and every read must
// stay inside its buffers.
//
// Build and run (AudioWavFuzz, AudioOggFuzz, AudioMpegFuzz):
//   cmake --preset fuzz && cmake --build --preset fuzz --target AudioWavFuzz
//   mkdir -p build/fuzz/wav-corpus && cp Fuzz/Seeds/AudioWav/* build/fuzz/wav-corpus/
//   build/fuzz/Fuzz/AudioWavFuzz build/fuzz/wav-corpus -max_total_time=600

#include <cstdint>
#include <memory>
#include <vector>

#include "Kits/Audio/ByteSource.h"
#include "Kits/Audio/Decoder.h"

namespace AudioFuzz
{
// Longer sounds only cost time: the readers work the same after the first blocks.
constexpr uint32_t kMaxFrames = 1u << 18;

inline int Run(const uint8_t* data, size_t size, AudioKit::SoundType type)
{
    std::unique_ptr<AudioKit::ByteSource> source(new AudioKit::MemorySource(data, size));
    std::unique_ptr<AudioKit::Decoder> decoder;
    AudioKit::CreateSoundInfo info;
    if (AudioKit::OpenDecoder(std::move(source), type, AudioKit::kMpegSearch, info, decoder) != AudioKit::kOK)
        return 0;
    const AudioKit::DecodedFormat& format = decoder->GetFormat();
    std::vector<uint8_t> block(static_cast<size_t>(4096) * format.FrameBytes());
    uint32_t total = 0;
    for (;;)
    {
        uint32_t got = 0;
        decoder->Read(block.data(), 4096, got);
        total += got;
        if (got == 0 || total >= kMaxFrames)
            break;
    }
    uint32_t got = 0;
    if (decoder->Seek(total / 2) == AudioKit::kOK)
        decoder->Read(block.data(), 4096, got);
    if (decoder->Seek(0) == AudioKit::kOK)
        decoder->Read(block.data(), 4096, got);
    return 0;
}
}  // namespace AudioFuzz
