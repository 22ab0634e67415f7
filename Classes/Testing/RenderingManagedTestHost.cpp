// The managed test runner's program for the rendering classes' C# tests: the player's, graphics',
// shaders', meshes', rendering, text (dynamic fonts for the toolkit's labels) and animation (the
// curves that tweens evaluate) bindings over the OpenGL ES 2.0 device on Mesa's headless context
// (16 x 16 pixels, drawn flat), the platform's screen manager on a host of its own, and a shader
// name map the tests register their shaders in. Player settings are installed, so that a test can
// switch to linear lighting. The network module's WWW over the shell's web requests on the host
// reads the game's tool-built bundles, the tests turning the host's main queue.

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Classes/Testing/TimeTestNatives.h"
#include "Kits/Host/Host.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Testing/TestPreferenceStore.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureReadPermission.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Particles/Bindings/LegacyParticleBindings.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Shaders/Bindings/ProceduralMaterialBindings.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/CurrentPass.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"
#include "Runtime/Shaders/Testing/ProceduralTesting.h"
#include "Runtime/Text/TextClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/Testing/DejaVuFonts.h"
#include "Testing/TempFolder.h"

namespace
{
// The platform's screen manager, whose requests the tests take where the player loop would apply
// them between frames.
class TestScreenManager : public ScreenManagerIPhone
{
public:
    using ScreenManagerIPhone::ScreenManagerIPhone;

    // The pending resolution request (width -1: none) and full-screen request (-1: none, else 0 or
    // 1); afterwards none is pending.
    void TakeRequests(ScreenResolution& resolution, int& fullScreen)
    {
        resolution = {m_RequestedWidth, m_RequestedHeight, m_RequestedRefreshRate};
        fullScreen = m_RequestedFullScreen;
        m_RequestedWidth = m_RequestedHeight = m_RequestedRefreshRate = m_RequestedFullScreen = -1;
    }
};

Host s_Host;
std::string s_Folder;
std::unique_ptr<GfxDeviceGLES20> s_Device;
std::unique_ptr<TestScreenManager> s_Screen;
TestPreferenceStore s_Preferences;

// The RGBA bytes of a pixel of the back buffer as a word (red in the low byte), (0, 0) the bottom
// left.
int RenderingNatives_ReadPixel(int x, int y) { return static_cast<int>(GLES20TestContext::Shared().ReadPixel(x, y)); }

// The registered names, in registration order: the rendering module's, then the legacy particle
// classes', which the particles module registers.
MonoArray* RenderingNatives_RegisteredNames()
{
    std::vector<BindingTable> tables = GetRenderingBindingTables();
    tables.push_back(GetLegacyParticleBindings());
    return BindingTableNames(tables);
}

// Three vertices whose first uv set is stored as half floats, as a stream-compressed mesh has it:
// (0.5, 0.25), (1, 2), (-1, 0).
MonoObject* RenderingNatives_HalfUvMesh()
{
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    ChannelsLayout layout = ChannelsLayoutDefault;
    layout.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
    mesh->ResizeVertices(3, 1u << kShaderChannelVertex | 1u << kShaderChannelTexCoord0, StreamsLayoutSingle, layout);
    const MeshVertexData& data = mesh->GetVertexData();
    const uint16_t halves[3][2] = {{0x3800, 0x3400}, {0x3C00, 0x4000}, {0xBC00, 0x0000}};
    // The mesh offers no writer for stored half channels: the fixture writes the bytes a file would hold.
    uint8_t* uv = const_cast<uint8_t*>(data.GetChannelPointer(kShaderChannelTexCoord0));
    for (int i = 0; i < 3; ++i)
        std::memcpy(uv + i * data.GetChannelStride(kShaderChannelTexCoord0), halves[i], sizeof(halves[i]));
    return NativeObjectToManaged(mesh);
}

// What a downloaded texture without read permission does to the screen.
void RenderingNatives_ForbidScreenRead() { ForbidScreenRead(); }

// The pointer the toolkit's tip reads, in the screen's pixels from the bottom left.
void RenderingNatives_SetMousePosition(float x, float y) { GetInputManager().SetMousePosition(Vector2f(x, y)); }

// The anisotropy limits the device was last given.
void RenderingNatives_AnisoLimits(int* minimum, int* maximum) { Texture::GetUserAnisoLimits(*minimum, *maximum); }

// Names a shader in the map Shader.Find searches.
void RenderingNatives_RegisterShader(MonoObject* shader, MonoString* name)
{
    GetScriptMapper().AddShader(ShaderReference(GetManagedInstanceID(shader)), ConvertManagedString(name));
}

int64_t RenderingNatives_GlobalKeywordMask()
{
    return int64_t(GetGlobalShaderKeywordSet().GetMask());
}

// The shader the immediate draws would use now, null before any pass was set.
MonoObject* RenderingNatives_CurrentPassShader()
{
    return NativeObjectToManaged(GetCurrentPass().shader.Get());
}

// A 4x4 texture, for the texture properties.
MonoObject* RenderingNatives_MakeTexture()
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->SetName("test");
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0);
    return NativeObjectToManaged(texture);
}

const ShaderLab::TexEnv* GlobalTexEnv(MonoString* name)
{
    return ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName(ConvertManagedString(name).c_str()).index);
}

// The tex-gen mode and matrix name of a global texture; -2 when there is none.
int RenderingNatives_GlobalTexGenMode(MonoString* name)
{
    const ShaderLab::TexEnv* texEnv = GlobalTexEnv(name);
    return texEnv ? texEnv->GetTexGenMode() : -2;
}

int RenderingNatives_GlobalTextureMatrixName(MonoString* name)
{
    const ShaderLab::TexEnv* texEnv = GlobalTexEnv(name);
    return texEnv ? texEnv->GetMatrixName() : -2;
}

// A global float, or NaN when there is none.
float RenderingNatives_GlobalFloat(int name)
{
    const std::map<int, float>& floats = ShaderLab::GetGlobalPropertySheet()->GetFloats();
    const auto found = floats.find(name);
    return found == floats.end() ? std::nanf("") : found->second;
}

// A global vector's component, or NaN when there is none.
float RenderingNatives_GlobalVectorComponent(int name, int component)
{
    const std::map<int, Vector4f>& vectors = ShaderLab::GetGlobalPropertySheet()->GetVectors();
    const auto found = vectors.find(name);
    return found == vectors.end() ? std::nanf("") : found->second[component];
}

// Linear lighting takes both the setting and a device that can read sRGB, which Mesa's OpenGL ES
// 2.0 is not: the graphics module's answer is replaced by a double of a device that can.
void RenderingNatives_UseLinearLighting(MonoBoolean linear)
{
    GetPlayerSettingsPtr()->m_ActiveColorSpace = linear ? 1 : 0;
    GetSettingsHooks().hasSRGBSupport = [] { return true; };
}

// The one-frame draws queued for a camera, or for every camera when it is null.
IntermediateRenderers& QueuedDrawsOf(MonoObject* camera)
{
    Camera* native = ManagedObjectToNativeOrNull<Camera>(camera);
    return native ? native->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
}

int RenderingNatives_QueuedDraws(MonoObject* camera) { return static_cast<int>(QueuedDrawsOf(camera).GetCount()); }

void RenderingNatives_ClearQueuedDraws(MonoObject* camera) { QueuedDrawsOf(camera).Clear(); }

// The last mesh draw queued: its layer, sub-mesh, material, position, and a float of its property
// block (NaN when it has none).
void RenderingNatives_LastQueuedDraw(MonoObject* camera, int property, int* layer, int* subMesh, int* material,
                                     Vector3f* position, float* value)
{
    const IntermediateRenderers& draws = QueuedDrawsOf(camera);
    const auto& draw = *static_cast<const MeshIntermediateRenderer*>(draws.GetNodes()[draws.GetCount() - 1].renderer);
    *layer = draw.GetLayerIndex();
    *subMesh = draw.GetSubMeshIndex();
    *material = draw.MaterialAt(0).GetInstanceID();
    *position = draw.GetWorldMatrix().GetPosition();
    const MaterialPropertyBlock* block = draw.GetCustomProperties();
    const float* found = block ? block->FindFloat(property) : nullptr;
    *value = found ? *found : std::nanf("");
}

// The red of the device's vertex light at index: 0 for a light that is off.
// One probe set: four probes with their coefficient sets and no cells.
MonoObject* RenderingNatives_MakeLightProbes()
{
    LightProbes* probes =
        static_cast<LightProbes*>(CreateObjectFromClassId(LightProbes::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    std::vector<LightProbeCoefficients> sets(positions.size());
    for (size_t i = 0; i < sets.size(); ++i)
        std::fill(sets[i].sh, sets[i].sh + LightProbeCoefficients::kCount, float(i + 1));
    probes->SetBakedData(positions, sets, {}, {});
    return NativeObjectToManaged(probes);
}

// A compute shader of one constant buffer "Globals" (16 bytes: "scale" at 0, "offset" at 4) and one
// kernel "Main" that binds it and reads the texture "Source" and the buffer "Points".
MonoObject* RenderingNatives_MakeComputeShader()
{
    ComputeShader* shader = static_cast<ComputeShader*>(
        CreateObjectFromClassId(ComputeShader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ComputeShaderCB globals;
    globals.name.Init("Globals");
    globals.byteSize = 16;
    globals.params.resize(2);
    globals.params[0].name.Init("scale");
    globals.params[1].name.Init("offset");
    globals.params[1].offset = 4;
    shader->GetConstantBuffers().push_back(globals);
    ComputeShaderKernel kernel;
    kernel.name.Init("Main");
    kernel.cbs.resize(1);
    kernel.cbs[0].name.Init("Globals");
    kernel.textures.resize(1);
    kernel.textures[0].name.Init("Source");
    kernel.inBuffers.resize(1);
    kernel.inBuffers[0].name.Init("Points");
    shader->GetKernels().push_back(kernel);
    shader->OnLoaded(kLoadedOnMainThread);
    return NativeObjectToManaged(shader);
}

// The shader's constant bytes at the offset, as a float; and the IDs kernel 0 binds.
float RenderingNatives_ComputeFloat(MonoObject* shader, int offset)
{
    float value = 0.0f;
    std::memcpy(&value, ManagedObjectToNative<ComputeShader>(shader)->GetConstantData().data() + offset, sizeof(value));
    return value;
}
int RenderingNatives_ComputeTexture(MonoObject* shader)
{
    return ManagedObjectToNative<ComputeShader>(shader)->GetKernelRecords()[0].textures[0].second.id;
}
int RenderingNatives_ComputeBufferSlot(MonoObject* shader)
{
    return ManagedObjectToNative<ComputeShader>(shader)->GetKernelRecords()[0].inBuffers[0].second.id;
}

// A saved player preference; -1 when it is missing.
int RenderingNatives_IntPreference(MonoString* key) { return GetIntPreference(ConvertManagedString(key), -1); }

// Replaces the scene's occlusion data with a tome of that many portals and no objects; tome portal i
// names element i of the array (a null element or none names no portal). The renderer scene maps it
// at once, as it does before the next camera.
void RenderingNatives_UseOcclusionData(int portalCount, MonoArray* portals)
{
    SceneSettings& settings = *GetSceneSettings();
    settings.GetPVSObjects().clear();
    settings.GetPVSPortals().clear();
    for (size_t i = 0; i < GetManagedArrayLength(portals); ++i)
    {
        OcclusionPortal* portal = ManagedObjectToNativeOrNull<OcclusionPortal>(GetManagedObjectArrayElement(portals, i));
        settings.GetPVSPortals().push_back(OcclusionPortalReference(portal));
    }
    std::vector<Occlusion::UserBox> boxes;
    for (int i = 0; i < portalCount; ++i)
        boxes.push_back({uint32_t(i), {{-1, -1, float(i)}, {1, 1, float(i) + 0.1f}}});
    settings.SetTomeData(Occlusion::WriteTome({}, {}, boxes));
    settings.OnLoaded(kLoadModeDefault);
    GetRendererScene().BeginCameraRender();
    GetRendererScene().EndCameraRender();
}

void RenderingNatives_TakeScreenRequests(ScreenResolution* resolution, int* fullScreen)
{
    s_Screen->TakeRequests(*resolution, *fullScreen);
}

int RenderingNatives_RequestedOrientation() { return s_Screen->GetRequestedOrientation(); }

// The portal's bit in the renderer scene's occlusion data: false outside it.
MonoBoolean RenderingNatives_PortalOpen(int index) { return GetRendererScene().GetPortalState(index); }

// A line renderer's stored colours as rgba words, its position count and its widths.
void RenderingNatives_LineState(MonoObject* line, int* startColor, int* endColor, int* positions, float* startWidth,
                                float* endWidth)
{
    const LineRenderer& native = *ManagedObjectToNative<LineRenderer>(line);
    *startColor = static_cast<int>(native.GetParameters().startColor.GetUInt32());
    *endColor = static_cast<int>(native.GetParameters().endColor.GetUInt32());
    *positions = static_cast<int>(native.GetPositions().size());
    *startWidth = native.GetParameters().startWidth;
    *endWidth = native.GetParameters().endWidth;
}

// The vertex and index counts of a sprite's mesh.
void RenderingNatives_SpriteMesh(MonoObject* sprite, int* vertices, int* indices)
{
    const SpriteRenderData& data = ManagedObjectToNative<Sprite>(sprite)->GetRenderData();
    *vertices = static_cast<int>(data.vertices.size());
    *indices = static_cast<int>(data.indices.size());
}

// A line renderer's point; the origin past its points.
void RenderingNatives_LinePoint(MonoObject* line, int index, Vector3f* point)
{
    const std::vector<Vector3f>& points = ManagedObjectToNative<LineRenderer>(line)->GetPositions();
    *point = index >= 0 && size_t(index) < points.size() ? points[index] : Vector3f(0, 0, 0);
}

// The renderer's own visible flag (the one culling and scene membership follow).
MonoBoolean RenderingNatives_Shown(MonoObject* renderer) { return ManagedObjectToNative<Renderer>(renderer)->GetVisible(); }

// Whether the renderer's bounds wait to be refreshed.
MonoBoolean RenderingNatives_BoundsDirty(MonoObject* renderer)
{
    return ManagedObjectToNative<Renderer>(renderer)->IsBoundsDirty();
}

// The flare manager's entry of a lens flare: false, leaving the outputs, while it has none.
MonoBoolean RenderingNatives_FlareEntry(MonoObject* lensFlare, float* brightness, float* fadeSpeed, ColorRGBA* color,
                                        int* flare)
{
    const int handle = ManagedObjectToNative<LensFlare>(lensFlare)->GetHandle();
    const std::vector<FlareEntry>& entries = FlareManager::Get().GetEntries();
    if (handle < 0 || size_t(handle) >= entries.size())
        return false;
    *brightness = entries[handle].brightness;
    *fadeSpeed = entries[handle].fadeSpeed;
    *color = entries[handle].color;
    *flare = entries[handle].flare;
    return true;
}

// A LOD group's level as stored: its height, and the instance ID of one of its renderers (-1 past
// them).
float RenderingNatives_LODHeight(MonoObject* group, int level)
{
    return ManagedObjectToNative<LODGroup>(group)->GetLOD(level).screenRelativeHeight;
}
int RenderingNatives_LODRenderer(MonoObject* group, int level, int index)
{
    const LOD& lod = ManagedObjectToNative<LODGroup>(group)->GetLOD(level);
    return index >= 0 && size_t(index) < lod.renderers.size() ? lod.renderers[index].renderer.GetInstanceID() : -1;
}
int RenderingNatives_InstanceID(MonoObject* object) { return GetManagedInstanceID(object); }
// The forced-level mask of the group's manager record; -1 without a record.
int RenderingNatives_ForcedLODMask(MonoObject* group)
{
    const int index = ManagedObjectToNative<LODGroup>(group)->GetLODGroupIndex();
    LODGroupManager* manager = GetLODGroupManagerPointer();
    return index > 0 && manager ? static_cast<int>(manager->GetRecord(index).forcedMask) : -1;
}

// The procedural kit's package of the tests: a "tile" graph filling its 4 x 4 output with its tint.
const char kTilePackage[] = "orvun-package 1\n"
                            "graph tile\n"
                            "input 1 tint 3 1 0 0 1\n"
                            "input 2 $outputsize 8 2 2\n"
                            "output 10 diffuse fill tint\n";

// A material "tile" of the package with one raw output "tile_diffuse" and the given inputs; with
// kit inputs it can be generated.
ProceduralMaterial* NewTileMaterial(std::vector<SubstanceInput> inputs)
{
    ProceduralTexture* texture = NewProceduralOutput(10);
    texture->SetName("tile_diffuse");
    texture->SetOutputType(1);
    ProceduralMaterial* material =
        NewProceduralMaterial("tile", NewSubstanceArchive(kTilePackage), {texture}, std::move(inputs));
    material->BuildTextureLists();
    return material;
}

// The generated tile: red, readable when asked.
MonoObject* RenderingNatives_MakeTileMaterial(MonoBoolean readable)
{
    ProceduralMaterial* material =
        NewTileMaterial({MakeSubstanceInput("tint", 3, 0, 1, {10}, {1, 0, 0, 1}),
                               MakeSubstanceInput("$outputsize", 8, 1, 2, {10}, {2, 2})});
    material->SetFlag(kProceduralReadable, readable != 0);
    return NativeObjectToManaged(material);
}

// A material of stored inputs only (none with false): "flag" 0.5, "choice" 2.7 over the items 0
// "zero", 2 "two" and 5 "five", a ranged "gloss" 0.25 labelled "Gloss" in "Surface", and "tint".
MonoObject* RenderingNatives_MakeChoiceMaterial(MonoBoolean withInputs)
{
    std::vector<SubstanceInput> inputs;
    if (withInputs)
    {
        SubstanceInput flag = MakeSubstanceInput("flag", 0, 0, 11, {}, {0.5f});
        flag.type = 0;
        SubstanceInput choice = MakeSubstanceInput("choice", 0, 1, 12, {}, {2.7f});
        choice.type = kSubstanceInputKindEnum;
        choice.enumValues = {{0, "zero"}, {2, "two"}, {5, "five"}};
        SubstanceInput gloss = MakeSubstanceInput("gloss", 0, 2, 13, {}, {0.25f});
        gloss.label = "Gloss";
        gloss.group = "Surface";
        gloss.minimum = 0;
        gloss.maximum = 1;
        gloss.step = 0.01f;
        gloss.flags.Set(kSubstanceInputRanged);
        inputs = {flag, choice, gloss, MakeSubstanceInput("tint", 3, 3, 14, {}, {0, 1, 0, 1})};
    }
    return NativeObjectToManaged(NewTileMaterial(std::move(inputs)));
}

void RenderingNatives_SetProceduralFlag(MonoObject* material, int flag, MonoBoolean on)
{
    ManagedObjectToNative<ProceduralMaterial>(material)->SetFlag(uint32_t(flag), on != 0);
}

// A dynamic font of the given size over DejaVu Sans, with a texture of its own.
MonoObject* RenderingNatives_DejaVuFont(int size)
{
    return NativeObjectToManaged(MakeDynamicFont(ReadFileBytes(DejaVuPath("DejaVuSans.ttf")), size, "DejaVu Sans"));
}

MonoArray* RenderingNatives_ProceduralRegisteredNames() { return BindingTableNames({GetProceduralMaterialBindings()}); }

float RenderingNatives_VertexLightRed(int index)
{
    return s_Device->GetBuiltinParamValues().GetVectorParam(kShaderVecLightColor0 + index).x;
}

void WebNatives_NextTurn() { RunTestHostTurn(s_Host); }

// The player loop's skinning of the renderers the last culling found visible.
void RenderingNatives_SkinMeshes() { CallService(GetPlayerLoopServices().skinMeshes); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.WebNatives::NextTurn", BindingFunction(WebNatives_NextTurn)},
    {"OrvunEngineTests.RenderingNatives::SkinMeshes", BindingFunction(RenderingNatives_SkinMeshes)},
    {"OrvunEngineTests.RenderingNatives::AnisoLimits", BindingFunction(RenderingNatives_AnisoLimits)},
    {"OrvunEngineTests.RenderingNatives::ForbidScreenRead", BindingFunction(RenderingNatives_ForbidScreenRead)},
    {"OrvunEngineTests.RenderingNatives::HalfUvMesh", BindingFunction(RenderingNatives_HalfUvMesh)},
    {"OrvunEngineTests.RenderingNatives::ReadPixel", BindingFunction(RenderingNatives_ReadPixel)},
    {"OrvunEngineTests.RenderingNatives::RegisteredNames", BindingFunction(RenderingNatives_RegisteredNames)},
    {"OrvunEngineTests.RenderingNatives::RegisterShader", BindingFunction(RenderingNatives_RegisterShader)},
    {"OrvunEngineTests.RenderingNatives::SetMousePosition", BindingFunction(RenderingNatives_SetMousePosition)},
    {"OrvunEngineTests.RenderingNatives::GlobalKeywordMask", BindingFunction(RenderingNatives_GlobalKeywordMask)},
    {"OrvunEngineTests.RenderingNatives::CurrentPassShader", BindingFunction(RenderingNatives_CurrentPassShader)},
    {"OrvunEngineTests.RenderingNatives::MakeTexture", BindingFunction(RenderingNatives_MakeTexture)},
    {"OrvunEngineTests.RenderingNatives::GlobalTexGenMode", BindingFunction(RenderingNatives_GlobalTexGenMode)},
    {"OrvunEngineTests.RenderingNatives::GlobalTextureMatrixName",
     BindingFunction(RenderingNatives_GlobalTextureMatrixName)},
    {"OrvunEngineTests.RenderingNatives::GlobalFloat", BindingFunction(RenderingNatives_GlobalFloat)},
    {"OrvunEngineTests.RenderingNatives::GlobalVectorComponent",
     BindingFunction(RenderingNatives_GlobalVectorComponent)},
    {"OrvunEngineTests.RenderingNatives::UseLinearLighting", BindingFunction(RenderingNatives_UseLinearLighting)},
    {"OrvunEngineTests.RenderingNatives::QueuedDraws", BindingFunction(RenderingNatives_QueuedDraws)},
    {"OrvunEngineTests.RenderingNatives::ClearQueuedDraws", BindingFunction(RenderingNatives_ClearQueuedDraws)},
    {"OrvunEngineTests.RenderingNatives::LastQueuedDraw", BindingFunction(RenderingNatives_LastQueuedDraw)},
    {"OrvunEngineTests.RenderingNatives::VertexLightRed", BindingFunction(RenderingNatives_VertexLightRed)},
    {"OrvunEngineTests.RenderingNatives::FlareEntry", BindingFunction(RenderingNatives_FlareEntry)},
    {"OrvunEngineTests.RenderingNatives::LODHeight", BindingFunction(RenderingNatives_LODHeight)},
    {"OrvunEngineTests.RenderingNatives::LODRenderer", BindingFunction(RenderingNatives_LODRenderer)},
    {"OrvunEngineTests.RenderingNatives::ForcedLODMask", BindingFunction(RenderingNatives_ForcedLODMask)},
    {"OrvunEngineTests.RenderingNatives::InstanceID", BindingFunction(RenderingNatives_InstanceID)},
    {"OrvunEngineTests.RenderingNatives::MakeTileMaterial", BindingFunction(RenderingNatives_MakeTileMaterial)},
    {"OrvunEngineTests.RenderingNatives::MakeChoiceMaterial", BindingFunction(RenderingNatives_MakeChoiceMaterial)},
    {"OrvunEngineTests.RenderingNatives::SetProceduralFlag", BindingFunction(RenderingNatives_SetProceduralFlag)},
    {"OrvunEngineTests.RenderingNatives::ProceduralRegisteredNames",
     BindingFunction(RenderingNatives_ProceduralRegisteredNames)},
    {"OrvunEngineTests.RenderingNatives::LineState", BindingFunction(RenderingNatives_LineState)},
    {"OrvunEngineTests.RenderingNatives::DejaVuFont", BindingFunction(RenderingNatives_DejaVuFont)},
    {"OrvunEngineTests.RenderingNatives::LinePoint", BindingFunction(RenderingNatives_LinePoint)},
    {"OrvunEngineTests.RenderingNatives::Shown", BindingFunction(RenderingNatives_Shown)},
    {"OrvunEngineTests.RenderingNatives::SpriteMesh", BindingFunction(RenderingNatives_SpriteMesh)},
    {"OrvunEngineTests.RenderingNatives::BoundsDirty", BindingFunction(RenderingNatives_BoundsDirty)},
    {"OrvunEngineTests.RenderingNatives::MakeLightProbes", BindingFunction(RenderingNatives_MakeLightProbes)},
    {"OrvunEngineTests.RenderingNatives::MakeComputeShader", BindingFunction(RenderingNatives_MakeComputeShader)},
    {"OrvunEngineTests.RenderingNatives::ComputeFloat", BindingFunction(RenderingNatives_ComputeFloat)},
    {"OrvunEngineTests.RenderingNatives::ComputeTexture", BindingFunction(RenderingNatives_ComputeTexture)},
    {"OrvunEngineTests.RenderingNatives::ComputeBufferSlot", BindingFunction(RenderingNatives_ComputeBufferSlot)},
    {"OrvunEngineTests.RenderingNatives::IntPreference", BindingFunction(RenderingNatives_IntPreference)},
    {"OrvunEngineTests.RenderingNatives::UseOcclusionData", BindingFunction(RenderingNatives_UseOcclusionData)},
    {"OrvunEngineTests.RenderingNatives::PortalOpen", BindingFunction(RenderingNatives_PortalOpen)},
    {"OrvunEngineTests.RenderingNatives::TakeScreenRequests", BindingFunction(RenderingNatives_TakeScreenRequests)},
    {"OrvunEngineTests.RenderingNatives::RequestedOrientation",
     BindingFunction(RenderingNatives_RequestedOrientation)},
};

// The bindings' material setters under test names that take any engine object: C# types keep a
// texture out of a Material argument, a wrapper of another class must still be refused natively.
InternalCallEntry s_AnyObjectSetters[] = {
    {"OrvunEngineTests.RenderingNatives::SetSkyboxMaterialToAny", nullptr},
    {"OrvunEngineTests.RenderingNatives::SetProjectorMaterialToAny", nullptr},
};

const void* RegisteredFunction(const std::string& name)
{
    for (const BindingTable& table : GetRenderingBindingTables())
        for (size_t i = 0; i < table.count; ++i)
            if (name == table.entries[i].name)
                return table.entries[i].function;
    return nullptr;
}

void AddBindings()
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    // The toolkit's widgets take input through colliders, and its tips read the pointer.
    ConnectPhysics();
    // The mouse events end with a 2D query.
    ConnectPhysics2D();
    ConnectPlatform();
    ConnectText();
    ConnectAnimation();
    ConnectNetwork();
    ConnectWebArchives();
    ConnectShellRequests();
    RegisterLegacyParticleBindings();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
    AddTimeTestNatives();
    s_AnyObjectSetters[0].function = RegisteredFunction("OrvunEngine.Skybox::set_material");
    s_AnyObjectSetters[1].function = RegisteredFunction("OrvunEngine.Projector::set_material");
    AddInternalCalls(s_AnyObjectSetters, std::size(s_AnyObjectSetters));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnouncePhysicsModule();
}

void StartManagers()
{
    // The bundles' objects are stored ones, read through the persistent manager.
    InitializeConversionTables();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    StartTestHost(s_Host, s_Folder);
    s_Screen.reset(new TestScreenManager(s_Host.GetApplication()));
    s_Screen->SetScreenSize(GLES20TestContext::kDefaultSize, GLES20TestContext::kDefaultSize);
    SetScreenManager(s_Screen.get());
    // A double of the shell's own screen manager slot, over this host's screen manager: a new
    // anti-aliasing or vertical sync asks for the surface again.
    GetSettingsHooks().requestCurrentResolution = [] { RequestCurrentMainResolution(*s_Screen); };
    GLES20TestContext& context = GLES20TestContext::Shared();
    if (!context.Error().empty())
        ErrorString("No OpenGL ES 2.0 context for the rendering tests: " + context.Error());
    context.Bind();
    s_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
    s_Device->UseBoundFramebufferAsBackBuffer(0, 0, GLES20TestContext::kDefaultSize, GLES20TestContext::kDefaultSize);
    SetCurrentGfxDevice(s_Device.get());
    PrepareFlatDrawing(*s_Device);
    // What the classes start once the device exists, as the player's start-up has them: the
    // procedural system among them.
    ClassRegistry::CallInitializeAfterGraphicsCallbacks();
    // The engine's own start-up steps, filled by the modules' connections (the camera registry
    // comes with the rendering classes' set-up).
    CallService(GetEngineServices().createRenderTexturePool);
    SetPreferenceStore(&s_Preferences);
    SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
    SetGameManager(kLightmapSettingsSlot, CreateGameManagerFromCode(LightmapSettings::kClassID));
    SetGameManager(kRenderSettingsSlot, CreateGameManagerFromCode(RenderSettings::kClassID));
    SetGameManager(kSceneSettingsSlot, CreateGameManagerFromCode(SceneSettings::kClassID));
    SetGameManager(kInputManagerSlot, CreateGameManagerFromCode(InputManager::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    InitBuiltinParamNames();
    SetGameManager(kScriptMapperSlot, CreateGameManagerFromCode(ScriptMapper::kClassID));
    CallService(GetEngineServices().initializeShaders);
}

// The loading thread stops before the runtime does.
void StopManagers()
{
    CallService(GetEngineServices().cleanupShaders);
    DestroyPreloadManager();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const TempFolder folder("rendering-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.renderingtests", 16, 16);
    SetShellHost(&s_Host);
    const int status = RunManagedTests(argc, argv, host);
    SetShellHost(nullptr);
    SetPreferenceStore(nullptr);
    CallService(GetEngineServices().destroyRenderTexturePool);
    SetCurrentGfxDevice(nullptr);
    s_Device.reset();
    GetSettingsHooks().requestCurrentResolution = nullptr;
    SetScreenManager(nullptr);
    return status;
}
