// Vertex layout from the channel and stream tables, re-laying out with conversion, and the
// half and byte widening.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/MeshVertexData.h"

namespace
{
// Checks how vertex data is laid out in one block and what survives when it is laid out again. A
// channel mask, a vertex count, a stream table and a channel table together decide the offsets,
// strides and formats. Resize applies them and carries the old vertices over, converting formats
// where the channel table has changed. The tests therefore mostly write through one layout, call
// Resize with another and read the values back through freshly fetched pointers.
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// The channel must be present, since an absent one has a null pointer, and it must hold floats,
// since the format is not checked. Fetch the address again after each Resize, which may move the
// block and change the stride.
float* FloatAt(MeshVertexData& data, int channel, uint32_t vertex)
{
    return reinterpret_cast<float*>(data.GetChannelPointer(channel) + vertex * data.GetChannelStride(channel));
}

// For channels stored as halves; the format is not checked here either.
uint16_t* HalfAt(MeshVertexData& data, int channel, uint32_t vertex)
{
    return reinterpret_cast<uint16_t*>(data.GetChannelPointer(channel) + vertex * data.GetChannelStride(channel));
}

TEST(MeshVertexDataTest, LayoutsFollowTheTables)
{
    // In the single case position, normal, colour and uv take 12 + 12 + 4 + 8 = 36 bytes, and 4
    // vertices make 144. In the skinned case the first stream ends at 3 * 40 = 120, but the second
    // starts at the aligned offset 128, so the total is 128 + 3 * 12 = 164.
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t count;
        const StreamsLayout* streams;
        uint32_t strides[2];
        uint32_t offsets[2];
        uint32_t dataSize;
    } cases[] = {
        {"single", Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) |
                       Bit(kShaderChannelTexCoord0),
         4, &StreamsLayoutSingle, {36, 0}, {0, 0}, 144},
        {"skinned", Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTangent) |
                        Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0),
         3, &StreamsLayoutSkinned, {40, 12}, {0, 128}, 164},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshVertexData data;
        data.ComputeLayout(c.mask, c.count, *c.streams, ChannelsLayoutDefault);
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ(c.strides[k], data.GetStream(k).stride);
            EXPECT_EQ(c.offsets[k], data.GetStream(k).offset);
        }
        EXPECT_EQ(c.dataSize, data.GetDataSize());
        EXPECT_EQ(c.strides[0] + c.strides[1], data.GetVertexSize());
        EXPECT_EQ(c.mask, data.GetChannelMask());
    }

    MeshVertexData single;
    single.ComputeLayout(Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelColor) |
                             Bit(kShaderChannelTexCoord0),
                         4, StreamsLayoutSingle, ChannelsLayoutDefault);
    // Offsets add up in channel order: 12 bytes of position, 12 of normal, 4 of colour, then the
    // uv at 28. The loop relies on these four channels having the indices 0 to 3.
    const uint8_t offsets[] = {0, 12, 24, 28};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(offsets[i], single.GetChannel(i).offset) << "channel " << i;
    EXPECT_EQ(kChannelFormatColor, single.GetChannel(kShaderChannelColor).format);
}

TEST(MeshVertexDataTest, AChannelNoStreamTakesIsDropped)
{
    // The only stream accepts positions, so the normal asked for in the mask has nowhere to go and
    // must also vanish from the resulting mask.
    StreamsLayout positionsOnly = {{Bit(kShaderChannelVertex), 0, 0, 0}};
    MeshVertexData data;
    data.Resize(2, Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal), positionsOnly, ChannelsLayoutDefault);
    EXPECT_EQ(Bit(kShaderChannelVertex), data.GetChannelMask());
    EXPECT_FALSE(data.HasChannel(kShaderChannelNormal));
    EXPECT_EQ(nullptr, data.GetChannelPointer(kShaderChannelNormal));
    EXPECT_EQ(0u, data.GetChannel(kShaderChannelNormal).offset);
}

TEST(MeshVertexDataTest, BlocksAreAlignedAndGrowingKeepsTheVertices)
{
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelTexCoord0);
    for (const StreamsLayout* streams : {&StreamsLayoutSingle, &StreamsLayoutSkinned})
    {
        MeshVertexData data;
        data.Resize(10, mask, *streams, ChannelsLayoutDefault);
        ASSERT_NE(nullptr, data.GetData());
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetData()) % 32);
        // The two channels get different ranges of values, so vertices copied to the wrong channel
        // or stream would show.
        for (uint32_t v = 0; v < 10; ++v)
        {
            FloatAt(data, kShaderChannelVertex, v)[0] = float(v);
            FloatAt(data, kShaderChannelTexCoord0, v)[1] = float(100 + v);
        }
        // Growing the vertex count pushes any later stream further into the block, so the old
        // vertices cannot be kept by copying the block as a whole.
        data.Resize(20, mask, *streams, ChannelsLayoutDefault);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data.GetData()) % 32);
        for (uint32_t v = 0; v < 10; ++v)
        {
            EXPECT_EQ(float(v), FloatAt(data, kShaderChannelVertex, v)[0]);
            EXPECT_EQ(float(100 + v), FloatAt(data, kShaderChannelTexCoord0, v)[1]);
        }
    }
}

TEST(MeshVertexDataTest, CompressedNormalsWidenToFloat)
{
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal);
    MeshVertexData data;
    data.Resize(1, mask, StreamsLayoutSingle, ChannelsLayoutCompressed);
    const uint16_t halves[4] = {0x3C00, 0xB800, 0x0000, 0x3C00}; // 1, -0.5, 0, 1
    std::memcpy(HalfAt(data, kShaderChannelNormal, 0), halves, sizeof(halves));
    // Vertex count and mask stay the same; the different channel table alone must trigger the new
    // layout and the conversion.
    data.Resize(1, mask, StreamsLayoutSingle, ChannelsLayoutDefault);
    ASSERT_EQ(kChannelFormatFloat, data.GetChannel(kShaderChannelNormal).format);
    const float* normal = FloatAt(data, kShaderChannelNormal, 0);
    EXPECT_EQ(1.0f, normal[0]);
    EXPECT_EQ(-0.5f, normal[1]);
    EXPECT_EQ(0.0f, normal[2]);
}

TEST(MeshVertexDataTest, FloatIsNotNarrowedToHalf)
{
    LogCapture log;
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTexCoord0) |
                          Bit(kShaderChannelTangent);
    MeshVertexData data;
    data.Resize(2, mask, StreamsLayoutSingle, ChannelsLayoutDefault);
    FloatAt(data, kShaderChannelVertex, 1)[2] = 7.0f;
    data.Resize(2, mask, StreamsLayoutSingle, ChannelsLayoutCompressed);
    // One message per channel, not per vertex: normal, uv and tangent would have to become halves.
    // Positions stay float in the compressed table, so the 7 written above survives.
    EXPECT_EQ(3, log.Count("Unsupported conversion of vertex formats"));
    EXPECT_EQ(7.0f, FloatAt(data, kShaderChannelVertex, 1)[2]);
}

TEST(MeshVertexDataTest, ByteComponentsWidenAsTheDeviceReadsThem)
{
    const uint32_t mask = Bit(kShaderChannelVertex) | Bit(kShaderChannelTangent);
    MeshVertexData data;
    data.Resize(1, mask, StreamsLayoutSingle, ChannelsLayoutCompressedAggressive);
    // As signed bytes these are 127, -127, -128 and 0. Dividing by 127 gives 1, -1, about -1.008
    // and 0, and the third has to be clamped to -1.
    const uint8_t bytes[4] = {127, 0x81, 0x80, 0};
    std::memcpy(data.GetChannelPointer(kShaderChannelTangent), bytes, 4);
    data.Resize(1, mask, StreamsLayoutSingle, ChannelsLayoutDefault);
    const float* tangent = FloatAt(data, kShaderChannelTangent, 0);
    EXPECT_EQ(1.0f, tangent[0]);
    EXPECT_EQ(-1.0f, tangent[1]);
    EXPECT_EQ(-1.0f, tangent[2]);
    EXPECT_EQ(0.0f, tangent[3]);
}

TEST(MeshVertexDataTest, HalfPrecisionWidensExactly)
{
    // The values sit on the borders of the format: 0x7BFF is the largest finite half, 0x0001 and
    // 0x03FF are the smallest and largest subnormals, and 0x0400 is the smallest normal number.
    // Subnormals have no implicit leading one, so they need their own path when widened.
    struct Case
    {
        uint16_t half;
        float expected;
    } cases[] = {
        {0x0000, 0.0f}, {0x3C00, 1.0f}, {0xC000, -2.0f}, {0x7BFF, 65504.0f},
        {0x0001, std::ldexp(1.0f, -24)}, {0x03FF, std::ldexp(1023.0f, -24)}, {0x0400, std::ldexp(1.0f, -14)},
        {0x7C00, std::numeric_limits<float>::infinity()}, {0xFC00, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, HalfToFloat(c.half)) << std::hex << c.half;
    // Negative zero compares equal to zero, so its sign needs a check of its own. NaN equals
    // nothing, not even itself, so it cannot be a row in the table.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(0.0f, HalfToFloat(0x8000));
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
}

TEST(MeshVertexDataTest, SwapExchangesBlocks)
{
    MeshVertexData a;
    MeshVertexData empty;
    a.Resize(3, Bit(kShaderChannelVertex), StreamsLayoutSingle, ChannelsLayoutDefault);
    const uint8_t* block = a.GetData();
    // The block's address is compared rather than its contents, which proves that the storage
    // changed hands and was not copied.
    MeshVertexData::Swap(a, empty);
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(0u, a.GetVertexCount());
    EXPECT_EQ(block, empty.GetData());
    EXPECT_EQ(3u, empty.GetVertexCount());
    // The description points into the same block, so it is valid only as long as that block is.
    VertexData view = empty.GetBufferDescription();
    EXPECT_EQ(block, view.data);
    EXPECT_EQ(12u, view.streams[0].stride);
}

TEST(MeshVertexDataTest, ChannelsLayoutNeedsHalfFloatSupport)
{
    // Addresses are compared because the function must return the shared table itself. Level 1
    // without half support and the unknown level 3 both fall back to the default table.
    EXPECT_EQ(&ChannelsLayoutDefault, &GetChannelsLayoutFor(1, false));
    EXPECT_EQ(&ChannelsLayoutCompressed, &GetChannelsLayoutFor(1, true));
    EXPECT_EQ(&ChannelsLayoutCompressedAggressive, &GetChannelsLayoutFor(2, true));
    EXPECT_EQ(&ChannelsLayoutDefault, &GetChannelsLayoutFor(3, true));
}
} // namespace
