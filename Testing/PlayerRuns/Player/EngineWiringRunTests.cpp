// What the running player connects by itself: every slot of the modules this build has, the
// built-in textures, the camera's entries for render textures and pixel reads, and the GUI's part
// in an authorization request. Each test drives a real player in a child of its own.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Classes/ModuleConnections.h"
#include "Classes/OrvunPlayer.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/GpuResourceReload.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PrimitiveCreation.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Testing/CornerProbes.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
class EngineWiringRunTest : public PlayerRunTest
{
protected:
    static std::string Names(const std::vector<SlotRow>& rows)
    {
        std::string names;
        for (const SlotRow& row : rows)
            names += std::string(" ") + row.table + "::" + row.slot;
        return names;
    }
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A 40 x 40 wall about the centre, facing the camera down -z, drawn with the material.
MeshRenderer* NewWall(Orvun::Material* material, const Vector3f& centre)
{
    Mesh* wall = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f positions[] = {centre + Vector3f(-20, -20, 0), centre + Vector3f(20, -20, 0),
                                  centre + Vector3f(20, 20, 0), centre + Vector3f(-20, 20, 0)};
    const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    wall->SetVertices(positions, 4);
    wall->SetNormals(normals, 4);
    // Both windings: whichever faces the camera is drawn.
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    if (!wall->SetIndices(indices, 12, 0, kPrimitiveTriangles))
        return nullptr;
    Orvun::GameObject* wallObject = Orvun::CreateGameObject("wall", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    static_cast<MeshFilter*>(wallObject->GetComponentExactType(ClassID::MeshFilter))->SetSharedMeshObject(wall);
    MeshRenderer* renderer = static_cast<MeshRenderer*>(wallObject->GetComponentExactType(ClassID::MeshRenderer));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Orvun::Material>(material), 0);
    wallObject->Activate();
    return renderer;
}
}  // namespace

TEST_F(EngineWiringRunTest, TheStartedPlayerLeavesNoSlotOfItsModulesEmptyAndRunsTheJobWorkersItIsGiven)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_EQ(std::string::npos, m_Output.find("slot empty")) << m_Output;
        return;
    }
    OrvunPlayer player;
    // One more than the player would choose by itself, so the count can only come from the option.
    const int workers = JobWorkerCount() + 1;
    Start(player, {"--frames", "2", "--job-workers", std::to_string(workers)});
    ASSERT_NE(nullptr, GetJobScheduler());
    EXPECT_EQ(workers, GetJobScheduler()->GetWorkerCount());
    EXPECT_EQ("", Names(ListEmptySlots()));
    // Every module that fills slots is built: none leaves its slots empty on purpose.
    for (const SlotRow& row : ListSlots())
        EXPECT_TRUE(GetSlotModuleInfo(row.module).built) << row.table << "::" << row.slot;
    // A primitive takes the default material, made once from the shader runtime's default shader
    // (this bundle has no "Diffuse").
    Orvun::GameObject* cube = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(nullptr, cube);
    const Renderer* renderer = static_cast<Renderer*>(cube->GetComponentExactType(ClassID::MeshRenderer));
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(1, renderer->MaterialCount());
    const Orvun::Material* material = renderer->MaterialAt(0).Get();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(Orvun::Material::GetDefaultMaterial(), material);
    EXPECT_EQ(GetDefaultShader(), material->GetShader());
    RunToTheEnd(player);
}

// The test host's list of connections without the text module's: the check at the end of start-up
// names exactly the text module's slots, and nothing else changes.
TEST_F(EngineWiringRunTest, WithoutOneModulesConnectionTheCheckNamesThatModulesSlots)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_NE(std::string::npos, m_Output.find("slot empty: WorldServices::clearTextCache (module Text)"))
            << m_Output;
        EXPECT_NE(std::string::npos, m_Output.find("slot empty: PlayerLoopServices::cleanupTextCache (module Text)"))
            << m_Output;
        return;
    }
    size_t count = 0;
    const ModuleConnection* connections = GetModuleConnections(count);
    const ModuleConnection* text = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        if (connections[i].module == SlotModule::Text)
            text = &connections[i];
        else
            connections[i].connect();
    }
    ASSERT_NE(nullptr, text);
    const std::vector<SlotRow> without = ListEmptySlots();
    EXPECT_GT(ReportEmptySlots(), 0);
    text->connect();
    const std::vector<SlotRow> with = ListEmptySlots();

    std::set<std::string> missing;
    for (const SlotRow& row : without)
        missing.insert(std::string(row.table) + "::" + row.slot);
    for (const SlotRow& row : with)
        missing.erase(std::string(row.table) + "::" + row.slot);
    const std::set<std::string> textSlots = {"PlayerLoopServices::cleanupTextCache", "WorldServices::clearTextCache"};
    EXPECT_EQ(textSlots, missing);
    for (const SlotRow& row : without)
    {
        if (missing.count(std::string(row.table) + "::" + row.slot))
        {
            EXPECT_EQ(SlotModule::Text, row.module) << row.slot;
        }
    }
}

namespace
{
// A quad over the whole active target through the material's first pass.
void DrawQuad(Orvun::Material& material)
{
    GfxDevice& device = *CurrentGfxDevice();
    device.SetProjectionMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    ASSERT_TRUE(material.SetPass(0, material.GetShader()->GetActiveSubShaderIndex()));
    device.ImmediateBegin(kImmediateQuads);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& corner : corners)
    {
        device.ImmediateTexCoordEveryUnit((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
}

// An unlit shader showing its one texture property, unset unless a test sets it, times _Color.
Orvun::Material* MaterialShowing(const std::string& property, const std::string& defaultName)
{
    const std::string source = "Shader \"Test/Show" + property + "\" {\nProperties {\n    _Color (\"Colour\", Color) = (1,1,1,1)\n    " +
                               property + " (\"Texture\", 2D) = \"" + defaultName +
                               "\" {}\n}\nSubShader {\n    Pass {\n        Cull Off ZTest Always ZWrite Off\n"
                               "        Program \"vp\" {\n            SubProgram \"gles \" {\n\"!!GLES\n"
                               "#ifdef VERTEX\nuniform highp mat4 glstate_matrix_mvp;\nattribute vec4 _glesVertex;\n"
                               "attribute vec4 _glesMultiTexCoord0;\nvarying mediump vec2 xlv_uv;\nvoid main()\n{\n"
                               "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    xlv_uv = _glesMultiTexCoord0.xy;\n}\n"
                               "#endif\n#ifdef FRAGMENT\nuniform sampler2D " +
                               property + ";\nuniform lowp vec4 _Color;\nvarying mediump vec2 xlv_uv;\nvoid main()\n{\n"
                                          "    gl_FragColor = texture2D(" +
                               property +
                               ", xlv_uv) * _Color;\n}\n#endif\n\"\n            }\n        }\n"
                               "        Program \"fp\" {\n            SubProgram \"gles \" {\n\"!!GLES\"\n            }\n"
                               "        }\n    }\n}\n}\n";
    Orvun::Material* material = Orvun::Material::CreateWithShaderText(source, 0);
    return material && material->GetShader()->IsSupported() ? material : nullptr;
}

struct Rgba
{
    int r, g, b, a;
};

Rgba ReadPixel(int x, int y)
{
    uint8_t pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void ExpectNear(const Rgba& expected, const Rgba& actual, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(expected.r, actual.r, 1);
    EXPECT_NEAR(expected.g, actual.g, 1);
    EXPECT_NEAR(expected.b, actual.b, 1);
    EXPECT_NEAR(expected.a, actual.a, 1);
}
}  // namespace

// The player makes the built-in textures with its device: a texture property left unset draws the
// default its shader names, never what the draw before it bound.
TEST_F(EngineWiringRunTest, AnUnsetTexturePropertyDrawsItsBuiltinDefault)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    ASSERT_NE(nullptr, GetBuiltinWhiteTexture());
    ASSERT_NE(nullptr, GetAttenuationTableTexture());

    RenderTexture* target = GetRenderTexturePool()->GetTemporary(8, 8, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, target);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    GfxDevice& device = *CurrentGfxDevice();
    device.SetViewport(0, 0, 8, 8);

    // A draw of a red texture first, whose texture unit the next draws would inherit.
    Orvun::Material* textured = MaterialShowing("_MainTex", "white");
    ASSERT_NE(nullptr, textured);
    Texture2D* red =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(red->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    std::fill_n(red->GetImageData(), 16, uint8_t(0));
    for (int i = 0; i < 4; ++i)
        red->GetImageData()[i * 4] = red->GetImageData()[i * 4 + 3] = 255;
    red->UpdateImageData();
    textured->SetTexture(FastPropertyName("_MainTex"), red);
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    DrawQuad(*textured);
    ExpectNear({255, 0, 0, 255}, ReadPixel(4, 4), "the red texture");

    Orvun::Material* white = MaterialShowing("_MainTex", "white");
    ASSERT_NE(nullptr, white);
    white->SetColor(FastPropertyName("_Color"), ColorRGBA(0.2f, 0.6f, 1.0f, 1.0f));
    DrawQuad(*white);
    ExpectNear({51, 153, 255, 255}, ReadPixel(4, 4), "\"white\" gives the colour alone");

    Orvun::Material* bump = MaterialShowing("_BumpMap", "bump");
    ASSERT_NE(nullptr, bump);
    DrawQuad(*bump);
    ExpectNear({127, 127, 255, 127}, ReadPixel(4, 4), "\"bump\" is the flat normal");

    // A new context gets them again with every other texture.
    RenderTexture::SetActive(nullptr);
    ReloadGPUResources();
    ASSERT_TRUE(RenderTexture::SetActive(target));
    device.SetViewport(0, 0, 8, 8);
    DrawQuad(*white);
    ExpectNear({51, 153, 255, 255}, ReadPixel(4, 4), "\"white\" after the device's resources were made again");

    RenderTexture::SetActive(nullptr);
    GetRenderTexturePool()->ReleaseTemporary(target);
    RunToTheEnd(player);
}

TEST_F(EngineWiringRunTest, ANewSpriteRendererTakesTheBuiltinSpriteMaterial)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    // The sample's built-in resources hold the material.
    OrvunPlayer player;
    Start(player, {"--frames", "2"}, ORVUN_SAMPLE_BUNDLE);
    Orvun::GameObject* gameObject = Orvun::CreateGameObject("sprite", "Transform", "SpriteRenderer", nullptr);
    ASSERT_NE(nullptr, gameObject);
    Renderer* renderer = gameObject->QueryComponent<Renderer>();
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(1, renderer->MaterialCount());
    Orvun::Material* material = dynamic_cast<Orvun::Material*>(renderer->MaterialAt(0).Resolve());
    ASSERT_NE(nullptr, material) << "loaded from the built-in resources once graphics started";
    EXPECT_STREQ("Sprites-Default", material->GetName());
    ASSERT_NE(nullptr, material->GetShader());
    EXPECT_STREQ("Sprites/Default", material->GetShader()->GetName());
    RunToTheEnd(player);
}

// A camera on the right half of the screen, through the rendering module's entries.
TEST_F(EngineWiringRunTest, RenderTexturesAndPixelReadsFollowTheCurrentCamera)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    Orvun::GameObject* eye = Orvun::CreateGameObject("eye", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(eye->GetComponentExactType(ClassID::Camera));
    ASSERT_NE(nullptr, camera);
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    CameraRegistry& registry = GetCameraRegistry();
    const Rectf window = registry.GetWindowRect();
    ASSERT_GT(window.width, 0.0f);
    registry.SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetTargetAndViewport);
    GLint own[4] = {};
    glGetIntegerv(GL_VIEWPORT, own);
    EXPECT_EQ(int(window.width / 2), own[0]);
    EXPECT_EQ(int(window.width / 2), own[2]);
    EXPECT_EQ(int(window.height), own[3]);

    // Size 0 is the current camera's size.
    RenderTexture* temporary = GetRenderTexturePool()->GetTemporary(0, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(nullptr, temporary);
    EXPECT_EQ(int(window.width / 2), temporary->GetWidth());
    EXPECT_EQ(int(window.height), temporary->GetHeight());
    ASSERT_TRUE(RenderTexture::SetActive(temporary));
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    GLint restored[4] = {};
    glGetIntegerv(GL_VIEWPORT, restored);
    EXPECT_EQ(std::vector<GLint>(own, own + 4), std::vector<GLint>(restored, restored + 4));
    GetRenderTexturePool()->ReleaseTemporary(temporary);

    // Reads from the back buffer start at the window's origin: rows 4 to 7 are green, the rest black.
    GfxDevice& device = *CurrentGfxDevice();
    const bool begun = !device.IsInsideFrame();
    if (begun)
        device.BeginFrame();
    device.DisableScissor();
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    device.SetScissorRect(0, 4, 8, 4);
    device.Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);
    device.DisableScissor();
    registry.SetWindowRect(Rectf(0.0f, 4.0f, window.width, window.height));
    Texture2D* read =
        static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_TRUE(read->InitTexture(8, 8, kTexFormatARGB32, 0, 1, 0));
    read->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    if (begun)
        device.EndFrame();
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), read->GetPixel(0, 2, 0)) << "row 0 of the window is row 4 of the buffer";
    EXPECT_EQ(ColorRGBA(0, 1, 0, 1), read->GetPixel(0, 5, 3));
    EXPECT_EQ(ColorRGBA(0, 0, 0, 1), read->GetPixel(0, 5, 4));
    registry.SetWindowRect(window);
    registry.SetCurrentCamera(nullptr);
    RunToTheEnd(player);
}

// The GUI's frame asks for the dialog while a request is pending: it is made once and goes with the
// reply. This bundle has no dialog script, which the one error says.
TEST_F(EngineWiringRunTest, AnAuthorizationRequestMakesItsDialogOnceUntilTheReply)
{
    const std::string missingScript = "needs the script class 'UserAuthorizationDialog'";
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_EQ(1u, Count(m_Output, missingScript)) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "8"});
    auto dialogs = [] {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(ClassID::GameObject, &objects, false);
        return std::count_if(objects.begin(), objects.end(), [](Object* object) {
            // The dialog: no name, hidden in the hierarchy.
            return object->GetHideFlags() == 1 &&
                   std::string(static_cast<Orvun::GameObject*>(object)->GetName()).empty();
        });
    };
    const auto before = dialogs();
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    AsyncOperation* request = manager.RequestUserAuthorization(4);
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before + 1, dialogs());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before + 1, dialogs()) << "one dialog for the request";
    manager.ReplyToUserAuthorizationRequest(true, false);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(before, dialogs()) << "the reply takes the dialog away";
    request->Release();
    RunToTheEnd(player);
}

// The sample's built-in data holds the dialog's script: the player makes the dialog and the
// scenario's taps answer it through its buttons. The window is centred on the 640 x 1136 screen at
// (128, 491), 385 x 155 pixels; each answer taps down a column of the window, 3 points at a time,
// under one button only: Deny on the left, Allow on the right. The platform grants the camera and
// the microphone from the start, so the requests ask for the one mode it does not (4).
TEST_F(EngineWiringRunTest, TheSamplesDialogAnswersARequestThroughItsButtons)
{
    const int kDenyX = 80, kAllowX = 245;  // points
    const int kFirstDenyTap = 6, kFirstAllowTap = 110, kTaps = 27;
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_EQ(std::string::npos, m_Output.find("needs the script class")) << m_Output;
        EXPECT_EQ(std::string::npos, m_Output.find("too small")) << m_Output;
        return;
    }
    std::string scenario;
    auto column = [&scenario](int x, int firstFrame) {
        for (int tap = 0; tap < kTaps; ++tap)
        {
            const std::string at = ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(245 + 3 * tap) + "}}\n";
            scenario += "{\"frame\":" + std::to_string(firstFrame + 3 * tap) + ",\"touch\":{\"phase\":\"began\"" + at;
            scenario += "{\"frame\":" + std::to_string(firstFrame + 3 * tap + 1) + ",\"touch\":{\"phase\":\"ended\"" + at;
        }
    };
    column(kDenyX, kFirstDenyTap);
    column(kAllowX, kFirstAllowTap);
    WriteScenario(scenario);
    OrvunPlayer player;
    Start(player, {"--frames", "220", "--scenario", GetChildFolder() + "/scenario.jsonl"}, ORVUN_SAMPLE_BUNDLE);
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    // Runs frames until the request ends or its column of taps is over.
    auto answer = [&player](AsyncOperation* request, int frames) {
        while (!request->IsDone() && frames-- > 0 && player.RunFrame())
        {
        }
        return request->IsDone();
    };
    AsyncOperation* denied = manager.RequestUserAuthorization(4);
    ASSERT_FALSE(denied->IsDone());
    ASSERT_TRUE(answer(denied, kFirstDenyTap + 3 * kTaps)) << "a tap on Deny ends the request";
    EXPECT_FALSE(manager.HasUserAuthorization(4));
    denied->Release();
    while (player.RunFrame() && GetTimeManager().GetFrameCount() < kFirstAllowTap - 2)
    {
    }
    AsyncOperation* allowed = manager.RequestUserAuthorization(4);
    ASSERT_FALSE(allowed->IsDone()) << "the denied mode is asked for again";
    ASSERT_TRUE(answer(allowed, 3 * kTaps + 2)) << "a tap on Allow ends the request";
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    allowed->Release();
    RunToTheEnd(player);
}

// The modules still to come are the ones the README's list of what is left out names.
TEST(SlotInventoryTest, EveryModuleNotBuiltYetIsNamedInTheReadmesList)
{
    std::ifstream file(ORVUN_README);
    ASSERT_TRUE(file.good());
    std::string paragraph;
    std::string line;
    while (std::getline(file, line) && line.rfind("What is left out:", 0) != 0)
    {
    }
    for (; file && !line.empty(); std::getline(file, line))
        paragraph += line + " ";
    ASSERT_FALSE(paragraph.empty());
    std::set<int> modules;
    for (const SlotRow& row : ListSlots())
        modules.insert(int(row.module));
    for (int module : modules)
    {
        const SlotModuleInfo& info = GetSlotModuleInfo(SlotModule(module));
        if (!info.built)
        {
            EXPECT_NE(std::string::npos, paragraph.find(info.readmeName)) << info.name << " as " << info.readmeName;
        }
    }
}

namespace
{
// The attenuation table's curve at the squared distance in units of the range.
float Attenuation(float t)
{
    const float near = 1.0f / (25.0f * t + 1.0f);
    return t < 0.64f ? near : (t <= 1.0f ? near * (1.0f - (t - 0.64f) / 0.36f) : 0.0f);
}
}  // namespace

// A white wall at z = 10 under the sample's "Diffuse", seen by a camera drawing to the screen, and a
// lamp in front of it low on the left: what the lamp adds falls off with the attenuation table and
// reaches, on every side, as far as its range does. (Its light's scissor rectangle was flipped on
// the back buffer and cut the light off with a straight edge below the lamp.)
// The render paths look the camera depth shaders up by name: the started player's shader map finds
// them in the built-in resources, supported on its device.
TEST_F(EngineWiringRunTest, TheShaderMapFindsTheBuiltinDepthShadersByName)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "1"}, ORVUN_SAMPLE_BUNDLE);
    for (const char* name : {"Hidden/Camera-DepthTexture", "Hidden/Camera-DepthNormalTexture"})
    {
        SCOPED_TRACE(name);
        Shader* shader = GetScriptMapper().FindShader(name);
        ASSERT_NE(nullptr, shader);
        EXPECT_TRUE(shader->IsSupported());
        EXPECT_EQ(std::string(name), shader->GetName());
    }
    RunToTheEnd(player);
}

TEST_F(EngineWiringRunTest, APointLampLightsAsFarAsItsRangeWithTheTablesFalloff)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"}, ORVUN_SAMPLE_BUNDLE);
    Shader* diffuse = GetScriptMapper().FindShader("Diffuse");
    ASSERT_NE(nullptr, diffuse);
    Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);

    ASSERT_NE(nullptr, NewWall(material, Vector3f(0, 0, 10)));

    const Vector3f lampAt(-0.6f, -2.5f, 8.0f);
    const float range = 3.0f;
    Orvun::GameObject* lampObject = Orvun::CreateGameObject("lamp", "Transform", "Light", nullptr);
    lampObject->GetTransform()->SetPosition(lampAt);
    Light* lamp = static_cast<Light*>(lampObject->GetComponentExactType(ClassID::Light));
    lamp->SetType(kLightPoint);
    lamp->SetRange(range);
    lamp->SetColor(ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    lamp->SetIntensity(1.0f);
    lamp->SetRenderMode(kLightRenderModeImportant);
    lampObject->Activate();

    Orvun::GameObject* eye = Orvun::CreateGameObject("eye", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(eye->GetComponentExactType(ClassID::Camera));
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    camera->SetRenderingPath(kRenderPathForward);
    const int height = int(GetCameraRegistry().GetWindowRect().height);
    const int width = int(GetCameraRegistry().GetWindowRect().width);
    ASSERT_GT(width, 0);
    std::vector<uint8_t> lit(size_t(width) * height * 4), dark(lit.size());
    auto render = [&](std::vector<uint8_t>& pixels) {
        camera->StandaloneRender(kRenderFlagSetTargetAndViewport);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    };
    render(lit);
    lampObject->Deactivate(kDeactivateNormal);
    render(dark);

    // The wall point at the distance from the lamp's foot on the wall, in the direction.
    const float reach = std::sqrt(range * range - 4.0f);
    auto added = [&](float dx, float dy, float& expected) {
        const Vector3f point(lampAt.x + dx, lampAt.y + dy, 10.0f);
        const Vector3f toLamp = lampAt - point;
        const float distance = Magnitude(toLamp);
        expected = 255.0f * 2.0f * 0.5f * (2.0f / distance) * Attenuation(distance * distance / (range * range));
        const Vector3f screen = camera->WorldToScreenPoint(point);
        if (!(screen.x >= 0 && screen.y >= 0 && screen.x < width && screen.y < height))
        {
            ADD_FAILURE() << "the probe is off the screen";
            return -1.0f;
        }
        const size_t i = (size_t(int(screen.y)) * width + size_t(int(screen.x))) * 4;
        return float(lit[i]) - float(dark[i]);
    };
    float expected = 0.0f;
    ASSERT_GT(dark[(size_t(height / 2) * width + width / 2) * 4], 0) << "the wall is drawn";
    struct Direction
    {
        const char* name;
        float x, y;
    };
    for (const Direction& d : {Direction{"left", -1, 0}, Direction{"right", 1, 0}, Direction{"down", 0, -1},
                               Direction{"up", 0, 1}})
    {
        SCOPED_TRACE(d.name);
        float previous = 256.0f;
        for (float fraction : {0.2f, 0.5f, 0.7f})
        {
            SCOPED_TRACE(fraction);
            const float got = added(d.x * fraction * reach, d.y * fraction * reach, expected);
            EXPECT_NEAR(expected, got, 3.0f);
            EXPECT_LT(got, previous) << "falls with the distance";
            previous = got;
        }
        EXPECT_EQ(0.0f, added(d.x * 1.1f * reach, d.y * 1.1f * reach, expected)) << "nothing beyond the range";
    }
    RunToTheEnd(player);
}

// A camera on the lower half of the screen clears the half it draws on.
TEST_F(EngineWiringRunTest, ACameraOnTheLowerHalfClearsTheHalfItDrawsOn)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"});
    Orvun::GameObject* eye = Orvun::CreateGameObject("eye", "Transform", "Camera", nullptr);
    Camera* camera = static_cast<Camera*>(eye->GetComponentExactType(ClassID::Camera));
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.5f));
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(1, 0, 0, 1));
    const Rectf window = GetCameraRegistry().GetWindowRect();
    GfxDevice& device = *CurrentGfxDevice();
    device.BeginFrame();
    device.DisableScissor();
    device.SetViewport(0, 0, int(window.width), int(window.height));
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
    GetCameraRegistry().SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetTargetAndViewport);
    camera->Clear(false);
    const Rgba low = ReadPixel(int(window.width) / 2, int(window.height) / 4);
    const Rgba high = ReadPixel(int(window.width) / 2, int(window.height) * 3 / 4);
    device.EndFrame();
    GetCameraRegistry().SetCurrentCamera(nullptr);
    ExpectNear({255, 0, 0, 255}, low, "the lower half, where the camera draws");
    ExpectNear({0, 0, 0, 255}, high, "the upper half");
    RunToTheEnd(player);
}

// A renderer on light probes takes their light in the running player once the scene's lightmap
// settings hold probes: a cell of red probes around the wall reddens it and nothing else; a
// renderer off the probes, or a scene without them, is lit by the ambient alone.
TEST_F(EngineWiringRunTest, ARendererOnTheScenesLightProbesTakesTheirLight)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "2"}, ORVUN_SAMPLE_BUNDLE);
    LightmapSettings* lightmaps = GetLightmapSettings();
    ASSERT_NE(nullptr, lightmaps);
    Shader* diffuse = GetScriptMapper().FindShader("Diffuse");
    ASSERT_NE(nullptr, diffuse);
    // The wall's centre, where its probes are looked up, inside one cell of four probes.
    const Vector3f centre(0.2f, 0.2f, 0.2f);
    MeshRenderer* wall = NewWall(Orvun::Material::CreateWithShader(diffuse, 0), centre);
    ASSERT_NE(nullptr, wall);
    LightProbes* probes =
        static_cast<LightProbes*>(CreateObjectFromClassId(ClassID::LightProbes, 0, kMemBaseObject, kCreateObjectDefault));
    LightProbeCoefficients red = {};
    red.sh[0] = 2.0f; // the red channel's constant band
    CornerProbes::BakeOneColour(*probes, red);
    GetRenderSettings()->SetAmbientLight(ColorRGBA(0.2f, 0.2f, 0.2f, 1));

    Orvun::GameObject* eye = Orvun::CreateGameObject("eye", "Transform", "Camera", nullptr);
    eye->GetTransform()->SetPosition(centre - Vector3f(0, 0, 10));
    Camera* camera = static_cast<Camera*>(eye->GetComponentExactType(ClassID::Camera));
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    camera->SetRenderingPath(kRenderPathForward);
    const int width = int(GetCameraRegistry().GetWindowRect().width);
    const int height = int(GetCameraRegistry().GetWindowRect().height);
    ASSERT_GT(width, 0);
    struct Pixel
    {
        int r, g, b;
    };
    auto middle = [&](bool sceneProbes, bool useProbes) {
        lightmaps->SetLightProbes(sceneProbes ? probes : nullptr);
        wall->SetUseLightProbes(useProbes);
        camera->StandaloneRender(kRenderFlagSetTargetAndViewport);
        uint8_t rgba[4] = {};
        glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Pixel{rgba[0], rgba[1], rgba[2]};
    };
    const Pixel ambient = middle(false, false);
    ASSERT_GT(ambient.r, 0) << "the wall is drawn";
    ASSERT_EQ(ambient.b, ambient.r) << "the ambient is grey";
    for (const auto& [sceneProbes, useProbes] : {std::pair{false, true}, std::pair{true, false}})
    {
        SCOPED_TRACE(std::string(sceneProbes ? "a renderer off the probes" : "a scene without probes"));
        const Pixel got = middle(sceneProbes, useProbes);
        EXPECT_EQ(ambient.r, got.r);
        EXPECT_EQ(ambient.g, got.g);
    }
    const Pixel lit = middle(true, true);
    EXPECT_GT(lit.r, ambient.r + 40) << "the probes' red is added";
    EXPECT_NEAR(lit.g, ambient.g, 1);
    EXPECT_NEAR(lit.b, ambient.b, 1);
    lightmaps->SetLightProbes(nullptr);
    RunToTheEnd(player);
}
