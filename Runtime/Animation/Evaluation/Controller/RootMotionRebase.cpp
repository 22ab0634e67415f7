/*
 * Rewrites the root-motion node's local transform so that its global pose holds once the root
 * itself carries the motion. Bound values are read into the workspace's local pose, made global
 * under an identity root, then turned back into a local transform under the new root and stored.
 * The two workspace poses are scratch space shared by the calls, so the value arrays are handled
 * one after another.
 */
#include <cstdint>

#include "Runtime/Animation/Evaluation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"

namespace kelvara
{
namespace
{
// The chain from the root-motion node up to (not including) the root, parents first: each
// transform from the value bound to its avatar node, or the avatar's pose where none is.
void ValuesToRootMotionChain(const AnimationSetBindings& bindings, const ValueArray& values, SkeletonPose& local,
                             int32_t node)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton.Get();
    const int32_t parent = skeleton.m_Node.Get()[node].m_ParentId;
    if (parent > 0)
        ValuesToRootMotionChain(bindings, values, local, parent);
    const int32_t avatarNode = avatar.m_RootMotionSkeletonIndexArray.Get()[node];
    // Each avatar node has three value indices, for position, rotation and scale: avatar node 4
    // uses entries 12 to 14.
    const int32_t* index = bindings.m_SkeletonNodeValueIndices + 3 * avatarNode;
    const xform& pose = avatar.m_AvatarSkeletonPose.Get()->m_X.Get()[avatarNode];
    xform& x = local.m_X.Get()[node];
    x.t = index[0] != -1 ? values.m_PositionValues.Get()[index[0]] : pose.t;
    x.q = index[1] != -1 ? values.m_QuaternionValues.Get()[index[1]] : pose.q;
    x.s = index[2] != -1 ? values.m_ScaleValues.Get()[index[2]] : pose.s;
}

void RootMotionChainToValues(const AnimationSetBindings& bindings, const SkeletonPose& local, ValueArray& values,
                             int32_t node)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton.Get();
    // The walk stops before node 0, so the root's transform does not reach the values. A component
    // with no bound value is skipped.
    for (int32_t n = node; n > 0; n = skeleton.m_Node.Get()[n].m_ParentId)
    {
        const int32_t* index = bindings.m_SkeletonNodeValueIndices + 3 * avatar.m_RootMotionSkeletonIndexArray.Get()[n];
        const xform& x = local.m_X.Get()[n];
        if (index[0] != -1)
            values.m_PositionValues.Get()[index[0]] = x.t;
        if (index[1] != -1)
            values.m_QuaternionValues.Get()[index[1]] = x.q;
        if (index[2] != -1)
            values.m_ScaleValues.Get()[index[2]] = x.s;
    }
}
}  // namespace

void RebaseGenericRootMotion(const AnimationSetBindings& bindings, AvatarWorkspace& workspace, ValueArray& values,
                             const MotionOutput& motion, bool loopArrays)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    if (loopArrays)
    {
        // Each array is rebased by the root transform of its own moment: start, stop or current.
        RebaseRootMotionBone(bindings, workspace, *cw.m_LoopStartValues, motion.m_MotionStartX);
        RebaseRootMotionBone(bindings, workspace, *cw.m_LoopStopValues, motion.m_MotionStopX);
    }
    RebaseRootMotionBone(bindings, workspace, values, motion.m_MotionX);
}

void RebaseRootMotionBone(const AnimationSetBindings& bindings, AvatarWorkspace& workspace, ValueArray& values,
                          const xform& rootX)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const Skeleton& skeleton = *avatar.m_RootMotionSkeleton.Get();
    // The root-motion node is the chain's last node; on the root itself there is nothing to keep.
    const int32_t node = int32_t(skeleton.m_Count) - 1;
    // An empty skeleton gives -1 and a lone root 0; both leave the values untouched.
    if (node < 1)
        return;
    SkeletonPose& local = *workspace.m_RootMotionSkeletonPoseLocal;
    SkeletonPose& global = *workspace.m_RootMotionSkeletonPoseGlobal;
    local.m_X.Get()[0] = xform();
    ValuesToRootMotionChain(bindings, values, local, node);
    SkeletonPoseComputeGlobal(skeleton, local, global);
    // Without rotation or scaling, a node directly under the root at x = 5 with rootX at x = 2
    // ends up with local x = 3.
    local.m_X.Get()[0] = rootX;
    const int32_t parent = skeleton.m_Node.Get()[node].m_ParentId;
    // Only the ancestors' globals are recomputed. The node's own must stay as it was under the
    // identity root, since the next step derives the new local transform from it.
    if (avatar.m_RootMotionBoneIndex > 0 && parent >= 0)
        SkeletonPoseComputeGlobalChain(skeleton, local, global, parent, 0);
    SkeletonPoseComputeLocalChain(skeleton, global, local, node, node);
    // Back to identity, so that the shared pose does not carry rootX any further.
    local.m_X.Get()[0] = xform();
    RootMotionChainToValues(bindings, local, values, node);
}
}  // namespace kelvara
