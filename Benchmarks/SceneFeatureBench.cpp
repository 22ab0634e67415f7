// A camera's frame on Mesa's OpenGL ES 2.0 with 200 halos and 20 lens flares (three elements
// each) over a solid clear, drawn into a 64 x 64 target with the sample's built-in halo and flare
// shaders; beside a replay of the GL calls recorded from that same frame, issued straight to the
// library. Both end in glFinish. The ratio frame / replay (of the medians) is what the halo batch
// and the flares cost on top of the driver; BM_SceneFeaturesOverReplay gives it steadier.
// The game's scripted features (the floor's reflection, the camera glow) run in a script host of
// their own: SceneFeatureScriptBench.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.
// The flares are faded in fully before the frame is recorded, so every frame draws all of them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/CameraFrame.h"
#include "Benchmarks/FrameReplay.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Tools/Common/ToolObjectModel.h"

namespace
{
constexpr int kTargetSize = 64;
constexpr int kHalos = 200;
constexpr int kFlares = 20;

template <class... Names>
Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position, Names... components)
{
    Orvun::GameObject& gameObject = *Orvun::CreateGameObject(name, "Transform", components..., nullptr);
    gameObject.GetTransform()->SetPosition(position);
    return gameObject;
}

Texture2D* Glow()
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 0);
    std::vector<ColorRGBABytes> texels(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int d = std::abs(2 * x - 15) + std::abs(2 * y - 15);
            const uint8_t v = uint8_t(d < 30 ? 255 - d * 8 : 0);
            texels[size_t(y * 16 + x)] = ColorRGBABytes(v, v, v, 255);
        }
    texture->SetPixels32(0, texels.data(), 256);
    texture->Apply(false, false);
    return texture;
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
        // The player's built-in resources: the sample's file under the engine's name for it.
        GetPersistentManager()->SetPathRemap("library/orvun default resources",
                                             std::string(ORVUN_SAMPLE_BUNDLE_PATH) + "/Data/orvun default resources");
        GetBuiltinResourceManager().BuildTable();
        SetGameManager(kRenderSettingsSlot, CreateGameManagerFromCode(RenderSettings::kClassID));
        SetGameManager(kHaloManagerSlot, CreateGameManagerFromCode(HaloManager::kClassID));
        SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
        if (!GetHaloMaterial())
        {
            error = "the sample's built-in halo shader is missing";
            return;
        }
        Build();
        Record();
    }

    void Build()
    {
        Orvun::GameObject& eye = NewGameObject("camera", Vector3f(0, 0, -10), "Camera", "FlareLayer");
        Camera& camera = *eye.QueryComponent<Camera>();
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 0.1f, 1));
        camera.SetRenderingPath(kRenderPathForward);
        for (int i = 0; i < kHalos; ++i)
        {
            Orvun::GameObject& glow =
                NewGameObject("halo", Vector3f(float(i % 20) - 9.5f, float(i / 20) - 4.5f, float(i % 7)), "Halo");
            Halo& halo = *glow.QueryComponent<Halo>();
            halo.SetSize(0.3f + 0.1f * float(i % 5));
            halo.SetColor(ColorRGBABytes(uint8_t(40 + i % 200), 90, uint8_t(200 - i % 150), 255));
        }
        Flare* flare = static_cast<Flare*>(CreateObjectFromClassId(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        flare->ResetDefaults();
        flare->SetTexture(Glow());
        flare->SetTextureLayout(2);
        flare->SetUseFog(false);
        flare->GetElements().resize(3, flare->GetElements()[0]);
        for (size_t e = 0; e < 3; ++e)
        {
            flare->GetElements()[e].m_Position = 0.6f * float(e);
            flare->GetElements()[e].m_Size = 6.0f / float(e + 1);
            flare->GetElements()[e].m_Rotate = e == 1;
        }
        for (int i = 0; i < kFlares; ++i)
        {
            Orvun::GameObject& source =
                NewGameObject("flare", Vector3f(float(i % 5) * 1.5f - 3.0f, float(i / 5) - 1.5f, 20.0f), "LensFlare");
            source.QueryComponent<LensFlare>()->SetFlare(flare);
        }
        // Faded in: a second at the default speed brings every flare to full brightness.
        TimeManager& time = *static_cast<TimeManager*>(GetGameManager(kTimeManagerSlot));
        time.SetCaptureFramerate(10);
        time.Update();
        time.Update();
        GetCameraRegistry().SetCurrentCamera(&camera);
        for (int step = 0; step < 10; ++step)
            FlareManager::Get().UpdateVisibility(camera);
    }

    static void RenderFrame() { RenderCamerasFrame(); }

    void Record() { error = RecordCamerasFrame(kTargetSize, frame); }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_SceneFeatureFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        Scene::RenderFrame();
    state.SetItemsProcessed(state.iterations() * (kHalos + kFlares));
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
}
BENCHMARK(BM_SceneFeatureFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheSceneFeatureFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunReplay(state, *scene.frame, kHalos + kFlares);
}
BENCHMARK(BM_ReplayOfTheSceneFeatureFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_SceneFeaturesOverReplay(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunFrameOverReplay(state, &Scene::RenderFrame, *scene.frame, "frame_over_replay");
}
BENCHMARK(BM_SceneFeaturesOverReplay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
