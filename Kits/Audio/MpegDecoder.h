#pragma once
// MPEG audio (layers 1 to 3) through libmpg123, decoded to 16-bit frames.

#include "Kits/Audio/Decoder.h"

struct mpg123_handle_struct;

namespace AudioKit
{
class MpegDecoder : public Decoder
{
public:
    ~MpegDecoder() override;
    // accurateLength scans the whole stream for its exact length when the source can seek.
    static Result Open(std::unique_ptr<ByteSource>& source, bool accurateLength, std::unique_ptr<Decoder>& out);

    Result Read(void* dst, uint32_t frames, uint32_t& framesRead) override;
    Result Seek(uint32_t frame) override;

private:
    MpegDecoder() = default;
    std::unique_ptr<ByteSource> m_Source;
    ::mpg123_handle_struct* m_Handle = nullptr;
};
}  // namespace AudioKit
