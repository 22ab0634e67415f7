// The device-independent buffer object bases: the CPU copy's layout, stream mapping, the default
// channel tables and the quad expansion.

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/Graphics/VBO.h"

namespace
{
// The smallest concrete BufferedVBO: the draw and index overrides do nothing, so the tests see the
// CPU copy that the base class builds, with no device behind it.
class TestBufferedVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexData& data) override { BufferAllVertexData(data); }
    void UpdateIndexData(const IndexData&) override {}
    void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const VertexChannelBindings&, const uint16_t*, uint32_t, GfxPrimitiveType, uint32_t,
                           uint32_t, uint32_t) override
    {
    }
    bool IsVertexBufferLost() const override { return false; }
    void ForgetBuffers() override {}
    // Copies the stream table alone and buffers no vertices, so mode queries can be tested apart
    // from the copy.
    void SetStreams(const VertexData& data) { std::copy(data.streams, data.streams + kMaxVertexStreams, m_Streams); }
};

// Two streams of 3 vertices: positions (stride 12) and normal plus colour plus uv0 (stride 20 + ...).
struct TwoStreams
{
    // data.data points into this vector, so the struct has to stay alive while its VertexData is
    // in use, and a copied struct would still point at the first one's bytes.
    std::vector<uint8_t> bytes;
    VertexData data;

    TwoStreams()
    {
        // 3 vertices * 12 bytes, then 3 * 20. The source is packed without padding, unlike the
        // buffered copy.
        bytes.resize(36 + 60);
        // The values run from 0 to 95 without repeating, so a copy shifted by even one byte fails
        // the comparison.
        std::iota(bytes.begin(), bytes.end(), uint8_t(0));
        data.vertexCount = 3;
        data.data = bytes.data();
        data.streams[0] = {1u << kShaderChannelVertex, 0, 12};
        data.streams[1] = {(1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0),
                           36, 20};
        // Each entry gives stream, offset, format and dimension. In stream 1 the normal fills
        // bytes 0 to 11, the colour 12 to 15 and two half floats 16 to 19, which makes the stride
        // 20.
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelNormal] = {1, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelColor] = {1, 12, kChannelFormatColor, 1};
        data.channels[kShaderChannelTexCoord0] = {1, 16, kChannelFormatFloat16, 2};
    }
};

TEST(BufferedVBOTest, StreamsAreLaidOutOn16ByteBoundaries)
{
    TwoStreams source;
    TestBufferedVBO vbo;
    vbo.UpdateVertexData(source.data);
    EXPECT_EQ(0u, vbo.GetBufferedStream(0).offset);
    // Stream 0 ends at 36, and the next multiple of 16 is 48. Stream 1 then ends at 48 + 60 = 108,
    // which rounds up to 112.
    EXPECT_EQ(48u, vbo.GetBufferedStream(1).offset);
    EXPECT_EQ(112u, vbo.GetDataSize());
    // The reported memory is 16 bytes more than the vertex data; the reallocation test below finds
    // the same surplus.
    EXPECT_EQ(128u, vbo.GetRuntimeMemorySize());
    EXPECT_EQ(0, std::memcmp(vbo.GetBuffer(), source.bytes.data(), 36));
    EXPECT_EQ(0, std::memcmp(vbo.GetBuffer() + 48, source.bytes.data() + 36, 60));

    uint32_t stride = 0;
    // The stream's offset in the copy plus the channel's offset within a vertex.
    EXPECT_EQ(vbo.GetBuffer() + 48 + 12, vbo.GetChannelDataAndStride(kShaderChannelColor, stride));
    EXPECT_EQ(20u, stride);
    // No stream carries a tangent: the pointer is null and the stride, still 20 from the call
    // before, is set back to 0.
    EXPECT_EQ(nullptr, vbo.GetChannelDataAndStride(kShaderChannelTangent, stride));
    EXPECT_EQ(0u, stride);
}

TEST(BufferedVBOTest, AnEqualSizeReusesTheBufferAndAnotherReallocates)
{
    TwoStreams source;
    TestBufferedVBO vbo;
    vbo.UpdateVertexData(source.data);
    const uint8_t* first = vbo.GetBuffer();
    // Changing one byte shows that the second update really copies again, although the pointer
    // stays the same.
    source.bytes[0] = 200;
    vbo.UpdateVertexData(source.data);
    EXPECT_EQ(first, vbo.GetBuffer());
    EXPECT_EQ(200, vbo.GetBuffer()[0]);

    // Two vertices need 24 bytes, rounded to 32, then 40 more, which end at 72 and round to 80.
    source.data.vertexCount = 2;
    vbo.UpdateVertexData(source.data);
    EXPECT_EQ(32u, vbo.GetBufferedStream(1).offset);
    EXPECT_EQ(80u + 16u, vbo.GetRuntimeMemorySize());
}

TEST(BufferedVBOTest, StreamsWithoutChannelsOrOfRefusedModesAreNotBuffered)
{
    TwoStreams source;
    source.data.streams[0].channelMask = 0;
    TestBufferedVBO vbo;
    vbo.SetVertexStreamMode(0, kStreamModeDynamic);
    vbo.SetStreams(source.data);
    // The mode alone is not enough: stream 0 is dynamic, but its channel mask is empty.
    EXPECT_FALSE(vbo.HasStreamWithMode(kStreamModeDynamic)) << "a dynamic stream without channels";
    vbo.UpdateVertexData(source.data);
    EXPECT_EQ(0u, vbo.GetBufferedStream(0).stride);
    // The skipped stream takes no room, so stream 1 moves to the front.
    EXPECT_EQ(0u, vbo.GetBufferedStream(1).offset);

    // One flag per stream mode, with only the dynamic one accepted. Stream 0 was made dynamic
    // above and is kept; stream 1 still has its first mode and is dropped, which leaves 36 bytes
    // rounded to 48.
    const bool onlyDynamic[3] = {false, false, true};
    TwoStreams both;
    vbo.BufferVertexData(both.data, onlyDynamic);
    EXPECT_EQ(12u, vbo.GetBufferedStream(0).stride);
    EXPECT_EQ(0u, vbo.GetBufferedStream(1).channelMask);
    EXPECT_EQ(48u, vbo.GetDataSize());
}

TEST(BufferedVBOTest, OnlyStreamsThatKeepTheirCopyMap)
{
    TwoStreams source;
    TestBufferedVBO vbo;
    vbo.UpdateVertexData(source.data);
    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1)) << "a static stream";
    EXPECT_EQ(nullptr, mapped.buffer);

    // The mode is looked at when mapping, so the copy made earlier can be mapped without another
    // update.
    vbo.SetVertexStreamMode(1, kStreamModeKeepCopy);
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    EXPECT_EQ(vbo.GetBuffer() + 48, mapped.buffer);
    EXPECT_EQ(20u, mapped.stride);
    EXPECT_EQ(3u, mapped.vertexCount);
    EXPECT_EQ(source.data.streams[1].channelMask, mapped.channelMask);
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    // Stream 1 is still in the keep-copy mode here; mapping fails because the memory is gone.
    vbo.UnbufferVertexData();
    EXPECT_EQ(0u, vbo.GetRuntimeMemorySize());
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1)) << "no CPU copy left";
}

TEST(VBOTablesTest, DefaultChannelLayout)
{
    // In channel order: position, normal, colour, two texture coordinates, tangent. A float
    // channel takes 4 bytes per component, while the colour is one 4-byte unit.
    const int sizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
    const int dimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        EXPECT_EQ(sizes[channel], GetDefaultChannelByteSize(channel));
        EXPECT_EQ(dimensions[channel], GetDefaultChannelDimension(channel));
        EXPECT_EQ(channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat,
                  GetDefaultChannelFormat(channel));
    }
    // 0x0D has bits 0, 2 and 3 set: position, colour and first texture coordinate.
    EXPECT_EQ(12u + 4u + 8u, GetDefaultChannelsStride(0x0D));
}

TEST(VBOTablesTest, QuadsExpandIntoTwoTrianglesEach)
{
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    uint16_t out[12] = {};
    EXPECT_EQ(2u, ExpandQuadIndices(out, sizeof(out), quads, 2));
    // Corners a, b, c, d become a, b, c and a, c, d, so both triangles share the a-c diagonal and
    // keep the winding.
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, out, sizeof(out)));

    uint16_t small[12] = {};
    // The limit is in bytes: a quad needs 6 indices of 2 bytes, so 20 bytes hold one quad (12) but
    // not two (24).
    EXPECT_EQ(1u, ExpandQuadIndices(small, 20, quads, 2));
    EXPECT_EQ(0, small[6]) << "a second quad does not fit 20 bytes";
    // One byte short of a whole quad, so nothing is written and the count is 0.
    EXPECT_EQ(0u, ExpandQuadIndices(small, 11, quads, 2));
}
}
