// A terrain's detail renderer for one camera over a real detail database on the recording device:
// its materials, the patch window around the camera, the two culling stages, what it hands the
// camera and with which properties, the trimming of its caches and the waving clock.

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "TreeFixture.h"

namespace
{
// Indexed by render mode: slot 0 serves billboards, 1 vertex-lit meshes, 2 grass quads. The tests
// look up names by mode, so the order must match the renderer's.
const char* const kDetailShaders[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                       "Hidden/TerrainEngine/Details/Vertexlit",
                                       "Hidden/TerrainEngine/Details/WavingDoublePass"};
const char* const kDetailProperties = "_MainTex (\"t\", 2D) = \"white\" {} _Cutoff (\"c\", Float) = 0.5";
}  // namespace

// SetUp registers shaders and a camera but no renderer. A test calls Layout, Look and
// MakeRenderer, then Pass, and reads the result through Drawn for the queued renderers and Keys
// for the cached patches.
class DetailRendererTest : public TreeDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base goes first because MakeShader, the shader mapper and the log all come from it.
        TreeDatabaseTest::SetUp();
        // Mode 0 is skipped when billboards are unsupported, so that the unsupported shader
        // registered below is the only one under that name.
        for (int mode = 0; mode < 3; ++mode)
            if (mode != 0 || BillboardsSupported())
                MakeShader(kDetailShaders[mode], kDetailProperties);
        if (!BillboardsSupported())
            MakeUnsupportedShader(kDetailShaders[0]);
        MakeShader("Diffuse", "_MainTex (\"t\", 2D) = \"white\" {}");
        Orvun::GameObject* viewer = Orvun::CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        m_Camera = viewer->QueryComponent<Camera>();
        // Far enough that the far plane cuts off nothing on these terrains. A patch that goes
        // missing was dropped by the distance handed to Render or by the sides of the view.
        m_Camera->SetFar(10000.0f);
        // Whatever the setup logged is dropped, so a test that checks the log sees only what the
        // renderer wrote.
        m_Log.Clear();
    }

    void TearDown() override
    {
        // The renderer goes while the terrain, camera and shaders it was built on still exist; the
        // base teardown comes after.
        m_Renderer.reset();
        TreeDatabaseTest::TearDown();
        CleanupIntermediateRendererPools();
    }

    // SetUp reads this through the virtual call, which reaches the override of a derived fixture
    // because the object is fully constructed by then. It could not be read that way from a
    // constructor.
    virtual bool BillboardsSupported() const { return true; }

    void MakeUnsupportedShader(const char* name)
    {
        // No sub-shader and no fallback: the error shader stands in.
        Shader* shader = Create<Shader>();
        shader->SetScriptText(std::string("Shader \"") + name + "\" { Properties { " + kDetailProperties +
                              " } Fallback Off }");
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
    }

    DetailDatabase& Details() { return m_Terrain->GetDetailDatabase(); }

    // patches² patches of perPatch cells a side over a terrain of the given size; one grass quad
    // prototype (mode 2) and one billboard prototype (mode 0), each count in every cell.
    void Layout(int patches, int perPatch, float size, int grass, int billboards)
    {
        // The patch edge in world units is size / patches: Layout(4, 8, 64) gives patches of 16
        // units with cells of 2, Layout(8, 8, 64) patches of 8 units with cells of 1.
        m_Terrain->GetHeightmap().SetSize(Vector3f(size, 20.0f, size));
        DetailPrototype quad;
        quad.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(40, 200, 40, 255)));
        // Equal minimum and maximum leave no spread in the size of the quads.
        quad.minWidth = quad.maxWidth = quad.minHeight = quad.maxHeight = 1.0f;
        DetailPrototype billboard = quad;
        billboard.renderMode = DetailRenderer::kBillboardMode;
        // The position in this list is the prototype number Paint takes: 0 is the quad, 1 the
        // billboard.
        Details().GetDetailPrototypes() = {quad, billboard};
        // The first argument counts cells along the whole side, 4 * 8 = 32 for Layout(4, 8, ...).
        // It has to be set before painting, since Paint addresses cells of this grid.
        Details().SetDetailResolution(patches * perPatch, perPatch);
        Paint(0, 0, patches * perPatch, grass, 0);
        Paint(0, 0, patches * perPatch, billboards, 1);
    }

    // Writes the same count into each cell of a square whose lower corner is cell (x, y). The
    // square must lie inside the detail grid.
    void Paint(int x, int y, int side, int count, int prototype)
    {
        const std::vector<int> counts(size_t(side * side), count);
        Details().SetLayers(x, y, side, side, prototype, counts.data());
    }

    // The lightmap index 3 is what the property test expects back from each queued renderer. Call
    // this after SetUp has made the shaders, because the materials are chosen on construction.
    void MakeRenderer() { m_Renderer.reset(new DetailRenderer(PPtr<TerrainData>(m_Terrain), Vector3f::zero, 3)); }

    // Looking down the z axis from the point, slightly downward.
    void Look(const Vector3f& position, const Vector3f& euler = Vector3f(20, 0, 0))
    {
        m_Camera->GetTransformComponent()->SetPosition(position);
        m_Camera->GetTransformComponent()->SetLocalEulerAngles(euler);
    }

    // One pass; the renderers it queued stay in Drawn() until the next pass.
    void Pass(float distance, float density = 1.0f)
    {
        // Emptied first so that Drawn() holds this pass alone. Pointers taken from an earlier
        // Drawn() are not to be used past this point.
        m_Camera->GetIntermediateRenderers().Clear();
        // The 5 is the layer, which the property test reads back from the renderers.
        m_Renderer->Render(*m_Camera, distance, 5, density);
    }

    // The cast is unchecked. It holds because the detail renderer is the only one that queues
    // anything on this camera, and it queues mesh renderers.
    std::vector<MeshIntermediateRenderer*> Drawn()
    {
        std::vector<MeshIntermediateRenderer*> drawn;
        const IntermediateRenderers& list = m_Camera->GetIntermediateRenderers();
        for (size_t i = 0; i < list.GetCount(); ++i)
            drawn.push_back(static_cast<MeshIntermediateRenderer*>(list.GetNodes()[i].renderer));
        return drawn;
    }

    // Keys come in the cache's own order, which the tests rely on being ascending. A key is x + z
    // * patches per side, so with 8 patches a side patch (3, 2) has key 19.
    std::vector<int> Keys(int mode) const
    {
        std::vector<int> keys;
        for (const auto& entry : m_Renderer->GetPatches(mode))
            keys.push_back(entry.first);
        return keys;
    }

    Camera* m_Camera = nullptr;
    std::unique_ptr<DetailRenderer> m_Renderer;
};

TEST_F(DetailRendererTest, EachModeGetsItsOwnShadersMaterialCutAtThreeEighths)
{
    MakeRenderer();
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        Orvun::Material* material = m_Renderer->GetMaterial(mode);
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(std::string(kDetailShaders[mode]), material->GetShader()->GetName());
        // The shader's own default is 0.5, so reading 0.375 shows that the renderer set the value
        // on the material.
        EXPECT_FLOAT_EQ(0.375f, material->GetFloat(FastPropertyName("_Cutoff")));
        EXPECT_EQ(13, material->GetHideFlags());
    }
}

TEST_F(DetailRendererTest, ADensityBelowZeroBuildsNothingAndOneAboveOneBuildsAsOne)
{
    Layout(4, 8, 64.0f, 2, 0);
    Look(Vector3f(32, 10, -10));
    MakeRenderer();
    Pass(80.0f, 1.0f);
    std::vector<int> full;
    for (const auto& entry : m_Renderer->GetPatches(DetailRenderer::kGrassMode))
        full.push_back(entry.second.mesh->GetVertexCount());
    // 4 x 4 patches, all inside the window at distance 80. The vertex counts taken here at density
    // 1 are the yardstick for the cases below.
    ASSERT_EQ(16u, full.size());
    EXPECT_GT(full[0], 0);

    const struct
    {
        const char* name;
        float density;
        // NaN is expected to behave like a density below zero: entries exist but hold no mesh.
        bool empty;
    } cases[] = {{"-1", -1.0f, true}, {"3", 3.0f, false}, {"NaN", NAN, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Patches are cached once built, so without this the next pass would reuse the meshes of
        // the previous density and the test would prove nothing.
        m_Renderer->ReleaseAllPatches();
        Pass(80.0f, c.density);
        std::vector<int> built;
        for (const auto& entry : m_Renderer->GetPatches(DetailRenderer::kGrassMode))
        {
            EXPECT_EQ(c.empty, entry.second.empty);
            // An empty entry is counted as 0 without touching its mesh, which may not exist.
            built.push_back(entry.second.empty ? 0 : entry.second.mesh->GetVertexCount());
        }
        // The comparison goes patch by patch, so density 3 must give each patch exactly the
        // vertices it had at density 1, not just the same total.
        EXPECT_EQ(c.empty ? std::vector<int>(16, 0) : full, built);
        EXPECT_EQ(c.empty, Drawn().empty());
    }
}

TEST_F(DetailRendererTest, ACameraOnTheCornerVisitsTheFirstEightColumnsAndRows)
{
    // A patch is 1000 / 64 = 15.625 units wide, so a distance of 80 reaches 5.12 patches. The
    // window runs on to index 7 and so takes in patches that the distance itself does not reach.
    Layout(64, 8, 1000.0f, 1, 0);
    Look(Vector3f(0, 30, 0));
    MakeRenderer();
    Pass(80.0f);
    std::vector<int> expected;
    for (int z = 0; z <= 7; ++z)
        for (int x = 0; x <= 7; ++x)
            expected.push_back(x + z * 64);
    // Each mode has its own cache, yet the window is the same for all three, so the 64 keys must
    // agree even where nothing is painted.
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(expected, Keys(mode)) << mode;
    // Only grass is painted: the other modes keep empty entries, which ask the database no more.
    EXPECT_TRUE(m_Renderer->GetPatches(DetailRenderer::kVertexLitMode).at(0).empty);
    EXPECT_FALSE(m_Renderer->GetPatches(DetailRenderer::kGrassMode).at(0).empty);
}

TEST_F(DetailRendererTest, AHugeDistanceOrATerrainOfNoSizeClampsTheWindowToTheTerrain)
{
    Layout(4, 8, 64.0f, 1, 0);
    Look(Vector3f(32, 10, -10));
    MakeRenderer();
    // In patches of 16 units this distance is far beyond the range of an int, so a bound converted
    // before being clamped would be meaningless.
    Pass(1e30f);
    EXPECT_EQ(16u, Keys(DetailRenderer::kGrassMode).size());
    // Patches now have no width, and dividing by that width gives infinity or NaN. Only the upper
    // limit is checked: whatever window results may not exceed the 16 patches there are.
    m_Terrain->GetHeightmap().SetSize(Vector3f(0.0f, 20.0f, 0.0f));
    Pass(80.0f);
    EXPECT_LE(Keys(DetailRenderer::kGrassMode).size(), 16u);
}

TEST_F(DetailRendererTest, ACameraFarOutsideDrawsNothingAndKeepsOnlyTheFirstColumn)
{
    Layout(8, 8, 64.0f, 1, 1);
    Look(Vector3f(32, 10, -4));
    MakeRenderer();
    Pass(40.0f);
    EXPECT_FALSE(Drawn().empty());
    // More than one column's worth, so that the drop to 8 keys further down shows the cache being
    // trimmed.
    EXPECT_GT(Keys(DetailRenderer::kGrassMode).size(), 8u);

    // At 8 units a patch the camera is 1250 patches to the left, and the window collapses onto
    // column 0. Along z it spans 32 - 40 to 32 + 40, which covers all eight rows.
    Look(Vector3f(-10000, 10, 32));
    Pass(40.0f);
    EXPECT_TRUE(Drawn().empty());
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        const std::vector<int> keys = Keys(mode);
        EXPECT_EQ(8u, keys.size());
        // The remainder by 8 is the column, so 0 means the entry lies on the terrain's left edge.
        for (int key : keys)
            EXPECT_EQ(0, key % 8);
        // Entries that stay cached must still lose their visible flag, as it belongs to the pass
        // and not to the entry.
        for (const auto& entry : m_Renderer->GetPatches(mode))
            EXPECT_FALSE(entry.second.visible);
    }
}

TEST_F(DetailRendererTest, APatchLeavingTheWindowIsRemovedAndNotDrawnInThatPass)
{
    Layout(8, 8, 64.0f, 1, 0);
    Look(Vector3f(4, 10, -4));
    MakeRenderer();
    Pass(8.0f);
    const std::vector<int> near = Keys(DetailRenderer::kGrassMode);
    // Stops the test here if the corner is not cached, because the at(0) calls below would throw.
    ASSERT_EQ(1, std::count(near.begin(), near.end(), 0));
    bool drewCorner = false;
    for (MeshIntermediateRenderer* renderer : Drawn())
        drewCorner |= renderer->GetMesh() == m_Renderer->GetPatches(DetailRenderer::kGrassMode).at(0).mesh.Get();
    EXPECT_TRUE(drewCorner);
    // The entry is about to disappear, so the mesh is remembered by id. Looking the id up
    // afterwards tells whether the mesh itself was destroyed or merely forgotten by the cache.
    const int cornerMesh = m_Renderer->GetPatches(DetailRenderer::kGrassMode).at(0).mesh.GetInstanceID();

    Look(Vector3f(60, 10, 40));
    Pass(8.0f);
    const std::vector<int> moved = Keys(DetailRenderer::kGrassMode);
    EXPECT_EQ(0, std::count(moved.begin(), moved.end(), 0));
    EXPECT_EQ(nullptr, Object::IDToPointer(cornerMesh));
    // Only meshes of entries still in the window are handed over.
    for (MeshIntermediateRenderer* renderer : Drawn())
    {
        ASSERT_NE(nullptr, renderer->GetMesh());
        bool cached = false;
        for (const auto& entry : m_Renderer->GetPatches(DetailRenderer::kGrassMode))
            cached |= entry.second.mesh.Get() == renderer->GetMesh();
        EXPECT_TRUE(cached);
    }
}

TEST_F(DetailRendererTest, VisiblePatchesAreDrawnInKeyOrderWithTheirModesPropertiesAndLightmap)
{
    Layout(4, 8, 64.0f, 1, 1);
    Details().GetWavingGrassAmount() = 0.5f;
    Details().GetWavingGrassSpeed() = 0.25f;
    // With no rotation the camera's axes are the world's, which gives the right and up vectors
    // below known values.
    Look(Vector3f(32, 10, -20), Vector3f(0, 0, 0));
    MakeRenderer();
    Pass(40.0f);
    const std::vector<MeshIntermediateRenderer*> drawn = Drawn();
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(drawn.empty());
    Orvun::Material* previousMaterial = nullptr;
    int previousKey = -1;
    for (MeshIntermediateRenderer* renderer : drawn)
    {
        Orvun::Material* material = renderer->MaterialAt(0).Get();
        // Each mode has its own material, so the material tells which cache to search for the
        // mesh.
        const int mode = material == m_Renderer->GetMaterial(0) ? 0 : material == m_Renderer->GetMaterial(2) ? 2 : 1;
        ASSERT_NE(1, mode);  // nothing is painted as a mesh detail
        int key = -1;
        for (const auto& entry : m_Renderer->GetPatches(mode))
            if (entry.second.mesh.Get() == renderer->GetMesh())
                key = entry.first;
        ASSERT_NE(-1, key);
        // Key order holds within one mode only. When the material changes the next mode starts
        // again from its lowest key, so the comparison restarts too.
        if (material != previousMaterial)
            previousKey = -1;
        EXPECT_GT(key, previousKey);
        previousKey = key;
        previousMaterial = material;

        EXPECT_EQ(3, renderer->GetLightmapIndexInt());
        EXPECT_FALSE(renderer->GetCastShadows());
        EXPECT_TRUE(renderer->GetReceiveShadows());
        EXPECT_EQ(5, renderer->GetLayerIndex());
        const MaterialPropertyBlock* block = renderer->GetCustomProperties();
        ASSERT_NE(nullptr, block);
        // The squared distance: 40 * 40 = 1600. The camera position below carries its inverse in
        // w.
        EXPECT_FLOAT_EQ(1600.0f, *block->FindFloat(FastPropertyName("_maxDistanceSqr").index));
        const float* position = block->FindVector(FastPropertyName("_CameraPosition").index);
        EXPECT_EQ(Vector4f(32, 10, -20, 1.0f / 1600.0f), Vector4f(position[0], position[1], position[2], position[3]));
        const float* wave = block->FindVector(FastPropertyName("_WaveAndDistance").index);
        // The waving settings reach the shader scaled: 0.1 and 3 arrive here, not the 0.5 and 0.25
        // set above.
        EXPECT_FLOAT_EQ(0.1f, wave[1]);
        EXPECT_FLOAT_EQ(3.0f, wave[2]);
        EXPECT_FLOAT_EQ(1600.0f, wave[3]);
        // A level camera: up is the world's, right the camera's x axis.
        const float* right = block->FindVector(FastPropertyName("_CameraRight").index);
        const float* up = block->FindVector(FastPropertyName("_CameraUp").index);
        EXPECT_NEAR(1.0f, right[0], 1e-6f);
        EXPECT_NEAR(1.0f, up[1], 1e-6f);
        // Both prototypes are drawn from the one atlas of the database, whichever mode the
        // material serves.
        EXPECT_EQ(Details().GetAtlasTexture(), material->GetTexture(FastPropertyName("_MainTex")));
    }
}

TEST_F(DetailRendererTest, ARolledCameraSeesTheWorldsUpInItsImagePlane)
{
    Layout(4, 8, 64.0f, 1, 0);
    // A quarter roll lays the camera's own up axis along the world's x. Passing the transform's
    // axes straight on would make up[1] zero, so this tells the two apart.
    Look(Vector3f(32, 10, -20), Vector3f(0, 0, 90));
    MakeRenderer();
    Pass(40.0f);
    ASSERT_FALSE(Drawn().empty());
    const MaterialPropertyBlock* block = Drawn()[0]->GetCustomProperties();
    const float* up = block->FindVector(FastPropertyName("_CameraUp").index);
    const float* right = block->FindVector(FastPropertyName("_CameraRight").index);
    EXPECT_NEAR(1.0f, up[1], 1e-5f);
    // The camera's horizontal axis is now the world's up turned a quarter: right ⟂ up.
    EXPECT_NEAR(0.0f, right[0] * up[0] + right[1] * up[1] + right[2] * up[2], 1e-5f);
    // The absolute value leaves open which way the axis points, as that depends on the direction
    // of the roll.
    EXPECT_NEAR(1.0f, std::fabs(right[0]), 1e-5f);
}

TEST_F(DetailRendererTest, PatchesPastTheDistanceOrBehindTheCameraAreNotDrawnButOnesPartlyInsideAreWhole)
{
    // Each patch holds 8 * 8 = 64 cells with one quad of four vertices, so a whole mesh has 256
    // vertices.
    Layout(8, 8, 64.0f, 1, 0);
    // At the terrain's middle looking along +z: rows behind are outside the frustum.
    Look(Vector3f(32, 14, 32), Vector3f(0, 0, 0));
    MakeRenderer();
    Pass(12.0f);
    for (const auto& entry : m_Renderer->GetPatches(DetailRenderer::kGrassMode))
    {
        const DetailRenderPatch& patch = entry.second;
        SCOPED_TRACE(entry.first);
        // Rows 0 to 2 end at z = 24, 8 units behind the camera. Row 3 touches the camera's plane
        // at z = 32 and is deliberately not checked.
        if (patch.y <= 2)
        {
            EXPECT_FALSE(patch.visible);  // behind the camera
        }
        // Row 5 runs from z = 40 to 48, that is 8 to 16 units ahead, so the distance of 12 falls
        // inside it. It must count as visible all the same.
        if (patch.y >= 4 && patch.x >= 3 && patch.x <= 4 && patch.y <= 5)
        {
            EXPECT_TRUE(patch.visible);
        }
    }
    // A patch partly within the distance is handed over with its whole mesh.
    for (MeshIntermediateRenderer* renderer : Drawn())
        EXPECT_EQ(renderer->GetMesh()->GetVertexCount(), 64u * 4u);
}

TEST_F(DetailRendererTest, ReleasingDirtyPatchesRemovesOnlyTheRepaintedOnes)
{
    Layout(4, 8, 64.0f, 1, 0);
    Look(Vector3f(32, 10, -10));
    MakeRenderer();
    Pass(80.0f);
    ASSERT_EQ(16u, Keys(DetailRenderer::kGrassMode).size());
    // As while the database tells its users of a repaint of patch (1, 1).
    Details().GetPatches()[1 + 1 * 4].dirty = true;
    // Must run before ResetDirtyDetails: the dirty flags are the only sign of which patches to
    // drop, here the one with key 1 + 1 * 4 = 5.
    m_Renderer->ReleaseDirtyPatches();
    Details().ResetDirtyDetails();
    const std::vector<int> keys = Keys(DetailRenderer::kGrassMode);
    EXPECT_EQ(15u, keys.size());
    EXPECT_EQ(0, std::count(keys.begin(), keys.end(), 1 + 1 * 4));
    m_Renderer->ReleaseAllPatches();
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_TRUE(m_Renderer->GetPatches(mode).empty());
}

TEST_F(DetailRendererTest, WithoutPatchesAPassDrawsNothingAndKeepsItsCaches)
{
    // Layout is left out on purpose, so the database has no patches.
    MakeRenderer();
    Pass(80.0f);
    // The pass is counted although it had nothing to draw.
    EXPECT_EQ(1, m_Renderer->GetRenderCount());
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(m_Renderer->GetPatches(DetailRenderer::kGrassMode).empty());
}

TEST_F(DetailRendererTest, TheWaveClockStandsInEditModeAndRunsWithTheFrameTimeInPlay)
{
    Layout(2, 8, 64.0f, 1, 0);
    MakeRenderer();
    // The first argument says whether the game is playing. While it is false, neither strength nor
    // frame time may move the clock.
    for (int frame = 0; frame < 10; ++frame)
        m_Renderer->AdvanceWaveTime(false, 0.5f, 0.02f);
    EXPECT_EQ(0.0f, m_Renderer->GetWaveTime());

    TimeManager& time = GetTimeManager();
    // A fixed capture rate makes each frame 1 / 50 = 0.02 seconds long whatever the real time
    // taken, so the sum below is exact.
    time.SetCaptureFramerate(50);
    Details().GetWavingGrassStrength() = 0.5f;
    for (int frame = 0; frame < 10; ++frame)
    {
        // The time must be advanced before the pass, which takes the frame's delta from the
        // manager.
        time.Update();
        ASSERT_FLOAT_EQ(0.02f, time.GetDeltaTime());
        Pass(80.0f);
    }
    // Ten frames of 0.02 s at strength 0.5 make 0.1, and the clock moves by a twentieth of that:
    // 0.005.
    EXPECT_NEAR(0.005f, m_Renderer->GetWaveTime(), 1e-7f);
    const float* wave = Drawn()[0]->GetCustomProperties()->FindVector(FastPropertyName("_WaveAndDistance").index);
    EXPECT_FLOAT_EQ(m_Renderer->GetWaveTime(), wave[0]);
}

TEST_F(DetailRendererTest, TheCachesNodesComeFromTheSharedPool)
{
    FixedBlockPool& pool = GetDetailPatchPool();
    EXPECT_EQ(&pool, &GetDetailPatchPool());
    const size_t chunks = pool.GetChunkCount();
    DetailRenderer::PatchCache cache{DetailRenderer::PatchCache::allocator_type(pool)};
    // More nodes than one chunk holds: were they too big for a block they would take none.
    const int nodes = int(pool.GetChunkSize() / pool.GetBlockSize()) + 1;
    for (int key = 0; key < nodes; ++key)
        cache[key].x = key;
    EXPECT_GT(pool.GetChunkCount(), chunks);
}

class DetailRendererWithoutBillboardsTest : public DetailRendererTest
{
protected:
    bool BillboardsSupported() const override { return false; }
};

TEST_F(DetailRendererWithoutBillboardsTest, BillboardPatchesAreNeitherBuiltNorDrawn)
{
    // Checks the setup itself: with a supported shader the rest of the test would say nothing.
    ASSERT_FALSE(m_Mapper->FindShader(kDetailShaders[0])->IsSupported());
    Layout(4, 8, 64.0f, 1, 1);
    Look(Vector3f(32, 10, -10));
    MakeRenderer();
    // The second pass meets caches already filled by the first, and must not create billboard
    // entries either.
    for (int pass = 0; pass < 2; ++pass)
    {
        Pass(80.0f);
        // No entries at all, unlike a supported mode with nothing painted, which keeps empty ones.
        EXPECT_TRUE(m_Renderer->GetPatches(DetailRenderer::kBillboardMode).empty());
        EXPECT_EQ(16u, Keys(DetailRenderer::kGrassMode).size());
        for (MeshIntermediateRenderer* renderer : Drawn())
            EXPECT_NE(m_Renderer->GetMaterial(0), renderer->MaterialAt(0).Get());
    }
    m_Log.Clear();
}

// Derives from the tree fixture directly, so none of the detail shaders are registered beforehand
// and the test chooses which exist.
class DetailRendererWithoutShadersTest : public TreeDatabaseTest
{
};

TEST_F(DetailRendererWithoutShadersTest, MissingShadersAreReportedOnceAndDiffuseStandsIn)
{
    Shader* diffuse = MakeShader("Diffuse", "_MainTex (\"t\", 2D) = \"white\" {}");
    // Only mode 1 gets its shader. Modes 0 and 2 are both missing, yet a single message is
    // expected for the two.
    MakeShader(kDetailShaders[1], kDetailProperties);
    DetailRenderer renderer(PPtr<TerrainData>(m_Terrain), Vector3f::zero, -1);
    EXPECT_EQ(1, m_Log.Count("Unable to find shaders used for the terrain engine. Please include "
                             "Nature/Terrain/Diffuse shader in Graphics settings."));
    // Together with the count above this means that the message is the only entry in the log.
    EXPECT_EQ(1u, m_Log.Entries().size()) << m_Log.AllText();
    EXPECT_EQ(diffuse, renderer.GetMaterial(0)->GetShader());
    EXPECT_EQ(std::string(kDetailShaders[1]), renderer.GetMaterial(1)->GetShader()->GetName());
    EXPECT_EQ(diffuse, renderer.GetMaterial(2)->GetShader());
    m_Log.Clear();
}
