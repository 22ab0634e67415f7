// Static and dynamic batching of the base device.

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/BatchSources.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Internal/BatchIndices.h"

namespace
{
// The offset counts bytes, not indices, so a firstByte of 12 skips six 16-bit indices. It has to
// be even for the result to stay aligned.
const uint16_t* IndicesAtByte(const uint16_t* indices, uint32_t firstByte)
{
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices) + firstByte);
}

// Quads get the mode for quads already turned into triangles, which matches what DynamicBatchMesh
// writes. A topology without a case of its own is drawn as a triangle list.
DynamicVBORenderMode RenderModeForTopology(GfxPrimitiveType topology)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip:
            return kDrawIndexedTriangleStrip;
        case kPrimitiveQuads:
            return kDrawIndexedQuadsAsTriangles;
        case kPrimitiveLines:
            return kDrawIndexedLines;
        case kPrimitivePoints:
            return kDrawIndexedPoints;
        default:
            return kDrawIndexedTriangles;
    }
}
}

// The topology must describe the indices as they were stored, because it decides how indexCount is
// turned into primitives.
void GfxDevice::FinishBatchStats(uint32_t objectCount, uint32_t indexCount, uint32_t vertexCount,
                                 GfxPrimitiveType topology)
{
    m_Stats.AddBatch(objectCount, GetPrimitiveCount(indexCount, topology), vertexCount);
}

// For callers that already know their triangle count. The draw call count goes in the slot where
// FinishBatchStats puts its object count.
void GfxDevice::AddBatchingStats(uint32_t triangles, uint32_t vertices, uint32_t drawCalls)
{
    m_Stats.AddBatch(drawCalls, triangles, vertices);
}

// Resets the shared static batch state. The index buffer is allocated on first use and kept for
// later batches, so only a failed allocation returns false, and a later call tries again.
bool GfxDevice::BeginStaticBatching(const VertexChannelBindings& bindings, GfxPrimitiveType topology)
{
    StaticBatch& batch = m_StaticBatch;
    if (!batch.indexBuffer)
    {
        batch.indexBuffer = static_cast<uint16_t*>(
            ORVUN_MALLOC_ALIGNED(kMemBatchedGeometry, kStaticBatchIndexCapacity * sizeof(uint16_t), 32));
        if (!batch.indexBuffer)
            return false;
    }
    batch.bindings = bindings;
    batch.indexCount = 0;
    batch.vertexCount = 0;
    batch.objectCount = 0;
    batch.topology = topology;
    // This empty range lets the first mesh set both ends through min and max. Meshes covering
    // vertices 100 to 150 and 20 to 60 end up with the range 20 to 150.
    batch.firstVertex = 0xFFFFFFFFu;
    batch.vertexEnd = 0;
    batch.unbatched.clear();
    batch.active = true;
    return true;
}

// Merges a mesh by copying its indices only; the vertices stay in the VBO given to
// EndStaticBatching. Returns the number of merged objects so far, which a mesh put aside does not
// raise.
uint32_t GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                    uint32_t firstByte, uint32_t indexCount)
{
    StaticBatch& batch = m_StaticBatch;
    if (!batch.active)
    {
        AssertString("StaticBatchMesh called outside BeginStaticBatching and EndStaticBatching");
        return 0;
    }
    const uint16_t* source = IndicesAtByte(indices, firstByte);
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    // A mesh that would run past the index buffer is drawn on its own when the batch ends.
    if (BatchIndicesNeeded(batch.indexCount, indexCount, strip) > kStaticBatchIndexCapacity - batch.indexCount)
    {
        // Only the pointer is stored, so the caller's indices must stay valid and unchanged until
        // EndStaticBatching has drawn them.
        batch.unbatched.push_back(StaticBatch::Unbatched{source, indexCount, firstVertex, vertexCount});
        return batch.objectCount;
    }
    // This is the sum of the mesh sizes, not the width of the range. Ranges 100 to 150 and 20 to
    // 60 give 90 vertices in a span of 130.
    batch.vertexCount += vertexCount;
    batch.firstVertex = std::min(batch.firstVertex, firstVertex);
    batch.vertexEnd = std::max(batch.vertexEnd, firstVertex + vertexCount);
    // The rebase is 0 because the indices still refer to the vertices where they lie in the VBO.
    batch.indexCount += AppendBatchIndices(batch.indexBuffer, batch.indexCount, source, indexCount, strip, 0);
    return ++batch.objectCount;
}

// One matrix applies to the merged draw and to the meshes put aside, so every mesh of a batch must
// share the same transform.
void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, int transformType)
{
    StaticBatch& batch = m_StaticBatch;
    if (!batch.active)
    {
        AssertString("EndStaticBatching called without BeginStaticBatching");
        return;
    }
    SetWorldMatrixAndType(matrix, transformType);
    // With nothing merged, firstVertex still holds its starting value of 0xFFFFFFFF and must not
    // reach a draw.
    if (batch.objectCount > 0)
    {
        vbo.DrawCustomIndexed(batch.bindings, batch.indexBuffer, batch.indexCount, batch.topology, batch.firstVertex,
                              batch.vertexEnd, batch.vertexCount);
        FinishBatchStats(batch.objectCount, batch.indexCount, batch.vertexCount, batch.topology);
    }
    for (const StaticBatch::Unbatched& mesh : batch.unbatched)
        vbo.DrawCustomIndexed(batch.bindings, mesh.indices, mesh.indexCount, batch.topology, mesh.firstVertex,
                              mesh.firstVertex + mesh.vertexCount, mesh.vertexCount);
    batch.unbatched.clear();
    batch.active = false;
}

// Asks the dynamic VBO for a chunk sized for the whole batch, which later calls fill in place. If
// no chunk is available, the batch stays inactive and this returns false.
bool GfxDevice::BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask,
                                     uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology)
{
    DynamicBatch& batch = m_DynamicBatch;
    batch.bindings = bindings;
    batch.channelMask = channelMask;
    batch.maxVertices = maxVertices;
    // Each quad of four indices is stored as two triangles of six, so 400 indices need room for
    // 600. Dividing first drops an incomplete quad.
    batch.indexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.vertexCount = 0;
    batch.indexCount = 0;
    batch.objectCount = 0;
    batch.topology = topology;
    batch.vertexStride = GetDefaultChannelsStride(channelMask);
    void* vertices = nullptr;
    void* indices = nullptr;
    batch.active = GetDynamicVBO().GetChunk(channelMask, maxVertices, batch.indexCapacity,
                                            RenderModeForTopology(topology), &vertices, &indices);
    batch.vertexWrite = static_cast<uint8_t*>(vertices);
    batch.indices = static_cast<uint16_t*>(indices);
    return batch.active;
}

// Checks for room but claims none; the caller advances the counts after writing. An object that
// does not fit is logged and dropped, and the batch is not flushed to make space.
bool GfxDevice::ReserveDynamicBatchRoom(uint32_t vertexCount, uint32_t indexCount)
{
    const DynamicBatch& batch = m_DynamicBatch;
    if (!batch.active)
    {
        AssertString("Dynamic batching call outside BeginDynamicBatching and EndDynamicBatching");
        return false;
    }
    // Comparing with the room left avoids a sum that could overflow. The subtractions cannot wrap
    // as long as the counts grow only after this check.
    if (vertexCount <= batch.maxVertices - batch.vertexCount && indexCount <= batch.indexCapacity - batch.indexCount)
        return true;
    ErrorString(FormatString("Object of %u vertices and %u indices does not fit the dynamic batch "
                             "(%u of %u vertices, %u of %u indices used) and is not drawn",
                             vertexCount, indexCount, batch.vertexCount, batch.maxVertices, batch.indexCount,
                             batch.indexCapacity));
    return false;
}

// Writes transformed vertices and rebased indices into the chunk, so meshes with different
// matrices can share one draw. Returns the object count, unchanged if the mesh was rejected.
uint32_t GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const MeshBatchSource& vertices,
                                     uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                     uint32_t firstByte, uint32_t indexCount)
{
    DynamicBatch& batch = m_DynamicBatch;
    const bool quads = batch.topology == kPrimitiveQuads;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const uint32_t needed = quads ? indexCount / 4 * 6 : BatchIndicesNeeded(batch.indexCount, indexCount, strip);
    if (!ReserveDynamicBatchRoom(vertexCount, needed))
        return batch.objectCount;

    const uint16_t* source = IndicesAtByte(indices, firstByte);
    // The value may wrap, which 16-bit addition undoes. With 10 vertices in the batch and
    // firstVertex 50, the rebase is 65496, and index 52 becomes 12. It must be taken before
    // vertexCount advances.
    const uint16_t rebase = uint16_t(batch.vertexCount - firstVertex);
    if (quads)
        batch.indexCount += AppendQuadsAsTriangles(batch.indices + batch.indexCount, source, indexCount, rebase);
    else
        batch.indexCount += AppendBatchIndices(batch.indices, batch.indexCount, source, indexCount, strip, rebase);
    vertices.TransformVertices(matrix, firstVertex, vertexCount, batch.channelMask, batch.vertexStride,
                               batch.vertexWrite);
    // The write pointer and vertexCount must advance together, since the next object's rebase
    // assumes its vertices start at vertexCount.
    batch.vertexWrite += vertexCount * batch.vertexStride;
    batch.vertexCount += vertexCount;
    return ++batch.objectCount;
}

// Works like DynamicBatchMesh, but the sprite supplies its own indices and counts. A null matrix
// means identity.
uint32_t GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchSource& sprite,
                                       ColorRGBABytes color)
{
    DynamicBatch& batch = m_DynamicBatch;
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const uint32_t vertexCount = sprite.GetVertexCount();
    const uint32_t indexCount = sprite.GetIndexCount();
    if (!ReserveDynamicBatchRoom(vertexCount, BatchIndicesNeeded(batch.indexCount, indexCount, strip)))
        return batch.objectCount;

    sprite.TransformVertices(matrix ? *matrix : Matrix4x4f::identity, color, batch.vertexStride,
                             batch.vertexWrite);
    // Sprite indices are offset only by the vertices already in the batch, so with 8 present,
    // index 0 becomes 8. This has to run before vertexCount is raised.
    batch.indexCount += AppendBatchIndices(batch.indices, batch.indexCount, sprite.GetIndices(), indexCount, strip,
                                           uint16_t(batch.vertexCount));
    batch.vertexWrite += vertexCount * batch.vertexStride;
    batch.vertexCount += vertexCount;
    return ++batch.objectCount;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatch& batch = m_DynamicBatch;
    if (!batch.active)
    {
        AssertString("EndDynamicBatching called without a dynamic batch");
        return;
    }
    DynamicVBO& vbo = GetDynamicVBO();
    // The chunk was requested at its maximum size, so the counts really written are handed over
    // here, before the draw. The write pointers must not be used afterwards.
    vbo.ReleaseChunk(batch.vertexCount, batch.indexCount);
    // The vertices were transformed as they were appended, so any other matrix would transform
    // them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(batch.bindings);
    // Quads were split into triangles when they were appended.
    const GfxPrimitiveType countedAs = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    // Ten quads are stored as 60 indices, which count as 20 triangles.
    FinishBatchStats(batch.objectCount, batch.indexCount, batch.vertexCount, countedAs);
    batch.active = false;
}
