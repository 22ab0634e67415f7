/*
 * Supplies ready-made row functions for the fixed pixel layouts: conversion between two layouts,
 * bilinear filtering within one, and nearest copying by pixel size. Templates generate one
 * function per layout or pair from the channel positions in kFixedLayouts, and constant tables
 * hold the pointers. A caller first finds a layout's index with FindFixedPixelFormat, then uses it
 * to look up a function, which runs once per row. The row functions work from the span alone and
 * keep no state. A null pointer means that there is no function here for the request.
 */
#include "Runtime/Graphics/Image/Internal/SpecialisedConverters.h"

#include <array>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Image/Internal/LuminanceWeightTable.h"
#include "Runtime/Graphics/Image/Internal/PixelAccess.h"

namespace
{
// Index into shift and bits below. The order runs red to alpha, unlike PixelChannelOrder, which
// starts with blue.
enum
{
    kRed,
    kGreen,
    kBlue,
    kAlpha
};

// The fixed layouts as channel positions; a luminance layout keeps its intensity in the three
// colour slots (none in Alpha8).
struct FixedLayout
{
    int bytes;
    bool luminance;
    // Position of each channel's lowest bit; meaningless where bits is 0, which marks an absent
    // channel.
    int shift[4];
    int bits[4];
};

// Entries stand in the order of FixedPixelFormats, since one index serves both arrays. Standard
// layouts come first, and the tests against kStandardPixelFormatCount rely on that.
constexpr FixedLayout kFixedLayouts[kFixedPixelFormatCount] = {
    {1, true, {0, 0, 0, 0}, {8, 8, 8, 0}},
    {1, false, {5, 2, 0, 0}, {3, 3, 2, 0}},
    {2, false, {11, 5, 0, 0}, {5, 6, 5, 0}},
    {3, false, {16, 8, 0, 0}, {8, 8, 8, 0}},
    {2, false, {10, 5, 0, 15}, {5, 5, 5, 1}},
    {2, false, {8, 4, 0, 12}, {4, 4, 4, 4}},
    {4, false, {16, 8, 0, 24}, {8, 8, 8, 8}},
    {4, false, {0, 8, 16, 24}, {8, 8, 8, 8}},
    {4, false, {8, 16, 24, 0}, {8, 8, 8, 8}},
    {3, false, {0, 8, 16, 0}, {8, 8, 8, 0}},
    {2, false, {12, 8, 4, 0}, {4, 4, 4, 4}},
    {1, true, {0, 0, 0, 0}, {0, 0, 0, 8}},
};

// Rebuilds the channel mask: 5 bits at shift 11 give 0x1F << 11 = 0xF800, and an absent channel
// gives 0.
constexpr uint32_t FieldMask(const FixedLayout& layout, int channel)
{
    return layout.bits[channel] ? ((1u << layout.bits[channel]) - 1) << layout.shift[channel] : 0;
}

// Compares one entry with the masks the rest of the blitter uses. For luminance the red slot is
// enough to test, because the colour slots hold the same intensity.
constexpr bool LayoutMatchesFormat(int index)
{
    const FixedLayout& layout = kFixedLayouts[index];
    const PixelFormat& format = FixedPixelFormats[index];
    if (layout.luminance)
        return format.IsLuminance() && FieldMask(layout, kRed) == format.IntensityMask() &&
               FieldMask(layout, kAlpha) == format.alphaMask && layout.bytes == format.BytesPerPixel();
    return FieldMask(layout, kRed) == format.redMask && FieldMask(layout, kGreen) == format.greenMask &&
           FieldMask(layout, kBlue) == format.blueMask && FieldMask(layout, kAlpha) == format.alphaMask &&
           layout.bytes == format.BytesPerPixel();
}

template <size_t... I>
constexpr bool AllLayoutsMatch(std::index_sequence<I...>)
{
    return (LayoutMatchesFormat(I) && ...);
}
// Stops the build if a layout is added or moved in one array and not in the other; otherwise
// pixels would be read at wrong positions.
static_assert(AllLayoutsMatch(std::make_index_sequence<kFixedPixelFormatCount>()),
              "channel positions must describe the fixed formats");

// Channel C of a fixed pixel, as a number of its own bits.
template <int S, int C>
inline uint32_t Field(uint32_t p)
{
    // With 0 bits the mask is 0, so an absent channel reads as 0 and an alpha-only source turns
    // black.
    constexpr FixedLayout s = kFixedLayouts[S];
    return (p >> s.shift[C]) & ((1u << s.bits[C]) - 1);
}

// Keeps the top bits when narrowing, puts them at the top with zeros below when widening.
template <int From, int To>
inline uint32_t Resize(uint32_t value)
{
    // 8 to 5 bits turns 255 into 31; 5 to 8 turns 31 into 248, not 255, because the new low bits
    // stay zero.
    if constexpr (To <= From)
        return value >> (From - To);
    else
        return value << (To - From);
}

template <int S, int D, int C>
inline uint32_t ColourChannel(uint32_t p)
{
    constexpr FixedLayout s = kFixedLayouts[S];
    constexpr FixedLayout d = kFixedLayouts[D];
    return Resize<s.bits[C], d.bits[C]>(Field<S, C>(p)) << d.shift[C];
}

// Alpha has its own rules. A source without alpha counts as opaque, so the destination gets its
// largest value; narrowing keeps the top bits. Widening 4 bits to 8 depends on Replicate: 0xA
// becomes 0xAA when replicating (10 * 17) and 0xA0 when not.
template <int S, int D, bool Replicate>
inline uint32_t AlphaChannel(uint32_t p)
{
    constexpr FixedLayout s = kFixedLayouts[S];
    constexpr FixedLayout d = kFixedLayouts[D];
    constexpr int sourceBits = s.bits[kAlpha];
    constexpr int destinationBits = d.bits[kAlpha];
    constexpr uint32_t destinationMax = (1u << destinationBits) - 1;
    // The order of the tests matters: a destination without alpha must give 0 before a source
    // without alpha can ask for full opacity.
    if constexpr (destinationBits == 0)
        return 0;
    else if constexpr (sourceBits == 0)
        return destinationMax << d.shift[kAlpha];
    else if constexpr (destinationBits <= sourceBits)
        return (Field<S, kAlpha>(p) >> (sourceBits - destinationBits)) << d.shift[kAlpha];
    else if constexpr (Replicate)
        // 1 to 4 or 8 bits, 4 to 8 bits: repeat the source bits.
        return (Field<S, kAlpha>(p) * (destinationMax / ((1u << sourceBits) - 1))) << d.shift[kAlpha];
    else
        return Resize<sourceBits, destinationBits>(Field<S, kAlpha>(p)) << d.shift[kAlpha];
}

// The standard rule between two standard layouts, the generic rule as soon as one is not.
template <int S, int D>
inline constexpr bool kReplicatesAlpha = S < kStandardPixelFormatCount && D < kStandardPixelFormatCount;

// Moves one whole pixel between layouts. A luminance source needs no branch, as its three colour
// slots read the same intensity.
template <int S, int D>
inline uint32_t ConvertFixedPixel(uint32_t p)
{
    constexpr FixedLayout s = kFixedLayouts[S];
    constexpr FixedLayout d = kFixedLayouts[D];
    if constexpr (d.luminance)
    {
        // Channels are widened to 8 bits first because LuminanceOf is fed 8-bit values. In an
        // alpha-only destination the red slot has 0 bits, so the intensity shifts out and alpha
        // remains.
        const uint32_t l = LuminanceOf(Resize<s.bits[kRed], 8>(Field<S, kRed>(p)),
                                       Resize<s.bits[kGreen], 8>(Field<S, kGreen>(p)),
                                       Resize<s.bits[kBlue], 8>(Field<S, kBlue>(p)));
        return Resize<8, d.bits[kRed]>(l) << d.shift[kRed] | AlphaChannel<S, D, kReplicatesAlpha<S, D>>(p);
    }
    else
        return ColourChannel<S, D, kRed>(p) | ColourChannel<S, D, kGreen>(p) | ColourChannel<S, D, kBlue>(p) |
               AlphaChannel<S, D, kReplicatesAlpha<S, D>>(p);
}

// 16-bit pairs go two pixels per 32-bit word when both rows share their alignment.
template <int S, int D>
void ConvertPairedRow(const BlitSpan& span)
{
    const uint8_t* source = span.source;
    uint8_t* destination = span.destination;
    int count = span.count;
    auto convertOne = [&]() {
        WritePixel<2>(destination, ConvertFixedPixel<S, D>(ReadPixel<2>(source)));
        source += 2;
        destination += 2;
        --count;
    };
    // Differing low address bits never line up, however many pixels are stepped over, so such rows
    // go one pixel at a time.
    if ((reinterpret_cast<uintptr_t>(source) ^ reinterpret_cast<uintptr_t>(destination)) & 3)
    {
        while (count > 0)
            convertOne();
        return;
    }
    // One 2-byte pixel brings both pointers from an address ending in 2 to a multiple of 4. The
    // count test keeps an empty row from being written.
    if ((reinterpret_cast<uintptr_t>(source) & 3) && count > 0)
        convertOne();
    for (; count >= 2; count -= 2, source += 4, destination += 4)
    {
        uint32_t word;
        std::memcpy(&word, source, 4);
        // Each result goes back to the half its pixel came from, so the order of the two pixels is
        // kept.
        const uint32_t out = ConvertFixedPixel<S, D>(word & 0xFFFF) | ConvertFixedPixel<S, D>(word >> 16) << 16;
        std::memcpy(destination, &out, 4);
    }
    // An odd number of remaining pixels leaves one over.
    if (count > 0)
        convertOne();
}

// Nearest chooses between taking source columns from the 16.16 position and walking both rows in
// step. The choice is made at compile time, so the unscaled loop does not depend on xStart or
// xStep.
template <int S, int D, bool Nearest>
void ConvertFixedRow(const BlitConverter&, const BlitSpan& span)
{
    constexpr int sourceBytes = kFixedLayouts[S].bytes;
    constexpr int destinationBytes = kFixedLayouts[D].bytes;
    if constexpr (!Nearest && sourceBytes == 2 && destinationBytes == 2)
        ConvertPairedRow<S, D>(span);
    else
    {
        const uint8_t* source = span.source;
        uint8_t* destination = span.destination;
        // Locals: the byte stores below may alias the span as far as the compiler knows.
        const int count = span.count;
        const uint32_t step = span.xStep;
        uint32_t x = span.xStart;
        for (int i = 0; i < count; ++i)
        {
            const size_t column = Nearest ? static_cast<size_t>(x >> 16) : static_cast<size_t>(i);
            x += step;
            const uint32_t p = ReadPixel<sourceBytes>(source + column * sourceBytes);
            WritePixel<destinationBytes>(destination + i * destinationBytes, ConvertFixedPixel<S, D>(p));
        }
    }
}

// Equal layouts get no converter: they are served by plain copies or by NearestCopier.
template <int S, int D, bool Nearest>
constexpr RowConverter PairEntry()
{
    if constexpr (S == D)
        return nullptr;
    else
        return &ConvertFixedRow<S, D, Nearest>;
}

// Indexed by source * kFixedPixelFormatCount + destination.
template <bool Nearest, size_t... I>
constexpr std::array<RowConverter, kFixedPixelFormatCount * kFixedPixelFormatCount>
MakePairTable(std::index_sequence<I...>)
{
    // The quotient is the source and the remainder the destination; FixedPairConverter has to
    // compute its index the same way.
    return {{PairEntry<I / kFixedPixelFormatCount, I % kFixedPixelFormatCount, Nearest>()...}};
}

template <bool Nearest>
constexpr auto kPairTable =
    MakePairTable<Nearest>(std::make_index_sequence<kFixedPixelFormatCount * kFixedPixelFormatCount>());

// Bilinear blend of packed lanes with N-bit weights. Every lane leaves N free bits above its
// channel, so one multiplication serves all lanes and each lane truncates exactly as it would alone.
template <int N>
inline uint32_t BlendLanes(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy,
                           uint32_t mask)
{
    // The two weights add up to 1 << N, so a lane grows by N bits at most and stays inside its
    // gap. With N = 8, samples 100 and 200 and fx = 128 give (12800 + 25600) >> 8 = 150.
    constexpr uint32_t one = 1u << N;
    // The mask drops fraction bits that the shift pushes from one lane into the gap below. Without
    // it they would disturb the vertical blend.
    const uint32_t top = ((a * (one - fx) + b * fx) >> N) & mask;
    const uint32_t bottom = ((c * (one - fx) + e * fx) >> N) & mask;
    return ((top * (one - fy) + bottom * fy) >> N) & mask;
}

// The filter structs share one shape that FilterStandardRow relies on: the pixel size, the number
// of weight bits, and Blend over top left, top right, bottom left and bottom right.
struct FilterL8
{
    static constexpr int kBytes = 1;
    static constexpr int kWeightBits = 8;
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        return BlendLanes<8>(a, b, c, e, fx, fy, 0xFF);
    }
};

struct FilterRGB888
{
    static constexpr int kBytes = 3;
    static constexpr int kWeightBits = 8;
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        constexpr uint32_t lanes = 0x00FF00FF; // blue and red
        // Taking green out leaves 8 free bits above blue and above red, exactly what 8-bit weights
        // need; green is then blended alone.
        const uint32_t redBlue = BlendLanes<8>(a & lanes, b & lanes, c & lanes, e & lanes, fx, fy, lanes);
        const uint32_t green = BlendLanes<8>((a >> 8) & 0xFF, (b >> 8) & 0xFF, (c >> 8) & 0xFF, (e >> 8) & 0xFF,
                                             fx, fy, 0xFF);
        return redBlue | green << 8;
    }
};

struct FilterARGB8888
{
    static constexpr int kBytes = 4;
    static constexpr int kWeightBits = 8;
    // Alpha is blended like a colour channel and the colours are not weighted by it.
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        constexpr uint32_t lanes = 0x00FF00FF; // blue and red, then green and alpha
        const uint32_t redBlue = BlendLanes<8>(a & lanes, b & lanes, c & lanes, e & lanes, fx, fy, lanes);
        const uint32_t alphaGreen = BlendLanes<8>((a >> 8) & lanes, (b >> 8) & lanes, (c >> 8) & lanes,
                                                  (e >> 8) & lanes, fx, fy, lanes);
        return redBlue | alphaGreen << 8;
    }
};

struct FilterRGB565
{
    static constexpr int kBytes = 2;
    // Spreading green upwards leaves at least 5 free bits above each channel, which is why the
    // weights have 5 bits and 32 steps.
    static constexpr int kWeightBits = 5;
    // Red and blue stay in the low half, green moves to the high half.
    static uint32_t Spread(uint32_t p) { return (p | p << 16) & 0x07E0F81F; }
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        const uint32_t v = BlendLanes<5>(Spread(a), Spread(b), Spread(c), Spread(e), fx, fy, 0x07E0F81F);
        // Folds green back between red and blue and cuts off the upper half.
        return (v | v >> 16) & 0xFFFF;
    }
};

struct FilterARGB1555
{
    static constexpr int kBytes = 2;
    static constexpr int kWeightBits = 5;
    // The mask also removes the alpha bit, which would otherwise sit in the gap above red.
    static uint32_t Spread(uint32_t p) { return (p | p << 16) & 0x03E07C1F; }
    // Alpha is not filtered: it comes from the top-left sample.
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        const uint32_t v = BlendLanes<5>(Spread(a), Spread(b), Spread(c), Spread(e), fx, fy, 0x03E07C1F);
        return ((v | v >> 16) & 0x7FFF) | (a & 0x8000);
    }
};

struct FilterARGB4444
{
    static constexpr int kBytes = 2;
    // Channels 4 bits apart leave room for 4-bit weights, so this layout blends in 16 steps.
    static constexpr int kWeightBits = 4;
    static uint32_t Blend(uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t fx, uint32_t fy)
    {
        constexpr uint32_t lanes = 0x0F0F; // red and blue, then alpha and green
        const uint32_t redBlue = BlendLanes<4>(a & lanes, b & lanes, c & lanes, e & lanes, fx, fy, lanes);
        const uint32_t alphaGreen = BlendLanes<4>((a >> 4) & lanes, (b >> 4) & lanes, (c >> 4) & lanes,
                                                  (e >> 4) & lanes, fx, fy, lanes);
        return redBlue | alphaGreen << 4;
    }
};

// Filters one row for any of the structs above. The span must come from filtered scaling, whose
// positions do not pass the last source pixel; nothing here checks the column.
template <class Layout>
void FilterStandardRow(const BlitConverter&, const BlitSpan& span)
{
    constexpr int bytes = Layout::kBytes;
    constexpr int n = Layout::kWeightBits;
    constexpr uint32_t weightMask = (1u << n) - 1;
    // Keeps the top n bits of the fraction: 0x8000 with n = 5 gives 16 of 32, an even mix of both
    // rows.
    const uint32_t fy = span.yFraction >> (16 - n);
    const uint8_t* row = span.source;
    const uint8_t* next = span.nextSource;
    uint8_t* destination = span.destination;
    // Locals: the byte stores below may alias the span as far as the compiler knows.
    const int count = span.count;
    const uint32_t step = span.xStep;
    uint32_t x = span.xStart;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t x0 = x >> 16;
        // Only a zero fraction can sit on the last column, and then the right sample has no weight.
        const uint32_t x1 = x0 + ((x & 0xFFFF) != 0);
        // Position 0x18000 with n = 8 gives column 1 and weight 128, halfway to column 2.
        const uint32_t fx = (x >> (16 - n)) & weightMask;
        x += step;
        const uint32_t out = Layout::Blend(ReadPixel<bytes>(row + x0 * bytes), ReadPixel<bytes>(row + x1 * bytes),
                                           ReadPixel<bytes>(next + x0 * bytes), ReadPixel<bytes>(next + x1 * bytes),
                                           fx, fy);
        WritePixel<bytes>(destination + i * bytes, out);
    }
}

// Indexed by standard layout. The empty second place is the 3-3-2 layout, which SelectConverter
// hands to generic filtering.
constexpr RowConverter kFilterTable[kStandardPixelFormatCount] = {
    &FilterStandardRow<FilterL8>,      nullptr, &FilterStandardRow<FilterRGB565>,   &FilterStandardRow<FilterRGB888>,
    &FilterStandardRow<FilterARGB1555>, &FilterStandardRow<FilterARGB4444>, &FilterStandardRow<FilterARGB8888>,
};

// Copies whole pixels without looking at their channels, so one function per pixel size serves
// every layout of that size. The constant size lets memcpy become a plain move.
template <int Bytes>
void CopyNearestRow(const BlitConverter&, const BlitSpan& span)
{
    const uint8_t* source = span.source;
    uint8_t* destination = span.destination;
    // Locals: the byte stores below may alias the span as far as the compiler knows.
    const int count = span.count;
    const uint32_t step = span.xStep;
    uint32_t x = span.xStart;
    for (int i = 0; i < count; ++i, x += step)
        std::memcpy(destination + i * Bytes, source + (x >> 16) * Bytes, Bytes);
}

constexpr RowConverter kCopierTable[4] = {&CopyNearestRow<1>, &CopyNearestRow<2>, &CopyNearestRow<3>,
                                          &CopyNearestRow<4>};
} // namespace

// Standard layouts lead the fixed table, so a fixed index below the count is already the standard
// index; a -1 for an unknown layout passes through unchanged.
int FindStandardPixelFormat(const PixelFormat& format)
{
    const int fixed = FindFixedPixelFormat(format);
    return fixed < kStandardPixelFormatCount ? fixed : -1;
}

// The comparison covers size, flags and all masks, so a layout that differs in one unused bit of
// its description is not found and gives -1.
int FindFixedPixelFormat(const PixelFormat& format)
{
    for (int i = 0; i < kFixedPixelFormatCount; ++i)
        if (PixelFormat::Equals(FixedPixelFormats[i], format))
            return i;
    return -1;
}

RowConverter StandardPairConverter(int source, int destination, bool nearest)
{
    return FixedPairConverter(source, destination, nearest);
}

// Both indices must lie in 0 to kFixedPixelFormatCount - 1; a -1 from the lookup has to be sorted
// out by the caller. Equal indices return null.
RowConverter FixedPairConverter(int source, int destination, bool nearest)
{
    const int index = source * kFixedPixelFormatCount + destination;
    return nearest ? kPairTable<true>[index] : kPairTable<false>[index];
}

// Takes a valid standard index, unchecked, and may return null.
RowConverter StandardFilter(int standard)
{
    return kFilterTable[standard];
}

RowConverter NearestCopier(int bytesPerPixel)
{
    // Sizes outside 1 to 4 bytes get null, and the table starts with 1 byte at index 0.
    return bytesPerPixel >= 1 && bytesPerPixel <= 4 ? kCopierTable[bytesPerPixel - 1] : nullptr;
}
