// One skinned mesh deformed on the CPU (10,000 vertices with position, normal and tangent, four
// bones each) beside a plain scalar loop doing the same maths and beside a copy of its bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Meshes/SkinnedMeshDeform.h"

namespace
{
constexpr int kVertices = 10000;
constexpr int kBones = 32;
// Three floats of position, three of normal and four of tangent, which makes 40 bytes per vertex.
constexpr int kFloatsPerVertex = 10;

// The info member points into the vectors beside it, so they must not be resized, nor the scene
// copied, while it is in use.
struct Scene
{
    std::vector<float> in = std::vector<float>(size_t(kVertices) * kFloatsPerVertex);
    std::vector<float> out = std::vector<float>(size_t(kVertices) * kFloatsPerVertex);
    std::vector<BoneWeights4> skin = std::vector<BoneWeights4>(kVertices);
    SkinMeshInfo info;

    Scene()
    {
        // Gives a repeating ramp from -0.5 to 0.46. The normals and tangents are therefore not
        // unit length, which the blend and transform do not need.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(i % 97) * 0.01f - 0.5f;
        // The weights add up to 1 and the four offsets differ modulo 32, so each vertex blends
        // four distinct bones: vertex 30 uses 30, 5, 11 and 27.
        for (int v = 0; v < kVertices; ++v)
            skin[size_t(v)] = {{0.4f, 0.3f, 0.2f, 0.1f}, {v % kBones, (v + 7) % kBones, (v + 13) % kBones, (v + 29) % kBones}};
        info.bonesPerVertex = 4;
        info.compactSkin = skin.data();
        info.boneCount = kBones;
        info.inVertices = in.data();
        info.outVertices = out.data();
        info.inStride = info.outStride = kFloatsPerVertex * 4;
        // Byte offsets within a vertex: the normal follows three floats and the tangent follows
        // six.
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.skinNormals = info.skinTangents = true;
        info.vertexCount = kVertices;
        // Has to come before the loop below, which writes through info.boneMatrices; nothing else
        // here gives that pointer any storage.
        AllocateSkinBuffers(info, kMemSkinning);
        for (int b = 0; b < kBones; ++b)
            info.boneMatrices[b].SetTRS(Vector3f(float(b), 1, 2), EulerToQuaternion(Vector3f(0.1f * float(b), 0.2f, 0.3f)),
                                        Vector3f(1, 1, 1));
    }
    ~Scene() { FreeSkinBuffers(info, kMemSkinning); }
};

// Counts the vertex data once per iteration, 10,000 * 40 = 400,000 bytes, for all three
// benchmarks, so their rates compare directly.
void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * kVertices * kFloatsPerVertex * 4);
}

void BM_DeformSkinnedMesh(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        DeformSkinnedMesh(scene.info);
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// The same maths, written the plain way: blend the four matrices, transform the three channels.
void BM_ScalarLoop(benchmark::State& state)
{
    Scene scene;
    const Matrix4x4f* bones = scene.info.boneMatrices;
    for (auto _ : state)
    {
        const float* in = scene.in.data();
        float* out = scene.out.data();
        for (int v = 0; v < kVertices; ++v, in += kFloatsPerVertex, out += kFloatsPerVertex)
        {
            const BoneWeights4& influence = scene.skin[size_t(v)];
            float m[16];
            for (int i = 0; i < 16; ++i)
            {
                // Each of the 16 elements is a weighted sum over four bones, so the whole matrix
                // is blended before any channel is transformed.
                m[i] = 0;
                for (int b = 0; b < 4; ++b)
                    m[i] += bones[influence.boneIndex[b]].m_Data[i] * influence.weight[b];
            }
            for (int r = 0; r < 3; ++r)
            {
                // Elements are stored by column, so row r is m[r], m[r + 4], m[r + 8] and m[r +
                // 12]. Only the position adds the last one, the translation; directions must not
                // move with the bone.
                out[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
                out[3 + r] = m[r] * in[3] + m[r + 4] * in[4] + m[r + 8] * in[5];
                out[6 + r] = m[r] * in[6] + m[r + 4] * in[7] + m[r + 8] * in[8];
            }
            // The tangent's fourth float is not part of its direction, so it is copied unchanged.
            out[9] = in[9];
        }
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BM_Memcpy(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        // Copies the same 400,000 bytes from the same buffers, with no bone work.
        std::memcpy(scene.out.data(), scene.in.data(), scene.in.size() * sizeof(float));
        benchmark::DoNotOptimize(scene.out.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
} // namespace

BENCHMARK(BM_DeformSkinnedMesh);
BENCHMARK(BM_ScalarLoop);
BENCHMARK(BM_Memcpy);

BENCHMARK_MAIN();
