#pragma once
// A texture the device renders into. Its settings are stored like any asset's; its device side
// (a colour surface, a resolve surface for multisampled colour, a depth surface) never is, and is
// made on first use. While it has no surfaces it is "described" and every setting may change;
// once created the setters refuse and log. One render texture, or the back buffer (null), is the
// device's active target at a time. Main thread only, with the device.

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"

class RenderTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int kClassID = ClassID::RenderTexture;

    // SetActive flags. Bits 1 to 3 also reach the device.
    enum
    {
        kKeepViewport = 1 << 0,
        kAlwaysResolve = 1 << 1,
    };

    explicit RenderTexture(MemoryLabel label);
    ~RenderTexture() override;

    int GetClassID() const override { return kClassID; }
    bool ReleaseMainThreadResources() override;
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    int GetRuntimeMemorySize() const override;
    DECLARE_OBJECT_SERIALIZE(RenderTexture)

    int GetTextureDimension() const override { return m_Dimension; }
    bool CopyPixelsToImage(const ImageView&, int) override { return false; }
    int ImageWidth() const override { return m_Width; }
    int ImageHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int GetMipLevelCount() const override { return 1; }
    void ApplySamplerSettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Refused, with a message, once the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetEnableRandomWrite(bool enable);
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    void SetDepthOption(bool option) { m_DepthOption = option; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetEnableRandomWrite() const { return m_EnableRandomWrite; }
    bool GetCreatedFromScript() const { return m_CreatedFromScript; }
    bool GetDepthOption() const { return m_DepthOption; }
    bool IsPowerOfTwo() const;
    bool IsCreated() const { return m_ColorHandle || m_DepthHandle; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    // Whether the texture holds that surface now: a handle kept elsewhere outlives a Release.
    bool HoldsSurface(RenderSurfaceHandle surface, bool depth) const;
    // The bytes added to the device's render-texture statistic at creation.
    int64_t GetRegisteredSize() const { return m_RegisteredSize; }
    // The device memory the settings take, in 64 bits: large or multisampled textures pass 2 GiB.
    int64_t GetMemorySize64() const;
    // The same for settings without a texture.
    static int64_t EstimateMemorySize(int width, int height, int colorFormat, int depthFormat, int dimension,
                                      int volumeDepth, bool mipMap, int antiAliasing);

    bool Create();
    // Back to described; the settings stay.
    void Release();
    void DestroySurfaces();
    void DiscardContents();
    void DiscardContents(bool color, bool depth);
    // Null: the back buffer's surfaces.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void MarkRestoreExpected();
    void ResolveAntiAliasedSurface();
    // Copies a rectangle of the current target to this texture's origin; a rectangle reaching below
    // the target's origin is cut there, and its size is limited to the texture's.
    void GrabPixels(int x, int y, int width, int height);
    void SetGlobalShaderProperty(const char* name);
    void SetTexelHeightSign(bool positive);

    // Null is the back buffer. False when the target was already active.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* texture, int mipLevel, int face, uint32_t flags);
    static RenderTexture* GetActive();
    static void SetSRGBWriteForActive(RenderTexture* texture);
    static bool SupportsStencil(const RenderTexture* texture);
    // Device support, and either the settings allow render textures or internal use is raised.
    static bool IsEnabled();
    // A nesting count around engine-internal use; every true is paired with a false.
    static void AllowInternalUse(bool allow);
    static void SetEnabled(bool enabled);
    // The back buffer becomes active and every render texture goes back to described.
    static void ReleaseAll();

private:
    bool RefuseOnceCreated(const char* message) const;
    void UpdateTexelSize();
    bool ChooseSupportedSize();
    // Steps before any surface is made: the size, format and dimension checks.
    bool CheckCreatable();
    void CreateSurfaces(int samples, bool mipMap);
    void LinkFirst();
    void Unlink();

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;  // runtime: set by scripts
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    int m_Dimension = kTexDim2D;  // runtime: set by scripts and the pool
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_EnableRandomWrite = false;  // runtime: set by scripts
    bool m_CreatedFromScript = false;  // runtime
    bool m_DepthOption = false;        // runtime: the pool's request
    bool m_DepthIsTexture = false;
    TextureID m_DepthTextureID;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolvedColorHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    int64_t m_RegisteredSize = 0;
    // The list of every live render texture, newest loaded first.
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
    bool m_Linked = false;
};
