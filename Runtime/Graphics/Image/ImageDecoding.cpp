/*
 * Decodes PNG or JPEG bytes held in memory into a texture and encodes images back to PNG. Loading
 * runs in a fixed order: the signature picks a decoder, a failure is logged and replaced by the
 * error image, a success may be recompressed to S3TC, and one final Apply covers each of these
 * outcomes. The decoder's reason travels up in a string that gains the format's name on the way
 * and is logged once, with the texture's name. Encoding works on an uncompressed view and hands
 * back bytes or writes them to a path.
 */
#include "Runtime/Graphics/Image/ImageDecoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <squish.h>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
// 'W' white, 'R' red; row 0 first, the question mark upright with row 0 at the bottom.
const char* const kErrorImageRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                        "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

// Replaces a freshly decoded image (ARGB32 from a PNG, RGB24 from a JPEG) and its rebuilt mip
// chain with S3TC blocks: DXT5 keeps a PNG's alpha, DXT1 suffices for a JPEG's opaque pixels.
// Leaves the texture as decoded when the device cannot sample that format.
void CompressDecodedImage(Texture2D& texture)
{
    // The decoded format is the only record of which decoder ran, so this must be read before
    // InitTexture changes it.
    const bool opaque = texture.GetTextureFormat() == kTexFormatRGB24;
    const TextureFormat format = opaque ? kTexFormatDXT1 : kTexFormatDXT5;
    if (!gGraphicsCaps.textureFormatSupported[format])
        return;
    // The loop below reads every level back, so the smaller levels must first be derived from the
    // newly decoded level 0.
    texture.RebuildMipMap();
    const int width = texture.ImageWidth();
    const int height = texture.ImageHeight();
    const int levels = texture.CountMipmaps();
    // squish reads bytes r, g, b, a; the copy is taken before InitTexture frees the decoded levels.
    std::vector<uint8_t> rgba(size_t(CalculateMipChainSizeUpTo(width, height, kTexFormatRGBA32, levels)) +
                              Image::kImageAllocationPadding);
    for (int level = 0; level < levels; ++level)
    {
        ImageView source;
        // Giving up here still leaves the decoded image intact, because InitTexture has not run
        // yet.
        if (!texture.GetImageView(source, 0, level))
            return;
        // The size of the levels before this one is also this level's offset; the same call with
        // `levels` sized the whole buffer.
        const size_t at = size_t(CalculateMipChainSizeUpTo(width, height, kTexFormatRGBA32, level));
        BlitImage(ImageView(source.GetWidth(), source.GetHeight(),
                            TextureFormatRowBytes(source.GetWidth(), kTexFormatRGBA32), kTexFormatRGBA32,
                            rgba.data() + at),
                  source, kBlitModeCopy);
    }
    // HasMipMap is evaluated before the call replaces the storage, so the texture's own setting
    // carries over to the new format.
    if (!texture.InitTexture(width, height, format, texture.HasMipMap() ? Texture2D::kMipMapFlag : 0, 1, 0))
        return;
    for (int level = 0; level < levels; ++level)
    {
        // Shifting can reach 0 on the shorter side: an 8 x 2 image has a level 2 of 2 x 1, since 2
        // >> 2 is 0 and is raised to 1.
        const int levelWidth = std::max(width >> level, 1);
        const int levelHeight = std::max(height >> level, 1);
        // Source and destination need separate offsets because the same level lies at different
        // places in the RGBA32 and the block-compressed chain. The squish flag must agree with
        // `format`, as DXT1 blocks take 8 bytes and DXT5 blocks 16.
        squish::CompressImage(rgba.data() + CalculateMipChainSizeUpTo(width, height, kTexFormatRGBA32, level),
                              levelWidth, levelHeight,
                              texture.GetImageData() + CalculateMipChainSizeUpTo(width, height, format, level),
                              opaque ? squish::kDxt1 : squish::kDxt5);
    }
}
}  // namespace

bool IsPNGSignature(const uint8_t* bytes, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first so that memcmp cannot read past a shorter buffer.
    return size >= 8 && std::memcmp(bytes, kSignature, 8) == 0;
}

bool IsJPEGSignature(const uint8_t* bytes, size_t size)
{
    // The third byte is the 0xFF that opens the next marker after the two-byte start-of-image
    // marker.
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Re-initialises the texture, so nothing a failed decoder left behind survives. If that fails, it
// returns without painting or logging anything.
void LoadErrorImage(Texture2D& texture)
{
    ImageView view;
    if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, 0) || !texture.GetImageView(view, 0, 0))
        return;
    for (int y = 0; y < 8; ++y)
    {
        uint8_t* row = view.GetRow(y);
        for (int x = 0; x < 8; ++x)
        {
            const bool red = kErrorImageRows[y][x] == 'R';
            // Red is 255 in both colours; only green and blue tell white from red.
            row[x * 3] = 255;
            row[x * 3 + 1] = red ? 0 : 255;
            row[x * 3 + 2] = red ? 0 : 255;
        }
    }
}

// The signature alone decides: bytes that start like a PNG but fail to decode are not tried as a
// JPEG. Empty input matches neither signature and ends in the last branch.
bool DecodeImageIntoTexture(Texture2D& texture, const void* data, size_t size, std::string& error)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (IsPNGSignature(bytes, size))
    {
        if (DecodePNGIntoTexture(texture, bytes, size, error))
            return true;
        error = "Could not decode the PNG image: " + error;
    }
    else if (IsJPEGSignature(bytes, size))
    {
        if (DecodeJPEGIntoTexture(texture, bytes, size, error))
            return true;
        error = "Could not decode the JPEG image: " + error;
    }
    else
        error = FormatString("Could not load the image: its %zu bytes are neither a PNG nor a JPEG file", size);
    return false;
}

bool LoadMemoryImageIntoTexture(Texture2D& texture, const void* bytes, size_t size, bool compress,
                                bool makeNonReadable)
{
    std::string error;
    const bool decoded = DecodeImageIntoTexture(texture, bytes, size, error);
    if (!decoded)
    {
        ErrorStringObject(FormatString("Texture '%s': %s", texture.GetName(), error.c_str()),
                          texture.GetInstanceID());
        // The failed decode may have left part of an image, so it is overwritten before Apply.
        LoadErrorImage(texture);
    }
    else if (compress)
        CompressDecodedImage(texture);
    // A compressed texture keeps the mip chain it was given.
    texture.Apply(true, makeNonReadable);
    // Reports the decode only; compression that was skipped or abandoned does not turn the result
    // false.
    return decoded;
}

bool SaveImageAsPNG(const ImageView& image, const std::string& path)
{
    dynamic_array<uint8_t> buffer;
    // The short circuit means that no write is attempted when encoding fails.
    return EncodeImageToPNG(image, buffer) && WriteBytesToFile(buffer.data(), buffer.size(), path);
}

// Encodes mip level 0 only. The tests run in order and the first that fails logs its message, so a
// failure gives exactly one error from this method.
bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& buffer) const
{
    ImageView view;
    if (IsCompressedTextureFormat(m_TextureFormat))
        ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8", GetInstanceID());
    else if (!GetImageView(view, 0, 0))
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
    else if (!EncodeImageToPNG(view, buffer))
        ErrorStringObject("Failed to encode to PNG", GetInstanceID());
    else
        return true;
    return false;
}
