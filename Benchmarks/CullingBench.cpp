// Culling a scene of 10,000 render nodes for one camera, beside a plain loop of the same box-plane
// tests over the same boxes: the ratio is what the node test, the visibility history and the
// visible-node copies cost on top of the frustum test itself.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RendererScene.h"

namespace
{
// Both benchmarks share one scene, built on first use: its constructor creates the global renderer
// scene, registers the nodes in it and derives six frustum planes. GetScene() therefore has to run
// before GetRendererScene() is used. One benchmark hands the renderer scene's dynamic bounds to
// CullScene, the other walks the same array itself. Both report a "visible" count, by which their
// results can be compared.
constexpr int kNodeCount = 10000;

class BenchNode : public BaseRenderer
{
public:
    explicit BenchNode(const AABB& box) : BaseRenderer(kRendererMesh), m_Box(box) {}
    void Render(int, const VertexChannelBindings&) override {}
    void RefreshWorldData() override
    {
        // One box serves as both world and local bounds, as if the node had an identity transform.
        SetWorldAABB(m_Box);
        SetLocalAABB(m_Box);
    }
    int GetLayerIndex() const override { return 0; }
    int MaterialCount() const override { return 1; }
    PPtr<Orvun::Material> MaterialAt(int) const override { return PPtr<Orvun::Material>(); }

private:
    AABB m_Box;
};

// Boxes scattered around a camera at the origin looking down +z; some six hundred fall in its view.
struct Scene
{
    Scene()
    {
        RendererScene::Create();
        // The fixed seed repeats the same boxes from run to run, so timings and visible counts
        // stay comparable.
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> spread(-200.0f, 200.0f);
        for (int i = 0; i < kNodeCount; ++i)
        {
            nodes.emplace_back(new BenchNode(AABB(Vector3f(spread(random), spread(random), spread(random)),
                                                  Vector3f(1.0f, 1.0f, 1.0f))));
            // The renderer scene gets a raw pointer while `nodes` keeps ownership; growth of the
            // vector moves the unique_ptrs, not the nodes, so the pointer stays valid.
            GetRendererScene().AddRenderer(nodes.back().get());
        }
        Matrix4x4f projection, view, worldToClip;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
        // The projection looks down -z, so the view mirrors z: a point at z = 10 lands at -10, in
        // front of the camera.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        worldToClip = projection;
        worldToClip *= view;
        ExtractProjectionPlanes(worldToClip, planes);
    }
    ~Scene()
    {
        // The destructor body runs before the members are destroyed, so the nodes still exist
        // while the renderer scene is torn down.
        RendererScene::Destroy();
    }

    std::vector<std::unique_ptr<BenchNode>> nodes;
    Plane planes[6];
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_CullScene(benchmark::State& state)
{
    Scene& scene = GetScene();
    RendererScene& renderers = GetRendererScene();
    for (auto _ : state)
    {
        // Fresh results in each iteration put their construction, the plane copy and any growth of
        // the node list inside the timed part.
        CullResults results;
        CullingParameters& parameters = results.parameters;
        for (int i = 0; i < 6; ++i)
            parameters.planes[i] = scene.planes[i];
        parameters.planeCount = 6;
        parameters.nodeLists[kDynamicNodeList] = {renderers.GetDynamicBounds(), renderers.GetDynamicNodes(),
                                                  size_t(renderers.GetDynamicNodeCount())};
        CullScene(results);
        benchmark::DoNotOptimize(results.nodes.data());
        state.counters["visible"] = double(results.nodes.size());
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

void BM_PlainBoxPlaneLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    RendererScene& renderers = GetRendererScene();
    const AABB* bounds = renderers.GetDynamicBounds();
    std::vector<int> visible;
    for (auto _ : state)
    {
        // Clearing keeps the capacity, so after the first iteration push_back no longer allocates.
        visible.clear();
        for (int i = 0; i < kNodeCount; ++i)
        {
            if (IntersectAABBPlanes(bounds[i], scene.planes, 6))
                visible.push_back(i);
        }
        benchmark::DoNotOptimize(visible.data());
        state.counters["visible"] = double(visible.size());
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
}  // namespace

BENCHMARK(BM_CullScene);
BENCHMARK(BM_PlainBoxPlaneLoop);
BENCHMARK_MAIN();
