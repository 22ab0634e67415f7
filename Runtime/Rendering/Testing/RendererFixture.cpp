#include "Runtime/Rendering/Testing/RendererFixture.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Rendering/RenderLoop.h"

void RendererTest::SetUp()
{
    // Registered ahead of the base set-up, just as the base registers its own test class before
    // the player starts.
    ClassRegistry::RegisterClassCallbacks(VisibilityListener::kClassID, &VisibilityListener::RegisterClass,
                                          &VisibilityListener::InitializeClass, nullptr, nullptr);
    ShaderRuntimeRenderingTest::SetUp();
    // The rendering fixture hands the scene to its stand-in renderers; these tests use the real ones.
    GetRendererScene().GetCallbacks() = RendererSceneCallbacks();
    ConnectRendererCallbacks();
    m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
}

void RendererTest::TearDown()
{
    GetRenderLoopServices() = RenderLoopServices();
    ShaderRuntimeRenderingTest::TearDown();
}

Shader* RendererTest::MakeShader(const std::string& source)
{
    Shader* shader = Create<Shader>();
    shader->SetScriptText(source);
    // The name comes from the parsed source, so the text has to be set before this.
    m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
    return shader;
}
