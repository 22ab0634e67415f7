/*
 * Keeps a CPU image and a GPU texture in step for each video texture. InitVideoMemory sizes both
 * and calls CreateGfxTexture; pixels later written into the buffer reach the device through
 * UploadFrame. The constructor and destructor maintain the shared list that StepAll, HaltAll and
 * SuspendAll walk. m_RowLength ties the parts together: it is the buffer's stride in pixels and
 * also the offset needed to free it.
 */
#include "Runtime/Audio/BaseVideoTexture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/TextureObjectMap.h"

namespace
{
// A whole 32-bit pixel, not a byte to repeat: the lowest byte is 255 and the other three are 0.
constexpr uint32_t kOpaqueFill = 255;
constexpr size_t kStackFillBytes = 2000;

std::vector<BaseVideoTexture*>& VideoTextures()
{
    static std::vector<BaseVideoTexture*> s_Textures;
    return s_Textures;
}

int NextPowerOfTwo(int value)
{
    int result = 1;
    // The second test stops at 2^30, so the shift cannot overflow an int. 640 gives 1024, 512
    // stays 512, and zero or a negative value gives 1.
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

bool NonPowerOfTwoAllowed()
{
    return gGraphicsCaps.npotSupport != kNPOTNone;
}

BaseVideoTexture::ConversionTables BuildTables()
{
    BaseVideoTexture::ConversionTables tables;
    for (int i = 0; i < 256; ++i)
    {
        // Fixed point with 8 fraction bits. The chroma offsets are 128 times the slope less 128
        // for rounding: 409 * 128 - 128 = 52224, so neutral chroma 128 gives 0 and 0 gives -204.
        // Luma subtracts 298 * 16, so 16 maps to 0 and 255 to 278. Luma plus blue chroma runs from
        // -277 to 534, which with the 384 offset stays inside saturate.
        tables.crToR[i] = (409 * i - 52224) >> 8;
        tables.crToG[i] = (208 * i - 26496) >> 8;
        tables.cbToG[i] = (100 * i - 12672) >> 8;
        tables.cbToB[i] = (516 * i - 65920) >> 8;
        tables.yScaled[i] = (298 * i - 4768) >> 8;
    }
    std::memset(tables.saturate, 0, 384);
    for (int i = 0; i < 256; ++i)
        tables.saturate[384 + i] = static_cast<uint8_t>(i);
    std::memset(tables.saturate + 640, 255, 384);
    return tables;
}
}  // namespace

const BaseVideoTexture::ConversionTables& BaseVideoTexture::GetConversionTables()
{
    static const ConversionTables s_Tables = BuildTables();
    return s_Tables;
}

BaseVideoTexture::BaseVideoTexture(MemoryLabel label) : Super(label)
{
    VideoTextures().push_back(this);
    GetConversionTables();
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    std::vector<BaseVideoTexture*>& all = VideoTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    BaseVideoTexture::ReleaseMainThreadResources();
}

bool BaseVideoTexture::ReleaseMainThreadResources()
{
    if (m_TextureMade)
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteTexture(m_TexID);
    // Cleared so that a second call, such as the destructor's after an earlier release, does not
    // delete the texture again.
    m_TextureMade = false;
    return Super::ReleaseMainThreadResources();
}

int BaseVideoTexture::GetRuntimeMemorySize() const
{
    return m_TextureWidth * m_TextureHeight * 4;
}

int BaseVideoTexture::GetTextureDimension() const
{
    return kTexDim2D;
}

bool BaseVideoTexture::InitVideoMemory(int width, int height)
{
    // Must come before the sizes change: freeing steps back from the buffer by the old
    // m_RowLength.
    ReleaseVideoMemory();
    m_VideoWidth = width;
    m_VideoHeight = height;
    const bool npot = NonPowerOfTwoAllowed();
    m_TextureWidth = npot ? width : NextPowerOfTwo(width);
    m_TextureHeight = npot ? height : NextPowerOfTwo(height);
    // The border exists only where the texture has room. A 640 x 480 video in a 1024 x 512 texture
    // gets 481 rows of 641 pixels; in a 640 x 480 texture it gets 480 rows of 640.
    m_RowCount = std::min(height + 1, m_TextureHeight);
    m_RowLength = std::min(width + 1, m_TextureWidth);
    if (m_IsReadable)
    {
        // The extra row is the one in front of the buffer. The limit of 2^30 pixels keeps the byte
        // count below 2^32.
        const int64_t pixels = static_cast<int64_t>(m_RowLength) * (m_RowCount + 1);
        if (pixels < 0 || pixels >= (int64_t(1) << 30))
        {
            ErrorString("integer overflow in multiplication");
            m_RowLength = m_RowCount = 0;
            return false;
        }
        uint32_t* allocation = static_cast<uint32_t*>(
            AllocateWithOptions(size_t(pixels) * 4, 16, GetMemoryLabel(), 0, __FILE__, __LINE__));
        m_ImageBuffer = allocation + m_RowLength;
        std::fill_n(m_ImageBuffer, size_t(m_RowLength) * m_RowCount, kOpaqueFill);
    }
    CreateGfxTexture(false);
    return true;
}

void BaseVideoTexture::CreateGfxTexture(bool uploadFrame)
{
    GfxDevice* device = CurrentGfxDevice();
    if (m_IsReadable && device)
    {
        const TextureFormat format = GetBufferTextureFormat();
        // The buffer can define the whole texture only when their sizes match. Otherwise a
        // full-size fill defines it first, and UploadFrame then replaces just the part the buffer
        // covers.
        if (m_TextureWidth == m_RowLength && m_TextureHeight == m_RowCount && m_ImageBuffer)
            device->UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                    m_TextureWidth, m_TextureHeight, format, 1, 1, 0, TextureColorSpace(0));
        else
        {
            const size_t pixels = size_t(m_TextureWidth) * m_TextureHeight;
            uint32_t onStack[kStackFillBytes / 4];
            std::unique_ptr<uint32_t[]> onHeap;
            uint32_t* fill = onStack;
            // A 16 x 16 texture takes 1024 bytes and uses the stack; 32 x 32 takes 4096 and goes
            // to the heap.
            if (pixels * 4 >= kStackFillBytes)
            {
                onHeap.reset(new uint32_t[pixels]);
                fill = onHeap.get();
            }
            std::fill_n(fill, pixels, kOpaqueFill);
            device->UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(fill), m_TextureWidth,
                                    m_TextureHeight, format, 1, 1, 0, TextureColorSpace(0));
            if (uploadFrame)
                UploadFrame();
        }
        m_TextureMade = true;
        TextureObjectMap::Insert(m_TexID, this);
        m_UpdatedThisFrame = true;
    }
    if (device)
        device->SetTextureParams(m_TexID, kTexDim2D, TextureFilterMode(1), TextureWrapMode(1), 1, false);
    // Limits sampling to the picture inside a larger texture: 640 of 1024 gives 0.625, 480 of 512
    // gives 0.9375.
    SetUVScale(float(m_VideoWidth) / float(m_TextureWidth), float(m_VideoHeight) / float(m_TextureHeight));
    NotifyUVScaleChanged();
    m_TextureSettings.m_FilterMode = 1;
    m_TextureSettings.m_WrapMode = 1;
    m_TextureSettings.m_Aniso = 1;
    ApplySamplerSettings();
}

void BaseVideoTexture::UploadFrame()
{
    if (!m_ImageBuffer)
    {
        // With no buffer there is nothing to send; a non-readable texture still counts as updated,
        // a readable one does not.
        m_UpdatedThisFrame = !m_IsReadable;
        return;
    }
    // Border texels repeat the picture's edge so that filtering at the edge does not blend in fill.
    if (m_VideoHeight < m_RowCount)
        std::memcpy(m_ImageBuffer + size_t(m_VideoHeight) * m_RowLength,
                    m_ImageBuffer + size_t(m_VideoHeight - 1) * m_RowLength, size_t(m_RowLength) * 4);
    // Runs after the row copy and covers the border row too, so the corner texel ends up repeating
    // the picture's last pixel.
    if (m_VideoWidth < m_RowLength)
        for (int row = 0; row < m_RowCount; ++row)
            m_ImageBuffer[size_t(row) * m_RowLength + m_VideoWidth] =
                m_ImageBuffer[size_t(row) * m_RowLength + m_VideoWidth - 1];
    if (GfxDevice* device = CurrentGfxDevice())
        device->UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer), 0, 0, 0,
                                       m_RowLength, m_RowCount, GetBufferTextureFormat(), TextureColorSpace(0));
    m_UpdatedThisFrame = true;
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (!m_ImageBuffer)
        return;
    FreeWithLabel(m_ImageBuffer - m_RowLength, GetMemoryLabel());
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::SetReadable(bool readable)
{
    // The base CanSetReadable returns its argument, so false is refused unless a subclass
    // overrides it. An existing buffer is neither made nor freed here.
    if (CanSetReadable(readable))
        m_IsReadable = readable;
}

bool BaseVideoTexture::CopyPixelBuffer(const VideoPixelBuffer& frame, int& width, int& height,
                                       uint32_t* destination) const
{
    // The size is written before any check, so a null destination works as a size query and a
    // refused frame still reports its size.
    width = frame.width;
    height = frame.height;
    if (!destination)
        return true;
    if (frame.width > m_RowLength || frame.height > m_RowCount || frame.width < 0 || frame.height < 0 || !frame.base)
        return false;
    // Source padding is cut to the destination row, and a negative stride copies no bytes. For 480
    // rows, source row 0 lands in row 479.
    const size_t rowBytes = std::min<size_t>(size_t(std::max(frame.bytesPerRow, 0)), size_t(m_RowLength) * 4);
    for (int row = 0; row < frame.height; ++row)
        std::memcpy(destination + size_t(frame.height - 1 - row) * m_RowLength,
                    frame.base + size_t(row) * size_t(frame.bytesPerRow), rowBytes);
    return true;
}

bool BaseVideoTexture::CopyPixelsToImage(const ImageView& image, int)
{
    if (!m_ImageBuffer)
        return false;
    // The view has the video's size but the buffer's stride, which leaves the border out of the
    // copy.
    BlitImage(image,
              ImageView(m_VideoWidth, m_VideoHeight, m_RowLength * 4, GetBufferTextureFormat(), m_ImageBuffer), 0);
    return true;
}

void BaseVideoTexture::HaltAll()
{
    // Walks a copy of the list, so a texture constructed by one of these calls cannot invalidate
    // the loop.
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(VideoTextures()))
    {
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::StepAll()
{
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(VideoTextures()))
    {
        // Cleared before UpdateFrame so that an upload made there sets it again; textures that are
        // not playing are cleared as well.
        texture->m_UpdatedThisFrame = false;
        if (texture->IsPlaying())
            texture->UpdateFrame();
    }
}

void BaseVideoTexture::SuspendAll()
{
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(VideoTextures()))
        texture->Pause();
}

const std::vector<BaseVideoTexture*>& BaseVideoTexture::GetAll()
{
    // This is the live list, not a copy: constructing or destroying a video texture while
    // iterating over it invalidates the iterators.
    return VideoTextures();
}
