// A camera's forward frame on Mesa's OpenGL ES 2.0: 300 mesh renderers (cubes and spheres of three
// sizes, six materials of the sample's "Diffuse" over three textures) under one directional and two
// point lights, so that both the base and the additive passes run, drawn into a 64 x 64 target;
// beside a replay of the GL calls recorded from that same frame, issued straight to the library.
// Both end in glFinish. The ratio frame / replay is what the engine costs on top of the driver.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.
// Times are wall-clock: the rasteriser's threads do the drawing the main thread waits for.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/GLCallRecorder.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

namespace
{
constexpr int kTargetSize = 64;
constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kRendererCount = kColumns * kRows;

std::string ReadText(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each face with its own four vertices, normals out, the whole texture across it.
Mesh* Box()
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            const Vector3f n = axes[axis] * side;
            const Vector3f up = axis == 1 ? axes[2] : axes[1];
            const Vector3f right = Cross(n, up);
            const uint32_t first = uint32_t(positions.size());
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners)
            {
                positions.push_back(n * 0.5f + right * (c[0] - 0.5f) + up * (c[1] - 0.5f));
                normals.push_back(n);
                uv.push_back(Vector2f(c[0], c[1]));
            }
            for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
                indices.push_back(first + k);
        }
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// A sphere of radius 0.5 in rings x segments quads.
Mesh* Sphere(int rings, int segments)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> indices;
    for (int ring = 0; ring <= rings; ++ring)
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float v = float(ring) / float(rings), u = float(segment) / float(segments);
            const float theta = v * 3.14159265f, phi = u * 6.28318531f;
            const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            positions.push_back(n * 0.5f);
            normals.push_back(n);
            uv.push_back(Vector2f(u, v));
        }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t ring = 0; ring < uint32_t(rings); ++ring)
        for (uint32_t segment = 0; segment < uint32_t(segments); ++segment)
        {
            const uint32_t a = ring * row + segment, b = a + row;
            for (uint32_t k : {a, a + 1, b, a + 1, b + 1, b})
                indices.push_back(k);
        }
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uv.data(), uint32_t(uv.size()));
    mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// A size x size texture of two colours in squares of the cell.
Texture2D* Checker(int size, int cell, ColorRGBABytes a, ColorRGBABytes b)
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

Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position)
{
    Orvun::GameObject* gameObject = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->ResetDefaults();
    gameObject->SetName(name);
    gameObject->OnLoaded(kLoadModeCreatedByCode);
    Orvun::ProduceAndAddComponent(*gameObject, Transform::kClassID, nullptr);
    gameObject->GetTransform()->SetPosition(position);
    return *gameObject;
}

Light& NewLight(const char* name, int type, const Vector3f& position, const ColorRGBA& color)
{
    Orvun::GameObject& gameObject = NewGameObject(name, position);
    Light& light = *static_cast<Light*>(Orvun::ProduceAndAddComponent(gameObject, Light::kClassID, nullptr));
    light.SetType(type);
    light.SetColor(color);
    gameObject.Activate();
    return light;
}

// The player's object model, the shader runtime on Mesa's device, and the scene; then one frame
// recorded and its replay checked against it.
struct Scene
{
    GLES20TestContext context{kTargetSize};
    std::unique_ptr<GfxDeviceGLES20> device;
    std::unique_ptr<GLCallRecorder> frame;
    // Empty when the scene renders and its replay draws the same picture.
    std::string error;

    Scene()
    {
        if (!context.Error().empty())
        {
            error = "no OpenGL ES 2.0 context: " + context.Error();
            return;
        }
        StartEngine();
        Build();
        Record();
    }

    void StartEngine()
    {
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        InternedNames::StaticInitialize();
        AnnouncePlayerClasses();
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        RegisterCoreClasses();
        ClassRegistry::InitializeAllClasses();
        InitializeGameManagerTable();
        InitializeConversionTables();
        InitializeMessageRegistry();
        ClassRegistry::CallInitializeCallbacks();
        BuildMessageHandlers();
        ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
        ConnectGraphics();
        ConnectShaders();
        context.Bind();
        device.reset(CreateGLES20Device(GLES20PlatformInfo()));
        SetCurrentGfxDevice(device.get());
        ShaderLab::InitShaderLab();
        InitBuiltinParamNames();
        CreateBuiltinTextures();
        ConnectRendererCallbacks();
        ConnectForwardRenderLoop();
        SetGameManager(kRenderSettingsSlot, CreateGameManagerFromCode(RenderSettings::kClassID));
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
    }

    void Build()
    {
        GetRenderSettings()->SetAmbientLight(ColorRGBA(0.2f, 0.2f, 0.25f, 1));
        Orvun::GameObject& eye = NewGameObject("camera", Vector3f(float(kColumns) / 2, float(kRows) / 2, -14));
        Camera& camera = *static_cast<Camera*>(Orvun::ProduceAndAddComponent(eye, Camera::kClassID, nullptr));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 0.2f, 1));
        camera.SetRenderingPath(kRenderPathForward);
        eye.Activate();

        // The sun from above and behind the camera; two lamps, each over a corner of the grid.
        Light& sun = NewLight("sun", kLightDirectional, Vector3f::zero, ColorRGBA(1, 0.95f, 0.8f, 1));
        sun.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.3f, 0.2f, 0, 0.93f));
        sun.SetIntensity(0.6f);
        for (const Vector3f& at : {Vector3f(4, 4, -2), Vector3f(15, 11, -2)})
        {
            Light& lamp = NewLight("lamp", kLightPoint, at, ColorRGBA(0.4f, 0.6f, 1, 1));
            lamp.SetRange(7.0f);
            lamp.SetRenderMode(kLightRenderModeImportant);
        }

        Shader* diffuse = static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        diffuse->SetScriptText(ReadText(ORVUN_DIFFUSE_SHADER_PATH));
        const ColorRGBABytes white(255, 255, 255, 255), grey(90, 90, 90, 255), orange(255, 140, 20, 255);
        Texture2D* textures[3] = {Checker(8, 2, white, grey), Checker(32, 4, orange, white), Checker(64, 16, grey, orange)};
        std::vector<Orvun::Material*> materials;
        for (int i = 0; i < 6; ++i)
        {
            Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
            material->SetTexture(FastPropertyName("_MainTex"), textures[i % 3]);
            material->SetColor(FastPropertyName("_Color"), i < 3 ? ColorRGBA(1, 1, 1, 1) : ColorRGBA(0.7f, 1, 0.7f, 1));
            materials.push_back(material);
        }
        // Small boxes go into dynamic batches; the spheres have too many vertices for them.
        Mesh* meshes[3] = {Box(), Sphere(6, 8), Sphere(16, 24)};
        for (int i = 0; i < kRendererCount; ++i)
        {
            Orvun::GameObject& gameObject =
                NewGameObject("renderer", Vector3f(float(i % kColumns) + 0.5f, float(i / kColumns) + 0.5f, float(i % 3)));
            const float size = 0.4f + 0.25f * float(i % 4);
            gameObject.GetTransform()->SetLocalScale(Vector3f(size, size, size));
            static_cast<MeshFilter*>(Orvun::ProduceAndAddComponent(gameObject, MeshFilter::kClassID, nullptr))
                ->SetSharedMeshObject(meshes[(i / 7) % 3]);
            MeshRenderer& renderer =
                *static_cast<MeshRenderer*>(Orvun::ProduceAndAddComponent(gameObject, MeshRenderer::kClassID, nullptr));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(materials[size_t((i / 5) % 6)], 0);
            gameObject.Activate();
        }
    }

    static void RenderFrame()
    {
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
        gGL.Finish();
    }

    static std::vector<uint32_t> ReadTarget()
    {
        std::vector<uint32_t> pixels(kTargetSize * kTargetSize);
        gGL.ReadPixels(0, 0, kTargetSize, kTargetSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A frame after the first ones (programs linked, textures uploaded, batches' buffers made) is
    // what every later frame does.
    void Record()
    {
        for (int warm = 0; warm < 3; ++warm)
            RenderFrame();
        frame.reset(new GLCallRecorder());
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
        frame->Stop();
        gGL.Finish();
        if (!frame->GetError().empty())
        {
            error = "the frame cannot be replayed: " + frame->GetError();
            return;
        }
        const std::vector<uint32_t> drawn = ReadTarget();
        gGL.ClearColor(1, 0, 1, 1);
        gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        frame->Replay();
        gGL.Finish();
        const std::vector<uint32_t> replayed = ReadTarget();
        size_t background = 0, different = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            background += drawn[i] == drawn[0] ? 1 : 0;
            different += drawn[i] != replayed[i] ? 1 : 0;
        }
        if (different)
            error = "the replay differs from the frame in " + std::to_string(different) + " pixels";
        else if (background == drawn.size())
            error = "the frame drew nothing";
    }
};

Scene& GetScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_ForwardFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state)
        Scene::RenderFrame();
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
}
BENCHMARK(BM_ForwardFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.error.empty())
    {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    const GLES20Functions& library = GetLibraryGLES20Functions();
    for (auto _ : state)
    {
        scene.frame->Replay();
        library.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    state.counters["gl_calls"] = double(scene.frame->GetCallCount());
}
BENCHMARK(BM_ReplayOfTheFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
