#pragma once
// A mesh's own vertex bytes: up to six channels over up to four streams, laid out only by
// ComputeLayout from a channel mask, a vertex count and the two layout tables. Invariants after
// every layout: each present channel lives in exactly one stream; each stream starts on a
// 16-byte boundary and holds vertexCount x stride bytes; the data size is the end of the last
// non-empty stream; the block has 16 spare bytes past it (vector code reads beyond the last
// vertex) and is 32-byte aligned. (The graphics layer's VertexData is the read-only view of it
// that buffer objects take.)

#include <cstdint>

#include "Runtime/Meshes/VertexLayouts.h"

// Walks one channel's elements through its stream's stride. Begin and end are both null when the
// channel is absent, so an absent channel is an empty range.
template <class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, uint32_t stride) : m_Data(static_cast<uint8_t*>(data)), m_Stride(stride) {}

    T& operator*() const { return *reinterpret_cast<T*>(m_Data); }
    T* operator->() const { return reinterpret_cast<T*>(m_Data); }
    StrideIterator& operator++()
    {
        m_Data += m_Stride;
        return *this;
    }
    bool operator==(const StrideIterator& other) const { return m_Data == other.m_Data; }
    bool operator!=(const StrideIterator& other) const { return m_Data != other.m_Data; }
    bool IsNull() const { return m_Data == nullptr; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Stride = 0;
};

class MeshVertexData
{
public:
    MeshVertexData() = default;
    ~MeshVertexData();
    MeshVertexData(const MeshVertexData&) = delete;
    MeshVertexData& operator=(const MeshVertexData&) = delete;

    // Recomputes every field but the data block; channels of the mask that no stream takes are
    // dropped.
    void ComputeLayout(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams,
                       const ChannelsLayout& channels);
    // Lays out anew and keeps the first min(old, new) vertices of the channels present in both.
    // Vertices beyond those are left unwritten.
    void Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                const ChannelsLayout& channels);
    // Copies the masked channels of vertexCount vertices, converting half and byte components to
    // float; any other change of format is refused with an error and leaves that channel alone.
    static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const MeshVertexData& source,
                             MeshVertexData& destination);
    static void Swap(MeshVertexData& a, MeshVertexData& b);
    // This becomes the source's vertices and channels as floats in one stream, for code that
    // reads components whatever the device layout holds.
    void CopyAsFloats(const MeshVertexData& source);

    StreamsLayout GetStreamsLayout() const;
    ChannelsLayout GetChannelsLayout() const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    // Bytes of one vertex over all streams.
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    // Vertex 0 of the channel, or null when it is absent.
    uint8_t* GetChannelPointer(int channel);
    const uint8_t* GetChannelPointer(int channel) const;
    uint32_t GetChannelStride(int channel) const;
    // Over float channels only (and the colour bytes); T must match the channel's element: Vector3f
    // for positions and normals, ColorRGBABytes for colours, Vector2f for either uv set, Vector4f for
    // tangents.
    template <class T>
    StrideIterator<T> MakeStrideIterator(int channel) const
    {
        return StrideIterator<T>(const_cast<uint8_t*>(GetChannelPointer(channel)), GetChannelStride(channel));
    }
    template <class T>
    StrideIterator<T> MakeEndIterator(int channel) const
    {
        const uint8_t* begin = GetChannelPointer(channel);
        const uint32_t stride = GetChannelStride(channel);
        return StrideIterator<T>(begin ? const_cast<uint8_t*>(begin) + size_t(m_VertexCount) * stride : nullptr,
                                 stride);
    }

    // What a buffer object uploads.
    VertexData GetBufferDescription() const;

    // The stored form. Stored offsets and strides are recomputed, never trusted; a stored layout
    // that cannot be drawn leaves the vertex data empty, and the answer says why (null: read well).
    template <class TransferFunction>
    const char* Transfer(TransferFunction& transfer);

private:
    void Deallocate();
    // The alignment gaps between streams are stored with the vertices: they hold zeros, not
    // whatever the heap held before.
    void ClearStreamGaps();
    // Lays out from stored channel formats and stream masks after checking them.
    const char* ApplyStoredLayout(const ChannelInfo* channels, size_t channelCount, const StreamInfo* streams,
                                  size_t streamCount);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// IEEE 754 half precision to single, exactly (denormals, signed zeros, infinities and NaNs).
float HalfToFloat(uint16_t half);
// A component stored as a normalised signed byte, as the device reads it.
float NormalizedByteToFloat(uint8_t stored);
