// The base map: every layer resampled to the base map's texels and blended with its weights, in
// one integer pass. Positions are 16.16 fixed point; the layer walks start half a step in and
// wrap by AND with their mask (a modulo for power-of-two textures), the alphamap is read by
// nearest texel from 0. The three colour lanes are packed in one word, so a total above 255
// carries into the next lane.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr double kFixedOne = 65536.0;

struct LayerSampler
{
    std::vector<ColorRGBABytes> texels{ColorRGBABytes(255, 255, 255, 255)};
    int width = 1;
    int64_t stepX = 0, stepY = 0;
    int64_t offX = 0, offY = 0;
    int64_t maskX = 0, maskY = 0;
    int64_t xPos = 0, yPos = 0;
};

// A float position in 64 bits. Beyond what 64 bits hold only its remainder by the period counts,
// as the mask keeps no more; a value that is not finite starts at 0.
int64_t ToFixed(float value, int64_t period)
{
    if (!std::isfinite(value))
        return 0;
    double position = static_cast<double>(value);
    if (std::fabs(position) >= 4.0e18)
        position = std::fmod(position, static_cast<double>(period));
    return static_cast<int64_t>(position);
}

// Tiles across the terrain along one axis; a tile size that is 0 or not finite counts as the
// terrain's own size (one tile).
float TilesAcross(float terrainSize, float& tileSize, int layer, const char* axis, int contextID)
{
    if (tileSize == 0.0f || !std::isfinite(tileSize))
    {
        WarningStringObject(FormatString("Terrain splat %d has tile size %s %f; the terrain's size %f is used.", layer,
                                         axis, static_cast<double>(tileSize), static_cast<double>(terrainSize)),
                            contextID);
        tileSize = terrainSize;
    }
    return terrainSize / tileSize;
}

LayerSampler MakeSampler(const SplatPrototype& layer, int index, float sizeX, float sizeZ, int baseSize,
                         int contextID, bool& linear)
{
    LayerSampler sampler;
    Texture2D* texture =
        dynamic_cast<Texture2D*>(Object::InstanceIdToObjectThreadSafe(layer.texture.GetInstanceID()));
    if (!texture)
    {
        ErrorStringObject(FormatString("Terrain splat %d is null.", index), contextID);
        return sampler;
    }
    if (texture->GetStoredColorSpace() != 0)
        linear = true;
    float tileX = layer.tileSize.x, tileZ = layer.tileSize.y;
    const float tx = TilesAcross(sizeX, tileX, index, "x", contextID);
    const float tz = TilesAcross(sizeZ, tileZ, index, "z", contextID);
    const int w = texture->ImageWidth(), h = texture->ImageHeight();
    // Base-map texels a tile covers; past 2^30 a side the level is the top one anyway, and the
    // product stays inside 64 bits.
    const int64_t px = std::clamp<int64_t>(ToFixed(static_cast<float>(baseSize) / tx, 1), 1, int64_t(1) << 30);
    const int64_t pz = std::clamp<int64_t>(ToFixed(static_cast<float>(baseSize) / tz, 1), 1, int64_t(1) << 30);
    const int64_t q = static_cast<int64_t>(w) * h / (px * pz);
    int mip = q > 0 ? static_cast<int>(0.5f * std::log2(static_cast<float>(q))) : 0;
    mip = std::max(0, std::min(mip, texture->CountMipmaps() - 1));
    const int minEdge = TextureFormatMinEdge(texture->GetTextureFormat());
    const int width = std::max(w >> mip, minEdge), height = std::max(h >> mip, minEdge);
    sampler.texels.assign(static_cast<size_t>(width) * height, ColorRGBABytes());
    if (!texture->GetPixels32(mip, sampler.texels.data()))
    {
        ErrorStringObject("Failed to get pixels of splat texture", contextID);
        sampler.texels.assign(sampler.texels.size(), ColorRGBABytes());
    }
    sampler.width = width;
    sampler.maskX = static_cast<int64_t>(width) * 65536 - 1;
    sampler.maskY = static_cast<int64_t>(height) * 65536 - 1;
    const float fw = static_cast<float>(width), fh = static_cast<float>(height), fb = static_cast<float>(baseSize);
    sampler.stepX = ToFixed(tx * fw / fb * static_cast<float>(kFixedOne), sampler.maskX + 1);
    sampler.stepY = ToFixed(tz * fh / fb * static_cast<float>(kFixedOne), sampler.maskY + 1);
    sampler.offX = ToFixed((layer.tileOffset.x / sizeX) * tx * fw * static_cast<float>(kFixedOne), sampler.maskX + 1);
    sampler.offY = ToFixed((layer.tileOffset.y / sizeZ) * tz * fh * static_cast<float>(kFixedOne), sampler.maskY + 1);
    sampler.yPos = (sampler.offY + sampler.stepY / 2) & sampler.maskY;
    return sampler;
}

uint32_t Weighted(uint32_t weight, const ColorRGBABytes& texel)
{
    return ((weight * texel.r) >> 8) | (((weight * texel.g) >> 8) << 8) | (((weight * texel.b) >> 8) << 16);
}
}  // namespace

void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int size = m_BaseMapResolution;
    Texture2D* baseMap = m_BaseMap.Get();
    if (!baseMap)
    {
        // Not registered and no device texture: this may run on the loading thread.
        baseMap = m_BaseMap.MakeUnregistered();
        if (!baseMap)
            return;
        baseMap->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipMapFlag | Texture2D::kKeepDeviceTexturesFlag,
                             1, 0);
    }
    else if (baseMap->ImageWidth() != size || baseMap->ImageHeight() != size ||
             baseMap->GetTextureFormat() != kTexFormatRGBA32 || !baseMap->HasMipMap())
        baseMap->Resize(size, size, kTexFormatRGBA32, true);

    const Vector3f terrainSize = m_TerrainData->GetHeightmap().GetSize();
    const int layers = static_cast<int>(m_Splats.size());
    bool linear = false;
    std::vector<LayerSampler> samplers;
    samplers.reserve(m_Splats.size());
    for (int i = 0; i < layers; ++i)
        samplers.push_back(MakeSampler(m_Splats[i], i, terrainSize.x, terrainSize.z, size, ContextID(), linear));
    baseMap->SetStoredColorSpaceNoDirty(linear ? 1 : 0);

    uint8_t* image = baseMap->GetImageData();
    if (layers == 0)
        std::memset(image, 0xFF, static_cast<size_t>(baseMap->GetCompleteImageSize()));
    else
    {
        dynamic_array<UInt8> weights(kMemTempAlloc);
        GetAlphamapBytes(weights);
        const int64_t resolution = m_AlphamapResolution;
        const int64_t step = resolution * 65536 / size;
        int64_t alphaRow = 0;
        for (int r = 0; r < size; ++r, alphaRow += step)
        {
            for (LayerSampler& sampler : samplers)
                sampler.xPos = (sampler.offX + sampler.stepX / 2) & sampler.maskX;
            const int64_t rowBase = (alphaRow >> 16) * resolution;
            int64_t alphaColumn = 0;
            uint8_t* row = image + static_cast<size_t>(r) * size * 4;
            for (int c = 0; c < size; ++c, alphaColumn += step)
            {
                const UInt8* weight = weights.data() + static_cast<size_t>(rowBase + (alphaColumn >> 16)) * layers;
                uint32_t sum = 0;
                for (int i = 0; i < layers; ++i)
                {
                    LayerSampler& sampler = samplers[i];
                    const size_t rowStart = static_cast<size_t>(sampler.yPos >> 16) * sampler.width;
                    const ColorRGBABytes& texel = sampler.texels[rowStart + static_cast<size_t>(sampler.xPos >> 16)];
                    sampler.xPos = (sampler.xPos + sampler.stepX) & sampler.maskX;
                    sum += Weighted(weight[i], texel);
                }
                std::memcpy(row + 4 * c, &sum, 4);
            }
            for (LayerSampler& sampler : samplers)
                sampler.yPos = (sampler.yPos + sampler.stepY) & sampler.maskY;
        }
    }
    baseMap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    m_BaseMapDirty = false;
}
