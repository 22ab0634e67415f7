// The animation runtime library's per-frame kernels beside plain baselines in the same run:
// - "StreamedClip/Sample": 200 streamed curves sampled forward at 60 Hz through a clip memory,
//   beside "StreamedClip/AnimationCurve", the same curves evaluated one by one as curves;
// - "BlendValueArrays/Blend": four value arrays of 256 positions, quaternions and floats mixed
//   with weights, beside "BlendValueArrays/ScalarLoop", a plain loop of the same weighted sums.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Values/ValueArrayBlending.h"

namespace
{
// Measures two animation kernels, each against a hand-written counterpart fed with the same data.
// MakeCurves supplies both streamed-clip benchmarks, one encoding the curves into a clip and the
// other evaluating them directly. BlendSet supplies both blending benchmarks, and the scalar one
// first copies its values into flat float arrays. Fixed random seeds make the inputs equal within
// a pair, and each pair counts its items the same way, so the rates can be divided. Setup stays
// outside the timed loops.
constexpr int kCurves = 200;
constexpr int kFrames = 120;  // two seconds at 60 Hz
constexpr int kValues = 256;
constexpr int kArrays = 4;

// Curves with a key every 0.1 to 0.3 s over two seconds.
std::vector<AnimationCurve> MakeCurves()
{
    // The constant seed gives each caller identical curves; a varying seed would have the two
    // streamed-clip benchmarks measure different key layouts.
    std::mt19937 random(200);
    std::uniform_real_distribution<float> value(-1, 1);
    std::vector<AnimationCurve> curves(kCurves);
    for (AnimationCurve& curve : curves)
        for (float time = 0; time < 2.2f; time += 0.1f + 0.1f * (random() % 3))
        {
            Keyframe key(time, value(random));
            // Equal slopes on both sides of a key keep the curve smooth through it.
            key.inSlope = key.outSlope = value(random);
            curve.AddKey(key);
        }
    return curves;
}

void StreamedClipSample(benchmark::State& state)
{
    StartBenchAllocators();
    kelvara::memory::ChainedAllocator allocator(1 << 16);
    const std::vector<AnimationCurve> curves = MakeCurves();
    kelvara::ClipParts parts;
    parts.streamedWords = kelvara::EncodeStreamedCurves(curves);
    parts.streamedCurveCount = kCurves;
    kelvara::Clip* clip = kelvara::BuildClip(parts, allocator);
    // One memory serves the whole run and is passed to each sample call, so sampling state carries
    // over from frame to frame and from one iteration to the next.
    kelvara::ClipMemory* memory = kelvara::CreateClipMemory(*clip, kCurves, allocator);
    std::vector<float> values(kCurves);
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame)
        {
            kelvara::SampleStreamedClip(clip->m_StreamedClip, *memory, frame / 60.0f, values.data());
            benchmark::DoNotOptimize(values.data());
        }
    // One item is one curve at one frame: 120 * 200 = 24,000 per iteration, as in the
    // curve-by-curve benchmark.
    state.SetItemsProcessed(state.iterations() * kFrames * kCurves);
}
BENCHMARK(StreamedClipSample)->Name("StreamedClip/Sample");

void StreamedClipAnimationCurve(benchmark::State& state)
{
    std::vector<AnimationCurve> curves = MakeCurves();
    std::vector<float> values(kCurves);
    for (auto _ : state)
        for (int frame = 0; frame < kFrames; ++frame)
        {
            for (int c = 0; c < kCurves; ++c)
                values[c] = curves[c].Evaluate(frame / 60.0f);
            benchmark::DoNotOptimize(values.data());
        }
    state.SetItemsProcessed(state.iterations() * kFrames * kCurves);
}
BENCHMARK(StreamedClipAnimationCurve)->Name("StreamedClip/AnimationCurve");

// Inputs, mask and output for one blend. The arrays are all allocated from the set's own
// allocator, so the pointers are good only while the set lives.
struct BlendSet
{
    BlendSet() : allocator(1 << 16)
    {
        std::vector<uint32_t> types;
        // Declares 768 values, in the repeating order position, quaternion, float. Below they are
        // filled by type, each type with its own index from 0 to 255.
        for (int i = 0; i < kValues; ++i)
            for (uint32_t type : {kelvara::PositionValue, kelvara::QuaternionValue, kelvara::FloatValue})
                types.push_back(type);
        constant = kelvara::CreateValueArrayConstant(types.data(), uint32_t(types.size()), allocator);
        mask = kelvara::CreateValueArrayMask(constant, allocator);
        kelvara::SetValueArrayMask(mask, true);
        defaults = kelvara::CreateValueArray(constant, allocator);
        output = kelvara::CreateValueArray(constant, allocator);
        std::mt19937 random(4);
        std::uniform_real_distribution<float> value(-1, 1);
        for (int k = 0; k < kArrays; ++k)
        {
            arrays[k] = kelvara::CreateValueArray(constant, allocator);
            for (int i = 0; i < kValues; ++i)
            {
                arrays[k]->m_PositionValues.Get()[i] = {value(random), value(random), value(random), 0};
                // Braced initialisers are evaluated left to right, so the components take the
                // random numbers in a fixed order and each BlendSet holds the same values.
                kelvara::float4 q{value(random), value(random), value(random), value(random)};
                const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                arrays[k]->m_QuaternionValues.Get()[i] = {q.x / n, q.y / n, q.z / n, q.w / n};
                arrays[k]->m_FloatValues.Get()[i] = value(random);
            }
        }
    }
    kelvara::memory::ChainedAllocator allocator;
    kelvara::ValueArrayConstant* constant;
    kelvara::ValueArrayMask* mask;
    kelvara::ValueArray* defaults;
    kelvara::ValueArray* output;
    const kelvara::ValueArray* arrays[kArrays];
    // These add up to 0.9, on purpose short of 1 for the scalar loop's top-up: the remaining 0.1
    // goes to the default values.
    const float weights[kArrays] = {0.1f, 0.2f, 0.3f, 0.3f};
};

void BlendValueArraysBlend(benchmark::State& state)
{
    StartBenchAllocators();
    BlendSet set;
    for (auto _ : state)
    {
        kelvara::BlendValueArrays(set.defaults, set.output, set.arrays, set.weights, kArrays, set.mask);
        benchmark::DoNotOptimize(set.output->m_PositionValues.Get());
    }
    state.SetItemsProcessed(state.iterations() * kValues * 3);
}
BENCHMARK(BlendValueArraysBlend)->Name("BlendValueArrays/Blend");

// The same weighted sums over plain arrays: positions and floats summed with the defaults' top-up,
// quaternions with the sign flip and a normalisation, no masks.
void BlendValueArraysScalarLoop(benchmark::State& state)
{
    StartBenchAllocators();
    BlendSet set;
    std::vector<float> positions[kArrays], quaternions[kArrays], floats[kArrays];
    for (int k = 0; k < kArrays; ++k)
        for (int i = 0; i < kValues; ++i)
        {
            const kelvara::float4& p = set.arrays[k]->m_PositionValues.Get()[i];
            const kelvara::float4& q = set.arrays[k]->m_QuaternionValues.Get()[i];
            positions[k].insert(positions[k].end(), {p.x, p.y, p.z, p.w});
            quaternions[k].insert(quaternions[k].end(), {q.x, q.y, q.z, q.w});
            floats[k].push_back(set.arrays[k]->m_FloatValues.Get()[i]);
        }
    // The default position and float are zero and the default quaternion is the identity, whose w
    // sits at index 4 * i + 3.
    std::vector<float> defaultPositions(4 * kValues, 0), defaultQuaternions(4 * kValues, 0), defaultFloats(kValues, 0);
    for (int i = 0; i < kValues; ++i)
        defaultQuaternions[4 * i + 3] = 1;
    std::vector<float> outPositions(4 * kValues), outQuaternions(4 * kValues), outFloats(kValues);
    for (auto _ : state)
    {
        float sum = 0;
        for (int k = 0; k < kArrays; ++k)
            sum += set.weights[k];
        const float rest = 1 - sum;
        for (int i = 0; i < kValues; ++i)
        {
            float p[4] = {0, 0, 0, 0}, q[4] = {0, 0, 0, 0}, f = 0;
            // One pass more than there are arrays: at k == kArrays the defaults are added with the
            // weight left over, about 0.1 here.
            for (int k = 0; k <= kArrays; ++k)
            {
                const float w = k < kArrays ? set.weights[k] : rest;
                const float* pk = k < kArrays ? &positions[k][4 * i] : &defaultPositions[4 * i];
                const float* qk = k < kArrays ? &quaternions[k][4 * i] : &defaultQuaternions[4 * i];
                const float fk = k < kArrays ? floats[k][i] : defaultFloats[i];
                // Since q and -q are the same rotation, an input pointing away from the running
                // sum is added negated. With q = (0, 0, 0, 0.1), qk = (0, 0, 0, -1) and w = 0.2,
                // dot is -0.1 and q.w becomes 0.3 instead of -0.1. For the first array the sum is
                // zero, so dot is 0 and the weight keeps its sign.
                const float dot = q[0] * qk[0] + q[1] * qk[1] + q[2] * qk[2] + q[3] * qk[3];
                const float signed_w = dot < 0 ? -w : w;
                for (int c = 0; c < 4; ++c)
                {
                    p[c] += w * pk[c];
                    q[c] += signed_w * qk[c];
                }
                f += w * fk;
            }
            // The sum of weighted unit quaternions is generally shorter than 1. The first array
            // leaves a length of 0.1 and the sign rule keeps later ones from shortening it, so the
            // divisor is not zero.
            const float n = 1 / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (int c = 0; c < 4; ++c)
            {
                outPositions[4 * i + c] = p[c];
                outQuaternions[4 * i + c] = q[c] * n;
            }
            outFloats[i] = f;
        }
        benchmark::DoNotOptimize(outPositions.data());
        benchmark::DoNotOptimize(outQuaternions.data());
        benchmark::DoNotOptimize(outFloats.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues * 3);
}
BENCHMARK(BlendValueArraysScalarLoop)->Name("BlendValueArrays/ScalarLoop");
}  // namespace

BENCHMARK_MAIN();
