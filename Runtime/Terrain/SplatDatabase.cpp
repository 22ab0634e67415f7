/*
 * Keeps the splat layers and their alphamap textures in step, and moves weights between the
 * textures and flat per-texel arrays. Four layers share a texture, so a change of the layer list
 * adds or destroys textures, and a change of resolution resizes and refills them. The base map
 * depends on all of this: the setters for layers and resolutions rebuild it at once, while
 * SetAlphamaps and OnLoaded only mark it dirty for RecalculateBasemapIfDirty. Pixel work on the
 * textures ends in Apply, without which the mipmaps would keep the old weights.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTransfer.h"

namespace
{
constexpr int kClampWrapMode = 1;

// Red is the first channel, so a fresh texture 0 gives layer 0 the full weight everywhere. Later
// textures start with no weight, which keeps the sum over all layers at 1.
const ColorRGBA kFirstAlphamapFill(1.0f, 0.0f, 0.0f, 0.0f);
const ColorRGBA kOtherAlphamapFill(0.0f, 0.0f, 0.0f, 0.0f);

int AlphamapTexturesFor(size_t layers)
{
    // Rounds up to whole textures: 0 layers need 0, 4 need 1 and 5 need (5 + 3) / 4 = 2.
    return static_cast<int>((layers + 3) / 4);
}

// Bytes alpha, red, green, blue in every texel of level 0, then mipmaps and upload.
void FillAlphamapTexture(Texture2D& texture, const ColorRGBA& color)
{
    ImageView view;
    if (!texture.GetImageView(view, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    // Alpha comes first because the bytes are written straight into ARGB32 storage, without a
    // conversion by the texture.
    const uint8_t argb[4] = {ColorRGBABytes::ToByte(color.a), ColorRGBABytes::ToByte(color.r),
                             ColorRGBABytes::ToByte(color.g), ColorRGBABytes::ToByte(color.b)};
    for (int y = 0; y < view.GetHeight(); ++y)
    {
        uint8_t* row = view.GetRow(y);
        for (int x = 0; x < view.GetWidth(); ++x)
            std::copy(argb, argb + 4, row + 4 * x);
    }
    texture.Apply(true, false);
}
}  // namespace

template <class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    TRANSFER(normalMap);
    transfer.Transfer(tileSize, "tileSize", kMetaFlagVectorValueType);
    transfer.Transfer(tileOffset, "tileOffset", kMetaFlagVectorValueType);
}

INSTANTIATE_TERRAIN_TRANSFER(SplatPrototype)

SplatDatabase::SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}

SplatDatabase::~SplatDatabase() = default;

// The dirty flag is not transferred either; OnLoaded sets it on the path that is not threaded.
template <class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Splats);
    TRANSFER(m_AlphaTextures);
    TRANSFER(m_AlphamapResolution);
    TRANSFER(m_BaseMapResolution);
    // The base map is generated from the rest after loading.
}

INSTANTIATE_TERRAIN_TRANSFER(SplatDatabase)

int SplatDatabase::ContextID() const
{
    return m_TerrainData ? m_TerrainData->GetInstanceID() : 0;
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    // An index past the end is an ordinary request: SplatMaterials asks by pass number and binds
    // whatever comes back, null included.
    if (index < 0 || index >= static_cast<int>(m_AlphaTextures.size()))
        return nullptr;
    return m_AlphaTextures[index].Get();
}

Texture2D* SplatDatabase::CreateAlphamapTexture(const ColorRGBA& fill)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTerrain, kCreateObjectDefault));
    if (!texture)
        return nullptr;
    texture->ResetDefaults();
    texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
    texture->SetWrapMode(kClampWrapMode);
    // Must follow Resize, as the fill writes into the storage of the final size and format.
    FillAlphamapTexture(*texture, fill);
    texture->SetName(FormatString("SplatAlpha %u", static_cast<unsigned>(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::OnLoaded(int mode)
{
    // Creating textures belongs to the main thread, so a threaded load leaves before any is made.
    if (mode & kTerrainLoadedThreadedBit)
        return;
    const int count = AlphamapTexturesFor(m_Splats.size());
    if (static_cast<int>(m_AlphaTextures.size()) < count)
        m_AlphaTextures.resize(count);
    // Only empty slots get a new texture; loaded ones keep their weights. The fill goes by slot,
    // so a missing texture 0 comes back with full weight for layer 0.
    for (int i = 0; i < count; ++i)
        if (!m_AlphaTextures[i].Get())
            m_AlphaTextures[i] = PPtr<Texture2D>(CreateAlphamapTexture(i == 0 ? kFirstAlphamapFill : kOtherAlphamapFill));
    m_BaseMapDirty = true;
}

// Textures that are still needed keep their pixels, so weights stay with a layer's position in the
// list, not with the layer itself. Going from 4 layers to 5 adds one texture of zero weights;
// going back to 4 destroys it.
void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& layers)
{
    const int needed = AlphamapTexturesFor(layers.size());
    while (static_cast<int>(m_AlphaTextures.size()) < needed)
    {
        const ColorRGBA& fill = m_AlphaTextures.empty() ? kFirstAlphamapFill : kOtherAlphamapFill;
        Texture2D* texture = CreateAlphamapTexture(fill);
        // Pushed even when creation failed and gave null, since the loop ends only by the array
        // growing.
        m_AlphaTextures.push_back(PPtr<Texture2D>(texture));
    }
    for (size_t i = needed; i < m_AlphaTextures.size(); ++i)
        if (Texture2D* texture = m_AlphaTextures[i].Get())
            DestroyAndDeleteObject(texture);
    m_AlphaTextures.resize(needed);
    m_Splats = layers;
    // Comes last because the rebuild reads both the new layers and the adjusted texture list.
    RecalculateBasemap(true);
}

// Painted weights do not survive this: every live texture is refilled after its resize, which
// returns the whole terrain to layer 0. The value is clamped first, so 4000 becomes 2048.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
        if (Texture2D* texture = m_AlphaTextures[i].Get())
        {
            texture->Resize(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
            FillAlphamapTexture(*texture, i == 0 ? kFirstAlphamapFill : kOtherAlphamapFill);
        }
    RecalculateBasemap(true);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::clamp(resolution, kMinResolution, kMaxResolution);
    RecalculateBasemap(true);
}

bool SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    // Has to come before the sizes are cast to size_t, where a negative width would turn into a
    // huge count.
    if (!CheckTerrainRectangle(m_TerrainData, "GetAlphamaps", x, y, width, height, m_AlphamapResolution,
                               m_AlphamapResolution))
        return false;
    const size_t layers = m_Splats.size();
    const size_t texels = static_cast<size_t>(width) * height;
    // Layers whose texture is missing are skipped below, so they read as weight 0.
    std::fill(out, out + texels * layers, 0.0f);
    std::vector<ColorRGBA> colors(texels);
    for (size_t k = 0; k < m_AlphaTextures.size() && 4 * k < layers; ++k)
    {
        Texture2D* texture = m_AlphaTextures[k].Get();
        if (!texture)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", static_cast<int>(k)), ContextID());
            continue;
        }
        std::fill(colors.begin(), colors.end(), ColorRGBA());
        texture->GetPixels(x, y, width, height, 0, colors.data(), 0);
        // The last texture may be partly used. With 6 layers, texture 1 has min(4, 6 - 4) = 2
        // channels, which land at offsets 4 and 5 of each texel. The loop condition keeps 4 * k
        // below the layer count, so the unsigned subtraction cannot wrap.
        const size_t channels = std::min<size_t>(4, layers - 4 * k);
        for (size_t p = 0; p < texels; ++p)
            for (size_t c = 0; c < channels; ++c)
                out[p * layers + 4 * k + c] = colors[p][static_cast<int>(c)];
    }
    return true;
}

bool SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* in)
{
    if (!CheckTerrainRectangle(m_TerrainData, "SetAlphamaps", x, y, width, height, m_AlphamapResolution,
                               m_AlphamapResolution))
        return false;
    const size_t layers = m_Splats.size();
    const size_t texels = static_cast<size_t>(width) * height;
    std::vector<ColorRGBA> colors(texels);
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        std::fill(colors.begin(), colors.end(), ColorRGBA());
        // This loop also visits textures past the last layer, so the case of no channels is tested
        // before the unsigned subtraction. Channels without a layer are written with the default
        // colour.
        const size_t channels = 4 * k < layers ? std::min<size_t>(4, layers - 4 * k) : 0;
        for (size_t p = 0; p < texels; ++p)
            for (size_t c = 0; c < channels; ++c)
                colors[p][static_cast<int>(c)] = in[p * layers + 4 * k + c];
        Texture2D* texture = m_AlphaTextures[k].Get();
        if (!texture)
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", static_cast<int>(k)), ContextID());
            continue;
        }
        texture->SetPixels(x, y, width, height, colors.data(), static_cast<int>(texels), 0, 0);
        texture->Apply(true, false);
    }
    // Only marked, so that a series of edits costs one rebuild, done by RecalculateBasemapIfDirty.
    m_BaseMapDirty = true;
    return true;
}

// Works in two steps: the first resolves the textures and settles the resolution, the second
// copies the channels out. Not const, because the size of texture 0 can replace
// m_AlphamapResolution.
void SplatDatabase::GetAlphamapBytes(dynamic_array<UInt8>& out)
{
    std::vector<Texture2D*> textures(m_AlphaTextures.size());
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        textures[k] = dynamic_cast<Texture2D*>(
            Object::InstanceIdToObjectThreadSafe(m_AlphaTextures[k].GetInstanceID()));
        if (!textures[k])
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is null", static_cast<int>(k)), ContextID());
            continue;
        }
        if (textures[k]->ImageWidth() == m_AlphamapResolution)
            continue;
        if (k == 0)
        {
            WarningStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match alphamap resolution "
                                             "setting: please resave the terrain asset.",
                                             0),
                                ContextID());
            // Texture 0 decides, and the later ones are compared with the new value. If the
            // setting is 512 and texture 0 is 256 wide, the resolution becomes 256, and a second
            // texture of 512 is reported and left out below.
            m_AlphamapResolution = textures[k]->ImageWidth();
        }
        else
            ErrorStringObject(FormatString("splatdatabase alphamap %d texture size doesn't match to other alphamap "
                                           "textures.",
                                           static_cast<int>(k)),
                              ContextID());
    }
    const size_t resolution = static_cast<size_t>(std::max(m_AlphamapResolution, 0));
    const size_t layers = m_Splats.size();
    const size_t texels = resolution * resolution;
    out.clear();
    // Zeroed, so the layers of a texture that is left out have no weight in the base map.
    out.resize_initialized(layers * texels, 0);
    std::vector<ColorRGBABytes> colors;
    for (size_t k = 0; k < textures.size(); ++k)
    {
        Texture2D* texture = textures[k];
        // Both sides must match, because the colour buffer has room for exactly resolution *
        // resolution texels.
        if (!texture || texture->ImageWidth() != static_cast<int>(resolution) ||
            texture->ImageHeight() != static_cast<int>(resolution))
        {
            ErrorStringObject(FormatString("splatdatabase alphamap %d is invalid", static_cast<int>(k)), ContextID());
            continue;
        }
        if (4 * k >= layers)
            continue;
        colors.assign(texels, ColorRGBABytes());
        texture->GetPixels32(0, colors.data());
        const size_t channels = std::min<size_t>(4, layers - 4 * k);
        for (size_t p = 0; p < texels; ++p)
            for (size_t c = 0; c < channels; ++c)
                out[p * layers + 4 * k + c] = colors[p][static_cast<int>(c)];
    }
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    // A completed rebuild clears the dirty flag itself.
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    Texture2D* baseMap = m_BaseMap.Get();
    if (!baseMap)
        return;
    // A base map made on the loading thread has no instance ID yet, so it is registered before its
    // device texture is made.
    m_BaseMap.Register();
    baseMap->OnLoaded(kLoadModeDefault);
}

// Names only the first bad field but clamps both: 8 and 4096 report m_AlphamapResolution and
// become 16 and 2048.
bool SplatDatabase::CheckConsistency(const char*& badField)
{
    badField = nullptr;
    if (m_AlphamapResolution < kMinResolution || m_AlphamapResolution > kMaxResolution)
        badField = "m_AlphamapResolution";
    else if (m_BaseMapResolution < kMinResolution || m_BaseMapResolution > kMaxResolution)
        badField = "m_BaseMapResolution";
    m_AlphamapResolution = std::clamp(m_AlphamapResolution, kMinResolution, kMaxResolution);
    m_BaseMapResolution = std::clamp(m_BaseMapResolution, kMinResolution, kMaxResolution);
    return badField == nullptr;
}
