/*
 * Builds the environment for tests on real renderers on top of RenderingTest and takes it apart
 * again. SetUp connects the callbacks, makes the test device current and only then starts
 * ShaderLab; TearDown cleans ShaderLab up while that device is still current. The hook tables are
 * global, so they are reset to empty ones to keep them from reaching later tests.
 */
#include "RendererFixture.h"

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

void RendererTest::SetUp()
{
    ClassRegistry::RegisterClassCallbacks(VisibilityListener::kClassID, &VisibilityListener::RegisterClass,
                                          &VisibilityListener::InitializeClass, nullptr, nullptr);
    AnnounceShaderClasses();
    RenderingTest::SetUp();
    // The rendering fixture hands the scene to its stand-in renderers; these tests use the real ones.
    GetRendererScene().GetCallbacks() = RendererSceneCallbacks();
    ConnectRendererCallbacks();
    ConnectShaders();
    SetCurrentGfxDevice(&m_Device);
    ShaderLab::InitShaderLab();
    m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
}

void RendererTest::TearDown()
{
    GetRenderLoopServices() = RenderLoopServices();
    DeleteErrorShader();
    ShaderLab::CleanupShaderLab();
    RenderingTest::TearDown();
    SetCurrentGfxDevice(nullptr);
    GetShaderRuntimeHooks() = ShaderRuntimeHooks();
    GetGraphicsHooks() = GraphicsHooks();
}

Shader* RendererTest::MakeShader(const std::string& source)
{
    Shader* shader = Create<Shader>();
    shader->SetScriptText(source);
    // Registers the shader under its own name, so the script text has to be set before the name is
    // read.
    m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
    return shader;
}
