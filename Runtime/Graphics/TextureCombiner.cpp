/*
 * Unpacks a combiner word by shifts and masks, with bit 15 choosing between the two- and
 * three-source layouts. For example, 0x01018102 gives scale 1, sources 1, 2 and 1, modifiers 0, 0
 * and 1, and lerp.
 */
#include "Runtime/Graphics/TextureCombiner.h"

namespace
{
constexpr uint32_t kThreeSourceFlag = 1u << 15;
// Indexed by bits 13-14, so the order is part of the packed layout.
const int kThreeSourceOperations[4] = {kCombLerp, kCombMulAdd, kCombMulAddSigned, kCombMulSub};
}

DecodedTextureCombiner DecodeTextureCombiner(uint32_t combiner, bool keepMulAddSigned)
{
    DecodedTextureCombiner decoded;
    decoded.sources[0] = int((combiner >> 16) & 3u);
    decoded.modifiers[0] = int((combiner >> 18) & 63u);
    decoded.sources[1] = int(combiner & 3u);
    decoded.modifiers[1] = int((combiner >> 2) & 63u);
    decoded.scale = int(combiner >> 24);
    if (combiner & kThreeSourceFlag)
    {
        decoded.sources[2] = int((combiner >> 8) & 3u);
        decoded.modifiers[2] = int(1u | (((combiner >> 11) & 3u) << 1));
        decoded.operation = kThreeSourceOperations[(combiner >> 13) & 3u];
        if (decoded.operation == kCombMulAddSigned && !keepMulAddSigned)
            decoded.operation = kCombLerp;
    }
    else
    {
        decoded.sources[2] = 0;
        decoded.modifiers[2] = 0;
        // Bit 15 is clear here, so the value lies between 0 and 127.
        decoded.operation = int((combiner >> 8) & 255u);
    }
    return decoded;
}
