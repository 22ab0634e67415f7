// The device buffer as the recording device sees it: lazy uploads, the borrowed uv set and the
// colour channel a shader asks for.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MeshFixture.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
// Checks when a mesh fills its device buffer and what it puts there, by running it against a
// device whose buffers count their uploads. The fixture makes that device current, so the buffer a
// mesh hands out is a CountingVBO that a test can downcast and ask for its counters. Edits leave
// the mesh dirty and the next request for the buffer uploads them, so the tests compare the
// counters before and after a request. Channel contents are read back through the recording base
// class.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

class CountingVBO : public RecordingVBO
{
public:
    void UpdateVertexData(const VertexData& data) override
    {
        ++m_VertexUploads;
        RecordingVBO::UpdateVertexData(data);
    }
    // Does not forward to the base class as the vertex override does, so tests can compare only
    // the size of the last index upload.
    void UpdateIndexData(const IndexData& data) override
    {
        ++m_IndexUploads;
        m_IndexCount = data.count;
    }
    int m_VertexUploads = 0;
    int m_IndexUploads = 0;
    uint32_t m_IndexCount = 0;
};

class CountingDevice : public RecordingGfxDevice
{
public:
    // Has to create a CountingVBO, because the tests static_cast the mesh's buffer to that type
    // without a check.
    VBO* CreateVBO() override
    {
        CountingVBO* vbo = new CountingVBO();
        GetVBOList().Add(*vbo);
        return vbo;
    }
};

class MeshVertexBufferTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        SetCurrentGfxDevice(&m_Device);
    }
    // The base teardown runs while m_Device is still current. The global pointer is then cleared
    // before the fixture, and the device inside it, is destroyed.
    void TearDown() override
    {
        MeshTest::TearDown();
        SetCurrentGfxDevice(nullptr);
    }

    Mesh* Quad()
    {
        Mesh* mesh = LineOfVertices(4);
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return mesh;
    }

    CountingDevice m_Device;
};

TEST_F(MeshVertexBufferTest, ManyEditsBetweenDrawsUploadOnce)
{
    Mesh* mesh = Quad();
    auto* vbo = static_cast<CountingVBO*>(mesh->GetVertexBuffer(Bit(kShaderChannelVertex)));
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(1, vbo->m_VertexUploads);
    EXPECT_EQ(1, vbo->m_IndexUploads);
    EXPECT_EQ(6u, vbo->m_IndexCount);

    std::vector<Vector3f> positions(4, Vector3f(1, 2, 3));
    std::vector<Vector2f> uv(4);
    const uint32_t indices[] = {3, 2, 1};
    // Thirty setter calls in all, yet both counters go only from 1 to 2, because the next
    // GetVertexBuffer uploads just the final state.
    for (int edit = 0; edit < 10; ++edit)
    {
        mesh->SetVertices(positions.data(), 4);
        mesh->SetUv(0, uv.data(), 4);
        ASSERT_TRUE(mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles));
    }
    EXPECT_EQ(vbo, mesh->GetVertexBuffer(Bit(kShaderChannelVertex)));
    EXPECT_EQ(2, vbo->m_VertexUploads);
    EXPECT_EQ(2, vbo->m_IndexUploads);
    EXPECT_EQ(3u, vbo->m_IndexCount);
    mesh->GetVertexBuffer(Bit(kShaderChannelVertex));
    EXPECT_EQ(2, vbo->m_VertexUploads);
}

TEST_F(MeshVertexBufferTest, NoBufferWithoutIndices)
{
    Mesh* mesh = LineOfVertices(3);
    EXPECT_EQ(nullptr, mesh->GetVertexBuffer(0));
    const uint32_t triangle[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles));
    EXPECT_NE(nullptr, mesh->GetVertexBuffer(0));
    mesh->SetSubMeshCount(0);
    mesh->Clear(true);
    EXPECT_EQ(nullptr, mesh->GetVertexBuffer(0));
}

TEST_F(MeshVertexBufferTest, AskedColoursAreWhiteAndTellNoUser)
{
    Mesh* mesh = Quad();
    // Attached before the buffer is requested, so a message sent while the colours are being added
    // would be caught.
    MeshUserProbe* user = NewUser(*mesh);
    auto* vbo = static_cast<CountingVBO*>(mesh->GetVertexBuffer(Bit(kShaderChannelVertex) | Bit(kShaderChannelColor)));
    ASSERT_NE(nullptr, vbo);
    EXPECT_TRUE(user->m_Messages.empty());
    ASSERT_TRUE(mesh->GetAvailableChannels() & Bit(kShaderChannelColor));
    uint32_t stride = 0;
    const uint8_t* colors = vbo->GetChannelDataAndStride(kShaderChannelColor, stride);
    ASSERT_NE(nullptr, colors);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<const uint32_t*>(colors + v * stride)) << "vertex " << v;
}

TEST_F(MeshVertexBufferTest, TheSecondUvSetBorrowsTheFirst)
{
    Mesh* mesh = Quad();
    const std::vector<Vector2f> uv = {{0.625f, 0.375f}, {0, 0}, {0, 0}, {0, 0}};
    mesh->SetUv(0, uv.data(), 4);
    const VertexData data = mesh->FillVertexBufferData(mesh->GetAvailableChannels());
    const ChannelInfo& first = data.channels[kShaderChannelTexCoord0];
    const ChannelInfo& second = data.channels[kShaderChannelTexCoord1];
    EXPECT_EQ(first.offset, second.offset);
    EXPECT_EQ(first.stream, second.stream);
    EXPECT_TRUE(data.streams[first.stream].channelMask & Bit(kShaderChannelTexCoord1));
    // The stream offset counts from the start of the block and the channel offset from the start
    // of a vertex. Vertex 0 needs no stride added.
    const float* read = reinterpret_cast<const float*>(data.data + data.streams[second.stream].offset + second.offset);
    EXPECT_EQ(0.625f, read[0]);
    EXPECT_EQ(0.375f, read[1]);
    // The borrowing exists only in the filled description; the mesh itself still reports no second
    // uv set.
    EXPECT_FALSE(mesh->GetAvailableChannels() & Bit(kShaderChannelTexCoord1));
}

TEST_F(MeshVertexBufferTest, AnotherBufferIsFilledWithoutTouchingTheMeshsOwn)
{
    Mesh* mesh = LineOfVertices(4);
    CountingVBO own;
    // Without indices the copy is refused before anything reaches the target buffer.
    EXPECT_FALSE(mesh->CopyToVertexBuffer(Bit(kShaderChannelVertex), own));
    EXPECT_EQ(0, own.m_VertexUploads);
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles));
    CountingVBO renderers;
    ASSERT_TRUE(mesh->CopyToVertexBuffer(Bit(kShaderChannelVertex), renderers));
    EXPECT_EQ(1, renderers.m_VertexUploads);
    EXPECT_EQ(6u, renderers.m_IndexCount);
    uint32_t stride = 0;
    const uint8_t* positions = renderers.GetChannelDataAndStride(kShaderChannelVertex, stride);
    ASSERT_NE(nullptr, positions);
    EXPECT_EQ(Vector3f(3, 6, -3), *reinterpret_cast<const Vector3f*>(positions + 3 * stride));
    // The mesh's own mirror is still to be made.
    EXPECT_TRUE(mesh->AreVerticesDirty());
}

TEST_F(MeshVertexBufferTest, LoadingUploadsMeshesWithoutSkin)
{
    Mesh* mesh = Quad();
    // No GetVertexBuffer call comes before the dirty checks, so it is OnLoaded itself that
    // uploads.
    mesh->OnLoaded(4);
    EXPECT_FALSE(mesh->AreVerticesDirty());
    EXPECT_FALSE(mesh->AreIndicesDirty());
    EXPECT_TRUE(mesh->GetIsReadable());
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->GetIsReadable());
}
} // namespace
