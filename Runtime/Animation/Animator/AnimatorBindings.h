#pragma once
// What connects an animator's evaluated values to its scene: the transforms that stand for its
// avatar's skeleton nodes, and a controller's bindings bound to the transforms and properties
// below the animator (the AnimationSetBindings the evaluation reads, with the scene targets
// beside it). Transforms are found by the CRC-32 of their paths from the animator's root. A bound
// target that is destroyed leaves its slots empty, so later writes skip it. Built, destroyed and
// notified on the main thread; the transform writes and the marking of their caches also run on
// worker jobs, touching only their animator's transforms and sending nothing.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"
#include "Runtime/Objects/GenericBinding.h"

class Transform;
struct ControllerBindingSet;
struct TransformChangeListener;
namespace kelvara
{
struct SkeletonPose;
}

struct ExposedTransform
{
    Transform* transform;
    int32_t skeletonIndex;
    // The skeleton node of the root bone of the transform's skinned mesh.
    int32_t meshRootSkeletonIndex;
};

struct AvatarTransformBindings
{
    // One per skeleton node with a kept hierarchy, null where none is bound.
    std::vector<Transform*> m_NodeTransforms;
    // Without a kept hierarchy: the root's children that stand for skeleton nodes.
    std::vector<ExposedTransform> m_Exposed;
    int m_Mask = 0;
    // With a kept hierarchy: the skeleton nodes no transform below the root stands for, and the
    // first of them (-1 for none).
    uint32_t m_UnboundNodeCount = 0;
    int32_t m_FirstUnboundNode = -1;
};

// Value kinds of a bound transform.
enum BoundTransformType
{
    kBoundPosition = 1,
    kBoundRotation = 2,
    kBoundScale = 3,
};

struct BoundTransform
{
    Transform* transform = nullptr;
    int type = 0;
    // Where its value lies in the value arrays, taken from the values constant once bound.
    uint32_t valueType = 0;
    uint32_t valueIndex = 0;
};

struct AnimatorGenericBindings
{
    kelvara::AnimationSetBindings m_SetBindings;
    // One per transform binding kept, in value order; then the floats and object references.
    std::vector<BoundTransform> m_Transforms;
    std::vector<BoundCurve> m_Floats;
    std::vector<BoundCurve> m_Ints;
    int m_TransformChangeMask = 0;
    // The transform the bindings were made over is among those written, so it is notified itself.
    const Transform* m_WrittenRoot = nullptr;
    // No constant transform binding differs from the scene.
    bool m_ConstantsAtDefault = false;
    // Built over a kept hierarchy, whose transforms take the transform values.
    bool m_HasTransformHierarchy = true;
};

// Every transform at and below the root with its path hash, depth first, each before its children.
struct CollectedTransform
{
    uint32_t pathHash;
    Transform* transform;
    int32_t skeletonIndex;
};
void CollectTransformPathHashes(Transform& root, const kelvara::AvatarConstant& avatar,
                                std::vector<CollectedTransform>& out);

AvatarTransformBindings* CreateAvatarSkeletonBindings(Transform& root, const kelvara::AvatarConstant& avatar);
AvatarTransformBindings* CreateExposedTransformBindings(Transform& root, const kelvara::AvatarConstant& avatar);
void DestroySkeletonBindings(AvatarTransformBindings* bindings);

// hasTransformHierarchy picks the variant: transforms found in the collected hierarchy, or through
// the avatar's skeleton with its default pose for the defaults. The value arrays come from the
// allocator. Null when the set's values cannot be copied.
AnimatorGenericBindings* CreateControllerSceneBindings(const ControllerBindingSet& set,
                                                       const kelvara::ControllerConstant& controller, Transform& root,
                                                       const kelvara::AvatarConstant& avatar,
                                                       bool hasTransformHierarchy, kelvara::memory::Allocator& allocator);
void DestroyControllerSceneBindings(AnimatorGenericBindings* bindings, kelvara::memory::Allocator& allocator);

void WriteFloatBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values);
void WritePPtrBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values);
// Local values without notification; the excluded transform (the root, when it moves by root
// motion) is left alone.
void ApplyTransformBindingValues(const AnimatorGenericBindings& bindings, const kelvara::ValueArray& values,
                                 const Transform* excluded);
// Nodes 1 on; the root node is the animator's own and never written.
void ApplySkeletonLocalPose(const AvatarTransformBindings& bindings, const kelvara::SkeletonPose& pose);
// The exposed transforms to their nodes' global pose.
void ApplySkeletonGlobalPose(const AvatarTransformBindings& bindings, const kelvara::SkeletonPose& pose);

// The controller bindings' mask, then the skeleton bindings' bits not yet sent, to the root or to
// each of its children.
void NotifyBindingTransformsChanged(Transform& root, const AnimatorGenericBindings* controller,
                                    const AvatarTransformBindings* skeleton, bool childrenOnly);
// The caches and flags of NotifyBindingTransformsChanged alone, for the animator's job, with the
// transforms that may listen (for the main thread to tell). False where the main thread must
// notify in full.
bool MarkBindingTransformsChanged(Transform& root, const AnimatorGenericBindings* controller,
                                  const AvatarTransformBindings* skeleton, bool childrenOnly,
                                  std::vector<TransformChangeListener>& listeners);
