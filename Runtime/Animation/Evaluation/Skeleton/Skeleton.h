#pragma once
// A skeleton is a flat array of nodes, every parent before its children, with one ID (the CRC-32 of
// the transform path) per node and the rotation frames of the nodes that move as bones. A pose
// holds one xform per node: local (relative to the parent) or global (relative to the root).

#include <cstdint>

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"

namespace kelvara
{
struct Node
{
    DECLARE_SERIALIZE(Node)
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

// Per-axis rotation limits in radians. The defaults are inverted, so an unset limit is visible.
struct Limit
{
    DECLARE_SERIALIZE(Limit)
    float4 m_Min{1, 1, 1, 1};
    float4 m_Max{-1, -1, -1, -1};
};

// The rotation frame of one bone: how its local rotation becomes muscle values and back.
struct Axes
{
    DECLARE_SERIALIZE(Axes)
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1;
    uint32_t m_Type = 3;
};

struct Skeleton
{
    void Transfer(BlobWriter& writer);

    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
};

struct alignas(16) SkeletonPose
{
    void Transfer(BlobWriter& writer);

    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;
};

// A skeleton of root-less nodes (parent -1, no axes), an ID array for the caller to fill and the
// given number of default axes; null when the allocator refuses.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
// A pose of the skeleton's node count, its transforms undefined; null when the allocator refuses.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

// The first min(source, destination) transforms.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i below count.
void SkeletonPoseCopyIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
// Every source node into the first destination node of its ID; nodes without a partner stay.
void SkeletonPoseCopyByID(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton,
                          SkeletonPose& destination);

int32_t FindSkeletonNodeIndex(const Skeleton& skeleton, uint32_t id);
// out[i]: the destination node of source node i's ID, or -1.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& source, const Skeleton& destination);
// out[j]: the source node mapped onto destination node j (the last one when several are), or -1.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton& source, const Skeleton& destination);

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);
// The globals of node and of its ancestors up to stop; the global of stop's parent must be valid.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop);
void SkeletonPoseComputeGlobalChainQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stop);
// The locals of node and of its ancestors up to and including stop.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stop);
void SkeletonPoseComputeLocalChainQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stop);

template <class TransferFunction>
void Node::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ParentId);
    TRANSFER(m_AxesId);
}

template <class TransferFunction>
void Limit::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Min);
    TRANSFER(m_Max);
}

template <class TransferFunction>
void Axes::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PreQ);
    TRANSFER(m_PostQ);
    TRANSFER(m_Sgn);
    TRANSFER(m_Limit);
    TRANSFER(m_Length);
    TRANSFER(m_Type);
}
}  // namespace kelvara
