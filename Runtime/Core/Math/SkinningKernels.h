#pragma once
// CPU skinning kernels. Each takes the bone palette, the first input vertex, the end of the input
// vertices, the first influence record and the first output vertex, and runs at least one vertex.
// Vertices are tightly packed floats: position (12 bytes), position and normal (24 bytes), or
// position, normal and tangent (x, y, z, w; 40 bytes); the output has the input's layout.
//
// Per vertex the bone matrices are blended element by element with the weights as stored (no
// normalisation), accumulated in influence order, then position' = M * (p, 1), normal' = M3x3 * n,
// tangent' = (M3x3 * t.xyz, t.w); normals and tangents are not renormalised. The palette must be
// 16-byte aligned; the caller guarantees every bone index lies inside it.

#include <cstdint>

class Matrix4x4f;

// Two-bone influence record (16 bytes).
struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

// Four-bone influence record (32 bytes), the layout meshes store their bone weights in.
struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(BoneWeights2) == 16 && sizeof(BoneWeights4) == 32, "influence records are stored packed");

void SkinPosition1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd, const int32_t* influences,
                       float* out);
void SkinPositionNormal1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd,
                             const int32_t* influences, float* out);
void SkinPositionNormalTangent1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                    const int32_t* influences, float* out);

void SkinPosition2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                        const BoneWeights2* influences, float* out);
void SkinPositionNormal2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                              const BoneWeights2* influences, float* out);
void SkinPositionNormalTangent2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                     const BoneWeights2* influences, float* out);

void SkinPosition4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                        const BoneWeights4* influences, float* out);
void SkinPositionNormal4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                              const BoneWeights4* influences, float* out);
void SkinPositionNormalTangent4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                     const BoneWeights4* influences, float* out);
