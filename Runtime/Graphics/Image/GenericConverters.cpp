#include "Runtime/Graphics/Image/Internal/GenericConverters.h"

#include <array>
#include <utility>

#include "Runtime/Graphics/Image/Internal/LuminanceWeightTable.h"
#include "Runtime/Graphics/Image/Internal/PixelAccess.h"

namespace
{
constexpr BlitChannel kNoChannel = {0, 0, 0};
// A filtered channel the layout lacks: its window reads 0 and its term is empty.
constexpr BlitChannel kAbsentFilterChannel = {0, 32, 0};

// Moves the source channel's top bits to the destination channel's top.
BlitChannel MaskedChannel(uint32_t source, uint32_t destination)
{
    if (source == 0 || destination == 0)
        return kNoChannel;
    const int k = MaskTop(destination) - MaskTop(source);
    return ChannelForShift(k, destination & ShiftBy(source, k));
}

// The source channel's top bits at the top of one byte, for the luminance weights.
BlitChannel ByteChannel(uint32_t source)
{
    if (source == 0)
        return kNoChannel;
    const int k = 8 - MaskTop(source);
    return ChannelForShift(k, ShiftBy(source, k) & 0xFF);
}

// An 8-bit luminance placed at the top of the destination intensity.
BlitChannel IntensityChannel(uint32_t destination)
{
    if (destination == 0)
        return kNoChannel;
    const int k = MaskTop(destination) - 8;
    return ChannelForShift(k, destination & ShiftBy(0xFF, k));
}

// The eight bits ending at the channel's top bit (for narrow channels this includes bits of the
// channel below, which the final mask drops again).
BlitChannel FilterChannel(uint32_t mask)
{
    if (mask == 0)
        return kAbsentFilterChannel;
    const int k = 8 - MaskTop(mask);
    return ChannelForShift(k, mask & ShiftBy(0xFF, -k));
}

template <int SourceBytes, int DestinationBytes, bool LuminanceDestination, bool Nearest>
void ConvertGenericRow(const BlitConverter& converter, const BlitSpan& span)
{
    const ChannelShift red(converter.red);
    const ChannelShift green(converter.green);
    const ChannelShift blue(converter.blue);
    const ChannelShift alpha(converter.alpha);
    const ChannelShift intensity(converter.intensity);
    const uint32_t alphaFill = converter.alphaFill;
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
        const uint32_t p = ReadPixel<SourceBytes>(source + column * SourceBytes);
        uint32_t out;
        if constexpr (LuminanceDestination)
        {
            const uint32_t l = LuminanceOf(red.Apply(p), green.Apply(p), blue.Apply(p));
            out = intensity.Apply(l) | alpha.Apply(p) | alphaFill;
        }
        else
            out = red.Apply(p) | green.Apply(p) | blue.Apply(p) | alpha.Apply(p) | alphaFill;
        WritePixel<DestinationBytes>(destination + i * DestinationBytes, out);
    }
}

template <int Bytes, bool Luminance>
void FilterGenericRow(const BlitConverter& converter, const BlitSpan& span)
{
    constexpr int kChannelCount = Luminance ? 2 : 4;
    const BlitChannel channels[4] = {Luminance ? converter.intensity : converter.red, converter.alpha,
                                     converter.green, converter.blue};
    // Each channel's 8-bit window, and the way back under its mask.
    const ChannelShift windows[4] = {ChannelShift(channels[0], 0xFF), ChannelShift(channels[1], 0xFF),
                                     ChannelShift(channels[2], 0xFF), ChannelShift(channels[3], 0xFF)};
    const ChannelShift places[4] = {ChannelShift::Inverse(channels[0]), ChannelShift::Inverse(channels[1]),
                                    ChannelShift::Inverse(channels[2]), ChannelShift::Inverse(channels[3])};
    const uint32_t fy = span.yFraction;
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
        const uint32_t fx = x & 0xFFFF;
        // Only a zero fraction can sit on the last column, and then the right sample has no weight.
        const uint32_t x1 = x0 + (fx != 0);
        x += step;
        const uint32_t a = ReadPixel<Bytes>(row + x0 * Bytes);
        const uint32_t b = ReadPixel<Bytes>(row + x1 * Bytes);
        const uint32_t c = ReadPixel<Bytes>(next + x0 * Bytes);
        const uint32_t e = ReadPixel<Bytes>(next + x1 * Bytes);
        uint32_t out = 0;
        for (int k = 0; k < kChannelCount; ++k)
        {
            const ChannelShift& window = windows[k];
            const uint32_t top = (window.Apply(a) * (0x10000 - fx) + window.Apply(b) * fx) >> 16;
            const uint32_t bottom = (window.Apply(c) * (0x10000 - fx) + window.Apply(e) * fx) >> 16;
            const uint32_t v = (top * (0x10000 - fy) + bottom * fy) >> 16;
            out |= places[k].Apply(v);
        }
        WritePixel<Bytes>(destination + i * Bytes, out);
    }
}

// Indexed by (source bytes - 1) * 4 + destination bytes - 1.
template <bool LuminanceDestination, bool Nearest, size_t... I>
constexpr std::array<RowConverter, 16> MakeConversionTable(std::index_sequence<I...>)
{
    return {{&ConvertGenericRow<I / 4 + 1, I % 4 + 1, LuminanceDestination, Nearest>...}};
}

template <bool LuminanceDestination, bool Nearest>
constexpr std::array<RowConverter, 16> kConversionTable =
    MakeConversionTable<LuminanceDestination, Nearest>(std::make_index_sequence<16>());

constexpr RowConverter kFilterTable[2][4] = {
    {&FilterGenericRow<1, false>, &FilterGenericRow<2, false>, &FilterGenericRow<3, false>,
     &FilterGenericRow<4, false>},
    {&FilterGenericRow<1, true>, &FilterGenericRow<2, true>, &FilterGenericRow<3, true>,
     &FilterGenericRow<4, true>},
};
} // namespace

void SetupGenericConversion(BlitConverter& converter)
{
    const PixelFormat& source = converter.source;
    const PixelFormat& destination = converter.destination;
    // A luminance source's intensity serves as red, green and blue.
    const bool luminanceSource = source.IsLuminance();
    const uint32_t sourceRed = luminanceSource ? source.IntensityMask() : source.redMask;
    const uint32_t sourceGreen = luminanceSource ? source.IntensityMask() : source.greenMask;
    const uint32_t sourceBlue = luminanceSource ? source.IntensityMask() : source.blueMask;

    const bool luminanceDestination = destination.IsLuminance();
    if (luminanceDestination)
    {
        converter.red = ByteChannel(sourceRed);
        converter.green = ByteChannel(sourceGreen);
        converter.blue = ByteChannel(sourceBlue);
        converter.intensity = IntensityChannel(destination.IntensityMask());
    }
    else
    {
        converter.red = MaskedChannel(sourceRed, destination.redMask);
        converter.green = MaskedChannel(sourceGreen, destination.greenMask);
        converter.blue = MaskedChannel(sourceBlue, destination.blueMask);
    }
    converter.alpha = MaskedChannel(source.alphaMask, destination.alphaMask);
    // A source without alpha gives opaque pixels.
    converter.alphaFill = source.alphaMask == 0 ? destination.alphaMask : 0;

    const int index = (source.BytesPerPixel() - 1) * 4 + destination.BytesPerPixel() - 1;
    const bool nearest = (converter.kind & kBlitScaled) != 0;
    if (luminanceDestination)
        converter.convert = nearest ? kConversionTable<true, true>[index] : kConversionTable<true, false>[index];
    else
        converter.convert = nearest ? kConversionTable<false, true>[index] : kConversionTable<false, false>[index];
}

void SetupGenericFiltering(BlitConverter& converter)
{
    const PixelFormat& format = converter.source;
    const bool luminance = format.IsLuminance();
    if (luminance)
        converter.intensity = FilterChannel(format.IntensityMask());
    else
    {
        converter.red = FilterChannel(format.redMask);
        converter.green = FilterChannel(format.greenMask);
        converter.blue = FilterChannel(format.blueMask);
    }
    converter.alpha = FilterChannel(format.alphaMask);
    converter.convert = kFilterTable[luminance][format.BytesPerPixel() - 1];
}
