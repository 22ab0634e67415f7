// Software pixel conversion, filtered scaling, mip-map generation and block decoding beside a
// plain copy of the same bytes. Every conversion, scaler and decoder moves one 1024 x 1024 image of
// 32-bit pixels (4 MB): the conversions read it, the 2x scalers write it from a 512 x 512 source,
// the decoders write it from its blocks. Mip-map generation writes the levels below a 1024 x 1024
// level 0, beside a copy of those bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kSize = 1024;
constexpr int kPixels = kSize * kSize;

struct BenchImage
{
    BenchImage(int width, int height, int textureFormat)
        : format(PixelFormatForTextureFormat(textureFormat)), width(width), height(height),
          bytes(static_cast<size_t>(width) * height * format.BytesPerPixel())
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
    BlitSurface Surface() { return BlitSurface(width, height, width * format.BytesPerPixel(), format, bytes.data()); }

    PixelFormat format;
    int width;
    int height;
    std::vector<uint8_t> bytes;
};

void ReportPixels(benchmark::State& state, int pixels, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(pixels) * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    BenchImage source(kSize, kSize, kTexFormatRGBA32);
    BenchImage destination(kSize, kSize, kTexFormatRGBA32);
    for (auto _ : state)
    {
        std::memcpy(destination.bytes.data(), source.bytes.data(), source.bytes.size());
        benchmark::DoNotOptimize(destination.bytes.data());
        benchmark::ClobberMemory();
    }
    ReportPixels(state, kPixels, source.bytes.size());
}
BENCHMARK(BM_MemcpyBaseline);

void Convert(benchmark::State& state, int sourceFormat, int destinationFormat)
{
    BenchImage source(kSize, kSize, sourceFormat);
    BenchImage destination(kSize, kSize, destinationFormat);
    for (auto _ : state)
    {
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeCopy);
        benchmark::DoNotOptimize(destination.bytes.data());
        benchmark::ClobberMemory();
    }
    ReportPixels(state, kPixels, source.bytes.size());
}

// RGBA32 is not a standard layout: the generic shift-and-mask converter.
void BM_ConvertRGBA32ToRGB565(benchmark::State& state)
{
    Convert(state, kTexFormatRGBA32, kTexFormatRGB565);
}
BENCHMARK(BM_ConvertRGBA32ToRGB565);

// BGRA32 is ARGB8888: the specialised converter.
void BM_ConvertBGRA32ToRGB565(benchmark::State& state)
{
    Convert(state, kTexFormatBGRA32, kTexFormatRGB565);
}
BENCHMARK(BM_ConvertBGRA32ToRGB565);

void ScaleTwice(benchmark::State& state, int format)
{
    BenchImage source(kSize / 2, kSize / 2, format);
    BenchImage destination(kSize, kSize, format);
    for (auto _ : state)
    {
        PixelBlitter::Blit(destination.Surface(), source.Surface(), kBlitModeFiltered);
        benchmark::DoNotOptimize(destination.bytes.data());
        benchmark::ClobberMemory();
    }
    ReportPixels(state, kPixels, destination.bytes.size());
}

// Generic filtering with 16-bit weights.
void BM_FilteredScale2xRGBA32(benchmark::State& state)
{
    ScaleTwice(state, kTexFormatRGBA32);
}
BENCHMARK(BM_FilteredScale2xRGBA32);

// The specialised ARGB8888 scaler with 8-bit weights in paired lanes.
void BM_FilteredScale2xBGRA32(benchmark::State& state)
{
    ScaleTwice(state, kTexFormatBGRA32);
}
BENCHMARK(BM_FilteredScale2xBGRA32);

// The levels below level 0 of a 1024 x 1024 RGBA32 chain.
size_t MipLevelsBelowTop()
{
    return size_t(CalculateMipChainSize(kSize, kSize, kTexFormatRGBA32) - CalculateImageSize(kSize, kSize, kTexFormatRGBA32));
}

void BM_MemcpyMipLevelsBaseline(benchmark::State& state)
{
    const std::vector<uint8_t> source(MipLevelsBelowTop(), 0x5A);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MemcpyMipLevelsBaseline);

void BM_CreateMipMapRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> chain(size_t(CalculateMipChainSize(kSize, kSize, kTexFormatRGBA32)));
    for (size_t i = 0; i < size_t(kPixels) * 4; ++i)
        chain[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    for (auto _ : state)
    {
        CreateMipMap(chain.data(), kSize, kSize, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MipLevelsBelowTop()));
}
BENCHMARK(BM_CreateMipMapRGBA32);

void Decode(benchmark::State& state, TextureFormat format)
{
    const size_t blockBytes = size_t(CalculateImageSize(kSize, kSize, format));
    std::vector<uint8_t> blocks(blockBytes);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    std::vector<uint8_t> pixels(size_t(kPixels) * 4);
    for (auto _ : state)
    {
        const bool decoded =
            DecompressTextureBlocks(format, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize, pixels.data());
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, kPixels, pixels.size());
}

BENCHMARK_CAPTURE(Decode, DXT5, kTexFormatDXT5);
BENCHMARK_CAPTURE(Decode, ETC2_RGBA8, kTexFormatETC2_RGBA8);
BENCHMARK_CAPTURE(Decode, ETC2_RGB, kTexFormatETC2_RGB4);
BENCHMARK_CAPTURE(Decode, PVRTC_RGBA4, kTexFormatPVRTC_RGBA4);
BENCHMARK_CAPTURE(Decode, PVRTC_RGBA2, kTexFormatPVRTC_RGBA2);
}  // namespace

BENCHMARK_MAIN();
