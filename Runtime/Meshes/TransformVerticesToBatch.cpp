/*
 * Transforms the vertices of a draw and packs them without gaps, either with a vector kernel or
 * with a scalar loop. The mesh source turns its vertex block into channel pointers and strides and
 * hands them to TransformVerticesToBatch, which derives a second matrix for directions and picks
 * the path by the memory layout of the sources. A null data pointer means an absent channel
 * throughout, so the stride sum, the loop and the kernel choice have to agree on channels and
 * sizes.
 */
#include "Runtime/Meshes/TransformVerticesToBatch.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/TransformVertexKernels.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/MeshVertexData.h"

namespace
{
// Up to this x axis length the directions keep the matrix as it is, which avoids dividing by zero
// or nearly zero.
constexpr float kMinimumAxisLength = 0.000001f;

// Copying the bytes puts no alignment demand on the source pointer, which may have any offset and
// stride.
Vector3f ReadVector3(const uint8_t* p)
{
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Returns the position after the written bytes, so calls can be chained along the output.
uint8_t* Write(uint8_t* out, const void* value, size_t size)
{
    std::memcpy(out, value, size);
    return out + size;
}

// The output pointer is never reset per vertex; it moves on by what was written. The order and
// sizes of the writes therefore define the packed format and must add up to GetBatchVertexStride.
void TransformGeneric(const BatchVertexSources& s, uint8_t* out, const Matrix4x4f& matrix,
                      const Matrix4x4f& directions, uint32_t vertexCount)
{
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        if (s.position.data)
        {
            const Vector3f p = matrix.MultiplyPoint3(ReadVector3(s.position.data + v * s.position.stride));
            out = Write(out, &p, sizeof(p));
        }
        if (s.normal.data)
        {
            const Vector3f n = directions.MultiplyVector3(ReadVector3(s.normal.data + v * s.normal.stride));
            out = Write(out, &n, sizeof(n));
        }
        if (s.color.data)
            out = Write(out, s.color.data + v * s.color.stride, 4);
        if (s.uv.data)
            out = Write(out, s.uv.data + v * s.uv.stride, 8);
        if (s.uv2.data)
            out = Write(out, s.uv2.data + v * s.uv2.stride, 8);
        if (s.tangent.data)
        {
            const uint8_t* t = s.tangent.data + v * s.tangent.stride;
            const Vector3f xyz = directions.MultiplyVector3(ReadVector3(t));
            out = Write(out, &xyz, sizeof(xyz));
            // The tangent's fourth float, at byte 12, is not part of the direction and is copied
            // unchanged.
            out = Write(out, t + 12, 4);
        }
    }
}

// The kernels take one interleaved stream: the normal right after the position and the copied
// channels back to back, all with one stride.
bool KernelsApply(const BatchVertexSources& s)
{
    // A position is required, and a tangent needs a normal because no kernel set chosen below has
    // a tangent without one. Colour with uv2 but no uv also goes to the generic loop.
    if (!s.position.data || (s.tangent.data && !s.normal.data) || (s.color.data && s.uv2.data && !s.uv.data))
        return false;
    const uint32_t stride = s.position.stride;
    const StridedChannel* channels[] = {&s.normal, &s.color, &s.uv, &s.uv2, &s.tangent};
    for (const StridedChannel* c : channels)
        if (c->data && c->stride != stride)
            return false;
    // The kernel call passes no normal pointer, so the normal has to lie directly behind the 12
    // position bytes.
    if (s.normal.data && s.normal.data != s.position.data + 12)
        return false;
    // Holds where the next copied channel must begin. With colour at byte 24 of a vertex, uv must
    // be at 28 and uv2 at 36; absent channels are passed over and leave no gap.
    const uint8_t* next = nullptr;
    for (const StridedChannel* c : {&s.color, &s.uv, &s.uv2})
    {
        if (!c->data)
            continue;
        if (next && c->data != next)
            return false;
        next = c->data + (c == &s.color ? 4 : 8);
    }
    return true;
}
} // namespace

// With six channels present this gives 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
uint32_t GetBatchVertexStride(const BatchVertexSources& s)
{
    return (s.position.data ? 12 : 0) + (s.normal.data ? 12 : 0) + (s.color.data ? 4 : 0) + (s.uv.data ? 8 : 0) +
           (s.uv2.data ? 8 : 0) + (s.tangent.data ? 16 : 0);
}

void TransformVerticesToBatch(const BatchVertexSources& sources, uint8_t* out, const Matrix4x4f& matrix,
                              uint32_t vertexCount, bool forceGeneric)
{
    if (vertexCount == 0)
        return;
    // Directions go through the 3x3 part with the uniform scale divided out.
    Matrix4x4f directions = matrix;
    // The x axis stands for all three axes, so the scale has to be uniform. With scales (2, 1, 1)
    // and no rotation, a unit normal along y would come out 0.5 long.
    const float axisLength = Magnitude(matrix.GetAxisX());
    if (axisLength > kMinimumAxisLength)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                directions.Get(row, column) /= axisLength;
    if (!forceGeneric && KernelsApply(sources))
    {
        // The tangent is tested first because that set includes the normal, which KernelsApply has
        // already required.
        const TransformVertexChannels set = sources.tangent.data  ? kTransformPositionNormalTangent
                                            : sources.normal.data ? kTransformPositionNormal
                                                                  : kTransformPosition;
        // Counted in 4-byte words: colour 1, uv 2, uv2 2, so all three make 5 words or 20 bytes.
        const int copiedWords = (sources.color.data ? 1 : 0) + (sources.uv.data ? 2 : 0) + (sources.uv2.data ? 2 : 0);
        // The first present channel is the start of the contiguous run that KernelsApply checked.
        const uint8_t* copied = sources.color.data ? sources.color.data
                                : sources.uv.data  ? sources.uv.data
                                : sources.uv2.data ? sources.uv2.data
                                                   : sources.position.data; // not read: nothing is copied
        const int stride = int(sources.position.stride);
        // The second argument is the end of the source, one stride past the last vertex. The count
        // is widened to size_t before the multiplication so that the product is not cut to 32
        // bits.
        TransformVertexKernelTable[TransformVertexKernelIndex(set, copiedWords)](
            sources.position.data, sources.position.data + size_t(vertexCount) * stride, copied, matrix, directions,
            out, stride, sources.tangent.data);
        return;
    }
    TransformGeneric(sources, out, matrix, directions, vertexCount);
}

void MeshVertexBatchSource::TransformVertices(const Matrix4x4f& matrix, uint32_t firstVertex, uint32_t vertexCount,
                                              uint32_t channelMask, uint32_t, uint8_t* destination) const
{
    // Channel order of the sources is the shader channel order; the device's stride is the
    // packed stride of the same channels.
    StridedChannel* channels[kShaderChannelCount];
    BatchVertexSources sources;
    channels[kShaderChannelVertex] = &sources.position;
    channels[kShaderChannelNormal] = &sources.normal;
    channels[kShaderChannelColor] = &sources.color;
    channels[kShaderChannelTexCoord0] = &sources.uv;
    channels[kShaderChannelTexCoord1] = &sources.uv2;
    channels[kShaderChannelTangent] = &sources.tangent;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const uint8_t* data = m_Vertices.GetChannelPointer(channel);
        // Channels that are not asked for or not in the mesh keep their default null pointer and
        // so are left out of the output.
        if (!(channelMask & (1u << channel)) || !data)
            continue;
        const uint32_t stride = m_Vertices.GetChannelStride(channel);
        // Moved on to the first vertex of the draw, so the transform can count from zero.
        channels[channel]->data = data + firstVertex * stride;
        channels[channel]->stride = stride;
    }
    TransformVerticesToBatch(sources, destination, matrix, vertexCount, false);
}
