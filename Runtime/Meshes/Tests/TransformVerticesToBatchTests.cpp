// The packed output of batching: channel order and sizes, direction scaling, and the vector
// kernels against the generic loop on the mesh layouts they serve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/MeshVertexData.h"
#include "Runtime/Meshes/TransformVerticesToBatch.h"

namespace
{
constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// A mesh vertex block with every byte set from a fixed pattern of small floats.
struct FilledVertices
{
    // The whole block is filled as 32-bit floats whatever the channel formats are, so the colour's
    // four bytes also hold one of the pattern floats. Word 0 gives (0 - 3) * 0.25 = -0.75, word 6
    // gives 0.75, and word 7 starts again at -0.75. The cast to int comes before the subtraction,
    // because unsigned arithmetic would wrap below zero.
    MeshVertexData data;

    FilledVertices(uint32_t mask, uint32_t count)
    {
        data.Resize(count, mask, StreamsLayoutSingle, ChannelsLayoutDefault);
        float* floats = reinterpret_cast<float*>(data.GetData());
        for (uint32_t i = 0; i < data.GetDataSize() / 4; ++i)
            floats[i] = float(int(i % 7) - 3) * 0.25f;
    }

    BatchVertexSources Sources() const
    {
        BatchVertexSources s;
        // The order here has to follow the shader channel numbers, since the loop uses one index
        // for both. A channel outside the mask has to come back with a null pointer to count as
        // absent.
        StridedChannel* targets[] = {&s.position, &s.normal, &s.color, &s.uv, &s.uv2, &s.tangent};
        for (int c = 0; c < kShaderChannelCount; ++c)
            *targets[c] = {data.GetChannelPointer(c), data.GetChannelStride(c)};
        return s;
    }
};

// The quaternion is (1, 2, 3, 4) divided by the square root of 30, so it has unit length and turns
// about a slanted axis. Any length added to a direction therefore comes from the scale argument.
Matrix4x4f RotationAndMove(float scale)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), Quaternionf(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f), Vector3f(scale, scale, scale));
    return m;
}

TEST(TransformVerticesToBatchTest, PositionsAndColoursPackTo16Bytes)
{
    FilledVertices vertices(Bit(kShaderChannelVertex) | Bit(kShaderChannelColor), 3);
    BatchVertexSources sources = vertices.Sources();
    ASSERT_EQ(16u, GetBatchVertexStride(sources));
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10, 0, 0));
    // Three vertices of 16 bytes fill 48; the one byte more is a guard that must still hold 0xEE
    // after the call.
    std::vector<uint8_t> out(3 * 16 + 1, 0xEE);
    TransformVerticesToBatch(sources, out.data(), move, 3, true);
    for (uint32_t v = 0; v < 3; ++v)
    {
        float position[3];
        std::memcpy(position, out.data() + v * 16, 12);
        const float* source = reinterpret_cast<const float*>(sources.position.data + v * sources.position.stride);
        // Exact comparison works because the inputs are multiples of 0.25 and the matrix only adds
        // 10.
        EXPECT_EQ(source[0] + 10, position[0]);
        EXPECT_EQ(0, std::memcmp(out.data() + v * 16 + 12, sources.color.data + v * sources.color.stride, 4));
    }
    EXPECT_EQ(0xEE, out[48]);
}

TEST(TransformVerticesToBatchTest, UniformScaleKeepsUnitNormals)
{
    // One interleaved vertex: position in floats 0 to 2, normal in floats 3 to 5. The normal
    // starts 12 bytes after the position with the same stride of 24, which is the layout the
    // kernels accept.
    const float normal[6] = {0, 0, 0, 0, 1, 0};
    BatchVertexSources sources;
    sources.position = {reinterpret_cast<const uint8_t*>(normal), 24};
    sources.normal = {reinterpret_cast<const uint8_t*>(normal + 3), 24};
    for (bool generic : {true, false})
    {
        float out[6];
        // With a scale of 2 the normal would come out 2 long if the scale were not divided out.
        TransformVerticesToBatch(sources, reinterpret_cast<uint8_t*>(out), RotationAndMove(2.0f), 1, generic);
        EXPECT_NEAR(1.0f, Magnitude(Vector3f(out[3], out[4], out[5])), 1e-5f) << (generic ? "generic" : "kernel");
    }
}

TEST(TransformVerticesToBatchTest, KernelsGiveTheGenericBytes)
{
    const uint32_t position = Bit(kShaderChannelVertex);
    const uint32_t normal = Bit(kShaderChannelNormal);
    struct Case
    {
        const char* name;
        uint32_t mask;
    } cases[] = {
        {"position", position},
        {"position colour uv", position | Bit(kShaderChannelColor) | Bit(kShaderChannelTexCoord0)},
        {"position normal uv uv2", position | normal | Bit(kShaderChannelTexCoord0) | Bit(kShaderChannelTexCoord1)},
        {"everything", kAllChannelsMask},
    };
    // Scaled matrices too: both ways divide the scale out of the directions the same way.
    for (float scale : {1.0f, 0.65f, 2.0f})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            // Seventeen is odd, so code that takes vertices in twos, fours or eights is left with
            // a remainder to handle.
            FilledVertices vertices(c.mask, 17);
            BatchVertexSources sources = vertices.Sources();
            const uint32_t stride = GetBatchVertexStride(sources);
            std::vector<uint8_t> generic(17 * stride), kernel(17 * stride);
            TransformVerticesToBatch(sources, generic.data(), RotationAndMove(scale), 17, true);
            TransformVerticesToBatch(sources, kernel.data(), RotationAndMove(scale), 17, false);
            const float* a = reinterpret_cast<const float*>(generic.data());
            const float* b = reinterpret_cast<const float*>(kernel.data());
            // The bytes are compared as floats with a tolerance, copied channels included. That
            // works for the colour because its bytes came from the float pattern, so they never
            // read as NaN.
            for (size_t i = 0; i < generic.size() / 4; ++i)
                ASSERT_NEAR(a[i], b[i], 1e-5f) << "float " << i;
        }
}
} // namespace
