// Script pixel access of Texture2D over the raw image routines.

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
const ColorRGBA kWhite(1, 1, 1, 1);

// The device types whose read-back fills Alpha8 textures (the OpenGL ES 2.0 device reports 8).
bool ReadsBackAlpha(int renderer)
{
    // The device type decides whether an Alpha8 destination is accepted; RGB24 and ARGB32
    // destinations in ReadPixels pass without asking here.
    return renderer == 8 || renderer == 11;
}

int LevelSide(int side, int level)
{
    // Halves the side once per level and stops at 1: side 10 gives 5, 2, 1 and then 1 again, where
    // the bare shift would reach 0. The level is capped at 31 because shifting a 32-bit int by 32
    // or more is undefined.
    return std::max(side >> std::min(level, 31), 1);
}

int RoundUpToMultiple(int value, int edge)
{
    // Raising the value to the edge first gives even an empty side one whole block. With edge 4, 5
    // becomes (5 + 3) / 4 * 4 = 8, and 8 stays 8.
    value = std::max(value, edge);
    return (value + edge - 1) / edge * edge;
}
}  // namespace

GraphicsHooks& GetGraphicsHooks()
{
    // Constructed on the first call, so code that runs during static initialization elsewhere also
    // gets a finished object.
    static GraphicsHooks s_Hooks;
    return s_Hooks;
}

bool Texture2D::CheckReadable() const
{
    // The pixels themselves decide, not the flag: a texture marked non-readable passes as long as
    // its data is in memory. m_IsReadable only selects which message is logged.
    if (m_TexData)
        return true;
    if (m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' has no data", GetName()), GetInstanceID());
    else
        ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                       "scripts. You can make the texture readable in the Texture Import Settings.",
                                       GetName()),
                          GetInstanceID());
    return false;
}

bool Texture2D::CheckImageIndex(int imageIndex, const char* operation) const
{
    // With m_ImageCount 0 every index is refused. Callers index m_TexData with the result
    // unchecked, so this has to run before any address is computed.
    if (imageIndex >= 0 && imageIndex < m_ImageCount)
        return true;
    ErrorStringObject(FormatString("%s called on an undefined image (valid values are 0 - %d", operation,
                                   m_ImageCount - 1),
                      GetInstanceID());
    return false;
}

bool Texture2D::GetLevel(int mipLevel, int imageIndex, uint8_t*& data, int& width, int& height) const
{
    // Only the level is checked here. The caller must already have passed CheckReadable and
    // CheckImageIndex, since the address below uses both m_TexData and imageIndex as they are.
    if (mipLevel < 0 || mipLevel >= GetMipLevelCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // Skips the whole images before this one, then the larger levels of the same image. In an 8x8
    // texture of 4 bytes per pixel, level 2 starts 256 + 64 = 320 bytes into its image. The size_t
    // cast keeps the product out of int: index 5 with images of 500,000,000 bytes would overflow
    // it.
    data = m_TexData + size_t(imageIndex) * m_CompleteImageSize +
           CalculateMipChainSizeUpTo(m_Width, m_Height, m_TextureFormat, mipLevel);
    width = LevelSide(m_Width, mipLevel);
    height = LevelSide(m_Height, mipLevel);
    return true;
}

void Texture2D::SetPixel(int imageIndex, int x, int y, const ColorRGBA& color)
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, "SetPixel"))
        return;
    ImageView view;
    // CheckReadable has already ruled out missing data, so a compressed format is the expected
    // reason for failing here, and it gets its own message.
    if (!GetImageView(view, imageIndex, 0))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureFormat)
                              ? "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"
                              : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    // x and y are not range-checked here; the flag tells the image routine whether the texture
    // clamps or not.
    SetImagePixel(view, x, y, GetWrapMode() == kTexWrapClamp, color);
}

ColorRGBA Texture2D::GetPixel(int imageIndex, int x, int y) const
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, "GetPixel"))
        return kWhite;
    const ColorRGBABytes c = GetImagePixel32(m_TexData + size_t(imageIndex) * m_CompleteImageSize, m_Width,
                                             m_Height, m_TextureFormat, GetWrapMode() == kTexWrapClamp, x, y);
    // Maps bytes to the 0 to 1 range: 255 becomes 1 and 51 becomes 0.2.
    return ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

ColorRGBA Texture2D::GetPixelBilinear(int imageIndex, float u, float v) const
{
    if (!CheckReadable() || !CheckImageIndex(imageIndex, "GetPixelBilinear"))
        return kWhite;
    return GetImagePixelBilinear(m_TexData + size_t(imageIndex) * m_CompleteImageSize, m_Width, m_Height,
                                 m_TextureFormat, GetWrapMode() == kTexWrapClamp, u, v);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const ColorRGBA* colors, int colorCount,
                          int mipLevel, int imageIndex)
{
    // An empty block returns before the checks, so it logs nothing even on a texture without data.
    if (blockWidth == 0 || blockHeight == 0 || !CheckReadable() || !CheckImageIndex(imageIndex, "SetPixels"))
        return;
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    if (GetLevel(mipLevel, imageIndex, data, width, height))
        SetImagePixels(data, width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colorCount, colors);
}

bool Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA* colors,
                          int imageIndex) const
{
    // Reading an empty block counts as success, even when the texture has no data, and colors is
    // not touched.
    if (blockWidth == 0 || blockHeight == 0)
        return true;
    if (!CheckReadable() || !CheckImageIndex(imageIndex, "GetPixels"))
        return false;
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    return GetLevel(mipLevel, imageIndex, data, width, height) &&
           GetImagePixels(data, width, height, m_TextureFormat, x, y, blockWidth, blockHeight, colors);
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBABytes* colors, int colorCount)
{
    ImageView level;
    // Works on image 0 only. GetImageView also turns away compressed formats and textures without
    // data, so no separate check is needed. The pixel count is multiplied in 64 bits so that a
    // large level cannot overflow before the comparison.
    if (mipLevel < 0 || mipLevel >= GetMipLevelCount() || !GetImageView(level, 0, mipLevel) ||
        int64_t(colorCount) != int64_t(level.GetWidth()) * level.GetHeight())
        return;
    // Wraps the caller's array as a tightly packed image, 4 bytes per pixel with no row padding.
    // The cast is there because the view takes a mutable pointer; the array serves only as the
    // blit's source.
    const ImageView source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32,
                           const_cast<ColorRGBABytes*>(colors));
    BlitImage(level, source, kBlitModeCopy);
}

bool Texture2D::GetPixels32(int mipLevel, ColorRGBABytes* colors) const
{
    if (!m_TexData || mipLevel < 0 || mipLevel >= GetMipLevelCount())
        return false;
    ImageView level;
    // Uncompressed levels take this short way, with the blit converting to RGBA32. A failed view
    // means a compressed format, which is decoded below.
    if (GetImageView(level, 0, mipLevel))
    {
        BlitImage(ImageView(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, colors),
                  level, kBlitModeCopy);
        return true;
    }
    if (!IsCompressedTextureFormat(m_TextureFormat))
        return false;
    const int width = LevelSide(m_Width, mipLevel);
    const int height = LevelSide(m_Height, mipLevel);
    // Blocks are decoded whole, so the scratch image is rounded up to block edges of at least 4. A
    // 10x6 level with edge 4 decodes into 12x8, and only its 10x6 corner is copied out. Decoding
    // straight into colors would write past the caller's array.
    const int edge = std::max(TextureFormatMinEdge(m_TextureFormat), 4);
    Image decoded(RoundUpToMultiple(width, edge), RoundUpToMultiple(height, edge), kTexFormatRGBA32);
    const uint8_t* data = m_TexData + CalculateMipChainSizeUpTo(m_Width, m_Height, m_TextureFormat, mipLevel);
    if (!DecompressTextureBlocks(m_TextureFormat, width, height, data,
                                 size_t(CalculateImageSize(width, height, m_TextureFormat)), decoded.GetWidth(),
                                 decoded.GetHeight(), decoded.GetData()))
    {
        ErrorStringObject(FormatString("Texture '%s': its format %d cannot be decoded", GetName(), m_TextureFormat),
                          GetInstanceID());
        return false;
    }
    BlitImage(ImageView(width, height, width * 4, kTexFormatRGBA32, colors),
              ImageView::SubView(decoded, 0, 0, width, height), kBlitModeCopy);
    return true;
}

void Texture2D::ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool recalculateMipMaps)
{
    // Requiring the destination corner to lie inside the texture keeps the limits used for
    // trimming further down at 1 or more.
    if (destX < 0 || destY < 0 || destX >= ImageWidth() || destY >= ImageHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height",
                          GetInstanceID());
        return;
    }
    GfxDevice* device = CurrentGfxDevice();
    // A missing device counts as the back buffer, so that case logs the message below and then
    // leaves at the check before the read-back.
    const bool fromBackBuffer = !device || !device->GetActiveRenderTexture();
    // This logs without returning: with a device present, the read still goes ahead outside a
    // frame.
    if (fromBackBuffer && (!device || !device->IsInsideFrame()))
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.",
                          GetInstanceID());
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                                       m_ImageCount - 1),
                          GetInstanceID());
        return;
    }
    const bool alphaAllowed = device && ReadsBackAlpha(device->GetRenderer());
    if (m_TextureFormat != kTexFormatRGB24 && m_TextureFormat != kTexFormatARGB32 &&
        !(m_TextureFormat == kTexFormatAlpha8 && alphaAllowed))
    {
        ErrorStringObject("Unsupported image format - the texture needs to be ARGB32 or RGB24", GetInstanceID());
        return;
    }
    ImageView view;
    if (!GetImageView(view, imageIndex, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    // Back buffer coordinates are relative to the window, so its origin is added before clipping.
    // Render textures need no such shift.
    if (fromBackBuffer)
    {
        int originX = 0;
        int originY = 0;
        CallService(GetGraphicsHooks().getWindowOrigin, originX, originY);
        x += originX;
        y += originY;
    }
    ClipToPositiveOrigin(x, y, width, height);
    // Trims the rectangle to what fits right of and above the destination corner: with a 256 wide
    // texture and destX 200, a width of 100 becomes 56.
    width = std::min(width, ImageWidth() - destX);
    height = std::min(height, ImageHeight() - destY);
    // Clipping may leave nothing to read.
    if (width <= 0 || height <= 0 || !device)
        return;
    device->ReadbackImage(view, x, y, width, height, destX, destY);
    // Only the rectangle just read is flipped; the pixels around it keep their place.
    if (flip)
        ImageView::SubView(view, destX, destY, width, height).FlipVertically();
    // Comes last so that the smaller levels are built from the final, flipped pixels.
    if (recalculateMipMaps && m_MipMap)
        RebuildMipMap();
}

ORVUN_LIST_SLOTS(GraphicsHooks, &GetGraphicsHooks(), ORVUN_GRAPHICS_HOOKS_SLOTS)
