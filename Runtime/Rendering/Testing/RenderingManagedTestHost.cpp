// Runs the shader and material classes' C# tests (ScriptingApi/Tests/Rendering) inside the engine
// host with the rendering module's bindings, on the OpenGL ES 2.0 device over Mesa, with a shader
// name map the tests register their shaders in.

#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Bindings/ShaderBindings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

namespace
{
// Owns the device, while SetCurrentGfxDevice is handed only the raw pointer. It is made in
// StartManagers and lives until main has cleared that pointer after the test run.
std::unique_ptr<GfxDevice> s_Device;

// Names a shader in the map Shader.Find searches.
void RenderingNatives_RegisterShader(MonoObject* shader, MonoString* name)
{
    // The map gets a reference built from the managed object's instance ID, not a pointer to the
    // shader.
    GetScriptMapper().AddShader(ShaderReference(GetManagedInstanceID(shader)), ConvertManagedString(name));
}

int64_t RenderingNatives_GlobalKeywordMask()
{
    return int64_t(GetGlobalShaderKeywordSet().GetMask());
}

// The shader the immediate draws would use now, null before any pass was set.
MonoObject* RenderingNatives_LastSetPassShader()
{
    return NativeObjectToManaged(GetLastSetPassState().shader.Get());
}

// A 4x4 texture, for the texture properties.
MonoObject* RenderingNatives_MakeTexture()
{
    Texture2D* texture =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    // The name gives a test something to recognise the texture by once it has passed through a
    // texture property.
    texture->SetName("test");
    texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0);
    return NativeObjectToManaged(texture);
}

// Shared lookup of the two tex-gen natives. The managed name becomes a property index, and the
// global sheet is searched by that index. The answer points into the sheet, or is null when the
// sheet has no such texture; both callers turn null into -2.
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
    // The key is the property's index, passed as a plain int, unlike the texture natives, which
    // take the name and look the index up themselves.
    const std::map<int, float>& floats = ShaderLab::GetGlobalPropertySheet()->GetFloats();
    const auto found = floats.find(name);
    // NaN is unequal to everything, itself included, so a test must ask for it with an is-NaN
    // check and not by comparing.
    return found == floats.end() ? std::nanf("") : found->second;
}

// A global vector's component, or NaN when there is none.
float RenderingNatives_GlobalVectorComponent(int name, int component)
{
    const std::map<int, Vector4f>& vectors = ShaderLab::GetGlobalPropertySheet()->GetVectors();
    const auto found = vectors.find(name);
    // Components count from 0 for x to 3 for w.
    return found == vectors.end() ? std::nanf("") : found->second[component];
}

// Each key is the managed type's full name, two colons and the method name, the form in which Mono
// looks up internal calls. Renaming the C# method or its class without changing the row leaves the
// call unresolved.
const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.RenderingNatives::RegisterShader", BindingFunction(RenderingNatives_RegisterShader)},
    {"OrvunEngineTests.RenderingNatives::GlobalKeywordMask", BindingFunction(RenderingNatives_GlobalKeywordMask)},
    {"OrvunEngineTests.RenderingNatives::LastSetPassShader", BindingFunction(RenderingNatives_LastSetPassShader)},
    {"OrvunEngineTests.RenderingNatives::MakeTexture", BindingFunction(RenderingNatives_MakeTexture)},
    {"OrvunEngineTests.RenderingNatives::GlobalTexGenMode", BindingFunction(RenderingNatives_GlobalTexGenMode)},
    {"OrvunEngineTests.RenderingNatives::GlobalTextureMatrixName",
     BindingFunction(RenderingNatives_GlobalTextureMatrixName)},
    {"OrvunEngineTests.RenderingNatives::GlobalFloat", BindingFunction(RenderingNatives_GlobalFloat)},
    {"OrvunEngineTests.RenderingNatives::GlobalVectorComponent",
     BindingFunction(RenderingNatives_GlobalVectorComponent)},
};

// The engine modules' own bindings go in first, then the natives above, which exist for the C#
// tests alone.
void AddBindings()
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectRendering();
    // The count comes from the array itself, so a row can be added to the table without touching
    // this call.
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

// The host later makes objects from class IDs and not through constructors: the time manager and
// the script mapper in StartManagers, a texture in MakeTexture.
void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
    AnnounceShaderClasses();
    AnnounceMeshesClasses();
}

// The order matters. The managers fill their slots first, then the context is bound, the device
// created and made current, and the shader system started last, on top of a current device.
void StartManagers()
{
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kScriptMapperSlot, CreateGameManagerFromCode(ScriptMapper::kClassID));
    // OpenGL calls act on the context bound to the thread, so it has to be bound before the device
    // is created.
    GLES20TestContext::Shared().Bind();
    s_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
    SetCurrentGfxDevice(s_Device.get());
    ShaderLab::InitShaderLab();
}

// Takes down the shader side alone, the error shader first while the shader system is still up.
// The device stays current throughout and is dropped in main.
void StopManagers()
{
    DeleteErrorShader();
    ShaderLab::CleanupShaderLab();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const int status = RunManagedTests(argc, argv, host);
    // The current pointer is cleared before the device is deleted, so at no moment does it name a
    // dead device. The runner's status becomes the exit code.
    SetCurrentGfxDevice(nullptr);
    s_Device.reset();
    return status;
}
