/*
 * Turns block-compressed texture data into RGBA pixels, and rearranges compressed blocks or
 * finished pixels around that step. A decode call takes one of two routes: PVRTC goes to
 * DecodePVRTC, while other formats are looked up in kBlockFormats and run through DecodeBlocks.
 * Both routes compare the source length with what the image needs before handing over to a
 * decoder. No state is kept between calls.
 */
#include "Runtime/Graphics/Image/TextureDecoders.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"

namespace
{
struct BlockFormat
{
    TextureFormat format;
    BlockDecoder decode;
    int blockBytes;
};

const BlockFormat kBlockFormats[] = {
    {kTexFormatDXT1, &DecodeDXT1Block, 8},           {kTexFormatDXT3, &DecodeDXT3Block, 16},
    {kTexFormatDXT5, &DecodeDXT5Block, 16},          {kTexFormatETC_RGB4, &DecodeETC1Block, 8},
    {kTexFormatATC_RGB4, &DecodeATCRGBBlock, 8},     {kTexFormatATC_RGBA8, &DecodeATCRGBABlock, 16},
    {kTexFormatETC2_RGB4, &DecodeETC2RGBBlock, 8},   {kTexFormatETC2_RGBA1, &DecodeETC2RGBA1Block, 8},
    {kTexFormatETC2_RGBA8, &DecodeETC2RGBA8Block, 16},
};

const BlockFormat* FindBlockFormat(TextureFormat format)
{
    for (const BlockFormat& entry : kBlockFormats)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

// Relies on the PVRTC values being contiguous in the enum; DecodePVRTC further needs the 2-bit
// formats to come before the 4-bit ones.
bool IsPVRTC(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsETC2(TextureFormat format)
{
    // Each format inside this range needs a row in kBlockFormats, because DecodeCompressedImage
    // dereferences the lookup result without testing it for null.
    return format >= kTexFormatETC2_RGB4 && format <= kTexFormatETC2_RGBA8;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

size_t BlockImageBytes(int width, int height, int blockBytes)
{
    // Partial blocks count as whole ones: 5 x 5 pixels at 8 bytes a block take 2 x 2 x 8 = 32
    // bytes. The factors are widened first so that the product is not computed in int.
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockBytes);
}

bool DecodeBlocks(const BlockFormat& entry, const uint8_t* source, size_t sourceBytes, int width, int height,
                  uint8_t* destination, int pitchPixels, int limitWidth, int limitHeight)
{
    // The sign checks come first: a negative side could turn into a huge size_t, and a zero side
    // would need 0 bytes and so pass the length test.
    if (width <= 0 || height <= 0 || BlockImageBytes(width, height, entry.blockBytes) > sourceBytes)
        return false;
    DecodeBlockImage(entry.decode, entry.blockBytes, source, width, height, destination, pitchPixels, limitWidth,
                     limitHeight);
    return true;
}

bool DecodePVRTC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                 uint8_t* destination, int pitchPixels)
{
    const bool twoBits = format <= kTexFormatPVRTC_RGBA2;
    // Twiddled addressing only covers power-of-two block grids.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || PVRTCImageBytes(width, height, twoBits) > sourceBytes)
        return false;
    DecodePVRTCImage(source, width, height, twoBits, destination, pitchPixels);
    return true;
}
}  // namespace

bool DecodeCompressedImage(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                           int paddedWidth, int paddedHeight, uint8_t* destination)
{
    if (IsPVRTC(format))
        return DecodePVRTC(format, width, height, source, sourceBytes, destination, width);
    // Block count and pitch both come from the padded size here, so the source must hold the
    // blocks of the padded image. PVRTC above packs its rows at width and ignores the padding.
    if (IsETC2(format))
        return DecodeBlocks(*FindBlockFormat(format), source, sourceBytes, paddedWidth, paddedHeight, destination,
                            paddedWidth, paddedWidth, paddedHeight);
    return false;
}

bool DecompressTextureBlocks(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                             int paddedWidth, int paddedHeight, uint8_t* destination)
{
    if (paddedWidth < std::max(width, 4) || paddedHeight < std::max(height, 4))
        return false;
    if (IsPVRTC(format))
        return DecodePVRTC(format, width, height, source, sourceBytes, destination, paddedWidth);
    // The blocks to read are counted from width and height, while pitch and limits come from the
    // padded size: a 5 x 5 image padded to 8 x 8 needs four source blocks, and its rows start 8
    // pixels apart. An unlisted format gives null and so false.
    const BlockFormat* entry = FindBlockFormat(format);
    return entry && DecodeBlocks(*entry, source, sourceBytes, width, height, destination, paddedWidth, paddedWidth,
                                 paddedHeight);
}

bool DecodeETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height)
{
    return DecodeBlocks(*FindBlockFormat(kTexFormatETC2_RGB4), source, sourceBytes, width, height, destination, width,
                        width, height);
}

bool DecodeETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height)
{
    return DecodeBlocks(*FindBlockFormat(kTexFormatETC2_RGBA1), source, sourceBytes, width, height, destination,
                        width, width, height);
}

bool DecodeETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height)
{
    return DecodeBlocks(*FindBlockFormat(kTexFormatETC2_RGBA8), source, sourceBytes, width, height, destination,
                        width, width, height);
}

int BlockBytesOfFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatETC_RGB4:
        case kTexFormatATC_RGB4:
        case kTexFormatBlock4x4_8A:
        case kTexFormatBlock4x4_8B:
        case kTexFormatETC2_RGB4:
        case kTexFormatETC2_RGBA1:
            return 8;
        // A format not listed above reports 16, even one without 4x4 blocks, so callers must pass
        // a block format. The sizes must agree with the blockBytes column of kBlockFormats.
        default:
            return 16;
    }
}

bool CopyBlockRows(TextureFormat format, const uint8_t* source, size_t sourceBytes, int srcWidth, int srcHeight,
                   uint8_t* destination, size_t destinationBytes, int dstWidth, int dstHeight, bool zeroFill)
{
    const int blockBytes = BlockBytesOfFormat(format);
    const size_t sourceRow = size_t((srcWidth + 3) / 4) * blockBytes;
    const size_t destinationRow = size_t((dstWidth + 3) / 4) * blockBytes;
    const int sourceRows = (srcHeight + 3) / 4;
    const int destinationRows = (dstHeight + 3) / 4;
    // Sizes are compared in blocks, not pixels, so a 7-pixel source fits a 5-pixel destination:
    // both are two blocks wide. Everything is tested before the first copy, so a refused call
    // changes nothing.
    if (srcWidth <= 0 || srcHeight <= 0 || sourceRow > destinationRow || sourceRows > destinationRows ||
        sourceRow * sourceRows > sourceBytes || destinationRow * destinationRows > destinationBytes)
        return false;
    for (int row = 0; row < sourceRows; ++row)
    {
        uint8_t* target = destination + destinationRow * row;
        std::memcpy(target, source + sourceRow * row, sourceRow);
        // With 8-byte blocks, 8 x 8 into 16 x 16 copies 16 bytes a row and clears the next 16; the
        // final memset then clears two rows of 32. Without zeroFill those bytes keep their old
        // contents.
        if (zeroFill)
            std::memset(target + sourceRow, 0, destinationRow - sourceRow);
    }
    if (zeroFill)
        std::memset(destination + destinationRow * sourceRows, 0, destinationRow * (destinationRows - sourceRows));
    return true;
}

const uint8_t* ExpandBlocksWithOpaqueAlpha(const uint8_t* source, int width, int height, uint8_t* destination,
                                           int dstWidth)
{
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    // Only the destination has a padded pitch; source blocks are read back to back. No lengths are
    // passed, so both buffers must already be large enough.
    const size_t destinationRow = size_t((dstWidth + 3) / 4) * 16;
    for (int by = 0; by < blocksY; ++by)
    {
        uint8_t* target = destination + destinationRow * by;
        for (int bx = 0; bx < blocksX; ++bx, source += 8, target += 16)
        {
            // Read as a DXT5 alpha block, this sets both endpoints to 255 and each 3-bit index to
            // 7, which stands for 255 when the first endpoint is not greater than the second.
            std::memset(target, 0xFF, 8);
            std::memcpy(target + 8, source, 8);
        }
    }
    return source;
}

void ExtendImageEdges(const ImageView& image, int validWidth, int validHeight)
{
    uint8_t* data = image.GetData();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (!data || validWidth <= 0 || validHeight <= 0 || validWidth > width || validHeight > height)
        return;
    const int bytes = TextureFormatBytesPerPixel(image.GetFormat());
    for (int y = 0; y < validHeight; ++y)
    {
        uint8_t* row = image.GetRow(y);
        const uint8_t* last = row + (validWidth - 1) * bytes;
        for (int x = validWidth; x < width; ++x)
            std::memcpy(row + x * bytes, last, bytes);
    }
    // The rows above must be widened first: this copies full rows, so the bottom right corner is
    // filled too. With 3 x 3 valid pixels in a 4 x 4 image, pixel (3, 3) ends up equal to (2, 2).
    const uint8_t* lastRow = image.GetRow(validHeight - 1);
    for (int y = validHeight; y < height; ++y)
        std::memcpy(image.GetRow(y), lastRow, size_t(width) * bytes);
}
