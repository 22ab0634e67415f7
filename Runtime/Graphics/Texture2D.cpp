/*
 * Holds a 2D texture's pixels in memory, turns them into images the device accepts and uploads
 * them. A size the device cannot take gives two device textures: one stretched to the device size
 * under the base class's ID, and one padded at its own scale under a second ID. Pixels come from
 * InitTexture or from a stored file; textures read on the loading thread wait in a mutex-guarded
 * list until UploadPendingTextures takes them. After a successful upload, a texture that is not
 * readable drops its pixels, so flags that affect this must be set beforehand.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/PixelBlitter.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Above this many pending bytes the main thread keeps the list locked while it uploads, so the
// loading thread waits instead of queueing more.
constexpr int64_t kPendingUploadLockThreshold = 524288;
constexpr double kQueueSleepSeconds = 0.001;

// Shared between the loading thread and the main thread: hold GetPendingUploadMutex for every
// access. The pointers do not own their textures, so a destructor has to take its texture out.
std::vector<Texture2D*>& PendingUploads()
{
    static std::vector<Texture2D*> s_Pending;
    return s_Pending;
}

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so 64 & 63 is 0, while 96 & 95 is 64. The first test
    // rules out 0, which would pass the second.
    return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    int result = 1;
    // 100 gives 128, and 0 or less gives 1. The bound stops the shift before it would overflow an
    // int.
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

bool IsNPOTTextureAllowed(bool hasMipMap)
{
    // Restricted support is enough without mip maps; with them the device needs full support.
    return hasMipMap ? gGraphicsCaps.npotSupport == kNPOTFull : gGraphicsCaps.npotSupport != kNPOTNone;
}

int LevelSide(int side, int level)
{
    // A side of 20 gives 10, 5, 2, 1 and then stays at 1. The level is capped because shifting a
    // 32-bit int by 32 or more is undefined.
    return std::max(side >> std::min(level, 31), 1);
}

int RoundUpTo4(int value)
{
    // 5 gives 8, and 0 still gives one whole block of 4.
    return std::max((value + 3) & ~3, 4);
}
}  // namespace

// One image prepared for the device: the texture's own data or a copy made for it.
struct Texture2D::UploadImage
{
    // May be the texture's own m_TexData rather than a copy; UploadTexture compares the two
    // pointers to decide what to free.
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    TextureFormat format = 0;
    int imageSize = 0;
};

// The second ID is taken at once, although it is only used when the size differs from the device
// size.
Texture2D::Texture2D(MemoryLabel label) : Super(label), m_UnscaledTexID(CreateTextureID())
{
}

Texture2D::~Texture2D()
{
    // Comes first, so that a later UploadPendingTextures does not find a pointer to a destroyed
    // texture.
    RemoveFromPendingUploads();
    FreeImageData(m_TexData);
    m_TexData = nullptr;
    Texture2D::ReleaseMainThreadResources();
}

Mutex& Texture2D::GetPendingUploadMutex()
{
    // A function-local static is built on first use, and the language makes that initialisation
    // safe across threads.
    static Mutex s_Mutex;
    return s_Mutex;
}

void Texture2D::RemoveFromPendingUploads()
{
    Mutex::AutoLock lock(GetPendingUploadMutex());
    std::vector<Texture2D*>& pending = PendingUploads();
    // Removes every occurrence, so a texture queued twice leaves no pointer behind.
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

uint8_t* Texture2D::AllocateImageData(int64_t bytes) const
{
    // A failed allocation returns null instead of stopping the program, so callers must test the
    // result and report it.
    const MemoryLabel label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    return static_cast<uint8_t*>(AllocateWithOptions(size_t(bytes), 32, label, kAllocateOptionReturnNullIfOutOfMemory,
                                                     __FILE__, __LINE__));
}

void Texture2D::FreeImageData(uint8_t* data) const
{
    // The label is chosen by the same test as in AllocateImageData; change both together, or a
    // block is freed under another label than its own.
    FreeWithLabel(data, GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
}

bool Texture2D::ReleaseMainThreadResources()
{
    // The device textures are deleted while their IDs are still set; the steps below and the base
    // class then free the IDs and set them to 0.
    DestroyDeviceTextures();
    if (m_UnscaledTexID != 0)
    {
        TextureObjectMap::Erase(m_UnscaledTexID);
        if (GfxDevice* device = CurrentGfxDevice())
            device->FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    return Super::ReleaseMainThreadResources();
}

void Texture2D::DestroyDeviceTextures()
{
    GfxDevice* device = CurrentGfxDevice();
    if (m_TextureUploaded && device)
        device->DeleteTexture(m_TexID);
    // Cleared even without a device. The IDs themselves stay, so a later upload can use them
    // again.
    m_TextureUploaded = false;
    if (m_UnscaledTextureUploaded && device)
        device->DeleteTexture(m_UnscaledTexID);
    m_UnscaledTextureUploaded = false;
}

void Texture2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_TextureSettings = TextureSettings();
}

TextureID Texture2D::GetDeviceTextureHandle() const
{
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

int Texture2D::GetMipLevelCount() const
{
    // Counts the levels of the device size, while CountMipmaps counts those in memory. For 100x100
    // pixels held as 128x128 on the device that is 8 against 7.
    return m_MipMap ? MipLevelCount(m_GLWidth, m_GLHeight, 1) : 1;
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? MipLevelCount(m_Width, m_Height, 1) : 1;
}

void Texture2D::ApplySamplerSettings()
{
    // Does the base class's work itself rather than calling it, so that both device textures are
    // set before the environments are notified once.
    m_TextureSettings.Apply(m_TexID, GetTextureDimension(), HasMipMap());
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(m_UnscaledTexID, GetTextureDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Apply marks a texture this way when its pixels are given up: the device copy may then be the
    // last one.
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DestroyDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    // A readable texture without pixels also comes here, and UploadTexture reports the error.
    if (m_TexData || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels live only in the file now: read them again, which uploads through OnLoaded.
    const TextureSettings kept = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadFromDisk(this);
    else
        ErrorStringObject(FormatString("Texture '%s' cannot be reloaded: no files are open", GetName()),
                          GetInstanceID());
    // Reading the file replaces the settings with the stored ones, and the upload during the
    // reload uses those. Values changed at run time are therefore put back and pushed again.
    m_TextureSettings = kept;
    ApplySamplerSettings();
}

int Texture2D::GetGLSizeFor(int size) const
{
    const int edge = TextureFormatBlockEdge(m_TextureFormat);
    // Rounds up to whole blocks first: with an edge of 4, a size of 10 becomes 12, and then 16 if
    // the device needs a power of two.
    const int rounded = (size + edge - 1) / edge * edge;
    return IsNPOTTextureAllowed(m_MipMap) ? rounded : NextPowerOfTwo(rounded);
}

void Texture2D::SetDeviceSize()
{
    m_GLWidth = GetGLSizeFor(m_Width);
    m_GLHeight = GetGLSizeFor(m_Height);
    // The maximum avoids a division by zero for an empty texture.
    SetTexelSize(1.0f / float(std::max(m_GLWidth, 1)), 1.0f / float(std::max(m_GLHeight, 1)));
}

void Texture2D::UpdatePowerOfTwoFlag()
{
    m_IsPowerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // Restricted support samples non-power-of-two textures only without mip maps and clamped.
    if (!m_IsPowerOfTwo && !m_MipMap && gGraphicsCaps.npotSupport == kNPOTRestricted)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Every check and the allocation come before the first field is changed, so a call that returns
// false leaves the old pixels and sizes in place.
bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount,
                            uint32_t nativeTexture)
{
    // As unsigned numbers, negative sides become huge, so one comparison per side refuses both
    // negative and oversized values.
    if (uint32_t(width) > uint32_t(kMaxSide) || uint32_t(height) > uint32_t(kMaxSide))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool mipMap = (flags & kMipMapFlag) != 0;
    const int64_t imageSize = mipMap ? CalculateMipChainSize(width, height, format)
                                     : CalculateImageSize(width, height, format);
    // Multiplied in 64 bits, so that a large image count cannot wrap around before it is compared
    // with INT32_MAX.
    const int64_t total = imageSize * imageCount;
    // Uncompressed buffers get one more pixel at the end. It is allocated but not counted in
    // m_CompleteImageSize.
    const int64_t extra = IsCompressedTextureFormat(format) ? 0 : TextureFormatBytesPerPixel(format);
    if (imageCount < 0 || total + extra > INT32_MAX)
        return false;

    uint8_t* data = nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (nativeTexture != 0)
    {
        // The pixels belong to the device alone here: data stays null, and the calls that need
        // m_TexData will refuse to work.
        if (device)
            device->RegisterNativeTexture(m_TexID, nativeTexture);
    }
    else if (total + extra > 0)
    {
        data = AllocateImageData(total + extra);
        if (!data)
        {
            ErrorStringObject(FormatString("Texture '%s': out of memory for %lld bytes of image data", GetName(),
                                           static_cast<long long>(total + extra)),
                              GetInstanceID());
            return false;
        }
        std::memset(data, 0xCD, size_t(total + extra));
    }
    // The replaced buffer goes even when the device textures stay.
    FreeImageData(m_TexData);
    // With the flag set, the old device textures stay and can go on being shown until the next
    // upload.
    if (!(flags & kKeepDeviceTexturesFlag))
        DestroyDeviceTextures();

    m_TextureDimension = kTexDim2D;
    m_TextureFormat = format;
    m_CompleteImageSize = int(imageSize);
    m_TexData = data;
    m_Width = width;
    m_Height = height;
    m_MipMap = mipMap;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    // These two calls read the size, format and mip map fields, so they must come after the
    // assignments above.
    UpdatePowerOfTwoFlag();
    SetDeviceSize();
    return true;
}

bool Texture2D::GetImageView(ImageView& view, int imageIndex, int mipLevel) const
{
    // Compressed data is stored in blocks and has no rows of single pixels that a view could
    // describe.
    if (!m_TexData || IsCompressedTextureFormat(m_TextureFormat))
        return false;
    const int width = LevelSide(m_Width, mipLevel);
    const int height = LevelSide(m_Height, mipLevel);
    // Images lie one after another, each with its full mip chain, so the image offset comes first
    // and the level offset within it second. The view points into the texture's own buffer and is
    // valid only until that is replaced or freed.
    uint8_t* data = m_TexData + size_t(imageIndex) * m_CompleteImageSize +
                    CalculateMipChainSizeUpTo(m_Width, m_Height, m_TextureFormat, mipLevel);
    view = ImageView(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat, data);
    return true;
}

// Fills the destination from the stored level that suits its size. With scale the level is
// stretched over it; without, the pixels keep their size and the edges are extended into the rest.
// Returns false, after logging, if there are no pixels or the level cannot be decoded.
bool Texture2D::CopyLevelToImage(const ImageView& destination, bool scale, int imageIndex)
{
    if (!m_TexData)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    // The level must exist in memory, so it is capped at the last stored one.
    const int level =
        std::min(MipLevelForSize(m_Width, m_Height, destination.GetWidth(), destination.GetHeight()),
                 CountMipmaps() - 1);
    const int width = LevelSide(m_Width, level);
    const int height = LevelSide(m_Height, level);
    const uint8_t* levelData = m_TexData + size_t(imageIndex) * m_CompleteImageSize +
                               CalculateMipChainSizeUpTo(m_Width, m_Height, m_TextureFormat, level);
    const auto copy = [&](const ImageView& source) {
        if (scale)
            BlitImage(destination, source, kBlitModeFiltered);
        else
        {
            BlitImage(destination, source, kBlitModeCopy);
            ExtendImageEdges(destination, std::min(width, destination.GetWidth()),
                             std::min(height, destination.GetHeight()));
        }
    };
    if (!IsCompressedTextureFormat(m_TextureFormat))
    {
        copy(ImageView(width, height, TextureFormatRowBytes(width, m_TextureFormat), m_TextureFormat,
                       const_cast<uint8_t*>(levelData)));
        return true;
    }
    // Blocks decode as wholes, so a 10x6 level needs a 12x8 image. The view taken below cuts it
    // back to 10x6, which keeps the filler pixels out of the result.
    Image decoded(RoundUpTo4(width), RoundUpTo4(height), kTexFormatRGBA32);
    const size_t levelBytes = size_t(CalculateImageSize(width, height, m_TextureFormat));
    if (!DecompressTextureBlocks(m_TextureFormat, width, height, levelData, levelBytes, decoded.GetWidth(),
                                 decoded.GetHeight(), decoded.GetData()))
    {
        ErrorStringObject(FormatString("Texture '%s': its %dx%d level of format %d cannot be decoded (%zu bytes)",
                                       GetName(), width, height, m_TextureFormat, levelBytes),
                          GetInstanceID());
        return false;
    }
    copy(ImageView::SubView(decoded, 0, 0, width, height));
    return true;
}

bool Texture2D::CopyPixelsToImage(const ImageView& image, int imageIndex)
{
    return CopyLevelToImage(image, true, imageIndex);
}

// Returns false only when memory runs out. A level that cannot be decoded or copied still gives
// true, with the remaining levels zeroed, so that the device gets a complete image. Buffers made
// here are freed by UploadTexture.
bool Texture2D::PrepareUploadImages(UploadImage& scaled, UploadImage& padded)
{
    const int edge = TextureFormatBlockEdge(m_TextureFormat);
    // The common case: whole blocks and a size the device accepts. Both images then refer to
    // m_TexData itself and nothing is copied.
    if (m_Width % edge == 0 && m_Height % edge == 0 && (m_IsPowerOfTwo || IsNPOTTextureAllowed(m_MipMap)))
    {
        scaled = {m_TexData, m_Width, m_Height, m_TextureFormat, m_CompleteImageSize};
        padded = scaled;
        SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
        return true;
    }
    const bool compressed = IsCompressedTextureFormat(m_TextureFormat);
    // Blocks cannot be stretched without decoding, so the scaled image of a compressed texture
    // becomes RGBA32. The padded one keeps its format, as its blocks are copied unchanged.
    const TextureFormat scaledFormat = compressed ? kTexFormatRGBA32 : m_TextureFormat;
    const auto chainSize = [&](TextureFormat format) {
        return m_MipMap ? CalculateMipChainSize(m_GLWidth, m_GLHeight, format)
                        : CalculateImageSize(m_GLWidth, m_GLHeight, format);
    };
    scaled = {nullptr, m_GLWidth, m_GLHeight, scaledFormat, chainSize(scaledFormat)};
    padded = {nullptr, m_GLWidth, m_GLHeight, m_TextureFormat, chainSize(m_TextureFormat)};
    // Cleared, so that a level the copy cannot fill holds zeros rather than stale memory.
    for (UploadImage* image : {&scaled, &padded})
    {
        // Room for all images plus one pixel, added up in 64 bits.
        const int64_t bytes = int64_t(image->imageSize) * m_ImageCount + TextureFormatBytesPerPixel(image->format);
        image->data = AllocateImageData(bytes);
        if (!image->data)
        {
            // If the second buffer fails, the first is already recorded in scaled, where
            // UploadTexture finds and frees it.
            ErrorStringObject(FormatString("Texture '%s': out of memory for its %dx%d device copy", GetName(),
                                           m_GLWidth, m_GLHeight),
                              GetInstanceID());
            return false;
        }
        std::memset(image->data, 0, size_t(bytes));
    }
    const int sourceLevels = CountMipmaps();
    for (int image = 0; image < m_ImageCount; ++image)
    {
        for (int level = 0; level < GetMipLevelCount(); ++level)
        {
            const int width = LevelSide(m_GLWidth, level);
            const int height = LevelSide(m_GLHeight, level);
            // The two offsets differ for a compressed texture, because its levels take a different
            // number of bytes in each format.
            const size_t scaledAt = size_t(image) * scaled.imageSize +
                                    CalculateMipChainSizeUpTo(m_GLWidth, m_GLHeight, scaledFormat, level);
            const size_t paddedAt = size_t(image) * padded.imageSize +
                                    CalculateMipChainSizeUpTo(m_GLWidth, m_GLHeight, m_TextureFormat, level);
            // One message is enough when a level cannot be decoded; the rest stay cleared.
            if (!CopyLevelToImage(ImageView(width, height, TextureFormatRowBytes(width, scaledFormat), scaledFormat,
                                            scaled.data + scaledAt),
                                  true, image))
                return true;
            if (!compressed)
            {
                // The same level again, unscaled this time: its pixels keep their size and only
                // the edges are extended.
                CopyLevelToImage(ImageView(width, height, TextureFormatRowBytes(width, m_TextureFormat),
                                           m_TextureFormat, padded.data + paddedAt),
                                 false, image);
                continue;
            }
            // The device chain can be longer than the stored one, so its last levels reuse the
            // smallest stored level. With 7 stored levels, device level 7 reads stored level 6.
            const int sourceLevel = std::min(level, sourceLevels - 1);
            const int sourceWidth = LevelSide(m_Width, sourceLevel);
            const int sourceHeight = LevelSide(m_Height, sourceLevel);
            const size_t sourceAt = size_t(image) * m_CompleteImageSize +
                                    CalculateMipChainSizeUpTo(m_Width, m_Height, m_TextureFormat, sourceLevel);
            if (!CopyBlockRows(m_TextureFormat, m_TexData + sourceAt,
                               size_t(CalculateImageSize(sourceWidth, sourceHeight, m_TextureFormat)), sourceWidth,
                               sourceHeight, padded.data + paddedAt,
                               size_t(CalculateImageSize(width, height, m_TextureFormat)), width, height, true))
            {
                ErrorStringObject(FormatString("Texture '%s': the blocks of its %dx%d level do not fit the stored "
                                               "level",
                                               GetName(), sourceWidth, sourceHeight),
                                  GetInstanceID());
                return true;
            }
        }
    }
    return true;
}

void Texture2D::UploadImageTo(TextureID texture, const UploadImage& image, bool newTexture)
{
    // Used without a null check: UploadTexture returns before this point when there is no device.
    GfxDevice* device = CurrentGfxDevice();
    // Bit 0 tells the device that the texture is new rather than an update of an existing one.
    uint32_t flags = newTexture ? 1u : 0u;
    if (m_InitFlags & kDeviceUploadFlag2)
        flags |= 2u;
    // At least one level is always left to upload: with 8 levels, a limit of 2 skips 2 and a limit
    // of 9 skips 7.
    const int skip = std::min(GetMasterTextureLimit(), GetMipLevelCount() - 1);
    device->UploadTexture2D(texture, TextureDimension(GetTextureDimension()), image.data, image.width, image.height,
                            image.format, GetMipLevelCount(), flags, skip,
                            TextureColorSpace(GetActiveTextureColorSpace()));
    // Lets the ID lead back to this object; ReleaseMainThreadResources removes the entry again.
    TextureObjectMap::Insert(texture, this);
    m_TextureSettings.Apply(texture, GetTextureDimension(), HasMipMap());
}

// Returns whether the pixels are still kept in memory, not whether an upload took place. A texture
// of zero size, or one without a device, returns before anything is uploaded or freed.
bool Texture2D::UploadTexture(bool fullUpload)
{
    if (!m_TexData)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return false;
    }
    if (m_Width == 0 || m_Height == 0 || !CurrentGfxDevice())
        return m_IsReadable;
    // A stored 1 is the old name for 2D; any other value is damage the device must not see.
    m_TextureDimension = kTexDim2D;
    UploadImage scaled;
    UploadImage padded;
    const bool prepared = PrepareUploadImages(scaled, padded);
    if (prepared)
    {
        // An update needs an existing device texture, so the first upload counts as new even when
        // fullUpload is false.
        UploadImageTo(m_TexID, scaled, fullUpload || !m_TextureUploaded);
        m_TextureUploaded = true;
        // The padded copy is needed only when the stretched one differs in size; otherwise one
        // device texture serves both uses.
        if (m_Width != m_GLWidth || m_Height != m_GLHeight)
        {
            UploadImageTo(m_UnscaledTexID, padded, fullUpload || !m_UnscaledTextureUploaded);
            m_UnscaledTextureUploaded = true;
        }
    }
    // Images that are only references to m_TexData are skipped here. The loop must run before
    // m_TexData is cleared below, or the comparison would no longer recognise them and the buffer
    // would be freed twice.
    for (uint8_t* copy : {scaled.data, padded.data})
        if (copy != m_TexData)
            FreeImageData(copy);
    // If preparation failed the pixels are kept, so a later upload can try again.
    if (prepared && !m_IsReadable)
    {
        FreeImageData(m_TexData);
        m_TexData = nullptr;
        // A size of 0 together with no bytes is the form IsStoredFormValid accepts for a texture
        // without pixels.
        m_CompleteImageSize = 0;
    }
    return m_IsReadable;
}

void Texture2D::RebuildMipMap()
{
    if (!m_TexData || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image has its own chain, so the smaller levels are rebuilt separately from each image's
    // first level.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_TexData + size_t(image) * m_CompleteImageSize, m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::UpdateImageData()
{
    // The mip maps come first: the upload sends them, and it may free the pixels they are made
    // from.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Set before the upload, because UploadTexture looks at m_IsReadable to decide whether to free
    // the pixels. The second flag then keeps ordinary unloads from dropping the device copy.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    // Compressed textures skip the rebuild, which would only log an error, and upload the levels
    // they have.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

bool Texture2D::Resize(int width, int height, TextureFormat format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    // The old pixels are not carried over and the device textures are deleted, so the caller has
    // to write new pixels and call Apply.
    return InitTexture(width, height, format, hasMipMap ? kMipMapFlag : 0, 1, 0);
}

void Texture2D::Compress(bool)
{
    // No compressor exists in the player: a readable texture keeps its format.
    if (!m_IsReadable)
        ErrorStringObject(FormatString("Texture '%s' is not readable, Compress will not work. You can make the "
                                       "texture readable in the Texture Import Settings.",
                                       GetName()),
                          GetInstanceID());
}

void Texture2D::UpdateExternalTexture(uint32_t nativeTexture)
{
    // Only the device's side of the ID changes; the stored size and format stay as they are.
    if (GfxDevice* device = CurrentGfxDevice())
        device->RegisterNativeTexture(m_TexID, nativeTexture);
}

void Texture2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Having no pixels is normal in these two modes, so the texture returns quietly instead of
    // letting UploadTexture log an error.
    if ((mode == kLoadModeDefault || mode == kLoadModeCreatedByCode) && !m_TexData)
        return;
    // The pending list may have uploaded this texture before the call, and it is not sent a second
    // time.
    if ((mode & 2) && m_TextureUploaded)
        return;
    UploadTexture(false);
}

void Texture2D::OnLoadedOnWorkerThread()
{
    // The main thread uploads from the pending list before the integration repairs the object, so
    // the stored sampler settings are brought into range here.
    GetSettings().CheckConsistency();
    {
        // The inner braces release the lock before the sleep, so the main thread can take the list
        // meanwhile.
        Mutex::AutoLock lock(GetPendingUploadMutex());
        PendingUploads().push_back(this);
    }
    Thread::Sleep(kQueueSleepSeconds);
}

// Main thread side of the queue. It takes the whole list in one step and uploads from its own
// vector, so each queued texture is handled once.
void UploadPendingTextures()
{
    Mutex& mutex = Texture2D::GetPendingUploadMutex();
    mutex.Lock();
    std::vector<Texture2D*> uploads;
    // Leaves the shared list empty, so the loading thread can add to it as soon as the lock is
    // free.
    uploads.swap(PendingUploads());
    int64_t bytes = 0;
    for (const Texture2D* texture : uploads)
        bytes += texture->GetCompleteImageSize();
    // Adding up the bytes happens under the lock. 600000 bytes keep it held through the uploads,
    // while 500000 release it at once.
    const bool holdLock = !uploads.empty() && bytes > kPendingUploadLockThreshold;
    if (!holdLock)
        mutex.Unlock();
    // Textures without pixels are passed over, as UploadTexture would log an error for them.
    for (Texture2D* texture : uploads)
        if (texture->GetImageData())
            texture->UploadTexture(false);
    if (holdLock)
        mutex.Unlock();
}

// Checks the sizes read from a file against each other before anything is allocated. The order
// matters: the format and sides must be in range before the size functions use them.
bool Texture2D::IsStoredFormValid(uint32_t byteCount) const
{
    if (!IsValidTextureFormat(m_TextureFormat) || m_Width < 0 || m_Width > kMaxSide || m_Height < 0 ||
        m_Height > kMaxSide || m_ImageCount < 0)
        return false;
    // A non-readable texture stored after its upload keeps no pixels.
    if (byteCount == 0 && m_CompleteImageSize == 0)
        return true;
    // The size is computed afresh and must match the stored one: a 4x4 RGBA32 image without mip
    // maps has 64 bytes, so 6 such images need a byteCount of 384.
    const int64_t expected = m_MipMap ? CalculateMipChainSize(m_Width, m_Height, m_TextureFormat)
                                      : CalculateImageSize(m_Width, m_Height, m_TextureFormat);
    // In 64 bits, so that damaged counts cannot wrap around to a matching total.
    const int64_t total = int64_t(m_CompleteImageSize) * m_ImageCount;
    return m_CompleteImageSize == expected && total <= INT32_MAX && total == int64_t(byteCount);
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    // Written as 0 when the pixels were dropped; when reading, the stored count replaces this
    // value.
    UInt32 byteCount = m_TexData ? UInt32(m_CompleteImageSize) * UInt32(m_ImageCount) : 0;
    transfer.TransferTypeless(&byteCount, "image data");
    if (!transfer.IsReading())
    {
        transfer.TransferTypelessData(byteCount, m_TexData);
        return;
    }
    // By now Transfer has overwritten the size and format, so the old buffer and device textures
    // no longer match the fields.
    FreeImageData(m_TexData);
    m_TexData = nullptr;
    DestroyDeviceTextures();
    uint8_t* data = nullptr;
    if (!IsStoredFormValid(byteCount))
    {
        ErrorStringObject(FormatString("Texture2D '%s' is damaged: %dx%d, format %d, %d images of %d bytes, %u bytes "
                                       "stored; it is left without pixels",
                                       GetName(), m_Width, m_Height, m_TextureFormat, m_ImageCount,
                                       m_CompleteImageSize, unsigned(byteCount)),
                          GetInstanceID());
        // Makes the object a consistent texture without pixels; the size is cleared only after the
        // message has printed it.
        m_CompleteImageSize = 0;
    }
    else if (byteCount > 0 && !(data = AllocateImageData(byteCount)))
    {
        ErrorStringObject(FormatString("Texture2D '%s': out of memory for %u bytes of image data", GetName(),
                                       unsigned(byteCount)),
                          GetInstanceID());
        m_CompleteImageSize = 0;
    }
    // Reached on the failure paths too, with null data, so the sequence of transfer calls is the
    // same whether or not pixels are kept.
    transfer.TransferTypelessData(byteCount, data);
    m_TexData = data;
    // Clamped only now, so that the check and its message see the values as stored. The device
    // size is then worked out from sides in range.
    m_Width = std::clamp(m_Width, 0, int(kMaxSide));
    m_Height = std::clamp(m_Height, 0, int(kMaxSide));
    SetDeviceSize();
    UpdatePowerOfTwoFlag();
}

// The order of these calls is the order of the stored fields, so moving one changes the format.
// The pixels come last because reading them relies on the size, format, mip map and image count
// fields.
template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", kMetaFlagNotEditable);
    transfer.Transfer(m_Height, "m_Height", kMetaFlagNotEditable);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", kMetaFlagNotEditable);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", kMetaFlagHidden);
    transfer.Transfer(m_MipMap, "m_MipMap", kMetaFlagNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kMetaFlagNotEditable);
    // Pads after the run of flags, so that the next integer starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", kMetaFlagNotEditable);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", kMetaFlagHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    TransferImageData(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
