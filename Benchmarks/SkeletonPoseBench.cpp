// Skeleton pose conversion beside a matrix baseline in the same run:
// - "SkeletonPoseComputeGlobal/Xform": the global pose of a 60-node skeleton from its local pose;
// - "SkeletonPoseComputeGlobal/Matrix4x4f": the same hierarchy as TRS matrices, each node's global
//   matrix its parent's times its local one through the core's matrix multiply.

#include <benchmark/benchmark.h>

#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
constexpr uint32_t kNodes = 60;

void ComputeGlobalXform(benchmark::State& state)
{
    StartBenchAllocators();
    kelvara::GenericRig rig(kNodes, 60);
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
    std::vector<Matrix4x4f> local(kNodes), global(kNodes);
    std::vector<int32_t> parents(kNodes);
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        const kelvara::xform& x = rig.localPose->m_X.Get()[i];
        local[i].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                        Vector3f(x.s.x, x.s.y, x.s.z));
        parents[i] = rig.skeleton->m_Node.Get()[i].m_ParentId;
    }
    for (auto _ : state)
    {
        global[0] = local[0];
        for (uint32_t i = 1; i < kNodes; ++i)
            MultiplyMatrices4x4(global[parents[i]], local[i], global[i]);
        benchmark::DoNotOptimize(global[kNodes - 1]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(ComputeGlobalMatrix)->Name("SkeletonPoseComputeGlobal/Matrix4x4f");
}  // namespace

BENCHMARK_MAIN();
