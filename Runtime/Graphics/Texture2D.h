#pragma once
// The 2D texture asset: m_ImageCount images of equal size one after another (each with its mip
// chain when m_MipMap), stored in asset files and uploaded under the texture's ID. When the
// device cannot take the image as it is (a side not a multiple of the format's block edge, or not
// a power of two where the device needs one), a scaled copy goes to the texture's ID and a padded
// copy to the unscaled ID. Non-readable textures keep their pixels only on the device once they
// are uploaded. Textures read on the loading thread queue themselves for upload; the main thread
// uploads them in UploadPendingTextures. Everything else runs on the main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

class Mutex;

class Texture2D : public Texture
{
public:
    typedef Texture Super;
    static constexpr int kClassID = ClassID::Texture2D;
    static constexpr int kMaxSide = 10000;

    // InitTexture flags.
    enum
    {
        kMipMapFlag = 1,
        kKeepDeviceTexturesFlag = 4,
        kDeviceUploadFlag2 = 8, // passed to the device as upload flag 2
    };

    explicit Texture2D(MemoryLabel label);
    ~Texture2D() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(Texture2D)

    int GetTextureDimension() const override { return m_TextureDimension; }
    bool CopyPixelsToImage(const ImageView& image, int imageIndex) override;
    TextureID GetDeviceTextureHandle() const override;
    int ImageWidth() const override { return m_Width; }
    int ImageHeight() const override { return m_Height; }
    int DeviceWidth() const override { return m_GLWidth; }
    int DeviceHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipLevelCount() const override;
    void ApplySamplerSettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // Returns whether the texture is still readable afterwards.
    virtual bool UploadTexture(bool fullUpload);
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount,
                             uint32_t nativeTexture);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    // Levels held in the image data.
    int CountMipmaps() const;
    // False without data or for a compressed format.
    bool GetImageView(ImageView& view, int imageIndex, int mipLevel) const;
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    bool Resize(int width, int height, TextureFormat format, bool hasMipMap);
    void Compress(bool highQuality);
    void UpdateExternalTexture(uint32_t nativeTexture);
    void DestroyDeviceTextures();

    // Pixel access for scripts (Texture2DPixels.cpp). The image index is 0, or the face of a
    // cubemap; writes change memory only, Apply uploads them. Refusals log and leave the pixels.
    bool CheckReadable() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBA& color);
    // (1, 1, 1, 1) when refused.
    ColorRGBA GetPixel(int imageIndex, int x, int y) const;
    ColorRGBA GetPixelBilinear(int imageIndex, float u, float v) const;
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const ColorRGBA* colors, int colorCount,
                   int mipLevel, int imageIndex);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA* colors,
                   int imageIndex) const;
    // Nothing, silently, unless the count is the level's pixel count.
    void SetPixels32(int mipLevel, const ColorRGBABytes* colors, int colorCount);
    // Writes exactly the level's pixel count; compressed levels are decoded.
    bool GetPixels32(int mipLevel, ColorRGBABytes* colors) const;
    // From the active render texture, or the back buffer at the window's origin.
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);
    bool EncodeToPNG(dynamic_array<uint8_t>& buffer) const;

    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    uint8_t* GetImageData() const { return m_TexData; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    TextureID GetUnscaledTextureID() const { return m_UnscaledTexID; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUnreloadable() const { return m_IsUnreloadable; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }

    // The list the loading thread fills; a test may hold it to see who waits.
    static Mutex& GetPendingUploadMutex();

protected:
    // Copies the level that best covers the destination into it, scaled or into its top-left
    // corner with the edges repeated; compressed levels are decoded first.
    bool CopyLevelToImage(const ImageView& destination, bool scale, int imageIndex);
    void UpdatePowerOfTwoFlag();
    int GetGLSizeFor(int size) const;

private:
    struct UploadImage;
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);
    bool IsStoredFormValid(uint32_t byteCount) const;
    void SetDeviceSize();
    bool PrepareUploadImages(UploadImage& scaled, UploadImage& padded);
    void UploadImageTo(TextureID texture, const UploadImage& image, bool newTexture);
    uint8_t* AllocateImageData(int64_t bytes) const;
    void RemoveFromPendingUploads();
    // Logs the operation's message for an index outside 0 .. m_ImageCount - 1.
    bool CheckImageIndex(int imageIndex, const char* operation) const;
    // Level `mipLevel` of image `imageIndex` in place; false (after the message) for a bad level.
    bool GetLevel(int mipLevel, int imageIndex, uint8_t*& data, int& width, int& height) const;

protected:
    // The cube texture shares the storage and replaces the upload.
    void FreeImageData(uint8_t* data) const;

    uint8_t* m_TexData = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_TextureFormat = kTexFormatARGB32;
    int m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID; // runtime: the padded copy's device texture
    int m_ImageCount = 0;
    int m_TextureDimension = 0;
    int m_GLWidth = 0; // runtime
    int m_GLHeight = 0; // runtime
    int m_InitFlags = 0; // runtime
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true; // runtime
    bool m_TextureUploaded = false; // runtime
    bool m_UnscaledTextureUploaded = false; // runtime
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false; // runtime: the device holds the only copy of the pixels
};

// Uploads what the loading thread queued; the loading queue's main-thread integration calls it.
void UploadPendingTextures();
