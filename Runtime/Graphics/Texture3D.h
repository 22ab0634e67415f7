#pragma once
// A volume texture: width x height x depth pixels of one uncompressed format (1 to 9), with an
// optional mip chain halving all three sizes. Each level is depth slices of height rows. It
// uploads only where the device has volume textures and always keeps its data.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

class Texture3D : public Texture
{
public:
    typedef Texture Super;
    static constexpr int kClassID = ClassID::Texture3D;
    static constexpr int kMaxSide = 1024;

    explicit Texture3D(MemoryLabel label);
    ~Texture3D() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(Texture3D)

    int GetTextureDimension() const override;
    bool CopyPixelsToImage(const ImageView& image, int imageIndex) override;
    int ImageWidth() const override { return m_Width; }
    int ImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipLevelCount() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap);
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    // A level as one image of width x (height x depth), the slices stacked.
    void SetPixels(int colorCount, const ColorRGBA* colors, int mipLevel);
    bool GetPixels(ColorRGBA* colors, int mipLevel) const;
    bool UploadTexture3D(bool fullUpload);

    int GetDepth() const { return m_Depth; }
    TextureFormat GetFormat() const { return m_Format; }
    const uint8_t* GetImageData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }

private:
    // Bytes of all levels, in 64 bits: a large volume overflows 32.
    int64_t CalculateDataSize() const;
    bool GetLevel(int mipLevel, uint8_t*& data, int& width, int& height) const;
    void DeleteDeviceTexture();
    void FreeData();

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_TextureUploaded = false; // runtime
};
