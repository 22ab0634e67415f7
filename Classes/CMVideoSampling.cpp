/*
 * Keeps one CMVideoSampling going from VideoSamplingInit to VideoSamplingRelease. Init settles the
 * road by whether a cache came back, and every later call tests that same field. A returned
 * texture name stays owned by the sampling, so callers must not delete it.
 */
#include "Classes/CMVideoSampling.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <utility>

#include "Kits/Host/MovieAsset.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GfxDevice.h"

// The do-while makes check and call one statement, so the macro can follow an unbraced if.
#define SAMPLING_CHK(call)                                                                                           \
    do                                                                                                               \
    {                                                                                                                \
        call;                                                                                                        \
        CheckGLError("Classes/CMVideoSampling", __LINE__);                                                           \
    } while (0)

// The assignment overwrites any texture names without deleting them, so a sampling in use has to
// be released first.
void VideoSamplingInit(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling();
    sampling->cvTextureCache = CreateCVTextureCache();
    // Without a cache (before 5.0, or when it could not be made) the samples go into GL's own.
    if (!sampling->cvTextureCache)
        SAMPLING_CHK(gGL.GenTextures(2, sampling->glTex));
}

void VideoSamplingRelease(CMVideoSampling* sampling)
{
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
    // Zero names mean the cache road or an earlier release, so a second release deletes nothing.
    if (sampling->glTex[0])
        SAMPLING_CHK(gGL.DeleteTextures(2, sampling->glTex));
    sampling->glTex[0] = sampling->glTex[1] = 0;
}

uint32_t VideoSamplingTextureForSample(CMVideoSampling* sampling, const VideoSample& sample, int width, int height)
{
    GLuint texture = 0;
    if (sampling->cvTextureCache)
    {
        // The previous sample's texture is let go before the flush, since a cache can only recycle
        // textures nobody holds.
        sampling->cvTextureCacheTexture.reset();
        FlushCVTextureCache(sampling->cvTextureCache);
        sampling->cvTextureCacheTexture = CreateCVTextureFromImage(
            sampling->cvTextureCache, sample.imageBuffer, width, height, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
        texture = GetCVTextureName(sampling->cvTextureCacheTexture);
    }
    else if (sampling->glTex[1] && sample.imageBuffer)
    {
        SAMPLING_CHK(gGL.BindTexture(GL_TEXTURE_2D, sampling->glTex[1]));
        if (TexImagePixelBuffer(*sample.imageBuffer, width, height, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE))
        {
            // Swapped only after a successful upload, so a failure leaves the last good frame
            // first. With names {5, 6} the upload fills 6, the pair becomes {6, 5}, and the next
            // sample goes into 5.
            std::swap(sampling->glTex[0], sampling->glTex[1]);
            texture = sampling->glTex[0];
        }
    }
    if (texture)
    {
        SAMPLING_CHK(gGL.BindTexture(GL_TEXTURE_2D, texture));
        SAMPLING_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        SAMPLING_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        // GLES 2.0 samples textures whose sides are not powers of two only with clamped wrapping
        // and no mipmap filter.
        SAMPLING_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        SAMPLING_CHK(gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    }
    SAMPLING_CHK(gGL.BindTexture(GL_TEXTURE_2D, 0));
    // The binding changed behind the graphics device's back.
    if (GfxDevice* device = CurrentGfxDevice())
        device->InvalidateState();
    return texture;
}

uint32_t VideoSamplingLastTexture(const CMVideoSampling* sampling)
{
    return sampling->cvTextureCacheTexture ? GetCVTextureName(sampling->cvTextureCacheTexture) : sampling->glTex[0];
}
