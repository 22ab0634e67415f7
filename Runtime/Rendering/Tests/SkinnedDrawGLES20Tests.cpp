// A skinned strip drawn on Mesa's OpenGL ES 2.0 device: its second bone bends it by 90 degrees,
// and the pixels that the bent strip covers, worked out here from the bone matrices, are the ones
// drawn; where the straight strip would have been shows the camera's clear colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Side of the square target in pixels. The window rectangle, the pixel loop and Centre all build
// on it, so they have to keep using the same value.
constexpr int kSize = GLES20TestContext::kDefaultSize;
// Red is the lowest byte and alpha the highest, so a clear pixel has zero in the byte that the
// lit-strip check reads.
constexpr uint32_t kClear = 0xFFFF0000u; // opaque blue, as read back

class SkinnedDrawGLES20Test : public RendererTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        RendererTest::SetUp();
        ConnectRendering();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        ASSERT_LT(0, LoadSampleShaders(m_Mapper));
        // The test adds no light of its own, so the brightness of the strip rests on this white
        // ambient light.
        Install<RenderSettings>(kRenderSettingsSlot).SetAmbientLight(ColorRGBA(1, 1, 1, 1));
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        ConnectForwardRenderLoop();
    }
    void TearDown() override
    {
        // The services are one shared table. Putting a default one in its place before the base
        // fixture goes down keeps the hooks connected here from outliving the test.
        GetPlayerLoopServices() = PlayerLoopServices();
        RendererTest::TearDown();
        ClearBaseFolder();
    }

    // Rows at y = -0.75, 0 and 0.75, half a unit wide. The bottom row follows bone 0, the
    // middle and top rows bone 1; both bones rest at the origin (identity bind poses).
    Mesh& Strip()
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{-0.25f, -0.75f, 0}, {0.25f, -0.75f, 0}, {-0.25f, 0, 0},
                                      {0.25f, 0, 0},       {-0.25f, 0.75f, 0}, {0.25f, 0.75f, 0}};
        mesh.SetVertices(positions, 6);
        const Vector3f normals[6] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        mesh.SetNormals(normals, 6);
        const Vector2f uv[6] = {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}};
        mesh.SetUv(0, uv, 6);
        // Every triangle runs clockwise as seen from the camera at negative z, and the bend keeps
        // it so: 0, 2, 1 becomes (-0.25, -0.75), (0, -0.25), (0.25, -0.75). A pose that turned a
        // triangle over could lose it to back-face culling.
        const uint32_t indices[] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
        EXPECT_TRUE(mesh.SetIndices(indices, 12, 0, kPrimitiveTriangles));
        BoneInfluence skin[6];
        for (int v = 0; v < 6; ++v)
        {
            skin[v].weight[0] = 1;
            skin[v].boneIndex[0] = v < 2 ? 0 : 1;
        }
        EXPECT_TRUE(mesh.SetBoneWeights(skin, 6));
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh.SetBindposes(poses, 2);
        return mesh;
    }

    Texture2D* White()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, 0));
        const ColorRGBABytes white = {255, 255, 255, 255};
        texture->SetPixels32(0, &white, 1);
        texture->Apply(false, false);
        return texture;
    }

    // Skinning runs before the cameras draw, so what a camera finds visible in one frame can reach
    // the skinning in the next frame at the earliest. One call is therefore not enough for a
    // renderer nobody has marked visible.
    void Frame()
    {
        UpdateAllRenderers();
        GetPlayerLoopServices().skinMeshes();
        GetCameraRegistry().RenderOnscreenCameras();
    }
};

// The pixel's centre in the camera's 2 x 2 units about the origin.
Vector3f Centre(int x, int y)
{
    // Adding 0.5 moves from the pixel's corner to its centre. Pixel 0 lands half a pixel inside -1
    // and pixel kSize - 1 half a pixel inside +1. Row 0 is the bottom one, as ReadPixel has to
    // count it too.
    return Vector3f((x + 0.5f) / (kSize / 2) - 1.0f, (y + 0.5f) / (kSize / 2) - 1.0f, 0);
}

bool InsideTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // The sign tells on which side of the line from u to v the point lies. Three equal signs mean
    // inside for either winding, and a zero, a point on an edge, counts as inside. For (-0.1, 0)
    // in the bent triangle 2, 4, 3 the values are -0.1875, -0.1375 and -0.05, so it is inside.
    auto side = [&p](const Vector3f& u, const Vector3f& v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float d0 = side(a, b), d1 = side(b, c), d2 = side(c, a);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

TEST_F(SkinnedDrawGLES20Test, TheSecondBoneBendsTheStripAndOnlyTheBentStripIsDrawn)
{
    Camera& camera = NewCamera("camera", 0.0f, Vector3f(0, 0, -5));
    camera.SetOrthographic(true);
    // Half the view's height: the square view spans -1 to 1 on both axes, which is the mapping
    // Centre assumes.
    camera.SetOrthographicSize(1.0f);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    camera.SetRenderingPath(kRenderPathForward);

    Orvun::GameObject& body = NewGameObject("body", Vector3f::zero);
    SkinnedMeshRenderer& renderer = *static_cast<SkinnedMeshRenderer*>(AddComponent(body, SkinnedMeshRenderer::kClassID));
    Orvun::GameObject& chest = NewGameObject("chest", Vector3f::zero);
    chest.GetTransform()->SetParent(body.GetTransform());
    chest.Activate();
    body.Activate();
    Mesh& mesh = Strip();
    renderer.SetMesh(&mesh);
    // The order is what the bone indices in Strip refer to: 0 is the body, 1 the chest.
    renderer.SetBones({TransformReference(body.GetTransform()->GetInstanceID()),
                       TransformReference(chest.GetTransform()->GetInstanceID())});
    Shader* diffuse = m_Mapper->FindShader("Diffuse");
    ASSERT_NE(nullptr, diffuse);
    Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
    material->SetTexture(FastPropertyName("_MainTex"), White());
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material, 0);

    // 90 degrees about z: the chest bone's matrix takes (x, y) to (-y, x).
    const Quaternionf quarter(0, 0, 0.70710678f, 0.70710678f);
    chest.GetTransform()->SetLocalRotation(quarter);
    Matrix4x4f chestMatrix;
    // The body rests unrotated at the origin and the bind poses are identity, so this one rotation
    // is the chest bone's whole skinning matrix.
    chestMatrix.SetTR(Vector3f::zero, quarter);
    Vector3f bent[6];
    const Vector3f bind[6] = {{-0.25f, -0.75f, 0}, {0.25f, -0.75f, 0}, {-0.25f, 0, 0},
                              {0.25f, 0, 0},       {-0.25f, 0.75f, 0}, {0.25f, 0.75f, 0}};
    // The middle row goes to (0, -0.25) and (0, 0.25), the top row to (-0.75, -0.25) and (-0.75,
    // 0.25), while the bottom row stays. The strip now leaves to the left.
    for (int v = 0; v < 6; ++v)
        bent[v] = v < 2 ? bind[v] : chestMatrix.MultiplyPoint3(bind[v]);

    LogCapture log;
    Frame();
    Frame();
    EXPECT_EQ("", log.AllText());
    // The same triangles as the indices in Strip; a change there has to be made here too.
    const int triangles[4][3] = {{0, 2, 1}, {1, 2, 3}, {2, 4, 3}, {3, 4, 5}};
    int covered = 0;
    int straightOnly = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Vector3f p = Centre(x, y);
            bool inside = false;
            bool nearEdge = false;
            // Each triangle is probed on its own, so pixels along the inner edges that two
            // triangles share are skipped as well as those on the outline.
            for (const auto& t : triangles)
            {
                inside = inside || InsideTriangle(p, bent[t[0]], bent[t[1]], bent[t[2]]);
                // Pixels whose centre lies about on an edge may go either way.
                for (float dx : {-0.03f, 0.03f})
                    for (float dy : {-0.03f, 0.03f})
                        nearEdge = nearEdge || InsideTriangle(p + Vector3f(dx, dy, 0), bent[t[0]], bent[t[1]],
                                                              bent[t[2]]) != InsideTriangle(p, bent[t[0]], bent[t[1]], bent[t[2]]);
            }
            if (nearEdge)
                continue;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const uint32_t pixel = GLES20TestContext::Shared().ReadPixel(x, y);
            if (inside)
            {
                ++covered;
                EXPECT_GT(int(pixel & 0xFF), 128) << "the lit strip";
            }
            else
            {
                EXPECT_EQ(kClear, pixel);
                // The bent strip reaches no higher than y = 0.25, so this box, inside the upper
                // half of the straight strip, must show the clear colour.
                straightOnly += std::abs(p.x) < 0.2f && p.y > 0.3f && p.y < 0.7f ? 1 : 0;
            }
        }
    // Both counts guard against a loop that passes because it skipped nearly every pixel.
    EXPECT_GT(covered, 10);
    EXPECT_GT(straightOnly, 3) << "probes where the unbent strip would have been";
}
}  // namespace
