/*
 * Runs the specialised pixel row converters and a slower reference over the same pixels and
 * compares the results. For conversions and nearest scaling the reference is the generic
 * shift-and-mask path; for filtered scaling it is either a formula written out here or the generic
 * filter. Rows travel in a BlitSpan, whose xStart and xStep are 16.16 fixed-point source columns
 * and whose yFraction weighs the lower row. Tests with literal pixels pin down rounding, alpha and
 * channel shifts, and the last test reduces whole mip chains. Random generators have fixed seeds,
 * so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Image/Internal/GenericConverters.h"
#include "Runtime/Graphics/Image/Internal/SpecialisedConverters.h"
#include "Runtime/Graphics/Image/Internal/TextureLayoutFilters.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/TestImage.h"

namespace
{
// Indexed by the standard format number, so the order must match StandardPixelFormats, or failure
// traces would name the wrong layout.
const char* const kStandardNames[kStandardPixelFormatCount] = {"L8",       "RGB332",   "RGB565",  "RGB888",
                                                               "ARGB1555", "ARGB4444", "ARGB8888"};

// The generator comes in by reference, so each call moves it on and successive rows differ. The
// cast keeps the low eight bits of each draw.
std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Puts byte 0 lowest, so the bytes 34 12 read as 0x1234. It assembles byte by byte, which works at
// unaligned addresses and for three-byte pixels. At most four bytes fit the result.
uint32_t ReadLittleEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

// The builtin is undefined for zero, so an absent channel gets shift 0. A mask of 0xF800 gives 11.
int MaskShift(uint32_t mask)
{
    return mask ? __builtin_ctz(mask) : 0;
}

int MaskBits(uint32_t mask)
{
    return __builtin_popcount(mask);
}

// The generic result with widened alpha replicated instead of zero-filled: what the specialised
// converters promise.
uint32_t ReplicateWidenedAlpha(uint32_t genericPixel, const PixelFormat& source, const PixelFormat& destination)
{
    const int sourceBits = MaskBits(source.alphaMask);
    const int destinationBits = MaskBits(destination.alphaMask);
    // Without source alpha the generic path has already filled the channel, and an equal or
    // narrower channel needs no widening, so both cases pass through unchanged.
    if (sourceBits == 0 || destinationBits <= sourceBits)
        return genericPixel;
    const int shift = MaskShift(destination.alphaMask);
    // The generic path leaves the source alpha in the top bits of the wider channel; this takes it
    // back out. For 4 to 8 bits, 0x80 becomes 8.
    const uint32_t top = ((genericPixel & destination.alphaMask) >> shift) >> (destinationBits - sourceBits);
    // The factor is the ratio of the two full-scale values: 255 / 15 = 17 for 4 to 8 bits, so 8
    // becomes 0x88, and 15 / 1 = 15 for 1 to 4 bits, so 1 becomes 0xF. It equals bit replication
    // only while the source width divides the destination width.
    const uint32_t replicated = top * (((1u << destinationBits) - 1) / ((1u << sourceBits) - 1));
    return (genericPixel & ~destination.alphaMask) | (replicated << shift);
}

// Converts one row and returns its pixels as integers, so results can be compared whatever the
// pixel size. The source must reach the column of xStart + (count - 1) * xStep. A
// destinationOffset in bytes moves the row off its natural alignment.
std::vector<uint32_t> RunRow(const BlitConverter& converter, const std::vector<uint8_t>& source, int count,
                             uint32_t xStart, uint32_t xStep, int destinationOffset = 0)
{
    const int bytes = converter.destination.BytesPerPixel();
    // Eight spare bytes behind the row hold 0xEE. The first of them is checked at the end, which
    // catches a block loop that stores beyond its count.
    std::vector<uint8_t> destination(destinationOffset + count * bytes + 8, 0xEE);
    BlitSpan span = {};
    span.destination = destination.data() + destinationOffset;
    span.source = source.data();
    // Both row pointers name the same row, since no filtered converter goes through this helper.
    span.nextSource = source.data();
    span.count = count;
    span.xStart = xStart;
    span.xStep = xStep;
    converter.convert(converter, span);
    std::vector<uint32_t> pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(ReadLittleEndian(span.destination + i * bytes, bytes));
    EXPECT_EQ(0xEE, destination[destinationOffset + count * bytes]) << "wrote past the row";
    return pixels;
}

// Builds the reference without SelectConverter, which would hand back the specialised converter
// for these pairs. Both formats and the kind must be set before the setup call, because it derives
// the shifts, masks and function from them.
BlitConverter GenericConverter(const PixelFormat& destination, const PixelFormat& source, int kind)
{
    BlitConverter converter = {};
    converter.destination = destination;
    converter.source = source;
    converter.kind = kind;
    SetupGenericConversion(converter);
    return converter;
}

TEST(StandardPixelFormatsTest, TextureFormatsThatAreStandard)
{
    EXPECT_EQ(kStandardARGB4444, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatARGB4444)));
    EXPECT_EQ(kStandardRGB565, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatRGB565)));
    // BGRA32 names the bytes in memory order while ARGB8888 names the word from its top bits down,
    // so on little-endian data they are one layout. RGBA32, RGB24 and Alpha8 match no standard
    // layout and give -1.
    EXPECT_EQ(kStandardARGB8888, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatBGRA32)));
    EXPECT_EQ(-1, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatRGBA32)));
    EXPECT_EQ(-1, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatRGB24)));
    EXPECT_EQ(-1, FindStandardPixelFormat(PixelFormatForTextureFormat(kTexFormatAlpha8)));
}

// Every pair of distinct standard layouts, unscaled and nearest-scaled, against the generic
// shift-and-mask path on random pixels.
TEST(SpecialisedConverterTest, PairsAgreeWithGenericPath)
{
    std::mt19937 random(16);
    // One more than 256, so loops that work in blocks of two, four or eight pixels must also
    // handle a single leftover pixel.
    const int count = 257;
    for (int s = 0; s < kStandardPixelFormatCount; ++s)
        for (int d = 0; d < kStandardPixelFormatCount; ++d)
        {
            if (s == d)
                continue;
            SCOPED_TRACE(std::string(kStandardNames[s]) + " to " + kStandardNames[d]);
            const PixelFormat& source = StandardPixelFormats[s];
            const PixelFormat& destination = StandardPixelFormats[d];
            // Twice the count covers the scaled run: its last position is 0.5 + 256 * 1.625 =
            // 416.5, and the row has 514 pixels.
            const std::vector<uint8_t> pixels = RandomBytes(random, count * 2 * source.BytesPerPixel());
            // The cast gives both list entries the type int; the combined flags are already an
            // int.
            for (int kind : {int(kBlitConverted), kBlitConverted | kBlitScaled})
            {
                SCOPED_TRACE(kind);
                BlitConverter specialised;
                PixelBlitter::SelectConverter(specialised, destination, source, kind);
                ASSERT_NE(nullptr, specialised.convert);
                const BlitConverter generic = GenericConverter(destination, source, kind);
                // If selection fell back to the generic function, the comparison below would test
                // that function against itself and pass.
                ASSERT_NE(generic.convert, specialised.convert);
                // 0x1A000 is 1.625 in 16.16. From the start at 0.5 the positions are 0.5, 2.125,
                // 3.75 and 5.375, so columns 0, 2, 3 and 5 are read and the gaps between them
                // vary.
                const uint32_t step = kind & kBlitScaled ? 0x1A000 : 0;
                const std::vector<uint32_t> expected = RunRow(generic, pixels, count, 0x8000, step);
                const std::vector<uint32_t> actual = RunRow(specialised, pixels, count, 0x8000, step);
                // The generic path fills widened alpha with zeros, so its result is adjusted
                // before the comparison. Colour channels must match as they are.
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(ReplicateWidenedAlpha(expected[i], source, destination), actual[i]) << "pixel " << i;
            }
        }
}

TEST(SpecialisedConverterTest, NearestCopiersAgreeWithGenericPath)
{
    std::mt19937 random(1616);
    // Not L8: the generic path weighs a luminance source into luminance, which is no copy.
    const PixelFormat formats[] = {PixelFormatForTextureFormat(kTexFormatAlpha8), StandardPixelFormats[kStandardRGB565],
                                   StandardPixelFormats[kStandardRGB888],
                                   PixelFormatForTextureFormat(kTexFormatRGBA32)};
    for (const PixelFormat& format : formats)
    {
        SCOPED_TRACE(format.BitsPerPixel());
        const std::vector<uint8_t> pixels = RandomBytes(random, 100 * format.BytesPerPixel());
        BlitConverter copier;
        PixelBlitter::SelectConverter(copier, format, format, kBlitScaled);
        // With equal layouts and scaling alone, only the pixel size matters, so the choice is by
        // byte count. The four formats cover one, two, three and four bytes.
        ASSERT_EQ(NearestCopier(format.BytesPerPixel()), copier.convert);
        const BlitConverter generic = GenericConverter(format, format, kBlitConverted | kBlitScaled);
        // 0xAAAA is about two thirds of a pixel, so source pixels repeat. The last position is
        // about 99.58, so column 99 is the last one read and 100 source pixels are just enough.
        EXPECT_EQ(RunRow(generic, pixels, 150, 0x4000, 0xAAAA), RunRow(copier, pixels, 150, 0x4000, 0xAAAA));
    }
}

TEST(SpecialisedConverterTest, FormulasOfTellingPairs)
{
    struct Case
    {
        int source, destination;
        uint32_t pixel, expected;
    };
    // Colour is widened with zeros and narrowed by truncation, while alpha is replicated. 0xB6 is
    // 101 101 10 in RGB332 and becomes 10100 101000 10000, which is 0xA510. In 0x8421 the alpha 8
    // becomes 0x88 but the red 4 becomes 0x40. Narrowing 0x12345678 keeps the top nibbles, 0x1357.
    // One-bit alpha is the top bit, so 0x80 sets it and 0x7F does not. White RGB565 sums to 249 in
    // L8, not 255, because its low bits were filled with zeros.
    const Case cases[] = {
        {kStandardRGB332, kStandardRGB565, 0xB6, 0xA510},
        {kStandardRGB565, kStandardARGB8888, 0xFFFF, 0xFFF8FCF8},
        {kStandardRGB565, kStandardARGB1555, 0x1234, 0x8914},
        {kStandardARGB1555, kStandardRGB565, 0x8914, 0x1214},
        {kStandardARGB1555, kStandardARGB4444, 0x8000, 0xF000},
        {kStandardARGB1555, kStandardARGB4444, 0x7FFF, 0x0FFF},
        {kStandardARGB1555, kStandardARGB8888, 0x8000, 0xFF000000},
        {kStandardARGB1555, kStandardARGB8888, 0x7C00, 0x00F80000},
        {kStandardARGB4444, kStandardARGB8888, 0xF000, 0xFF000000},
        {kStandardARGB4444, kStandardARGB8888, 0x8421, 0x88402010},
        {kStandardARGB4444, kStandardRGB565, 0xF8C4, 0x8608},
        {kStandardARGB8888, kStandardARGB4444, 0x12345678, 0x1357},
        {kStandardARGB8888, kStandardRGB888, 0x12345678, 0x345678},
        {kStandardARGB8888, kStandardARGB1555, 0x80FFFFFF, 0xFFFF},
        {kStandardARGB8888, kStandardARGB1555, 0x7FFFFFFF, 0x7FFF},
        {kStandardRGB565, kStandardL8, 0xFFFF, 74 + 147 + 28},
        {kStandardL8, kStandardRGB565, 200, 0xCE59},
        {kStandardL8, kStandardARGB8888, 200, 0xFFC8C8C8},
        {kStandardRGB888, kStandardARGB4444, 0xFF8010, 0xFF81},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(kStandardNames[c.source]) + " to " + kStandardNames[c.destination]);
        TestImage source(1, 1, StandardPixelFormats[c.source]);
        source.SetPixel(0, 0, c.pixel);
        // The 0xEE fill differs from the expected values, so a blit that wrote nothing would fail.
        TestImage destination(1, 1, StandardPixelFormats[c.destination], 0xEE);
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
        EXPECT_EQ(c.expected, destination.Pixel(0, 0));
    }
}

// 16-bit pairs take two pixels per word only when source and destination share their alignment;
// every start and length must give the per-pixel result.
TEST(SpecialisedConverterTest, SixteenBitPairsAtEveryAlignment)
{
    std::mt19937 random(1602);
    const int pairs[][2] = {{kStandardRGB565, kStandardARGB1555}, {kStandardARGB1555, kStandardARGB4444},
                            {kStandardARGB4444, kStandardRGB565}, {kStandardARGB1555, kStandardRGB565}};
    for (const auto& pair : pairs)
    {
        const PixelFormat& source = StandardPixelFormats[pair[0]];
        const PixelFormat& destination = StandardPixelFormats[pair[1]];
        // Fetched directly, not through SelectConverter, so the pair function can run on spans
        // with chosen addresses.
        const RowConverter convert = StandardPairConverter(pair[0], pair[1], false);
        const BlitConverter generic = GenericConverter(destination, source, kBlitConverted);
        const std::vector<uint8_t> pixels = RandomBytes(random, 64);
        for (int sourceOffset : {0, 2})
            for (int destinationOffset : {0, 2})
                for (int count : {0, 1, 2, 3, 8, 11})
                {
                    SCOPED_TRACE(testing::Message() << kStandardNames[pair[0]] << " to " << kStandardNames[pair[1]]
                                                    << " offsets " << sourceOffset << "/" << destinationOffset
                                                    << " count " << count);
                    // Word alignment of both buffers makes offset 0 a word boundary and offset 2
                    // the middle of a word. The four offset combinations then cover both shared
                    // and differing alignment.
                    alignas(4) uint8_t out[40];
                    std::memset(out, 0xEE, sizeof(out));
                    alignas(4) uint8_t in[40];
                    std::memcpy(in, pixels.data(), sizeof(in));
                    BlitSpan span = {};
                    span.destination = out + destinationOffset;
                    span.source = in + sourceOffset;
                    span.count = count;
                    // An empty converter is enough, which shows that these functions carry their
                    // shifts and masks themselves. A pair that began to read converter fields
                    // would fail here.
                    BlitConverter unused = {};
                    convert(unused, span);
                    // The copy starts at the same pixel as span.source, so the generic row lines
                    // up with the converted one. At offset 2 it still holds 19 pixels, more than
                    // the largest count of 11.
                    const std::vector<uint8_t> shifted(in + sourceOffset, in + sizeof(in));
                    const std::vector<uint32_t> expected = RunRow(generic, shifted, count, 0, 0);
                    for (int i = 0; i < count; ++i)
                        EXPECT_EQ(ReplicateWidenedAlpha(expected[i], source, destination),
                                  ReadLittleEndian(out + destinationOffset + 2 * i, 2));
                    // With count 0 this is the first byte of the row, so an empty span must write
                    // nothing.
                    EXPECT_EQ(0xEE, out[destinationOffset + 2 * count]);
                    // A converter that stores whole words could also touch the pixel before an
                    // unaligned start. At offset 0 there is no such byte in the array to look at.
                    if (destinationOffset > 0)
                    {
                        EXPECT_EQ(0xEE, out[destinationOffset - 1]);
                    }
                }
    }
}

// Two 16-bit pixels share one word, and spreading a single alpha bit over four could leak into the
// neighbour. An opaque pixel beside a transparent one shows this: the results must be 0xF000 and
// 0x0000.
TEST(SpecialisedConverterTest, NeighbouringPixelsKeepTheirOwnAlpha)
{
    TestImage source(2, 1, StandardPixelFormats[kStandardARGB1555]);
    source.SetPixel(0, 0, 0x8000);
    source.SetPixel(1, 0, 0x0000);
    TestImage destination(2, 1, StandardPixelFormats[kStandardARGB4444]);
    PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
    EXPECT_EQ((std::vector<uint32_t>{0xF000, 0x0000}), destination.Row(0));
}

// The per-channel formula with n-bit weights, written out channel by channel.
uint32_t ReferenceFilteredPixel(int standard, uint32_t a, uint32_t b, uint32_t c, uint32_t e, uint32_t x,
                                uint32_t yFraction)
{
    const PixelFormat& format = StandardPixelFormats[standard];
    // The weight has as many bits as the layout's scaler works with: 5 for RGB565 and ARGB1555, 4
    // for ARGB4444 and 8 for the others.
    const int n = standard == kStandardRGB565 || standard == kStandardARGB1555 ? 5
                  : standard == kStandardARGB4444                              ? 4
                                                                               : 8;
    const uint32_t one = 1u << n;
    // Keeps the top n bits of the column fraction; the mask drops the whole column number above
    // them. With n = 4, x = 0x38000 gives 8, which is one half. yFraction has no whole part, so it
    // needs no mask.
    const uint32_t fx = (x >> (16 - n)) & (one - 1);
    const uint32_t fy = yFraction >> (16 - n);
    std::vector<uint32_t> masks = {format.redMask, format.greenMask, format.blueMask};
    // A luminance layout has one value to blend, so the intensity mask replaces the three colour
    // masks.
    if (standard == kStandardL8)
        masks = {format.IntensityMask()};
    if (standard != kStandardARGB1555)
        masks.push_back(format.alphaMask);
    // One-bit alpha is not blended. It is taken from sample a, the top left, and its mask was kept
    // out of the list above.
    uint32_t out = standard == kStandardARGB1555 ? a & 0x8000 : 0;
    for (uint32_t mask : masks)
    {
        if (mask == 0)
            continue;
        const int shift = MaskShift(mask);
        auto v = [&](uint32_t p) { return (p & mask) >> shift; };
        // Each row is blended and truncated first, then the two results are blended and truncated
        // again. The order shows in the result: 2 and 1 above 2 and 3 at half weights give 1 and
        // 2, then 1, while a single truncation of the mean would give 2.
        const uint32_t top = (v(a) * (one - fx) + v(b) * fx) >> n;
        const uint32_t bottom = (v(c) * (one - fx) + v(e) * fx) >> n;
        out |= ((top * (one - fy) + bottom * fy) >> n) << shift;
    }
    return out;
}

TEST(SpecialisedConverterTest, FilteredScalersFollowThePerChannelFormula)
{
    std::mt19937 random(5);
    for (int standard = 0; standard < kStandardPixelFormatCount; ++standard)
    {
        if (standard == kStandardRGB332)
        {
            // This layout has no filter of its own, so there is nothing to compare here;
            // FilteredEdgeCases checks what serves it instead.
            EXPECT_EQ(nullptr, StandardFilter(standard));
            continue;
        }
        SCOPED_TRACE(kStandardNames[standard]);
        const PixelFormat& format = StandardPixelFormats[standard];
        const int bytes = format.BytesPerPixel();
        BlitConverter converter;
        PixelBlitter::SelectConverter(converter, format, format, kBlitScaled | kBlitFiltered);
        ASSERT_EQ(StandardFilter(standard), converter.convert);
        for (int trial = 0; trial < 50; ++trial)
        {
            const int sourceWidth = 2 + random() % 40;
            const std::vector<uint8_t> row = RandomBytes(random, sourceWidth * bytes);
            const std::vector<uint8_t> next = RandomBytes(random, sourceWidth * bytes);
            // Steps that stay inside the row, the last pixel possibly exactly on the last column.
            const int count = 1 + random() % 30;
            // The bound keeps (count - 1) * xStep within the distance to the last column. For
            // width 3 and count 5 the largest step is 0x20000 / 4 = 0x8000. A single pixel takes
            // no step, which also avoids dividing by zero.
            const uint32_t xStep = count > 1 ? static_cast<uint32_t>(random() % (((sourceWidth - 1) << 16) / (count - 1) + 1))
                                             : 0;
            // The start is drawn from whatever distance the steps leave over. If they use it all,
            // the start is 0 and the last pixel lands exactly on the last column.
            const uint32_t xStart = static_cast<uint32_t>(random() % ((((sourceWidth - 1) << 16) - (count - 1) * xStep) + 1));
            BlitSpan span = {};
            std::vector<uint8_t> out(count * bytes + 4, 0xEE);
            span.destination = out.data();
            span.source = row.data();
            span.nextSource = next.data();
            span.count = count;
            span.xStart = xStart;
            span.xStep = xStep;
            span.yFraction = random() & 0xFFFF;
            converter.convert(converter, span);
            for (int i = 0; i < count; ++i)
            {
                const uint32_t x = xStart + i * xStep;
                const uint32_t x0 = x >> 16;
                // On a whole column the right neighbour has no weight, and on the last column it
                // does not exist, so x0 is used again. Any position with a fraction lies before
                // the last column, so x0 + 1 is inside the row.
                const uint32_t x1 = (x & 0xFFFF) ? x0 + 1 : x0;
                const uint32_t expected = ReferenceFilteredPixel(
                    standard, ReadLittleEndian(&row[x0 * bytes], bytes), ReadLittleEndian(&row[x1 * bytes], bytes),
                    ReadLittleEndian(&next[x0 * bytes], bytes), ReadLittleEndian(&next[x1 * bytes], bytes), x,
                    span.yFraction);
                ASSERT_EQ(expected, ReadLittleEndian(&out[i * bytes], bytes)) << "pixel " << i;
            }
            ASSERT_EQ(0xEE, out[count * bytes]);
        }
    }
}

// The generic filter, written from its rule: each channel's window is the eight bits ending at the
// channel's top bit, blended with 16-bit weights and put back under the channel's mask.
uint32_t ReferenceGenericFilteredPixel(const PixelFormat& format, uint32_t a, uint32_t b, uint32_t c, uint32_t e,
                                       uint32_t fx, uint32_t fy)
{
    std::vector<uint32_t> masks = {format.redMask, format.greenMask, format.blueMask, format.alphaMask};
    // Luminance layouts blend intensity once instead of once per colour mask; alpha stays a
    // channel of its own.
    if (format.IsLuminance())
        masks = {format.IntensityMask(), format.alphaMask};
    uint32_t out = 0;
    for (uint32_t mask : masks)
    {
        // An absent channel must be skipped before the next step, because counting leading zeros
        // of 0 is undefined.
        if (mask == 0)
            continue;
        // One past the channel's highest bit: a mask of 0xE0 gives 32 - 24 = 8.
        const int top = 32 - __builtin_clz(mask);
        // The window may hold bits of the channels below. Green in RGB332 has mask 0x1C and top 5,
        // so the pixel moves up by 3 and the window is three green bits, two blue bits and three
        // zeros. Those extra bits take part in the blend and can change the result, so they must
        // not be masked off first.
        auto window = [&](uint32_t p) { return (top >= 8 ? p >> (top - 8) : p << (8 - top)) & 0xFF; };
        // The two weights add up to 0x10000, so the sum is at most 255 * 0x10000 and fits 32 bits.
        const uint32_t t = (window(a) * (0x10000 - fx) + window(b) * fx) >> 16;
        const uint32_t u = (window(c) * (0x10000 - fx) + window(e) * fx) >> 16;
        const uint32_t v = (t * (0x10000 - fy) + u * fy) >> 16;
        // Moves the blended window back to its place; the mask then drops the bits that belong to
        // lower channels.
        out |= (top >= 8 ? v << (top - 8) : v >> (8 - top)) & mask;
    }
    return out;
}

TEST(GenericConverterTest, FilteringFollowsTheWindowRule)
{
    std::mt19937 random(77);
    const PixelFormat formats[] = {StandardPixelFormats[kStandardRGB332], PixelFormatForTextureFormat(kTexFormatRGBA32),
                                   PixelFormatForTextureFormat(kTexFormatRGBA4444),
                                   PixelFormatForTextureFormat(kTexFormatRGB24),
                                   PixelFormatForTextureFormat(kTexFormatAlpha8)};
    for (const PixelFormat& format : formats)
    {
        SCOPED_TRACE(format.format);
        const int bytes = format.BytesPerPixel();
        BlitConverter converter;
        // RGB332 gets the generic filter here and the four texture formats their layout scalers,
        // so both kinds are held to the one window rule.
        PixelBlitter::SelectConverter(converter, format, format, kBlitScaled | kBlitFiltered);
        ASSERT_NE(nullptr, converter.convert);
        // The last of the 64 positions is about 31.57, so the highest column read is 32 and 33
        // pixels are enough.
        const std::vector<uint8_t> row = RandomBytes(random, 33 * bytes);
        const std::vector<uint8_t> next = RandomBytes(random, 33 * bytes);
        BlitSpan span = {};
        std::vector<uint8_t> out(64 * bytes);
        span.destination = out.data();
        span.source = row.data();
        span.nextSource = next.data();
        span.count = 64;
        span.xStart = 0x1234;
        span.xStep = 0x7FFF;
        span.yFraction = 0x9ABC;
        converter.convert(converter, span);
        for (int i = 0; i < 64; ++i)
        {
            const uint32_t x = span.xStart + i * span.xStep;
            const uint32_t x0 = x >> 16;
            const uint32_t x1 = (x & 0xFFFF) ? x0 + 1 : x0;
            const uint32_t expected = ReferenceGenericFilteredPixel(
                format, ReadLittleEndian(&row[x0 * bytes], bytes), ReadLittleEndian(&row[x1 * bytes], bytes),
                ReadLittleEndian(&next[x0 * bytes], bytes), ReadLittleEndian(&next[x1 * bytes], bytes), x & 0xFFFF,
                span.yFraction);
            ASSERT_EQ(expected, ReadLittleEndian(&out[i * bytes], bytes)) << "pixel " << i;
        }
    }
}

TEST(SpecialisedConverterTest, FilteredEdgeCases)
{
    // Halfway between opaque and transparent black in ARGB4444: (15 * 8 + 0 * 8) >> 4 = 7.
    {
        TestImage source(2, 1, StandardPixelFormats[kStandardARGB4444]);
        source.SetPixel(0, 0, 0xF000);
        source.SetPixel(1, 0, 0x0000);
        BlitConverter converter;
        PixelBlitter::SelectConverter(converter, StandardPixelFormats[kStandardARGB4444],
                                      StandardPixelFormats[kStandardARGB4444], kBlitScaled | kBlitFiltered);
        uint8_t out[2] = {};
        // One output pixel at column 0.5. The same row serves as both rows because a yFraction of
        // 0 gives the lower one no weight.
        BlitSpan span = {out, source.Bytes().data(), source.Bytes().data(), 1, 0x8000, 0, 0};
        converter.convert(converter, span);
        EXPECT_EQ(0x7000u, ReadLittleEndian(out, 2));
    }
    // ARGB1555 takes alpha from the top-left sample only.
    {
        TestImage source(2, 2, StandardPixelFormats[kStandardARGB1555]);
        source.SetPixel(0, 0, 0x7FFF);
        source.SetPixel(1, 0, 0xFFFF);
        source.SetPixel(0, 1, 0xFFFF);
        source.SetPixel(1, 1, 0xFFFF);
        BlitConverter converter;
        PixelBlitter::SelectConverter(converter, StandardPixelFormats[kStandardARGB1555],
                                      StandardPixelFormats[kStandardARGB1555], kBlitScaled | kBlitFiltered);
        uint8_t out[2] = {};
        // Both fractions are one half, so all four samples count equally for colour. Only the
        // top-left one has its alpha bit clear, so the clear bit in the result must come from it.
        // The lower row is found through the pitch.
        BlitSpan span = {out, source.Bytes().data(), source.Bytes().data() + source.Pitch(), 1, 0x8000, 0, 0x8000};
        converter.convert(converter, span);
        EXPECT_EQ(0x7FFFu, ReadLittleEndian(out, 2));
    }
    // RGB332 has no specialised scaler: the generic one with its channel windows serves it.
    {
        BlitConverter converter;
        const PixelFormat& rgb332 = StandardPixelFormats[kStandardRGB332];
        PixelBlitter::SelectConverter(converter, rgb332, rgb332, kBlitScaled | kBlitFiltered);
        ASSERT_NE(nullptr, converter.convert);
        // The generic filter must not be mistaken for a specialised one, so the chosen function is
        // compared with the filter of every standard layout.
        for (int standard = 0; standard < kStandardPixelFormatCount; ++standard)
            EXPECT_NE(StandardFilter(standard), converter.convert);
        // Red is bits 5-7: the window is the whole byte. Blue is bits 0-1: the window starts six bits up.
        EXPECT_EQ(0u, converter.red.leftShift);
        EXPECT_EQ(0u, converter.red.rightShift);
        EXPECT_EQ(0xE0u, converter.red.mask);
        // Blue's highest bit is bit 1, so its top is 2 and the window needs 8 - 2 = 6 bits of left
        // shift.
        EXPECT_EQ(6u, converter.blue.leftShift);
        EXPECT_EQ(0x03u, converter.blue.mask);
        // A missing channel reads nothing.
        EXPECT_EQ(32u, converter.alpha.rightShift);
        EXPECT_EQ(0u, converter.alpha.mask);
    }
}

TEST(GenericConverterTest, ChannelTriplets)
{
    // ARGB4444 to RGBA32: each nibble moves to the top of its byte.
    const BlitConverter converter = GenericConverter(PixelFormatForTextureFormat(kTexFormatRGBA32),
                                                     PixelFormatForTextureFormat(kTexFormatARGB4444), kBlitConverted);
    EXPECT_EQ(0u, converter.red.leftShift);
    // Shift and mask work as a pair. For 0x1234 the red nibble is 2: the pixel shifted right by 4
    // is 0x123, and the mask 0xF0 leaves 0x20. The low nibble of the byte stays 0, which is the
    // zero fill of the generic path.
    EXPECT_EQ(4u, converter.red.rightShift); // top 12 to top 8
    EXPECT_EQ(0xF0u, converter.red.mask);
    EXPECT_EQ(20u, converter.blue.leftShift); // top 4 to top 24
    EXPECT_EQ(0xF00000u, converter.blue.mask);
    // Alpha moves from top 16 to top 32, so 0x1234 gives 0x10000000 under the mask.
    EXPECT_EQ(16u, converter.alpha.leftShift);
    EXPECT_EQ(0xF0000000u, converter.alpha.mask);
    // The source has its own alpha, so a fill would wrongly make every pixel opaque.
    EXPECT_EQ(0u, converter.alphaFill);

    // No source alpha: the destination's alpha is filled.
    const BlitConverter opaque = GenericConverter(PixelFormatForTextureFormat(kTexFormatRGBA32),
                                                  PixelFormatForTextureFormat(kTexFormatRGB565), kBlitConverted);
    // The fill is the destination's whole alpha mask. The empty alpha mask below keeps RGB565
    // colour bits out of that byte.
    EXPECT_EQ(0xFF000000u, opaque.alphaFill);
    EXPECT_EQ(0u, opaque.alpha.mask);
}

// Continues the numbering of the fixed layouts after the standard ones, so the order must follow
// that table. A new layout needs a name here; a missing entry would be null, and FixedName would
// build a string from it.
const char* const kTextureLayoutNames[kFixedPixelFormatCount - kStandardPixelFormatCount] = {
    "RGBA32", "ARGB32", "RGB24", "RGBA4444", "Alpha8"};

// Fixed layout numbers start with the standard ones, so a lower index picks from the first table
// and the rest are counted from its end.
std::string FixedName(int index)
{
    return index < kStandardPixelFormatCount ? kStandardNames[index]
                                             : kTextureLayoutNames[index - kStandardPixelFormatCount];
}

TEST(TextureLayoutTest, FixedLayoutsAreTheTextureFormats)
{
    // Both RGB24 formats share one layout. BGRA32, RGB565 and ARGB4444 resolve to standard
    // numbers, which shows that the standard layouts keep their indices inside the fixed table.
    const std::pair<int, int> textures[] = {{kTexFormatRGBA32, kTextureRGBA32}, {kTexFormatARGB32, kTextureARGB32},
                                            {kTexFormatRGB24, kTextureRGB24}, {kTexFormatRGB24Alt, kTextureRGB24},
                                            {kTexFormatRGBA4444, kTextureRGBA4444}, {kTexFormatAlpha8, kTextureAlpha8},
                                            {kTexFormatBGRA32, kStandardARGB8888}, {kTexFormatRGB565, kStandardRGB565},
                                            {kTexFormatARGB4444, kStandardARGB4444}};
    for (const auto& texture : textures)
        EXPECT_EQ(texture.second, FindFixedPixelFormat(PixelFormatForTextureFormat(texture.first))) << texture.first;
}

// Every pair with a texture layout on one side, unscaled and nearest-scaled: the fixed converter
// gives exactly the generic path's bytes (widened alpha zero-filled), on seeded random pixels.
TEST(TextureLayoutTest, PairConvertersGiveTheGenericBytes)
{
    std::mt19937 random(6161);
    const int count = 301;
    for (int s = 0; s < kFixedPixelFormatCount; ++s)
        for (int d = 0; d < kFixedPixelFormatCount; ++d)
        {
            // Pairs of two standard layouts are left to PairsAgreeWithGenericPath, because they
            // replicate widened alpha and would not match the generic bytes.
            if (s == d || (s < kStandardPixelFormatCount && d < kStandardPixelFormatCount))
                continue;
            SCOPED_TRACE(FixedName(s) + " to " + FixedName(d));
            const PixelFormat& source = FixedPixelFormats[s];
            const PixelFormat& destination = FixedPixelFormats[d];
            const std::vector<uint8_t> pixels = RandomBytes(random, count * 2 * source.BytesPerPixel());
            for (int kind : {int(kBlitConverted), kBlitConverted | kBlitScaled})
            {
                SCOPED_TRACE(kind);
                BlitConverter fixed;
                PixelBlitter::SelectConverter(fixed, destination, source, kind);
                // Selection must return the function built for this pair. Otherwise the generic
                // path could be compared with itself.
                ASSERT_EQ(FixedPairConverter(s, d, (kind & kBlitScaled) != 0), fixed.convert);
                const BlitConverter generic = GenericConverter(destination, source, kind);
                const uint32_t step = kind & kBlitScaled ? 0x1A000 : 0;
                // Offset 1 puts the destination at an odd address, which converters using wide
                // stores must cope with. It also shortens the row from 301 to 300 pixels, so both
                // an odd and an even length are run.
                for (int offset : {0, 1})
                    ASSERT_EQ(RunRow(generic, pixels, count - offset, 0x8000, step, offset),
                              RunRow(fixed, pixels, count - offset, 0x8000, step, offset));
            }
        }
}

// The filtering counterpart of GenericConverter. It takes a single format because filtering here
// scales without converting, and it fills in the formats and kind before the setup reads them.
BlitConverter GenericFilter(const PixelFormat& format)
{
    BlitConverter converter = {};
    converter.destination = format;
    converter.source = format;
    converter.kind = kBlitScaled | kBlitFiltered;
    SetupGenericFiltering(converter);
    return converter;
}

// Returns the whole buffer with its eight 0xEE bytes, so comparing two results also shows a write
// beyond the row. A caller that wants only pixels must cut off the tail.
std::vector<uint8_t> RunFilterRow(const BlitConverter& converter, const std::vector<uint8_t>& row,
                                  const std::vector<uint8_t>& next, int count, uint32_t xStart, uint32_t xStep,
                                  uint32_t yFraction)
{
    const int bytes = converter.source.BytesPerPixel();
    std::vector<uint8_t> out(count * bytes + 8, 0xEE);
    BlitSpan span = {};
    span.destination = out.data();
    span.source = row.data();
    span.nextSource = next.data();
    span.count = count;
    span.xStart = xStart;
    span.xStep = xStep;
    span.yFraction = yFraction;
    converter.convert(converter, span);
    return out;
}

// The texture layouts' filtered scalers against the generic one on seeded random rows: random
// steps and fractions (enlarging and reducing), steps on whole columns, and the 2:1 reductions of
// mip chains at every count around the four-pixel blocks.
TEST(TextureLayoutTest, FiltersGiveTheGenericBytes)
{
    std::mt19937 random(6262);
    for (int layout = kStandardPixelFormatCount; layout < kFixedPixelFormatCount; ++layout)
    {
        SCOPED_TRACE(FixedName(layout));
        const PixelFormat& format = FixedPixelFormats[layout];
        const int bytes = format.BytesPerPixel();
        BlitConverter fast;
        PixelBlitter::SelectConverter(fast, format, format, kBlitScaled | kBlitFiltered);
        ASSERT_NE(nullptr, fast.convert);
        ASSERT_EQ(TextureLayoutFilter(layout), fast.convert);
        const BlitConverter generic = GenericFilter(format);
        // Guards against comparing the generic filter with itself.
        ASSERT_NE(generic.convert, fast.convert);
        for (int trial = 0; trial < 400; ++trial)
        {
            const int sourceWidth = 2 + random() % 60;
            const std::vector<uint8_t> row = RandomBytes(random, sourceWidth * bytes);
            const std::vector<uint8_t> next = RandomBytes(random, sourceWidth * bytes);
            int count;
            uint32_t xStep, xStart, yFraction;
            if (trial % 4 == 0)
            {
                // 2:1, from any even or odd first column.
                const int first = random() % 2;
                // Counts whole pairs of columns after the first one. Width 2 starting at column 1
                // leaves no pair, so that trial is skipped.
                count = (sourceWidth - first) / 2;
                if (count == 0)
                    continue;
                xStep = 0x20000;
                // Starting half a pixel in with a step of two columns averages neighbours equally:
                // from column 1 the positions are 1.5 and 3.5, which read columns 1 and 2, then 3
                // and 4.
                xStart = (first << 16) | 0x8000;
                yFraction = 0x8000;
            }
            else
            {
                count = 1 + random() % 40;
                // Same limits as in FilteredScalersFollowThePerChannelFormula: step and start
                // together never pass the last column.
                xStep = count > 1 ? static_cast<uint32_t>(random() % (((sourceWidth - 1) << 16) / (count - 1) + 1)) : 0;
                // Dropping the fraction gives every pixel of the row the same column weight. It
                // can only make the step smaller, possibly 0, and the start is drawn afterwards,
                // so the positions stay inside the row.
                if (trial % 4 == 1)
                    xStep &= ~0xFFFFu;
                xStart = static_cast<uint32_t>(random() % ((((sourceWidth - 1) << 16) - (count - 1) * xStep) + 1));
                // Fixes the half weight and the zero weight in some trials, since random 16-bit
                // fractions would seldom hit them. At 0 the lower row must have no effect.
                yFraction = trial % 8 == 2 ? 0x8000 : trial % 8 == 3 ? 0 : random() & 0xFFFF;
            }
            SCOPED_TRACE(testing::Message() << "width " << sourceWidth << " count " << count << " start " << xStart
                                            << " step " << xStep << " fraction " << yFraction);
            ASSERT_EQ(RunFilterRow(generic, row, next, count, xStart, xStep, yFraction),
                      RunFilterRow(fast, row, next, count, xStart, xStep, yFraction));
        }
    }
}

// Whole mip chains of seeded random level-0 images against levels reduced row by row with the
// generic filter: square, wide and tall chains, whose last levels stop halving on one axis.
TEST(TextureLayoutTest, MipChainsGiveTheGenericBytes)
{
    std::mt19937 random(6363);
    const std::pair<int, int> textures[] = {{kTexFormatRGBA32, kTextureRGBA32}, {kTexFormatARGB32, kTextureARGB32},
                                            {kTexFormatRGB24, kTextureRGB24}, {kTexFormatRGBA4444, kTextureRGBA4444},
                                            {kTexFormatAlpha8, kTextureAlpha8}};
    // 32x4 reaches height 1 while the width is still 8, and 2x16 does the same on the other axis.
    // 12x12 goes 6, 3, 1, so its last level reduces by three instead of two.
    const std::pair<int, int> sizes[] = {{64, 64}, {32, 4}, {2, 16}, {12, 12}};
    for (const auto& texture : textures)
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << FixedName(texture.second) << " " << size.first << "x" << size.second);
            const PixelFormat& format = FixedPixelFormats[texture.second];
            const int bytes = format.BytesPerPixel();
            const size_t chainBytes = size_t(CalculateMipChainSize(size.first, size.second, texture.first));
            // Random bytes fill the whole chain, not just level 0, so a level that CreateMipMap
            // left unwritten would not match.
            std::vector<uint8_t> chain = RandomBytes(random, chainBytes);
            CreateMipMap(chain.data(), size.first, size.second, 1, texture.first);

            const BlitConverter generic = GenericFilter(format);
            std::vector<uint8_t> level(chain.begin(), chain.begin() + size_t(size.first) * size.second * bytes);
            // Levels lie one after another without gaps, so the first reduced level begins right
            // behind level 0.
            size_t offset = level.size();
            for (int w = size.first, h = size.second; w > 1 || h > 1;)
            {
                const int nw = std::max(w / 2, 1);
                const int nh = std::max(h / 2, 1);
                std::vector<uint8_t> reduced;
                // Positions of a reducing axis: the centre of each destination pixel, less half a source pixel.
                auto axis = [](int from, int to) {
                    // Reducing 64 to 32 gives a step of 0x20000 and a start of 0x10000 - 0x8000 =
                    // 0x8000, midway between two pixels. Reducing 3 to 1 gives a step of 0x30000
                    // and a start of 0x10000, exactly the middle pixel. An axis already at 1 gets
                    // start 0 and step 0x10000, so it is copied.
                    const uint32_t step = to < from ? uint32_t((from << 16) / to) : 0x10000;
                    return std::make_pair(to < from ? (step >> 1) - 0x8000 : 0u, step);
                };
                const auto columns = axis(w, nw);
                const auto rows = axis(h, nh);
                for (int j = 0; j < nh; ++j)
                {
                    const uint32_t y = rows.first + uint32_t(j) * rows.second;
                    const int top = int(y >> 16);
                    // The last row has no row below it, so it stands in for its own neighbour.
                    // This happens at height 1.
                    const int below = top + 1 < h ? top + 1 : top;
                    const std::vector<uint8_t> row(level.begin() + size_t(top) * w * bytes,
                                                   level.begin() + size_t(top + 1) * w * bytes);
                    const std::vector<uint8_t> next(level.begin() + size_t(below) * w * bytes,
                                                    level.begin() + size_t(below + 1) * w * bytes);
                    std::vector<uint8_t> out =
                        RunFilterRow(generic, row, next, nw, columns.first, columns.second, y & 0xFFFF);
                    // Only the pixels are kept; the guard bytes that RunFilterRow returns would
                    // shift every following row.
                    reduced.insert(reduced.end(), out.begin(), out.begin() + nw * bytes);
                }
                SCOPED_TRACE(testing::Message() << "level " << nw << "x" << nh);
                // A fatal check, because each level is made from the one before and one difference
                // would spread to all smaller levels.
                ASSERT_EQ(reduced, std::vector<uint8_t>(chain.begin() + offset, chain.begin() + offset + reduced.size()));
                offset += reduced.size();
                // The next level is reduced from this one, not from level 0, so rounding builds up
                // just as it does in the chain.
                level = reduced;
                w = nw;
                h = nh;
            }
            // The levels down to 1x1 must fill the computed chain size exactly, with no bytes left
            // over or missing.
            EXPECT_EQ(chainBytes, offset);
        }
}
} // namespace
