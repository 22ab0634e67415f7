#pragma once
// The animation module interface over animators: skinned meshes without bone transforms of their
// own map their bones to the animator's avatar skeleton and take their skin matrices from the
// animator's evaluated global pose, or from the avatar's default pose placed at the animator before
// it has evaluated. Main thread, except the skin-matrix job, which runs on workers after the
// animators.

#include "Runtime/Objects/IAnimation.h"

class KelvaraAnimation : public IAnimation
{
public:
    const SkeletonPose* SkeletonPoseOf(Orvun::Component& animator) override;
    bool GetSkeletonNodeWorldMatrices(Orvun::Component& animator, const uint16_t* skeletonIndices, int count,
                                      Matrix4x4f* outMatrices) override;
    SkinMatrixJobFunction GetSkinMatrixJob() override;
    // Every bone is looked up; one missing makes the answer false.
    bool MapBonesToSkeleton(Orvun::Component& animator, const uint32_t* boneNameHashes, int count,
                            uint16_t* outSkeletonIndices) override;
};

// The module's one instance, registered as the animation interface.
void InitializeKelvaraAnimation();
void CleanupKelvaraAnimation();
