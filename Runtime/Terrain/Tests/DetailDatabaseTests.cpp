/*
 * Exercises the detail database in three stages: prototypes turned into geometry with their
 * textures packed in an atlas, instance counts written and read by rectangles of cells, and patch
 * meshes made from both. The patch mesh fixture derives from the prototype fixture and so shares
 * its database pointer and its mesh objects, while the counts fixture stands apart and works with
 * default prototypes. Results are judged by the data read back, by the change flags a probe on the
 * terrain received, and by the messages in the log.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "TerrainFixture.h"

// Holds the database of a fresh terrain and makes the game objects that mesh prototypes point at.
// The patch mesh tests inherit it, so a change to SetUp or MeshObject reaches them too.
class DetailPrototypeTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        // Announced before the base set-up and the terrain, so the classes are known by the time
        // MeshObject asks for components by class name.
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceShaderClasses();
        TerrainTest::SetUp();
        // Points into the terrain data, which keeps ownership. Each test gets a terrain of its
        // own, so edits to the prototypes do not carry over.
        m_Details = &NewTerrain()->GetDetailDatabase();
    }

    // A game object drawing a triangle mesh (with texture coordinates, without normals) through a
    // renderer of the given number of materials (without shaders, so without textures).
    Orvun::GameObject& MeshObject(int materials, bool withUvs = true)
    {
        // The null ends the list of component names. Each call makes a separate object, mesh and
        // set of materials.
        Orvun::GameObject* object = Orvun::CreateGameObject("Stone", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
        const uint32_t indices[3] = {0, 2, 1};
        mesh->SetVertices(positions, 3);
        // Leaving the coordinates out is all that separates a usable mesh from the one the tests
        // expect to be refused.
        if (withUvs)
            mesh->SetUv(0, uvs, 3);
        mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
        object->QueryComponent<MeshFilter>()->SetSharedMeshObject(mesh);
        auto* renderer = static_cast<MeshRenderer*>(object->GetComponent(MeshRenderer::kClassID));
        // The slots are made first because the loop fills them by index.
        renderer->SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
        {
            Orvun::Material* material = Create<Orvun::Material>();
            renderer->SetMaterial(PPtr<Orvun::Material>(material), i);
        }
        return *object;
    }

    DetailDatabase* m_Details = nullptr;
};

TEST_F(DetailPrototypeTest, AQuadPrototypeTakesTheBuiltInQuadWithItsUvsInTheAtlas)
{
    DetailPrototype quad;
    quad.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(10, 200, 30, 255)));
    DetailPrototype other = quad;
    other.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(250, 0, 0, 255)));
    m_Details->GetDetailPrototypes() = {quad, other};
    ASSERT_TRUE(m_Details->ArePrototypesDirty());
    m_Details->UpdatePrototypesIfDirty();
    EXPECT_FALSE(m_Details->ArePrototypesDirty());

    const DetailPrototype& built = m_Details->GetDetailPrototypes()[0];
    ASSERT_EQ(built.vertices.size(), 4u);
    EXPECT_EQ(built.vertices[1], Vector3f(-0.5f, 1.0f, 0.0f));
    EXPECT_EQ(built.colors[0], ColorRGBABytes(160, 160, 160, 0));
    EXPECT_EQ(built.colors[2], ColorRGBABytes(255, 255, 255, 255));
    // The two triangles share the diagonal from 0 to 2, which makes those corners opposite ones.
    // The uv checks below rely on this to find a rectangle's middle and width.
    EXPECT_EQ(built.triangles, (std::vector<UInt16>{0, 1, 2, 2, 3, 0}));
    EXPECT_TRUE(built.normals.empty());

    Texture2D* atlas = m_Details->GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    // Each quad's corners name its own texture's colour in the atlas.
    for (int p = 0; p < 2; ++p)
    {
        SCOPED_TRACE(p);
        const DetailPrototype& prototype = m_Details->GetDetailPrototypes()[p];
        const Vector2f middle = (prototype.uvs[0] + prototype.uvs[2]) * 0.5f;
        EXPECT_LT(prototype.uvs[2].x - prototype.uvs[0].x, 1.0f);
        std::vector<ColorRGBABytes> pixels(static_cast<size_t>(atlas->ImageWidth()) * atlas->ImageHeight());
        atlas->GetPixels32(0, pixels.data());
        // Each coordinate is cut to a whole texel before the index is formed. Multiplying an uncut
        // row by the width would shift the column: row 8.5 in an atlas 32 wide would give 272
        // instead of 256, 16 texels off.
        const ColorRGBABytes texel = pixels[static_cast<size_t>(middle.y * atlas->ImageHeight()) * atlas->ImageWidth() +
                                            static_cast<size_t>(middle.x * atlas->ImageWidth())];
        // Both sources are solid colours and the sample lies in the middle of its rectangle, away
        // from the neighbour, so the exact value is expected. Red alone tells the two apart.
        EXPECT_EQ(texel.r, p == 0 ? 10 : 250);
    }
    // A second refresh repacks the same atlas.
    m_Details->RefreshPrototypes();
    // The object must stay the same across refreshes, so a pointer to the atlas taken earlier
    // still names it.
    EXPECT_EQ(m_Details->GetAtlasTexture(), atlas);
}

TEST_F(DetailPrototypeTest, AMeshPrototypeTakesItsMeshOnlyWhenEveryPartIsThere)
{
    DetailPrototype stone;
    stone.usePrototypeMesh = 1;
    stone.prototype = PPtr<Orvun::GameObject>(&MeshObject(1));
    // Copied from the good prototype, as are the next two, so each differs from it in its game
    // object alone and a failure points at one missing part.
    DetailPrototype twoMaterials = stone;
    twoMaterials.prototype = PPtr<Orvun::GameObject>(&MeshObject(2));
    DetailPrototype noUvs = stone;
    noUvs.prototype = PPtr<Orvun::GameObject>(&MeshObject(1, false));
    DetailPrototype noObject = stone;
    noObject.prototype = PPtr<Orvun::GameObject>();
    DetailPrototype quadWithoutTexture;
    m_Details->GetDetailPrototypes() = {stone, twoMaterials, noUvs, noObject, quadWithoutTexture};
    // A prototype that drew before and now lacks a part draws nothing, its normals kept.
    for (size_t i = 1; i < 5; ++i)
    {
        // Planted so that an empty list afterwards proves the refresh cleared it; a prototype that
        // was merely skipped would still hold this vertex.
        m_Details->GetDetailPrototypes()[i].vertices = {Vector3f(9, 9, 9)};
        m_Details->GetDetailPrototypes()[i].normals = {Vector3f(0, 0, 1)};
    }
    m_Details->RefreshPrototypes();

    const DetailPrototype& built = m_Details->GetDetailPrototypes()[0];
    EXPECT_EQ(built.vertices, (std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}));
    // The mesh's own index order has to survive, since swapping two corners would turn the
    // triangle's face round.
    EXPECT_EQ(built.triangles, (std::vector<UInt16>{0, 2, 1}));
    // No normals in the mesh: up; no colours: white.
    EXPECT_EQ(built.normals, std::vector<Vector3f>(3, Vector3f(0, 1, 0)));
    EXPECT_EQ(built.colors, std::vector<ColorRGBABytes>(3, ColorRGBABytes(255, 255, 255, 255)));
    // Without a texture its place in the atlas is empty.
    EXPECT_EQ(built.uvs, std::vector<Vector2f>(3, Vector2f(0, 0)));
    for (size_t i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const DetailPrototype& nothing = m_Details->GetDetailPrototypes()[i];
        EXPECT_TRUE(nothing.vertices.empty());
        EXPECT_TRUE(nothing.triangles.empty());
        EXPECT_EQ(nothing.normals.size(), 1u);
    }
    // Missing parts are dropped silently: any message logged during the test is a failure,
    // reported with its text.
    for (const auto& entry : m_Log.Entries())
        ADD_FAILURE() << entry.text;
}

TEST_F(DetailPrototypeTest, APreloadedAtlasOfAnotherLengthIsPackedAgain)
{
    DetailPrototype quad;
    quad.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(10, 200, 30, 255)));
    DetailPrototype other = quad;
    other.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(250, 0, 0, 255)));
    m_Details->GetDetailPrototypes() = {quad, other};
    // One preloaded texture for two prototypes: its single rectangle cannot serve the second.
    m_Details->GetPreloadTextureAtlasData() = {quad.prototypeTexture};
    // Packs from the preload list alone, which gives one rectangle for two prototypes. The refresh
    // has to notice the difference in length before it gives out rectangles by index.
    m_Details->PackPreloadedAtlas();
    ASSERT_EQ(m_Details->GetAtlasRects().size(), 1u);
    m_Details->RefreshPrototypes();
    Texture2D* atlas = m_Details->GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // A nonzero ID shows that the atlas is registered once the refresh is over, even though
    // packing had already begun from preloaded textures.
    EXPECT_NE(atlas->GetInstanceID(), 0);
    const std::vector<Vector2f>& first = m_Details->GetDetailPrototypes()[0].uvs;
    const std::vector<Vector2f>& second = m_Details->GetDetailPrototypes()[1].uvs;
    ASSERT_EQ(second.size(), 4u);
    EXPECT_NE(first[0], second[0]) << "each prototype has a rectangle of its own";
    EXPECT_LT(second[2].x - second[0].x, 1.0f) << "the second quad's uvs lie in the atlas";
}

// Counts edited by rectangles of cells over a terrain of 4 x 4 patches of 8 samples.
class DetailLayersTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        m_Terrain = NewTerrain();
        m_Details = &m_Terrain->GetDetailDatabase();
        // Default prototypes are enough here: counts are kept by index, and these tests only need
        // 0 to 2 to be valid.
        m_Details->GetDetailPrototypes().resize(3);
        m_Details->SetDetailResolution(32, 8);
        NewUser(*m_Terrain, "User");
        // The list is static and outlives a test, so it is emptied last, after the steps above
        // that might have added to it.
        TerrainUserProbe::s_Received.clear();
        m_Log.Clear();
    }

    // The whole terrain's counts of the prototype, row by row.
    std::vector<int> Layer(int prototype) const
    {
        // Cell (x, y) is at y * 32 + x, so 10 * 32 + 9 in the tests below means column 9 of row
        // 10.
        std::vector<int> counts(32 * 32, 0);
        m_Details->GetLayer(0, 0, 32, 32, prototype, counts.data());
        return counts;
    }

    std::vector<int> Supported(int xBase, int yBase, int width, int height) const
    {
        // The first call has no buffer and only returns the number of layers; the second fills a
        // list of that size. Nothing may change the counts between them.
        std::vector<int> found(static_cast<size_t>(m_Details->GetSupportedLayers(xBase, yBase, width, height, nullptr)));
        m_Details->GetSupportedLayers(xBase, yBase, width, height, found.data());
        return found;
    }

    TerrainData* m_Terrain = nullptr;
    DetailDatabase* m_Details = nullptr;
};

TEST_F(DetailLayersTest, TheResolutionSetsPatchesAndSamples)
{
    // The patch count divides by the value asked for, while the samples are that value after
    // clamping. So 1024 at 4 gives 256 patches yet 8 samples each, 1024 at 2000 gives 0 patches
    // with 1000 samples, and 5 at 16 rounds down to 0 patches.
    const struct
    {
        int resolution, perPatch, patches, samples;
    } cases[] = {{1024, 16, 64, 16}, {1024, 4, 256, 8}, {1024, 2000, 0, 1000}, {5, 16, 0, 16}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.perPatch);
        m_Details->SetDetailResolution(row.resolution, row.perPatch);
        EXPECT_EQ(m_Details->GetPatchCount(), row.patches);
        EXPECT_EQ(m_Details->GetPatchSamples(), row.samples);
        EXPECT_EQ(m_Details->GetPatches().size(), static_cast<size_t>(row.patches) * row.patches);
    }
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    // The last row of the table left 0 patches, so the write and the read that follow must each
    // log once, making two messages in all.
    const int one = 1;
    m_Details->SetLayers(0, 0, 1, 1, 0, &one);
    EXPECT_EQ(m_Log.Count("Terrain has zero detail resolution"), 1);
    EXPECT_EQ(m_Details->GetSupportedLayers(0, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(m_Log.Count("Terrain has zero detail resolution"), 2);
    // The probe has not been emptied since SetUp, so this covers the four changes of resolution as
    // well as the refused write.
    EXPECT_TRUE(ReceivedFlags().empty()) << "no change announced";

    // A per-patch value of 0 or less would divide by it: refused, the layout kept.
    m_Details->SetDetailResolution(64, 16);
    m_Log.Clear();
    for (int perPatch : {0, -8})
    {
        m_Details->SetDetailResolution(64, perPatch);
        // 4 and 16 come from the accepted call, 64 / 16. Neither is 0, so a refused call that
        // reset the layout would show up here.
        EXPECT_EQ(m_Details->GetPatchCount(), 4);
        EXPECT_EQ(m_Details->GetPatchSamples(), 16);
    }
    EXPECT_EQ(m_Log.Count("The detail resolution per patch must be above 0"), 2) << m_Log.AllText();
}

TEST_F(DetailLayersTest, CountsAreClampedAndAnAllZeroLayerLeavesItsPatch)
{
    // One value for each case: above the largest count, below zero, in range, and a plain zero. As
    // the rectangle is 2 wide, the 7 is the first cell of its second row.
    const std::vector<int> values = {300, -5, 7, 0};
    m_Details->SetLayers(9, 9, 2, 2, 1, values.data());
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{kDetailsChanged});
    const std::vector<int> counts = Layer(1);
    EXPECT_EQ(counts[9 * 32 + 9], 255);
    EXPECT_EQ(counts[9 * 32 + 10], 0);
    EXPECT_EQ(counts[10 * 32 + 9], 7);
    // Only the 255 and the 7 remain, so 1022 of the 1024 cells are zero and no neighbouring cell
    // was touched.
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 32 * 32 - 2);
    EXPECT_FALSE(m_Details->IsPatchEmpty(1, 1));
    EXPECT_FALSE(m_Details->IsPatchDirty(1, 1)) << "dirty only during the announcement";
    EXPECT_EQ(Supported(0, 0, 32, 32), std::vector<int>{1});

    // A second layer in the same patch, then the first cleared: the second moves down intact.
    const int two = 2;
    m_Details->SetLayers(12, 12, 1, 1, 2, &two);
    const std::vector<int> zeros(4, 0);
    // These four cells held all of prototype 1's counts, so zeroing them empties its layer, while
    // prototype 2 keeps its count at (12, 12) in the same patch, since 9 / 8 and 12 / 8 are both
    // 1.
    m_Details->SetLayers(9, 9, 2, 2, 1, zeros.data());
    EXPECT_EQ(Supported(8, 8, 8, 8), std::vector<int>{2});
    EXPECT_EQ(Layer(2)[12 * 32 + 12], 2);
    // Covers the whole patch, 8 x 8 cells, so its last layer goes and the patch counts as empty
    // again.
    std::vector<int> cleared(64, 0);
    m_Details->SetLayers(8, 8, 8, 8, 2, cleared.data());
    EXPECT_TRUE(m_Details->IsPatchEmpty(1, 1));
    EXPECT_TRUE(Supported(0, 0, 32, 32).empty());
}

TEST_F(DetailLayersTest, RectanglesAreClippedToTheTerrain)
{
    // Starting at (-2, -1): the caller's first two columns and first row lie off the terrain.
    std::vector<int> values(4 * 3);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>(i) + 1;
    m_Details->SetLayers(-2, -1, 4, 3, 0, values.data());
    std::vector<int> counts = Layer(0);
    // The source keeps its own row length of 4 after clipping. The first cell on the terrain is
    // row 1, column 2 of the input, index 1 * 4 + 2 = 6, and holds 7; the next row starts at index
    // 10 and holds 11.
    EXPECT_EQ(counts[0], 7);
    EXPECT_EQ(counts[1], 8);
    EXPECT_EQ(counts[32], 11);
    EXPECT_EQ(counts[33], 12);
    EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), 32 * 32 - 4);

    // Reaching past the far corner: clipped.
    std::vector<int> far(5 * 5, 9);
    m_Details->SetLayers(30, 30, 5, 5, 0, far.data());
    counts = Layer(0);
    EXPECT_EQ(counts[31 * 32 + 31], 9);
    EXPECT_EQ(counts[30 * 32 + 30], 9);
    // Filled with -1, which no stored count can be, so cells the read leaves alone can be told
    // from cells read as 0. Column 2 of the rectangle is x = 32, the first one outside.
    std::vector<int> read(5 * 5, -1);
    m_Details->GetLayer(30, 30, 5, 5, 0, read.data());
    EXPECT_EQ(read[0], 9);
    EXPECT_EQ(read[2], -1) << "cells off the terrain are not written";

    // Starting at or past the far edge, or of width 0: no cell, though the change is announced.
    TerrainUserProbe::s_Received.clear();
    const int one = 1;
    for (const auto& start : {std::pair<int, int>{32, 0}, {0, 40}, {5, 5}})
    {
        // (5, 5) lies on the terrain, so there it is the width of 0 that leaves no cell; the other
        // two starts are one cell wide but beyond column or row 31.
        const int width = start.first == 5 ? 0 : 1;
        m_Details->SetLayers(start.first, start.second, width, 1, 1, &one);
        EXPECT_EQ(m_Details->GetSupportedLayers(start.first, start.second, width, 1, nullptr), 0);
    }
    // Index 1 is missing from the list, so writes that reached no cell added no layer for it.
    EXPECT_EQ(Supported(0, 0, 32, 32), std::vector<int>{0});
    EXPECT_EQ(ReceivedFlags(), (std::vector<int>{kDetailsChanged, kDetailsChanged, kDetailsChanged}));
}

TEST_F(DetailLayersTest, IndicesPastTheListAreRefusedOrSkipped)
{
    const int one = 1;
    // With three prototypes, 3 is the first index past the end and -1 the first below the start.
    for (int index : {3, -1})
        m_Details->SetLayers(0, 0, 1, 1, index, &one);
    EXPECT_EQ(m_Log.Count("Detail index out of bounds in DetailDatabase.SetLayers"), 2);
    // The refusal comes before the announcement, unlike a rectangle clipped to nothing, which is
    // still announced.
    EXPECT_TRUE(ReceivedFlags().empty());

    // Both counts go into patch (0, 0), so that one patch holds a layer whose index goes out of
    // range and one whose index stays valid.
    m_Details->SetLayers(0, 0, 1, 1, 2, &one);
    m_Details->SetLayers(1, 0, 1, 1, 0, &one);
    TerrainUserProbe::s_Received.clear();
    // A shorter list leaves index 2 in the patch: no longer reported.
    m_Details->SetDetailPrototypes(std::vector<DetailPrototype>(2));
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{kRebuildAll});
    // Setting the list refreshes the prototypes at once, so no separate update is needed. The
    // patch mesh fixture depends on this.
    EXPECT_FALSE(m_Details->ArePrototypesDirty());
    EXPECT_EQ(Supported(0, 0, 32, 32), std::vector<int>{0});
    // Reading by index does not check it against the list: GetLayer still finds the layer that
    // GetSupportedLayers leaves out.
    EXPECT_EQ(Layer(2)[0], 1) << "the counts stay in the patch";

    m_Details->RemoveDetailPrototype(0);
    EXPECT_EQ(m_Log.Count("only implemented in editor"), 1);
    // Here removal only logs a message; the list keeps both entries.
    EXPECT_EQ(m_Details->GetDetailPrototypes().size(), 2u);
}

// Patch meshes of 2 x 2 patches of 8 samples over a 32 x 32 terrain, of quad prototypes.
class DetailPatchMeshTest : public DetailPrototypeTest
{
protected:
    void SetUp() override
    {
        DetailPrototypeTest::SetUp();
        m_Details->GetTerrainData()->GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
        // 16 cells a side over 32 units make each cell 2 units wide, and 16 / 8 gives 2 patches a
        // side.
        m_Details->SetDetailResolution(16, 8);
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(10, 200, 30, 255)));
        // The grass keeps the default render mode, which the tests count as mode 2. The copy
        // differs only in using mode 0, so each mode selects exactly one of the two prototypes.
        DetailPrototype billboard = grass;
        billboard.renderMode = 0;
        m_Details->SetDetailPrototypes({grass, billboard});
    }

    // Every cell of patch (0, 0) holds the count for the prototype.
    void Fill(int prototype, int count)
    {
        const std::vector<int> counts(64, count);
        m_Details->SetLayers(0, 0, 8, 8, prototype, counts.data());
    }

    PatchGeometrySize Count(int mode, float density) const
    {
        // Counts the patch that Fill writes, without building a mesh.
        return m_Details->CountPatchGeometry(m_Details->GetPatches()[0], mode, density);
    }
};

TEST_F(DetailPatchMeshTest, DensityScalesTheInstancesThroughTheDitherMatrix)
{
    Fill(0, 1);
    // One quad in each of 64 cells, with 4 vertices and 6 indices to a quad: 256 and 384.
    EXPECT_EQ(Count(2, 1.0f).vertices, 64 * 4);
    EXPECT_EQ(Count(2, 1.0f).indices, 64 * 6);
    EXPECT_EQ(Count(2, 0.0f).vertices, 0);
    // Half density: the cells whose dither value is 33 or more, 32 of the 64.
    EXPECT_EQ(Count(2, 0.5f).vertices, 32 * 4);
    EXPECT_EQ(Count(0, 1.0f).vertices, 0) << "another render mode";
    // No geometry gives a null mesh rather than an empty one, so callers have to check the result.
    EXPECT_EQ(m_Details->BuildPatchMesh(0, 0, Vector3f(32, 10, 32), 2, 0.0f), nullptr);
    EXPECT_EQ(m_Details->BuildPatchMesh(1, 1, Vector3f(32, 10, 32), 2, 1.0f), nullptr) << "an empty patch";

    Fill(0, 3);
    EXPECT_EQ(Count(2, 1.0f).vertices, 3 * 64 * 4);
    // The last two arguments choose the dither entry. The whole part of count times density is
    // kept and the entry decides the fraction: 3 at 0.5 is 1.5, which becomes 1 at dither 1 and 2
    // at dither 49.
    EXPECT_EQ(DetailDatabase::CellInstances(1, 0.5f, 0, 0), 0) << "dither 1";
    EXPECT_EQ(DetailDatabase::CellInstances(1, 0.5f, 0, 1), 1) << "dither 49";
    EXPECT_EQ(DetailDatabase::CellInstances(3, 0.5f, 0, 0), 1) << "1.5 rounded down";
    EXPECT_EQ(DetailDatabase::CellInstances(3, 0.5f, 0, 1), 2) << "1.5 rounded up";
}

TEST_F(DetailPatchMeshTest, APatchStaysWithinTheVertexBudget)
{
    // 255 in every cell: 16320 quads want 65280 vertices; the first layer fills 50000, the
    // billboard layer of the other mode is counted apart.
    Fill(0, 255);
    // Must not use up any of the budget of mode 2, although both layers lie in the same patch.
    Fill(1, 255);
    EXPECT_EQ(Count(2, 1.0f).vertices, DetailDatabase::kPatchVertexBudget);
    // The budget holds 50000 / 4 = 12500 whole quads, so 75000 indices, and no quad is cut in
    // half.
    EXPECT_EQ(Count(2, 1.0f).indices, DetailDatabase::kPatchVertexBudget / 4 * 6);
    Mesh* mesh = m_Details->BuildPatchMesh(0, 0, Vector3f(32, 10, 32), 2, 1.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), static_cast<uint32_t>(DetailDatabase::kPatchVertexBudget));
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), static_cast<size_t>(DetailDatabase::kPatchVertexBudget / 4 * 6));
    // The highest index is the last vertex, 49999: the indices reach every part of the buffer and
    // none points past it.
    EXPECT_EQ(*std::max_element(triangles.begin(), triangles.end()), DetailDatabase::kPatchVertexBudget - 1);
    // The mesh belongs to the caller, so each test destroys what it built.
    DestroyAndDeleteObject(mesh);
}

TEST_F(DetailPatchMeshTest, APatchMeshStandsOnItsCellsAndIsTheSameEveryTime)
{
    Fill(0, 2);
    const Vector3f size(32, 10, 32);
    Mesh* first = m_Details->BuildPatchMesh(0, 0, size, 2, 1.0f);
    Mesh* second = m_Details->BuildPatchMesh(0, 0, size, 2, 1.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetHideFlags(), 13);
    ASSERT_EQ(first->GetVertexCount(), 2u * 64 * 4);
    std::vector<Vector3f> positions(first->GetVertexCount()), again(first->GetVertexCount());
    std::vector<ColorRGBABytes> colors(first->GetVertexCount()), colorsAgain(first->GetVertexCount());
    std::vector<Vector2f> terrainUvs(first->GetVertexCount());
    first->GetVertices(positions.data());
    second->GetVertices(again.data());
    first->GetColors32(colors.data());
    second->GetColors32(colorsAgain.data());
    first->GetUv(1, terrainUvs.data());
    // Compared exactly, without a tolerance: a patch built again from the same counts must put its
    // details back in the same places with the same colours.
    EXPECT_EQ(positions, again);
    EXPECT_EQ(colors, colorsAgain);
    // Each quad's second uvs lie in the patch (the first 8 of 16 cells a side), on the terrain's
    // surface under them; distinct instances lie apart.
    for (size_t q = 0; q < positions.size(); q += 4)
    {
        // The first corner stands for its quad, as the corners share one second uv; 8 of 16 cells
        // gives the upper limit of 0.5.
        const Vector2f at = terrainUvs[q];
        EXPECT_GE(at.x, 0.0f);
        EXPECT_LE(at.x, 0.5f);
        EXPECT_LE(at.y, 0.5f);
        EXPECT_EQ(terrainUvs[q + 3], at);
    }
    // With a count of 2, vertices 0 to 3 and 4 to 7 are the two quads of one cell, so equal values
    // would mean they cover each other.
    EXPECT_NE(terrainUvs[0], terrainUvs[4]) << "two instances of one cell stand apart";
    DestroyAndDeleteObject(first);
    DestroyAndDeleteObject(second);
}

TEST_F(DetailPatchMeshTest, BillboardsCarryTheirCornersAndGrowTheBounds)
{
    Fill(1, 1);
    Mesh* mesh = m_Details->BuildPatchMesh(0, 0, Vector3f(32, 10, 32), 0, 1.0f);
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    std::vector<Vector4f> tangents(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    mesh->GetTangents(tangents.data());
    EXPECT_EQ(positions[0], positions[2]) << "every vertex at the ground point";
    // The tangents carry each corner's offset from the ground point: x is negative on the left and
    // positive on the right, y is 0 at the foot and the billboard's height at the top. The
    // positions alone would give bounds without that height.
    EXPECT_LT(tangents[0].x, 0.0f);
    EXPECT_EQ(tangents[0].y, 0.0f);
    EXPECT_GT(tangents[1].y, 0.0f);
    EXPECT_GT(tangents[2].x, 0.0f);
    EXPECT_EQ(tangents[2].y, tangents[1].y);
    // Flat ground: the bounds reach above it by the tallest billboard.
    EXPECT_GE(mesh->GetBounds().GetMax().y, tangents[1].y);
    DestroyAndDeleteObject(mesh);
}

TEST_F(DetailPatchMeshTest, PrototypesWithoutGeometryDrawNothing)
{
    DetailPrototype bare;  // a quad without texture
    // These copies keep the default render mode, so mode 2 does select them and a null mesh cannot
    // come from asking for the wrong mode.
    DetailPrototype twoMaterials;
    twoMaterials.usePrototypeMesh = 1;
    twoMaterials.prototype = PPtr<Orvun::GameObject>(&MeshObject(2));
    DetailPrototype noUvs = twoMaterials;
    noUvs.prototype = PPtr<Orvun::GameObject>(&MeshObject(1, false));
    m_Details->SetDetailPrototypes({bare, twoMaterials, noUvs});
    for (int prototype = 0; prototype < 3; ++prototype)
    {
        SCOPED_TRACE(prototype);
        // Nonzero counts rule out an empty patch as the reason for null. Layers from earlier turns
        // stay, so the last turn builds from all three unusable prototypes together.
        Fill(prototype, 4);
        EXPECT_EQ(m_Details->BuildPatchMesh(0, 0, Vector3f(32, 10, 32), 2, 1.0f), nullptr);
    }
}
