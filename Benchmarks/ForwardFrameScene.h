#pragma once
// The forward frame of ForwardFrameBench and ShadowFrameBench: a camera's frame on Mesa's OpenGL ES
// 2.0 with N mesh renderers (boxes and spheres of two tessellations at four scales, six materials
// of the sample's "Diffuse" over three textures) on a grid the camera frames whole, under one
// directional and two point lights, so that both the base and the additive passes run, drawn into
// a 64 x 64 target; with every other renderer behind the camera when half are to be culled, and
// with the sun's shadow when asked. One frame is recorded for the replay the benchmarks time beside
// it, and the replay is checked to draw the same picture.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Benchmarks/CameraFrame.h"
#include "Benchmarks/FrameReplay.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Testing/GLCallCounter.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Testing/TestMeshes.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"
#include "Tools/Common/ToolObjectModel.h"

namespace ForwardFrame
{
constexpr int kTargetSize = 64;

// What becomes of every other renderer.
enum HalfMode
{
    kAllVisible = 0,
    kHalfBehind = 1,
    kHalfLeftOut = 2,
};

// A size x size texture of two colours in squares of the cell.
inline Texture2D* Checker(int size, int cell, ColorRGBABytes a, ColorRGBABytes b)
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 0);
    std::vector<ColorRGBABytes> texels(size_t(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            texels[size_t(y * size + x)] = ((x / cell + y / cell) % 2) ? a : b;
    texture->SetPixels32(0, texels.data(), size * size);
    texture->Apply(false, false);
    return texture;
}

// An active game object at the position with the named components after its transform.
template <class... Names>
inline Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position, Names... components)
{
    Orvun::GameObject& gameObject = *Orvun::CreateGameObject(name, "Transform", components..., nullptr);
    gameObject.GetTransform()->SetPosition(position);
    return gameObject;
}

inline Light& NewLight(const char* name, int type, const Vector3f& position, const ColorRGBA& color)
{
    Light& light = *NewGameObject(name, position, "Light").QueryComponent<Light>();
    light.SetType(type);
    light.SetColor(color);
    return light;
}

// The player's object model, the shader runtime on Mesa's device, the camera, lights and
// materials; then the renderers of one size of scene and one frame of it recorded, its replay
// checked against it.
struct Scene
{
    // The sun casts shadows (hard, two cascades asked for) on every renderer.
    explicit Scene(bool shadows) : m_Shadows(shadows)
    {
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartEngine();
        Build();
    }

    bool m_Shadows;
    GLES20TestContext context{kTargetSize};
    // The size of the deferred path's intermediate texture.
    ScreenManager screen;
    TestShaderRuntime shaderRuntime;
    std::unique_ptr<GLCallRecorder> frame;
    Camera* camera = nullptr;
    std::vector<Orvun::Material*> materials;
    Mesh* meshes[3] = {};
    std::vector<Orvun::GameObject*> renderers;
    int rendererCount = 0;
    HalfMode halfMode = kAllVisible;
    int visible = 0;
    // The base passes' draws, fewer than the renderers where boxes share a dynamic batch, and the
    // additive passes' draws of the renderers the lamps reach.
    int draws = 0;
    // The frame's glUniform calls.
    int uniformUploads = 0;
    // Empty when the scene renders and its replay draws the same picture.
    std::string error;

    void StartEngine()
    {
        StartToolObjectModel(nullptr);
        context.Bind();
        shaderRuntime.Start([this] {
            GLES20PlatformInfo platform;
            // The memory the shadow maps' budget is taken from.
            if (m_Shadows)
                platform.systemMemoryMB = 2048;
            return CreateGLES20Device(platform);
        });
        ConnectRendererCallbacks();
        ConnectForwardRenderLoop();
        SetGameManager(kRenderSettingsSlot, CreateGameManagerFromCode(RenderSettings::kClassID));
        if (m_Shadows)
        {
            // The maps and the pre-pass's buffers are the pool's temporary textures; the pre-pass's
            // lighting shader and light meshes are the sample's built-in resources.
            RenderTexturePool::Create();
            SetScreenManager(&screen);
            screen.SetScreenSize(kTargetSize, kTargetSize);
            GetPersistentManager()->SetPathRemap("library/orvun default resources",
                                                 std::string(ORVUN_SAMPLE_BUNDLE_PATH) +
                                                     "/Data/orvun default resources");
            GetBuiltinResourceManager().BuildTable();
            RenderTexturePool::Create();
            // Only a quality level allowing shadows; the frame without keeps the player's defaults.
            SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
            QualitySetting& quality = GetQualitySettings().GetLevels()[GetQualitySettings().GetCurrentIndex()];
            quality.shadows = 1;
            quality.shadowCascades = 2;
            quality.shadowDistance = 40.0f;
        }
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
    }

    void Build()
    {
        GetRenderSettings()->SetAmbientLight(ColorRGBA(0.2f, 0.2f, 0.25f, 1));
        camera = NewGameObject("camera", Vector3f::zero, "Camera").QueryComponent<Camera>();
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0.2f, 1));
        camera->SetRenderingPath(kRenderPathForward);

        // The sun from above and behind the camera; two lamps, each over a corner of the grid.
        Light& sun = NewLight("sun", kLightDirectional, Vector3f::zero, ColorRGBA(1, 0.95f, 0.8f, 1));
        sun.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.3f, 0.2f, 0, 0.93f));
        sun.SetIntensity(0.6f);
        sun.SetShadowType(m_Shadows ? 1 : 0);
        for (const Vector3f& at : {Vector3f(4, 4, -2), Vector3f(15, 11, -2)})
        {
            Light& lamp = NewLight("lamp", kLightPoint, at, ColorRGBA(0.4f, 0.6f, 1, 1));
            lamp.SetRange(7.0f);
            lamp.SetRenderMode(kLightRenderModeImportant);
        }

        Shader* diffuse = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        std::string source;
        if (!ReadWholeFile(source, ORVUN_DIFFUSE_SHADER_PATH) || source.empty())
        {
            error = std::string("no shader source at ") + ORVUN_DIFFUSE_SHADER_PATH;
            return;
        }
        diffuse->SetScriptText(source);
        const ColorRGBABytes white(255, 255, 255, 255), grey(90, 90, 90, 255), orange(255, 140, 20, 255);
        Texture2D* textures[3] = {Checker(8, 2, white, grey), Checker(32, 4, orange, white), Checker(64, 16, grey, orange)};
        for (int i = 0; i < 6; ++i)
        {
            Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
            material->SetTexture(FastPropertyName("_MainTex"), textures[i % 3]);
            material->SetColor(FastPropertyName("_Color"), i < 3 ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0.7f, 1, 0.7f, 1));
            materials.push_back(material);
        }
        // Small boxes go into dynamic batches; the spheres have too many vertices for them.
        meshes[0] = MakeBoxMesh();
        meshes[1] = MakeSphereMesh(6, 8);
        meshes[2] = MakeSphereMesh(16, 24);
    }

    // The count's renderers on a grid of 4:3 the camera frames whole; with kHalfBehind every other
    // one stands behind the camera, with kHalfLeftOut it is not made (the same frame without them).
    void Populate(int count, HalfMode half)
    {
        if (!error.empty() || (count == rendererCount && half == halfMode))
            return;
        for (Orvun::GameObject* gameObject : renderers)
            Orvun::DestroyObjectWithChecks(gameObject);
        renderers.clear();
        rendererCount = count;
        halfMode = half;
        const int columns = int(std::ceil(std::sqrt(float(count) * 4.0f / 3.0f)));
        const int rows = (count + columns - 1) / columns;
        const float distance = 14.0f * float(columns) / 20.0f;
        camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(float(columns) / 2, float(rows) / 2, -distance));
        visible = 0;
        for (int i = 0; i < count; ++i)
        {
            const bool behind = half != kAllVisible && i % 2 == 1;
            if (behind && half == kHalfLeftOut)
                continue;
            visible += !behind;
            const float z = behind ? -distance - 10.0f : float(i % 3);
            Orvun::GameObject& gameObject = NewGameObject(
                "renderer", Vector3f(float(i % columns) + 0.5f, float(i / columns) + 0.5f, z), "MeshFilter", "MeshRenderer");
            const float size = 0.4f + 0.25f * float(i % 4);
            gameObject.GetTransform()->SetLocalScale(Vector3f(size, size, size));
            gameObject.QueryComponent<MeshFilter>()->SetSharedMeshObject(meshes[(i / 7) % 3]);
            MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(materials[size_t((i / 5) % 6)], 0);
            renderers.push_back(&gameObject);
        }
        Record();
    }

    // The camera's rendering path; the frame is recorded again when it changes.
    void UsePath(int path)
    {
        if (!error.empty() || camera->GetRenderingPath() == path)
            return;
        camera->SetRenderingPath(path);
        Record();
    }

    static void RenderFrame() { RenderCamerasFrame(); }

    // The recorded frame also counts its draws.
    void Record()
    {
        error = RecordCamerasFrame(kTargetSize, frame, [this] {
            GLCallCounter counter;
            DrawCameras();
            draws = counter.Count(kGLES20_DrawElements) + counter.Count(kGLES20_DrawArrays);
            uniformUploads = 0;
            for (GLES20EntryPoint entry : {kGLES20_Uniform1fv, kGLES20_Uniform2fv, kGLES20_Uniform3fv, kGLES20_Uniform4fv,
                                           kGLES20_Uniform1i, kGLES20_Uniform1iv, kGLES20_Uniform2iv, kGLES20_Uniform3iv,
                                           kGLES20_Uniform4iv, kGLES20_UniformMatrix3fv, kGLES20_UniformMatrix4fv})
                uniformUploads += counter.Count(entry);
        });
        if (!error.empty())
            return;
        // The replay leaves GL as the recorded frame did, so the engine's next frame, whose state
        // cache knows nothing of the replay, draws right after it.
        const std::vector<uint32_t> replayed = ReadTargetPixels(kTargetSize);
        RenderFrame();
        if (ReadTargetPixels(kTargetSize) != replayed)
            error = "the frame after the replay differs from the frame before it";
    }
};

// The engine's frame, timed.
inline void RunFrame(benchmark::State& state, Scene& scene)
{
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        Scene::RenderFrame();
    state.SetItemsProcessed(state.iterations() * scene.visible);
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
    state.counters["draws"] = double(scene.draws);
    state.counters["uniform_uploads"] = double(scene.uniformUploads);
    state.counters["visible"] = double(scene.visible);
}

// The frame's recorded GL calls replayed straight to the library.
inline void RunFrameReplay(benchmark::State& state, Scene& scene)
{
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunReplay(state, *scene.frame, scene.visible);
    state.counters["draws"] = double(scene.draws);
}

// The two in turn, for a steadier ratio; also the main thread's CPU the frame takes beyond its
// replay (what the engine spends there), per visible renderer. That is a small difference of two
// large times, so it is the median over the frame-and-replay pairs: a load spike in either half
// of a pair moves that pair alone.
inline void RunFrameOverItsReplay(benchmark::State& state, Scene& scene)
{
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    FrameAndReplayTimes times = RunFrameOverReplay(state, &Scene::RenderFrame, *scene.frame, "frame_over_replay");
    std::vector<double>& extra = times.extraCpuSeconds;
    if (extra.empty() || scene.visible <= 0)
        return;
    std::sort(extra.begin(), extra.end());
    const size_t middle = extra.size() / 2;
    const double median = extra.size() % 2 ? extra[middle] : 0.5 * (extra[middle - 1] + extra[middle]);
    state.counters["engine_cpu_us_per_visible"] = median * 1e6 / double(scene.visible);
}
}  // namespace ForwardFrame
