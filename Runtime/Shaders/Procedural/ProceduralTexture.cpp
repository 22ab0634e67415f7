/*
 * Keeps one device texture per procedural output and moves it through upload states: placeholder,
 * baked pixels, then generated pixels. OnLoaded picks the first picture from what Transfer
 * accepted, and UploadGeneratedPixels later replaces it with the record that the generator filled.
 * The uploads all go through Upload, which marks that a device texture exists;
 * ReleaseDeviceTexture relies on that mark. m_BakedData serves two purposes: stored pixels waiting
 * for upload, and the readable copy that GetPixels32 hands out. A texture made by
 * CreateForMaterial also swaps itself into its material's properties after its first generated
 * upload.
 */
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/TextureObjectMap.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

TextureFormat ProceduralOutputFormat(int format)
{
    return format == 1 ? kTexFormatRGBA32 : kTexFormatPVRTC_RGBA4;
}

ProceduralTexture::ProceduralTexture(MemoryLabel label) : Super(label)
{
}

ProceduralTexture::~ProceduralTexture()
{
    // No request of the material may upload into this texture once it is gone, nor may the
    // material reach it afterwards.
    SubstanceSystem* system = GetSubstanceSystem();
    if (system)
        system->OnTextureDestroyed(this);
    std::vector<ProceduralMaterial*> listers;
    {
        // The list is moved out under the lock and walked after this scope has released it, so the
        // calls into the system and the materials below are not made inside it. The swap also
        // leaves m_Listers empty for whatever those calls do.
        std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
        listers.swap(m_Listers);
    }
    for (ProceduralMaterial* material : listers)
    {
        if (system && material != m_Material)
            system->OnMaterialDestroyed(material);
        material->ForgetTexture(this);
    }
    ReleaseDeviceTexture();
}

void ProceduralTexture::AddLister(ProceduralMaterial* material)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    // A material is listed at most once, so a single RemoveLister undoes repeated adds and the
    // destructor visits each lister once.
    if (std::find(m_Listers.begin(), m_Listers.end(), material) == m_Listers.end())
        m_Listers.push_back(material);
}

void ProceduralTexture::RemoveLister(ProceduralMaterial* material)
{
    std::lock_guard<std::recursive_mutex> lock(ProceduralInputLock());
    m_Listers.erase(std::remove(m_Listers.begin(), m_Listers.end(), material), m_Listers.end());
}

int ProceduralTexture::GetTextureDimension() const
{
    return kTexDim2D;
}

void ProceduralTexture::SetFormat(int format)
{
    // Values above 1 fall back to 0, as Transfer does for stored ones: SetFormat(5) stores 0 and
    // selects the compressed format. The generated format is derived here as well, so that the two
    // fields stay in step.
    m_Format = format > 1 ? 0 : format;
    m_GeneratedFormat = ProceduralOutputFormat(m_Format);
}

template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_SubstanceMaterial);
    TRANSFER(m_SubstanceTextureUID);
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_Format, "Format");
    if (m_Format > 1)
        m_Format = 0;
    TRANSFER(m_TextureSettings);
    TRANSFER(m_BakedData);
    // The byte array may end at any offset, so the stream is aligned before the next fields.
    transfer.Align();
    TRANSFER(m_BakedParameters);
    TRANSFER(m_LightmapFormat);
    TRANSFER(m_ColorSpace);
    if (!transfer.IsReading())
        return;
    // Baked pixels are uploaded and read as width x height of their format: data of another size
    // or an unknown format is dropped rather than trusted.
    const ProceduralTextureParameters& baked = m_BakedParameters;
    // The size limits come before the level check in this chain, so the level count is computed
    // only for dimensions from 1 to 16384. For 256x256 the full chain has 9 levels, so a stored
    // count of 10 is refused.
    bool valid = baked.width > 0 && baked.height > 0 && baked.width <= 16384 && baked.height <= 16384 &&
                 IsValidTextureFormat(baked.textureFormat) && baked.mipLevels >= 1 &&
                 baked.mipLevels <= MipLevelCount(baked.width, baked.height, 1);
    // Data longer than the mip chain is accepted; only shorter data could make the upload read
    // past the end. Data and parameters are reset together, which leaves width 0 and sends
    // OnLoaded to the placeholder.
    if (!m_BakedData.empty() &&
        (!valid || int64_t(m_BakedData.size()) <
                       int64_t(CalculateMipChainSizeUpTo(baked.width, baked.height, baked.textureFormat, baked.mipLevels))))
    {
        ErrorStringObject(FormatString("ProceduralTexture '%s' has damaged baked data (%dx%d, format %d, %d levels, %u "
                                       "bytes); it waits for its generation instead",
                                       GetName(), baked.width, baked.height, baked.textureFormat, baked.mipLevels,
                                       unsigned(m_BakedData.size())),
                          GetInstanceID());
        m_BakedData.clear();
        m_BakedParameters = ProceduralTextureParameters();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void ProceduralTexture::Upload(const uint8_t* data, int width, int height, TextureFormat format, int levels,
                               bool newTexture, int skip, int colorSpace)
{
    // With no device the function returns before m_Uploaded is set, so ReleaseDeviceTexture will
    // not try to delete a texture that was not created here.
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    device->UploadTexture2D(m_TexID, TextureDimension(kTexDim2D), data, width, height, format, levels,
                            newTexture ? 1u : 0u, skip, TextureColorSpace(colorSpace));
    TextureObjectMap::Insert(m_TexID, this);
    m_Uploaded = true;
    m_TextureSettings.Apply(m_TexID, kTexDim2D, levels != 1);
}

// Can be called repeatedly: without an uploaded texture it does nothing. It resets the upload
// state but leaves the recorded size, level count and format alone; ForgetDeviceParameters resets
// those.
void ProceduralTexture::ReleaseDeviceTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = CurrentGfxDevice())
        device->DeleteTexture(m_TexID);
    m_Uploaded = false;
    m_UploadState = kUploadNone;
}

void ProceduralTexture::UploadPlaceholder()
{
    ReleaseDeviceTexture();
    static const uint8_t kPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    // The recorded size is not touched here, so a new texture that shows only the placeholder
    // still reports width 0, which the worker takes as never generated.
    Upload(kPixel, 1, 1, kTexFormatARGB32, 1, true, 0, 0);
    m_UploadState = kUploadPlaceholder;
}

// Expects non-empty data that matches m_BakedParameters; both callers test for a width and for
// data first.
void ProceduralTexture::UploadBakedData()
{
    ReleaseDeviceTexture();
    const ProceduralTextureParameters& baked = m_BakedParameters;
    Upload(m_BakedData.data(), baked.width, baked.height, baked.textureFormat, baked.mipLevels, true, 0,
           GetActiveTextureColorSpace());
    m_UploadState = kUploadBaked;
    m_UploadedWidth = baked.width;
    m_UploadedHeight = baked.height;
    m_UploadedLevelCount = baked.mipLevels;
    m_UploadedFormat = baked.textureFormat;
    // Swapping with an empty vector gives the memory back, which clear() need not do. Afterwards
    // GetPixels32 and UploadToGfxDevice find no data until a readable generated upload or
    // SetBakedData supplies some.
    std::vector<uint8_t>().swap(m_BakedData);
}

void ProceduralTexture::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading again does not replace a better picture: the placeholder is made only when nothing
    // is uploaded, and baked pixels replace only nothing or the placeholder.
    if (m_BakedParameters.width == 0 || m_BakedData.empty())
    {
        if (m_UploadState == kUploadNone)
            UploadPlaceholder();
    }
    else if (m_UploadState == kUploadNone || m_UploadState == kUploadPlaceholder)
    {
        UploadBakedData();
    }
    // Bit 2: the loading thread did this already, and the generator may be reading the format.
    if ((mode & 2) == 0)
        OnLoadedOnWorkerThread();
}

void ProceduralTexture::OnLoadedOnWorkerThread()
{
    // Transfer reads m_Format without deriving the generated format, so it is recomputed after
    // loading. Lightmap format 3 becomes 4, which makes ShuffleOutputs take its case 4 for a
    // loaded texture.
    m_GeneratedFormat = ProceduralOutputFormat(m_Format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    ReleaseDeviceTexture();
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0 || m_BakedData.empty())
        return;
    UploadBakedData();
}

void ProceduralTexture::ForgetDeviceParameters()
{
    // A generated record has a non-zero width, so a recorded width of 0 makes the next
    // UploadGeneratedPixels see a change and create the device texture anew.
    m_UploadedWidth = 0;
    m_UploadedHeight = m_UploadedLevelCount = 0;
    m_UploadedFormat = kNoFormat;
}

void ProceduralTexture::UploadGeneratedPixels(Substance::OutputPixels& record)
{
    int levels = record.levelCount;
    // The computed count is written back so that the record describes the chain in use. A 512x256
    // record gets 10 levels.
    if (levels == 0)
    {
        levels = MipLevelCount(record.width, record.height, 1);
        record.levelCount = uint8_t(levels);
    }
    TextureFormat format = m_GeneratedFormat;
    // Pixels can go into the existing device texture only if size, level count and format all
    // match; otherwise it is released and Upload is told to create a new one.
    bool changed = record.width != m_UploadedWidth || record.height != m_UploadedHeight ||
                   levels != m_UploadedLevelCount || format != m_UploadedFormat;
    if (changed)
        ReleaseDeviceTexture();
    // At least one level always remains: with 3 levels and a limit of 5, skip is 2 and the
    // smallest level is still uploaded.
    int skip = std::min(levels - 1, GetMasterTextureLimit());
    Upload(static_cast<const uint8_t*>(record.pixels), record.width, record.height, format, levels, changed, skip,
           GetActiveTextureColorSpace());
    m_UploadedWidth = record.width;
    m_UploadedHeight = record.height;
    m_UploadedLevelCount = levels;
    m_UploadedFormat = format;
    // Only four-byte formats are kept for reading, and only the top level: a 256x128 output keeps
    // 131072 bytes. The copy is needed because GetPixels32 reads from here, not from the device.
    if (m_Material && m_Material->IsReadable() && (format == kTexFormatRGBA32 || format == kTexFormatARGB32))
    {
        m_BakedData.assign(static_cast<const uint8_t*>(record.pixels),
                           static_cast<const uint8_t*>(record.pixels) + size_t(record.width) * record.height * 4);
        m_BakedParameters.width = record.width;
        m_BakedParameters.height = record.height;
        m_BakedParameters.mipLevels = levels;
        m_BakedParameters.textureFormat = format;
    }
    // Done after the upload, so the material switches to this texture only once it has generated
    // pixels to show.
    if (m_Rebind)
        RebindInMaterial();
    SetTexelSize(1.0f / record.width, 1.0f / record.height);
    m_UploadState = kUploadGenerated;
}

ProceduralTexture* ProceduralTexture::CreateForMaterial(const ProceduralTexture& source, ProceduralMaterial& material)
{
    ProceduralTexture* texture =
        static_cast<ProceduralTexture*>(CreateObjectFromClassId(kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->ResetDefaults();
    // Runs before the fields are copied, so it finds no baked data and uploads the placeholder. It
    // also derives the generated format from the default m_Format, which is why the source's value
    // has to be copied afterwards.
    texture->OnLoaded(kLoadModeCreatedByCode);
    texture->m_SubstanceMaterial = &material;
    texture->m_Material = &material;
    texture->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    texture->m_Type = source.m_Type;
    texture->m_AlphaSource = source.m_AlphaSource;
    texture->m_Format = source.m_Format;
    texture->m_GeneratedFormat = source.m_GeneratedFormat;
    // RebindInMaterial later looks for this ID in the clone's properties, which still refer to the
    // source texture.
    texture->m_SourceTextureID = source.m_TexID;
    texture->SetName(source.GetName());
    texture->m_Rebind = true;
    texture->SetLightmapFormat(source.GetLightmapFormat());
    return texture;
}

void ProceduralTexture::RebindInMaterial()
{
    // Cleared before the early returns, so the rebind is attempted once and not on each later
    // upload.
    m_Rebind = false;
    if (!m_Material || m_SourceTextureID == 0)
        return;
    if (!m_Material->GetRuntimeProperties())
        m_Material->BuildProperties();
    ShaderLab::PropertySheet* sheet = m_Material->GetRuntimeProperties();
    if (!sheet)
        return;
    // Matching names are gathered first because SetTexture may change the map being walked. If the
    // source is bound to two properties, both are repointed.
    std::vector<int> bound;
    for (const auto& entry : sheet->GetTexEnvs())
        if (entry.second.texEnv && entry.second.texEnv->GetTextureID() == m_SourceTextureID)
            bound.push_back(entry.first);
    for (int name : bound)
    {
        FastPropertyName property;
        property.index = name;
        m_Material->SetTexture(property, this);
    }
}

bool ProceduralTexture::GetPixels32(ColorRGBABytes* colors, size_t count) const
{
    const char* materialName = m_Material ? m_Material->GetName() : "";
    if (m_Format != 1)
    {
        WarningString(FormatString("Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
                                   materialName));
        return false;
    }
    if (!m_Material || !m_Material->IsReadable())
    {
        WarningString(FormatString("The isReadable property of Substance %s should be set to true in order to use "
                                   "GetPixels32 on its texture outputs.",
                                   materialName));
        return false;
    }
    const ProceduralTextureParameters& baked = m_BakedParameters;
    if (m_BakedData.empty() || (baked.textureFormat != kTexFormatRGBA32 && baked.textureFormat != kTexFormatARGB32) ||
        !colors || count == 0)
        return false;
    // The copy is bounded by the caller's array: only the rows that fit whole, then what is left of the next.
    int rows = int(std::min<size_t>(size_t(baked.height), count / size_t(baked.width)));
    // BlitImage only reads from this view, so the const_cast does not lead to a write into
    // m_BakedData.
    ImageView source(baked.width, baked.height, TextureFormatRowBytes(baked.width, baked.textureFormat),
                     baked.textureFormat, const_cast<uint8_t*>(m_BakedData.data()));
    if (rows > 0)
    {
        ImageView destination(baked.width, rows, baked.width * 4, kTexFormatRGBA32, colors);
        BlitImage(destination, source, 0);
    }
    // For a 4x4 image and count 10, rows is 2 and rest is min(10 - 8, 4) = 2. With count 100 all 4
    // rows fit, and the test on rows below skips the partial copy.
    size_t rest = std::min(count - size_t(rows) * baked.width, size_t(baked.width));
    if (rows < baked.height && rest > 0)
    {
        // The blit writes a whole row, which would run past the end of the caller's array, so it
        // goes to a temporary row and only the first rest pixels are copied.
        std::vector<ColorRGBABytes> row(size_t(baked.width));
        ImageView line(baked.width, 1, baked.width * 4, kTexFormatRGBA32, row.data());
        BlitImage(line, ImageView::SubView(source, 0, rows, baked.width, 1), 0);
        memcpy(colors + size_t(rows) * baked.width, row.data(), rest * sizeof(ColorRGBABytes));
    }
    return true;
}
