/*
 * Keeps a terrain's detail objects as a square grid of patches, each with a list of prototype
 * indices and one block of cell counts per listed index, and turns patches into meshes. Edits go
 * through ForEachCell, which splits a rectangle of cells into runs per patch. Prototype geometry
 * and atlas coordinates are rebuilt by RefreshPrototypes, which has to run before patch meshes are
 * built, because a prototype without vertices is skipped. A mesh is made in two passes: the
 * geometry is counted, then arrays of that size are filled under the same rules. An atlas packed
 * on the loading thread is taken over by the next refresh.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector4f.h"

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

// The tree link is dereferenced here, so it must be set by the time a block is read or written.
template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Patches);
    TRANSFER(m_DetailPrototypes);
    TRANSFER(m_PatchCount);
    TRANSFER(m_PatchSamples);
    TRANSFER(m_RandomRotations);
    // The stored name has no m_ prefix, unlike the fields around it, so it is spelled out.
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
    // Changes the two numbers alone. The patch list keeps its size, so the caller has to bring it
    // to patchCount * patchCount entries, or the index x + y * m_PatchCount no longer finds the
    // right patch.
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
    // The division drops the remainder: a resolution of 1000 with 16 per patch gives 62 patches,
    // which cover 992 cells. A negative resolution ends up as 0 patches.
    const int count = std::clamp(resolution / perPatch, 0, 10000);
    // The new grid is built aside and swapped in last, so a failed allocation leaves the old
    // patches and layout as they were.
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
    // The old patches, with their counts, go out of scope in the local vector. Nothing is
    // resampled into the new grid.
    m_Patches.swap(patches);
    m_PatchCount = count;
    m_PatchSamples = std::clamp(perPatch, 8, 1000);
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

// True means the caller has to stop; the error is already logged.
bool DetailDatabase::ReportIfNoPatches(int least) const
{
    if (m_PatchCount >= least)
        return false;
    ErrorStringObject("Terrain has zero detail resolution", m_TerrainData ? m_TerrainData->GetInstanceID() : 0);
    return true;
}

// The cells of one patch are visited in a single run before the next patch starts.
// GetSupportedLayers and SetLayers rely on this to notice a new patch by comparing with the last
// one. The index into the caller's array is counted from the unclipped start: with xBase -2,
// terrain column 0 is the caller's column 2.
template <class Visit>
void DetailDatabase::ForEachCell(int xBase, int yBase, int width, int height, Visit visit) const
{
    const int S = m_PatchSamples, C = m_PatchCount, N = C * S;
    // Clipped to the terrain: a start past the far edge touches nothing, a negative one skips the
    // caller's leading columns and rows.
    const int x0 = std::max(xBase, 0), y0 = std::max(yBase, 0);
    // The end is exclusive. The sum is taken in 64 bits, so a start and width near the int limit
    // do not wrap before the clip to N.
    const int x1 = std::min(static_cast<long long>(xBase) + width, static_cast<long long>(N));
    const int y1 = std::min(static_cast<long long>(yBase) + height, static_cast<long long>(N));
    // Also covers a layout of 0 samples: N is then 0, no end lies past its start, and the
    // divisions by S below are not reached.
    if (x0 >= x1 || y0 >= y1)
        return;
    // The last patch comes from the last cell, not from the exclusive end, or a rectangle ending
    // on a patch border would reach one patch too far.
    for (int py = y0 / S; py <= (y1 - 1) / S; ++py)
        for (int px = x0 / S; px <= (x1 - 1) / S; ++px)
        {
            // The part of the patch inside the rectangle, in patch cells. With S 16 and columns 10
            // to 39, patch 0 gives 10..15, patch 1 gives 0..15 and patch 2 gives 0..7.
            const int sx = std::max(x0 - px * S, 0), ex = std::min(x1 - px * S, S);
            const int sy = std::max(y0 - py * S, 0), ey = std::min(y1 - py * S, S);
            const size_t patch = static_cast<size_t>(px) + static_cast<size_t>(py) * C;
            for (int y = sy; y < ey; ++y)
                for (int x = sx; x < ex; ++x)
                    visit(patch, x, y,
                          static_cast<size_t>(py * S + y - yBase) * width + static_cast<size_t>(px * S + x - xBase));
        }
}

// Works per patch, not per cell: a prototype is reported when a touched patch lists it, even if
// its counts inside the rectangle are all 0.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (ReportIfNoPatches(1))
        return 0;
    std::vector<bool> used(m_DetailPrototypes.size(), false);
    // No patch has this index, so the first cell visited always reads its patch's list.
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
            // With a null out the call just counts, so a caller can ask for the number first and
            // then pass an array of that size. The prototype count is an upper bound.
            if (out)
                out[found] = static_cast<int>(i);
            ++found;
        }
    return found;
}

// The index needs no range check: one that no layer holds matches nothing and leaves out
// untouched. Cells off the terrain are not written either, so the caller fills out beforehand.
void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int detailIndex, int* out) const
{
    if (ReportIfNoPatches(1))
        return;
    // The size of one layer's block. With 8 samples, layer 1 at x 3, y 2 is found at 1 * 64 + 2 *
    // 8 + 3 = 83.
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
    // Layers keep their prototype in a byte.
    if (static_cast<unsigned>(detailIndex) >= m_DetailPrototypes.size() || detailIndex > 255)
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
        // Taken before the push_back below, which may move the list and leave found dangling. For
        // a missing prototype it equals the old layer count, which is exactly the position of the
        // block appended next.
        const size_t layer = static_cast<size_t>(found - detail.layerIndices.begin());
        if (found == detail.layerIndices.end())
        {
            detail.layerIndices.push_back(static_cast<UInt8>(detailIndex));
            // Index and block are both appended at the end, which keeps the two arrays in step.
            // This happens even when the value to write is 0; the pass after the visit removes
            // such a layer again.
            detail.numberOfObjects.resize_initialized(detail.numberOfObjects.size() + cells, 0);
        }
        // Comparing with the last entry is enough to avoid duplicates, because a patch's cells
        // arrive in one run. A duplicate would make the pass below search for a layer it had
        // already removed.
        if (touched.empty() || touched.back() != patch)
            touched.push_back(patch);
        const UInt8 value = static_cast<UInt8>(std::clamp(in[at], 0, 255));
        UInt8& count = detail.numberOfObjects[layer * cells + static_cast<size_t>(y) * m_PatchSamples + x];
        // Writing the value a cell already has does not make its patch dirty.
        if (count != value)
        {
            count = value;
            detail.dirty = true;
        }
    });
    // Empty layers are removed after the visit, since a layer's block can only be judged once the
    // patch's last cell is written.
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
        // The size is cut after the move, which still needs the old length. The index list is then
        // shortened at the same position, so each later index keeps its own block.
        detail.numberOfObjects.resize_uninitialized(detail.numberOfObjects.size() - cells);
        UInt8* indices = detail.layerIndices.data();
        std::memmove(indices + layer, indices + layer + 1, detail.layerIndices.size() - layer - 1);
        detail.layerIndices.resize_uninitialized(detail.layerIndices.size() - 1);
    }
    // Sent even when no count changed. The dirty flags are cleared afterwards, so a user that
    // wants to know which patches changed has to look during this call.
    m_TerrainData->UpdateUsers(kDetailsChanged);
    ResetDirtyDetails();
}

namespace
{
constexpr uint8_t kDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},   {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},   {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22},
};

// Adding a half before the cut rounds to the nearest step: 0.5 becomes 128, and 1.0 gives 255.5,
// cut to 255.
uint8_t ColorByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

// The matrix entries run from 1 to 64, so the added offset lies between 0.5/64 and 63.5/64. A
// whole product therefore stays as it is, while count 3 at density 0.5 gives 2 in cells with an
// entry of 33 or more and 1 in the others. The pattern repeats every 8 cells.
int DetailDatabase::CellInstances(int count, float density, int x, int y)
{
    return static_cast<int>(count * density + (kDither[x & 7][y & 7] - 0.5f) * 0.015625f);
}

// Counting and filling both choose their layers here. They have to agree, or the arrays sized by
// the one would not fit the other.
const DetailPrototype* DetailDatabase::LayerPrototype(const DetailPatch& patch, size_t layer, int renderMode) const
{
    const size_t index = patch.layerIndices[layer];
    if (index >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[index];
    return prototype.renderMode == renderMode && !prototype.vertices.empty() ? &prototype : nullptr;
}

PatchGeometrySize DetailDatabase::CountPatchGeometry(const DetailPatch& patch, int renderMode, float density) const
{
    PatchGeometrySize size;
    const int S = m_PatchSamples;
    for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
    {
        const DetailPrototype* prototype = LayerPrototype(patch, layer, renderMode);
        if (!prototype)
            continue;
        const UInt8* counts = patch.numberOfObjects.data() + layer * S * S;
        int total = 0;
        // Negative results count as 0, matching the fill loop, which makes no instance for them.
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
                if (const int count = counts[y * S + x])
                    total += std::max(CellInstances(count, density, x, y), 0);
        const int n = static_cast<int>(prototype->vertices.size());
        // Only whole instances are taken. With 49990 vertices used and 4 per instance, 10 / 4
        // leaves room for 2. Later layers share what is left, so they are the first to thin out in
        // a crowded patch.
        const int instances = std::min(total, (kPatchVertexBudget - size.vertices) / n);
        size.vertices += instances * n;
        size.indices += instances * static_cast<int>(prototype->triangles.size());
    }
    return size;
}

// The capacity has to come from CountPatchGeometry for the same patch, render mode and density,
// with no change to counts or prototypes in between: the arrays get that size, and the loops write
// that many entries.
void DetailDatabase::GeneratePatchMesh(Mesh& mesh, int px, int py, const Vector3f& size, int renderMode,
                                       float density, PatchGeometrySize capacity)
{
    const int C = m_PatchCount, S = m_PatchSamples, N = C * S;
    const DetailPatch& patch = m_Patches[static_cast<size_t>(px + py * C)];
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const size_t V = static_cast<size_t>(capacity.vertices);
    std::vector<Vector3f> positions(V), normals(V);
    std::vector<Vector2f> uvs(V), terrainUvs(V);
    std::vector<ColorRGBABytes> colors(V);
    std::vector<Vector4f> tangents(renderMode == 0 ? V : 0);
    std::vector<UInt16> indices(static_cast<size_t>(capacity.indices));
    // The next free vertex and index, carried across all layers and cells.
    size_t v = 0, i = 0;
    float largestHalfWidth = 0.0f, largestHeight = 0.0f;
    for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
    {
        const DetailPrototype* prototype = LayerPrototype(patch, layer, renderMode);
        if (!prototype)
            continue;
        const size_t n = prototype->vertices.size();
        const UInt8* counts = patch.numberOfObjects.data() + layer * S * S;
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
            {
                const int cell = y * S + x;
                if (!counts[cell])
                    continue;
                // The seed comes from the patch, the layer's position in it and the cell. Raising
                // a count keeps the instances already there and adds new ones after them, and
                // other cells do not move. A layer that changes position in the list is scattered
                // anew.
                m_Random.SetWords(static_cast<uint32_t>((px * C + py) * 1013 + static_cast<int>(layer) * S * S + cell));
                // The same budget rule as in the count, applied cell by cell, so both passes end
                // at the same total.
                const int k = std::min(CellInstances(counts[cell], density, x, y),
                                       static_cast<int>((kPatchVertexBudget - v) / n));
                for (int instance = 0; instance < k; ++instance)
                {
                    // The order of the draws is part of the result: x offset, z offset, then the
                    // angle for meshes that are turned. Another order would move the instances.
                    const float r1 = m_Random.NextFloat(), r2 = m_Random.NextFloat();
                    // Position across the terrain from 0 to 1. With 4 patches of 8 samples, patch
                    // 1 and cell 2 start at 0.25 + 0.0625 = 0.3125, and the random part adds up to
                    // 1/32, so the instance stays in its cell.
                    const float u = (static_cast<float>(px) / C + static_cast<float>(x) / N) + r1 * (1.0f / N);
                    const float w = (static_cast<float>(py) / C + static_cast<float>(y) / N) + r2 * (1.0f / N);
                    const Vector3f ground(u * size.x, heightmap.GetInterpolatedHeight(u, w), w * size.z);
                    // One noise value per instance drives both colour and size: towards 1 it nears
                    // healthyColor and the largest width and height, towards 0 dryColor and the
                    // smallest. It is not clamped here; the colours are clamped in ColorByte. A
                    // noise of 0 gives about 0.465.
                    const float t = (PerlinNoise2D(ground.x * prototype->noiseSpread, ground.z * prototype->noiseSpread) +
                                     0.69f) /
                                    1.483f;
                    const ColorRGBA tint = prototype->dryColor * (1.0f - t) + prototype->healthyColor * t;
                    const ColorRGBABytes tintBytes(ColorByte(tint.r), ColorByte(tint.g), ColorByte(tint.b),
                                                   ColorByte(tint.a));
                    for (size_t j = 0; j < n; ++j)
                    {
                        terrainUvs[v + j] = Vector2f(u, w);
                        uvs[v + j] = prototype->uvs[j];
                        // Multiplying by tint + 1 and shifting by 8 avoids a division by 255 and
                        // keeps the ends exact: a tint of 255 leaves 160 at 160, and a tint of 0
                        // gives 0.
                        const ColorRGBABytes& own = prototype->colors[j];
                        colors[v + j] = ColorRGBABytes(static_cast<uint8_t>((own.r * (tintBytes.r + 1)) >> 8),
                                                       static_cast<uint8_t>((own.g * (tintBytes.g + 1)) >> 8),
                                                       static_cast<uint8_t>((own.b * (tintBytes.b + 1)) >> 8),
                                                       static_cast<uint8_t>((own.a * (tintBytes.a + 1)) >> 8));
                    }
                    if (renderMode == 0)
                    {
                        const float h = prototype->minHeight + (prototype->maxHeight - prototype->minHeight) * t;
                        // Half the blended width, because the corners lie to both sides of the
                        // ground point. Widths of 1 and 2 at t 0.5 give 0.75.
                        const float hw = 0.5f * prototype->minWidth + 0.5f * (prototype->maxWidth - prototype->minWidth) * t;
                        largestHeight = std::max(largestHeight, h);
                        largestHalfWidth = std::max(largestHalfWidth, hw);
                        // Billboards: the corner in the tangent, expanded towards the camera by the shader.
                        const Vector4f corners[4] = {{-hw, 0, 0, 0}, {-hw, h, 0, 0}, {hw, h, 0, 0}, {hw, 0, 0, 0}};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, w);
                        for (size_t j = 0; j < n; ++j)
                        {
                            // Every vertex of a billboard sits on the same ground point, so the
                            // mesh has no area until the tangents are applied. That is why the
                            // bounds are enlarged at the end.
                            positions[v + j] = ground;
                            // The corner order matches the built-in quad: bottom left, top left,
                            // top right, bottom right. For a prototype with more vertices it
                            // repeats every four.
                            tangents[v + j] = corners[j & 3];
                            normals[v + j] = normal;
                        }
                    }
                    else
                    {
                        // A turn about the vertical axis alone, written directly as a quaternion
                        // from the half angle.
                        const float angle = m_Random.NextFloat() * 6.2831850f;
                        const Quaternionf rotation(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
                        const float width = prototype->minWidth * (1.0f - t) + prototype->maxWidth * t;
                        const float height = prototype->minHeight * (1.0f - t) + prototype->maxHeight * t;
                        Matrix4x4f placement;
                        // Width scales both x and z, so the footprint keeps its proportions while
                        // the height varies on its own.
                        placement.SetTRS(ground, rotation, Vector3f(width, height, width));
                        const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, w);
                        for (size_t j = 0; j < n; ++j)
                        {
                            positions[v + j] = placement.MultiplyPoint3(prototype->vertices[j]);
                            // The built-in quad has no normals of its own: it stands upright.
                            const Vector3f own = j < prototype->normals.size() ? prototype->normals[j] : Vector3f(0, 1, 0);
                            // Mode 2 takes the normal of the ground below, so an instance is lit
                            // like the terrain it stands on. Otherwise the prototype's own normal
                            // turns with the instance.
                            normals[v + j] = renderMode == 2 ? terrainNormal : RotateVectorByQuat(rotation, own);
                        }
                    }
                    // The prototype's indices are relative to its own first vertex, so v has to be
                    // added before it moves on to the next instance.
                    for (UInt16 e : prototype->triangles)
                        indices[i++] = static_cast<UInt16>(e + v);
                    v += n;
                }
            }
    }
    mesh.Clear(true);
    const uint32_t count = static_cast<uint32_t>(v);
    mesh.SetVertices(positions.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUv(0, uvs.data(), count);
    mesh.SetUv(1, terrainUvs.data(), count);
    if (renderMode == 0)
        mesh.SetTangents(tangents.data(), count);
    mesh.SetIndicesComplex(indices.data(), static_cast<uint32_t>(i), 0, kPrimitiveTriangles, kIndicesAre16Bit);
    mesh.RecalculateBounds();
    if (renderMode == 0)
    {
        // The billboards grow out of their ground points.
        AABB bounds = mesh.GetBounds();
        // The recalculated box holds just the ground points. Raising the centre by half the height
        // and growing the extent by the same half leaves the bottom in place and lifts the top by
        // the full height. Sideways the box grows by the larger of half width and height.
        const float reach = std::max(largestHalfWidth, largestHeight);
        bounds.m_Extent += Vector3f(reach, largestHeight * 0.5f, reach);
        bounds.m_Center.y += largestHeight * 0.5f;
        mesh.SetBounds(bounds);
    }
}

Mesh* DetailDatabase::BuildPatchMesh(int x, int y, const Vector3f& size, int renderMode, float density)
{
    // Counted first, so a patch with nothing to draw creates no Mesh object. x and y must lie
    // inside the grid.
    const PatchGeometrySize needed =
        CountPatchGeometry(m_Patches[static_cast<size_t>(x + y * m_PatchCount)], renderMode, density);
    if (needed.vertices == 0 || needed.indices == 0)
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemTerrain, kCreateObjectDefault));
    if (!mesh)
        return nullptr;
    mesh->ResetDefaults();
    mesh->OnLoaded(kLoadModeCreatedByCode);
    mesh->SetHideFlags(13);
    GeneratePatchMesh(*mesh, x, y, size, renderMode, density, needed);
    return mesh;
}

// Patches are left alone, and their layers name prototypes by position. A reordered list changes
// what existing layers draw, and layers past the end of a shorter list are skipped when meshes are
// built.
void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    // Done before the users are told, so that whatever they rebuild uses the new geometry and
    // atlas.
    RefreshPrototypes();
    m_TerrainData->UpdateUsers(kRebuildAll);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}

// Tests run from the layout inwards, each resting on the one before, and stop at the first failing
// patch. badField then points to a string literal, which needs no freeing, and stays null on
// success.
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
        // Every listed layer needs its full block: 3 layers at 16 samples a side make 3 * 256 =
        // 768 counts. The offsets used elsewhere are computed without a further check and depend
        // on this.
        if (!badField && patch.numberOfObjects.size() != patch.layerIndices.size() * samples)
            badField = "numberOfObjects";
    }
    if (!badField)
        return true;
    // With a patch count of 0, later edits stop at ReportIfNoPatches. m_PatchSamples and the tree
    // lists keep what was read.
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
// Listed in the order of the vertices. The two ground corners have alpha 0, and since the tint is
// multiplied in, they keep it in the patch mesh whatever the tint is.
const ColorRGBABytes kQuadColors[4] = {
    {160, 160, 160, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {160, 160, 160, 0}};
const UInt16 kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// The device limit wins when it is below the fixed cap.
int LargestAtlas()
{
    return std::min(kLargestAtlas, gGraphicsCaps.maxTextureSize);
}

// Changes the coordinates in place, so it may run once per rebuild; a second pass would shrink
// them into the rectangle again. In a rectangle at x 0.5 with width 0.25, a u of 1 becomes 0.75.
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
    // All the tests come before the first write to the prototype, so a false return leaves it as
    // it was and the caller clears it.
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
    // Filled with a default first, so a mesh without this channel still has one entry per vertex.
    // The fill loop reads a colour for each vertex.
    prototype.colors.assign(count, ColorRGBABytes(255, 255, 255, 255));
    if (mesh->GetAvailableChannels() & (1u << kShaderChannelColor))
        mesh->GetColors32(prototype.colors.data());
    prototype.normals.assign(count, Vector3f(0.0f, 1.0f, 0.0f));
    if (mesh->GetAvailableChannels() & (1u << kShaderChannelNormal))
        mesh->GetNormals(prototype.normals.data());
    prototype.uvs.resize(count);
    mesh->GetUv(0, prototype.uvs.data());
    // Narrowed to 16 bits. A mesh whose indices do not fit has more vertices than the patch budget
    // of 50000, so the division there gives it 0 instances and the cut indices are not used.
    prototype.triangles.assign(triangles.begin(), triangles.end());
    // Null when the material has no such texture or it is not a Texture2D. The geometry is kept
    // all the same.
    texture = dynamic_cast<Texture2D*>(material->GetTexture(FastPropertyName("_MainTex")));
    return true;
}

// Each prototype's geometry, and the texture it draws with (null for one that draws nothing).
std::vector<Texture2D*> BuildPrototypeGeometry(std::vector<DetailPrototype>& prototypes)
{
    // One entry per prototype, in the same order and with nulls kept, because atlas rectangles are
    // matched to prototypes by position.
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
        // Empty vertices are the mark by which LayerPrototype skips a prototype, so leftovers of
        // an earlier build have to go.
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

// The flag starts out set, so the first call builds the geometry.
void DetailDatabase::UpdatePrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::RefreshPrototypes()
{
    // Rebuilt on every refresh, because the remapping below overwrites the coordinates and has to
    // start from the prototype's own.
    std::vector<Texture2D*> textures = BuildPrototypeGeometry(m_DetailPrototypes);
    Texture2D* atlas = m_AtlasTexture.Get();
    // An atlas that exists but is not registered is one made by PackPreloadedAtlas. Registering it
    // means this path is taken once; the next refresh finds it registered and packs anew.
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
        // If no atlas can be made, the prototypes keep their geometry with coordinates that are
        // not remapped.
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
    // References are resolved through the thread-safe lookup by instance ID, since this runs on
    // the loading thread.
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        auto* texture = dynamic_cast<Texture2D*>(Object::InstanceIdToObjectThreadSafe(reference.GetInstanceID()));
        // One missing texture ends the attempt before anything is stored, and RefreshPrototypes
        // then packs an atlas itself.
        if (!texture)
            return;
        textures.push_back(texture);
    }
    // Left unregistered, which is how RefreshPrototypes recognises it later.
    Texture2D* atlas = m_AtlasTexture.MakeUnregistered();
    if (!atlas)
        return;
    atlas->OnLoadedOnWorkerThread();
    m_AtlasRects.assign(textures.size(), Rectf());
    SetAtlasColorSpace(*atlas, textures);
    PackTextures(*atlas, LargestAtlas(), static_cast<int>(textures.size()), textures.data(), m_AtlasRects.data(), 0,
                 false, false);
}
