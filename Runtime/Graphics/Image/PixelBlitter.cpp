/*
 * Copies, converts, scales, clears and flips images held in memory. A blit first reduces formats,
 * sizes and mode to a kind, a combination of BlitKind bits; SelectConverter turns the kind into
 * one row function plus its parameters, and a row loop then feeds that function one BlitSpan per
 * destination row. Equal formats without scaling skip the converter and are copied as bytes, which
 * is how float layouts get through. Clearing and flipping need no converter and work straight on
 * the pixels. A request that cannot be served logs an error and leaves the pixels as they were.
 */
#include "Runtime/Graphics/Image/PixelBlitter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Image/Internal/GenericConverters.h"
#include "Runtime/Graphics/Image/Internal/LuminanceWeightTable.h"
#include "Runtime/Graphics/Image/Internal/PixelAccess.h"
#include "Runtime/Graphics/Image/Internal/SpecialisedConverters.h"
#include "Runtime/Graphics/Image/Internal/TextureLayoutFilters.h"

namespace
{
// Where Clear finds the channels of its ARGB8888 colour word.
constexpr PixelFormat kARGB8888Reference(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelFormatInteger);

// Positions are signed 16.16, so a scaled source must stay below 1 << 15 on each side.
constexpr int kScaledSourceExtentLimit = 32768;

// Source position along one axis in 16.16: the high half picks the source pixel, the low half is
// the fraction towards the next one. Unsigned arithmetic keeps a row loop's last advance well
// defined even if it passes 1 << 31.
struct BlitAxis
{
    uint32_t start;
    uint32_t step;
};

// Both extents must be at least 1, and the source below 32768 because 32768 << 16 no longer fits
// int32_t. Rounding the step down keeps the last position inside the source.
BlitAxis SetupAxis(int source, int destination, bool filtered)
{
    const int32_t extent = source << 16;
    if (!filtered)
    {
        // Centre of each destination pixel.
        const int32_t step = extent / destination;
        // Starting half a step in samples the middle of each stretch: 4 pixels to 2 gives step
        // 0x20000 and start 0x10000, so columns 1 and 3.
        return {static_cast<uint32_t>(step >> 1), static_cast<uint32_t>(step)};
    }
    if (destination < source)
    {
        const int32_t step = extent / destination;
        // A filter position of 1.0 means the centre of pixel 1, hence the half pixel taken off. 4
        // to 2 gives start 0x8000 and step 0x20000: positions 0.5 and 2.5, which blend pixels 0
        // with 1 and 2 with 3. The step is at least 0x10000 when shrinking, so the start cannot go
        // negative.
        return {static_cast<uint32_t>((step >> 1) - 0x8000), static_cast<uint32_t>(step)};
    }
    // Enlarging: the first and last destination pixels fall exactly on the first and last source pixels.
    const int32_t step = (extent - 0x10000) / std::max(destination - 1, 1);
    // 2 to 4 gives step 0x5555 and a last position of 0xFFFF, just short of source pixel 1. An
    // axis of unchanged length comes here too and gets step 0x10000; for 1 to 1 the divisor is
    // held at 1 and the step is 0.
    return {0, static_cast<uint32_t>(step)};
}

void CopyRows(const BlitSurface& destination, const BlitSurface& source)
{
    // Pitch padding is left out of the count, so the bytes between destination rows stay
    // untouched. The smaller extents limit the copy to pixels that both surfaces have.
    const size_t rowBytes = static_cast<size_t>(destination.format.BytesPerPixel()) *
                            std::min(destination.width, source.width);
    const int rows = std::min(destination.height, source.height);
    for (int y = 0; y < rows; ++y)
        std::memcpy(destination.Row(y), source.Row(y), rowBytes);
}

void ConvertRows(const BlitConverter& converter, const BlitSurface& destination, const BlitSurface& source)
{
    BlitSpan span = {};
    span.count = std::min(destination.width, source.width);
    const int rows = std::min(destination.height, source.height);
    for (int y = 0; y < rows; ++y)
    {
        span.destination = destination.Row(y);
        span.source = source.Row(y);
        // Without scaling there is no second row to blend with; the field just repeats the current
        // one.
        span.nextSource = span.source;
        converter.convert(converter, span);
    }
}

// Nearest and filtered scaling share this loop; the filtered bit changes how SetupAxis places the
// positions.
void ScaleRows(const BlitConverter& converter, const BlitSurface& destination, const BlitSurface& source)
{
    const bool filtered = (converter.kind & kBlitFiltered) != 0;
    const BlitAxis xAxis = SetupAxis(source.width, destination.width, filtered);
    const BlitAxis yAxis = SetupAxis(source.height, destination.height, filtered);
    BlitSpan span = {};
    span.count = destination.width;
    span.xStart = xAxis.start;
    span.xStep = xAxis.step;
    for (int j = 0; j < destination.height; ++j)
    {
        const uint32_t y = yAxis.start + static_cast<uint32_t>(j) * yAxis.step;
        const int row = static_cast<int>(y >> 16);
        // The bottom row has no successor and stands in for itself. A filtered position reaches it
        // with fraction 0 at most, so the second row then carries no weight.
        const int next = row + 1 < source.height ? row + 1 : row;
        span.destination = destination.Row(j);
        span.source = source.Row(row);
        span.nextSource = source.Row(next);
        span.yFraction = y & 0xFFFF;
        converter.convert(converter, span);
    }
}

// Moves one channel of the colour word into the destination by lining up the top bits of both
// masks. For RGB565 red the tops of 0xF800 and 0x00FF0000 are 8 bits apart, so k is -8 and the
// upper five bits of red land in 0xF800. The shifted reference mask keeps neighbouring channels
// out when the destination channel is wider than 8 bits.
uint32_t ClearTerm(uint32_t destinationMask, uint32_t referenceMask, uint32_t colour)
{
    // An absent channel has no top bit to line up with.
    if (destinationMask == 0)
        return 0;
    const int k = MaskTop(destinationMask) - MaskTop(referenceMask);
    return destinationMask & ShiftBy(referenceMask, k) & ShiftBy(colour, k);
}

uint32_t ClearValue(const PixelFormat& format, uint32_t colour)
{
    uint32_t value = ClearTerm(format.alphaMask, kARGB8888Reference.alphaMask, colour);
    if (format.IsLuminance())
    {
        // An alpha-only layout has an empty intensity mask and ends up with the alpha term alone.
        const uint32_t intensityMask = format.IntensityMask();
        if (intensityMask != 0)
        {
            const uint32_t l = LuminanceOf((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
            // The intensity counts as an 8-bit number whose top bit goes to the top of the mask.
            const int k = MaskTop(intensityMask) - 8;
            value |= intensityMask & ShiftBy(0xFF, k) & ShiftBy(l, k);
        }
        return value;
    }
    return value | ClearTerm(format.redMask, kARGB8888Reference.redMask, colour) |
           ClearTerm(format.greenMask, kARGB8888Reference.greenMask, colour) |
           ClearTerm(format.blueMask, kARGB8888Reference.blueMask, colour);
}

// Merges per pixel so that bits outside writeMask survive: clearing just the alpha of ARGB4444
// uses mask 0xF000 and leaves the low 12 bits.
template <int Bytes>
void FillRow(uint8_t* row, int width, uint32_t value, uint32_t writeMask)
{
    const uint32_t written = value & writeMask;
    for (int x = 0; x < width; ++x, row += Bytes)
        WritePixel<Bytes>(row, written | (ReadPixel<Bytes>(row) & ~writeMask));
}

template <int Bytes>
void FillRows(const BlitSurface& surface, uint32_t value, uint32_t writeMask)
{
    for (int y = 0; y < surface.height; ++y)
        FillRow<Bytes>(surface.Row(y), surface.width, value, writeMask);
}

// Exchanges two disjoint ranges through a small stack buffer, whatever their length: 600 bytes go
// as 256, 256 and 88.
void SwapBytes(uint8_t* a, uint8_t* b, size_t size)
{
    uint8_t buffer[256];
    while (size > 0)
    {
        const size_t chunk = std::min(size, sizeof(buffer));
        std::memcpy(buffer, a, chunk);
        std::memcpy(a, b, chunk);
        std::memcpy(b, buffer, chunk);
        a += chunk;
        b += chunk;
        size -= chunk;
    }
}
} // namespace

void PixelBlitter::Blit(const BlitSurface& destination, const BlitSurface& source, int mode)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const bool same = PixelFormat::Equals(destination.format, source.format);
    const bool resized = destination.width != source.width || destination.height != source.height;
    // A size difference adds scaling bits just in the nearest and filtered modes; with another
    // mode value the common rectangle is moved unscaled.
    int kind = same ? 0 : kBlitConverted;
    if (resized && mode == kBlitModeFiltered)
        kind |= kBlitScaled | kBlitFiltered;
    else if (resized && mode == kBlitModeNearest)
        kind |= kBlitScaled;

    // Must come before the integer test, or equal float layouts could no longer be copied.
    if (kind == 0)
    {
        CopyRows(destination, source);
        return;
    }
    if (!destination.format.IsInteger() || !source.format.IsInteger())
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    // Different formats are never filtered; they scale by nearest sampling.
    if (kind & kBlitConverted)
        kind &= ~kBlitFiltered;

    BlitConverter converter;
    SelectConverter(converter, destination.format, source.format, kind);
    if (!converter.convert)
    {
        ErrorString(FormatString("Blitting is not supported between pixel formats of %d and %d bits per pixel",
                                 source.format.BitsPerPixel(), destination.format.BitsPerPixel()));
        return;
    }
    if (!(kind & kBlitScaled))
    {
        ConvertRows(converter, destination, source);
        return;
    }
    // Tested after the unscaled path has returned, since that path does no 16.16 arithmetic. The
    // destination needs no such limit: a longer one makes the step smaller.
    if (source.width >= kScaledSourceExtentLimit || source.height >= kScaledSourceExtentLimit)
    {
        ErrorString(FormatString("Cannot scale an image of %d x %d pixels: scaled sources must be smaller than "
                                 "%d pixels on each side",
                                 source.width, source.height, kScaledSourceExtentLimit));
        return;
    }
    ScaleRows(converter, destination, source);
}

BlitConverter& PixelBlitter::SelectConverter(BlitConverter& converter, const PixelFormat& destination,
                                             const PixelFormat& source, int kind)
{
    // Resetting first means that an early exit or an unmatched kind leaves convert null, not a
    // function from earlier use.
    converter = BlitConverter();
    const int destinationBytes = destination.BytesPerPixel();
    const int sourceBytes = source.BytesPerPixel();
    // Row functions exist for pixels of 1 to 4 bytes only.
    if (destinationBytes < 1 || destinationBytes > 4 || sourceBytes < 1 || sourceBytes > 4)
        return converter;

    // Stored before the switch because the generic setups are handed nothing but the converter.
    converter.kind = kind;
    converter.destination = destination;
    converter.source = source;
    const int fixedSource = FindFixedPixelFormat(source);
    const int fixedDestination = FindFixedPixelFormat(destination);
    // The cases are exact combinations. Converted plus filtered has none, so Blit drops the
    // filtered bit before calling.
    switch (kind)
    {
        case kBlitScaled:
            // Equal layouts move whole pixels, so the byte count alone decides.
            converter.convert = NearestCopier(sourceBytes);
            break;
        case kBlitConverted:
        case kBlitConverted | kBlitScaled:
            if (fixedSource >= 0 && fixedDestination >= 0)
                converter.convert = FixedPairConverter(fixedSource, fixedDestination, (kind & kBlitScaled) != 0);
            else
                SetupGenericConversion(converter);
            break;
        case kBlitScaled | kBlitFiltered:
            // The range tests come first because StandardFilter indexes its table unchecked. A
            // null filter, as for the 3-3-2 layout, falls through to generic filtering, and so
            // does an index of -1.
            if (fixedSource >= 0 && fixedSource < kStandardPixelFormatCount && StandardFilter(fixedSource))
                converter.convert = StandardFilter(fixedSource);
            else if (fixedSource >= kStandardPixelFormatCount && TextureLayoutFilter(fixedSource))
                converter.convert = TextureLayoutFilter(fixedSource);
            else
                SetupGenericFiltering(converter);
            break;
        default:
            break;
    }
    return converter;
}

void PixelBlitter::Clear(const BlitSurface& surface, uint32_t colour, int channels)
{
    if (surface.IsEmpty())
        return;
    const PixelFormat& format = surface.format;
    if (!format.IsInteger())
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const uint32_t value = ClearValue(format, colour);
    // With no channel bit set the mask stays 0 and the pixels keep their values.
    uint32_t writeMask = 0;
    if (channels & kBlitClearColor)
        writeMask |= format.IsLuminance() ? format.IntensityMask() : format.redMask | format.greenMask | format.blueMask;
    if (channels & kBlitClearAlpha)
        writeMask |= format.alphaMask;
    switch (format.BytesPerPixel())
    {
        case 1:
            FillRows<1>(surface, value, writeMask);
            break;
        case 2:
            FillRows<2>(surface, value, writeMask);
            break;
        case 3:
            FillRows<3>(surface, value, writeMask);
            break;
        case 4:
            FillRows<4>(surface, value, writeMask);
            break;
        default:
            ErrorString(FormatString("Clearing images of %d bits per pixel is not supported", format.BitsPerPixel()));
            break;
    }
}

void PixelBlitter::FlipVertical(const BlitSurface& surface)
{
    if (surface.IsEmpty())
        return;
    const PixelFormat& format = surface.format;
    const size_t pixelBytes = static_cast<size_t>(surface.width) * format.BytesPerPixel();
    // Float layouts are accepted here and cut to whole 2- or 4-byte elements.
    size_t rowBytes;
    if (format.format & kPixelFormatFloat16)
        rowBytes = pixelBytes / 2 * 2;
    else if (format.format & kPixelFormatFloat32)
        rowBytes = pixelBytes / 4 * 4;
    else if (format.IsInteger() && format.BytesPerPixel() >= 1 && format.BytesPerPixel() <= 4)
        rowBytes = pixelBytes;
    else
    {
        ErrorString(FormatString("Flipping images is not supported for the pixel format 0x%08X", format.format));
        return;
    }
    // With a zero pitch every row is the same memory: there is nothing to swap.
    if (surface.pitch == 0)
        return;
    // The indices close in from both ends: 5 rows swap 0 with 4 and 1 with 3, and the middle row
    // stays.
    for (int top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
        SwapBytes(surface.Row(top), surface.Row(bottom), rowBytes);
}
