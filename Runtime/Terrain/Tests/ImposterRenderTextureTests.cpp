// The tree imposter atlas over a real tree database on Mesa's OpenGL ES 2.0 device: its width and
// strips from the prototypes' aspects, what it draws into a strip, when a camera's turn draws it
// again, the pitch factors the billboards get, and the inert atlas without render textures.

#include <cmath>
#include <memory>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "TreeFixture.h"

namespace
{
// Radians in one degree, for std::cos in the expected pitch factors.
constexpr float kDegree = 3.14159265358979f / 180.0f;

// Compares the sixteen elements exactly, with no tolerance. The callers ask whether a matrix was
// written anew, so even the tiny change from a turn of 0.15 degrees has to count as different.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}
}

class ImposterRenderTextureTest : public TreeDatabaseTest
{
protected:
    GfxDevice* MakeDevice() override
    {
        // The shared context is made current before the device is created, because OpenGL calls
        // act on whichever context is current.
        GLES20TestContext::Shared().BindWithDefaultState();
        return CreateGLES20Device(GLES20PlatformInfo());
    }

    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        // An empty error text means the context came up. A failed ASSERT here keeps the test body
        // from running, but TearDown still runs, so it has to cope with a half-finished set-up.
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        ASSERT_TRUE(RenderTexture::IsEnabled());
        ConnectRendering();
        ConnectForwardRenderLoop();
        // The tree draws green, its billboard material the tree's colour.
        SolidShader("Tree Billboard", "_Color", "");
        // The Dependency line names the billboard shader, which is registered just before this
        // one.
        Shader* tree = SolidShader("Tree", "vec4(0.0, 1.0, 0.0, 1.0)",
                                   "Dependency \"BillboardShader\" = \"Tree Billboard\"");
        m_Bark = Material::CreateWithShader(tree, 0);
        // The bark is red while the tree shader writes constant green, so the colour in the atlas
        // tells which shader drew it: red for the billboard shader, green for the tree's own.
        m_Bark->SetColor(FastPropertyName("_Color"), ColorRGBA(1, 0, 0, 1));
        Orvun::GameObject* viewer = Orvun::CreateGameObject("Viewer", "Transform", "Camera", nullptr);
        m_Viewer = viewer->QueryComponent<Camera>();
        m_Log.Clear();
    }

    // Draws from both sides in one colour (an expression of the colour property).
    Shader* SolidShader(const std::string& name, const std::string& color, const std::string& after)
    {
        Shader* shader = Create<Shader>();
        // The colour is spliced in as GLSL source, so it may be the property's name or a constant
        // vec4. The last argument lands after the SubShader block, where a Dependency line
        // belongs. With Cull Off the winding of the drawn quad does not matter.
        shader->SetScriptText("Shader \"" + name + "\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) }\n"
                              "SubShader { Pass { Cull Off\n"
                              "Program \"vp\" { SubProgram \"gles \" {\n\"!!GLES\n"
                              "#ifdef VERTEX\n"
                              "uniform highp mat4 glstate_matrix_mvp;\n"
                              "attribute vec4 _glesVertex;\n"
                              "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n"
                              "uniform lowp vec4 _Color;\n"
                              "void main() { gl_FragColor = " + color + "; }\n"
                              "#endif\n\"\n} }\n"
                              "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } }\n" +
                              after + " }");
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
        return shader;
    }

    // A prototype whose billboard is aspect times as wide as it is high.
    Orvun::GameObject& PrefabOfAspect(float aspect, Material* material = nullptr)
    {
        // The 1.9 factors cancel, so reach comes out equal to aspect. For aspect 2 the box reaches
        // 2 to each side and is 1.9 high, and the quad below runs from -0.95 to 0.95, which is
        // half of a billboard 3.8 wide.
        const float halfHeight = 1.9f / 2.0f;
        const float reach = aspect * 2.0f * halfHeight / 1.9f;
        Orvun::GameObject& prefab =
            MakePrefab("Tree", {material ? material : m_Bark}, AABB(Vector3f(0, halfHeight, 0), Vector3f(reach, halfHeight, reach)));
        // A quad half as wide as the tree's billboard, across its whole height, facing -z.
        Mesh* mesh = static_cast<MeshFilter*>(prefab.GetComponent(MeshFilter::kClassID))->GetSharedMeshObject();
        const float x = reach * 1.9f / 4.0f;
        const Vector3f corners[4] = {{-x, 0, 0}, {x, 0, 0}, {-x, 2 * halfHeight, 0}, {x, 2 * halfHeight, 0}};
        mesh->SetVertices(corners, 4);
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        // The quad is flat and narrower than the tree is meant to be, so the mesh gets the same
        // box that MakePrefab was given. The billboard's size is to follow from this box, not from
        // the four corners.
        mesh->SetBounds(AABB(Vector3f(0, halfHeight, 0), Vector3f(reach, halfHeight, reach)));
        return prefab;
    }

    void Turn(float pitchDegrees, float yawDegrees)
    {
        // Moves the viewer alone; the atlas takes notice at the next UpdateImposters.
        m_Viewer->GetTransformComponent()->SetLocalEulerAngles(Vector3f(pitchDegrees, yawDegrees, 0));
    }

    void TearDown() override
    {
        // Both accessors return references to shared tables. Assigning fresh values drops whatever
        // the Connect calls in SetUp put there, so that a later test does not inherit it.
        GetRenderLoopServices() = RenderLoopServices();
        GetPlayerLoopServices() = PlayerLoopServices();
        TreeDatabaseTest::TearDown();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
    }

    // The material PrefabOfAspect falls back on when it is given none.
    Material* m_Bark = nullptr;
    // The camera whose turning the atlas follows, distinct from the atlas's own camera that
    // GetCamera returns.
    Camera* m_Viewer = nullptr;
};

TEST_F(ImposterRenderTextureTest, TheAtlasWidthIsThePowerOfTwoNearestTheStripsCappedAt2048)
{
    // Aspect 2 is capped at 1, so the strips want 128 and 256 texels, plus one each: 386 in all.
    // That is 126 away from 512 and 130 away from 256.
    EXPECT_EQ(512, ImposterAtlasWidth({0.5f, 2.0f}));
    // Twenty strips of 257 make 5140, whose nearest power of two is 4096; the cap brings it down
    // to 2048.
    EXPECT_EQ(2048, ImposterAtlasWidth(std::vector<float>(20, 1.0f)));
    // 3 strips of 257 = 771: 1024 is nearer than 512.
    EXPECT_EQ(1024, ImposterAtlasWidth({1.0f, 1.0f, 1.0f}));
    // With no prototypes the sum is zero, and the smallest power of two still gives a usable
    // width.
    EXPECT_EQ(1, ImposterAtlasWidth({}));
}

TEST_F(ImposterRenderTextureTest, StripsAreProportionalToTheCappedAspectsWithATexelOfMargin)
{
    UsePrefabs({&PrefabOfAspect(0.5f), &PrefabOfAspect(2.0f)});
    // Cleared after the prefabs are in place, so that the check at the end sees only what the
    // atlas itself logged.
    m_Log.Clear();
    ASSERT_NEAR(0.5f, Trees().GetPrototypes()[0].billboardAspect, 1e-5f);
    ImposterRenderTexture imposter(Trees());
    ASSERT_TRUE(imposter.GetRenderTexturesUsable());
    ASSERT_NE(nullptr, imposter.GetTexture());
    EXPECT_EQ(512, imposter.GetTexture()->GetWidth());
    EXPECT_EQ(256, imposter.GetTexture()->GetHeight());
    EXPECT_EQ(4, imposter.GetTexture()->GetHideFlags());
    EXPECT_EQ(std::string("Tree Imposter Texture"), imposter.GetTexture()->GetName());
    const std::vector<Rectf>& areas = imposter.GetAreas();
    ASSERT_EQ(2u, areas.size());
    // The strips share the whole width in the ratio 128 to 256 out of 386, so the first takes
    // about 169.8 of the 512 texels. One texel is then cut from each side, which leaves two
    // between neighbouring areas and keeps filtering at an edge from picking up the next tree.
    EXPECT_NEAR(1.0f / 512, areas[0].x, 1e-6f);
    EXPECT_NEAR(128.0f / 386 - 2.0f / 512, areas[0].width, 1e-6f);
    EXPECT_NEAR(128.0f / 386 + 1.0f / 512, areas[1].x, 1e-6f);
    EXPECT_NEAR(256.0f / 386 - 2.0f / 512, areas[1].width, 1e-6f);
    // The margin is horizontal only: a strip uses the full height.
    EXPECT_EQ(1.0f, areas[1].height);

    Camera* camera = imposter.GetCamera();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(std::string("Imposter Camera"), camera->GetGameObject()->GetName());
    EXPECT_EQ(13, camera->GetGameObject()->GetHideFlags());
    EXPECT_TRUE(camera->GetOrthographic());
    // With an empty culling mask and the camera disabled, the atlas is not filled by this camera
    // drawing the scene; the trees get there through UpdateImposters.
    EXPECT_EQ(0u, camera->GetCullingMask());
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(imposter.GetTexture(), camera->GetTargetTexture());
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(ImposterRenderTextureTest, EachPrototypeIsDrawnIntoItsStripWithItsBillboardMaterialOverTheBackground)
{
    // The second prototype's material is blue: each strip shows its own.
    Material* blueBark = Material::CreateWithMaterial(m_Bark, 0);
    blueBark->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 0, 1, 1));
    UsePrefabs({&PrefabOfAspect(1.0f), &PrefabOfAspect(1.0f, blueBark)});
    ImposterRenderTexture imposter(Trees());
    // Two strips of 257 make 514, and 512 is the nearest power of two, so each tree gets about
    // half of the atlas.
    ASSERT_EQ(512, imposter.GetTexture()->GetWidth());
    imposter.UpdateImposters(*m_Viewer);
    ASSERT_TRUE(imposter.GetTexture()->IsCreated());
    // The readback takes its pixels from the active target, so the atlas stays active until the
    // last pixel is read and is released afterwards.
    RenderTexture::SetActive(imposter.GetTexture());
    // Reads one texel. The value starts at zero, which equals none of the three expected colours,
    // so a failed read cannot pass for a match.
    auto pixel = [this](int x, int y) {
        uint32_t value = 0;
        ImageView image(1, 1, 4, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(&value));
        EXPECT_TRUE(m_Runtime.GetDevice()->ReadbackImage(image, x, y, 1, 1, 0, 0));
        return value;
    };
    // The bytes lie in memory as R, G, B, A and are read as a little-endian integer, so alpha is
    // the top byte. Red and blue are opaque; the background is a grey of 0x33 with alpha 0, which
    // is what lets a billboard cut the tree out.
    const uint32_t red = 0xFF0000FFu, blue = 0xFFFF0000u, background = 0x00333333u;
    // Strips of 256 texels: the quad fills the middle half of each, nearly top to bottom.
    EXPECT_EQ(red, pixel(128, 128));
    EXPECT_EQ(red, pixel(128, 20));
    EXPECT_EQ(blue, pixel(384, 128));
    // The quads cover about 64 to 192 and 320 to 448. These three samples lie left of the first,
    // between the two and right of the second, so a quad drawn too wide or into the wrong strip
    // shows up.
    EXPECT_EQ(background, pixel(40, 128));
    EXPECT_EQ(background, pixel(256, 128));
    EXPECT_EQ(background, pixel(470, 128));
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(ImposterRenderTextureTest, TheContentTreeShadersRunOnMesaAndDrawTheTreeIntoItsStrip)
{
    Shader* shaders[3] = {};
    // The imposter shader is loaded ahead of the diffuse one, whose dependency is checked against
    // it below.
    const char* files[3] = {"/TreeImposter.shader", "/TreeDiffuse.shader", "/TreeBillboard.shader"};
    for (int i = 0; i < 3; ++i)
    {
        std::string source;
        ASSERT_TRUE(ReadWholeFile(source, std::string(ORVUN_TERRAIN_SHADERS) + files[i]));
        shaders[i] = Create<Shader>();
        shaders[i]->SetScriptText(source);
        m_Mapper->AddShader(ShaderReference(shaders[i]->GetInstanceID()), shaders[i]->GetName());
        EXPECT_TRUE(shaders[i]->IsSupported()) << files[i];
    }
    EXPECT_EQ(std::string("Hidden/TerrainEngine/BillboardTree"), shaders[2]->GetName());
    EXPECT_EQ(shaders[0], shaders[1]->GetDependency("BillboardShader"));
    Material* bark = Material::CreateWithShader(shaders[1], 0);
    bark->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 1, 0, 1));
    UsePrefabs({&PrefabOfAspect(1.0f, bark)});
    ImposterRenderTexture imposter(Trees());
    imposter.UpdateImposters(*m_Viewer);
    RenderTexture::SetActive(imposter.GetTexture());
    uint32_t middle = 0, side = 0;
    ImageView image(1, 1, 4, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(&middle));
    EXPECT_TRUE(m_Runtime.GetDevice()->ReadbackImage(image, 128, 128, 1, 1, 0, 0));
    ImageView sideImage(1, 1, 4, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(&side));
    // A single strip makes an atlas 256 texels wide with the quad from about 64 to 192, so x = 20
    // must still show the background.
    EXPECT_TRUE(m_Runtime.GetDevice()->ReadbackImage(sideImage, 20, 128, 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(0xFF00FF00u, middle);
    EXPECT_EQ(0x00333333u, side);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(ImposterRenderTextureTest, OnlyATurnOfATenthOfADegreeOrMoreDrawsTheAtlasAgain)
{
    UsePrefabs({&PrefabOfAspect(1.0f)});
    ImposterRenderTexture imposter(Trees());
    struct Step
    {
        float pitch, yaw;
        bool drawn;
    };
    // The steps run in order on one atlas, and the orientation compared against moves on only when
    // a step draws. The third step is therefore measured from 359.95, not from 0.02. A plain
    // difference of yaws would give 359.93 for the second step and draw needlessly.
    const Step steps[] = {
        {0.0f, 359.95f, true},  // the first update always draws
        {0.0f, 0.02f, false},   // 0.07 degrees across the wrap
        {0.0f, 0.04f, false},   // 0.09 from the orientation last drawn
        {0.0f, 0.15f, true},    // 0.2
        {0.15f, 0.15f, true},   // pitch 0.15
        {0.2f, 0.2f, false},    // 0.05 each
        {10.0f, 20.0f, true},
    };
    for (const Step& step : steps)
    {
        Turn(step.pitch, step.yaw);
        // A changed camera matrix stands for a redraw: a step that draws nothing must leave the
        // matrix exactly as it was.
        const Matrix4x4f before = imposter.GetCameraMatrix();
        imposter.UpdateImposters(*m_Viewer);
        const bool drawn = !SameMatrix(before, imposter.GetCameraMatrix());
        EXPECT_EQ(step.drawn, drawn) << step.pitch << " " << step.yaw;
    }
    // The atlas camera looks where the viewer looks (its camera space looks down -z).
    const Vector3f front = imposter.GetCameraMatrix().GetAxisZ();
    // This comparison needs the last step to have drawn. A skipped turn of 0.05 degrees would
    // leave the axes about 0.0009 apart, more than the tolerance allows.
    const Vector3f viewer = m_Viewer->GetTransformComponent()->TransformDirection(Vector3f(0, 0, 1));
    EXPECT_NEAR(-viewer.x, front.x, 1e-4f);
    EXPECT_NEAR(-viewer.y, front.y, 1e-4f);
    EXPECT_NEAR(-viewer.z, front.z, 1e-4f);
}

TEST_F(ImposterRenderTextureTest, ThePitchFactorsRiseFromFortyToNinetyDegrees)
{
    UsePrefabs({&PrefabOfAspect(1.0f)});
    ImposterRenderTexture imposter(Trees());
    struct Case
    {
        float pitch, first, second;
    };
    // The first factor is 1 - cos(pitch), 0.5 at 60 degrees. The second is a smoothstep from 40 to
    // 90 degrees: at 60, t = 20 / 50 = 0.4 and t * t * (3 - 2t) = 0.352. Below 40 degrees it stays
    // at 0.1 instead of reaching zero, and looking up counts the same as looking down.
    const Case cases[] = {
        {60.0f, 0.5f, 0.352f},
        {10.0f, 1.0f - std::cos(10 * kDegree), 0.1f},
        {-60.0f, 0.5f, 0.352f},
        {90.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Turn(c.pitch, 0.0f);
        imposter.UpdateImposters(*m_Viewer);
        float first = 0, second = 0;
        imposter.GetBillboardAngleFactors(first, second);
        EXPECT_NEAR(c.first, first, 1e-4f) << c.pitch;
        EXPECT_NEAR(c.second, second, 1e-4f) << c.pitch;
    }
}

TEST_F(ImposterRenderTextureTest, WithoutRenderTexturesTheAtlasIsInert)
{
    UsePrefabs({&PrefabOfAspect(1.0f)});
    // Switched off after the prefabs exist but before the atlas is built, so it is the constructor
    // that has to do without a texture and a camera. The update further down must then return
    // without touching either.
    gGraphicsCaps.hasTextureTargets = false;
    ImposterRenderTexture imposter(Trees());
    EXPECT_FALSE(imposter.GetRenderTexturesUsable());
    EXPECT_EQ(nullptr, imposter.GetTexture());
    EXPECT_EQ(nullptr, imposter.GetCamera());
    EXPECT_TRUE(imposter.GetAreas().empty());
    imposter.UpdateImposters(*m_Viewer);
    EXPECT_TRUE(SameMatrix(imposter.GetCameraMatrix(), Matrix4x4f::identity));
    // The internal use it raised was lowered again.
    gGraphicsCaps.hasTextureTargets = true;
    // An internal use that was still counted would keep IsEnabled true even with the switch off.
    // The switch is turned on again at the end because it is shared with the tests that follow.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(RenderTexture::IsEnabled());
    RenderTexture::SetEnabled(true);
}
