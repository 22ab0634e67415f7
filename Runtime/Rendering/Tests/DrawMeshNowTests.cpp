/*
 * Checks drawing a mesh immediately on the graphics device: which sub-meshes are drawn, and that
 * the device's matrices are put back. A recording device stands in for the real one, and the
 * vertex buffers it creates keep the indices of each draw. Drawn reads them back through the same
 * channel mask as the draw, so both reach the same buffer.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/DrawMeshNow.h"

namespace
{
class DrawMeshNowTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        RenderingTest::SetUp();
        SetCurrentGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Dropped before the base tear-down, so no current camera remains set while the objects
        // go. The recording device stays current until that is done.
        GetCameraRegistry().SetCurrentCamera(nullptr);
        RenderingTest::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    // Three one-triangle sub-meshes over four vertices.
    Mesh& ThreeTriangles()
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh.SetVertices(positions, 4);
        mesh.SetSubMeshCount(3);
        // Each triangle has its own set of indices, so the recorded indices tell which sub-mesh
        // was drawn.
        const uint32_t triangles[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(mesh.SetIndices(triangles[i], 3, i, kPrimitiveTriangles));
        return mesh;
    }
    std::vector<std::vector<uint16_t>> Drawn(Mesh& mesh)
    {
        RecordingVBO* buffer = static_cast<RecordingVBO*>(mesh.GetVertexBuffer(m_Channels.GetSourceMask()));
        std::vector<std::vector<uint16_t>> drawn;
        // A mesh without a buffer counts as nothing drawn.
        if (buffer)
            for (const RecordingVBO::Draw& draw : buffer->GetDraws())
                drawn.push_back(draw.indices);
        return drawn;
    }

    RecordingGfxDevice m_Device;
    VertexChannelBindings m_Channels;
};

TEST_F(DrawMeshNowTest, DrawsEverySubMeshOrOneClampedToTheLast)
{
    using Indices = std::vector<std::vector<uint16_t>>;
    // -1 asks for all sub-meshes, and 7 is clamped to 2, the last of the three.
    const struct
    {
        int subMesh;
        Indices drawn;
    } cases[] = {
        {-1, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}}},
        {1, {{0, 2, 3}}},
        {7, {{1, 2, 3}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.subMesh);
        // A new mesh for each case, because its buffer keeps the draws of earlier ones.
        Mesh& mesh = ThreeTriangles();
        DrawMeshNow(m_Channels, mesh, Matrix4x4f::identity, c.subMesh, 1);
        EXPECT_EQ(c.drawn, Drawn(mesh));
    }
}

TEST_F(DrawMeshNowTest, TheDeviceMatricesComeBackAfterADrawSeenFromTheCurrentCamera)
{
    Camera& camera = NewCamera("eye", 0.0f, Vector3f(0, 0, -5));
    GetCameraRegistry().SetCurrentCamera(&camera);
    // View and world get different translations, so a swapped or half-done restore would show.
    const Matrix4x4f view = Matrix4x4f().SetTranslate(Vector3f(1, 2, 3));
    const Matrix4x4f world = Matrix4x4f().SetTranslate(Vector3f(4, 5, 6));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    Mesh& mesh = ThreeTriangles();
    DrawMeshNowTR(m_Channels, mesh, Vector3f(7, 8, 9), Quaternionf(), -1);
    // Makes sure that something was drawn; otherwise the matrices would be unchanged for the wrong
    // reason.
    EXPECT_EQ(3u, Drawn(mesh).size());
    EXPECT_TRUE(CompareApproximately(view, m_Device.GetViewMatrix()));
    EXPECT_TRUE(CompareApproximately(world, m_Device.GetWorldMatrix()));
}
}  // namespace
