/*
 * Copies index lists into 16-bit batches, adding a rebase to each index; strips are stitched
 * together and quads are split into triangles. BatchIndicesNeeded predicts the count that
 * AppendBatchIndices writes, so the two must change together. No capacity is checked, so the
 * caller makes room first.
 */
#include "Runtime/Graphics/Internal/BatchIndices.h"

#include <cstring>

namespace
{
// Four 16-bit indices rebased at once, each lane wrapping alone: the lanes' top bits are summed
// apart, so that no carry crosses into the next lane.
uint64_t RebaseLanes(uint64_t indices, uint64_t rebase)
{
    constexpr uint64_t kTopBits = 0x8000800080008000ull;
    // Lane 0xFFFF plus 2: the low bits give 0x7FFF + 2 = 0x8001, and the XOR with 0x8000 leaves
    // 0x0001.
    return ((indices & ~kTopBits) + (rebase & ~kTopBits)) ^ ((indices ^ rebase) & kTopBits);
}
}

uint32_t BatchIndicesNeeded(uint32_t storedCount, uint32_t indexCount, bool strip)
{
    if (!strip)
        return indexCount;
    const uint32_t join = storedCount > 0 && indexCount > 0 ? 2 : 0;
    // An odd strip is padded so that the batch stays even and the next strip keeps its winding: 4
    // stored plus 5 new take 2 + 5 + 1 = 8.
    return join + indexCount + (indexCount & 1);
}

uint32_t AppendBatchIndices(uint16_t* batch, uint32_t storedCount, const uint16_t* source, uint32_t indexCount,
                            bool strip, uint16_t rebase)
{
    uint16_t* out = batch + storedCount;
    // The repeated indices make zero-area triangles between strips. A batch ending in 7, joined by
    // 0, 1, 2 with rebase 8, grows by 7, 8, 8, 9, 10, 10; the stored 7 is already rebased.
    if (strip && storedCount > 0 && indexCount > 0)
    {
        *out++ = batch[storedCount - 1];
        *out++ = uint16_t(source[0] + rebase);
    }
    const uint64_t rebaseLanes = 0x0001000100010001ull * rebase;
    uint32_t i = 0;
    for (; i + 4 <= indexCount; i += 4, out += 4)
    {
        uint64_t lanes;
        std::memcpy(&lanes, source + i, sizeof(lanes));
        lanes = RebaseLanes(lanes, rebaseLanes);
        std::memcpy(out, &lanes, sizeof(lanes));
    }
    for (; i < indexCount; ++i)
        *out++ = uint16_t(source[i] + rebase);
    if (strip && (indexCount & 1))
    {
        const uint16_t last = out[-1];
        *out++ = last;
    }
    return uint32_t(out - (batch + storedCount));
}

uint32_t AppendQuadsAsTriangles(uint16_t* destination, const uint16_t* source, uint32_t indexCount, uint16_t rebase)
{
    // Leftover indices are dropped: 10 make 2 quads and 12 outputs. The buffers must not overlap,
    // since quad[0] and quad[2] are read again after the first stores.
    const uint32_t quads = indexCount / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t* quad = source + 4 * q;
        uint16_t* out = destination + 6 * q;
        out[0] = uint16_t(quad[0] + rebase);
        out[1] = uint16_t(quad[1] + rebase);
        out[2] = uint16_t(quad[2] + rebase);
        out[3] = uint16_t(quad[0] + rebase);
        out[4] = uint16_t(quad[2] + rebase);
        out[5] = uint16_t(quad[3] + rebase);
    }
    return quads * 6;
}
