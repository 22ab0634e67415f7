#pragma once
// The terrain's grass and detail objects: patches of per-layer counts, the detail prototypes and
// the waving-grass settings. Its stored block also carries the tree database's lists, reached
// through the link given at construction. Counts are edited by rectangles of cells over the whole
// terrain (patch count × samples a side), clipped to it. Patch meshes come with the detail
// renderer. Main thread only, except PackPreloadedAtlas.

#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Xorshift128.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/TerrainTexture.h"
#include "Runtime/Terrain/TerrainTransfer.h"

class Mesh;
class TerrainData;
class Texture2D;
class TreeDatabase;
namespace Orvun
{
class GameObject;
}

struct DetailPatch
{
    AABB bounds;
    AlignedBytes layerIndices;     // the prototypes present in this patch
    AlignedBytes numberOfObjects;  // samples² counts per present layer, in layerIndices' order
    bool dirty = false;            // run-time only

    DECLARE_SERIALIZE(DetailPatch)
};

struct DetailPrototype
{
    PPtr<Orvun::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBA healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBA dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;
    // Run-time geometry, rebuilt by RefreshPrototypes; uvs lie in the atlas.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBABytes> colors;
    std::vector<UInt16> triangles;

    DECLARE_SERIALIZE(DetailPrototype)
};

// The vertices and indices one patch's mesh of a render mode needs.
struct PatchGeometrySize
{
    int vertices = 0;
    int indices = 0;
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    TerrainData* GetTerrainData() const { return m_TerrainData; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "DetailDatabase"; }

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    std::vector<Vector3f>& GetRandomRotations() { return m_RandomRotations; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    void SetPatchLayout(int patchCount, int patchSamples);
    // resolution / perPatch patches (0..10000) of perPatch samples (8..1000), all empty; a
    // per-patch value of 0 or less, or patches that cannot be allocated, are refused with an error
    // and nothing changes.
    void SetDetailResolution(int resolution, int perPatch);
    void ResetDirtyDetails();
    bool IsPatchEmpty(int x, int y) const { return m_Patches[x + y * m_PatchCount].numberOfObjects.empty(); }
    bool IsPatchDirty(int x, int y) const { return m_Patches[x + y * m_PatchCount].dirty; }

    // The rectangle's prototype indices, ascending, into out (when given); their number. Indices
    // left in patches past the prototype list are not counted.
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const;
    // The counts of the prototype in the rectangle (width per row) into out; cells of patches
    // without it are not written.
    void GetLayer(int xBase, int yBase, int width, int height, int detailIndex, int* out) const;
    // Counts (clamped to 0..255) of the prototype in the rectangle; a layer left with only zeros
    // leaves its patch. The users hear kDetailsChanged while the changed patches are dirty.
    void SetLayers(int xBase, int yBase, int width, int height, int detailIndex, const int* in);
    void SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);

    // A patch mesh holds at most this many vertices, so its indices stay 16-bit.
    static constexpr int kPatchVertexBudget = 50000;
    // Instances of a cell of count 1..255 at density 0..1: the count scaled, rounded up or down by
    // the cell's place in an 8 x 8 dither matrix.
    static int CellInstances(int count, float density, int x, int y);
    PatchGeometrySize CountPatchGeometry(const DetailPatch& patch, int renderMode, float density) const;
    // Fills the mesh with exactly the counted geometry of patch (x, y); size is the terrain's.
    void GeneratePatchMesh(Mesh& mesh, int x, int y, const Vector3f& size, int renderMode, float density,
                           PatchGeometrySize capacity);
    // A new mesh owned by the caller (DestroyAndDeleteObject), null when the patch has nothing of
    // the render mode.
    Mesh* BuildPatchMesh(int x, int y, const Vector3f& size, int renderMode, float density);
    ColorRGBA& GetWavingGrassTint() { return m_WavingGrassTint; }
    float& GetWavingGrassStrength() { return m_WavingGrassStrength; }
    float& GetWavingGrassAmount() { return m_WavingGrassAmount; }
    float& GetWavingGrassSpeed() { return m_WavingGrassSpeed; }

    void SetPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    void UpdatePrototypesIfDirty();
    // Every prototype's geometry from its game object's mesh or as the built-in quad (nothing for
    // one that lacks a part), and their textures packed into the atlas: a preloaded atlas is
    // registered and uploaded as it was packed, else the atlas is (made and) packed anew.
    void RefreshPrototypes();
    // Loading thread: the preloaded textures packed into an atlas that has no instance ID and is
    // not uploaded; none when a reference does not resolve to a texture or an atlas exists.
    void PackPreloadedAtlas();
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture.Get(); }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }
    // After a read: true when the patches fit the stored layout and the layers; otherwise the
    // detail block is emptied (patches, prototypes, layout 0).
    bool CheckConsistency(const char*& badField);

private:
    // Calls visit(patch, patch x, patch y, cell x, cell y, index into the caller's array) for each
    // cell of the rectangle that lies on the terrain, patch rows first, cell rows first.
    template <class Visit>
    void ForEachCell(int xBase, int yBase, int width, int height, Visit visit) const;
    bool ReportIfNoPatches(int least) const;
    // The prototype drawn by local layer L of the patch in the render mode; null when the layer
    // names no prototype any more, another mode, or a prototype without geometry.
    const DetailPrototype* LayerPrototype(const DetailPatch& patch, size_t layer, int renderMode) const;

    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBA m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_AtlasRects;  // one per preloaded texture, in its order
    // Reseeded for every cell, so a patch mesh depends only on the counts.
    Xorshift128 m_Random;
    TerrainTexture m_AtlasTexture;
    bool m_PrototypesDirty = true;
};
