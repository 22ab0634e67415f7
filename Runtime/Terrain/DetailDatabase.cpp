#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Terrain/TreeDatabase.h"

template <class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    TRANSFER(bounds);
    TRANSFER(layerIndices);
    TRANSFER(numberOfObjects);
}

template <class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(prototype);
    TRANSFER(prototypeTexture);
    TRANSFER(minWidth);
    TRANSFER(maxWidth);
    TRANSFER(minHeight);
    TRANSFER(maxHeight);
    TRANSFER(noiseSpread);
    TRANSFER(bendFactor);
    transfer.Transfer(healthyColor, "healthyColor", kMetaFlagVectorValueType);
    transfer.Transfer(dryColor, "dryColor", kMetaFlagVectorValueType);
    TRANSFER(lightmapFactor);
    TRANSFER(renderMode);
    TRANSFER(usePrototypeMesh);
}

INSTANTIATE_TERRAIN_TRANSFER(DetailPatch)
INSTANTIATE_TERRAIN_TRANSFER(DetailPrototype)

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_TerrainData(owner), m_TreeDatabase(trees) {}

template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Patches);
    TRANSFER(m_DetailPrototypes);
    TRANSFER(m_PatchCount);
    TRANSFER(m_PatchSamples);
    TRANSFER(m_RandomRotations);
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kMetaFlagVectorValueType);
    TRANSFER(m_WavingGrassStrength);
    TRANSFER(m_WavingGrassAmount);
    TRANSFER(m_WavingGrassSpeed);
    // The tree database has no block of its own: its lists travel here.
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    TRANSFER(m_PreloadTextureAtlasData);
}

INSTANTIATE_TERRAIN_TRANSFER(DetailDatabase)

void DetailDatabase::SetPatchLayout(int patchCount, int patchSamples)
{
    m_PatchCount = patchCount;
    m_PatchSamples = patchSamples;
}

bool DetailDatabase::CheckConsistency(const char*& badField)
{
    badField = nullptr;
    // 4096 patches of 256 samples a side cover any terrain the heightmap allows.
    if (m_PatchCount < 0 || m_PatchCount > 4096 || m_PatchSamples < 0 || m_PatchSamples > 256)
        badField = "m_PatchCount";
    else if (m_Patches.size() != static_cast<size_t>(m_PatchCount) * m_PatchCount)
        badField = "m_Patches";
    const size_t samples = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    for (size_t i = 0; !badField && i < m_Patches.size(); ++i)
    {
        const DetailPatch& patch = m_Patches[i];
        for (UInt8 layer : patch.layerIndices)
            if (layer >= m_DetailPrototypes.size())
                badField = "layerIndices";
        if (!badField && patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
            badField = "numberOfObjects";
    }
    if (!badField)
        return true;
    m_Patches.clear();
    m_DetailPrototypes.clear();
    m_PatchCount = 0;
    return false;
}
