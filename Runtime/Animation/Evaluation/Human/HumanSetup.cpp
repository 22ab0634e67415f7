/*
 * Derives a Human's masses, body root, scale, bone axes and colliders from a global T-pose. The
 * steps build on each other: HumanAdjustMass should come before HumanSetupAxes, because the root
 * calculation skips unmapped bones and would lose their mass. HumanSetupAxes then stores the root
 * and scale and gives each mapped bone its axes, and HumanSetupColliders reads the axis lengths,
 * so it follows. HumanComputeRootX also serves later poses, measuring their body rotation against
 * the stored T-pose root.
 */
#include "Runtime/Animation/Evaluation/Human/HumanSetup.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
bool Mapped(const Human& human, int bone) { return human.m_HumanBoneIndex[bone] >= 0; }

// The bone must be mapped: an unmapped bone's negative index would read in front of the pose
// array. Callers check optional bones with Mapped first and use the others directly, so hips,
// spine, limbs and the like have to be present.
Float4 Position(const Human& human, const SkeletonPose& pose, int bone)
{
    return Load(pose.m_X.Get()[human.m_HumanBoneIndex[bone]].t);
}

// The source is zeroed after the move, so a second call moves nothing more.
void MoveMass(Human& human, int from, int to)
{
    if (Mapped(human, from))
        return;
    human.m_HumanBoneMass[to] += human.m_HumanBoneMass[from];
    human.m_HumanBoneMass[from] = 0;
}

Float4 Mean(const Human& human, const SkeletonPose& pose, int a, int b)
{
    return (Position(human, pose, a) + Position(human, pose, b)) * Splat(0.5f);
}

// The centre is an average of joint positions, usually the two ends of the bone. Bones without a
// case, such as the head, hands and feet, use their own joint. The bone itself must be mapped, and
// so must the joints its case reads without a check.
Float4 Center(const Human& human, const SkeletonPose& pose, int bone)
{
    const float third = 0.33333334f;
    switch (bone)
    {
    case kHips:
        return (Position(human, pose, kLeftUpperLeg) + Position(human, pose, kRightUpperLeg) +
                Position(human, pose, kSpine)) *
               Splat(third);
    case kLeftUpperLeg: return Mean(human, pose, kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg: return Mean(human, pose, kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg: return Mean(human, pose, kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg: return Mean(human, pose, kRightLowerLeg, kRightFoot);
    case kSpine:
        if (Mapped(human, kChest))
            return Mean(human, pose, kSpine, kChest);
        // With no chest, the spine stands for the whole upper trunk, so its centre moves close to
        // the shoulder line. The weights 0.1 + 0.45 + 0.45 sum to 1: a spine at height 1.0 and
        // both upper arms at 1.4 give 0.1 + 1.26 = 1.36.
        return Position(human, pose, kSpine) * Splat(0.1f) +
               (Position(human, pose, kLeftUpperArm) + Position(human, pose, kRightUpperArm)) * Splat(0.45f);
    case kChest:
        // The four-joint average needs the neck and both shoulders. If one of them is missing, the
        // upper arms, which must exist, take their place.
        if (Mapped(human, kNeck) && Mapped(human, kLeftShoulder) && Mapped(human, kRightShoulder))
            return (Position(human, pose, kChest) + Position(human, pose, kNeck) + Position(human, pose, kLeftShoulder) +
                    Position(human, pose, kRightShoulder)) *
                   Splat(0.25f);
        return (Position(human, pose, kChest) + Position(human, pose, kLeftUpperArm) +
                Position(human, pose, kRightUpperArm)) *
               Splat(third);
    case kNeck: return Mean(human, pose, kNeck, kHead);
    case kLeftShoulder: return Mean(human, pose, kLeftShoulder, kLeftUpperArm);
    case kRightShoulder: return Mean(human, pose, kRightShoulder, kRightUpperArm);
    case kLeftUpperArm: return Mean(human, pose, kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm: return Mean(human, pose, kRightUpperArm, kRightLowerArm);
    // The left forearm's centre runs from the shoulder joint, unlike the right one: content and
    // recorded poses were made with this centre, so it stays.
    case kLeftLowerArm: return Mean(human, pose, kLeftUpperArm, kLeftHand);
    case kRightLowerArm: return Mean(human, pose, kRightLowerArm, kRightHand);
    default: return Position(human, pose, bone);
    }
}

// The node of the first mapped bone in the list, with its length factor; -1 and 1 when none is.
struct AxesTarget
{
    int32_t node;
    float factor;
};

// The list is in order of preference, so the nearest neighbour comes first and the later entries
// stand in for optional bones the rig lacks.
AxesTarget FirstMapped(const Human& human, std::initializer_list<std::pair<int, float>> candidates)
{
    for (const auto& candidate : candidates)
        if (Mapped(human, candidate.first))
            return {human.m_HumanBoneIndex[candidate.first], candidate.second};
    return {-1, 1};
}

// Chooses what a bone's axis is aimed at. A positive factor aims at the target, a negative one
// points away from it, which is how end bones such as the head and hands get a direction with no
// child to aim at.
AxesTarget SetupTarget(const Human& human, const SkeletonPose& pose, int bone)
{
    switch (bone)
    {
    case kHips: return FirstMapped(human, {{kSpine, 1}});
    case kLeftUpperLeg: return FirstMapped(human, {{kLeftLowerLeg, 1}});
    case kRightUpperLeg: return FirstMapped(human, {{kRightLowerLeg, 1}});
    case kLeftLowerLeg: return FirstMapped(human, {{kLeftFoot, 1}});
    case kRightLowerLeg: return FirstMapped(human, {{kRightFoot, 1}});
    // A foot's length is its height above the ground.
    case kLeftFoot:
    // Height is read as the joint's global y, so the T-pose must stand with the ground at y = 0.
    // An ankle at 0.08 gives a factor of -0.08 with no target node.
    case kRightFoot: return {-1, -Position(human, pose, bone)[1]};
    case kSpine: return FirstMapped(human, {{kChest, 1}, {kNeck, 1}, {kHead, 1}});
    case kChest: return FirstMapped(human, {{kNeck, 1}, {kHead, 1}});
    case kNeck: return FirstMapped(human, {{kHead, 1}});
    // The factor shrinks as the reference bone gets farther down the trunk, so that a long
    // distance to the chest or spine does not make an overlong head.
    case kHead: return FirstMapped(human, {{kNeck, -1}, {kChest, -0.5f}, {kSpine, -0.25f}});
    case kLeftShoulder: return FirstMapped(human, {{kLeftUpperArm, 1}});
    case kRightShoulder: return FirstMapped(human, {{kRightUpperArm, 1}});
    case kLeftUpperArm: return FirstMapped(human, {{kLeftLowerArm, 1}});
    case kRightUpperArm: return FirstMapped(human, {{kRightLowerArm, 1}});
    case kLeftLowerArm: return FirstMapped(human, {{kLeftHand, 1}});
    case kRightLowerArm: return FirstMapped(human, {{kRightHand, 1}});
    case kLeftHand: return FirstMapped(human, {{kLeftLowerArm, -0.5f}});
    case kRightHand: return FirstMapped(human, {{kRightLowerArm, -0.5f}});
    case kLeftToes: return FirstMapped(human, {{kLeftFoot, 0.5f}});
    case kRightToes: return FirstMapped(human, {{kRightFoot, 0.5f}});
    default: return {-1, 0.1f};
    }
}

// Shape, motion types and limits (degrees) of each bone's collider.
struct ColliderRow
{
    uint32_t type, xMotion, yMotion, zMotion;
    float minLimitX, maxLimitX, maxLimitY, maxLimitZ;
};

// Rows are indexed by human bone number and must stay in the order of the bone enumeration.
const ColliderRow kColliderRows[kHumanBoneCount] = {
    {1, 0, 0, 0, 0, 0, 0, 0},        {4, 2, 2, 2, -70, 10, 45, 60},    {4, 2, 2, 2, -70, 10, 45, 60},
    {4, 2, 1, 2, 0, 130, 0, 10},     {4, 2, 1, 2, 0, 130, 0, 10},      {1, 2, 2, 2, -45, 20, 30, 50},
    {1, 2, 2, 2, -45, 20, 30, 50},   {2, 2, 2, 2, -7, 7, 7, 7},        {1, 2, 2, 2, -11, 11, 11, 11},
    {2, 2, 2, 2, -10, 10, 20, 5},    {2, 2, 2, 2, -5, 8, 20, 10},      {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},        {4, 2, 2, 2, -100, 100, 20, 45},  {4, 2, 2, 2, -100, 100, 20, 45},
    {4, 2, 1, 2, -130, 0, 5, 20},    {4, 2, 1, 2, 0, 130, 5, 20},      {1, 2, 2, 2, -30, 30, 40, 25},
    {1, 2, 2, 2, -30, 30, 40, 25},   {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},        {0, 0, 0, 0, 0, 0, 0, 0},         {0, 0, 0, 0, 0, 0, 0, 0},
};

// A box's y and z extents from the shoulder width w and the hip width h, by bone group.
float4 BoxExtents(int bone, float w, float h)
{
    // The x extent is left at 0 because HumanSetupColliders puts the bone's length there. With a
    // hip width of 0.2, the hips get 0.24 by 0.16 and an upper leg 0.12 by 0.12.
    switch (bone)
    {
    case kHips: return {0, 1.2f * h, 0.8f * h, 0};
    case kSpine:
    case kChest: return {0, 0.85f * w, 0.6f * w, 0};
    case kNeck: return {0, 0.2f * w, 0.2f * w, 0};
    case kHead: return {0, 0.45f * w, 0.45f * w, 0};
    case kLeftUpperLeg:
    case kRightUpperLeg: return {0, 0.4f * 1.5f * h, 0.4f * 1.5f * h, 0};
    case kLeftLowerLeg:
    case kRightLowerLeg:
    case kLeftFoot:
    case kRightFoot: return {0, 0.4f * h, 0.4f * h, 0};
    case kLeftUpperArm:
    case kRightUpperArm:
    case kLeftLowerArm:
    case kRightLowerArm: return {0, 0.2f * w, 0.2f * w, 0};
    default: return {0, 0.1f * w, 0.1f * w, 0};
    }
}

float Distance(Float4 a, Float4 b)
{
    const Float4 d = a - b;
    return std::sqrt(Dot3(d, d));
}
}  // namespace

void HumanAdjustMass(Human& human)
{
    // The chest goes after the neck and shoulders because it may itself be unmapped. If neck (mass
    // 1) and chest (mass 12) are both missing, the chest first grows to 13 and the spine then
    // receives all 13; in the other order the neck's 1 would stay on a missing chest and drop out
    // of the root.
    MoveMass(human, kNeck, kChest);
    MoveMass(human, kLeftShoulder, kChest);
    MoveMass(human, kRightShoulder, kChest);
    MoveMass(human, kChest, kSpine);
    MoveMass(human, kLeftToes, kLeftFoot);
    MoveMass(human, kRightToes, kRightFoot);
}

float4 HumanBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone)
{
    return ToFloat4(Center(human, globalPose, bone));
}

// The side axis sums the left-to-right vectors of hips and shoulders, and the up axis runs from
// the middle of the hips to the middle of the shoulders. Neither may have zero length, since both
// are divided by their own length.
float4 HumanBodyOrientation(const Human& human, const SkeletonPose& globalPose)
{
    const Float4 leftLeg = Position(human, globalPose, kLeftUpperLeg);
    const Float4 rightLeg = Position(human, globalPose, kRightUpperLeg);
    const Float4 leftArm = Position(human, globalPose, kLeftUpperArm);
    const Float4 rightArm = Position(human, globalPose, kRightUpperArm);
    Float4 x = (rightLeg - leftLeg) + (rightArm - leftArm);
    x = x / Splat(std::sqrt(Dot3(x, x)));
    Float4 y = (leftArm + rightArm) * Splat(0.5f) - (leftLeg + rightLeg) * Splat(0.5f);
    y = y / Splat(std::sqrt(Dot3(y, y)));
    const Float4 z = Cross(x, y);
    // The measured side axis need not be perpendicular to the up axis, as when the shoulders tilt.
    // The up axis is kept and the side axis is rebuilt from y and z.
    const Float4 body = QuaternionFromAxes(Cross(y, z), y, z);
    // Taking out the T-pose rotation makes the T-pose itself come out as identity.
    return ToFloat4(Normalize(Multiply(body, Conjugate(Load(human.m_RootX.q)))));
}

xform HumanComputeRootX(const Human& human, const SkeletonPose& globalPose)
{
    float mass = 0;
    Float4 center{0, 0, 0, 0};
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!Mapped(human, bone))
            continue;
        mass += human.m_HumanBoneMass[bone];
        center += Splat(human.m_HumanBoneMass[bone]) * Center(human, globalPose, bone);
    }
    xform root;
    // Dividing by the summed mass means masses need not total 1, but the mapped bones must carry
    // some. Masses 12 and 4 at heights 1.0 and 1.4 give (12 + 5.6) / 16 = 1.1.
    Store(root.t, center * Splat(1.0f / mass));
    root.q = HumanBodyOrientation(human, globalPose);
    return root;
}

void HumanSetupAxes(Human& human, const SkeletonPose& globalPose)
{
    // The old root must be cleared first, because HumanBodyOrientation measures against it.
    // Without this, setting up the same T-pose again would store an identity rotation in place of
    // the body's own.
    human.m_RootX = xform();
    human.m_RootX = HumanComputeRootX(human, globalPose);
    // The scale is the height of the mass centre above y = 0, so it too relies on the T-pose
    // standing on the ground.
    human.m_Scale = human.m_RootX.t.y;
    Skeleton& skeleton = *human.m_Skeleton.Get();
    SkeletonPoseComputeLocal(skeleton, globalPose, *human.m_SkeletonPose.Get());
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!Mapped(human, bone))
            continue;
        const AxesTarget target = SetupTarget(human, globalPose, bone);
        SkeletonSetupAxes(skeleton, globalPose, GetDefaultHumanBoneAxes(bone), human.m_HumanBoneIndex[bone],
                          target.node, true, target.factor);
    }
}

void HumanSetupFingerAxes(Human& human, const SkeletonPose& globalPose)
{
    Skeleton& skeleton = *human.m_Skeleton.Get();
    for (bool left : {true, false})
    {
        const Hand* hand = (left ? human.m_LeftHand : human.m_RightHand).Get();
        if (!hand)
            continue;
        for (int finger = 0; finger < kFingerCount; ++finger)
        {
            const int32_t* phalanges = hand->m_HandBoneIndex + kPhalanxCount * finger;
            for (int phalanx = 0; phalanx < kPhalanxCount; ++phalanx)
            {
                if (phalanges[phalanx] == -1)
                    continue;
                // The next phalanx out, or for the last one present the one before it, pointing back.
                AxesTarget target{-1, 1};
                // The phalanx < 2 test keeps the look-ahead inside this finger; without it the
                // last phalanx would read the next finger's first entry, or past the array on the
                // last finger. For nodes {5, 6, 7}, 5 aims at 6, 6 at 7, and 7 points away from 6
                // with -0.75. A phalanx with no adjacent neighbour keeps node -1 and factor 1.
                if (phalanx < 2 && phalanges[phalanx + 1] != -1)
                    target = {phalanges[phalanx + 1], 1};
                else if (phalanx == 1 && phalanges[0] != -1)
                    target = {phalanges[0], -0.75f};
                else if (phalanx == 2 && phalanges[1] != -1)
                    target = {phalanges[1], -0.75f};
                SkeletonSetupAxes(skeleton, globalPose, GetDefaultFingerAxes(kPhalanxCount * finger + phalanx),
                                  phalanges[phalanx], target.node, left, target.factor);
            }
        }
    }
}

void HumanSetupColliders(Human& human, const SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const float shoulderWidth = Distance(Position(human, globalPose, kLeftUpperArm), Position(human, globalPose, kRightUpperArm));
    const float hipWidth = Distance(Position(human, globalPose, kLeftUpperLeg), Position(human, globalPose, kRightUpperLeg));
    Collider* colliders = human.m_ColliderArray.Get();
    uint32_t next = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // Colliders are packed without gaps, so the index is not the bone number: if bones 0, 1
        // and 3 are mapped and 2 is not, they get 0, 1, -1 and 2 in bone order.
        human.m_ColliderIndex[bone] = -1;
        // More mapped bones than colliders: the rest go without.
        if (!Mapped(human, bone) || next >= human.m_ColliderCount)
            continue;
        human.m_ColliderIndex[bone] = int32_t(next);
        Collider& collider = colliders[next++];
        const int32_t axesId = skeleton.m_Node.Get()[human.m_HumanBoneIndex[bone]].m_AxesId;
        // A node without axes has no stored length and gets a unit-long box.
        const float length = axesId < 0 ? 1.0f : skeleton.m_AxesArray.Get()[axesId].m_Length;
        const float4 extents = BoxExtents(bone, shoulderWidth, hipWidth);
        collider.m_X = xform();
        // The box is centred halfway along the bone's x axis so that it starts at the joint: a
        // length of 0.4 puts the centre at 0.2.
        collider.m_X.t = float4{0.5f * length, 0, 0, 0};
        collider.m_X.s = float4{length, extents.y, extents.z, 1};
        const ColliderRow& row = kColliderRows[bone];
        collider.m_Type = row.type;
        collider.m_XMotionType = row.xMotion;
        collider.m_YMotionType = row.yMotion;
        collider.m_ZMotionType = row.zMotion;
        collider.m_MinLimitX = row.minLimitX;
        collider.m_MaxLimitX = row.maxLimitX;
        collider.m_MaxLimitY = row.maxLimitY;
        collider.m_MaxLimitZ = row.maxLimitZ;
    }
}
}  // namespace kelvara
