// Lines, sprites and combined meshes drawn on Mesa's OpenGL ES 2.0 device through a camera's
// render: the pixels each covers, worked out here from the strip and sprite vertex formulas, show
// its colour; pixels outside show the camera's clear colour.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/MeshCombine.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/SpriteRenderer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

class StripDrawGLES20Test : public OrthographicMesaTest
{
protected:
    // Every pixel whose centre is clearly inside (or clearly outside) the shape reads its colour
    // (or the clear colour); answers how many were inside.
    int ExpectCoverage(const std::function<bool(float, float)>& inside, uint32_t color)
    {
        int covered = 0;
        int outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const float wx = (x + 0.5f) / (kSize / 2) - 1.0f;
                const float wy = (y + 0.5f) / (kSize / 2) - 1.0f;
                const bool in = inside(wx, wy);
                bool nearEdge = false;
                for (float dx : {-0.07f, 0.07f})
                    for (float dy : {-0.07f, 0.07f})
                        nearEdge = nearEdge || inside(wx + dx, wy + dy) != in;
                if (nearEdge)
                    continue;
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const uint32_t pixel = GLES20TestContext::Shared().ReadPixel(x, y);
                if (in)
                {
                    ++covered;
                    EXPECT_EQ(color, pixel);
                }
                else
                {
                    ++outside;
                    EXPECT_EQ(kClear, pixel);
                }
            }
        EXPECT_GT(outside, 20);
        return covered;
    }

    Texture2D* WhiteTexture(int width, int height)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
        std::vector<ColorRGBABytes> white(size_t(width * height), ColorRGBABytes(255, 255, 255, 255));
        texture->SetPixels32(0, white.data(), int(white.size()));
        texture->Apply(false, false);
        return texture;
    }
};

TEST_F(StripDrawGLES20Test, ALineOfTwoPointsCoversItsStrip)
{
    Orvun::GameObject& gameObject = NewGameObject("line");
    LineRenderer& line = *static_cast<LineRenderer*>(AddComponent(gameObject, LineRenderer::kClassID));
    gameObject.Activate();
    line.SetMaterial(SpriteMaterial(), 0);
    line.SetPosition(0, Vector3f(-0.6f, -0.3f, 0));
    line.SetPosition(1, Vector3f(0.6f, -0.3f, 0));
    line.SetWidth(0.5f, 0.5f);
    line.SetColors(ColorRGBABytes(255, 0, 0, 255), ColorRGBABytes(255, 0, 0, 255));
    LogCapture log;
    Frame();
    EXPECT_EQ("", log.AllText());
    // Each point's vertices lie half a width either side of it, perpendicular to the segment
    // as the camera sees it: the rectangle x in [-0.6, 0.6], y in [-0.55, -0.05].
    const int covered = ExpectCoverage(
        [](float x, float y) { return x >= -0.6f && x <= 0.6f && y >= -0.55f && y <= -0.05f; }, kRed);
    EXPECT_GT(covered, 10);
}

TEST_F(StripDrawGLES20Test, ASpriteCoversItsRectangle)
{
    // 8 x 4 texture pixels at 8 pixels a unit: one unit by half a unit, about its centre.
    Sprite* sprite = Create<Sprite>();
    sprite->Create(WhiteTexture(8, 4), Rectf(0, 0, 8, 4), Vector2f(0.5f, 0.5f), 8.0f, 0, Sprite::kMeshTypeFullRect);
    Orvun::GameObject& gameObject = NewGameObject("sprite", Vector3f(0.1f, 0.4f, 0));
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, SpriteRenderer::kClassID));
    gameObject.Activate();
    renderer.SetMaterial(SpriteMaterial(), 0);
    renderer.SetSprite(PPtr<Sprite>(sprite->GetInstanceID()));
    renderer.SetColor(ColorRGBA(0, 1, 0, 1));
    LogCapture log;
    Frame();
    EXPECT_EQ("", log.AllText());
    const int covered = ExpectCoverage(
        [](float x, float y) { return x >= -0.4f && x <= 0.6f && y >= 0.15f && y <= 0.65f; }, kGreen);
    EXPECT_GT(covered, 10);
}

TEST_F(StripDrawGLES20Test, AMirroredAndAPlainQuadBothFaceTheCameraOnceCombined)
{
    // A quad facing the camera: counter-clockwise as the camera at -z sees it.
    auto quad = [this]() {
        Mesh* mesh = Create<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}, {0, 0.5f, 0}};
        mesh->SetVertices(positions, 4);
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->SetUv(0, uv, 4);
        const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    };
    CombineInstance inputs[2];
    inputs[0].mesh = quad();
    inputs[0].transform.SetTranslate(Vector3f(-0.75f, -0.25f, 0));
    inputs[1].mesh = quad();
    // Mirrored about x: it spans x in [0.25, 0.75].
    inputs[1].transform.SetScale(Vector3f(-1, 1, 1));
    inputs[1].transform.SetPosition(Vector3f(0.75f, -0.25f, 0));
    Mesh* combined = Create<Mesh>();
    ASSERT_TRUE(CombineMeshes(inputs, 2, *combined, true, true));

    Shader* unlit = m_Mapper->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit);
    Orvun::Material* material = Orvun::Material::CreateWithShader(unlit, 0);
    material->SetTexture(FastPropertyName("_MainTex"), WhiteTexture(1, 1));
    MeshRenderer& renderer = NewMeshRenderer("combined", combined, Vector3f::zero);
    renderer.SetMaterial(material, 0);
    LogCapture log;
    Frame();
    EXPECT_EQ("", log.AllText());
    // Back faces are culled: a quad turned away would leave its square blue.
    auto inside = [](float x, float y) {
        return y >= -0.25f && y <= 0.25f && ((x >= -0.75f && x <= -0.25f) || (x >= 0.25f && x <= 0.75f));
    };
    EXPECT_GT(ExpectCoverage(inside, 0xFFFFFFFFu), 6);
}
}  // namespace
