// Vertex transform and skinning kernels beside a memcpy of the same vertex bytes, in vertices per
// second. Each kernel benchmark is paired with BM_Memcpy at the same vertex size and count, so the
// ratio of their vertex rates says how close the kernel runs to memory bandwidth.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/Core/Math/TransformVertexKernels.h"

namespace
{
// MakeInfluences takes its random numbers modulo this count, so a bone index runs from 0 to 63 and
// stays inside the palette that MakePalette builds.
constexpr int kBoneCount = 64;

// The caller passes a fixed seed, so repeated runs on one build work on the same values between -1
// and 1.
std::vector<float> RandomFloats(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> values(count);
    for (float& v : values)
        v = distribution(random);
    return values;
}

std::vector<Matrix4x4f> MakePalette()
{
    std::vector<Matrix4x4f> bones(kBoneCount);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    for (Matrix4x4f& bone : bones)
    {
        // Adding 2 puts w between 1 and 3, so the quaternion is at least 1 long and Normalize
        // never divides by a length near zero.
        const Quaternionf q = Normalize(Quaternionf(distribution(random), distribution(random),
                                                    distribution(random), distribution(random) + 2.0f));
        // Unit scale leaves a bone as a pure rotation and translation.
        bone.SetTRS(Vector3f(distribution(random), distribution(random), distribution(random)), q,
                    Vector3f(1.0f, 1.0f, 1.0f));
    }
    return bones;
}

// Declared without a body on purpose: only the three influence types specialised below can be
// used, and BM_Skin with another type does not build.
template <class Influence>
std::vector<Influence> MakeInfluences(int count);

// One bone per vertex needs no weights, so the influence is the bare bone index.
template <>
std::vector<int32_t> MakeInfluences<int32_t>(int count)
{
    std::mt19937 random(11);
    std::vector<int32_t> influences(count);
    for (int32_t& index : influences)
        index = static_cast<int32_t>(random() % kBoneCount);
    return influences;
}

template <>
std::vector<BoneWeights2> MakeInfluences<BoneWeights2>(int count)
{
    std::mt19937 random(13);
    std::vector<BoneWeights2> influences(count);
    for (BoneWeights2& w : influences)
    {
        // The two weights add up to exactly 1, so skinning blends the two bones without scaling
        // the vertex.
        w.weight[0] = 0.75f;
        w.weight[1] = 0.25f;
        w.boneIndex[0] = static_cast<int32_t>(random() % kBoneCount);
        w.boneIndex[1] = static_cast<int32_t>(random() % kBoneCount);
    }
    return influences;
}

template <>
std::vector<BoneWeights4> MakeInfluences<BoneWeights4>(int count)
{
    std::mt19937 random(17);
    std::vector<BoneWeights4> influences(count);
    for (BoneWeights4& w : influences)
        for (int k = 0; k < 4; ++k)
        {
            // Four equal weights of 0.25 also sum to exactly 1, and none is zero, so all four
            // bones contribute.
            w.weight[k] = 0.25f;
            w.boneIndex[k] = static_cast<int32_t>(random() % kBoneCount);
        }
    return influences;
}

// Items are vertices, so the items per second of a kernel and of BM_Memcpy can be divided
// directly. Bytes count a vertex once, at the size the caller names, and do not add the bytes read
// to the bytes written. The iteration count is 64 bits wide, which keeps the products from
// overflowing an int.
void ReportVertices(benchmark::State& state, int vertices, size_t bytesPerVertex)
{
    state.SetItemsProcessed(state.iterations() * vertices);
    state.SetBytesProcessed(state.iterations() * vertices * static_cast<int64_t>(bytesPerVertex));
}

// Arguments: vertex size in bytes, vertex count.
void BM_Memcpy(benchmark::State& state)
{
    const size_t vertexBytes = static_cast<size_t>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    // Both vectors are filled here, so their pages are already touched before timing starts and
    // the loop measures copying, not first-touch page faults.
    std::vector<uint8_t> source(vertexBytes * count, 1);
    std::vector<uint8_t> destination(vertexBytes * count);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        // The pointer escapes and memory is declared clobbered, so the compiler has to treat the
        // copied bytes as used and cannot drop the repeated memcpy.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    ReportVertices(state, count, vertexBytes);
}

// The kernel is a template argument, so it is called directly and not through a pointer read at
// run time. kFloats is the floats in one vertex and has to match the layout the kernel walks: it
// sizes the input and output, and the end pointer passed below is what tells the kernel how many
// vertices there are. With 6 floats and 16,384 vertices that is 98,304 floats.
template <class Influence, void (*Kernel)(const Matrix4x4f*, const float*, const float*, const Influence*, float*),
          int kFloats>
void BM_Skin(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Matrix4x4f> bones = MakePalette();
    const std::vector<float> in = RandomFloats(static_cast<size_t>(count) * kFloats, 3);
    const std::vector<Influence> influences = MakeInfluences<Influence>(count);
    // Skinned vertices keep the layout of the source, so the output needs just as many floats.
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        Kernel(bones.data(), in.data(), in.data() + in.size(), influences.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportVertices(state, count, kFloats * sizeof(float));
}

// Arguments: vertex count. Source stride and output size come from the entry.
template <int kEntry, int kStride>
void BM_TransformVertices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The stride is in bytes and the vector holds floats: 32 bytes give 8 floats per vertex, 48
    // bytes give 12. Strides have to be multiples of 4.
    const std::vector<float> in = RandomFloats(static_cast<size_t>(count) * kStride / 4, 5);
    std::vector<uint8_t> out(static_cast<size_t>(count) * kStride);
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2.0f, 2.0f, 2.0f));
    const uint8_t* source = reinterpret_cast<const uint8_t*>(in.data());
    // Where the bytes copied unchanged begin in a vertex: after position and normal (12 + 12) for
    // entries from 6 up, after the position alone below that. For the 32-byte vertex, 24 plus the
    // 8 copied bytes fills the stride.
    const int copiedOffset = kEntry >= 6 ? 24 : 12;
    // A tangent takes the last 16 bytes: offset 32 in the 48-byte vertex, straight after the
    // copied bytes. In the 32-byte vertex the result is 16, which lies inside the normal, so the
    // offset has meaning only for layouts that end in a tangent.
    const int tangentOffset = kStride - 16;
    for (auto _ : state)
    {
        TransformVertexKernelTable[kEntry](source, source + static_cast<size_t>(count) * kStride,
                                           source + copiedOffset, m, m, out.data(), kStride, source + tangentOffset);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    ReportVertices(state, count, kStride);
}

void BM_TransformVertexStreamWithConstant(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Five floats a vertex, a position and two more that start at float 3, make the stride of 20
    // bytes passed below. The output takes 24 bytes, the extra 4 being the 32-bit constant written
    // into each vertex.
    const std::vector<float> in = RandomFloats(static_cast<size_t>(count) * 5, 9);
    std::vector<uint8_t> out(static_cast<size_t>(count) * 24);
    Matrix4x4f m;
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2.0f, 2.0f, 2.0f));
    for (auto _ : state)
    {
        TransformVertexStreamWithConstant(in.data(), in.data() + in.size(), in.data() + 3, m, out.data(), 20,
                                          0xFF8040C0u);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counted at the 20 source bytes, not the 24 written, to pair with BM_Memcpy at 20.
    ReportVertices(state, count, 20);
}

// 16K vertices stay in the caches; 1M vertices stream from memory.
constexpr int kSmall = 1 << 14;
// At 40 bytes a vertex this is 40 MiB for the source and as much for the destination, against 640
// KiB each at kSmall.
constexpr int kLarge = 1 << 20;
}

// 12, 24 and 40 bytes are the 3, 6 and 10 floats per vertex of the skinning runs below. A new
// vertex size there needs its own pair here.
BENCHMARK(BM_Memcpy)->Args({12, kSmall})->Args({12, kLarge})->Args({24, kSmall})->Args({24, kLarge})
    ->Args({40, kSmall})->Args({40, kLarge});
BENCHMARK(BM_Skin<int32_t, SkinPosition1Bone, 3>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Skin<BoneWeights2, SkinPositionNormal2Bones, 6>)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(BM_Skin<BoneWeights4, SkinPositionNormal4Bones, 6>)->Arg(kSmall)->Arg(kLarge);
// Ten floats: position 3, normal 3, tangent 4.
BENCHMARK(BM_Skin<BoneWeights4, SkinPositionNormalTangent4Bones, 10>)->Arg(kSmall)->Arg(kLarge);

// The same copy at the source strides of the transform benchmarks: 20, 32 and 48 bytes.
BENCHMARK(BM_Memcpy)->Args({20, kSmall})->Args({20, kLarge})->Args({32, kSmall})->Args({32, kLarge})
    ->Args({48, kSmall})->Args({48, kLarge});
BENCHMARK(BM_TransformVertexStreamWithConstant)->Arg(kSmall)->Arg(kLarge);
// Position, normal, 8 copied bytes: 32-byte source vertices.
BENCHMARK(BM_TransformVertices<kTransformPositionNormal * 6 + 2, 32>)->Arg(kSmall)->Arg(kLarge);
// Position, normal, 8 copied bytes, tangent: 48-byte source vertices.
BENCHMARK(BM_TransformVertices<kTransformPositionNormalTangent * 6 + 2, 48>)->Arg(kSmall)->Arg(kLarge);

BENCHMARK_MAIN();
