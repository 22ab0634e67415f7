#pragma once
// Ogg Vorbis through libvorbisfile, decoded to 16-bit frames.

#include "Kits/Audio/Decoder.h"

namespace AudioKit
{
class OggDecoder : public Decoder
{
public:
    ~OggDecoder() override;
    static Result Open(std::unique_ptr<ByteSource>& source, std::unique_ptr<Decoder>& out);

    Result Read(void* dst, uint32_t frames, uint32_t& framesRead) override;
    Result Seek(uint32_t frame) override;

private:
    OggDecoder();
    struct File;
    std::unique_ptr<ByteSource> m_Source;
    std::unique_ptr<File> m_File;
};
}  // namespace AudioKit
