#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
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

void DetailDatabase::SetDetailResolution(int resolution, int perPatch)
{
    if (perPatch <= 0)
    {
        ErrorStringObject(FormatString("The detail resolution per patch must be above 0, not %d; the detail "
                                       "resolution is unchanged.",
                                       perPatch),
                          m_TerrainData ? m_TerrainData->GetInstanceID() : 0);
        return;
    }
    const int count = std::clamp(resolution / perPatch, 0, 10000);
    std::vector<DetailPatch> patches;
    try
    {
        patches.resize(static_cast<size_t>(count) * count);
    }
    catch (const std::bad_alloc&)
    {
        ErrorStringObject(FormatString("Not enough memory for %d x %d detail patches; the detail resolution is "
                                       "unchanged.",
                                       count, count),
                          m_TerrainData ? m_TerrainData->GetInstanceID() : 0);
        return;
    }
    m_Patches.swap(patches);
    m_PatchCount = count;
    m_PatchSamples = std::clamp(perPatch, 8, 1000);
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

bool DetailDatabase::ReportIfNoPatches(int least) const
{
    if (m_PatchCount >= least)
        return false;
    ErrorStringObject("Terrain has zero detail resolution", m_TerrainData ? m_TerrainData->GetInstanceID() : 0);
    return true;
}

template <class Visit>
void DetailDatabase::ForEachCell(int xBase, int yBase, int width, int height, Visit visit) const
{
    const int S = m_PatchSamples, C = m_PatchCount, N = C * S;
    // Clipped to the terrain: a start past the far edge touches nothing, a negative one skips the
    // caller's leading columns and rows.
    const int x0 = std::max(xBase, 0), y0 = std::max(yBase, 0);
    const int x1 = std::min(static_cast<long long>(xBase) + width, static_cast<long long>(N));
    const int y1 = std::min(static_cast<long long>(yBase) + height, static_cast<long long>(N));
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int py = y0 / S; py <= (y1 - 1) / S; ++py)
        for (int px = x0 / S; px <= (x1 - 1) / S; ++px)
        {
            const int sx = std::max(x0 - px * S, 0), ex = std::min(x1 - px * S, S);
            const int sy = std::max(y0 - py * S, 0), ey = std::min(y1 - py * S, S);
            const size_t patch = static_cast<size_t>(px) + static_cast<size_t>(py) * C;
            for (int y = sy; y < ey; ++y)
                for (int x = sx; x < ex; ++x)
                    visit(patch, x, y,
                          static_cast<size_t>(py * S + y - yBase) * width + static_cast<size_t>(px * S + x - xBase));
        }
}

int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (ReportIfNoPatches(1))
        return 0;
    std::vector<bool> used(m_DetailPrototypes.size(), false);
    size_t lastPatch = SIZE_MAX;
    ForEachCell(xBase, yBase, width, height, [&](size_t patch, int, int, size_t) {
        if (patch == lastPatch)
            return;
        lastPatch = patch;
        for (UInt8 index : m_Patches[patch].layerIndices)
            if (index < used.size())
                used[index] = true;
    });
    int found = 0;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
        {
            if (out)
                out[found] = static_cast<int>(i);
            ++found;
        }
    return found;
}

void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int detailIndex, int* out) const
{
    if (ReportIfNoPatches(1))
        return;
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    ForEachCell(xBase, yBase, width, height, [&](size_t patch, int x, int y, size_t at) {
        const DetailPatch& detail = m_Patches[patch];
        for (size_t layer = 0; layer < detail.layerIndices.size(); ++layer)
            if (detail.layerIndices[layer] == detailIndex)
                out[at] = detail.numberOfObjects[layer * cells + static_cast<size_t>(y) * m_PatchSamples + x];
    });
}

void DetailDatabase::SetLayers(int xBase, int yBase, int width, int height, int detailIndex, const int* in)
{
    if (static_cast<unsigned>(detailIndex) >= m_DetailPrototypes.size())
    {
        ErrorStringObject("Detail index out of bounds in DetailDatabase.SetLayers",
                          m_TerrainData ? m_TerrainData->GetInstanceID() : 0);
        return;
    }
    if (ReportIfNoPatches(1))
        return;
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    std::vector<size_t> touched;
    ForEachCell(xBase, yBase, width, height, [&](size_t patch, int x, int y, size_t at) {
        DetailPatch& detail = m_Patches[patch];
        const UInt8* found = std::find(detail.layerIndices.begin(), detail.layerIndices.end(), detailIndex);
        const size_t layer = static_cast<size_t>(found - detail.layerIndices.begin());
        if (found == detail.layerIndices.end())
        {
            detail.layerIndices.push_back(static_cast<UInt8>(detailIndex));
            detail.numberOfObjects.resize_initialized(detail.numberOfObjects.size() + cells, 0);
        }
        if (touched.empty() || touched.back() != patch)
            touched.push_back(patch);
        const UInt8 value = static_cast<UInt8>(std::clamp(in[at], 0, 255));
        UInt8& count = detail.numberOfObjects[layer * cells + static_cast<size_t>(y) * m_PatchSamples + x];
        if (count != value)
        {
            count = value;
            detail.dirty = true;
        }
    });
    for (size_t patch : touched)
    {
        DetailPatch& detail = m_Patches[patch];
        const size_t layer = static_cast<size_t>(
            std::find(detail.layerIndices.begin(), detail.layerIndices.end(), detailIndex) - detail.layerIndices.begin());
        UInt8* counts = detail.numberOfObjects.data() + layer * cells;
        if (std::any_of(counts, counts + cells, [](UInt8 c) { return c != 0; }))
            continue;
        // An all-zero layer leaves the patch; the later layers move down.
        std::memmove(counts, counts + cells, detail.numberOfObjects.size() - (layer + 1) * cells);
        detail.numberOfObjects.resize_uninitialized(detail.numberOfObjects.size() - cells);
        UInt8* indices = detail.layerIndices.data();
        std::memmove(indices + layer, indices + layer + 1, detail.layerIndices.size() - layer - 1);
        detail.layerIndices.resize_uninitialized(detail.layerIndices.size() - 1);
    }
    m_TerrainData->UpdateUsers(kDetailsChanged);
    ResetDirtyDetails();
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    RefreshPrototypes();
    m_TerrainData->UpdateUsers(kRebuildAll);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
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

namespace
{
constexpr int kLargestAtlas = 2048;

// The built-in quad of a prototype drawn from its texture alone: no normals.
const Vector3f kQuadVertices[4] = {{-0.5f, 0.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.0f}};
const Vector2f kQuadUvs[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
const ColorRGBABytes kQuadColors[4] = {
    {160, 160, 160, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {160, 160, 160, 0}};
const UInt16 kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

int LargestAtlas()
{
    return std::min(kLargestAtlas, gGraphicsCaps.maxTextureSize);
}

void RemapUvs(DetailPrototype& prototype, const Rectf& rect)
{
    for (Vector2f& uv : prototype.uvs)
        uv = Vector2f(rect.x + uv.x * rect.width, rect.y + uv.y * rect.height);
}

// Linear when any texture of the list is.
void SetAtlasColorSpace(Texture2D& atlas, const std::vector<Texture2D*>& textures)
{
    int space = 0;
    for (const Texture2D* texture : textures)
        if (texture && texture->GetStoredColorSpace() != 0)
            space = 1;
    atlas.SetStoredColorSpaceNoDirty(space);
}

// The prototype's game object's mesh, with the texture of its renderer's only material; false when
// a part is missing.
bool TakeMeshGeometry(Orvun::GameObject& gameObject, DetailPrototype& prototype, Texture2D*& texture)
{
    const auto* renderer = static_cast<Renderer*>(gameObject.GetComponent(ClassID::Renderer));
    if (!renderer || renderer->MaterialCount() != 1)
        return false;
    Orvun::Material* material = renderer->MaterialAt(0).Get();
    const MeshFilter* filter = gameObject.QueryComponent<MeshFilter>();
    Mesh* mesh = material && filter ? filter->GetSharedMeshObject() : nullptr;
    if (!mesh || mesh->GetVertexCount() == 0 || !(mesh->GetAvailableChannels() & (1u << kShaderChannelTexCoord0)))
        return false;
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    if (triangles.empty())
        return false;
    const uint32_t count = mesh->GetVertexCount();
    prototype.vertices.resize(count);
    mesh->GetVertices(prototype.vertices.data());
    prototype.colors.assign(count, ColorRGBABytes(255, 255, 255, 255));
    if (mesh->GetAvailableChannels() & (1u << kShaderChannelColor))
        mesh->GetColors32(prototype.colors.data());
    prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
    if (mesh->GetAvailableChannels() & (1u << kShaderChannelNormal))
        mesh->GetNormals(prototype.normals.data());
    prototype.uvs.resize(count);
    mesh->GetUv(0, prototype.uvs.data());
    prototype.triangles.assign(triangles.begin(), triangles.end());
    texture = dynamic_cast<Texture2D*>(material->GetTexture(FastPropertyName("_MainTex")));
    return true;
}

// Each prototype's geometry, and the texture it draws with (null for one that draws nothing).
std::vector<Texture2D*> BuildPrototypeGeometry(std::vector<DetailPrototype>& prototypes)
{
    std::vector<Texture2D*> textures;
    for (DetailPrototype& prototype : prototypes)
    {
        Texture2D* texture = nullptr;
        bool built = false;
        if (prototype.usePrototypeMesh != 0)
        {
            if (Orvun::GameObject* gameObject = prototype.prototype.Get())
                built = TakeMeshGeometry(*gameObject, prototype, texture);
        }
        else if (Texture2D* quadTexture = prototype.prototypeTexture.Get())
        {
            prototype.vertices.assign(kQuadVertices, kQuadVertices + 4);
            prototype.uvs.assign(kQuadUvs, kQuadUvs + 4);
            prototype.colors.assign(kQuadColors, kQuadColors + 4);
            prototype.triangles.assign(kQuadTriangles, kQuadTriangles + 6);
            texture = quadTexture;
            built = true;
        }
        if (!built)
        {
            texture = nullptr;
            prototype.vertices.clear();
            prototype.uvs.clear();
            prototype.colors.clear();
            prototype.triangles.clear();
        }
        textures.push_back(texture);
    }
    return textures;
}
}  // namespace

void DetailDatabase::UpdatePrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures = BuildPrototypeGeometry(m_DetailPrototypes);
    Texture2D* atlas = m_AtlasTexture.Get();
    const bool preloaded = atlas && !m_AtlasTexture.IsRegistered();
    if (preloaded)
        m_AtlasTexture.Register();
    // Packed on the loading thread, its rectangles follow the preloaded list; they serve only
    // when that list held one texture per prototype, else the atlas is packed again here.
    if (preloaded && m_AtlasRects.size() == m_DetailPrototypes.size())
    {
        for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
            RemapUvs(m_DetailPrototypes[i], m_AtlasRects[i]);
        atlas->OnLoaded(kLoadModeDefault);
    }
    else
    {
        if (!atlas && (atlas = m_AtlasTexture.MakeRegistered()) != nullptr)
            atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipMapFlag, 1, 0);
        if (atlas)
        {
            SetAtlasColorSpace(*atlas, textures);
            std::vector<Rectf> rects(textures.size());
            PackTextures(*atlas, LargestAtlas(), static_cast<int>(textures.size()), textures.data(), rects.data(), 0,
                         true, false);
            for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
                RemapUvs(m_DetailPrototypes[i], rects[i]);
        }
    }
    m_PrototypesDirty = false;
}

void DetailDatabase::PackPreloadedAtlas()
{
    // A second read of a loaded object keeps its atlas; the main thread repacks it.
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture.Get())
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        auto* texture = dynamic_cast<Texture2D*>(Object::InstanceIdToObjectThreadSafe(reference.GetInstanceID()));
        if (!texture)
            return;
        textures.push_back(texture);
    }
    Texture2D* atlas = m_AtlasTexture.MakeUnregistered();
    if (!atlas)
        return;
    atlas->OnLoadedOnWorkerThread();
    m_AtlasRects.assign(textures.size(), Rectf());
    SetAtlasColorSpace(*atlas, textures);
    PackTextures(*atlas, LargestAtlas(), static_cast<int>(textures.size()), textures.data(), m_AtlasRects.data(), 0,
                 false, false);
}
