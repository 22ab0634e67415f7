/*
 * Checks mesh draws that have no component behind them and live in the renderer scene's
 * intermediate list until it is cleared. A test creates such a draw with a fixed matrix, renders
 * it on the recording device and reads back what arrived there. Rendering fills in the vertex
 * channels, whose mask then finds the mesh's vertex buffer and its recorded draws. The list owns
 * the draws, so tests do not delete them, and their pointers are good only until it is cleared.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/IntermediateRenderer.h"

namespace
{
class IntermediateRendererTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        RenderingTest::SetUp();
        SetCurrentGfxDevice(&m_Device);
    }
    // The draws are cleared first, while the scene and the device are still there. The device is a
    // member of the fixture, so it must not stay current after the test.
    void TearDown() override
    {
        GetRendererScene().GetIntermediateRenderers().Clear();
        RenderingTest::TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    // Two sub-meshes over four vertices: {0, 1, 2} and {0, 2, 3}.
    Mesh& TwoTriangles()
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh.SetVertices(positions, 4);
        mesh.SetSubMeshCount(2);
        const uint32_t first[] = {0, 1, 2};
        const uint32_t second[] = {0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(first, 3, 0, kPrimitiveTriangles));
        EXPECT_TRUE(mesh.SetIndices(second, 3, 1, kPrimitiveTriangles));
        return mesh;
    }
    // Render has to come first, because it fills in the channels that select the buffer. The last
    // draw is taken, as a mesh drawn several times keeps its earlier ones. The result is empty if
    // nothing was drawn.
    std::vector<uint16_t> DrawnIndices(Mesh& mesh, MeshIntermediateRenderer& renderer)
    {
        VertexChannelBindings channels;
        renderer.Render(0, channels);
        RecordingVBO* buffer = static_cast<RecordingVBO*>(mesh.GetVertexBuffer(channels.GetSourceMask()));
        if (!buffer || buffer->GetDraws().empty())
            return {};
        return buffer->GetDraws().back().indices;
    }

    RecordingGfxDevice m_Device;
    Matrix4x4f m_At = Matrix4x4f().SetTranslate(Vector3f(0, 0, 10));
};

TEST_F(IntermediateRendererTest, ASubMeshIndexOutsideTheMeshDrawsSubMeshZero)
{
    Mesh& mesh = TwoTriangles();
    // The mesh has sub-meshes 0 and 1, so 2 is the first index past the end, 5 lies well beyond it
    // and -1 below it.
    for (int index : {5, -1, 2})
    {
        SCOPED_TRACE(index);
        MeshIntermediateRenderer* renderer =
            CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(), 0, true, true, index, nullptr);
        EXPECT_EQ(0, renderer->GetSubMeshIndex());
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), DrawnIndices(mesh, *renderer));
    }
    // A valid index is kept, so falling back to 0 applies just to those outside the range.
    MeshIntermediateRenderer* second =
        CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(), 0, true, true, 1, nullptr);
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 3}), DrawnIndices(mesh, *second));
}

// The draw outlives its mesh here. It must notice this by itself: the mesh becomes null, its ID 0,
// and Render does nothing.
TEST_F(IntermediateRendererTest, ADestroyedMeshDrawsNothingAndDoesNotFail)
{
    Mesh& mesh = TwoTriangles();
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(), 0, true, true, 0, nullptr);
    DestroyAndDeleteObject(&mesh);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    VertexChannelBindings channels;
    renderer->Render(0, channels);
    EXPECT_EQ(0, renderer->GetMeshID());
}

TEST_F(IntermediateRendererTest, TheWorldDataIsFixedAtCreation)
{
    Mesh& mesh = TwoTriangles();
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(77), 3, false, true, 0, nullptr);
    EXPECT_FALSE(renderer->IsTransformDirty() || renderer->IsBoundsDirty());
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_EQ(kRendererIntermediateMesh, renderer->GetRendererType());
    // The vertices span 0 to 1 in x and y at z 0, so the centre is (0.5, 0.5, 0) moved by 10 along
    // z, and the extents are half the size.
    EXPECT_EQ(AABB(Vector3f(0.5f, 0.5f, 10), Vector3f(0.5f, 0.5f, 0)), renderer->GetWorldAABB());
    // The draw has one material and returns it for any index, even 4. The pointer is made from a
    // bare ID, so no object 77 needs to exist.
    EXPECT_EQ(77, renderer->MaterialAt(4).GetInstanceID());
    EXPECT_EQ(1, renderer->MaterialCount());
    EXPECT_EQ(1u << 3, renderer->GetLayerMask());
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_EQ(mesh.GetMeshID(), renderer->GetMeshID());
}

TEST_F(IntermediateRendererTest, LayersOutsideZeroToThirtyOneAreStoredAsZero)
{
    // 32 is the first value past the range. The last one is the smallest int, written as a
    // subtraction because 2147483648 does not fit an int. Shifting 1 by any of these would be
    // undefined, while layer 0 gives mask 1.
    for (int layer : {40, 32, -1, -2147483647 - 1})
    {
        SCOPED_TRACE(layer);
        MeshIntermediateRenderer* renderer =
            CreateMeshIntermediateRenderer(m_At, nullptr, PPtr<Orvun::Material>(), layer, true, true, 0, nullptr);
        EXPECT_EQ(0, renderer->GetLayerIndex());
        EXPECT_EQ(1u, renderer->GetLayerMask());
    }
}

TEST_F(IntermediateRendererTest, APropertyBlockGoesToTheDeviceForItsDraw)
{
    Mesh& mesh = TwoTriangles();
    MeshIntermediateRenderer* renderer =
        CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(), 0, true, true, 0, nullptr);
    // Properties may be added after creation, as long as it is before Render, which passes them to
    // the device.
    renderer->GetProperties().AddPropertyVector(5, Vector4f(1, 0, 0, 1));
    VertexChannelBindings channels;
    renderer->Render(0, channels);
    ASSERT_EQ(1u, m_Device.GetMaterialPropertyEntries().size());
    EXPECT_EQ(5, m_Device.GetMaterialPropertyEntries()[0].nameID);
}

// The loop index is used as the layer, so the draws can be told apart: Clear(1) must leave the one
// with layer 0, the first created.
TEST_F(IntermediateRendererTest, ClearingKeepsTheFirstDrawsAndDestroysTheRest)
{
    Mesh& mesh = TwoTriangles();
    IntermediateRenderers& list = GetRendererScene().GetIntermediateRenderers();
    for (int i = 0; i < 3; ++i)
        CreateMeshIntermediateRenderer(m_At, &mesh, PPtr<Orvun::Material>(), i, true, true, 0, nullptr);
    list.Clear(1);
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(0, list.GetNodes()[0].layer);
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    // The destroyed draws left the mesh's users: destroying the mesh now tells nobody.
    DestroyAndDeleteObject(&mesh);
}
}  // namespace
