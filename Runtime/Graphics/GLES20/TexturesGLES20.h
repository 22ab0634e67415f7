#pragma once
// Texture uploads and read-back on OpenGL ES 2.0. A format the GL lacks goes up in its fallback
// format: converted by the blitter, or decoded in software when it is block-compressed.

#include <GLES2/gl2.h>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"

class GfxDeviceGLES20;
class ImageView;

struct TextureFormatGLES20
{
    GLenum linearFormat; // also the internal format; 0 when the GL has no form
    GLenum srgbFormat;
    GLenum type; // 0 for compressed formats
    TextureFormat fallback;
};

const TextureFormatGLES20& GetTextureFormatGLES20(TextureFormat format);

// The format a texture goes up in; compressed tells whether that upload is compressed, decompress
// whether the blocks are decoded in software first.
TextureFormat ChooseUploadFormat(TextureFormat format, bool& outCompressed, bool& outDecompress);
// False for a format without a compressed GL form.
bool GetCompressedUploadInfo(TextureFormat format, bool srgb, int width, int height, GLenum& outInternalFormat,
                             int& outBytes);

void UploadTexture2DGLES20(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension,
                           const uint8_t* data, int width, int height, TextureFormat format, int mipCount,
                           int skipMipLevels, TextureColorSpace colorSpace);
void UploadTextureSubData2DGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* data, int mipLevel,
                                  int x, int y, int width, int height, TextureFormat format,
                                  TextureColorSpace colorSpace);
void UploadTextureCubeGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* data, int faceDataSize,
                             int size, TextureFormat format, int mipCount, TextureColorSpace colorSpace);
// False when the destination format cannot be read into. The rectangle is clipped to the image.
bool ReadbackImageGLES20(const ImageView& image, int x, int y, int width, int height, int destX, int destY);
