// Software pixel conversion, filtered scaling, mip-map generation and block decoding beside a
// plain copy of the same bytes; image file loading into a texture beside a plain decode of the
// same file by the library alone. Every conversion, scaler and decoder moves one 1024 x 1024 image of
// 32-bit pixels (4 MB): the conversions read it, the 2x scalers write it from a 512 x 512 source,
// the decoders write it from its blocks. Mip-map generation writes the levels below a 1024 x 1024
// level 0, beside a copy of those bytes. The loaders read a 1024 x 1024 PNG (written by the
// engine's encoder) and JPEG (the codec tests' picture, quality 90) into a texture; their
// baselines decode the same bytes with libpng's simplified reader and libjpeg into a plain buffer.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/Testing/TestImageFiles.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"

namespace
{
// Other code leans on this size being 1024: TestPicture divides coordinates by 4 to fit a byte
// (1023 / 4 = 255), ScaleTwice halves it for its source, and the two decode baselines size their
// buffers from it.
constexpr int kSize = 1024;
constexpr int kPixels = kSize * kSize;

// Pixels in one format plus the memory behind them, allocated and filled by the constructor so
// that a benchmark can do it before its timed loop.
struct BenchImage
{
    BenchImage(int width, int height, int textureFormat)
        : format(PixelFormatForTextureFormat(textureFormat)), width(width), height(height),
          bytes(static_cast<size_t>(width) * height * format.BytesPerPixel())
    {
        // A fixed mix instead of random numbers, so each run meets the same pixels. The byte is
        // bits 13 to 20 of the product: i = 0 gives 0, i = 1 gives 187, i = 2 gives 119.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    }
    // Rows are tightly packed: 1024 pixels of 4 bytes make a pitch of 4096. The surface is given
    // the vector's own pointer, so the image must outlive it.
    BlitSurface Surface() { return BlitSurface(width, height, width * format.BytesPerPixel(), format, bytes.data()); }

    // Must stay declared above bytes: members are initialised in declaration order, and the size
    // of bytes is computed from format.
    PixelFormat format;
    int width;
    int height;
    std::vector<uint8_t> bytes;
};

// The caller chooses which side counts as the bytes: the conversions pass their source, the
// scalers and decoders their output, the loaders the compressed file.
void ReportPixels(benchmark::State& state, int pixels, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    // kIsRate divides the value by the measured time. 1,048,576 pixels over 100 iterations are
    // 104.86 million; in half a second that reports about 209.7.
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
        // These two calls make the compiler assume that the buffer is read and memory has changed,
        // so it cannot drop a copy whose result is otherwise unused.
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
    // Counts the 4 MB read, not the smaller RGB565 output, so bytes per second compare directly
    // with BM_MemcpyBaseline.
    ReportPixels(state, kPixels, source.bytes.size());
}

// RGBA32 is not a standard layout: its fixed converter follows the generic rule.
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

// Blit is given no factor: the scale follows from the sizes of the two surfaces, 512 to 1024 on
// each axis, so each source pixel accounts for four written ones.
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

// The generic rule's 16-bit weights, in float vector lanes.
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
    // For tightly packed levels from 512 x 512 down to 1 x 1 this is 349,525 pixels, or 1,398,100
    // bytes, about a third of level 0.
    return size_t(CalculateMipChainSize(kSize, kSize, kTexFormatRGBA32) - CalculateImageSize(kSize, kSize, kTexFormatRGBA32));
}

void BM_MemcpyMipLevelsBaseline(benchmark::State& state)
{
    // Both vectors are filled before the loop, which touches their pages, so first-use page faults
    // stay out of the timing.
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
    // Only level 0 is filled, since it is the input. The loop rewrites the levels below it from
    // the same top level, so iterations repeat equal work.
    for (size_t i = 0; i < size_t(kPixels) * 4; ++i)
        chain[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    for (auto _ : state)
    {
        CreateMipMap(chain.data(), kSize, kSize, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
        benchmark::ClobberMemory();
    }
    // Counts the bytes written below level 0, the same amount that BM_MemcpyMipLevelsBaseline
    // copies, so the two rates can be divided.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(MipLevelsBelowTop()));
}
BENCHMARK(BM_CreateMipMapRGBA32);

void Decode(benchmark::State& state, TextureFormat format)
{
    // The compressed size depends on the format: DXT5 stores 16 bytes per 4 x 4 block, so 256 x
    // 256 blocks take 1,048,576 bytes.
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
    // Counts the 4 MB of decoded pixels whatever the format's compression, so the formats compare
    // with each other and with BM_MemcpyBaseline.
    ReportPixels(state, kPixels, pixels.size());
}

// The second argument only names the run (Decode/DXT5); the third is passed to Decode as its
// format.
BENCHMARK_CAPTURE(Decode, DXT5, kTexFormatDXT5);
BENCHMARK_CAPTURE(Decode, ETC2_RGBA8, kTexFormatETC2_RGBA8);
BENCHMARK_CAPTURE(Decode, ETC2_RGB, kTexFormatETC2_RGB4);
BENCHMARK_CAPTURE(Decode, PVRTC_RGBA4, kTexFormatPVRTC_RGBA4);
BENCHMARK_CAPTURE(Decode, PVRTC_RGBA2, kTexFormatPVRTC_RGBA2);
}  // namespace

namespace
{
// A smooth picture with some detail, so both codecs have work like a real image's.
const std::vector<uint8_t>& TestPicture()
{
    // Built once, on first use, and then shared; PngFile and JpegFile keep their bytes the same
    // way. The benchmarks fetch the file before their loops, so encoding is not timed.
    static std::vector<uint8_t> s_Pixels = [] {
        std::vector<uint8_t> pixels(size_t(kPixels) * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                uint8_t* p = &pixels[(size_t(y) * kSize + x) * 4];
                // Bytes go alpha, red, green, blue, matching the kTexFormatARGB32 that PngFile
                // declares for them. Pixel (1023, 5) becomes 255, 255, 1, 58.
                p[0] = uint8_t(255);
                p[1] = uint8_t(x / 4);
                p[2] = uint8_t(y / 4);
                // Red and green are slow ramps that step every four pixels; this XOR pattern, 0 to
                // 63, changes from pixel to pixel and supplies the detail.
                p[3] = uint8_t((x ^ y) & 0x3F);
            }
        return pixels;
    }();
    return s_Pixels;
}

const std::vector<uint8_t>& PngFile()
{
    static std::vector<uint8_t> s_File = [] {
        dynamic_array<uint8_t> png;
        // The cast is needed because the view is built from a writable pointer. The picture is
        // shared static data, so nothing may write through this view.
        EncodeImageToPNG(ImageView(kSize, kSize, kSize * 4, kTexFormatARGB32,
                                   const_cast<uint8_t*>(TestPicture().data())),
                         png);
        return std::vector<uint8_t>(png.begin(), png.end());
    }();
    return s_File;
}

const std::vector<uint8_t>& JpegFile()
{
    static std::vector<uint8_t> s_File = [] {
        TestJpegOptions options;
        // The libjpeg baseline writes into a buffer of kSize x kSize pixels, so the file must not
        // be larger than that.
        options.width = kSize;
        options.height = kSize;
        options.quality = 90;
        return WriteTestJpeg(options);
    }();
    return s_File;
}

// Starts the parts of the object system a texture needs, once, and returns one texture that the
// PNG and JPEG loaders share. The order matters: allocators first, and the class registered before
// InitializeAllClasses, which precedes the creation by class id.
Texture2D* LoaderTexture()
{
    static Texture2D* s_Texture = [] {
        ThreadInitializeAllocators();
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterListedClasses<Texture2D>();
        ClassRegistry::InitializeAllClasses();
        return static_cast<Texture2D*>(
            CreateObjectFromClassId(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    }();
    return s_Texture;
}

void LoadIntoTexture(benchmark::State& state, const std::vector<uint8_t>& file)
{
    // Fetched before the loop, so the one-time start-up is not timed. Later iterations load over
    // what the previous one left in the texture.
    Texture2D* texture = LoaderTexture();
    for (auto _ : state)
    {
        if (!LoadMemoryImageIntoTexture(*texture, file.data(), file.size(), false, false))
            state.SkipWithError("the loader refused the file");
        benchmark::DoNotOptimize(texture->GetImageData());
    }
    // Bytes per second here is the rate of compressed input, so it is not comparable with the copy
    // baselines; Mpixels/s is.
    ReportPixels(state, kPixels, file.size());
}

void BM_LoadPngIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, PngFile());
}
BENCHMARK(BM_LoadPngIntoTexture);

void BM_LibpngDecodeBaseline(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> pixels(size_t(kPixels) * 4);
    for (auto _ : state)
    {
        png_image image;
        // libpng's simplified reader requires a cleared structure with its version set before
        // reading begins.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
            state.SkipWithError("libpng refused the file");
        // Set after the header is read, because that call stores the file's own format here. It
        // selects the output layout, four bytes per pixel, which the buffer is sized for.
        image.format = PNG_FORMAT_ARGB;
        // A row stride of 0 means tightly packed rows. This call also releases the reader's
        // internal state, so no separate free follows.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    ReportPixels(state, kPixels, file.size());
}
BENCHMARK(BM_LibpngDecodeBaseline);

void BM_LoadJpegIntoTexture(benchmark::State& state)
{
    LoadIntoTexture(state, JpegFile());
}
BENCHMARK(BM_LoadJpegIntoTexture);

void BM_LibjpegDecodeBaseline(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    // Three bytes per pixel, libjpeg's default RGB output for a colour JPEG.
    std::vector<uint8_t> pixels(size_t(kPixels) * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager must be in place before jpeg_create_decompress, which may already
        // report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // jpeg_read_scanlines advances output_scanline by the rows it delivered, which ends the
        // loop. Row 2 lands at byte 2 * 1024 * 3 = 6144.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = &pixels[size_t(info.output_scanline) * kSize * 3];
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Finishing is valid only once all rows have been read; destroying then frees what this
        // iteration's decompressor allocated.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    ReportPixels(state, kPixels, file.size());
}
BENCHMARK(BM_LibjpegDecodeBaseline);
}  // namespace

BENCHMARK_MAIN();
