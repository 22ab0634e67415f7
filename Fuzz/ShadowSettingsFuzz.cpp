// Loads a light's, a camera's and the quality settings' stored records, damaged by the input
// (most often in their shadow fields), and draws a shadowed forward frame with them on the
// recording device: the sun, a spot and a point light over a floor and two cubes in the sample's
// "Diffuse". Whatever the values (map sizes from huge or negative viewports and resolutions, cascade
// counts past the split table, shadow distances of any sign), the frame must be drawn, every map
// given back and nothing read out of bounds.
//
// The records are read into objects of their own and what they hold is handed to the scene's
// through its setters, as a script would, so damaged object references and records that fail to
// read stay out of the scene.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ShadowSettingsFuzz
//   mkdir -p build/fuzz/corpus-shadow && build/fuzz/Fuzz/ShadowSettingsFuzz build/fuzz/corpus-shadow -max_total_time=600

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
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

namespace
{
TestShaderRuntime s_ShaderRuntime;
Camera* s_Camera = nullptr;
Light* s_Lights[3] = {};
// The records the input damages, and the objects they are read into.
std::vector<uint8_t> s_ValidLight, s_ValidCamera, s_ValidQuality;
Light* s_LoadedLight = nullptr;
Camera* s_LoadedCamera = nullptr;
QualitySettings* s_LoadedQuality = nullptr;

template <class T>
std::vector<uint8_t> Stored(T& object)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(object, bytes, 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template <class T>
bool Load(T& object, const std::vector<uint8_t>& stored)
{
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(stored.data(), stored.data() + stored.size());
    if (!ReadObjectFromMemory(object, bytes, 0))
        return false;
    object.CheckConsistency();
    return true;
}

template <class T>
T* Make()
{
    return static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

Orvun::GameObject& NewGameObject(const char* name, const Vector3f& position, const char* component,
                                 const char* second = nullptr)
{
    Orvun::GameObject& gameObject = *Orvun::CreateGameObject(name, "Transform", component, second, nullptr);
    gameObject.GetTransform()->SetPosition(position);
    return gameObject;
}

void BuildScene()
{
    GetRenderSettings()->SetAmbientLight(ColorRGBA(0.2f, 0.2f, 0.25f, 1));
    s_Camera = NewGameObject("camera", Vector3f(0, 3, -8), "Camera").QueryComponent<Camera>();
    s_Camera->GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.17f, 0, 0, 0.985f));
    s_Camera->SetRenderingPath(kRenderPathForward);
    const int types[3] = {kLightDirectional, kLightSpot, kLightPoint};
    const Vector3f places[3] = {Vector3f::zero, Vector3f(0, 4, 0), Vector3f(2, 2, -1)};
    for (int i = 0; i < 3; ++i)
    {
        Light& light = *NewGameObject("light", places[i], "Light").QueryComponent<Light>();
        light.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.6f, 0.1f, 0, 0.79f));
        light.SetType(types[i]);
        light.SetRange(8.0f);
        light.SetRenderMode(kLightRenderModeImportant);
        light.SetShadowType(1);
        s_Lights[i] = &light;
    }
    Shader* diffuse = Make<Shader>();
    std::string source;
    if (!ReadWholeFile(source, ORVUN_DIFFUSE_SHADER_PATH) || source.empty())
        std::abort();
    diffuse->SetScriptText(source);
    Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
    const Vector3f at[3] = {Vector3f(0, -0.5f, 0), Vector3f(0, 1, 0), Vector3f(1.5f, 0.5f, 1)};
    const Vector3f scale[3] = {Vector3f(10, 1, 10), Vector3f::one, Vector3f::one};
    for (int i = 0; i < 3; ++i)
    {
        Orvun::GameObject& box = NewGameObject("box", at[i], "MeshFilter", "MeshRenderer");
        box.GetTransform()->SetLocalScale(scale[i]);
        box.QueryComponent<MeshFilter>()->SetSharedMeshObject(MakeBoxMesh());
        MeshRenderer& renderer = *box.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
    }
}

// The fields a script could set, from the loaded record onto the scene's object.
void ApplyLight(Light& light, const Light& loaded)
{
    light.SetShadows(loaded.GetShadows());
    light.SetRange(loaded.GetRange());
    light.SetSpotAngle(loaded.GetSpotAngle());
    light.SetIntensity(loaded.GetIntensity());
    light.SetCullingMask(loaded.GetCullingMask());
}

void ApplyCamera(const Camera& loaded)
{
    s_Camera->SetNear(loaded.GetNear());
    s_Camera->SetFar(loaded.GetFar());
    s_Camera->SetFov(loaded.GetFov());
    s_Camera->SetOrthographic(loaded.GetOrthographic());
    s_Camera->SetOrthographicSize(loaded.GetOrthographicSize());
    s_Camera->SetNormalizedViewportRect(loaded.GetNormalizedViewportRect());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsolePrintHook(DiscardConsole);
    StartToolObjectModel(nullptr);
    // The capabilities of the OpenGL ES 2.0 device with depth textures, so that maps are made.
    s_ShaderRuntime.Start([] {
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.hasDepthTextures = true;
        gGraphicsCaps.hasCubeTargets = true;
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        gGraphicsCaps.renderTargetFormatSupported[0] = true;
        gGraphicsCaps.renderTargetFormatSupported[1] = true;
        gGraphicsCaps.nativeDepthTexture = true;
        gGraphicsCaps.maxRenderTextureSize = 4096;
        gGraphicsCaps.maxCubeMapSize = 1024;
        gGraphicsCaps.graphicsMemoryMB = 256.0f;
        return new RecordingGfxDevice();
    });
    ConnectRendererCallbacks();
    ConnectForwardRenderLoop();
    SetGameManager(kRenderSettingsSlot, CreateGameManagerFromCode(RenderSettings::kClassID));
    SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
    RenderTexturePool::Create();
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 96, 64));
    BuildScene();

    QualitySetting& level = GetQualitySettings().GetLevels()[GetQualitySettings().GetCurrentIndex()];
    level.shadows = 2;
    level.shadowCascades = 4;
    level.pixelLightCount = 4;
    s_ValidLight = Stored(*s_Lights[0]);
    s_ValidCamera = Stored(*s_Camera);
    s_ValidQuality = Stored(GetQualitySettings());
    s_LoadedLight = Make<Light>();
    s_LoadedCamera = Make<Camera>();
    s_LoadedQuality = Make<QualitySettings>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // Byte 0: which record is damaged (the others load whole) and which light takes the light
    // record; bytes 1-2 where the damage starts; the rest is XORed in from there.
    const int record = data[0] % 3;
    Light& light = *s_Lights[(data[0] / 3) % 3];
    const size_t offset = size_t(data[1]) << 8 | data[2];
    auto damaged = [&](const std::vector<uint8_t>& valid, int which) {
        return which == record ? XorInto(valid, offset, data + 3, size - 3) : valid;
    };
    if (Load(*s_LoadedLight, damaged(s_ValidLight, 0)))
        ApplyLight(light, *s_LoadedLight);
    if (Load(*s_LoadedCamera, damaged(s_ValidCamera, 1)))
        ApplyCamera(*s_LoadedCamera);
    if (Load(*s_LoadedQuality, damaged(s_ValidQuality, 2)))
    {
        GetQualitySettings().GetLevels() = s_LoadedQuality->GetLevels();
        GetQualitySettings().SetCurrentIndex(s_LoadedQuality->GetCurrentIndex(), false);
    }

    UpdateAllRenderers();
    GetCameraRegistry().RenderOnscreenCameras();
    if (GetRenderTexturePool()->GetInUseCount() != 0)
        std::abort();
    // As the player loop does every frame: maps of sizes no longer asked for are destroyed.
    GetRenderTexturePool()->ReleaseUnused(RenderTexturePool::kIdleFrames);
    static_cast<RecordingGfxDevice*>(s_ShaderRuntime.GetDevice())->ForgetRecords();
    return 0;
}
