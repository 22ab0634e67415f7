// One tree pass over 10,000 trees scattered on a 1024 x 1024 terrain, seen from one corner (cells
// walked, far cells and far trees drawn as billboards, the near trees' properties set), beside
// handing the same billboard quads to the camera from one mesh built beforehand. The recording
// device stands in for the graphics device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
// Both benchmarks report this many items per iteration, so their rates read as cost per tree of
// the whole forest, even though the prebuilt mesh holds only the billboard trees.
constexpr int kTrees = 10000;

// Borrows the player test fixture for its SetUp, TearDown, Install and Create outside a test run,
// which is why TestBody is overridden with nothing in it.
struct TreeWorld : PlayerTest
{
    TreeWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        AnnounceTerrainModule();
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        runtime.Start([] { return new RecordingGfxDevice(); });
        // The atlas is made once, then drawn again only on a turn, as on a device.
        gGraphicsCaps.hasTextureTargets = gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.renderTargetFormatSupported[0] = true;
        ScriptMapper& mapper = Install<ScriptMapper>(kScriptMapperSlot);
        // The name is written into the script text and read back through GetName, so the text is
        // set before the shader is added to the mapper. "Bark" has to be there before the prefab's
        // material looks it up below.
        for (const char* name : {"Hidden/TerrainEngine/BillboardTree", "Bark"})
        {
            Shader* shader = Create<Shader>();
            shader->SetScriptText(std::string("Shader \"") + name +
                                  "\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }");
            mapper.AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
        }
        terrain = static_cast<TerrainData*>(
            CreateObjectFromClassId(TerrainData::kClassID, 0, kMemTerrain, kCreateObjectDefault));
        terrain->ResetDefaults();
        terrain->GetHeightmap().SetResolution(33);
        // PrebuiltBillboardMesh repeats this size to turn tree positions into world positions, so
        // the two must change together.
        terrain->GetHeightmap().SetSize(Vector3f(1024, 50, 1024));

        Orvun::GameObject* prefab = Orvun::CreateGameObject("Oak", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = Create<Mesh>();
        mesh->SetBounds(AABB(Vector3f(0, 3, 0), Vector3f(2, 3, 2)));
        static_cast<MeshFilter*>(prefab->GetComponent(MeshFilter::kClassID))->SetSharedMeshObject(mesh);
        MeshRenderer* renderer = static_cast<MeshRenderer*>(prefab->GetComponent(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvun::Material>(Orvun::Material::CreateWithShader(mapper.FindShader("Bark"), 0)), 0);
        TreeDatabase& trees = terrain->GetTreeDatabase();
        TreePrototype prototype;
        prototype.prefab = PPtr<Orvun::GameObject>(prefab);
        trees.SetTreePrototypes({prototype});
        // A fixed seed scatters the same forest on every run of a build, which keeps the counters
        // and times comparable.
        std::mt19937 random(10000);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            // Positions are fractions of the terrain's size: an x of 0.25 stands at 256 on the
            // 1024 side.
            tree.position = Vector3f(unit(random), 0.0f, unit(random));
            // One draw serves both scales, so a tree keeps its proportions; the range is 0.8 to
            // 1.2, and a draw of 0.5 gives 1.0.
            tree.widthScale = tree.heightScale = 0.8f + 0.4f * unit(random);
            tree.color = tree.lightmapColor = ColorRGBABytes(255, 255, 255, 255);
            trees.GetInstances().push_back(tree);
        }
        camera = Orvun::CreateGameObject("Viewer", "Transform", "Camera", nullptr)->QueryComponent<Camera>();
        // The farthest corner is about 1,462 units away on the ground (1,034 along each axis),
        // well inside this far plane.
        camera->SetFar(3000.0f);
        camera->GetTransformComponent()->SetPosition(Vector3f(-10, 20, -10));
        camera->GetTransformComponent()->SetLocalEulerAngles(Vector3f(10, 45, 0));
        renderers = new TreeRenderer(trees, Vector3f::zero, -1);
    }
    // World() never deletes its instance, so this does not run for the shared world. The renderer
    // goes first, while the shaders and the terrain it was built on still exist.
    ~TreeWorld() override
    {
        delete renderers;
        runtime.StopShaderLab();
        TearDown();
        runtime.Stop();
    }
    void TestBody() override {}

    // The 2000 is the tree reach that PrebuiltBillboardMesh repeats when it gathers far trees. A
    // pass leaves renderers queued on the camera, so callers clear them afterwards.
    void Pass() { renderers->RenderTrees(*camera, {}, 50.0f, 2000.0f, 5.0f, 50, 0); }

    TestShaderRuntime runtime;
    TerrainData* terrain = nullptr;
    Camera* camera = nullptr;
    TreeRenderer* renderers = nullptr;
};

TreeWorld& World()
{
    // Built on the first call and shared by both benchmarks; both call it before their loops, so
    // the setup is not timed.
    static TreeWorld* world = new TreeWorld();
    return *world;
}

void RenderTrees(benchmark::State& state)
{
    TreeWorld& world = World();
    for (auto _ : state)
    {
        world.Pass();
        // Without this the camera's list would grow with each iteration. The other benchmark
        // clears inside its loop too, so both times include it.
        world.camera->GetIntermediateRenderers().Clear();
    }
    // These counters describe the last pass only.
    state.counters["mesh trees"] = double(world.renderers->GetMeshTrees().size());
    state.counters["billboard cells"] = double(world.renderers->GetDrawnCells().size());
    state.SetItemsProcessed(state.iterations() * kTrees);
}

// The quads of the same pass, every billboard cell's and far tree's, in one mesh built once.
void PrebuiltBillboardMesh(benchmark::State& state)
{
    TreeWorld& world = World();
    // Fills the drawn cells and mesh trees read below, so this benchmark also works when it is run
    // alone.
    world.Pass();
    std::vector<int> billboards;
    for (const TreeCell* cell : world.renderers->GetDrawnCells())
        billboards.insert(billboards.end(), cell->GetIndices().begin(), cell->GetIndices().end());
    const std::vector<int>& meshTrees = world.renderers->GetMeshTrees();
    const Vector3f eye = world.camera->GetTransformComponent()->GetPosition();
    for (int i = 0; i < kTrees; ++i)
    {
        const Vector3f at = Scale(world.terrain->GetTreeDatabase().GetInstances()[size_t(i)].position,
                                  Vector3f(1024, 50, 1024));
        // Takes trees that are neither drawn as meshes nor already added through a cell, so none
        // gets two quads. The distance is measured on the ground and compared squared; from this
        // eye even the farthest tree, at about 1,462, passes. The linear searches are slow but run
        // before the timing.
        if (std::find(meshTrees.begin(), meshTrees.end(), i) == meshTrees.end() &&
            std::find(billboards.begin(), billboards.end(), i) == billboards.end() &&
            (at.x - eye.x) * (at.x - eye.x) + (at.z - eye.z) * (at.z - eye.z) < 2000.0f * 2000.0f)
            billboards.push_back(i);
    }
    // Drops what the setup pass queued, so the first timed iteration starts from an empty list
    // like the rest.
    world.camera->GetIntermediateRenderers().Clear();
    TreeField field;
    // The field borrows the database and the imposter's areas by pointer; both belong to the
    // shared world, which outlives this function.
    field.database = &world.terrain->GetTreeDatabase();
    field.size = Vector3f(1024, 50, 1024);
    field.areas = &world.renderers->GetImposter()->GetAreas();
    TreeBillboardMeshes mesh;
    mesh.Build(field, billboards, true, false);
    MaterialPropertyBlock properties;
    properties.AddPropertyVector(0, Vector4f(1, 0, 0, 0));
    for (auto _ : state)
    {
        // Only handing over the finished mesh is timed, with the same material the tree renderer
        // uses for its billboards.
        mesh.Draw(world.renderers->GetBillboardMaterial(), 0, world.camera, properties);
        world.camera->GetIntermediateRenderers().Clear();
    }
    state.counters["billboards"] = double(billboards.size());
    state.SetItemsProcessed(state.iterations() * kTrees);
}
}  // namespace

BENCHMARK(RenderTrees)->Unit(benchmark::kMicrosecond);
BENCHMARK(PrebuiltBillboardMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
