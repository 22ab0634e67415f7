/*
 * Mixes a layer's leaves into one motion and one human pose, lays that pose over the layers below,
 * and measures how fast the feet move. The leaf blends come first, since BlendLayerHumanPose reads
 * the pose they fill. Results go to records the caller owns; no state is kept here.
 */
#include "Runtime/Animation/Evaluation/Controller/LeafBlending.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
constexpr float kSingleLeafTolerance = 1e-6f;

// A lone leaf at weight 0.5 still goes through the blend; only a weight within the tolerance of 1
// allows a plain copy.
bool SingleFullLeaf(const float* weights, uint32_t count)
{
    return count == 1 && std::fabs(weights[0] - 1) < kSingleLeafTolerance;
}

void FootSpeed(const xform& delta, const xform& goal, const xform& previous, float deltaTime, float& linear,
               float& angular)
{
    const xform current = Compose(delta, goal);
    const Float4 d = Load(current.t) - Load(previous.t);
    // Keeps the larger speed: 0.1 units in 0.02 seconds give 5, which replaces 3 but not 7. The
    // time step must not be 0.
    linear = std::max(linear, std::sqrt(Dot3(d, d)) / deltaTime);
    // atan2, so that a half turn (w = 0) gives pi.
    const Float4 r = Multiply(Conjugate(Load(previous.q)), Load(current.q));
    const Float4 turn = Float4{2 * std::atan2(r[0], r[3]), 2 * std::atan2(r[1], r[3]), 2 * std::atan2(r[2], r[3]), 0};
    angular = std::max(angular, std::sqrt(Dot3(turn, turn)) / deltaTime);
}
}  // namespace

void BlendLeafMotions(MotionOutput& layer, const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      bool rootMotion, bool human, const HumanPoseMask& mask, MotionOutput* snapshot)
{
    // Without leaves neither the layer nor the snapshot is written; both keep their earlier
    // content.
    if (count == 0)
        return;
    if (SingleFullLeaf(weights, count))
        MotionOutputCopy(layer, *leaves[0], rootMotion, human, mask);
    else
        MotionOutputBlend(layer, leaves, weights, count, rootMotion, human, mask);
    if (snapshot)
        *snapshot = layer;
}

void BlendLeafHumanPoses(HumanPose& layer, const HumanPose* const* leaves, const float* weights, uint32_t count,
                         HumanPose* snapshot)
{
    if (count == 0)
        return;
    if (SingleFullLeaf(weights, count))
        HumanPoseCopy(layer, *leaves[0]);
    else
        HumanPoseBlend(layer, leaves, weights, count);
    if (snapshot)
        HumanPoseCopy(*snapshot, layer);
}

void BlendLayerHumanPose(const Human& human, const HumanPose& layer, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& allLayers,
                         HumanPose& rootLayers)
{
    // Layer 0 replaces both poses within its mask, whatever its weight or mode.
    if (layerIndex == 0)
    {
        HumanPoseCopyMasked(allLayers, layer, bodyMask);
        HumanPoseCopyMasked(rootLayers, layer, bodyMask);
        return;
    }
    if (weight <= 0)
        return;
    HumanPoseMask mask = bodyMask;
    // Fingers are left out where the avatar has no such hand.
    if (!human.m_HasLeftHand)
        mask.Set(kLeftFingersBit, false);
    if (!human.m_HasRightHand)
        mask.Set(kRightFingersBit, false);
    const auto lay = additive ? HumanPoseAddMasked : HumanPoseLerpMasked;
    lay(allLayers, layer, mask, weight);
    // The second pose takes only layers whose mask includes the root.
    if (mask.Test(kRootBit))
        lay(rootLayers, layer, mask, weight);
}

void AccumulateFootSpeeds(const MotionOutput& motion, const HumanPose& pose, float deltaTime, float4& speeds)
{
    // x and y hold the left foot's linear and angular speed, z and w the right's.
    FootSpeed(motion.m_DX, pose.m_GoalArray[kLeftFootGoal].m_X, motion.m_PrevLeftFootX, deltaTime, speeds.x,
              speeds.y);
    FootSpeed(motion.m_DX, pose.m_GoalArray[kRightFootGoal].m_X, motion.m_PrevRightFootX, deltaTime, speeds.z,
              speeds.w);
}
}  // namespace kelvara
