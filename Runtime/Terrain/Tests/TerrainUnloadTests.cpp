// The objects a terrain's renderers and databases make for themselves (materials, meshes, the
// imposter atlas and its camera, the tree material copies) are live objects that an unload of
// everything may delete before their owner. Whatever the order, nothing is freed twice and the
// owners, destroyed afterwards or halfway, leave no object behind.

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "TreeFixture.h"

namespace
{
enum class Order
{
    kAscending,
    kDescending,
    kShuffled,
};

struct UnloadCase
{
    const char* name;
    Order order;
    unsigned seed;
    double ownersAfter;  // the share of the objects unloaded before the owners go
};

const UnloadCase kUnloadCases[] = {
    {"AscendingOwnersLast", Order::kAscending, 0, 1.0},
    {"DescendingOwnersLast", Order::kDescending, 0, 1.0},
    {"ShuffledOwnersLast", Order::kShuffled, 1, 1.0},
    {"ShuffledOwnersHalfway", Order::kShuffled, 2, 0.5},
    {"DescendingOwnersHalfway", Order::kDescending, 0, 0.5},
    {"ShuffledOwnersFirst", Order::kShuffled, 3, 0.0},
};
}  // namespace

class TerrainUnloadTest : public TreeDatabaseTest, public testing::WithParamInterface<UnloadCase>
{
protected:
    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        // The fixture's probe is a component the unload may delete apart from its game object.
        m_Terrain->RemoveUser(m_User);
        gGraphicsCaps.hasTextureTargets = true;
        for (const char* name : {"Hidden/TerrainEngine/BillboardTree", "Hidden/TerrainEngine/Details/WavingDoublePass",
                                 "Hidden/TerrainEngine/Details/Vertexlit",
                                 "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Diffuse",
                                 "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                                 "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"})
            MakeShader(name, "_MainTex (\"t\", 2D) = \"white\" {}");
        Shader* imposter = MakeShader("Imposter", "_Color (\"c\", Color) = (1, 1, 1, 1)");
        Material* bark = Material::CreateWithShader(
            MakeShader("Bark", "_Color (\"c\", Color) = (1, 1, 1, 1)",
                       "Dependency \"BillboardShader\" = \"" + std::string(imposter->GetName()) + "\""),
            0);
        UsePrefabs({&MakePrefab("Oak", {bark})});
        // Near trees are meshes, far ones billboards in the cells.
        for (int i = 0; i < 40; ++i)
            Trees().GetInstances().push_back(Tree((i % 8 + 0.5f) / 8, 0.0f, (i / 8 + 0.5f) / 5, 0));

        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(Solid(16, ColorRGBABytes(40, 200, 40, 255)));
        Details().GetDetailPrototypes() = {grass};
        Details().SetDetailResolution(32, 8);
        const std::vector<int> counts(32 * 32, 2);
        Details().SetLayers(0, 0, 32, 32, 0, counts.data());

        Orvun::GameObject* viewer = Orvun::CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        m_Camera = viewer->QueryComponent<Camera>();
        m_Camera->SetFar(10000.0f);
        m_Camera->GetTransformComponent()->SetPosition(Vector3f(32, 15, -40));
        m_Log.Clear();
    }

    void TearDown() override
    {
        DestroyOwners();
        TreeDatabaseTest::TearDown();
        CleanupIntermediateRendererPools();
    }

    DetailDatabase& Details() { return m_Terrain->GetDetailDatabase(); }

    // Every owner makes its objects by drawing once.
    void MakeOwners()
    {
        m_Trees.reset(new TreeRenderer(Trees(), Vector3f::zero, -1));
        m_Trees->RenderTrees(*m_Camera, {}, 20.0f, 500.0f, 5.0f, 50, 0);
        m_Details.reset(new DetailRenderer(PPtr<TerrainData>(m_Terrain), Vector3f::zero, -1));
        m_Details->Render(*m_Camera, 80.0f, 0, 1.0f);
        m_Heights.reset(new TerrainRenderer(PPtr<TerrainData>(m_Terrain), Vector3f::zero, -1));
        m_Heights->SetupLOD(*m_Camera, 0, 5.0f, 1000.0f);
        m_Heights->Render(0, true, nullptr, m_Camera->GetIntermediateRenderers());
        // The height field's patches carry its splat materials.
        ASSERT_GT(m_Camera->GetIntermediateRenderers().GetCount(), 0u);
        m_Camera->GetIntermediateRenderers().Clear();
        ASSERT_NE(nullptr, m_Trees->GetImposter()->GetTexture());
        ASSERT_NE(nullptr, m_Trees->GetImposter()->GetCamera());
        ASSERT_NE(nullptr, m_Trees->GetBillboardMaterial());
        ASSERT_TRUE(!m_Trees->GetDrawnCells().empty() || !m_Trees->GetPassBillboards().IsEmpty());
        ASSERT_FALSE(m_Details->GetPatches(DetailRenderer::kGrassMode).empty());
        ASSERT_FALSE(Trees().GetPrototypes()[0].materials.empty());
    }

    void DestroyOwners()
    {
        m_Heights.reset();
        m_Details.reset();
        m_Trees.reset();
    }

    // Every object but the installed managers, which outlive the world.
    static std::vector<int> LiveIDs(Order order = Order::kAscending, unsigned seed = 0)
    {
        std::vector<int> ids;
        for (const auto& entry : *GetInstanceIdMap())
            if (!entry.second->IsDerivedFrom(ClassID::GameManager))
                ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        if (order == Order::kDescending)
            std::reverse(ids.begin(), ids.end());
        if (order == Order::kShuffled)
            std::shuffle(ids.begin(), ids.end(), std::mt19937(seed));
        return ids;
    }

    // Unloads the objects in the order, the owners going after the given share of them.
    void UnloadAll(Order order, unsigned seed, double ownersAfter)
    {
        const std::vector<int> ids = LiveIDs(order, seed);
        const size_t ownersAt = size_t(ownersAfter * ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            if (i == ownersAt)
                DestroyOwners();
            // Looked up again: an object may have deleted objects it owns.
            DestroyObjectLocked(GetInstanceIdMap()->Find(ids[i]));
        }
        DestroyOwners();
    }

    Camera* m_Camera = nullptr;
    std::unique_ptr<TreeRenderer> m_Trees;
    std::unique_ptr<DetailRenderer> m_Details;
    std::unique_ptr<TerrainRenderer> m_Heights;
};

TEST_P(TerrainUnloadTest, NoOrderFreesAnObjectTwiceAndTheOwnersLeaveNothingBehind)
{
    MakeOwners();
    ASSERT_GT(LiveIDs().size(), 10u);
    UnloadAll(GetParam().order, GetParam().seed, GetParam().ownersAfter);
    EXPECT_EQ(0u, LiveIDs().size());
}

INSTANTIATE_TEST_SUITE_P(Orders, TerrainUnloadTest, testing::ValuesIn(kUnloadCases),
                         [](const testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });
