// The audio kit's Mpeg reader under libFuzzer; see AudioDecoderFuzz.h.

#include "AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return AudioFuzz::Run(data, size, AudioKit::kTypeMPEG);
}
