// A terrain's tree renderer for one camera over a real tree database on the recording device: the
// distances a pass uses, which trees are meshes with what properties and which billboards, the
// lights it hands to the tree shaders, the renderers it makes per tree, and the trees it skips.

#include <cmath>
#include <memory>

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "TreeFixture.h"

// Runs passes of a TreeRenderer for one camera and reads back which trees became meshes or
// billboards and what their renderers carry. A test places trees, calls MakeRenderer, aims the
// camera with Look, then calls Pass; the getters describe the latest pass. The renderer keeps
// cells and node ranges by tree index, so a later change to the tree list has to be followed by
// InjectTree, RemoveTrees or ReloadTrees. The terrain is at the origin and 64 wide, which makes
// world positions and distances easy to work out by hand.
class TreeRendererTest : public TreeDatabaseTest
{
protected:
    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        // A global that one of the tests switches off, so it is set again for each test.
        gGraphicsCaps.hasTextureTargets = true;
        if (HasBillboardShader())
            MakeShader("Hidden/TerrainEngine/BillboardTree", "_MainTex (\"t\", 2D) = \"white\" {}");
        m_Bark = Material::CreateWithShader(MakeShader("Bark", "_Color (\"c\", Color) = (1, 1, 1, 1)"), 0);
        Orvun::GameObject* viewer = Orvun::CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        m_Camera = viewer->QueryComponent<Camera>();
        // Far enough that the camera's own far plane does not cut in before the tree distances of
        // up to 5000 used below.
        m_Camera->SetFar(10000.0f);
        UsePrefabs({&MakePrefab("Oak", {m_Bark})});
        m_Log.Clear();
    }

    virtual bool HasBillboardShader() const { return true; }

    void TearDown() override
    {
        // The renderer refers to the tree database, so it goes before the base class takes the
        // terrain down.
        m_Renderer.reset();
        TreeDatabaseTest::TearDown();
        // The cameras' intermediate renderers went with their game objects; their pools go too.
        CleanupIntermediateRendererPools();
    }

    // A tree at world (x, z) of the 64 x 64 terrain at the origin.
    void PlaceAt(float x, float z, int index = 0)
    {
        // Pushed straight into the list, so y stays 0 and the tree does not stand on the slope.
        // The renderer is not told.
        Trees().GetInstances().push_back(Tree(x / 64.0f, 0.0f, z / 64.0f, index));
    }

    // Cells and renderers are built from the trees in the list at this moment, so PlaceAt comes
    // first.
    void MakeRenderer() { m_Renderer.reset(new TreeRenderer(Trees(), Vector3f::zero, -1)); }

    // Without angles the camera looks along +z, which is why the trees stand at a larger z than
    // the camera.
    void Look(const Vector3f& position, const Vector3f& euler = Vector3f::zero)
    {
        m_Camera->GetTransformComponent()->SetPosition(position);
        m_Camera->GetTransformComponent()->SetLocalEulerAngles(euler);
    }

    // Distances are in world units. The final 3 is the layer that the tree renderers and scene
    // nodes then report.
    void Pass(float billboard, float trees, float crossFade, const std::vector<Light*>& lights = {})
    {
        m_Renderer->RenderTrees(*m_Camera, lights, billboard, trees, crossFade, 50, 3);
    }

    // The first renderer of the tree, as the culling gets it.
    BaseRenderer& RendererOf(int index)
    {
        // A range is the first node and the node count of a tree. A skipped tree has -1 as its
        // first node, so this must not be called for one.
        return *m_Renderer->GetSceneNodes()[size_t(m_Renderer->GetRanges()[size_t(index)].first)].renderer;
    }

    // NAN stands for a missing block or property; it equals nothing, so a comparison with it fails
    // instead of passing by chance.
    float PropertyOf(int index, const char* name)
    {
        const MaterialPropertyBlock* block = RendererOf(index).GetCustomProperties();
        const float* value = block ? block->FindFloat(FastPropertyName(name).index) : nullptr;
        return value ? *value : NAN;
    }

    Material* m_Bark = nullptr;
    Camera* m_Camera = nullptr;
    std::unique_ptr<TreeRenderer> m_Renderer;
};

TEST_F(TreeRendererTest, ABillboardDistanceBeyondTheTreeDistanceLeavesOnlyFullMeshes)
{
    for (float z : {20.0f, 60.0f})
        PlaceAt(32, z);
    // 120 m away: past the tree distance.
    PlaceAt(32, 64);
    MakeRenderer();
    Look(Vector3f(32, 5, 0));
    Pass(150, 100, 30);
    // The billboard distance of 150 is cut to the tree distance of 100. No room is left for a
    // fade, so the cross-fade length is 0 and not 30.
    EXPECT_FLOAT_EQ(100.0f * 100.0f, m_Renderer->GetSqrBillboardDistance());
    EXPECT_EQ(0.0f, m_Renderer->GetCrossFadeLength());
    EXPECT_TRUE(m_Renderer->GetDrawnCells().empty());
    EXPECT_TRUE(m_Renderer->GetPassBillboards().IsEmpty());
    ASSERT_EQ((std::vector<int>{0, 1, 2}), m_Renderer->GetMeshTrees());
    // Fade 1: full squash, and shadows both ways.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(1.0f, PropertyOf(i, "_SquashAmount")) << i;
        EXPECT_TRUE(RendererOf(i).GetCastShadows());
        EXPECT_TRUE(RendererOf(i).GetReceiveShadows());
        EXPECT_EQ(3, RendererOf(i).GetLayerIndex());
    }
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    // The two lists run in parallel, with one box for each node.
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    EXPECT_EQ(3u, nodes.size());
    EXPECT_EQ(3u, bounds.size());
    EXPECT_EQ(3, nodes[0].layer);
}

TEST_F(TreeRendererTest, ATerrainWhoseTreesAreAllRemovedHandsTheCameraNoTree)
{
    PlaceAt(32, 20);
    MakeRenderer();
    Look(Vector3f(32, 5, 0));
    Pass(150, 100, 30);
    // The first pass must find the tree, or the empty result after the removal would prove
    // nothing.
    ASSERT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    Trees().GetInstances().clear();
    // The list was emptied behind the renderer's back; without the reload its cells and ranges
    // would still name tree 0.
    m_Renderer->ReloadTrees();
    Pass(150, 100, 30);
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());
}

TEST_F(TreeRendererTest, HalfwayThroughTheCrossFadeATreeFadesToHalfAndCastsNoShadow)
{
    PlaceAt(10, 32);
    MakeRenderer();
    // The tree is 32 + 20.5 = 52.5 away. With billboards from 50 and a cross-fade of 5 the fade
    // runs from 50 to 55, so it stands at (55 - 52.5) / 5 = 0.5.
    Look(Vector3f(10, 5, -20.5f));
    Pass(50, 5000, 5);
    ASSERT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    // Not 0.5: together with the value 1 at full fade, 0.52 fits 0.04 + 0.96 * fade, which never
    // flattens a tree completely.
    EXPECT_NEAR(0.52f, PropertyOf(0, "_SquashAmount"), 1e-5f);
    // At full fade both shadow flags are on; partway through they are off.
    EXPECT_FALSE(RendererOf(0).GetCastShadows());
    EXPECT_FALSE(RendererOf(0).GetReceiveShadows());
    // The fade scales the colour only through the tint; the cutoff comes from the material.
    EXPECT_FLOAT_EQ(0.5f / Trees().GetPrototypes()[0].halfOverCutoff[0], PropertyOf(0, "_Cutoff"));

    // A negative cross-fade is none: the tree is past the billboard distance, a billboard.
    Pass(50, 5000, -5);
    EXPECT_EQ(0.0f, m_Renderer->GetCrossFadeLength());
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());
    // A distant tree is drawn either through its whole cell's mesh or through the pass's own
    // billboard mesh. Either will do here.
    EXPECT_FALSE(m_Renderer->GetDrawnCells().empty() && m_Renderer->GetPassBillboards().IsEmpty());
}

TEST_F(TreeRendererTest, WithoutRenderTexturesTreesPastTheBillboardDistanceAreNotDrawn)
{
    // Switched off before MakeRenderer, because the renderer's imposter is already checked before
    // the first pass.
    gGraphicsCaps.hasTextureTargets = false;
    PlaceAt(32, 20);
    PlaceAt(32, 60);
    MakeRenderer();
    ASSERT_FALSE(m_Renderer->GetImposter()->GetRenderTexturesUsable());
    Look(Vector3f(32, 5, 0));
    Pass(50, 5000, 5);
    // Without an imposter there is nothing to draw on billboards, so the tree distance of 5000
    // shrinks to the billboard distance. The tree at 20 is a mesh and the one at 60 is beyond the
    // limit.
    EXPECT_FLOAT_EQ(50.0f * 50.0f, m_Renderer->GetSqrTreeDistance());
    EXPECT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    EXPECT_TRUE(m_Renderer->GetDrawnCells().empty());
    EXPECT_TRUE(m_Renderer->GetPassBillboards().IsEmpty());

    // Render textures come back: the next pass makes a new imposter that has them.
    gGraphicsCaps.hasTextureTargets = true;
    Pass(50, 5000, 5);
    // Fetched again from the renderer, since the pass replaced the imposter and an older pointer
    // would not refer to the new one.
    EXPECT_TRUE(m_Renderer->GetImposter()->GetRenderTexturesUsable());
    EXPECT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    EXPECT_FALSE(m_Renderer->GetPassBillboards().IsEmpty() && m_Renderer->GetDrawnCells().empty());
}

TEST_F(TreeRendererTest, OnlyTheHorizontalDistanceCounts)
{
    PlaceAt(32, 32);
    MakeRenderer();
    // 200 m straight above, looking down.
    Look(Vector3f(32, 200, 32), Vector3f(90, 0, 0));
    Pass(50, 5000, 5);
    // With the height counted the tree would be 200 away, well past the 55 where meshes end.
    ASSERT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    EXPECT_EQ(0.0f, Trees().GetInstances()[0].temporaryDistance);
    EXPECT_FLOAT_EQ(1.0f, PropertyOf(0, "_SquashAmount"));
}

TEST_F(TreeRendererTest, TheFirstFourLightsReachTheTreeShadersAndMissingOnesAreBlack)
{
    PlaceAt(32, 20);
    MakeRenderer();
    Look(Vector3f(32, 5, 0));
    std::vector<Light*> lights;
    // One light more than the shaders take, so that the last one has to be dropped.
    for (int i = 0; i < 5; ++i)
    {
        Orvun::GameObject* sun = Orvun::CreateGameObject("Sun", "Transform", "Light", nullptr);
        Light* light = sun->QueryComponent<Light>();
        light->SetColor(ColorRGBA(0.1f * (i + 1), 0.5f, 0.25f, 1.0f));
        light->SetIntensity(2.0f);
        // Pointing down: the shaders get the way back to the light, up.
        sun->GetTransform()->SetLocalEulerAngles(Vector3f(90, 0, 0));
        lights.push_back(light);
    }
    ShaderLab::PropertySheet& sheet = *ShaderLab::GetGlobalPropertySheet();
    // Gives NAN for a property that was never set, which tells it apart from one set to zero.
    const auto vector = [&sheet](const std::string& name) {
        const auto found = sheet.GetVectors().find(FastPropertyName(name.c_str()).index);
        return found != sheet.GetVectors().end() ? found->second : Vector4f(NAN, NAN, NAN, NAN);
    };
    Pass(50, 5000, 5, lights);
    for (int j = 0; j < 4; ++j)
    {
        const Vector4f color = vector("_TerrainTreeLightColors" + std::to_string(j));
        // Colour times intensity: the second light has 0.2 * 2 = 0.4 in red. Alpha is scaled too,
        // hence w = 1 * 2 = 2.
        EXPECT_NEAR(0.2f * (j + 1), color.x, 1e-5f) << j;
        EXPECT_NEAR(1.0f, color.y, 1e-5f);
        EXPECT_NEAR(2.0f, color.w, 1e-5f);
        const Vector4f direction = vector("_TerrainTreeLightDirections" + std::to_string(j));
        EXPECT_NEAR(1.0f, direction.y, 1e-5f) << j;
        // w = 0 marks a direction, not a position.
        EXPECT_NEAR(0.0f, direction.w, 1e-5f);
    }
    // The fifth light leaves no property behind.
    EXPECT_TRUE(std::isnan(vector("_TerrainTreeLightColors4").x));

    // The global sheet outlives a pass, so colours from the four-light pass would go on shining if
    // the unused slots were not blacked out.
    lights.resize(2);
    Pass(50, 5000, 5, lights);
    EXPECT_NEAR(0.4f, vector("_TerrainTreeLightColors1").x, 1e-5f);
    for (int j : {2, 3})
    {
        const Vector4f color = vector("_TerrainTreeLightColors" + std::to_string(j));
        EXPECT_EQ(0.0f, color.x + color.y + color.z + color.w) << j;
        // The direction keeps its value.
        EXPECT_NEAR(1.0f, vector("_TerrainTreeLightDirections" + std::to_string(j)).y, 1e-5f);
    }
}

// The prefab has three materials but its mesh gets two sub-meshes, so a tree has two renderers and
// the third material is unused.
TEST_F(TreeRendererTest, ATreeGetsOneRendererPerSubMeshThatHasAMaterial)
{
    Material* leaves = Material::CreateWithMaterial(m_Bark, 0);
    Material* bark = Material::CreateWithMaterial(m_Bark, 0);
    Orvun::GameObject& prefab = MakePrefab("Birch", {m_Bark, leaves, bark});
    Mesh* mesh = static_cast<MeshFilter*>(prefab.GetComponent(MeshFilter::kClassID))->GetSharedMeshObject();
    mesh->SetSubMeshCount(2);
    // The box is set again after the sub-mesh count, so the centre checked below does not depend
    // on what that call does to the bounds.
    mesh->SetBounds(AABB(Vector3f(0.5f, 2.0f, -0.25f), Vector3f(1.0f, 3.0f, 2.0f)));
    // Prototypes are prepared from the mesh as it is now, so this follows the changes to it and
    // precedes MakeRenderer.
    UsePrefabs({&prefab});
    PlaceAt(32, 20);
    PlaceAt(40, 20);
    MakeRenderer();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 2}, {2, 2}}), m_Renderer->GetRanges());
    EXPECT_EQ(4u, m_Renderer->GetSceneNodes().size());
    // A tree stands where its instance is, its bounds at its scales.
    const AABB& bounds = RendererOf(1).GetCachedWorldAABB();
    // World x 40 plus the box centre's 0.5, at scale 1.
    EXPECT_NEAR(40.5f, bounds.m_Center.x, 1e-4f);
    Look(Vector3f(32, 5, 0));
    Pass(50, 5000, 5);
    std::vector<SceneNode> nodes;
    std::vector<AABB> boxes;
    m_Renderer->CollectTreeRenderers(nodes, boxes);
    EXPECT_EQ(4u, nodes.size());
}

TEST_F(TreeRendererTest, ATreeOfAPrototypeOutsideThePreparedListIsSkipped)
{
    PlaceAt(32, 20);
    // Prototype 7 does not exist. One such tree is near enough for a mesh and the other is at
    // billboard distance, which covers both ways of drawing.
    PlaceAt(32, 21, 7);
    PlaceAt(32, 80, 7);
    MakeRenderer();
    // Skipped trees keep an entry of no nodes, so that ranges can still be looked up by tree
    // index.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {-1, 0}, {-1, 0}}), m_Renderer->GetRanges());
    Look(Vector3f(32, 5, 0));
    Pass(50, 5000, 5);
    EXPECT_EQ(std::vector<int>{0}, m_Renderer->GetMeshTrees());
    EXPECT_TRUE(m_Renderer->GetPassBillboards().IsEmpty());
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    m_Renderer->CollectTreeRenderers(nodes, bounds);
    EXPECT_EQ(1u, nodes.size());
}

TEST_F(TreeRendererTest, AnInjectedTreeJoinsTheCellsAndGetsItsRenderers)
{
    PlaceAt(32, 20);
    MakeRenderer();
    PlaceAt(36, 20);
    // Takes in the tree at the end of the instance list, so it is called after the tree has been
    // pushed.
    m_Renderer->InjectTree();
    EXPECT_EQ(2u, m_Renderer->GetRanges().size());
    // The new tree joins the existing root cell, which is still a leaf.
    EXPECT_EQ((std::vector<int>{0, 1}), m_Renderer->GetRootCell()->GetIndices());
    Look(Vector3f(32, 5, 0));
    Pass(50, 5000, 5);
    EXPECT_EQ((std::vector<int>{0, 1}), m_Renderer->GetMeshTrees());

    // Erasing the first tree moves the second to index 0, so every index the renderer holds is out
    // of date until RemoveTrees.
    Trees().GetInstances().erase(Trees().GetInstances().begin());
    m_Renderer->RemoveTrees();
    // Node numbering starts over: the remaining tree's range begins at 0, not at 1.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), m_Renderer->GetRanges());
    EXPECT_EQ(1u, m_Renderer->GetSceneNodes().size());
}

TEST_F(TreeRendererTest, WithoutDrawablePrototypesARendererDrawsNothing)
{
    UsePrefabs({nullptr});
    PlaceAt(32, 20);
    MakeRenderer();
    // Preparing the missing prefab has logged a message that is not of interest here.
    m_Log.Clear();
    // The single prototype is a placeholder without materials, so there is nothing to draw with.
    EXPECT_TRUE(m_Renderer->DrawsNothing());
    Look(Vector3f(32, 5, 0));
    Pass(50, 5000, 5);
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());
    m_Renderer->ReloadTrees();
    // The ranges are empty altogether, unlike the (-1, 0) entries kept when just some of the trees
    // are skipped.
    EXPECT_TRUE(m_Renderer->GetRanges().empty());
}

class TreeRendererWithoutShadersTest : public TreeRendererTest
{
protected:
    // Read by the base SetUp, which then leaves the billboard shader unregistered.
    bool HasBillboardShader() const override { return false; }
};

TEST_F(TreeRendererWithoutShadersTest, AMissingBillboardShaderIsReportedAndDiffuseStandsIn)
{
    // Registered before MakeRenderer, as the renderer picks its billboard shader while it is being
    // built.
    Shader* diffuse = MakeShader("Diffuse", "_MainTex (\"t\", 2D) = \"white\" {}");
    PlaceAt(32, 20);
    MakeRenderer();
    EXPECT_EQ(1, m_Log.Count("Unable to find shaders used for the terrain engine. Please include "
                             "Nature/Terrain/Diffuse shader in Graphics settings."));
    EXPECT_EQ(diffuse, m_Renderer->GetBillboardMaterial()->GetShader());
    EXPECT_EQ(static_cast<Texture*>(m_Renderer->GetImposter()->GetTexture()),
              m_Renderer->GetBillboardMaterial()->GetTexture(FastPropertyName("_MainTex")));
    m_Log.Clear();
}
