/*
 * Generates skeletons for tests: a humanoid in T-pose with optional missing bones and fingers, and
 * a random generic hierarchy. The humanoid constructor counts its nodes first, adds them parent
 * before child with global positions, and only then lets the human setup functions work on the
 * finished pose. BuildAvatarConstant wraps that same skeleton and human in an avatar without
 * copying them. The generic rig draws its hierarchy and local pose from a seed.
 */
#include "Runtime/Animation/Evaluation/Testing/HumanoidRig.h"

#include <algorithm>
#include <cmath>

namespace kelvara
{
namespace
{
// Left side at negative x, y up, z forward; the right side mirrors it.
const float4 kLeftPositions[kHumanBoneCount] = {
    {0, 1.0f, 0, 0},      {-0.1f, 0.95f, 0, 0},  {0.1f, 0.95f, 0, 0},   {-0.1f, 0.5f, 0, 0},  {0.1f, 0.5f, 0, 0},
    {-0.1f, 0.08f, 0, 0}, {0.1f, 0.08f, 0, 0},   {0, 1.1f, 0, 0},       {0, 1.3f, 0, 0},      {0, 1.55f, 0, 0},
    {0, 1.65f, 0, 0},     {-0.05f, 1.5f, 0, 0},  {0.05f, 1.5f, 0, 0},   {-0.18f, 1.5f, 0, 0}, {0.18f, 1.5f, 0, 0},
    {-0.45f, 1.5f, 0, 0}, {0.45f, 1.5f, 0, 0},   {-0.7f, 1.5f, 0, 0},   {0.7f, 1.5f, 0, 0},   {-0.1f, 0.02f, 0.12f, 0},
    {0.1f, 0.02f, 0.12f, 0}, {-0.03f, 1.72f, 0.08f, 0}, {0.03f, 1.72f, 0.08f, 0}, {0, 1.62f, 0.05f, 0},
};

// Each bone's parent bone in a full rig (-1: the root node).
const int kParentBone[kHumanBoneCount] = {-1,          kHips,         kHips,        kLeftUpperLeg, kRightUpperLeg,
                                          kLeftLowerLeg, kRightLowerLeg, kHips,       kSpine,        kChest,
                                          kNeck,        kChest,        kChest,       kLeftShoulder, kRightShoulder,
                                          kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftFoot,
                                          kRightFoot,   kHead,         kHead,        kHead};

// Phalanges run outward from the hand along x, and fingers are spread along z. For the left hand
// at x = -0.7, finger 0 and phalanx 1 lie at x = -0.7 - 0.07 = -0.77 and z = 0.04.
float4 FingerPosition(bool left, int finger, int phalanx)
{
    const float side = left ? -1.0f : 1.0f;
    const float4 hand = kLeftPositions[left ? kLeftHand : kRightHand];
    return {hand.x + side * (0.04f + 0.03f * float(phalanx)), hand.y, 0.04f - 0.02f * float(finger), 0};
}
}  // namespace

// Reads the full rig's table, so it answers even for a bone that this rig leaves out.
float4 HumanoidRig::TPosePosition(int bone) { return kLeftPositions[bone]; }

HumanoidRig::HumanoidRig(std::initializer_list<int> missingBones, bool fingers)
{
    auto missing = [&](int bone) { return std::find(missingBones.begin(), missingBones.end(), bone) != missingBones.end(); };
    // The skeleton's size is fixed when it is created, so the bones present are counted
    // beforehand. The count must match the addNode calls below, which do not check for room.
    uint32_t boneNodes = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        boneNodes += missing(bone) ? 0 : 1;
    const uint32_t fingerNodes = fingers ? 2 * kHandBoneCount : 0;
    const uint32_t count = 1 + boneNodes + fingerNodes;
    // Every node but the root has axes, hence count - 1, and addNode gives node n the axes n - 1.
    skeleton = CreateSkeleton(count, count - 1, allocator);
    globalPose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* localPose = CreateSkeletonPose(*skeleton, allocator);
    human = CreateHuman(skeleton, localPose, 0, boneNodes, allocator);

    // Qualified because plain Node means the rig's own member here, as used for the finger parents
    // below.
    kelvara::Node* nodes = skeleton->m_Node.Get();
    uint32_t* ids = skeleton->m_ID.Get();
    xform* global = globalPose->m_X.Get();
    global[0] = xform();
    ids[0] = 1000;
    int32_t next = 1;
    // Appends a node and returns its index. Positions are global and rotations stay at their
    // default, so a node's place does not depend on its parent.
    auto addNode = [&](int32_t parent, const float4& position) {
        nodes[next].m_ParentId = parent;
        nodes[next].m_AxesId = next - 1;
        ids[next] = 1000 + uint32_t(next);
        global[next] = xform();
        global[next].t = position;
        return next++;
    };
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (missing(bone))
            continue;
        int parentBone = kParentBone[bone];
        // A missing parent is skipped up the chain, so without a neck the head hangs from the
        // chest. If the chain runs out, as it does for the hips, the bone hangs from root node 0.
        // This relies on the table listing every parent bone before its children, since the
        // parent's node index must already be known.
        while (parentBone >= 0 && missing(parentBone))
            parentBone = kParentBone[parentBone];
        human->m_HumanBoneIndex[bone] = addNode(parentBone < 0 ? 0 : human->m_HumanBoneIndex[parentBone], kLeftPositions[bone]);
    }
    if (fingers)
    {
        for (bool left : {true, false})
        {
            Hand* hand = memory::NewRecord<Hand>(allocator);
            for (int finger = 0; finger < kFingerCount; ++finger)
                for (int phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
                {
                    // The first phalanx hangs from the hand and the others from the phalanx
                    // before: finger 2, phalanx 1 is entry 7 and its parent is entry 6. A rig with
                    // fingers therefore needs both hands.
                    const int32_t parent = phalanx == 0 ? Node(left ? kLeftHand : kRightHand)
                                                        : hand->m_HandBoneIndex[3 * finger + phalanx - 1];
                    hand->m_HandBoneIndex[3 * finger + phalanx] = addNode(parent, FingerPosition(left, finger, phalanx));
                }
            (left ? human->m_LeftHand : human->m_RightHand).Set(hand);
            (left ? human->m_HasLeftHand : human->m_HasRightHand) = true;
        }
    }
    // Runs after the last node is added, because the setup works from the bone indices and the
    // global pose filled in above.
    HumanAdjustMass(*human);
    HumanSetupAxes(*human, *globalPose);
    HumanSetupFingerAxes(*human, *globalPose);
    HumanSetupColliders(*human, *globalPose);
}

// The avatar and its human share one skeleton here, so all the index arrays have one element per
// node. The constant points to the rig's own records, so changes to the rig show in it.
AvatarConstant* HumanoidRig::BuildAvatarConstant()
{
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    const uint32_t count = skeleton->m_Count;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(human->m_SkeletonPose.Get());
    constant->m_Human.Set(human);
    uint32_t* names = memory::NewRecordArray<uint32_t>(count, allocator);
    int32_t* index = memory::NewRecordArray<int32_t>(count, allocator);
    int32_t* reverse = memory::NewRecordArray<int32_t>(count, allocator);
    // Distinct values that differ from the node IDs, which start at 1000, so the two cannot be
    // mistaken for each other.
    for (uint32_t i = 0; i < count; ++i)
        names[i] = 50 + i;
    // The skeleton is mapped to itself. The reverse array is made from the index array, so the
    // order matters.
    SkeletonBuildIndexArray(index, *skeleton, *skeleton);
    SkeletonBuildReverseIndexArray(reverse, index, *skeleton, *skeleton);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(names);
    constant->m_HumanSkeletonIndexCount = count;
    constant->m_HumanSkeletonIndexArray.Set(index);
    constant->m_HumanSkeletonReverseIndexCount = count;
    constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
    return constant;
}

GenericRig::GenericRig(uint32_t nodeCount, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 1.5f);
    skeleton = CreateSkeleton(nodeCount, 0, allocator);
    localPose = CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        // The remainder by i is always below i, so a parent comes before its child and no cycle
        // can arise: node 1 always hangs from node 0, node 3 from 0, 1 or 2.
        skeleton->m_Node.Get()[i].m_ParentId = i == 0 ? -1 : int32_t(random() % i);
        skeleton->m_ID.Get()[i] = 2000 + i;
        xform& x = localPose->m_X.Get()[i];
        // Braced initializers are evaluated from left to right, so the draws keep their order and
        // a seed gives the same rig again with the same standard library.
        x.t = {unit(random), unit(random), unit(random), 0};
        float4 q{unit(random), unit(random), unit(random), unit(random)};
        // Scales the four lanes to unit length, as a rotation needs: (0.3, 0, 0, 0.4) has length
        // 0.5 and becomes (0.6, 0, 0, 0.8).
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        x.q = {q.x / n, q.y / n, q.z / n, q.w / n};
        // One draw serves all three axes, since unequal scales under rotated children would bring
        // in shear.
        const float s = scale(random);
        x.s = {s, s, s, 1};
    }
}
}  // namespace kelvara
