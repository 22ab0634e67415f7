// An interactive cloth drawn by its renderer through a camera's render on Mesa's OpenGL ES 2.0
// device with the sample's unlit vertex-coloured sprite shader: the pixels inside the projection
// of its simulated vertices are the cloth's white, those outside the camera's clear.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class ClothDrawGLES20Test : public OrthographicMesaTest
{
protected:
    void SetUp() override
    {
        // Announced ahead of the base set-up, because the module table is filled from the
        // announcers present when the classes are first registered.
        AnnouncePhysicsModule();
        OrthographicMesaTest::SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        m_Manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
    }

    // World (x, y) of pixel p's centre.
    static float World(int p) { return (float(p) + 0.5f) / float(kSize / 2) - 1.0f; }
    static uint32_t Pixel(int x, int y) { return GLES20TestContext::Shared().ReadPixel(x, y); }

    PhysicsManager* m_Manager = nullptr;
};

TEST_F(ClothDrawGLES20Test, AFlatUnlitClothCoversThePixelsOfItsVerticesProjection)
{
    // A 3 x 3 sheet from (left, bottom) to (left + width, bottom + height), flat towards the camera.
    const float left = -0.6f, bottom = -0.45f, width = 1.1f, height = 0.8f;
    std::vector<Vector3f> positions, normals;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            // The columns lie at x = -0.6, -0.05 and 0.5, the rows at y = -0.45, -0.05 and 0.35.
            positions.push_back(Vector3f(left + width * column / 2, bottom + height * row / 2, 0));
            normals.push_back(Vector3f(0, 0, -1));
        }
    std::vector<uint32_t> indices;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const uint32_t a = row * 3 + column, b = a + 1, c = a + 3, d = c + 1;
            // Two triangles share the diagonal from b to c and wind the same way; the first cell
            // gives 0, 1, 3 and 1, 4, 3.
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    Mesh& mesh = *Create<Mesh>();
    mesh.SetVertices(positions.data(), 9);
    mesh.SetNormals(normals.data(), 9);
    ASSERT_TRUE(mesh.SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles));

    Orvun::GameObject& gameObject = NewGameObject("cloth");
    InteractiveCloth* cloth =
        static_cast<InteractiveCloth*>(Orvun::ProduceAndAddComponent(gameObject, InteractiveCloth::kClassID, nullptr));
    // Gravity would pull the sheet down in the step below, and its edges are later compared with
    // the places given here.
    cloth->SetUseGravity(false);
    cloth->SetMesh(mesh.GetInstanceID());
    ClothRenderer* renderer = static_cast<ClothRenderer*>(gameObject.GetComponent(ClothRenderer::kClassID));
    // The object may already have a renderer at this point, so one is added only when none is
    // found.
    if (!renderer)
        renderer = static_cast<ClothRenderer*>(Orvun::ProduceAndAddComponent(gameObject, ClothRenderer::kClassID, nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(SpriteMaterial(), 0);
    gameObject.Activate();
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // One fixed step in the player loop's order, behaviours before the simulation, so that the
    // frame draws simulated vertices.
    GetFixedBehaviourManager()->Update();
    m_Manager->FixedUpdate();
    // Capturing starts only now, so the empty log speaks for the drawn frame alone.
    LogCapture log;
    Frame();
    EXPECT_EQ("", log.AllText());
    // The box of the simulated vertices, as the frame drew them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // The box starts inside out, so with no vertices it stays that way and the edge checks below
    // fail.
    for (uint32_t i = 0; i < cloth->GetRenderVertexCount(); ++i)
    {
        const Vector3f& p = cloth->GetDrawnPositions()[i];
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR(x0, left, 1e-3f);
    EXPECT_NEAR(y1, bottom + height, 1e-3f);
    int covered = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Pixel centres map to the range from -1 to 1: the first lies half a pixel inside -1,
            // the last half a pixel inside 1.
            const float wx = World(x), wy = World(y);
            // Pixels within 0.07 of an edge belong to neither group, as coverage there depends on
            // rasterization. That leaves about -0.53 to 0.43 in x and -0.38 to 0.28 in y as
            // certainly covered.
            if (wx > x0 + 0.07f && wx < x1 - 0.07f && wy > y0 + 0.07f && wy < y1 - 0.07f)
            {
                ++covered;
                EXPECT_EQ(0xFFFFFFFFu, Pixel(x, y));
            }
            else if (wx < x0 - 0.07f || wx > x1 + 0.07f || wy < y0 - 0.07f || wy > y1 + 0.07f)
            {
                ++outside;
                EXPECT_EQ(kClear, Pixel(x, y));
            }
        }
    // The counts keep the pixel checks from passing emptily, as they would if no pixel fell into
    // one of the groups.
    EXPECT_GT(covered, 20);
    EXPECT_GT(outside, 40);
}
}  // namespace
