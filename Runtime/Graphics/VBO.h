#pragma once
// Buffer objects as the device-independent code sees them: a mesh's vertex and index buffers
// (VBO) and the device's one buffer for geometry built anew every draw (DynamicVBO). The device
// back end derives the real buffers from these.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/VertexChannelBindings.h"

class VertexChannelBindings;
class VBO;
class VBOList;

// A vertex channel's place in its stream; dimension 0 means the channel is absent.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0; // VertexChannelFormat
    uint8_t dimension = 0;
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // of the stream within the data block
    uint8_t stride = 0;
    uint8_t dividerOp = 0; // copied unchanged
    uint16_t frequency = 0; // copied unchanged
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16,
    kChannelFormatColor, // four 8-bit components
    kChannelFormatByte,
};

constexpr int kMaxVertexStreams = 4;

// A mesh's vertices as the mesh layer hands them to a buffer object: up to four interleaved
// streams in one block.
struct VertexData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint32_t vertexCount = 0;
    const uint8_t* data = nullptr;
};

struct IndexData
{
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
};

// Write access to one stream of a buffer object.
struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
};

// Stream modes: a static stream's CPU copy goes after upload; modes 1 and 2 keep it; 2 marks a
// stream that is rewritten often.
enum VertexStreamMode
{
    kStreamModeStatic = 0,
    kStreamModeKeepCopy = 1,
    kStreamModeDynamic = 2,
};

struct VBOListNode
{
    VBOListNode* prev = nullptr;
    VBOListNode* next = nullptr;
    VBO* owner = nullptr;
};

class VBO
{
public:
    VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;
    // A buffer still listed by its device leaves the list.
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexData& data) = 0;
    virtual void UpdateIndexData(const IndexData& data) = 0;
    // Draws indexCount indices from firstIndexByte of the index data; quads are drawn as triangles.
    virtual void DrawVBO(const VertexChannelBindings& bindings, uint32_t firstIndexByte, uint32_t indexCount,
                         GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    // Draws vertices of this buffer with indices the caller holds in memory. firstVertex and
    // vertexEnd bound the vertices the indices reach.
    virtual void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                   uint32_t indexCount, GfxPrimitiveType topology, uint32_t firstVertex,
                                   uint32_t vertexEnd, uint32_t vertexCount) = 0;
    // Uploads again what the buffer keeps after the context was replaced.
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& outData, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    bool IsVertexStreamMapped(int stream) const { return m_StreamMapped[stream]; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual void UnbufferVertexData() {}
    void SetVertexStreamMode(int stream, VertexStreamMode mode) { m_StreamModes[stream] = uint8_t(mode); }
    void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual uint32_t GetRuntimeMemorySize() const { return 0; }
    // The GL context is gone: forget the buffer names without deleting them.
    virtual void ForgetBuffers() = 0;

    // Some stream with channels has the mode.
    bool HasStreamWithMode(VertexStreamMode mode) const;
    bool IsInList() const { return m_List != nullptr; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams] = {};
    bool m_StreamMapped[kMaxVertexStreams] = {};
    bool m_IndicesDynamic = false;

private:
    friend class VBOList;
    VBOListNode m_ListNode;
    VBOList* m_List = nullptr;
};

// A buffer object that keeps a CPU copy of its vertex streams, for uploading, for mapping and
// for drawing without GPU buffers.
class BufferedVBO : public VBO
{
public:
    ~BufferedVBO() override;

    bool MapVertexStream(VertexStreamData& outData, int stream) override;
    void UnmapVertexStream(int stream) override { m_StreamMapped[stream] = false; }
    void UnbufferVertexData() override;
    uint32_t GetRuntimeMemorySize() const override { return m_AllocatedSize; }

    void BufferAllVertexData(const VertexData& data);
    // acceptedModes[mode] says whether streams of that mode are copied.
    void BufferVertexData(const VertexData& data, const bool acceptedModes[3]);
    // Null and stride 0 for an absent channel.
    const uint8_t* GetChannelDataAndStride(int channel, uint32_t& outStride) const;
    void GetChannelDataAndStrides(const uint8_t* outData[kShaderChannelCount],
                                  uint32_t outStrides[kShaderChannelCount]) const;
    // Offsets inside the CPU copy, present or not.
    void GetChannelOffsetsAndStrides(uintptr_t outOffsets[kShaderChannelCount],
                                     uint32_t outStrides[kShaderChannelCount]) const;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetBufferedStream(int stream) const { return m_BufferedStreams[stream]; }

protected:
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_BufferedStreams[kMaxVertexStreams];
    uint8_t* m_Buffer = nullptr;
    uint32_t m_DataSize = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_AllocatedSize = 0;
};

// The default layout of dynamic geometry, by channel.
int GetDefaultChannelByteSize(int channel);
int GetDefaultChannelFormat(int channel);
int GetDefaultChannelDimension(int channel);
// The vertex stride of dynamic geometry with these channels.
uint32_t GetDefaultChannelsStride(uint32_t channelMask);

// Each quad (a, b, c, d) becomes the triangles (a, b, c) and (a, c, d); at most destinationBytes
// are written. Answers the number of quads expanded.
uint32_t ExpandQuadIndices(uint16_t* destination, uint32_t destinationBytes, const uint16_t* quads,
                           uint32_t quadCount);

// Every buffer object a device created, in creation order; a circular list through its head.
class VBOList
{
public:
    VBOList();
    VBOList(const VBOList&) = delete;
    VBOList& operator=(const VBOList&) = delete;
    // Unlinks every buffer; the buffers themselves belong to their owners.
    ~VBOList();

    // A buffer already in a list is unlinked first.
    void Add(VBO& vbo);
    void Remove(VBO& vbo);
    void Clear();
    size_t Size() const;

    // Calls ForgetBuffers on every buffer, in list order.
    void NotifyAll();

private:
    VBOListNode m_Head;
};

// How a dynamic chunk is drawn.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip, // no indices
    kDrawQuads, // no indices
    kDrawIndexedTriangleStrip,
    kDrawIndexedLines,
    kDrawIndexedPoints,
    kDrawIndexedQuadsAsTriangles, // quads already split into indexed triangles
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    bool IsChunkLent() const { return m_LendsChunk; }
    uint32_t GetChunkChannelMask() const { return m_ChunkChannelMask; }
    uint32_t GetChunkStride() const { return m_ChunkStride; }
    uint32_t GetChunkVertexCount() const { return m_ChunkVertices; }
    uint32_t GetChunkIndexCount() const { return m_ChunkIndices; }

    // Lends write access to room for maxVertices vertices of the channels in channelMask and
    // maxIndices 16-bit indices; false when no room could be had.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                          DynamicVBORenderMode mode, void** outVertices, void** outIndices) = 0;
    // Ends the loan with what was actually written.
    virtual void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) = 0;
    virtual void DrawChunk(const VertexChannelBindings& bindings) = 0;
    // Makes new GPU storage after the context was replaced.
    virtual void Recreate() {}

protected:
    uint32_t m_ChunkChannelMask = 0;
    uint32_t m_ChunkStride = 0; // sum of the default sizes of the chunk's channels
    uint32_t m_ChunkVertices = 0;
    uint32_t m_ChunkIndices = 0;
    bool m_LendsChunk = false;
};
