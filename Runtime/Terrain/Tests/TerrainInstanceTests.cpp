// Terrain instances and the terrain manager over real cameras: renderer sets per camera and their
// collection, change flags, the camera pass with its layers, flags and moves, the active list,
// height queries and links that never outlive an instance.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "TerrainFixture.h"

namespace
{
// Ordered comparisons with NaN are false, so it slips through a clamp or range check that merely
// rejects what is too small or too large. The density and height tests feed it in for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Runs terrain instances against real cameras. Two pieces of shared state steer the tests: the
// current camera in the camera registry, for which GetCurrentRendererSet works, and the time
// manager's frames, which decide how old a renderer set is. The tests move both by hand.
class TerrainInstanceTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        // The extra modules are announced before TerrainTest::SetUp and the script mapper is
        // installed after it, the same order the base fixture keeps for its own modules and
        // managers.
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        TerrainTest::SetUp();
        // The splat passes find their shaders through it.
        Install<ScriptMapper>(kScriptMapperSlot);
        m_Manager = GetTerrainManager();
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_Manager
        // without checking it.
        ASSERT_NE(m_Manager, nullptr);
    }

    void TearDown() override
    {
        // Instances go first: on destruction they leave the manager's lists, and the base TearDown
        // destroys the game objects they were made for. The renderer pools come last, once the
        // cameras with their renderer lists are gone.
        m_Instances.clear();
        TerrainTest::TearDown();
        CleanupIntermediateRendererPools();
    }

    // An active game object at the position with a transform.
    Orvun::GameObject& NewObject(const char* name, const Vector3f& position = Vector3f::zero, int layer = 0)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject(name, "Transform", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        gameObject->SetLayer(layer);
        return *gameObject;
    }

    // A camera above the terrain looking down at it, made current as the render loop does.
    Camera& NewCamera(const char* name, const Vector3f& position = Vector3f(64.0f, 30.0f, 20.0f))
    {
        Orvun::GameObject& gameObject = NewObject(name, position);
        Camera* camera = static_cast<Camera*>(Orvun::ProduceAndAddComponent(gameObject, Camera::kClassID, nullptr));
        gameObject.GetTransform()->SetRotation(EulerToQuaternion(Vector3f(1.2f, 0.0f, 0.0f)));
        gameObject.Activate();
        // The camera made last is the current one. Tests with two cameras build on this or switch
        // back by hand.
        GetCameraRegistry().SetCurrentCamera(camera);
        return *camera;
    }

    // A 129 x 129 terrain of 128 x 20 x 128 world units with a ridge along z.
    TerrainData* Ridge()
    {
        TerrainData* terrain = NewTerrain(129);
        terrain->GetHeightmap().SetSize(Vector3f(128.0f, 20.0f, 128.0f));
        std::vector<float> heights(129 * 129);
        // The height depends on x alone and stays between 0.1 and 0.9, which is 2 to 18 world
        // units at a height of 20. Samples are stored row by row: (x, y) is at y * 129 + x.
        for (int y = 0; y < 129; ++y)
            for (int x = 0; x < 129; ++x)
                heights[static_cast<size_t>(y) * 129 + x] = 0.5f + 0.4f * std::sin(x * 0.3f);
        terrain->GetHeightmap().SetHeights(0, 0, 129, 129, heights.data(), false);
        return terrain;
    }

    // An instance showing the terrain data on its own game object, enabled as the bindings do.
    TerrainInstance& Enabled(TerrainData* terrain, const Vector3f& position = Vector3f::zero, int layer = 0)
    {
        // Each instance has its own allocation, so references handed out earlier stay valid when
        // the vector grows.
        m_Instances.emplace_back(new TerrainInstance(&NewObject("Terrain", position, layer)));
        TerrainInstance& instance = *m_Instances.back();
        // The data has to be set before AddToUsers, which makes the instance's game object a user
        // of it.
        instance.m_TerrainData = PPtr<TerrainData>(terrain);
        instance.AddToUsers();
        m_Manager->AddTerrainAndSetActive(&instance);
        return instance;
    }

    // Advances the frames without rendering, which ages the renderer sets that are not used
    // meanwhile.
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            GetTimeManager().Update();
    }

    static size_t DrawnPatches(const TerrainRenderer& renderer)
    {
        size_t drawn = 0;
        // The list also holds nodes that were not selected; those in state kDrawn are what the
        // last pass chose.
        for (const QuadTreeNode& patch : renderer.GetPatches())
            drawn += patch.state == QuadTreeNode::kDrawn;
        return drawn;
    }

    TerrainManager* m_Manager = nullptr;
    // Owns the enabled instances, while the manager's list holds plain pointers to them. Tests
    // destroy the latest one with pop_back.
    std::vector<std::unique_ptr<TerrainInstance>> m_Instances;
};

TEST_F(TerrainInstanceTest, ANewInstanceHasTheDefaultSettingsAndStoresDensityAndLightmapSizeAsItMust)
{
    // Not enabled, so the constructor's values are read before the manager or a camera could touch
    // them.
    TerrainInstance instance(&NewObject("Terrain"));
    EXPECT_EQ(instance.m_HeightmapPixelError, 5.0f);
    EXPECT_EQ(instance.m_HeightmapMaximumLOD, 0);
    EXPECT_EQ(instance.m_BasemapDistance, 1000.0f);
    EXPECT_EQ(instance.m_TreeDistance, 5000.0f);
    EXPECT_EQ(instance.m_TreeBillboardDistance, 50.0f);
    EXPECT_EQ(instance.m_TreeCrossFadeLength, 5.0f);
    EXPECT_EQ(instance.m_TreeMaximumFullLODCount, 50);
    EXPECT_EQ(instance.m_DetailObjectDistance, 80.0f);
    EXPECT_EQ(instance.m_DetailObjectDensity, 1.0f);
    EXPECT_EQ(instance.m_EditorRenderFlags, 7);
    EXPECT_EQ(instance.m_LightmapIndex, -1);
    EXPECT_EQ(instance.m_LightmapSize, 1024);
    EXPECT_TRUE(instance.m_CastShadows);
    EXPECT_TRUE(instance.m_DrawTreesAndFoliage);
    EXPECT_EQ(instance.m_TerrainData.GetInstanceID(), 0);

    const struct
    {
        // What is passed in and what must be kept. The range is 0 to 1: -3 becomes 0 and 7 becomes
        // 1. NaN of either sign becomes 0, and the repeated 0.25 covers a call that changes
        // nothing.
        float given, stored;
    } densities[] = {{-3.0f, 0.0f}, {7.0f, 1.0f}, {0.25f, 0.25f}, {0.25f, 0.25f}, {kNaN, 0.0f}, {-kNaN, 0.0f}};
    for (const auto& row : densities)
    {
        SCOPED_TRACE(row.given);
        instance.SetDetailObjectDensity(row.given);
        EXPECT_EQ(instance.m_DetailObjectDensity, row.stored);
    }
    instance.SetLightmapSize(256);
    EXPECT_EQ(instance.m_LightmapSize, 1024);
}

TEST_F(TerrainInstanceTest, EachCameraGetsItsOwnSetWhichGoesAfterMoreThanAHundredUnusedFrames)
{
    TerrainInstance& terrain = Enabled(Ridge());
    Camera& first = NewCamera("First");
    // The first call builds the set for the current camera. The second finds it again, hence the
    // same address below.
    CameraRenderers* set = terrain.GetCurrentRendererSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(terrain.GetCurrentRendererSet(), set);
    Camera& second = NewCamera("Second");
    ASSERT_NE(terrain.GetCurrentRendererSet(), nullptr);
    ASSERT_EQ(terrain.GetRenderers().size(), 2u);
    EXPECT_EQ(terrain.GetRenderers()[0].camera.Get(), &first);
    EXPECT_EQ(terrain.GetRenderers()[1].camera.Get(), &second);

    // The second camera keeps using its set; the first stops.
    for (int unused : {100, 1})
    {
        // The first camera's set was last used before this loop. It is 100 frames old after the
        // first round and 101 after the second, and that one frame more removes it. The second
        // camera's set is used right before each collection, so its age is 0.
        Frames(unused);
        terrain.GetCurrentRendererSet();
        terrain.GarbageCollectRenderers();
    }
    ASSERT_EQ(terrain.GetRenderers().size(), 1u);
    EXPECT_EQ(terrain.GetRenderers()[0].camera.Get(), &second);

    // Exactly a hundred frames unused: still kept.
    GetCameraRegistry().SetCurrentCamera(&first);
    // Makes a set for the first camera again, used as of now. With the current camera switched
    // back, both sets then reach an age of exactly 100, the last one that is kept.
    terrain.GetCurrentRendererSet();
    GetCameraRegistry().SetCurrentCamera(&second);
    Frames(100);
    terrain.GarbageCollectRenderers();
    EXPECT_EQ(terrain.GetRenderers().size(), 2u);

    // A destroyed camera's set goes at once.
    Orvun::DestroyObjectWithChecks(first.GetGameObject());
    terrain.GarbageCollectRenderers();
    EXPECT_EQ(terrain.GetRenderers().size(), 1u);
}

TEST_F(TerrainInstanceTest, NoSetIsMadeForACameraWithoutTheLayerOrForMissingTerrainData)
{
    TerrainInstance& terrain = Enabled(Ridge(), Vector3f::zero, 9);
    Camera& camera = NewCamera("Camera");
    // All bits except 9, the terrain's layer. The next mask is the reverse, layer 9 alone.
    camera.SetCullingMask(~(1u << 9));
    EXPECT_EQ(terrain.GetCurrentRendererSet(), nullptr);
    camera.SetCullingMask(1u << 9);
    EXPECT_NE(terrain.GetCurrentRendererSet(), nullptr);

    // Losing the data flushes every set on the next use.
    Orvun::DestroyObjectWithChecks(terrain.GetTerrainData());
    EXPECT_EQ(terrain.GetCurrentRendererSet(), nullptr);
    EXPECT_TRUE(terrain.GetRenderers().empty());
}

TEST_F(TerrainInstanceTest, RebuildAllFlushesAtOnceWhileOtherFlagsWaitForTheNextPass)
{
    TerrainData* data = Ridge();
    TerrainInstance& terrain = Enabled(data);
    NewCamera("Camera");
    // A mask of -1 has all bits set, so the pass skips no layer.
    m_Manager->CullAllTerrains(-1);
    // Looks without building, so null here would mean that the pass itself made no renderer.
    const TerrainRenderer* renderer = terrain.GetTerrainRendererDontCreate();
    ASSERT_NE(renderer, nullptr);
    const size_t drawn = DrawnPatches(*renderer);
    ASSERT_GT(drawn, 1u);

    // Flat heights, told in two flags of one frame.
    std::vector<float> flat(129 * 129, 0.5f);
    data->GetHeightmap().SetHeights(0, 0, 129, 129, flat.data(), false);
    terrain.OnTerrainChanged(kHeightmapChanged);
    terrain.OnTerrainChanged(kHeightmapChangedDelayedLOD);
    // The flags are combined with OR and wait. Until they are applied, the renderer keeps its old
    // patches and errors, although the heights are flat by now.
    EXPECT_EQ(terrain.m_PendingChanges, kHeightmapChanged | kHeightmapChangedDelayedLOD);
    EXPECT_EQ(DrawnPatches(*renderer), drawn);
    EXPECT_GT(renderer->GetPatches().back().error, 0.0f);

    m_Manager->CullAllTerrains(-1);
    EXPECT_EQ(terrain.m_PendingChanges, 0);
    // The changes are applied to the existing renderer, so the pointer taken above must still be
    // the one in use.
    ASSERT_EQ(terrain.GetTerrainRendererDontCreate(), renderer);
    for (const QuadTreeNode& patch : renderer->GetPatches())
        EXPECT_EQ(patch.error, 0.0f);
    // Flat: only the patch under the camera splits.
    EXPECT_LT(DrawnPatches(*renderer), drawn);

    // The delayed flag alone rereads the errors and keeps the patches.
    data->GetHeightmap().SetHeights(0, 0, 1, 1, std::vector<float>(1, 0.9f).data(), false);
    terrain.OnTerrainChanged(kHeightmapChangedDelayedLOD);
    // Called directly and not through a pass, so the errors are seen without a new selection of
    // patches.
    terrain.ApplyPendingChanges();
    EXPECT_GT(renderer->GetPatches().back().error, 0.0f);

    // Unlike the flags above, this one acts inside the call: the sets are gone and nothing stays
    // pending. The pointer renderer must not be used after it.
    terrain.OnTerrainChanged(kRebuildAll);
    EXPECT_TRUE(terrain.GetRenderers().empty());
    EXPECT_EQ(terrain.m_PendingChanges, 0);
}

TEST_F(TerrainInstanceTest, APassEmitsTheDrawnPatchesIntoTheCamerasListAndCullingSeesThem)
{
    TerrainInstance& terrain = Enabled(Ridge());
    Camera& camera = NewCamera("Camera");
    CullResults results;
    // The camera's own culling runs the terrain pass; CullAllTerrains is not called by the test
    // here.
    camera.Cull(results);
    const TerrainRenderer* renderer = terrain.GetTerrainRendererDontCreate();
    ASSERT_NE(renderer, nullptr);
    const size_t drawn = DrawnPatches(*renderer);
    ASSERT_GT(drawn, 0u);
    // Far patches take the base map (one renderer each); near ones a renderer per splat pass.
    EXPECT_GE(camera.GetIntermediateRenderers().GetCount(), drawn);
    EXPECT_FALSE(results.nodes.empty());

    // A culling mask of 0 leaves the terrain alone.
    camera.GetIntermediateRenderers().Clear(0);
    camera.SetCullingMask(0);
    CullResults none;
    camera.Cull(none);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0u);
}

TEST_F(TerrainInstanceTest, ATerrainOnAnotherLayerIsSkippedEntirelyByThePass)
{
    TerrainInstance& seen = Enabled(Ridge());
    TerrainInstance& hidden = Enabled(Ridge(), Vector3f(128, 0, 0), 5);
    NewCamera("Other");
    // Gives the hidden terrain a set for the camera named Other while that camera is still the
    // current one.
    hidden.GetCurrentRendererSet();
    Camera& camera = NewCamera("Camera");
    // 150 frames are beyond the limit of 100, so the old set would be collected if the pass
    // visited the hidden terrain at all.
    Frames(150);
    // All bits except 5, the hidden terrain's layer. It gets neither a set for the new camera nor
    // a collection.
    m_Manager->CullAllTerrains(static_cast<int>(~(1u << 5)));
    EXPECT_EQ(seen.GetRenderers().size(), 1u);
    // Its other camera's old set was not collected by this pass.
    ASSERT_EQ(hidden.GetRenderers().size(), 1u);
    EXPECT_NE(hidden.GetRenderers()[0].camera.Get(), &camera);
}

TEST_F(TerrainInstanceTest, AMovedTerrainRebuildsItsRenderersAtTheNewPlace)
{
    TerrainInstance& terrain = Enabled(Ridge());
    NewCamera("Camera");
    m_Manager->CullAllTerrains(-1);
    ASSERT_NE(terrain.GetTerrainRendererDontCreate(), nullptr);
    EXPECT_EQ(terrain.GetTerrainRendererDontCreate()->GetPosition(), Vector3f::zero);

    // The test moves the transform and sends no change flag, so the pass has to notice the move by
    // comparing positions.
    terrain.GetGameObject()->GetTransform()->SetPosition(Vector3f(10, 2, 30));
    m_Manager->CullAllTerrains(-1);
    EXPECT_EQ(terrain.m_Position, Vector3f(10, 2, 30));
    // The set at the old place has been replaced, not joined by a second one.
    ASSERT_EQ(terrain.GetRenderers().size(), 1u);
    EXPECT_EQ(terrain.GetTerrainRendererDontCreate()->GetPosition(), Vector3f(10, 2, 30));
}

TEST_F(TerrainInstanceTest, TheHeightFieldAloneIsDrawnWithSplatsAndOtherFlagsUseTheBaseMapDistance)
{
    TerrainInstance& terrain = Enabled(Ridge());
    // The camera stands at a height of 30 and the ridge peaks at 18, so a patch is at least 12
    // units away. Where this distance counts, no patch is near; with flags 1 it does not count and
    // the drawn patches are all near.
    terrain.m_BasemapDistance = 1.0f;
    NewCamera("Camera");
    const struct
    {
        int flags;
        bool allNear;
    } rows[] = {{1, true}, {3, false}, {7, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.flags);
        terrain.m_EditorRenderFlags = row.flags;
        m_Manager->CullAllTerrains(-1);
        const TerrainRenderer* renderer = terrain.GetTerrainRendererDontCreate();
        ASSERT_NE(renderer, nullptr);
        size_t near = 0;
        for (const QuadTreeNode& patch : renderer->GetPatches())
            if (patch.state == QuadTreeNode::kDrawn)
                near += (patch.flags & QuadTreeNode::kNearFlag) != 0;
        if (row.allNear)
            EXPECT_EQ(near, DrawnPatches(*renderer));
        else
            EXPECT_EQ(near, 0u);
    }

    // Without the height-field bit nothing is selected or emitted.
    terrain.m_EditorRenderFlags = 6;
    // Removes the renderer of the last row, whose drawn patches would otherwise be left to count.
    // The pass still makes a new one, but with no patch selected.
    terrain.Flush();
    m_Manager->CullAllTerrains(-1);
    ASSERT_NE(terrain.GetTerrainRendererDontCreate(), nullptr);
    EXPECT_EQ(DrawnPatches(*terrain.GetTerrainRendererDontCreate()), 0u);
}

TEST_F(TerrainInstanceTest, TreeCollectionNeedsTheTreeFlagFoliageAndATreeDistanceAboveAThousandth)
{
    TerrainInstance& terrain = Enabled(Ridge());
    NewCamera("Camera");
    const struct
    {
        // Three rows fail for one reason each: the distance 0.001 is not above the limit, flags 5
        // lack the bit 2 that trees need, and the last has foliage off. The second row meets all
        // three conditions.
        int flags;
        bool foliage;
        float distance;
        bool makesSet;
    } rows[] = {{7, true, 0.001f, false}, {7, true, 0.002f, true}, {5, true, 100.0f, false},
                {7, false, 100.0f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.distance);
        // Starts the row without sets, so one found afterwards was made by this call.
        terrain.Flush();
        terrain.m_EditorRenderFlags = row.flags;
        terrain.m_DrawTreesAndFoliage = row.foliage;
        terrain.m_TreeDistance = row.distance;
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
        m_Manager->CollectTreeRenderers(nodes, bounds);
        EXPECT_EQ(terrain.GetRenderers().size(), row.makesSet ? 1u : 0u);
        // The terrain has no trees, so even the row that makes a set adds nothing to the lists.
        EXPECT_TRUE(nodes.empty());
    }
}

TEST_F(TerrainInstanceTest, DetailsAreDrawnWithTheirFlagFoliageAndADistanceAboveAThousandthAndReleasedOnChanges)
{
    TerrainData* data = Ridge();
    DetailPrototype grass;
    grass.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(40, 200, 40, 255)));
    DetailDatabase& details = data->GetDetailDatabase();
    details.GetDetailPrototypes() = {grass};
    // 128 samples per side in patches of 16 give 8 x 8 = 64 patches. The prototype is set
    // beforehand, because layer 0 written below refers to it.
    details.SetDetailResolution(128, 16);
    const std::vector<int> counts(128 * 128, 1);
    details.SetLayers(0, 0, 128, 128, 0, counts.data());
    TerrainInstance& terrain = Enabled(data);
    NewCamera("Camera");
    // Counts the grass patches the first set has built. It gives 0 when there is no set, so it can
    // also be called after a flush.
    const auto grassEntries = [&terrain]() {
        return terrain.GetRenderers().empty()
                   ? size_t(0)
                   : terrain.GetRenderers()[0].details->GetPatches(DetailRenderer::kGrassMode).size();
    };
    const struct
    {
        // 3 lacks the bit 4 that details need, while 7 has it.
        int flags;
        bool foliage;
        float distance;
        bool draws;
    } rows[] = {{7, true, 0.001f, false}, {7, true, 40.0f, true}, {3, true, 40.0f, false}, {7, false, 40.0f, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.distance);
        terrain.Flush();
        terrain.m_EditorRenderFlags = row.flags;
        terrain.m_DrawTreesAndFoliage = row.foliage;
        terrain.m_DetailObjectDistance = row.distance;
        m_Manager->CullAllTerrains(-1);
        // The height field's bit is on in each row, so a set is made in any case; it is its detail
        // renderer that has to stay idle.
        ASSERT_EQ(1u, terrain.GetRenderers().size());
        EXPECT_EQ(row.draws, grassEntries() > 0);
        EXPECT_EQ(row.draws ? 1 : 0, terrain.GetRenderers()[0].details->GetRenderCount());
    }

    // The last row switched foliage off. Its flags of 7 and distance of 40 already suit a pass
    // that draws details.
    terrain.m_DrawTreesAndFoliage = true;
    m_Manager->CullAllTerrains(-1);
    ASSERT_GT(grassEntries(), 0u);
    const auto firstMesh = [&terrain]() {
        return terrain.GetRenderers()[0].details->GetPatches(DetailRenderer::kGrassMode).begin()->second.mesh;
    };
    // Held as a PPtr and not a pointer, so that Get can answer null once the mesh is destroyed.
    const PPtr<Mesh> built = firstMesh();
    terrain.SetDetailObjectDensity(1.0f);  // unchanged: the meshes stay
    EXPECT_EQ(built, firstMesh());
    // A new density no longer matches the built meshes, so they are released inside the call and
    // not at the next pass.
    terrain.SetDetailObjectDensity(0.5f);
    EXPECT_EQ(0u, grassEntries());
    EXPECT_EQ(nullptr, built.Get());

    m_Manager->CullAllTerrains(-1);
    ASSERT_GT(grassEntries(), 1u);
    const PPtr<Mesh> again = firstMesh();
    terrain.OnTerrainChanged(kHeightmapChanged);
    EXPECT_EQ(again, firstMesh()) << "the change waits for the next pass";
    // A heightmap change releases the grass meshes as well, but not before the pending flags are
    // applied.
    terrain.ApplyPendingChanges();
    EXPECT_EQ(0u, grassEntries());

    m_Manager->CullAllTerrains(-1);
    const size_t entries = grassEntries();
    // The order matters: mark the patch, tell the instance, which acts on the mark during the
    // call, and then clear it. Cleared earlier, there would be no mark left to say which patch to
    // release.
    details.GetPatches()[0].dirty = true;
    terrain.OnTerrainChanged(kDetailsChanged);
    details.ResetDirtyDetails();
    EXPECT_EQ(entries - 1, grassEntries()) << "the repainted patch goes at once";
}

TEST_F(TerrainInstanceTest, TheActiveListHoldsEachTerrainOnceAndTheLastEnabledIsActive)
{
    TerrainData* data = Ridge();
    TerrainInstance& a = Enabled(data);
    TerrainInstance& b = Enabled(data);
    // The terrain is in the list already, so it keeps its first place and just becomes the active
    // one again.
    m_Manager->AddTerrainAndSetActive(&a);
    EXPECT_EQ(m_Manager->GetActiveTerrains(), (std::list<TerrainInstance*>{&a, &b}));
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &a);
    m_Manager->AddTerrainAndSetActive(&b);
    // Removing the active terrain leaves none active; the remaining one does not take over by
    // itself.
    m_Manager->RemoveTerrain(&b);
    EXPECT_EQ(m_Manager->GetActiveTerrain(), nullptr);
    EXPECT_EQ(m_Manager->GetActiveTerrains(), (std::list<TerrainInstance*>{&a}));

    // A destroyed instance leaves the lists too.
    m_Manager->AddTerrainAndSetActive(&b);
    // b was created last, so this destroys it, and the reference b is invalid from here on.
    m_Instances.pop_back();
    EXPECT_EQ(m_Manager->GetActiveTerrain(), nullptr);
    EXPECT_EQ(m_Manager->GetActiveTerrains(), (std::list<TerrainInstance*>{&a}));

    // The lightmap index reaches every instance and its renderers.
    NewCamera("Camera");
    // Builds a renderer first, so the index has something to reach beyond the instance's own
    // field.
    a.GetCurrentRendererSet();
    m_Manager->SetLightmapIndexOnAllTerrains(3);
    EXPECT_EQ(a.m_LightmapIndex, 3);
    EXPECT_EQ(a.GetTerrainRendererDontCreate()->GetLightmapIndex(), 3);
}

TEST_F(TerrainInstanceTest, ADestroyedInstanceIsNoLongerLiveAndEveryLinkToItIsCleared)
{
    TerrainData* data = Ridge();
    TerrainInstance& a = Enabled(data);
    TerrainInstance& b = Enabled(data, Vector3f(128, 0, 0));
    // The bare address, kept for a lookup after the deletion. It is compared from then on and not
    // followed.
    TerrainInstance* handle = &b;
    // The third argument is the right neighbour. b is linked back to a as well, so links exist in
    // both directions when b goes.
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    b.SetNeighbors(&a, &a, nullptr, &a);
    EXPECT_EQ(TerrainInstance::FindLive(&a), &a);
    EXPECT_EQ(TerrainInstance::FindLive(handle), &b);
    // An address that belongs to no instance. The lookup has to work without reading from it,
    // since such a read would crash.
    EXPECT_EQ(TerrainInstance::FindLive(reinterpret_cast<void*>(0x10)), nullptr);

    m_Instances.pop_back();
    EXPECT_EQ(TerrainInstance::FindLive(handle), nullptr);
    EXPECT_EQ(a.m_RightNeighbor, nullptr);
    NewCamera("Camera");
    // The pass links renderers through the cleared pointer without reaching the freed instance.
    m_Manager->CullAllTerrains(-1);
    EXPECT_NE(a.GetTerrainRendererDontCreate(), nullptr);
}

TEST_F(TerrainInstanceTest, InterpolatedHeightsHoldInsideTheTerrainOnly)
{
    TerrainData* data = Ridge();
    // Placed here, the terrain covers x from 10 to 138 and z from -20 to 108. A point maps to u =
    // (x - 10) / 128 and v = (z + 20) / 128, so x = 42 and z = 12 give 0.25 for both.
    const Vector3f position(10.0f, 3.0f, -20.0f);
    const Heightmap& heightmap = data->GetHeightmap();
    const struct
    {
        Vector3f point;
        bool inside;
        float u, v;
    } rows[] = {
        {Vector3f(10.0f, 0, -20.0f), true, 0.0f, 0.0f},    {Vector3f(138.0f, 0, 108.0f), true, 1.0f, 1.0f},
        {Vector3f(42.0f, 50, 12.0f), true, 0.25f, 0.25f},  {Vector3f(9.99f, 0, 0.0f), false, 0, 0},
        {Vector3f(138.01f, 0, 0.0f), false, 0, 0},         {Vector3f(20.0f, 0, -20.01f), false, 0, 0},
        {Vector3f(20.0f, 0, 108.01f), false, 0, 0},        {Vector3f(kNaN, 0, 0.0f), false, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.point.x << ", " << row.point.z);
        // Lower than any height this terrain can answer, so finding it untouched shows that a
        // refused point leaves the output alone.
        float height = -1.0f;
        EXPECT_EQ(m_Manager->GetInterpolatedHeight(data, position, row.point, height), row.inside);
        if (row.inside)
            EXPECT_FLOAT_EQ(height, 3.0f + heightmap.GetInterpolatedHeight(row.u, row.v));
        else
            EXPECT_EQ(height, -1.0f);
    }

    float height = -1.0f;
    Orvun::GameObject& other = NewObject("Other");
    // A game object is accepted as an argument but is not terrain data, so it is refused like
    // null. The point itself lies inside.
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(&other, position, Vector3f(20, 0, 0), height));
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(nullptr, position, Vector3f(20, 0, 0), height));
    // A map of no extent covers no point, not even its own corner.
    data->GetHeightmap().SetSize(Vector3f(0.0f, 20.0f, 128.0f));
    // With a width of 0 the corner would pass a plain range check and lead to 0 / 0, so an empty
    // extent needs a refusal of its own.
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(data, position, position, height));
    EXPECT_FALSE(m_Manager->GetInterpolatedHeight(data, position, Vector3f(20, 0, 0), height));
    EXPECT_EQ(height, -1.0f);
    EXPECT_EQ(m_Manager->GetHeightmapSize(data->GetHeightmap()), Vector3f(0.0f, 20.0f, 128.0f));
}

TEST_F(TerrainInstanceTest, SampleHeightIsRelativeToTheTerrainAndReadsTheBorderOutside)
{
    TerrainData* data = Ridge();
    TerrainInstance& terrain = Enabled(data, Vector3f(10.0f, 3.0f, -20.0f));
    const Heightmap& heightmap = data->GetHeightmap();
    // The same u and v as in the test above, but without the terrain's y of 3, which the manager's
    // query adds.
    EXPECT_FLOAT_EQ(terrain.SampleHeight(Vector3f(42.0f, 99.0f, 12.0f)), heightmap.GetInterpolatedHeight(0.25f, 0.25f));
    // x = -500 is held at u = 0 and, in the next check, z = 900 at v = 1. Points outside are not
    // refused here.
    EXPECT_FLOAT_EQ(terrain.SampleHeight(Vector3f(-500.0f, 0.0f, 12.0f)), heightmap.GetInterpolatedHeight(0.0f, 0.25f));
    EXPECT_FLOAT_EQ(terrain.SampleHeight(Vector3f(42.0f, 0.0f, 900.0f)), heightmap.GetInterpolatedHeight(0.25f, 1.0f));
    // Guards against a constant answer: the two points fall on samples 32 and 42 along x, with
    // heights of about 8.6 and 10.3.
    EXPECT_NE(terrain.SampleHeight(Vector3f(42.0f, 0.0f, 12.0f)), terrain.SampleHeight(Vector3f(52.0f, 0.0f, 12.0f)));
}
