#pragma once
// Vertex-stream transform kernels of dynamic batching: each writes a tightly packed, transformed
// copy of an interleaved vertex buffer. The source pointers (position group, copied block, tangent)
// all advance by the input stride; the position group is the position (3 floats), followed by the
// normal (3 floats) for the sets with normals. The loop runs while the position pointer is below
// the end; the first vertex always runs.
//
// Per vertex: position' = M * (p, 1), normal' = D3x3 * n (not renormalised), tangent' =
// (D3x3 * t.xyz, t.w), where D is the directions matrix (M itself, or M with its scale divided
// out); copied bytes are moved unchanged. Output vertex, in order: position, normal
// (sets 1 and 2), the copied bytes, tangent (set 2).

#include <cstdint>

class Matrix4x4f;

enum TransformVertexChannels
{
    kTransformPosition = 0,
    kTransformPositionNormal = 1,
    kTransformPositionNormalTangent = 2,
    kTransformChannelSetCount
};

// Copied 32-bit words between the normal and the tangent: 0 to 5.
constexpr int kTransformMaxCopiedWords = 5;
constexpr int kTransformVertexKernelCount = kTransformChannelSetCount * (kTransformMaxCopiedWords + 1);

typedef void (*TransformVertexKernel)(const void* position, const void* positionEnd, const void* copied,
                                      const Matrix4x4f& matrix, const Matrix4x4f& directions, void* out,
                                      int inputStride, const void* tangent);

// Indexed by channel set * 6 + copied words; the tangent argument is read by the tangent set only.
extern const TransformVertexKernel TransformVertexKernelTable[kTransformVertexKernelCount];

inline int TransformVertexKernelIndex(TransformVertexChannels channels, int copiedWords)
{
    return channels * (kTransformMaxCopiedWords + 1) + copiedWords;
}

// Sprite vertices: output = position (12 bytes), the constant (4 bytes), 8 copied bytes; 24 bytes
// per vertex.
void TransformVertexStreamWithConstant(const void* position, const void* positionEnd, const void* copied,
                                       const Matrix4x4f& matrix, void* out, int inputStride, uint32_t constant);
