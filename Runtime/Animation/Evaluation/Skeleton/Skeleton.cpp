/*
 * Builds skeletons and poses, moves transforms between skeletons by index or by ID, and converts
 * poses between local and global. The whole-pose conversions walk the flat node array and lean on
 * parents standing before their children. The chain conversions follow m_ParentId from one node
 * toward stop and leave the rest of the pose alone; their Q forms write rotations only. None of
 * the conversions compares the pose's count with the skeleton's, so a pose must hold at least as
 * many transforms as the skeleton has nodes.
 */
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

namespace kelvara
{
// m_Count sizes both the node and the ID array, so the two must stay equally long; the axes have a
// count of their own because a node may have none.
void Skeleton::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_Count, "m_Count");
    TransferLinkedArray(writer, m_Node, m_Count);
    TransferLinkedArray(writer, m_ID, m_Count);
    writer.Transfer(m_AxesCount, "m_AxesCount");
    TransferLinkedArray(writer, m_AxesArray, m_AxesCount);
}

void SkeletonPose::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_Count, "m_Count");
    TransferLinkedArray(writer, m_X, m_Count);
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = memory::NewRecord<Skeleton>(allocator);
    if (!skeleton)
        return nullptr;
    Node* nodes = memory::NewRecordArray<Node>(nodeCount, allocator);
    uint32_t* ids = memory::NewRecordArray<uint32_t>(nodeCount, allocator);
    Axes* axes = memory::NewRecordArray<Axes>(axesCount, allocator);
    // A null array counts as a refusal only when its count is above 0, so a skeleton without axes
    // is valid.
    if ((nodeCount && (!nodes || !ids)) || (axesCount && !axes))
        return nullptr;
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::NewRecord<SkeletonPose>(allocator);
    if (!pose)
        return nullptr;
    xform* transforms = memory::NewRecordArray<xform>(skeleton.m_Count, allocator);
    if (skeleton.m_Count && !transforms)
    {
        // The pose record is given back here, so a refused transform array leaves nothing for the
        // caller to release.
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = skeleton.m_Count;
    pose->m_X.Set(transforms);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (!pose)
        return;
    // The array goes first because its pointer is stored in the pose.
    memory::SafeDeallocate(pose->m_X.Get(), allocator);
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    // The smaller count bounds both arrays: 5 transforms into a pose of 3 copy 3, and 3 into a
    // pose of 5 leave the last 2 as they were.
    std::copy_n(source.m_X.Get(), std::min(source.m_Count, destination.m_Count), destination.m_X.Get());
}

// The entries of index are used unchecked, so a map that still holds -1 for unmatched nodes must
// not be passed. When two entries name the same destination, the later source node wins.
void SkeletonPoseCopyIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t i = 0; i < count; ++i)
        to[index[i]] = from[i];
}

// Searches the destination once per source node, so the cost grows with the product of the two
// node counts. If source nodes share an ID, the last of them stays in the destination.
void SkeletonPoseCopyByID(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton,
                          SkeletonPose& destination)
{
    const uint32_t* ids = sourceSkeleton.m_ID.Get();
    for (uint32_t i = 0; i < sourceSkeleton.m_Count; ++i)
    {
        const int32_t j = FindSkeletonNodeIndex(destinationSkeleton, ids[i]);
        if (j != -1)
            destination.m_X.Get()[j] = source.m_X.Get()[i];
    }
}

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void SkeletonBuildIndexArray(int32_t* out, const Skeleton& source, const Skeleton& destination)
{
    const uint32_t* ids = source.m_ID.Get();
    for (uint32_t i = 0; i < source.m_Count; ++i)
        out[i] = FindSkeletonNodeIndex(destination, ids[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton& source, const Skeleton& destination)
{
    std::fill_n(out, destination.m_Count, -1);
    for (uint32_t i = 0; i < source.m_Count; ++i)
        if (index[i] != -1)
            out[index[i]] = int32_t(i);
}

// Node 0 is taken as the root whatever its parent id says; each later node needs a parent index
// from 0 to below its own, since its parent's global must already be in g. Each local is read
// before that slot of g is written, so local and global may be the same pose.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    if (skeleton.m_Count == 0)
        return;
    g[0] = l[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        g[i] = Compose(g[nodes[i].m_ParentId], l[i]);
}

void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    if (skeleton.m_Count == 0)
        return;
    // Running from the last node down keeps this usable in place: a parent's global is replaced
    // only after its children have read it. The early return for an empty skeleton matters here,
    // because m_Count - 1 would wrap around.
    for (uint32_t i = skeleton.m_Count - 1; i >= 1; --i)
        l[i] = InverseCompose(g[nodes[i].m_ParentId], g[i]);
    l[0] = g[0];
}

namespace
{
// The parent first (unless node is stop or a root), then node from its parent.
template <class Combine>
void GlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop,
                 Combine combine)
{
    // For a chain 0-1-2-3 with node 3 and stop 2, the recursion ends at 2, which is combined with
    // the global already stored for 1, and then 3 is combined with the new global of 2. If stop is
    // not on the way up, the walk ends at the root.
    const int32_t parent = skeleton.m_Node.Get()[node].m_ParentId;
    if (parent != -1 && node != stop)
        GlobalChain(skeleton, local, global, parent, stop, combine);
    combine(node, parent, local.m_X.Get(), global.m_X.Get());
}
}  // namespace

void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop)
{
    GlobalChain(skeleton, local, global, node, stop, [](int32_t n, int32_t parent, const xform* l, xform* g) {
        g[n] = parent == -1 ? l[n] : Compose(g[parent], l[n]);
    });
}

void SkeletonPoseComputeGlobalChainQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stop)
{
    GlobalChain(skeleton, local, global, node, stop, [](int32_t n, int32_t parent, const xform* l, xform* g) {
        // Normalising at each link keeps rounding errors from building up along the chain.
        g[n].q = parent == -1 ? l[n].q : ToFloat4(Normalize(Multiply(Load(g[parent].q), Load(l[n].q))));
    });
}

// Climbs from node, so a parent's global is read before the next step writes that parent's local.
// A stop that is not an ancestor lets the walk run on to the root, whose local is its global.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stop)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    for (int32_t n = node;; n = nodes[n].m_ParentId)
    {
        const int32_t parent = nodes[n].m_ParentId;
        if (parent == -1)
        {
            l[n] = g[n];
            return;
        }
        l[n] = InverseCompose(g[parent], g[n]);
        if (n == stop)
            return;
    }
}

void SkeletonPoseComputeLocalChainQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stop)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    for (int32_t n = node;; n = nodes[n].m_ParentId)
    {
        const int32_t parent = nodes[n].m_ParentId;
        if (parent == -1)
        {
            l[n].q = g[n].q;
            return;
        }
        // The parent's inverse rotation times the node's global gives the rotation relative to the
        // parent; translation and scale in local stay.
        l[n].q = ToFloat4(Normalize(Multiply(Conjugate(Load(g[parent].q)), Load(g[n].q))));
        if (n == stop)
            return;
    }
}
}  // namespace kelvara
