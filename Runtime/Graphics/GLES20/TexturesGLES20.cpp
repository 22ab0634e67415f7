/*
 * Moves texture images between memory and OpenGL ES 2.0: full 2D and cube uploads, replacement of
 * a rectangle, and readback of the framebuffer into an image. A table gives each texture format
 * its GL enums and a fallback; from it and the device caps an upload format is chosen once per
 * call. Each level is then passed through as stored, converted or decoded to that format, and
 * handed to the GL. A full upload drops the texture's memory record before it starts and registers
 * a new total at the end. Rectangle updates choose the format by the same rule, so they match the
 * storage the full upload made.
 */
#include "Runtime/Graphics/GLES20/TexturesGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"

namespace
{
// A linear format of 0 marks a row the GL cannot take directly, which sends ChooseUploadFormat to
// the fallback.
const TextureFormatGLES20 kNoGLForm = {0, 0, 0, kTexFormatRGBA32};

// The columns are linear format, sRGB format, texel type and fallback. Uncompressed formats
// without an sRGB form repeat the linear enum, so an sRGB request uploads them as linear. PVRTC,
// ETC and ATC hold 0 there instead, and UploadLevel refuses them when sRGB is asked for.
// Compressed rows need no texel type, and their fallback has to stay RGBA32 because LevelPreparer
// decodes to four bytes a pixel.
TextureFormatGLES20 MakeRow(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8:
            return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
        // The GL's 4444 texels are RGBA: alpha-first ones would come out with their channels
        // rotated, so they go up converted.
        case kTexFormatARGB4444:
            return {0, 0, 0, kTexFormatRGBA4444};
        case kTexFormatRGBA4444:
            return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, kTexFormatRGBA32};
        case kTexFormatRGB24:
            return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
        case kTexFormatRGBA32:
            return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
        // Its texels are 32-bit floats, which half-float uploads would misread: converted.
        case kTexFormatARGBFloat:
            return {0, 0, 0, kTexFormatRGBA32};
        case kTexFormatRGB565:
            return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kTexFormatRGBA32};
        case kTexFormatRGB24Alt:
            return {0, 0, 0, kTexFormatRGB24};
        // Core ES 2.0 has no 16-bit alpha texels, so these are narrowed to Alpha8.
        case kTexFormatAlpha16:
            return {0, 0, 0, kTexFormatAlpha8};
        // The RGB form of DXT1 is used, so its blocks sample as opaque, with no one-bit alpha.
        case kTexFormatDXT1:
            return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, kTexFormatRGBA32};
        case kTexFormatDXT3:
            return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, kTexFormatRGBA32};
        case kTexFormatDXT5:
            return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, kTexFormatRGBA32};
        case kTexFormatPVRTC_RGB2:
            return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
        case kTexFormatPVRTC_RGBA2:
            return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, kTexFormatRGBA32};
        case kTexFormatPVRTC_RGB4:
            return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
        case kTexFormatPVRTC_RGBA4:
            return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, kTexFormatRGBA32};
        case kTexFormatETC_RGB4:
            return {GL_ETC1_RGB8_OES, 0, 0, kTexFormatRGBA32};
        case kTexFormatATC_RGB4:
            return {GL_ATC_RGB_AMD, 0, 0, kTexFormatRGBA32};
        case kTexFormatATC_RGBA8:
            return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, kTexFormatRGBA32};
        case kTexFormatBGRA32:
            return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kTexFormatRGBA32};
        default:
            return kNoGLForm;
    }
}

struct TextureFormatGLTable
{
    // Indexed directly by format number; numbers MakeRow does not know hold kNoGLForm.
    TextureFormatGLES20 rows[kTexFormatTableSize];
    TextureFormatGLTable()
    {
        for (int format = 0; format < kTexFormatTableSize; ++format)
            rows[format] = MakeRow(format);
    }
};

// Values other than these two upload with the linear formats.
bool IsSRGB(TextureColorSpace colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Gives 0 when the row has no such form; the level upload tests for that before it calls the GL.
GLenum GLFormat(const TextureFormatGLES20& row, bool srgb)
{
    return srgb ? row.srgbFormat : row.linearFormat;
}

void PrintDecompressWarning(TextureFormat format)
{
    const char* family = nullptr;
    // The range tests rely on the PVRTC formats, and likewise the DXT ones, being numbered next to
    // each other.
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        family = "PVRTC";
    else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        family = "DXT";
    else if (format == kTexFormatETC_RGB4)
        family = "ETC";
    else if (format == kTexFormatATC_RGB4 || format == kTexFormatATC_RGBA8)
        family = "ATC";
    if (family)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
}

// Prepares one level in the upload format: decoded, converted or as stored. Null when the level
// cannot be made (the error is logged).
class LevelPreparer
{
public:
    LevelPreparer(TextureFormat source, TextureFormat upload, bool decompress)
        : m_Source(source), m_Upload(upload), m_Decompress(decompress)
    {
    }

    // The result points either at the caller's data or into one of the two buffers here, so it
    // must be used before the next call. Decoding wins over the comparison of formats.
    const uint8_t* Prepare(const uint8_t* data, int width, int height)
    {
        if (m_Decompress)
        {
            // The decoders write whole blocks; ES 2.0 has no row length, so a level below 4 x 4
            // is copied out to its own size.
            const int padWidth = std::max(width, 4);
            const int padHeight = std::max(height, 4);
            // Four bytes a pixel at the padded size: a 2 x 1 level decodes into 4 x 4, or 64
            // bytes.
            m_Decoded.resize(size_t(padWidth) * padHeight * 4);
            if (!DecompressTextureBlocks(m_Source, width, height, data, size_t(CalculateImageSize(width, height, m_Source)),
                                         padWidth, padHeight, m_Decoded.data()))
            {
                ErrorString(FormatString("Texture level of %d x %d in format %d could not be decoded", width, height,
                                         m_Source));
                return nullptr;
            }
            // With the width unpadded the rows already lie back to back. An 8 x 2 level is decoded
            // as 8 x 4, and the GL simply reads the first two rows.
            if (padWidth == width)
                return m_Decoded.data();
            // A narrower level has gaps after each row, which are squeezed out: for 2 x 1, the
            // first 8 of the 64 decoded bytes are kept.
            m_Buffer.resize(size_t(width) * height * 4);
            for (int row = 0; row < height; ++row)
                std::memcpy(&m_Buffer[size_t(row) * width * 4], &m_Decoded[size_t(row) * padWidth * 4],
                            size_t(width) * 4);
            return m_Buffer.data();
        }
        // Natively supported formats, compressed ones included, take this way without a copy.
        if (m_Source == m_Upload)
            return data;
        m_Buffer.resize(size_t(CalculateImageSize(width, height, m_Upload)));
        // The cast is there because the view takes a writable pointer; this view is the blit's
        // source.
        const ImageView source(width, height, TextureFormatRowBytes(width, m_Source), m_Source,
                               const_cast<uint8_t*>(data));
        const ImageView destination(width, height, TextureFormatRowBytes(width, m_Upload), m_Upload, m_Buffer.data());
        BlitImage(destination, source, 0);
        return m_Buffer.data();
    }

private:
    TextureFormat m_Source;
    TextureFormat m_Upload;
    bool m_Decompress;
    // Both buffers are kept across levels, so the smaller levels that follow reuse the first one's
    // allocation.
    std::vector<uint8_t> m_Decoded;
    std::vector<uint8_t> m_Buffer;
};

// One level to the target; false ends the upload (the error is logged).
bool UploadLevel(GLenum target, int level, TextureFormat source, TextureFormat upload, bool compressed, bool srgb,
                 int width, int height, const uint8_t* pixels)
{
    if (compressed)
    {
        GLenum internalFormat = 0;
        int bytes = 0;
        // An internal format of 0 means the format has no GL form for this colour space, such as
        // sRGB PVRTC.
        if (!GetCompressedUploadInfo(upload, srgb, width, height, internalFormat, bytes) || internalFormat < 1)
        {
            ErrorString(FormatString("Format not supported: %u!", unsigned(upload)));
            return false;
        }
        // The GL reads as many bytes as it computes; a level stored shorter would be over-read.
        const int stored = CalculateImageSize(width, height, source);
        if (bytes > stored)
        {
            ErrorString(FormatString("Texture level of %d x %d in format %d holds %d bytes, the GL reads %d: refused",
                                     width, height, source, stored, bytes));
            return false;
        }
        gGL.CompressedTexImage2D(target, level, internalFormat, width, height, 0, bytes, pixels);
    }
    else
    {
        const TextureFormatGLES20& row = GetTextureFormatGLES20(upload);
        const GLenum format = GLFormat(row, srgb);
        if (format < 1)
        {
            ErrorString(FormatString("Format not supported: %u!", unsigned(upload)));
            return false;
        }
        // ES 2.0 wants the internal format equal to the pixel format, so one enum serves for both;
        // BGRA is the exception and is stored as GL_RGBA.
        const GLint internalFormat = upload == kTexFormatBGRA32 ? GL_RGBA : GLint(format);
        gGL.TexImage2D(target, level, internalFormat, width, height, 0, format, row.type, pixels);
    }
    if (gGraphicsCaps.flushAfterTextureUpload)
        gGL.Flush();
    return true;
}

// Common start of the full uploads. The old memory record goes first, since the upload registers
// its own total when done.
void BindForUpload(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension)
{
    UnregisterGfxMemory(uint32_t(texture));
    device.GetOrCreateGLTextureName(texture);
    device.BindTextureForChange(texture, dimension);
    // Rows are tightly packed. An RGB24 row of 3 pixels is 9 bytes, and under the GL's default
    // alignment of 4 it would step 12.
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
}

// The table is built on the first call and lives on, so the returned reference stays valid. A
// number outside the table gets the row with no GL form.
const TextureFormatGLES20& GetTextureFormatGLES20(TextureFormat format)
{
    static const TextureFormatGLTable s_Table;
    return format >= 0 && format < kTexFormatTableSize ? s_Table.rows[format] : kNoGLForm;
}

// Returns the format the texels go up in. At most one of the two flags comes back true:
// outCompressed when the blocks go up as stored, outDecompress when they must be decoded first.
// With neither, a result that differs from the input means a plain conversion.
TextureFormat ChooseUploadFormat(TextureFormat format, bool& outCompressed, bool& outDecompress)
{
    outCompressed = IsCompressedTextureFormat(format);
    outDecompress = false;
    const TextureFormatGLES20& row = GetTextureFormatGLES20(format);
    // The range test has to come before the caps lookup, which is indexed by format.
    if (row.linearFormat != 0 && format >= 0 && format < kTextureFormatCount &&
        gGraphicsCaps.textureFormatSupported[format])
        return format;
    if (outCompressed)
    {
        // What reaches the GL after decoding is plain texels, so the upload must no longer take
        // the compressed path.
        outCompressed = false;
        outDecompress = true;
        PrintDecompressWarning(format);
    }
    return row.fallback ? row.fallback : kTexFormatRGBA32;
}

// Computes the byte count the GL expects for one level. The internal format is set even when the
// result is false, and may be 0 on success, so callers check both.
bool GetCompressedUploadInfo(TextureFormat format, bool srgb, int width, int height, GLenum& outInternalFormat,
                             int& outBytes)
{
    outInternalFormat = GLFormat(GetTextureFormatGLES20(format), srgb);
    // Partial blocks count as whole: 10 x 6 pixels make 3 x 2 = 6 blocks, which is 48 bytes at 8 a
    // block or 96 at 16.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB4:
        case kTexFormatETC_RGB4:
            outBytes = 8 * blocks;
            return true;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA8:
            outBytes = 16 * blocks;
            return true;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2:
            // PVRTC has a minimum size: 16 x 8 pixels at 2 bits here, 8 x 8 at 4 bits below.
            // Either way a 1 x 1 level still takes 32 bytes.
            outBytes = (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
            return true;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4:
            outBytes = (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
            return true;
        default:
            outBytes = 0;
            return false;
    }
}

// Expects the levels in data one after another, largest first, in the source format. Without
// levels or data it returns before touching the texture or its memory record.
void UploadTexture2DGLES20(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension,
                           const uint8_t* data, int width, int height, TextureFormat format, int mipCount,
                           int skipMipLevels, TextureColorSpace colorSpace)
{
    if (dimension != kTexDim2D)
    {
        ErrorString(FormatString("Incorrect texture dimension! (dimension = %d)", int(dimension)));
        return;
    }
    if (mipCount < 1 || !data)
        return;
    bool compressed = false;
    bool decompress = false;
    const TextureFormat upload = ChooseUploadFormat(format, compressed, decompress);
    BindForUpload(device, texture, kTexDim2D);
    // Clamped so that at least the smallest level is uploaded: with 3 levels, a skip of 5 becomes
    // 2 and a negative one 0.
    const int base = std::max(0, std::min(mipCount - 1, skipMipLevels));
    if (gGraphicsCaps.hasMaxMipLevel)
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    if ((format == kTexFormatDXT3 || format == kTexFormatDXT5) && decompress)
        ConsolePrintf("swapping DXT channels\n");

    const bool srgb = IsSRGB(colorSpace);
    LevelPreparer preparer(format, upload, decompress);
    const uint8_t* source = data;
    int64_t memory = 0;
    int dropped = 0;
    bool uploading = true;
    for (int level = 0; level < mipCount; ++level)
    {
        // Sizes are in the source format, since that is what steps through data. Skipped levels
        // are counted and stepped over too.
        const int levelBytes = CalculateImageSize(width, height, format);
        memory += levelBytes;
        if (uploading && level >= base)
        {
            // Levels too large for the GL are left out and the later ones move up. With a limit of
            // 2048, a 4096 wide texture loses its first level and the 2048 one becomes GL level 0.
            if (width > gGraphicsCaps.maxTextureSize || height > gGraphicsCaps.maxTextureSize)
                ++dropped;
            else
            {
                const uint8_t* pixels = preparer.Prepare(source, width, height);
                // After a failure no further level is uploaded, but the loop runs on to complete
                // the memory total.
                uploading = pixels && UploadLevel(GL_TEXTURE_2D, level - base - dropped, format, upload, compressed,
                                                  srgb, width, height, pixels);
            }
        }
        source += levelBytes;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    // The total is kept in 64 bits and capped here, because the record takes a 32-bit size.
    RegisterGfxMemory(uint32_t(texture), int32_t(std::min<int64_t>(memory, INT32_MAX)), nullptr, __FILE__, __LINE__);
}

// Replaces a rectangle in storage that already exists. The format and colour space should be those
// of the full upload, because ES 2.0 requires a sub-image to match its level's format. mipLevel is
// the GL's own level number.
void UploadTextureSubData2DGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* data, int mipLevel,
                                  int x, int y, int width, int height, TextureFormat format,
                                  TextureColorSpace colorSpace)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(FormatString("Texture rectangles cannot be replaced in the compressed format %d", format));
        return;
    }
    bool compressed = false;
    bool decompress = false;
    const TextureFormat upload = ChooseUploadFormat(format, compressed, decompress);
    // Without a GL texture there is no storage to write into.
    if (device.GetNativeTexturePointer(texture) == 0 || !data || width <= 0 || height <= 0)
        return;
    device.BindTextureForChange(texture, kTexDim2D);
    gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Compressed formats were turned away above, so nothing is decoded and Prepare cannot return
    // null here.
    LevelPreparer preparer(format, upload, false);
    const uint8_t* pixels = preparer.Prepare(data, width, height);
    const TextureFormatGLES20& row = GetTextureFormatGLES20(upload);
    gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLFormat(row, IsSRGB(colorSpace)), row.type,
                      pixels);
    if (gGraphicsCaps.flushAfterTextureUpload)
        gGL.Flush();
}

// Each face holds its own chain of levels, largest first, and starts faceDataSize bytes after the
// one before.
void UploadTextureCubeGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* data, int faceDataSize,
                             int size, TextureFormat format, int mipCount, TextureColorSpace colorSpace)
{
    bool compressed = false;
    bool decompress = false;
    const TextureFormat upload = ChooseUploadFormat(format, compressed, decompress);
    BindForUpload(device, texture, kTexDimCube);
    if (mipCount < 1 || !data)
        return;
    const bool srgb = IsSRGB(colorSpace);
    LevelPreparer preparer(format, upload, decompress);
    int64_t memory = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Widened before multiplying, as the offset of a later face can pass the 32-bit range.
        const uint8_t* source = data + int64_t(face) * faceDataSize;
        int edge = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const uint8_t* pixels = preparer.Prepare(source, edge, edge);
            // The six face targets are consecutive enums starting at positive X, so the data must
            // follow the GL's face order. A failure ends only this face; the next is still tried,
            // and the failed level is not counted.
            if (!pixels || !UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, format, upload, compressed,
                                        srgb, edge, edge, pixels))
                break;
            const int levelBytes = CalculateImageSize(edge, edge, format);
            memory += levelBytes;
            source += levelBytes;
            edge = std::max(1, edge / 2);
        }
    }
    RegisterGfxMemory(uint32_t(texture), int32_t(std::min<int64_t>(memory, INT32_MAX)), nullptr, __FILE__, __LINE__);
}

// Reads from the currently bound framebuffer. False means the image's format is not handled; a
// rectangle clipped away to nothing counts as success.
bool ReadbackImageGLES20(const ImageView& image, int x, int y, int width, int height, int destX, int destY)
{
    const TextureFormat format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
        return false;
    // Scripts choose the rectangle: it is clipped to the destination image.
    if (destX < 0)
    {
        // The source moves along with the clipped edge: x 5, width 10 and destX -3 become x 8,
        // width 7 and destX 0. destX is reset last because both adjustments use it.
        x -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        y -= destY;
        height += destY;
        destY = 0;
    }
    width = std::min(width, image.GetWidth() - destX);
    height = std::min(height, image.GetHeight() - destY);
    if (width <= 0 || height <= 0)
        return true;
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    const ImageView destination = ImageView::SubView(image, destX, destY, width, height);
    GLint readFormat = 0;
    GLint readType = 0;
    gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const TextureFormatGLES20& row = GetTextureFormatGLES20(format);
    // The direct read needs the GL's preferred format to equal the image's, and the full image
    // width, since ES 2.0 has no pack row length to step over the rest of a wider row. ARGB32 has
    // no GL form and so goes through the copy below.
    if (GLenum(readFormat) == row.linearFormat && GLenum(readType) == row.type && width == image.GetWidth())
    {
        gGL.ReadPixels(x, y, width, height, GLenum(readFormat), GLenum(readType), destination.GetData());
        return true;
    }
    // RGBA bytes are the one combination ES 2.0 accepts for reading whatever the framebuffer, so
    // the rest is read that way and converted by the blit.
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    gGL.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    BlitImage(destination, ImageView(width, height, width * 4, kTexFormatRGBA32, rgba.data()), 0);
    return true;
}
