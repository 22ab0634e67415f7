// A camera's frame on Mesa's OpenGL ES 2.0 with 10 particle systems of 5,000 billboards each, sorted
// by depth every frame and drawn with the sample's vertex-coloured, alpha-blended sprite shader into
// a 64 x 64 target; beside a replay of the GL calls recorded from that same frame, issued straight
// to the library. Both end in glFinish. The ratio frame / replay (of the medians) is what the
// particle renderer costs on top of the driver (sorting, the colour and size pass and the quads);
// BM_ParticlesOverReplay gives it steadier.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.

#include <benchmark/benchmark.h>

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
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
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
        Build();
        error = RecordCamerasFrame(kTargetSize, frame);
    }

    static void Build()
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
}  // namespace

BENCHMARK_MAIN();
