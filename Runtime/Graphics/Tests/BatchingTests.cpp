/*
 * Checks static and dynamic batching by running them against a recording device and comparing the
 * index lists, vertex ranges, counters and log messages that result. Device tests follow one path:
 * begin a batch, add meshes or sprites, end it, then read the recorded draws. Static batches are
 * drawn from a vertex buffer given at the end, with indices kept as they are, while dynamic ones
 * copy transformed vertices into a chunk and rebase the indices. The fake sources write
 * recognisable numbers into the vertices, so a wrong vertex or matrix shows up in the values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/BatchSources.h"
#include "Runtime/Graphics/Internal/BatchIndices.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
// Vertices carry their source index in the first float of each vertex; the transform adds the
// matrix translation's x so that tests can see which matrix was applied.
class FakeMeshSource : public MeshBatchSource
{
public:
    // Only the first float of each vertex is written; the rest of the stride is left alone. With
    // firstVertex 6 and a translation of 100, the first vertex reads 106.
    void TransformVertices(const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount, uint32_t,
                           uint32_t stride, uint8_t* destination) const override
    {
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const float value = float(firstVertex + i) + matrix.m_Data[12];
            std::memcpy(destination + i * stride, &value, sizeof(value));
        }
    }
};

// A quad as two triangles over four vertices. The position's x holds the vertex number plus the
// translation, and the tint lands at byte 12, right after three position floats, which is where
// the kPositionColorUV layout has its colour.
class FakeSpriteSource : public SpriteBatchSource
{
public:
    std::vector<uint16_t> indices = {0, 1, 2, 2, 3, 0};

    uint32_t GetVertexCount() const override { return 4; }
    uint32_t GetIndexCount() const override { return uint32_t(indices.size()); }
    const uint16_t* GetIndices() const override { return indices.data(); }
    void TransformVertices(const Matrix4x4f& matrix, ColorRGBABytes color, uint32_t stride,
                           uint8_t* destination) const override
    {
        for (uint32_t i = 0; i < 4; ++i)
        {
            const float x = float(i) + matrix.m_Data[12];
            std::memcpy(destination + i * stride, &x, sizeof(x));
            std::memcpy(destination + i * stride + 12, &color, sizeof(color));
        }
    }
};

// These channels give a stride of 24 bytes: 12 for position, 4 for colour and 8 for the texture
// coordinate. Tests that read vertices back rely on that sum.
constexpr uint32_t kPositionColorUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                      (1u << kShaderChannelTexCoord0);

class BatchingTest : public testing::Test
{
protected:
    // Reads back the number a fake source wrote at the start of a vertex. The stride must match
    // the channels the batch was begun with, and the vertex must lie inside the draw.
    float VertexValue(const RecordingDynamicVBO::Draw& draw, uint32_t vertex, uint32_t stride) const
    {
        float value;
        std::memcpy(&value, draw.vertexBytes.data() + vertex * stride, sizeof(value));
        return value;
    }

    RecordingGfxDevice device;
    RecordingVBO vbo;
    VertexChannelBindings bindings;
    FakeMeshSource mesh;
};

// Quads count as two triangles each, so 8 indices give 4. Leftover indices are dropped (9 line
// indices make 4 lines), strips lose their lead-in (10 - 2 and 5 - 1), and a value that is no
// topology gives 0.
TEST(BatchPrimitiveCountTest, PrimitivesByTopology)
{
    EXPECT_EQ(10u, GetPrimitiveCount(30, kPrimitiveTriangles));
    EXPECT_EQ(8u, GetPrimitiveCount(10, kPrimitiveTriangleStrip));
    EXPECT_EQ(4u, GetPrimitiveCount(8, kPrimitiveQuads));
    EXPECT_EQ(4u, GetPrimitiveCount(9, kPrimitiveLines));
    EXPECT_EQ(4u, GetPrimitiveCount(5, kPrimitiveLineStrip));
    EXPECT_EQ(7u, GetPrimitiveCount(7, kPrimitivePoints));
    EXPECT_EQ(0u, GetPrimitiveCount(7, kPrimitiveTypeCount));
}

// Runs of every length around the four-at-a-time step, rebased across the 16-bit wrap, after an
// empty batch and after stored indices: each index is its own source plus the rebase, modulo
// 65536, with a strip's join and odd-count repeat around them, and nothing written past the count.
TEST(BatchIndicesTest, EveryIndexIsRebasedAloneWithWrapping)
{
    constexpr uint16_t kSentinel = 0xABCD;
    for (bool strip : {false, true})
        for (uint32_t stored : {0u, 3u})
            for (uint16_t rebase : {uint16_t(0), uint16_t(7), uint16_t(0x7FFF), uint16_t(65533)})
                for (uint32_t count = 0; count <= 11; ++count)
                {
                    SCOPED_TRACE(::testing::Message() << "strip " << strip << " stored " << stored << " rebase "
                                                      << rebase << " count " << count);
                    std::vector<uint16_t> source(count);
                    // The source values wrap by themselves too: entry 4 is 4 * 9001 + 32752 =
                    // 68756, stored as 3220. Neighbours lie far apart, so an index taken from the
                    // wrong place would not match.
                    for (uint32_t i = 0; i < count; ++i)
                        source[i] = uint16_t(i * 9001u + 0x7FF0u);
                    // An append writes at most three indices beyond count (two for the join, one
                    // repeat), so at least five sentinels remain behind it to reveal an overrun.
                    std::vector<uint16_t> batch(stored + count + 8, kSentinel);
                    for (uint32_t i = 0; i < stored; ++i)
                        batch[i] = uint16_t(100 + i);

                    std::vector<uint16_t> expected;
                    // The join repeats the last stored index and the first new one, which makes
                    // the triangles between two strips degenerate. It needs something on both
                    // sides, so an empty batch or an empty mesh gets none.
                    if (strip && stored > 0 && count > 0)
                        expected = {batch[stored - 1], uint16_t(source[0] + rebase)};
                    for (uint16_t index : source)
                        expected.push_back(uint16_t(index + rebase));
                    // The repeat makes every strip append even in length, for example 2 + 3 + 1 =
                    // 6, so a following strip starts at the same parity and keeps its winding.
                    if (strip && (count & 1))
                        expected.push_back(expected.back());

                    const uint32_t written = AppendBatchIndices(batch.data(), stored, source.data(), count, strip, rebase);
                    // Stops here on a mismatch, since the loop below indexes expected by the
                    // written count.
                    ASSERT_EQ(expected.size(), written);
                    EXPECT_EQ(BatchIndicesNeeded(stored, count, strip), written);
                    for (uint32_t i = 0; i < written; ++i)
                        EXPECT_EQ(expected[i], batch[stored + i]) << "index " << i;
                    for (size_t i = stored + written; i < batch.size(); ++i)
                        EXPECT_EQ(kSentinel, batch[i]) << "wrote past the count at " << i;
                }
}

// The index offset is in bytes: 4 skips two 16-bit entries of second, leaving 4, 5, 6. The batch
// is then 0 1 2 3, the join 3 4, the mesh 4 5 6 and a repeated 6. Those ten indices count as 10 -
// 2 = 8 triangles, degenerate ones included, while vertices are the plain sum 4 + 3.
TEST_F(BatchingTest, StaticStripJoinsMeshesWithDegenerateIndices)
{
    const uint16_t first[] = {0, 1, 2, 3}; // a b c d
    const uint16_t second[] = {0, 0, 4, 5, 6}; // e f g after one skipped index
    ASSERT_TRUE(device.BeginStaticBatching(bindings, kPrimitiveTriangleStrip));
    EXPECT_EQ(1u, device.StaticBatchMesh(0, 4, first, 0, 4));
    EXPECT_EQ(2u, device.StaticBatchMesh(4, 3, second, 4, 3));
    Matrix4x4f matrix = Matrix4x4f::identity;
    device.EndStaticBatching(vbo, matrix, kTransformOddNegativeScale);

    ASSERT_EQ(1u, vbo.GetDraws().size());
    const RecordingVBO::Draw& draw = vbo.GetDraws()[0];
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}), draw.indices);
    EXPECT_EQ(kPrimitiveTriangleStrip, draw.topology);
    EXPECT_EQ(0u, draw.firstVertex);
    EXPECT_EQ(7u, draw.vertexEnd);
    EXPECT_EQ(7u, draw.vertexCount);
    EXPECT_TRUE(device.GetBackfaceFlip());

    const GfxDeviceStats::DrawCounters& stats = device.GetFrameStats().GetCounters();
    EXPECT_EQ(1u, stats.batches);
    EXPECT_EQ(2u, stats.batchedDrawCalls);
    EXPECT_EQ(8u, stats.batchedTriangles);
    EXPECT_EQ(7u, stats.batchedVertices);
}

// Indices are stored in the order the meshes were added, not by vertex. The draw's range is the
// union of both meshes, from 10 up to but excluding 20 + 3 = 23, even though the vertices between
// them are unused.
TEST_F(BatchingTest, StaticTrianglesKeepTheirIndicesAndVertexRange)
{
    const uint16_t indices[] = {10, 11, 12, 20, 21, 22};
    device.BeginStaticBatching(bindings, kPrimitiveTriangles);
    device.StaticBatchMesh(20, 3, indices, 6, 3);
    device.StaticBatchMesh(10, 3, indices, 0, 3);
    device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
    ASSERT_EQ(1u, vbo.GetDraws().size());
    EXPECT_EQ((std::vector<uint16_t>{20, 21, 22, 10, 11, 12}), vbo.GetDraws()[0].indices);
    EXPECT_EQ(10u, vbo.GetDraws()[0].firstVertex);
    EXPECT_EQ(23u, vbo.GetDraws()[0].vertexEnd);
    EXPECT_EQ(2u, device.GetFrameStats().GetCounters().batchedTriangles);
}

TEST_F(BatchingTest, StaticMeshThatDoesNotFitIsDrawnOnItsOwn)
{
    // Strip meshes of odd length: each takes its indices, a join of two and one repeat.
    const uint32_t large = GfxDevice::kStaticBatchIndexCapacity - 4;
    std::vector<uint16_t> indices(large + 1);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);

    device.BeginStaticBatching(bindings, kPrimitiveTriangleStrip);
    EXPECT_EQ(1u, device.StaticBatchMesh(0, 100, indices.data(), 0, large - 1)); // stores large indices
    EXPECT_EQ(1u, device.StaticBatchMesh(5, 3, indices.data(), 0, 3)); // needs 2 + 3 + 1 > 4 left
    EXPECT_EQ(2u, device.StaticBatchMesh(9, 1, indices.data(), 6, 1)); // 2 + 1 + 1 fits exactly
    device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);

    ASSERT_EQ(2u, vbo.GetDraws().size());
    const RecordingVBO::Draw& batch = vbo.GetDraws()[0];
    EXPECT_EQ(size_t(GfxDevice::kStaticBatchIndexCapacity), batch.indices.size());
    // The first mesh ends on large - 2. The join repeats that and adds 3, then come the mesh's
    // single index 3 (byte offset 6) and its repeat.
    EXPECT_EQ((std::vector<uint16_t>{uint16_t(large - 2), 3, 3, 3}),
              std::vector<uint16_t>(batch.indices.end() - 4, batch.indices.end()));
    EXPECT_EQ(101u, batch.vertexCount);
    // The rejected mesh is recorded after the batch: the vertex buffer is only handed over at the
    // end, so nothing can be drawn while meshes are being added. It also leaves the batched count
    // at 2.
    const RecordingVBO::Draw& alone = vbo.GetDraws()[1];
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), alone.indices);
    EXPECT_EQ(5u, alone.firstVertex);
    EXPECT_EQ(8u, alone.vertexEnd);
    EXPECT_EQ(3u, alone.vertexCount);
    EXPECT_EQ(2u, device.GetFrameStats().GetCounters().batchedDrawCalls);
}

// The returned number counts batched meshes only, so it stays 0 here. The mesh is still drawn in
// full, but no batch is added to the statistics.
TEST_F(BatchingTest, StaticBatchOfOnlyOversizedMeshesDrawsThemAlone)
{
    std::vector<uint16_t> indices(GfxDevice::kStaticBatchIndexCapacity + 3, 1);
    device.BeginStaticBatching(bindings, kPrimitiveTriangles);
    EXPECT_EQ(0u, device.StaticBatchMesh(0, 2, indices.data(), 0, uint32_t(indices.size())));
    device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
    ASSERT_EQ(1u, vbo.GetDraws().size());
    EXPECT_EQ(indices.size(), vbo.GetDraws()[0].indices.size());
    EXPECT_EQ(0u, device.GetFrameStats().GetCounters().batches);
}

// Each call outside a batch logs its own message and draws nothing, and adding a mesh returns 0.
// The capture has to exist before the calls to see their messages.
TEST_F(BatchingTest, StaticBatchCallsOutsideABatchAreRefused)
{
    LogCapture capture;
    const uint16_t indices[] = {0, 1, 2};
    EXPECT_EQ(0u, device.StaticBatchMesh(0, 3, indices, 0, 3));
    device.EndStaticBatching(vbo, Matrix4x4f::identity, 0);
    EXPECT_TRUE(vbo.GetDraws().empty());
    EXPECT_EQ((std::vector<std::string>{"StaticBatchMesh called outside BeginStaticBatching and EndStaticBatching",
                                        "EndStaticBatching called without BeginStaticBatching"}),
              capture.Messages());
}

// The chunk is requested for 8 quad indices, which become 8 / 4 * 6 = 12 triangle indices. Each
// quad 0 1 2 3 turns into 0 1 2 and 0 2 3, and the second is shifted by the four vertices already
// stored. Ending with a uniform scale selects the matching normalization mode.
TEST_F(BatchingTest, DynamicQuadsBecomeRebasedTriangles)
{
    const uint16_t quad[] = {0, 1, 2, 3};
    ASSERT_TRUE(device.BeginDynamicBatching(bindings, kPositionColorUV, 8, 8, kPrimitiveQuads));
    const RecordingDynamicVBO::ChunkRequest& request = device.GetRecordingDynamicVBO().GetRequests().back();
    EXPECT_EQ(12u, request.maxIndices);
    EXPECT_EQ(kDrawIndexedQuadsAsTriangles, request.mode);
    Matrix4x4f matrix = Matrix4x4f::identity;
    EXPECT_EQ(1u, device.DynamicBatchMesh(matrix, mesh, 0, 4, quad, 0, 4));
    EXPECT_EQ(2u, device.DynamicBatchMesh(matrix, mesh, 0, 4, quad, 0, 4));
    device.EndDynamicBatching(kTransformUniformScale);

    ASSERT_EQ(1u, device.GetRecordingDynamicVBO().GetDraws().size());
    const RecordingDynamicVBO::Draw& draw = device.GetRecordingDynamicVBO().GetDraws()[0];
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), draw.indices);
    EXPECT_EQ(8u, draw.vertexCount);
    EXPECT_EQ(kNormalizationScale, device.GetNormalizationMode());
    const GfxDeviceStats::DrawCounters& stats = device.GetFrameStats().GetCounters();
    EXPECT_EQ(4u, stats.batchedTriangles); // two per quad
    EXPECT_EQ(8u, stats.batchedVertices);
}

// The second mesh starts at byte 2, so it reads 6, 7, 7. Its rebase of 4 - 6 is negative and works
// through 16-bit wrapping: 6 + 65534 gives 4. The repeated index makes a degenerate triangle,
// which still counts, for 2 + 1 = 3 in total.
TEST_F(BatchingTest, DynamicMeshesAreTransformedAndRebased)
{
    const uint16_t indices[] = {5, 6, 7, 7, 6, 8};
    ASSERT_TRUE(device.BeginDynamicBatching(bindings, kPositionColorUV, 16, 16, kPrimitiveTriangles));
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.m_Data[12] = 100.0f;
    device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 5, 4, indices, 0, 6);
    device.DynamicBatchMesh(moved, mesh, 6, 3, indices, 2, 3);
    device.EndDynamicBatching(0);

    const RecordingDynamicVBO::Draw& draw = device.GetRecordingDynamicVBO().GetDraws().at(0);
    // Vertices already in the batch minus the mesh's first vertex: 0 - 5, then 4 - 6.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 5}), draw.indices);
    const uint32_t stride = 12 + 4 + 8;
    ASSERT_EQ(7u * stride, draw.vertexBytes.size());
    EXPECT_EQ(5.0f, VertexValue(draw, 0, stride));
    EXPECT_EQ(8.0f, VertexValue(draw, 3, stride));
    EXPECT_EQ(106.0f, VertexValue(draw, 4, stride));
    EXPECT_EQ(108.0f, VertexValue(draw, 6, stride));
    EXPECT_EQ(3u, device.GetFrameStats().GetCounters().batchedTriangles);
    EXPECT_EQ(1u, device.GetFrameStats().GetCounters().batches);
}

// The index limit of 10 is met exactly, so it has to cover the join and the repeat as well as the
// 4 + 3 mesh indices. Both meshes number their vertices from 0, and the second is shifted by 4.
TEST_F(BatchingTest, DynamicStripsJoinLikeStaticOnes)
{
    const uint16_t a[] = {0, 1, 2, 3};
    const uint16_t b[] = {0, 1, 2};
    ASSERT_TRUE(device.BeginDynamicBatching(bindings, 1u << kShaderChannelVertex, 8, 10, kPrimitiveTriangleStrip));
    EXPECT_EQ(kDrawIndexedTriangleStrip, device.GetRecordingDynamicVBO().GetRequests().back().mode);
    device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 4, a, 0, 4);
    device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 3, b, 0, 3);
    device.EndDynamicBatching(0);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}),
              device.GetRecordingDynamicVBO().GetDraws().at(0).indices);
}

// A null matrix leaves the sprite where it is, so vertex 3 reads 3, while the moved copy starts at
// 0 + 10. The last two checks read the red and green bytes of the final vertex.
TEST_F(BatchingTest, DynamicSpritesAreTintedAndRebased)
{
    FakeSpriteSource sprite;
    ASSERT_TRUE(device.BeginDynamicBatching(bindings, kPositionColorUV, 8, 12, kPrimitiveTriangles));
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.m_Data[12] = 10.0f;
    const ColorRGBABytes red = {255, 0, 0, 255};
    EXPECT_EQ(1u, device.DynamicBatchSprite(nullptr, sprite, red));
    EXPECT_EQ(2u, device.DynamicBatchSprite(&moved, sprite, red));
    device.EndDynamicBatching(0);

    const RecordingDynamicVBO::Draw& draw = device.GetRecordingDynamicVBO().GetDraws().at(0);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}), draw.indices);
    const uint32_t stride = 24;
    EXPECT_EQ(3.0f, VertexValue(draw, 3, stride));
    EXPECT_EQ(10.0f, VertexValue(draw, 4, stride));
    EXPECT_EQ(255, draw.vertexBytes[7 * stride + 12]);
    EXPECT_EQ(0, draw.vertexBytes[7 * stride + 13]);
}

// The request is recorded even though it is refused, which is why its mode can still be checked.
TEST_F(BatchingTest, RefusedChunkMeansNoBatch)
{
    device.GetRecordingDynamicVBO().RefuseNextChunk();
    EXPECT_FALSE(device.BeginDynamicBatching(bindings, kPositionColorUV, 8, 12, kPrimitiveLines));
    EXPECT_EQ(kDrawIndexedLines, device.GetRecordingDynamicVBO().GetRequests().back().mode);
    EXPECT_TRUE(device.GetRecordingDynamicVBO().GetDraws().empty());
}

// The second mesh would need 3 + 3 = 6 of 5 vertices, and the third 3 + 6 = 9 of 6 indices. A
// refusal changes neither the count nor the space used, so the last mesh still fits and fills both
// limits exactly.
TEST_F(BatchingTest, DynamicObjectThatDoesNotFitIsRefused)
{
    LogCapture capture;
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(device.BeginDynamicBatching(bindings, kPositionColorUV, 5, 6, kPrimitiveTriangles));
    EXPECT_EQ(1u, device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 3, indices, 0, 3));
    EXPECT_EQ(1u, device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 3, indices, 0, 3)); // 6 vertices
    EXPECT_EQ(1u, device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 2, indices, 0, 6)); // 9 indices
    EXPECT_EQ(2u, device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 2, indices, 0, 3));
    device.EndDynamicBatching(0);
    EXPECT_EQ(5u, device.GetRecordingDynamicVBO().GetDraws().at(0).vertexCount);
    EXPECT_EQ(6u, device.GetRecordingDynamicVBO().GetDraws().at(0).indices.size());
    EXPECT_EQ((std::vector<std::string>{
                  "Object of 3 vertices and 3 indices does not fit the dynamic batch (3 of 5 vertices, 3 of 6 "
                  "indices used) and is not drawn",
                  "Object of 2 vertices and 6 indices does not fit the dynamic batch (3 of 5 vertices, 3 of 6 "
                  "indices used) and is not drawn"}),
              capture.Messages());
}

// A refused chunk leaves no batch open, so adding a mesh and ending are treated as calls outside
// one, each with its own message.
TEST_F(BatchingTest, DynamicCallsWithoutABatchAreRefused)
{
    LogCapture capture;
    const uint16_t indices[] = {0, 1, 2};
    device.GetRecordingDynamicVBO().RefuseNextChunk();
    EXPECT_FALSE(device.BeginDynamicBatching(bindings, kPositionColorUV, 8, 8, kPrimitiveTriangles));
    EXPECT_EQ(0u, device.DynamicBatchMesh(Matrix4x4f::identity, mesh, 0, 3, indices, 0, 3));
    device.EndDynamicBatching(0);
    EXPECT_TRUE(device.GetRecordingDynamicVBO().GetDraws().empty());
    EXPECT_EQ((std::vector<std::string>{"Dynamic batching call outside BeginDynamicBatching and EndDynamicBatching",
                                        "EndDynamicBatching called without a dynamic batch"}),
              capture.Messages());
}
}
