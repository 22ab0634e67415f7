#pragma once
// The constant records of a blend tree: a node array in which every node comes after its parent,
// blend nodes that split their weight among children by one or two parameters, and leaves that
// each play one clip.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace kelvara
{
enum BlendType : uint32_t
{
    Simple1d = 0,
    SimpleDirectional2d = 1,
    FreeformDirectional2d = 2,
    FreeformCartesian2d = 3,
};

constexpr uint32_t kNoClip = 0xFFFFFFFFu;
constexpr uint32_t kNoValueID = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    // One ascending threshold per child.
    BlobArray<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    BlobArray<float2> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    // n x n tables; child i against child j sits at i + j * n.
    BlobArray<float2> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = Simple1d;
    uint32_t m_BlendEventID = kNoValueID;
    uint32_t m_BlendEventYID = kNoValueID;
    BlobArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    // kNoClip marks a blend node.
    uint32_t m_ClipID = kNoClip;
    // A leaf's signed time factor on its clip's length.
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    BlobArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
    OffsetPtr<ValueArrayConstant> m_BlendEventArrayConstant;
};

inline bool IsBlendTreeLeaf(const BlendTreeNodeConstant& node)
{
    return node.m_ClipID != kNoClip;
}
}  // namespace kelvara
