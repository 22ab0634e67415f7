// A camera's frame on Mesa's OpenGL ES 2.0 with 10 particle systems of 5,000 billboards each, sorted
// by depth every frame and drawn with the sample's vertex-coloured, alpha-blended sprite shader into
// a 64 x 64 target; beside a replay of the GL calls recorded from that same frame, issued straight
// to the library. Both end in glFinish. The ratio frame / replay (of the medians) is what the
// particle renderer costs on top of the driver (sorting, the colour and size pass and the quads);
// BM_ParticlesOverReplay gives it steadier.
//
// The renderer's own CPU without the driver: BM_RendererQuads has the renderer sort each system by
// depth, run the colour and size pass and write its quads into memory, beside BM_PlainSortAndQuads,
// a plain sort of the same particles' depth keys (equal keys in their order, which the renderer
// keeps too) and a quad write in that order from plain arrays;
// BM_RendererOverPlainQuads times both in turn. Before timing, both sides write the quads of the
// particles in their first order and must agree on every vertex.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Benchmarks/CameraFrame.h"
#include "Benchmarks/FrameReplay.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleVertices.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Tools/Common/ToolObjectModel.h"

namespace
{
constexpr int kTargetSize = 64;
constexpr int kSystems = 10;
constexpr int kParticlesEach = 5000;

Orvun::Material* SpriteMaterial()
{
    std::ifstream file(ORVUN_SPRITE_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    Shader* shader =
        static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetScriptText(text.str());
    return Orvun::Material::CreateWithShader(shader, 0);
}

struct Scene
{
    GLES20TestContext context{kTargetSize};
    TestShaderRuntime shaderRuntime;
    std::unique_ptr<GLCallRecorder> frame;
    std::string error;
    std::vector<ParticleSystem*> systems;

    Scene()
    {
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartToolObjectModel(nullptr);
        context.Bind();
        shaderRuntime.Start([] { return CreateGLES20Device(GLES20PlatformInfo()); });
        ConnectRendererCallbacks();
        ConnectForwardRenderLoop();
        ConnectParticles();
        SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
        Build(systems);
        error = RecordCamerasFrame(kTargetSize, frame);
    }

    static void Build(std::vector<ParticleSystem*>& systems)
    {
        Orvun::GameObject& eye = *Orvun::CreateGameObject("camera", "Transform", "Camera", nullptr);
        eye.GetTransform()->SetPosition(Vector3f(0, 0, -30));
        Camera& camera = *eye.QueryComponent<Camera>();
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 0.1f, 1));
        camera.SetRenderingPath(kRenderPathForward);
        Orvun::Material* material = SpriteMaterial();
        std::vector<ParticleRecord> records(kParticlesEach);
        for (int s = 0; s < kSystems; ++s)
        {
            Orvun::GameObject& gameObject = *Orvun::CreateGameObject("system", "Transform", "ParticleSystem", nullptr);
            gameObject.GetTransform()->SetPosition(Vector3f(float(s % 5) * 4.0f - 8.0f, float(s / 5) * 6.0f - 3.0f, 0));
            ParticleSystem& system = *gameObject.QueryComponent<ParticleSystem>();
            system.Stop();
            system.Clear(true);
            ParticleSystemRenderer& renderer = *RendererOf(system);
            renderer.SetMaterial(material, 0);
            renderer.SetSortMode(kSortByDepth);
            // Scattered through a box in front of the camera, each its own colour and size; the
            // particles are paused, so every frame draws the same.
            for (int i = 0; i < kParticlesEach; ++i)
            {
                ParticleRecord& r = records[size_t(i)];
                r = ParticleRecord();
                const uint32_t h = uint32_t(i) * 2654435761u + uint32_t(s) * 40503u;
                r.position = Vector3f(float(h % 97) / 97.0f * 3.0f - 1.5f, float((h >> 8) % 89) / 89.0f * 5.0f - 2.5f,
                                      float((h >> 16) % 83) / 83.0f * 10.0f);
                r.size = 0.05f + float(h % 7) * 0.02f;
                r.color = ColorRGBABytes(uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 160);
                r.randomSeed = h;
                r.startLifetime = 5.0f;
                r.lifetime = 5.0f - float(i % 50) * 0.1f;
            }
            system.SetParticles(records.data(), kParticlesEach);
            system.Simulate(0.0f, false);
            systems.push_back(&system);
        }
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_ParticleFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        RenderCamerasFrame();
    state.SetItemsProcessed(state.iterations() * kSystems * kParticlesEach);
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
}
BENCHMARK(BM_ParticleFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheParticleFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunReplay(state, *scene.frame, kSystems * kParticlesEach);
}
BENCHMARK(BM_ReplayOfTheParticleFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ParticlesOverReplay(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunFrameOverReplay(state, &RenderCamerasFrame, *scene.frame, "frame_over_replay");
}
BENCHMARK(BM_ParticlesOverReplay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
// The drawing camera current, with its view on the device, as during its render.
Camera& MakeCameraCurrent()
{
    Camera& camera = *GetCameraRegistry().GetAllCameras()[0];
    GetCameraRegistry().SetCurrentCamera(&camera);
    CurrentGfxDevice()->SetViewMatrix(camera.GetWorldToCameraMatrix());
    return camera;
}

// The particles of the systems as plain arrays in the systems' current order, world space.
struct PlainParticles
{
    std::vector<Vector3f> position;
    std::vector<float> rotation, size;
    std::vector<ColorRGBABytes> color;

    explicit PlainParticles(const std::vector<ParticleSystem*>& systems)
    {
        for (ParticleSystem* system : systems)
        {
            const ParticleBuffer& p = system->GetParticles();
            const Matrix4x4f toWorld = system->GetGameObject()->GetTransform()->GetLocalToWorldMatrixNoScale();
            for (size_t i = 0; i < p.array_size(); ++i)
            {
                position.push_back(system->GetSettings().moveWithTransform ? toWorld.MultiplyPoint3(p.position[i])
                                                                          : p.position[i]);
                rotation.push_back(p.rotation[i]);
                size.push_back(p.size[i]);
                color.push_back(p.color[i]);
            }
        }
    }

    // Each system's particles sorted far to near by the view's depth, equal depths in their order
    // (the depth key above the index in one integer), then their billboards.
    void WriteQuads(const QuadFrameContext& c, ParticleQuadVertex* out, std::vector<uint64_t>& order) const
    {
        const Vector3f row(c.view.Get(2, 0), c.view.Get(2, 1), c.view.Get(2, 2));
        for (size_t first = 0; first < position.size(); first += kParticlesEach)
        {
            order.clear();
            for (size_t i = first; i < first + kParticlesEach; ++i)
            {
                const uint32_t key = uint32_t(int32_t(Dot(row, position[i]) * 40000.0f)) ^ 0x80000000u;
                order.push_back(uint64_t(key) << 32 | uint32_t(i));
            }
            std::sort(order.begin(), order.end());
            for (const uint64_t entry : order)
            {
                const size_t i = size_t(uint32_t(entry));
                const Vector3f centre = c.view.MultiplyPoint3(position[i]);
                const float h = std::min(size[i], centre.z * c.sizeSlope + c.sizeOffset) * 0.5f;
                const float cs = std::cos(rotation[i]), sn = std::sin(rotation[i]);
                const Vector3f corners[4] = {Vector3f(sn - cs, sn + cs, 0.0f), Vector3f(sn + cs, cs - sn, 0.0f),
                                             Vector3f(cs - sn, -sn - cs, 0.0f), Vector3f(-sn - cs, sn - cs, 0.0f)};
                for (int k = 0; k < 4; ++k, ++out)
                {
                    const bool right = k == 1 || k == 2, top = k < 2;
                    out->position = centre + corners[k] * h;
                    out->normal = c.normalBase + c.inverseView.MultiplyVector3(corners[k] * c.bendFactor);
                    out->color = color[i];
                    out->uv = Vector2f(right ? 1.0f : 0.0f, top ? 1.0f : 0.0f);
                    out->nextUV[0] = out->uv.x;
                    out->nextUV[1] = out->uv.y;
                    out->blend = 0.0f;
                    out->zero = 0.0f;
                }
            }
        }
    }
};

QuadFrameContext PlainContext(const Camera& camera)
{
    return QuadFrameContext(ParticleQuadSettings(), CurrentGfxDevice()->GetViewMatrix(), Matrix4x4f::identity,
                            ParticleCameraView::Of(camera), 1, 1, false);
}

void RendererQuads(Scene& scene, std::vector<ParticleQuadVertex>& out)
{
    const VertexChannelBindings channels;
    for (size_t s = 0; s < scene.systems.size(); ++s)
        RendererOf(*scene.systems[s])->RenderParticles(*scene.systems[s], channels, out.data() + s * 4 * kParticlesEach,
                                                      kParticlesEach);
}

bool Close(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b) <= 1e-5f * std::max(1.0f, Magnitude(a));
}

// Both sides' quads of the particles in the order they now have; false with the reason when a vertex
// differs.
bool SameQuads(Scene& scene, std::string& why)
{
    MakeCameraCurrent();
    const PlainParticles plain(scene.systems);
    std::vector<ParticleQuadVertex> engine(plain.position.size() * 4), own(engine.size());
    std::vector<uint64_t> order;
    plain.WriteQuads(PlainContext(MakeCameraCurrent()), own.data(), order);
    RendererQuads(scene, engine);
    for (size_t v = 0; v < engine.size(); ++v)
    {
        const ParticleQuadVertex& a = engine[v];
        const ParticleQuadVertex& b = own[v];
        if (!Close(a.position, b.position) || !Close(a.normal, b.normal) || !(a.color == b.color) ||
            a.uv.x != b.uv.x || a.uv.y != b.uv.y)
        {
            why = "vertex " + std::to_string(v) + " differs";
            return false;
        }
    }
    return true;
}

// Compared once, before the first timing: the renderer keeps its particles in their sorted order.
bool Compared(Scene& scene, benchmark::State& state)
{
    static std::string s_Why = [&scene] {
        std::string why;
        return SameQuads(scene, why) ? std::string() : why;
    }();
    if (!scene.error.empty() || !s_Why.empty())
    {
        state.SkipWithError((scene.error.empty() ? "the renderer's quads and the plain ones disagree: " + s_Why
                                                 : scene.error).c_str());
        return false;
    }
    return true;
}

void BM_RendererQuads(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!Compared(scene, state))
        return;
    MakeCameraCurrent();
    std::vector<ParticleQuadVertex> out(size_t(kSystems) * kParticlesEach * 4);
    for (auto _ : state)
    {
        RendererQuads(scene, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * kParticlesEach);
}
BENCHMARK(BM_RendererQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_PlainSortAndQuads(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!Compared(scene, state))
        return;
    const PlainParticles plain(scene.systems);
    const QuadFrameContext context = PlainContext(MakeCameraCurrent());
    std::vector<ParticleQuadVertex> out(plain.position.size() * 4);
    std::vector<uint64_t> order;
    for (auto _ : state)
    {
        plain.WriteQuads(context, out.data(), order);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSystems * kParticlesEach);
}
BENCHMARK(BM_PlainSortAndQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

// Both in turn each iteration, so that both meet the same load; the counter is their ratio.
void BM_RendererOverPlainQuads(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!Compared(scene, state))
        return;
    const PlainParticles plain(scene.systems);
    const QuadFrameContext context = PlainContext(MakeCameraCurrent());
    std::vector<ParticleQuadVertex> engine(plain.position.size() * 4), own(engine.size());
    std::vector<uint64_t> order;
    double renderer = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        RendererQuads(scene, engine);
        const auto drawn = std::chrono::steady_clock::now();
        plain.WriteQuads(context, own.data(), order);
        const auto written = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine.data());
        benchmark::DoNotOptimize(own.data());
        const double frame = std::chrono::duration<double>(drawn - start).count();
        renderer += frame;
        plainSeconds += std::chrono::duration<double>(written - drawn).count();
        state.SetIterationTime(frame);
    }
    state.counters["renderer_over_plain"] = plainSeconds > 0.0 ? renderer / plainSeconds : 0.0;
}
BENCHMARK(BM_RendererOverPlainQuads)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
