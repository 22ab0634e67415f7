#pragma once
// The abstract base of every texture asset: the device texture ID, the sampler settings and
// their push to the device, texel size and UV scale, the shader texture environments that show
// the texture, and the process-wide controls (anisotropic filtering mode and limits, the master
// texture limit) with the device-reset reload. Main thread only, except construction (textures
// are made on the loading thread too; IDs come from an atomic counter).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/TextureID.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Objects/NamedObject.h"

class ImageView;
class TextureEnvironmentLink;

class Texture : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::Texture;

    explicit Texture(MemoryLabel label);
    ~Texture() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(Texture)

    // The operations every texture kind gives.
    virtual int GetTextureDimension() const = 0;
    virtual bool CopyPixelsToImage(const ImageView& image, int imageIndex) = 0;
    // The ID to bind when the texture is shown at its own, unpadded size.
    virtual TextureID GetDeviceTextureHandle() const { return m_TexID; }
    virtual int ImageWidth() const = 0;
    virtual int ImageHeight() const = 0;
    virtual int DeviceWidth() const { return ImageWidth(); }
    virtual int DeviceHeight() const { return ImageHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int GetMipLevelCount() const = 0;
    virtual void ApplySamplerSettings();
    // Frees the device copy but keeps the object.
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    TextureID GetTextureID() const { return m_TexID; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }
    // Each setter re-applies the sampler settings only when the value changes.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetLightmapFormat(int format);
    void SetStoredColorSpace(int space);
    void SetStoredColorSpaceNoDirty(int space) { m_ColorSpace = space; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // What the device is given: the stored space while the project renders linear, else 0.
    int GetActiveTextureColorSpace() const;

    void GetTexelSize(float& x, float& y) const
    {
        x = m_TexelSizeX;
        y = m_TexelSizeY;
    }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void GetUVScale(float& x, float& y) const
    {
        x = m_UVScaleX;
        y = m_UVScaleY;
    }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }
    void NotifyUVScaleChanged();
    void NotifyMipBiasChanged();

    void AddTexEnvUser(TextureEnvironmentLink* environment);
    void RemoveTexEnvUser(TextureEnvironmentLink* environment, int index);
    size_t GetTexEnvUserCount() const { return m_TexEnvs.size(); }

    uintptr_t GetNativeTexturePtr() const;
    uint32_t GetNativeTextureID() const;

    // Process-wide controls.
    static void SetAnisoFilteringMode(int mode, bool force = false);
    static int GetAnisoFilteringMode();
    static void SetGlobalAnisoLimits(int minimum, int maximum);
    static void SetUserAnisoLimits(int minimum, int maximum);
    static void GetUserAnisoLimits(int& minimum, int& maximum);
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    // The device-reset path: every live texture unloads and uploads again as asked, then the
    // procedural textures do the same.
    static void ReloadAll(bool unload, bool upload);
    // The procedural material system, above this module, regenerates its textures through this.
    static void SetProceduralReload(void (*reload)(bool unload, bool upload));
    // Back to the start values, for a fresh engine.
    static void ResetGlobalSettings();

protected:
    TextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;

private:
    // Stores the value and re-applies the sampler settings when it differs.
    template <class T>
    void ChangeSetting(T& field, T value);
    static void ApplyToAllTextures();

    std::vector<TextureEnvironmentLink*> m_TexEnvs;
};

// Every texture object alive now.
std::vector<Texture*> LiveTextures();
// 1 linear, 0 gamma, -1 when there are no player settings.
int GetActiveColorSpace();
// A new device texture ID, through the device when one exists.
TextureID CreateTextureID();
