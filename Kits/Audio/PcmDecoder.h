#pragma once
// Uncompressed PCM: WAV files (8, 16, 24 and 32-bit integer, 32-bit float; 8-bit unsigned data
// becomes signed) and raw data whose format the create info names.

#include "Kits/Audio/Decoder.h"

namespace AudioKit
{
class PcmDecoder : public Decoder
{
public:
    static Result OpenWav(std::unique_ptr<ByteSource>& source, std::unique_ptr<Decoder>& out);
    static Result OpenRaw(std::unique_ptr<ByteSource>& source, const CreateSoundInfo& info,
                          std::unique_ptr<Decoder>& out);

    Result Read(void* dst, uint32_t frames, uint32_t& framesRead) override;
    Result Seek(uint32_t frame) override;

private:
    std::unique_ptr<ByteSource> m_Source;
    uint64_t m_DataOffset = 0;
    bool m_Unsigned8 = false;
};
}  // namespace AudioKit
