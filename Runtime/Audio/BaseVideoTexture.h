#pragma once
// The base of textures whose pixels come from a video source frame by frame. It keeps a CPU image
// of 32-bit pixels sized for the GPU texture (one border row and column past the video for
// filtering, and one row before the buffer), makes and refreshes the GPU texture from it, tracks
// play state, and keeps every instance in one list that the audio module walks once a frame.
// Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

// A frame as the platform hands it over: 32-bit pixels, rows of `bytesPerRow`, top row first.
struct VideoPixelBuffer
{
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    const uint8_t* base = nullptr;
};

class BaseVideoTexture : public Texture
{
public:
    typedef Texture Super;

    // The YCbCr to RGB integer tables, built with the first video texture.
    struct ConversionTables
    {
        int crToR[256];
        int crToG[256];
        int cbToG[256];
        int cbToB[256];
        int yScaled[256];
        // 384 zeros, 0 to 255, 384 entries of 255: index with a value + 384.
        uint8_t saturate[1024];
    };

    explicit BaseVideoTexture(MemoryLabel label);
    ~BaseVideoTexture() override;

    bool ReleaseMainThreadResources() override;
    int GetRuntimeMemorySize() const override;
    int GetTextureDimension() const override;
    bool CopyPixelsToImage(const ImageView& image, int imageIndex) override;
    int ImageWidth() const override { return m_VideoWidth; }
    int ImageHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int GetMipLevelCount() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    virtual void UpdateFrame() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }
    virtual bool CanSetReadable(bool readable) const { return readable; }

    // Sizes the texture for a video of w x h and makes the buffer (when readable) and the GPU
    // texture; false after the overflow message, nothing allocated then.
    bool InitVideoMemory(int width, int height);
    void CreateGfxTexture(bool uploadFrame);
    void UploadFrame();
    void ReleaseVideoMemory();
    void SetReadable(bool readable);
    bool IsReadable() const { return m_IsReadable; }
    // Copies the frame into `destination` (rows of the buffer's row length) bottom row first and
    // gives its size. A frame wider or taller than the buffer is refused (false, nothing copied).
    bool CopyPixelBuffer(const VideoPixelBuffer& frame, int& width, int& height, uint32_t* destination) const;

    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetRowLength() const { return m_RowLength; }
    int GetRowCount() const { return m_RowCount; }
    bool DidUpdateThisFrame() const { return m_UpdatedThisFrame; }
    void SetUpdatedThisFrame(bool updated) { m_UpdatedThisFrame = updated; }

    // The audio module's walks over every live video texture, in construction order.
    static void HaltAll();
    static void StepAll();
    static void SuspendAll();
    static const std::vector<BaseVideoTexture*>& GetAll();
    static const ConversionTables& GetConversionTables();

private:
    uint32_t* m_ImageBuffer = nullptr;
    int m_VideoWidth = 16;
    int m_VideoHeight = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_RowLength = 0;
    int m_RowCount = 0;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
    bool m_IsReadable = true;
    bool m_TextureMade = false;
};
