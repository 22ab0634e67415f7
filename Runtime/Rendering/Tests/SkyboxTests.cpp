// The skybox cube around a camera on the recording device: its size and projection from the
// camera's clip planes, six passes against one, and which material a camera draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/Material.h"

using Orvun::Material;

namespace
{
// DrawSkybox picks its path by the number of passes: six passes give one quad draw a face through
// the dynamic buffer, one pass gives a single immediate draw of 24 corners.
const char kSixPassSource[] =
    "Shader \"Six\" { SubShader { Pass { } Pass { } Pass { } Pass { } Pass { } Pass { } } }";
const char kOnePassSource[] = "Shader \"Cube\" { SubShader { Pass { } } }";

// x, y, z, u, v of the first and last corner of each face, as the cube is drawn.
const float kFirstAndLastCorner[6][2][5] = {
    {{-1, 1, 1, 0, 1}, {-1, -1, 1, 0, 0}},  {{1, 1, -1, 0, 1}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, -1, 1, 0, 0}},    {{-1, 1, -1, 0, 1}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 0, 0}},  {{-1, -1, 1, 0, 1}, {-1, -1, -1, 0, 0}},
};

// Adds the scene's render settings and a typed view of the recording device to the renderer
// fixture, so tests can set the scene skybox and read back what was drawn.
class SkyboxTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        // This class declares its own m_Device, which hides the inherited one, so the base must be
        // named here. The cast is unchecked: the base fixture's device has to be a
        // RecordingGfxDevice.
        m_Device = static_cast<RecordingGfxDevice*>(ShaderRuntimeRenderingTest::m_Device);
    }

    Material* MaterialOf(const char* source) { return Material::CreateWithShader(MakeShader(source), 0); }
    // The list grows as the device draws, so tests note its size first and look only at what
    // follows.
    const std::vector<RecordingDynamicVBO::Draw>& Draws() { return m_Device->GetRecordingDynamicVBO().GetDraws(); }

    RenderSettings* m_Settings = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(SkyboxTest, TheCubeIsTenFarPlanesAcrossAroundTheCameraWithItsFarPlaneAtInfinity)
{
    struct Case
    {
        float nearPlane, farPlane;
        bool orthographic;
    };
    // The first two cases differ in both planes, so size and depth must follow the camera. The
    // third repeats the first with only the projection kind changed.
    const Case cases[] = {{0.3f, 1000.0f, false}, {2.0f, 50.0f, false}, {0.3f, 1000.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "near " << c.nearPlane << " far " << c.farPlane << " ortho "
                                        << c.orthographic);
        Camera& camera = NewCamera("eye", 0.0f, Vector3f(1, 2, 3));
        camera.SetNear(c.nearPlane);
        camera.SetFar(c.farPlane);
        camera.SetOrthographic(c.orthographic);
        camera.SetAspect(1.5f);
        const Matrix4x4f before = m_Device->GetProjectionMatrix();
        const size_t first = Draws().size();
        DrawSkybox(MaterialOf(kSixPassSource), camera);
        // Stops the test on a wrong count, because the loop below indexes six draws from first.
        ASSERT_EQ(first + 6, Draws().size());

        // The corners lie at -1 and 1, so the world scale is the distance from the camera to a
        // face: a far plane of 50 gives 500.
        const float half = 10.0f * c.farPlane;
        // The sky is drawn with a hundredth of the camera's near plane, 0.02 for a near plane of
        // 2.
        const float n = 0.01f * c.nearPlane;
        Matrix4x4f perspective;
        perspective.SetPerspective(camera.GetFov(), 1.5f, n, c.farPlane);
        for (size_t face = 0; face < 6; ++face)
        {
            const RecordingDynamicVBO::Draw& draw = Draws()[first + face];
            EXPECT_EQ(kDrawQuads, draw.mode);
            ASSERT_EQ(4u, draw.vertexCount);
            // Four corners of five floats make 80 bytes, exactly what the copy into corners reads.
            ASSERT_EQ(4u * 5u * sizeof(float), draw.vertexBytes.size());
            float corners[4][5];
            std::memcpy(corners, draw.vertexBytes.data(), sizeof(corners));
            for (int k = 0; k < 5; ++k)
            {
                EXPECT_EQ(kFirstAndLastCorner[face][0][k], corners[0][k]) << "face " << face;
                EXPECT_EQ(kFirstAndLastCorner[face][1][k], corners[3][k]) << "face " << face;
            }
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_FLOAT_EQ(half, draw.world.Get(axis, axis));
            // The last column is the translation, so the cube is centred on the camera at (1, 2,
            // 3).
            EXPECT_FLOAT_EQ(1.0f, draw.world.Get(0, 3));
            EXPECT_FLOAT_EQ(2.0f, draw.world.Get(1, 3));
            EXPECT_FLOAT_EQ(3.0f, draw.world.Get(2, 3));
            // With the far plane at infinity these terms tend to -1 and -2n; both are moved by a
            // millionth. At distance d the depth after the divide is 0.999999 - 1.999999 * n / d:
            // -1 at d = n and below 1 however far away, so faces ten far planes off are not
            // clipped.
            EXPECT_FLOAT_EQ(-0.999999f, draw.projection.Get(2, 2));
            EXPECT_FLOAT_EQ(-1.999999f * n, draw.projection.Get(2, 3));
            EXPECT_FLOAT_EQ(-1.0f, draw.projection.Get(3, 2));
            if (c.orthographic)
            {
                // An orthographic camera keeps the depth row and the -1 checked above, but its x
                // scale is 1 whatever its field of view and aspect.
                EXPECT_FLOAT_EQ(1.0f, draw.projection.Get(0, 0));
                EXPECT_FLOAT_EQ(1.0f, draw.projection.Get(3, 3));
            }
            else
            {
                // Only the x and y scales are compared, since these depend on field of view and
                // aspect and not on the finite far plane given to perspective.
                EXPECT_FLOAT_EQ(perspective.Get(0, 0), draw.projection.Get(0, 0));
                EXPECT_FLOAT_EQ(perspective.Get(1, 1), draw.projection.Get(1, 1));
            }
        }
        // The device's matrices are the camera's again afterwards.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(before.m_Data[i], m_Device->GetProjectionMatrix().m_Data[i]);
        Orvun::DestroyGameObjectHierarchy(*camera.GetGameObject());
    }
}

TEST_F(SkyboxTest, OnePassDrawsTheWholeCubeWithTheDirectionAsTextureCoordinate)
{
    Camera& camera = NewCamera("eye");
    const size_t before = Draws().size();
    DrawSkybox(MaterialOf(kOnePassSource), camera);
    EXPECT_EQ(before, Draws().size()) << "no face goes through the dynamic buffer";
    ASSERT_EQ(1u, m_Device->GetImmediateDraws().size());
    const RecordingGfxDevice::ImmediateDraw& draw = m_Device->GetImmediateDraws()[0];
    EXPECT_EQ(kImmediateQuads, draw.mode);
    ASSERT_EQ(24u, draw.vertices.size());
    ASSERT_EQ(24u, draw.texCoords.size());
    for (size_t i = 0; i < 24; ++i)
    {
        // The corner position doubles as the direction from the cube's centre, which is what a
        // cube map lookup takes.
        EXPECT_EQ(draw.vertices[i], draw.texCoords[i]) << "corner " << i;
        // A largest component of exactly 1 puts the corner on the cube's surface.
        EXPECT_EQ(1.0f, std::max({std::fabs(draw.vertices[i].x), std::fabs(draw.vertices[i].y),
                                  std::fabs(draw.vertices[i].z)}));
    }
    // These match the first corner of the first face and the last corner of the sixth in
    // kFirstAndLastCorner.
    EXPECT_EQ(Vector3f(-1, 1, 1), draw.vertices[0]);
    EXPECT_EQ(Vector3f(-1, -1, -1), draw.vertices[23]);
}

TEST_F(SkyboxTest, TheCameraDrawsItsOwnEnabledSkyboxElseTheSceneOne)
{
    // Both materials share one source but are separate objects, so comparing pointers tells which
    // one the camera chose.
    Material* scene = MaterialOf(kOnePassSource);
    Material* own = MaterialOf(kOnePassSource);
    m_Settings->SetSkyboxMaterial(scene->GetInstanceID());
    enum Component
    {
        kNone,
        kEnabledWithMaterial,
        kDisabledWithMaterial,
        kEnabledEmpty,
    };
    struct Case
    {
        Component component;
        Material* expected;
    };
    // The component wins only when it is enabled and has a material; the other three cases fall
    // back to the scene's.
    const Case cases[] = {
        {kNone, scene}, {kEnabledWithMaterial, own}, {kDisabledWithMaterial, scene}, {kEnabledEmpty, scene}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.component));
        Camera& camera = NewCamera("eye");
        if (c.component != kNone)
        {
            Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera.GetGameObject(), Skybox::kClassID));
            EXPECT_TRUE(skybox->GetEnabled()) << "made enabled";
            EXPECT_EQ(nullptr, skybox->GetMaterial());
            if (c.component != kEnabledEmpty)
                skybox->SetMaterial(own);
            EXPECT_EQ(c.component == kEnabledEmpty ? nullptr : own, skybox->GetMaterial());
            // Disabled after the material is set, so the fallback comes from the enabled state and
            // not from a lacking material.
            if (c.component == kDisabledWithMaterial)
                skybox->SetEnabled(false);
        }
        EXPECT_EQ(c.expected, camera.GetSkyboxMaterial());
        Orvun::DestroyGameObjectHierarchy(*camera.GetGameObject());
    }
    // Instance ID 0 refers to no material, and with no component either the camera has nothing to
    // return.
    m_Settings->SetSkyboxMaterial(0);
    EXPECT_EQ(nullptr, NewCamera("bare").GetSkyboxMaterial());
}

TEST_F(SkyboxTest, OnlyTheSkyboxClearDrawsAndANullMaterialDrawsNothing)
{
    ConnectSkybox();
    // The render loop reaches the skybox through this hook, which must be set before the calls
    // below.
    ASSERT_TRUE(GetRenderLoopServices().renderSkybox);
    m_Settings->SetSkyboxMaterial(MaterialOf(kOnePassSource)->GetInstanceID());
    Camera& camera = NewCamera("eye");
    // The scene has a material here, so only the clear flags can keep these draws away.
    for (int flags : {kClearSolidColor, kClearDepthOnly, kClearNothing})
    {
        camera.SetClearFlags(flags);
        GetRenderLoopServices().renderSkybox(camera);
        EXPECT_TRUE(m_Device->GetImmediateDraws().empty()) << "clear flags " << flags;
    }
    camera.SetClearFlags(kClearSkybox);
    GetRenderLoopServices().renderSkybox(camera);
    EXPECT_EQ(1u, m_Device->GetImmediateDraws().size());

    const size_t draws = Draws().size();
    // Called directly, past the clear flags. Both draw lists are checked because either path could
    // have been taken.
    DrawSkybox(nullptr, camera);
    EXPECT_EQ(1u, m_Device->GetImmediateDraws().size());
    EXPECT_EQ(draws, Draws().size());
}
}  // namespace
