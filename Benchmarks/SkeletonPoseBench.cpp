// Skeleton pose conversion beside a matrix baseline in the same run:
// - "SkeletonPoseComputeGlobal/Xform": the global pose of a 60-node skeleton from its local pose;
// - "SkeletonPoseComputeGlobal/Matrix4x4f": the same hierarchy as TRS matrices, each node's global
//   matrix its parent's times its local one through the core's matrix multiply.
// Before timing, each side checks that every node's global position is the other side's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
constexpr uint32_t kNodes = 60;

struct MatrixChain
{
    std::vector<Matrix4x4f> local = std::vector<Matrix4x4f>(kNodes);
    std::vector<Matrix4x4f> global = std::vector<Matrix4x4f>(kNodes);
    std::vector<int32_t> parents = std::vector<int32_t>(kNodes);

    explicit MatrixChain(const kelvara::GenericRig& rig)
    {
        for (uint32_t i = 0; i < kNodes; ++i)
        {
            const kelvara::xform& x = rig.localPose->m_X.Get()[i];
            local[i].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                            Vector3f(x.s.x, x.s.y, x.s.z));
            parents[i] = rig.skeleton->m_Node.Get()[i].m_ParentId;
        }
    }
    void Compute()
    {
        global[0] = local[0];
        for (uint32_t i = 1; i < kNodes; ++i)
            MultiplyMatrices4x4(global[parents[i]], local[i], global[i]);
    }
};

// Every node's global position by both sides, within single-precision rounding of the chain.
bool SidesAgree(kelvara::GenericRig& rig)
{
    kelvara::SkeletonPose* global = kelvara::CreateSkeletonPose(*rig.skeleton, rig.allocator);
    kelvara::SkeletonPoseComputeGlobal(*rig.skeleton, *rig.localPose, *global);
    MatrixChain chain(rig);
    chain.Compute();
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        const kelvara::float4& t = global->m_X.Get()[i].t;
        const Matrix4x4f& m = chain.global[i];
        const float scale = 1e-4f * (1 + std::fabs(t.x) + std::fabs(t.y) + std::fabs(t.z));
        if (std::fabs(t.x - m.Get(0, 3)) > scale || std::fabs(t.y - m.Get(1, 3)) > scale ||
            std::fabs(t.z - m.Get(2, 3)) > scale)
            return false;
    }
    return true;
}

void ComputeGlobalXform(benchmark::State& state)
{
    StartBenchAllocators();
    kelvara::GenericRig rig(kNodes, 60);
    if (!SidesAgree(rig))
        return state.SkipWithError("the xform and matrix chains place the nodes apart");
    kelvara::SkeletonPose* global = kelvara::CreateSkeletonPose(*rig.skeleton, rig.allocator);
    for (auto _ : state)
    {
        kelvara::SkeletonPoseComputeGlobal(*rig.skeleton, *rig.localPose, *global);
        benchmark::DoNotOptimize(global->m_X.Get()[kNodes - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(ComputeGlobalXform)->Name("SkeletonPoseComputeGlobal/Xform");

void ComputeGlobalMatrix(benchmark::State& state)
{
    StartBenchAllocators();
    kelvara::GenericRig rig(kNodes, 60);
    if (!SidesAgree(rig))
        return state.SkipWithError("the xform and matrix chains place the nodes apart");
    MatrixChain chain(rig);
    for (auto _ : state)
    {
        chain.Compute();
        benchmark::DoNotOptimize(chain.global[kNodes - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(ComputeGlobalMatrix)->Name("SkeletonPoseComputeGlobal/Matrix4x4f");
}  // namespace

BENCHMARK_MAIN();
