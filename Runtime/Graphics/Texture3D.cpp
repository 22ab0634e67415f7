/*
 * Keeps a volume texture with power-of-two sides as one memory block, largest mip level first, and
 * mirrors it on the device under m_TexID. InitTexture or a reading Transfer sets the sizes and the
 * block, pixel access goes through GetLevel, and UploadTexture3D sends the whole block to the
 * device. Pixel writes change memory and reach the device with a later upload, such as the one in
 * Apply. Sizes, format and mip flag determine every offset, so they have to change together with
 * m_Data. m_TextureUploaded records whether a device texture exists to be deleted or updated.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so 8 & 7 is 0 while 6 & 5 is 4. Zero would pass the bit
    // test and is excluded by the first condition.
    return value > 0 && (value & (value - 1)) == 0;
}

int LevelSide(int side, int level)
{
    return std::max(side >> std::min(level, 31), 1);
}

bool IsVolumeFormat(TextureFormat format)
{
    // The range alone is not enough, since the number may come from a stored asset;
    // IsValidTextureFormat has to accept it as well.
    return format >= kTexFormatAlpha8 && format <= kTexFormatAlpha16 && IsValidTextureFormat(format);
}

uint8_t* AllocateVolume(int64_t bytes)
{
    // Yields null when memory runs out, so each caller has to test the result. The block carries
    // the kMemTexture label, which FreeData must use too.
    return static_cast<uint8_t*>(
        AllocateWithOptions(size_t(bytes), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
}  // namespace

Texture3D::Texture3D(MemoryLabel label) : Super(label)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    Texture3D::ReleaseMainThreadResources();
}

int Texture3D::GetTextureDimension() const
{
    return kTexDim3D;
}

void Texture3D::FreeData()
{
    // m_DataSize is left alone; whoever frees the block sets it afterwards.
    FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
}

bool Texture3D::ReleaseMainThreadResources()
{
    DeleteDeviceTexture();
    return Super::ReleaseMainThreadResources();
}

void Texture3D::DeleteDeviceTexture()
{
    // The flag is cleared even when no device exists, so a repeated call does nothing and the next
    // upload creates the texture anew.
    if (m_TextureUploaded)
        if (GfxDevice* device = CurrentGfxDevice())
            device->DeleteTexture(m_TexID);
    m_TextureUploaded = false;
}

void Texture3D::ResetDefaults()
{
    Super::ResetDefaults();
    m_TextureSettings = TextureSettings();
}

int Texture3D::GetMipLevelCount() const
{
    return m_MipMap ? MipLevelCount(m_Width, m_Height, m_Depth) : 1;
}

int64_t Texture3D::CalculateDataSize() const
{
    // Counts texels over all levels in 64 bits, as three sides multiplied can exceed an int. A
    // 4x4x4 texture with mips holds 64 + 8 + 1 = 73 texels, which is 292 bytes at 4 bytes each.
    int64_t bytes = 0;
    for (int level = 0; level < GetMipLevelCount(); ++level)
        bytes += int64_t(LevelSide(m_Width, level)) * LevelSide(m_Height, level) * LevelSide(m_Depth, level);
    return bytes * TextureFormatBytesPerPixel(m_Format);
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsPowerOfTwo(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    if (width > kMaxSide || height > kMaxSide || depth > kMaxSide)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    // CalculateDataSize reads the members, so the new sizes must be in place before the memory is
    // requested. The old values are kept to undo this if the allocation fails.
    const int saved[4] = {m_Width, m_Height, m_Depth, m_Format};
    const bool savedMipMap = m_MipMap;
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipMap = mipMap;
    const int64_t bytes = CalculateDataSize();
    const int extra = TextureFormatBytesPerPixel(format);
    // The block is one pixel longer than the levels need, as in Transfer; m_DataSize leaves that
    // pixel out. Totals beyond INT32_MAX are treated like a failed allocation.
    uint8_t* data = bytes + extra <= INT32_MAX ? AllocateVolume(bytes + extra) : nullptr;
    if (!data)
    {
        ErrorStringObject(FormatString("Texture3D '%s': no memory for %lld bytes of %dx%dx%d pixels", GetName(),
                                       static_cast<long long>(bytes), width, height, depth),
                          GetInstanceID());
        // The old pixels and device texture are still in place at this point, so restoring the
        // sizes leaves the texture as it was before the call.
        m_Width = saved[0];
        m_Height = saved[1];
        m_Depth = saved[2];
        m_Format = saved[3];
        m_MipMap = savedMipMap;
        return false;
    }
    // New pixels are not zero: each byte, the extra pixel included, starts as 0xCD until the
    // caller writes it.
    std::memset(data, 0xCD, size_t(bytes + extra));
    FreeData();
    // The device texture was made for the old sizes. Deleting it makes the next upload create one
    // instead of updating; nothing is uploaded here.
    DeleteDeviceTexture();
    m_Data = data;
    m_DataSize = uint32_t(bytes);
    SetTexelSize(1.0f / width, 1.0f / height);
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    // Levels must be rebuilt before the upload, which sends the whole chain as it stands in
    // memory.
    if (updateMipmaps)
        RebuildMipMaps();
    UploadTexture3D(false);
}

void Texture3D::RebuildMipMaps()
{
    if (!m_MipMap || !m_Data)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::GetLevel(int mipLevel, uint8_t*& data, int& width, int& height) const
{
    if (!m_Data)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= GetMipLevelCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    int64_t offset = 0;
    // Sums the texels of the larger levels. In an 8x8x4 texture, level 1 starts after 8 * 8 * 4 =
    // 256 texels.
    for (int level = 0; level < mipLevel; ++level)
        offset += int64_t(LevelSide(m_Width, level)) * LevelSide(m_Height, level) * LevelSide(m_Depth, level);
    data = m_Data + offset * TextureFormatBytesPerPixel(m_Format);
    width = LevelSide(m_Width, mipLevel);
    // Slices lie one after another, so a level is presented as one tall 2D image of all its
    // slices. Level 1 of 8x8x4 is 4x4x2 and comes out as 4 wide and 8 high, which lets the 2D
    // pixel routines handle it.
    height = LevelSide(m_Height, mipLevel) * LevelSide(m_Depth, mipLevel);
    return true;
}

void Texture3D::SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel)
{
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    // No colors means nothing to do, and testing that first avoids logging an error for it.
    if (colorCount == 0 || !colors || !GetLevel(mipLevel, data, width, height))
        return;
    SetImagePixels(data, width, height, m_Format, 0, 0, width, height, colorCount, colors);
}

bool Texture3D::GetPixels(ColorRGBA* colors, int mipLevel) const
{
    // A null destination counts as success without reading.
    if (!colors)
        return true;
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    return GetLevel(mipLevel, data, width, height) &&
           GetImagePixels(data, width, height, m_Format, 0, 0, width, height, colors);
}

bool Texture3D::CopyPixelsToImage(const ImageView& image, int)
{
    if (!m_Data)
        return false;
    // Covers the first slice of the largest level only; the image index is ignored. The filtered
    // blit fits it to the destination's size.
    const ImageView slice(m_Width, m_Height, TextureFormatRowBytes(m_Width, m_Format), m_Format, m_Data);
    BlitImage(image, slice, kBlitModeFiltered);
    return true;
}

bool Texture3D::UploadTexture3D(bool fullUpload)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!gGraphicsCaps.hasVolumeTextures || !device || !m_Data)
        return false;
    // The last argument is 1 for a full upload or when the device has no texture yet, and 0 when
    // an existing one is updated. After InitTexture has deleted the old texture, even Apply
    // therefore passes 1.
    device->UploadTexture3D(m_TexID, m_Data, m_Width, m_Height, m_Depth, m_Format, GetMipLevelCount(),
                            fullUpload || !m_TextureUploaded ? 1u : 0u);
    TextureObjectMap::Insert(m_TexID, this);
    ApplySamplerSettings();
    m_TextureUploaded = true;
    return true;
}

void Texture3D::UnloadFromGfxDevice(bool)
{
    // Only the device copy goes. m_Data stays, so UploadToGfxDevice can bring the texture back
    // from memory.
    DeleteDeviceTexture();
}

void Texture3D::UploadToGfxDevice()
{
    UploadTexture3D(true);
}

void Texture3D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // An object created by code with no pixels yet skips the upload; it gets one from Apply after
    // InitTexture.
    if ((mode & ~kLoadModeCreatedByCode) != 0 || m_Data)
        UploadTexture3D(false);
}

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored layout, so moving, adding or dropping one changes how
    // existing assets are read.
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagNotEditable);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagNotEditable);
    transfer.Transfer(m_Depth, "m_Depth", kMetaFlagNotEditable);
    UInt32 format = UInt32(m_Format);
    transfer.Transfer(format, "m_Format", kMetaFlagNotEditable);
    m_Format = TextureFormat(format);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaFlagNotEditable);
    transfer.Align();
    UInt32 storedSize = m_DataSize;
    transfer.Transfer(storedSize, "m_DataSize", kMetaFlagNotEditable);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Written as 0 when there is no block, whatever m_DataSize says.
    UInt32 byteCount = m_Data ? m_DataSize : 0;
    transfer.TransferTypeless(&byteCount, "image data");
    if (!transfer.IsReading())
    {
        transfer.TransferTypelessData(byteCount, m_Data);
        return;
    }
    // Reading into a live object replaces its content, so the old block and device texture go
    // before the new sizes are judged.
    FreeData();
    DeleteDeviceTexture();
    m_DataSize = 0;
    // The sizes decide how much the reads of the levels touch: a stored size that is not theirs is
    // refused rather than trusted.
    const bool sizesValid = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) && IsPowerOfTwo(m_Depth) &&
                            m_Width <= kMaxSide && m_Height <= kMaxSide && m_Depth <= kMaxSide &&
                            IsVolumeFormat(m_Format);
    // -1 can equal neither of the unsigned counts, so bad sizes or formats always land in the
    // damaged branch. A valid 4x4x4 ARGB32 texture without mips expects 256 bytes, and both counts
    // have to say so.
    const int64_t expected = sizesValid ? CalculateDataSize() : -1;
    uint8_t* data = nullptr;
    // A texture stored before it was initialised holds nothing and is not damaged.
    const bool empty = m_Width == 0 && m_Height == 0 && m_Depth == 0 && storedSize == 0 && byteCount == 0;
    if (!empty && (expected != int64_t(storedSize) || expected != int64_t(byteCount)))
    {
        ErrorStringObject(FormatString("Texture3D '%s' is damaged: %dx%dx%d, format %d, %u bytes stored (%u "
                                       "recorded); it is left without pixels",
                                       GetName(), m_Width, m_Height, m_Depth, m_Format, unsigned(byteCount),
                                       unsigned(storedSize)),
                          GetInstanceID());
        // Clearing the sizes keeps them in step with the missing pixels, so nothing later computes
        // offsets from the refused values.
        m_Width = m_Height = m_Depth = 0;
        m_Format = kTexFormatARGB32;
        m_MipMap = false;
    }
    else if (!empty && !(data = AllocateVolume(expected + TextureFormatBytesPerPixel(m_Format))))
        ErrorStringObject(FormatString("Texture3D '%s': out of memory for %u bytes", GetName(), unsigned(byteCount)),
                          GetInstanceID());
    // Runs in every case: data is null for an empty or refused texture and after a failed
    // allocation.
    transfer.TransferTypelessData(byteCount, data);
    m_Data = data;
    // Data is set only after the sizes were found valid, so the divisions below never meet a zero
    // side. Otherwise m_DataSize stays 0.
    if (data)
    {
        m_DataSize = byteCount;
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)
