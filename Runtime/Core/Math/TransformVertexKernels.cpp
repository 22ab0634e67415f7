/*
 * Transforms interleaved vertices into a packed buffer through one loop template, instantiated for
 * each pairing of channel set and copied word count. The instances fill a table whose order has to
 * match TransformVertexKernelIndex. Source pointers step by the input stride, while the output
 * steps by the bytes just written. A separate function covers the fixed 24-byte layout that
 * carries a constant.
 */
#include "Runtime/Core/Math/TransformVertexKernels.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
// Copying the bytes allows a source without float alignment. The index counts floats, so index 3
// reads bytes 12 to 15.
inline float ReadFloat(const uint8_t* source, int index)
{
    float v;
    std::memcpy(&v, source + index * sizeof(float), sizeof(v));
    return v;
}

// Output stores overlap forward inside the packed vertex (a 16-byte store's spare lane is
// overwritten by the next channel), so no vertex writes past its own last byte.
template <int kChannels, int kCopiedWords>
void TransformVertices(const void* position, const void* positionEnd, const void* copied, const Matrix4x4f& matrix,
                       const Matrix4x4f& directions, void* out, int inputStride, const void* tangent)
{
    const uint8_t* source = static_cast<const uint8_t*>(position);
    const uint8_t* const end = static_cast<const uint8_t*>(positionEnd);
    const uint8_t* copySource = static_cast<const uint8_t*>(copied);
    const uint8_t* tangentSource = static_cast<const uint8_t*>(tangent);
    uint8_t* destination = static_cast<uint8_t*>(out);
    const MatrixColumns m = LoadColumns(matrix.m_Data);
    // Loaded for the position-only set too, so callers pass a valid matrix even when there are no
    // directions to transform.
    const MatrixColumns d = LoadColumns(directions.m_Data);
    do
    {
        __builtin_prefetch(source + 512);
        const Float4 p = TransformPoint(m, ReadFloat(source, 0), ReadFloat(source, 1), ReadFloat(source, 2));
        // Running output offset within the vertex. For the tangent set with 2 copied words it goes
        // 12, 24, 32, 48.
        size_t written = 3 * sizeof(float);
        if (kChannels == kTransformPosition)
        {
            StoreFloat3(destination, p);
        }
        else
        {
            const Float4 n = TransformDirection(d, ReadFloat(source, 3), ReadFloat(source, 4), ReadFloat(source, 5));
            // The fourth lane falls on bytes 12 to 15, the normal's x, so the normal has to be
            // stored afterwards.
            StoreFloat4(destination, p);
            StoreFloat3(destination + written, n);
            written += 3 * sizeof(float);
        }
        if (kCopiedWords > 0)
        {
            // The body is compiled even for zero copied words, and an array needs at least one
            // element. Going through this local keeps each memcpy free of overlap even if source
            // and output share memory.
            uint32_t words[kCopiedWords > 0 ? kCopiedWords : 1];
            std::memcpy(words, copySource, kCopiedWords * 4);
            std::memcpy(destination + written, words, kCopiedWords * 4);
            written += kCopiedWords * 4;
        }
        // The tangent pointer is dereferenced in this branch alone, so the other sets can pass
        // null.
        if (kChannels == kTransformPositionNormalTangent)
        {
            Float4 t = TransformDirection(d, ReadFloat(tangentSource, 0), ReadFloat(tangentSource, 1),
                                          ReadFloat(tangentSource, 2));
            t[3] = ReadFloat(tangentSource, 3);
            // The tangent is the last channel and four floats wide, so a full store ends exactly
            // at the vertex's end.
            StoreFloat4(destination + written, t);
            written += 4 * sizeof(float);
            tangentSource += inputStride;
        }
        source += inputStride;
        copySource += inputStride;
        destination += written;
    } while (source < end);
}

// One table row, with entries ordered by copied words from 0 to 5.
#define ORVUN_TRANSFORM_KERNEL_ROW(channels)                                                              \
    &TransformVertices<channels, 0>, &TransformVertices<channels, 1>, &TransformVertices<channels, 2>, \
        &TransformVertices<channels, 3>, &TransformVertices<channels, 4>, &TransformVertices<channels, 5>
}

// Rows follow the enum's order: the normal set with 2 copied words is entry 1 * 6 + 2 = 8.
const TransformVertexKernel TransformVertexKernelTable[kTransformVertexKernelCount] = {
    ORVUN_TRANSFORM_KERNEL_ROW(kTransformPosition),
    ORVUN_TRANSFORM_KERNEL_ROW(kTransformPositionNormal),
    ORVUN_TRANSFORM_KERNEL_ROW(kTransformPositionNormalTangent),
};
// Raising either constant without extending the rows stops the build here instead of leaving null
// entries.
static_assert(kTransformMaxCopiedWords == 5 && kTransformChannelSetCount == 3, "the table has 3 rows of 6 entries");

void TransformVertexStreamWithConstant(const void* position, const void* positionEnd, const void* copied,
                                       const Matrix4x4f& matrix, void* out, int inputStride, uint32_t constant)
{
    const uint8_t* source = static_cast<const uint8_t*>(position);
    const uint8_t* const end = static_cast<const uint8_t*>(positionEnd);
    const uint8_t* copySource = static_cast<const uint8_t*>(copied);
    uint8_t* destination = static_cast<uint8_t*>(out);
    const MatrixColumns m = LoadColumns(matrix.m_Data);
    do
    {
        __builtin_prefetch(source + 512);
        const Float4 p = TransformPoint(m, ReadFloat(source, 0), ReadFloat(source, 1), ReadFloat(source, 2));
        // Taken before this vertex's first write, so that write cannot alter the bytes being
        // copied.
        uint8_t copiedBytes[8];
        std::memcpy(copiedBytes, copySource, sizeof(copiedBytes));
        StoreFloat3(destination, p);
        std::memcpy(destination + 12, &constant, 4);
        std::memcpy(destination + 16, copiedBytes, sizeof(copiedBytes));
        source += inputStride;
        copySource += inputStride;
        destination += 24;
    } while (source < end);
}
