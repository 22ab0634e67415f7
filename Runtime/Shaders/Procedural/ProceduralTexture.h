#pragma once
// One generated output of a procedural material: a 2D texture whose pixels come from the kit. It
// shows a placeholder (or its baked pixels) until the first generated upload arrives on the main
// thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Objects/PPtr.h"

class ProceduralMaterial;

struct ProceduralTextureParameters
{
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    int textureFormat = 60;   // one past the last format: none

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture
{
public:
    typedef Texture Super;
    static constexpr int kClassID = ClassID::ProceduralTexture;
    static constexpr int kNoFormat = 60;

    enum UploadState
    {
        kUploadNone = 0,
        kUploadPlaceholder = 1,
        kUploadBaked = 3,
        kUploadGenerated = 4,
    };

    explicit ProceduralTexture(MemoryLabel label);
    ~ProceduralTexture() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    DECLARE_OBJECT_SERIALIZE(ProceduralTexture)

    int GetTextureDimension() const override;
    bool CopyPixelsToImage(const ImageView&, int) override { return false; }
    int ImageWidth() const override { return m_UploadedWidth; }
    int ImageHeight() const override { return m_UploadedHeight; }
    bool HasMipMap() const override { return m_UploadedLevelCount != 1; }
    int GetMipLevelCount() const override { return m_UploadedLevelCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // A runtime output of a cloned material standing for the source's output: the same output of
    // the package, repointing the clone's properties from the source to itself at its first
    // generated upload.
    static ProceduralTexture* CreateForMaterial(const ProceduralTexture& source, ProceduralMaterial& material);
    bool NeedsRebind() const { return m_Rebind; }

    // Main thread: uploads a generated record; a record without a level count gets the full chain.
    void UploadGeneratedPixels(Substance::OutputPixels& record);
    void ForgetDeviceParameters();
    // Copies the kept RGBA pixels into colors (at most count of them). False, with a warning for a
    // compressed or unreadable output, when there is nothing to copy.
    bool GetPixels32(ColorRGBABytes* colors, size_t count) const;

    void SetMaterialIfUnset(ProceduralMaterial* material)
    {
        if (!m_Material)
            m_Material = material;
    }
    ProceduralMaterial* GetProceduralMaterial() const { return m_Material; }
    void ForgetMaterial(const ProceduralMaterial* material)
    {
        if (m_Material == material)
            m_Material = nullptr;
    }
    // The materials whose lists hold this texture, told when it goes (under the input lock).
    void AddLister(ProceduralMaterial* material);
    void RemoveLister(ProceduralMaterial* material);
    PPtr<ProceduralMaterial> GetMaterialReference() const { return m_SubstanceMaterial; }
    void SetMaterialReference(PPtr<ProceduralMaterial> material) { m_SubstanceMaterial = material; }

    uint32_t GetPackageOutputID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    uint32_t GetLinkedOutputID() const { return uint32_t(m_SubstanceTextureUID); }
    void SetLinkedOutputID(uint32_t identifier)
    {
        m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | identifier;
    }
    void SetPackageOutputID(uint32_t identifier)
    {
        m_SubstanceTextureUID = (uint64_t(identifier) << 32) | GetLinkedOutputID();
    }
    uint32_t m_LinkRunOutputID = 0;

    int GetOutputType() const { return m_Type; }
    void SetOutputType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int source) { m_AlphaSource = source; }
    int GetFormat() const { return m_Format; }
    void SetFormat(int format);
    TextureFormat GetGeneratedFormat() const { return m_GeneratedFormat; }
    int GetUploadState() const { return m_UploadState; }
    int GetUploadedWidth() const { return m_UploadedWidth; }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }
    const ProceduralTextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    void SetBakedData(const ProceduralTextureParameters& parameters, const std::vector<uint8_t>& data)
    {
        m_BakedParameters = parameters;
        m_BakedData = data;
    }

private:
    void Upload(const uint8_t* data, int width, int height, TextureFormat format, int levels, bool newTexture,
                int skip, int colorSpace);
    void UploadBakedData();
    void UploadPlaceholder();
    void ReleaseDeviceTexture();
    void RebindInMaterial();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    int m_Format = 0;
    std::vector<uint8_t> m_BakedData;
    ProceduralTextureParameters m_BakedParameters;

    ProceduralMaterial* m_Material = nullptr;
    std::vector<ProceduralMaterial*> m_Listers;
    bool m_Uploaded = false;
    bool m_Rebind = false;
    TextureID m_SourceTextureID = 0;
    // Read by the worker when it decides whether a cache file must be written again.
    std::atomic<int> m_UploadState{kUploadNone};
    TextureFormat m_GeneratedFormat = kTexFormatPVRTC_RGBA4;
    // Read by the worker to find outputs never generated, written by the main thread's uploads.
    std::atomic<int> m_UploadedWidth{0};
    int m_UploadedHeight = 0;
    int m_UploadedLevelCount = 0;
    int m_UploadedFormat = kNoFormat;
};

// 1 (RAW) generates RGBA32; everything else the device's compressed format.
TextureFormat ProceduralOutputFormat(int format);
