// Feeds arbitrary blocks of every decoded format, at sizes up to 256 x 256, to the software block
// decoders and the block helpers. Whatever the bytes and sizes, each call must decode inside its
// output or refuse; the outputs are sized exactly, so any write or read past them is a crash.
//
// Input: format selector (1 byte), width - 1 and height - 1 (1 byte each), then the block bytes.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target BlockDecoderFuzz
//   mkdir -p build/fuzz/corpus-blocks && build/fuzz/Fuzz/BlockDecoderFuzz build/fuzz/corpus-blocks -max_total_time=600

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
const TextureFormat kFormats[] = {
    kTexFormatDXT1,        kTexFormatDXT3,        kTexFormatDXT5,         kTexFormatPVRTC_RGB2,
    kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4,  kTexFormatPVRTC_RGBA4,  kTexFormatETC_RGB4,
    kTexFormatATC_RGB4,    kTexFormatATC_RGBA8,   kTexFormatETC2_RGB4,    kTexFormatETC2_RGBA1,
    kTexFormatETC2_RGBA8,  kTexFormatASTC_4x4,    kTexFormatBlock4x4_8A,  kTexFormatRGBA32,
};

int RoundUp4(int value)
{
    return value < 4 ? 4 : (value + 3) & ~3;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const TextureFormat format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = data[1] + 1;
    const int height = data[2] + 1;
    // The blocks get a buffer of their own, exactly as long as the input gave.
    const std::vector<uint8_t> blocks(data + 3, data + size);
    const int paddedWidth = RoundUp4(width);
    const int paddedHeight = RoundUp4(height);

    std::vector<uint8_t> pixels(size_t(paddedWidth) * paddedHeight * 4);
    DecompressTextureBlocks(format, width, height, blocks.data(), blocks.size(), paddedWidth, paddedHeight,
                            pixels.data());
    std::vector<uint8_t> image(size_t(width) * height * 4 > pixels.size() ? size_t(width) * height * 4 : pixels.size());
    DecodeCompressedImage(format, width, height, blocks.data(), blocks.size(), paddedWidth, paddedHeight,
                          image.data());

    std::vector<uint8_t> grid(size_t(CalculateImageSize(paddedWidth + 4, paddedHeight + 4, format)));
    CopyBlockRows(format, blocks.data(), blocks.size(), width, height, grid.data(), grid.size(), paddedWidth + 4,
                  paddedHeight + 4, (data[0] & 0x80) != 0);

    const ImageView view(paddedWidth, paddedHeight, paddedWidth * 4, kTexFormatRGBA32, pixels.data());
    ExtendImageEdges(view, width, height);
    return 0;
}
