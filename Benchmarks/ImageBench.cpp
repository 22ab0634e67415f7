// Software pixel conversion and filtered scaling beside a plain copy of the same bytes.
// Every case moves one 1024 x 1024 image of 32-bit pixels (4 MB): the conversions read it, the
// 2x scalers write it from a 512 x 512 source.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kSize = 1024;
constexpr int kPixels = kSize * kSize;

struct Image
{
    Image(int width, int height, int textureFormat)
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
    Image source(kSize, kSize, kTexFormatRGBA32);
    Image destination(kSize, kSize, kTexFormatRGBA32);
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
    Image source(kSize, kSize, sourceFormat);
    Image destination(kSize, kSize, destinationFormat);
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
    Image source(kSize / 2, kSize / 2, format);
    Image destination(kSize, kSize, format);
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
} // namespace

BENCHMARK_MAIN();
