#pragma once
// The animator module as the rest of the engine sees it: what skinned mesh renderers take from an
// animator's skeleton when they have no bone transforms of their own. The module sets it when it
// is created; null means the module is absent and callers skip its work.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"

namespace Orvun
{
class Component;
}

// An animator's skeleton pose in global space: per node a translation, a rotation and a scale.
// The animation module's own record; others only pass it to the module's skin-matrix job.
struct SkeletonPose;

// One renderer's skin matrices from a skeleton pose: for bone i, rootInverse x (node x bind pose
// i), the node being skeletonIndices[i] of the pose. A record whose pose is null is no job.
struct SkinMatrixJobInput
{
    const SkeletonPose* skeletonPose = nullptr;
    const uint16_t* skeletonIndices = nullptr;
    Matrix4x4f rootInverse;
    int32_t boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* output = nullptr;
};

// A job of the job scheduler over one SkinMatrixJobInput.
typedef int32_t (*SkinMatrixJobFunction)(void* skinMatrixJobInput);

class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // The animator's current pose, or null when it has none.
    virtual const SkeletonPose* SkeletonPoseOf(Orvun::Component& animator) = 0;
    // The world matrix of each listed skeleton node; false when the animator cannot give them.
    virtual bool GetSkeletonNodeWorldMatrices(Orvun::Component& animator, const uint16_t* skeletonIndices, int count,
                                              Matrix4x4f* outMatrices) = 0;
    virtual SkinMatrixJobFunction GetSkinMatrixJob() = 0;
    // The skeleton node of each bone name hash; false when one is not in the skeleton (the module
    // logs which).
    virtual bool MapBonesToSkeleton(Orvun::Component& animator, const uint32_t* boneNameHashes, int count,
                                    uint16_t* outSkeletonIndices) = 0;
};

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* module);
