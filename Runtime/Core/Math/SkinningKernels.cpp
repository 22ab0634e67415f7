/*
 * One loop template does all the skinning here, and the exported functions are thin instantiations
 * of it. The channel constant fixes the vertex layout, and the type of the influence pointer
 * selects the BlendBones overload, so neither choice costs a branch per vertex. For each vertex
 * the loop blends the bone matrices, transforms the channels and stores them in ascending order,
 * which the overlapping stores depend on. No state outlives a call.
 */
#include "Runtime/Core/Math/SkinningKernels.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
// Each value is the number of floats per vertex, so it serves both as the layout selector and as
// the pointer step in Skin.
enum SkinChannels
{
    kSkinPosition = 3,
    kSkinPositionNormal = 6,
    kSkinPositionNormalTangent = 10,
};

// A single influence is a bare bone index with an implied weight of one, so the matrix is loaded
// without any multiplication.
inline MatrixColumns BlendBones(const Matrix4x4f* bones, const int32_t& influence)
{
    return LoadColumns(bones[influence].m_Data);
}

inline MatrixColumns BlendBones(const Matrix4x4f* bones, const BoneWeights2& influence)
{
    const MatrixColumns m0 = LoadColumns(bones[influence.boneIndex[0]].m_Data);
    const MatrixColumns m1 = LoadColumns(bones[influence.boneIndex[1]].m_Data);
    const Float4 w0 = Splat(influence.weight[0]);
    const Float4 w1 = Splat(influence.weight[1]);
    return MatrixColumns{m0.c0 * w0 + m1.c0 * w1, m0.c1 * w0 + m1.c1 * w1, m0.c2 * w0 + m1.c2 * w1,
                         m0.c3 * w0 + m1.c3 * w1};
}

inline MatrixColumns BlendBones(const Matrix4x4f* bones, const BoneWeights4& influence)
{
    const MatrixColumns m0 = LoadColumns(bones[influence.boneIndex[0]].m_Data);
    const MatrixColumns m1 = LoadColumns(bones[influence.boneIndex[1]].m_Data);
    const MatrixColumns m2 = LoadColumns(bones[influence.boneIndex[2]].m_Data);
    const MatrixColumns m3 = LoadColumns(bones[influence.boneIndex[3]].m_Data);
    const Float4 w0 = Splat(influence.weight[0]);
    const Float4 w1 = Splat(influence.weight[1]);
    const Float4 w2 = Splat(influence.weight[2]);
    const Float4 w3 = Splat(influence.weight[3]);
    // The terms add up from left to right; regrouping them can change the last bits of the result,
    // because float addition is not associative.
    return MatrixColumns{m0.c0 * w0 + m1.c0 * w1 + m2.c0 * w2 + m3.c0 * w3,
                         m0.c1 * w0 + m1.c1 * w1 + m2.c1 * w2 + m3.c1 * w3,
                         m0.c2 * w0 + m1.c2 * w1 + m2.c2 * w2 + m3.c2 * w3,
                         m0.c3 * w0 + m1.c3 * w1 + m2.c3 * w2 + m3.c3 * w3};
}

// Stores overlap forward inside the vertex (each 16-byte store's spare lane is overwritten by the
// next channel), so no vertex writes past its own last byte.
template <int kChannels, class Influence>
void Skin(const Matrix4x4f* bones, const float* in, const float* inEnd, const Influence* influences, float* out)
{
    // The end test comes after the body, so in == inEnd still reads and writes one vertex; callers
    // must skip empty ranges themselves.
    do
    {
        // Looks 64 floats (256 bytes) ahead. A prefetch is a hint that does not fault, so it needs
        // no check near the end of the input.
        __builtin_prefetch(in + 64);
        const MatrixColumns m = BlendBones(bones, *influences);
        const Float4 position = TransformPoint(m, in[0], in[1], in[2]);
        if (kChannels == kSkinPosition)
        {
            // Position is the last channel of this layout, so a four-float store would spill into
            // the next vertex, or past the buffer on the final one.
            StoreFloat3(out, position);
        }
        else
        {
            // Read before the position is stored, because that store also touches out[3], which is
            // in[3] when skinning in place.
            const Float4 normal = TransformDirection(m, in[3], in[4], in[5]);
            StoreFloat4(out, position);
            if (kChannels == kSkinPositionNormal)
            {
                StoreFloat3(out + 3, normal);
            }
            else
            {
                // Also read ahead of the stores below: the normal's spare lane lands on out[6].
                Float4 tangent = TransformDirection(m, in[6], in[7], in[8]);
                // The fourth lane comes straight from the input, so the blended matrix has no
                // influence on it.
                tangent[3] = in[9];
                // The normal must go before the tangent, whose store then restores out[6] and ends
                // exactly at out[9], the vertex's last float.
                StoreFloat4(out + 3, normal);
                StoreFloat4(out + 6, tangent);
            }
        }
        in += kChannels;
        out += kChannels;
        ++influences;
    } while (in < inEnd);
}
}

// The int32_t pointer selects the unweighted overload. For 100 vertices inEnd is in + 300.
void SkinPosition1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd, const int32_t* influences,
                       float* out)
{
    Skin<kSkinPosition>(bones, in, inEnd, influences, out);
}

void SkinPositionNormal1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd,
                             const int32_t* influences, float* out)
{
    Skin<kSkinPositionNormal>(bones, in, inEnd, influences, out);
}

void SkinPositionNormalTangent1Bone(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                    const int32_t* influences, float* out)
{
    Skin<kSkinPositionNormalTangent>(bones, in, inEnd, influences, out);
}

void SkinPosition2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                        const BoneWeights2* influences, float* out)
{
    Skin<kSkinPosition>(bones, in, inEnd, influences, out);
}

void SkinPositionNormal2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                              const BoneWeights2* influences, float* out)
{
    Skin<kSkinPositionNormal>(bones, in, inEnd, influences, out);
}

void SkinPositionNormalTangent2Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                     const BoneWeights2* influences, float* out)
{
    Skin<kSkinPositionNormalTangent>(bones, in, inEnd, influences, out);
}

void SkinPosition4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                        const BoneWeights4* influences, float* out)
{
    Skin<kSkinPosition>(bones, in, inEnd, influences, out);
}

void SkinPositionNormal4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                              const BoneWeights4* influences, float* out)
{
    Skin<kSkinPositionNormal>(bones, in, inEnd, influences, out);
}

// The heaviest combination: each step consumes 40 bytes of vertex and one 32-byte influence
// record.
void SkinPositionNormalTangent4Bones(const Matrix4x4f* bones, const float* in, const float* inEnd,
                                     const BoneWeights4* influences, float* out)
{
    Skin<kSkinPositionNormalTangent>(bones, in, inEnd, influences, out);
}
