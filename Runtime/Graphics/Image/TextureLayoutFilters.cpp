/*
 * Supplies row converters that resample a pixel layout into itself with bilinear filtering, for
 * the fixed layouts numbered after the standard ones, on SSE2 builds. Each pixel is gathered into
 * a word of four byte lanes, two source rows are blended lane by lane, and the result is scattered
 * back under the channel masks. Horizontal blends are cut to whole numbers before the vertical
 * one, and the 2:1 shortcut keeps that same rounding. The lane description is worked out at
 * compile time for each layout.
 */
#include "Runtime/Graphics/Image/Internal/TextureLayoutFilters.h"

#include "Runtime/Graphics/Image/Internal/PixelAccess.h"
#include "Runtime/Graphics/Image/Internal/SpecialisedConverters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
#if defined(__SSE2__)
constexpr uint32_t ConstantShift(uint32_t value, int k)
{
    // Shifting a 32-bit value by 32 or more is undefined, so such distances give 0. Positive k
    // moves left, negative k right.
    return k >= 32 || k <= -32 ? 0 : k > 0 ? value << k : value >> -k;
}

// Where a layout's channel windows sit in the four bytes of one word (its lanes).
struct WindowLanes
{
    int bytes;
    // Every channel is a whole byte: the pixel itself holds its windows, each in its own byte.
    bool pixelIsLanes;
    uint32_t channelBits;
    // Lane k holds ConstantShift(pixel, shift[k]) & 0xFF and goes back as ConstantShift(v, -shift[k]) & mask[k].
    int shift[4];
    uint32_t mask[4];
};

constexpr WindowLanes MakeWindowLanes(const PixelFormat& format)
{
    WindowLanes lanes{};
    lanes.bytes = format.BytesPerPixel();
    // A luminance layout is carried once, in lane 0; green and blue stay empty and are skipped.
    const uint32_t channels[4] = {format.IsLuminance() ? format.IntensityMask() : format.redMask,
                                  format.IsLuminance() ? 0 : format.greenMask,
                                  format.IsLuminance() ? 0 : format.blueMask, format.alphaMask};
    lanes.pixelIsLanes = true;
    for (int k = 0; k < 4; ++k)
    {
        const uint32_t mask = channels[k];
        lanes.channelBits |= mask;
        // An absent channel must be skipped before __builtin_clz, whose result is undefined for 0.
        if (mask == 0)
            continue;
        // The eight bits ending at the channel's top bit.
        const int top = 32 - __builtin_clz(mask);
        // Mask 0x0F00 has top = 12 and shift = -4, so pixel 0x1234 gives the window 0x23: the
        // channel's 2 above the neighbour's 3. Those lower bits take part in the blend and can
        // carry into the channel; ScatterWindows masks off what is left of them.
        lanes.shift[k] = 8 - top;
        lanes.mask[k] = mask;
        const bool wholeByte = (mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u);
        lanes.pixelIsLanes = lanes.pixelIsLanes && wholeByte;
    }
    return lanes;
}

template <int Layout>
constexpr WindowLanes kLanes = MakeWindowLanes(FixedPixelFormats[Layout]);

template <int Layout>
inline uint32_t GatherWindows(uint32_t pixel)
{
    constexpr WindowLanes lanes = kLanes<Layout>;
    if constexpr (lanes.pixelIsLanes)
        return pixel;
    else
    {
        uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            if (lanes.mask[k])
                word |= (ConstantShift(pixel, lanes.shift[k]) & 0xFF) << (8 * k);
        return word;
    }
}

template <int Layout>
inline uint32_t ScatterWindows(uint32_t word)
{
    constexpr WindowLanes lanes = kLanes<Layout>;
    // In this case the lanes follow the pixel's byte order, which works because the blend treats
    // them all alike. Bytes that belong to no channel were blended too and are cleared here.
    if constexpr (lanes.pixelIsLanes)
        return word & lanes.channelBits;
    else
    {
        uint32_t pixel = 0;
        for (int k = 0; k < 4; ++k)
            if (lanes.mask[k])
                pixel |= ConstantShift((word >> (8 * k)) & 0xFF, -lanes.shift[k]) & lanes.mask[k];
        return pixel;
    }
}

// Truncation of non-negative lanes, which is their floor.
inline __m128 Truncate(__m128 v)
{
    // SSE2 has no floor instruction, so the trip through int32 drops the fraction: 3.75 becomes
    // 3.0.
    return _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
}

// The bytes of two words as eight float lanes: the first word's in low, the second's in high.
inline void WordLanes(uint32_t first, uint32_t second, __m128& low, __m128& high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)),
                                             _mm_cvtsi32_si128(static_cast<int>(second)));
    const __m128i shorts = _mm_unpacklo_epi8(words, zero);
    low = _mm_cvtepi32_ps(_mm_unpacklo_epi16(shorts, zero));
    high = _mm_cvtepi32_ps(_mm_unpackhi_epi16(shorts, zero));
}

// Per byte, the floor of the mean of two bytes.
inline uint32_t FloorAverage(uint32_t x, uint32_t y)
{
    // Shared bits plus half of the differing ones: 5 and 8 give 0 + (13 >> 1) = 6. The 0x7F mask
    // drops the bit that each byte's shift pushes into the byte below.
    return (x & y) + (((x ^ y) >> 1) & 0x7F7F7F7F);
}

inline __m128i FloorAverage(__m128i x, __m128i y)
{
    // _mm_avg_epu8 rounds up, so 1 is taken off wherever the low bits differ, meaning the sum was
    // odd: 5 and 8 give 7 - 1 = 6.
    return _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(_mm_xor_si128(x, y), _mm_set1_epi8(1)));
}

// Sources of 2:1 reductions: output pixel i reads source pixels 2i and 2i + 1 of both rows.
template <int Layout>
void HalveRow(const uint8_t* row, const uint8_t* next, uint8_t* destination, int count)
{
    constexpr int bytes = kLanes<Layout>.bytes;
    int i = 0;
    if constexpr (bytes == 4 && kLanes<Layout>.pixelIsLanes)
    {
        const __m128i channelBits = _mm_set1_epi32(static_cast<int>(kLanes<Layout>.channelBits));
        for (; i + 4 <= count; i += 4)
        {
            const uint8_t* top = row + i * 8;
            const uint8_t* bottom = next + i * 8;
            const __m128 top0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)));
            const __m128 top1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 16)));
            const __m128 bottom0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)));
            const __m128 bottom1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 16)));
            // The shuffles pick the even pixels of the eight loaded, then the odd ones, so one
            // average pairs 2i with 2i + 1. The float casts only reinterpret the bits.
            const __m128i upper =
                FloorAverage(_mm_castps_si128(_mm_shuffle_ps(top0, top1, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm_castps_si128(_mm_shuffle_ps(top0, top1, _MM_SHUFFLE(3, 1, 3, 1))));
            const __m128i lower =
                FloorAverage(_mm_castps_si128(_mm_shuffle_ps(bottom0, bottom1, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm_castps_si128(_mm_shuffle_ps(bottom0, bottom1, _MM_SHUFFLE(3, 1, 3, 1))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i * 4),
                             _mm_and_si128(FloorAverage(upper, lower), channelBits));
        }
    }
    // Finishes the last one to three pixels after the vector loop, and does entire rows for
    // layouts that skip it.
    for (; i < count; ++i)
    {
        const uint8_t* top = row + i * 2 * bytes;
        const uint8_t* bottom = next + i * 2 * bytes;
        // Each row is averaged before the two are combined, with a floor each time, to match the
        // general path: 1, 2 over 0, 1 gives 1 and 0, then 0, where one mean of all four would
        // give 1.
        const uint32_t upper = FloorAverage(GatherWindows<Layout>(ReadPixel<bytes>(top)),
                                            GatherWindows<Layout>(ReadPixel<bytes>(top + bytes)));
        const uint32_t lower = FloorAverage(GatherWindows<Layout>(ReadPixel<bytes>(bottom)),
                                            GatherWindows<Layout>(ReadPixel<bytes>(bottom + bytes)));
        WritePixel<bytes>(destination + i * bytes, ScatterWindows<Layout>(FloorAverage(upper, lower)));
    }
}

template <int Layout>
void FilterTextureLayoutRow(const BlitConverter&, const BlitSpan& span)
{
    constexpr int bytes = kLanes<Layout>.bytes;
    const uint8_t* row = span.source;
    const uint8_t* next = span.nextSource;
    uint8_t* destination = span.destination;
    // Locals: the stores below may alias the span as far as the compiler knows.
    const int count = span.count;
    const uint32_t step = span.xStep;
    uint32_t x = span.xStart;
    const uint32_t fy = span.yFraction;
    // Positions are 16.16 fixed point: a step of 2.0 starting at a half, with both rows weighted
    // equally, puts each sample at the centre of a 2 x 2 square.
    if (step == 0x20000 && (x & 0xFFFF) == 0x8000 && fy == 0x8000)
    {
        const size_t first = static_cast<size_t>(x >> 16) * bytes;
        HalveRow<Layout>(row + first, next + first, destination, count);
        return;
    }
    // Weights as fractions of 2^16, which scales every term by a power of two and keeps it exact.
    constexpr float kUnit = 1.0f / 65536.0f;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 lowerWeight = _mm_set1_ps(static_cast<float>(fy) * kUnit);
    const __m128 upperWeight = _mm_sub_ps(one, lowerWeight);
    for (int i = 0; i < count; ++i)
    {
        const uint32_t x0 = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        // Only a zero fraction can sit on the last column, and then the right sample has no weight.
        const uint32_t x1 = x0 + (fx != 0);
        x += step;
        __m128 a, b, c, e;
        WordLanes(GatherWindows<Layout>(ReadPixel<bytes>(row + x0 * bytes)),
                  GatherWindows<Layout>(ReadPixel<bytes>(row + x1 * bytes)), a, b);
        WordLanes(GatherWindows<Layout>(ReadPixel<bytes>(next + x0 * bytes)),
                  GatherWindows<Layout>(ReadPixel<bytes>(next + x1 * bytes)), c, e);
        const __m128 rightWeight = _mm_set1_ps(static_cast<float>(fx) * kUnit);
        const __m128 leftWeight = _mm_sub_ps(one, rightWeight);
        // With a = 10, b = 20 and fx = 0x4000 the top is 12.5, cut to 12; a bottom of 30 at fy =
        // 0x8000 then gives 21. In units of 2^-16 a sum is at most 255 * 65536, under 2^24, so a
        // float holds it exactly and the cut is a true floor.
        const __m128 top = Truncate(_mm_add_ps(_mm_mul_ps(a, leftWeight), _mm_mul_ps(b, rightWeight)));
        const __m128 bottom = Truncate(_mm_add_ps(_mm_mul_ps(c, leftWeight), _mm_mul_ps(e, rightWeight)));
        __m128i v = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(top, upperWeight), _mm_mul_ps(bottom, lowerWeight)));
        // The values are already 0 to 255, so the saturating packs only narrow them, leaving the
        // four lanes in the low 32 bits.
        v = _mm_packs_epi32(v, v);
        v = _mm_packus_epi16(v, v);
        WritePixel<bytes>(destination + i * bytes,
                          ScatterWindows<Layout>(static_cast<uint32_t>(_mm_cvtsi128_si32(v))));
    }
}

// Order matters: entry k serves layout kStandardPixelFormatCount + k. A layout counted in the enum
// but not listed here would leave a null at the end.
constexpr RowConverter kFilterTable[kFixedPixelFormatCount - kStandardPixelFormatCount] = {
    &FilterTextureLayoutRow<kTextureRGBA32>, &FilterTextureLayoutRow<kTextureARGB32>,
    &FilterTextureLayoutRow<kTextureRGB24>, &FilterTextureLayoutRow<kTextureRGBA4444>,
    &FilterTextureLayoutRow<kTextureAlpha8>,
};
#endif
} // namespace

// Null is a normal answer, given for layouts outside the table's range and for every layout in
// builds without SSE2, so the caller has to allow for it.
RowConverter TextureLayoutFilter(int layout)
{
#if defined(__SSE2__)
    if (layout >= kStandardPixelFormatCount && layout < kFixedPixelFormatCount)
        return kFilterTable[layout - kStandardPixelFormatCount];
#else
    (void)layout;
#endif
    return nullptr;
}
