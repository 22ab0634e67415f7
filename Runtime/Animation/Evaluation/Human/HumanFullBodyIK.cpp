/*
 * Turns look-at and limb goals into joint rotations and small stretches, working in place on a
 * local pose and its global pose. HumanFullBodyIK builds one FullBodyIK over the caller's poses
 * and runs the look-at, then the position goals, then the rotation goals, because a later stage
 * reads parents that an earlier one moved. A look-at turn is made on a joint's global rotation and
 * carried back to its local one, so the globals below that joint are stale until its chain is
 * refreshed. HumanSetGoalEnd does the last stage's writing: the end bone's local rotation, the
 * twist, then the globals.
 */
#include "Runtime/Animation/Evaluation/Human/HumanFullBodyIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
constexpr float kDegreesToRadians = 0.0174532924f;

float Clamp01(float w) { return std::clamp(w, 0.0f, 1.0f); }

Float4 Nlerp(Float4 a, Float4 b, float t)
{
    // q and -q are the same rotation; flipping b picks the nearer of the two, so the blend takes
    // the short way round and the sum cannot cancel out before Normalize.
    if (Dot(a, b) < 0)
        b = -b;
    return Normalize(a + Splat(t) * (b - a));
}

// The shortest arc; identity when either direction is missing.
Float4 FromTo(Float4 u, Float4 v)
{
    const Float4 axis = Cross(u, v);
    // Adding the product of the lengths to the dot product gives the half-angle quaternion without
    // trigonometry: perpendicular unit vectors give a cross of length 1 and a w of 1, which
    // normalizes to a 90 degree turn.
    const Float4 q{axis[0], axis[1], axis[2], Dot3(u, v) + std::sqrt(Dot3(u, u) * Dot3(v, v))};
    return Dot(q, q) > 0 ? Normalize(q) : Float4{0, 0, 0, 1};
}

// rot(q, v) for a quaternion that need not be unit.
Float4 RotateUnnormalized(Float4 q, Float4 v)
{
    const Float4 u{q[0], q[1], q[2], 0};
    return v * Splat(2 * q[3] * q[3] - 1) + Splat(2 * Dot3(u, v)) * u + Splat(2 * q[3]) * Cross(u, v);
}

class FullBodyIK
{
public:
    FullBodyIK(const Human& human, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
        : m_Human(human), m_Skeleton(*human.m_Skeleton.Get()), m_Local(local), m_Global(global), m_Scratch(scratch)
    {
    }

    void LookAt(const HumanPose& pose);
    void PositionGoal(int goal, const HumanGoal& target);
    void RotationGoal(int goal, const HumanGoal& target);

private:
    int32_t Node(int bone) const { return m_Human.m_HumanBoneIndex[bone]; }
    xform& Global(int32_t node) { return m_Global.m_X.Get()[node]; }
    // The globals from top down to end; top's parent must be current.
    void Refresh(int32_t top, int32_t end) { SkeletonPoseComputeGlobalChain(m_Skeleton, m_Local, m_Global, end, top); }
    float4 AxesRotation(int32_t node) { return HumanGetAxesRotation(m_Human, node, Global(node).q); }
    // The eyes' midpoint through the head's global transform, or the head when an eye is unmapped.
    Float4 EyesOrigin();
    void Aim(int32_t joint, float weight, const Float4& origin, const float4& frame, const float4& axis);

    const Human& m_Human;
    const Skeleton& m_Skeleton;
    SkeletonPose& m_Local;
    SkeletonPose& m_Global;
    SkeletonPose& m_Scratch;
    // Set by LookAt, where the clamp may pull it in, and read by the Aim calls that follow; the
    // clamp must therefore run before the first joint is aimed.
    float4 m_Target;
};

Float4 FullBodyIK::EyesOrigin()
{
    const xform& head = Global(Node(kHead));
    const int32_t left = Node(kLeftEye), right = Node(kRightEye);
    if (left == -1 || right == -1)
        return Load(head.t);
    // The eye offsets come from the human's own stored pose, not the animated one, and are taken
    // as offsets in the head's space, so eye animation does not move the origin.
    const xform* reference = m_Human.m_SkeletonPose->m_X.Get();
    const Float4 middle = (Load(reference[left].t) + Load(reference[right].t)) * Splat(0.5f);
    return Load(head.t) + Rotate(Load(head.q), Load(head.s) * middle);
}

void FullBodyIK::Aim(int32_t joint, float weight, const Float4& origin, const float4& frame, const float4& axis)
{
    float4 turn;
    HumanAimVector(turn, Global(joint), ToFloat4(origin), frame, axis, m_Target, float4{weight, weight, weight, weight});
    Store(Global(joint).q, Normalize(Multiply(Load(turn), Load(Global(joint).q))));
    // The turn was applied to the global rotation, so the local one is rebuilt from it here. Nodes
    // below the joint keep their old globals until the caller refreshes them.
    SkeletonPoseComputeLocalChainQ(m_Skeleton, m_Global, m_Local, joint, joint);
}

void FullBodyIK::LookAt(const HumanPose& pose)
{
    const float clamp = Clamp01(pose.m_LookAtWeight.x), body = Clamp01(pose.m_LookAtWeight.y);
    const float head = Clamp01(pose.m_LookAtWeight.z), eyes = Clamp01(pose.m_LookAtWeight.w);
    // The face looks along the negative y axis of the head's axes frame. The positive axis is
    // passed to Aim because HumanAimVector does the negating.
    const float4 up{0, 1, 0, 0};
    const int32_t spine = Node(kSpine), chest = Node(kChest), neck = Node(kNeck), headNode = Node(kHead);
    m_Target = pose.m_LookAtPosition;
    if (clamp > 0)
    {
        // The target is kept within a cone ahead of the face that narrows as the clamp grows.
        const Float4 origin = EyesOrigin();
        const Float4 forward = -Rotate(Load(AxesRotation(headNode)), Load(up));
        const Float4 toTarget = Load(m_Target) - origin;
        const float distance = std::sqrt(Dot3(toTarget, toTarget));
        Float4 q = FromTo(forward, toTarget);
        if (q[3] < 0)
            q = -q;
        // q[3] is the cosine of half the angle to the target, so the limit is halved too: a clamp
        // of 0.5 allows 90 degrees, and k0 is cos 45, about 0.707.
        const float k0 = std::cos((1 - clamp) * 180 * kDegreesToRadians * 0.5f);
        if (q[3] < k0)
        {
            // k is 0 at the limit and nears 1 as q[3] falls to 0, fading the turn back toward
            // straight ahead instead of stopping it at the edge. With k0 0.707 and q[3] 0.354, k
            // is 0.5: the vector part is halved and w becomes about 0.854. As q[3] is not negative
            // here, k0 is above 0 and can be divided by.
            const float k = (k0 - q[3]) / k0;
            const Float4 clamped{q[0] * (1 - k), q[1] * (1 - k), q[2] * (1 - k), k0 + k * (1 - k0)};
            Store(m_Target, origin + RotateUnnormalized(clamped, forward * Splat(distance)));
        }
    }
    if (body > 0)
    {
        Aim(spine, chest != -1 ? body / 2 : body, Load(Global(headNode).t), AxesRotation(headNode), up);
        if (chest != -1)
        {
            // The spine's turn has moved the chest and head; without this the chest would be aimed
            // from their old places.
            Refresh(spine, headNode);
            Aim(chest, body, Load(Global(headNode).t), AxesRotation(headNode), up);
        }
    }
    if (head > 0)
    {
        Refresh(spine, headNode);
        if (neck != -1)
            Aim(neck, head / 2, EyesOrigin(), AxesRotation(headNode), up);
        // The head's global rotation is still the one from before the neck turned; each pass moves
        // its position with the neck but keeps that rotation's aim.
        for (int pass = 0; pass < 3; ++pass)
        {
            Aim(headNode, head * head, EyesOrigin(), AxesRotation(headNode), up);
            SkeletonPoseComputeGlobalChain(m_Skeleton, m_Local, m_Global, headNode, headNode);
        }
    }
    if (eyes > 0)
        for (int bone : {kLeftEye, kRightEye})
        {
            const int32_t eye = Node(bone);
            if (eye == -1)
                continue;
            Refresh(spine, eye);
            Aim(eye, eyes, Load(Global(eye).t), AxesRotation(eye), float4{-1, 0, 0, 0});
        }
}

void FullBodyIK::PositionGoal(int goal, const HumanGoal& target)
{
    const float w = Clamp01(target.m_WeightT);
    const int32_t* chain = GetHumanGoalChain(goal);
    const int32_t top = Node(chain[1]), middle = Node(chain[2]), end = Node(chain[3]);
    if (w <= 0 || top == -1 || middle == -1 || end == -1)
        return;
    Refresh(Node(kHips), end);
    const Float4 e = Load(Global(end).t);
    // The stretch sees only the weighted part of the way to the goal, while TwoBoneIK gets the
    // full goal because it applies the weight itself.
    const Float4 stretchTarget = e + Splat(w) * (Load(target.m_X.t) - e);
    const float stretch = w * (goal < kLeftHandGoal ? m_Human.m_LegStretch : m_Human.m_ArmStretch);
    LimbStretch(top, middle, end, ToFloat4(stretchTarget), stretch, m_Local, m_Global);
    Refresh(top, end);
    TwoBoneIK(m_Skeleton, top, middle, end, target.m_X.t, w, m_Local, m_Global);
}

void FullBodyIK::RotationGoal(int goal, const HumanGoal& target)
{
    const float w = Clamp01(target.m_WeightR);
    const int32_t end = Node(GetHumanGoalChain(goal)[3]);
    if (w <= 0 || end == -1)
        return;
    Refresh(Node(kHips), end);
    // The goal rotation is given in the axes frame, so the blend is done there and the result is
    // turned back into a node rotation afterwards.
    const Float4 q = Nlerp(Load(AxesRotation(end)), Load(target.m_X.q), w);
    HumanSetGoalEnd(m_Human, HumanGetNodeRotation(m_Human, end, ToFloat4(q)), goal, m_Local, m_Global, m_Scratch);
}
}  // namespace

void HumanSetGoalEnd(const Human& human, const float4& q, int goal, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t* chain = GetHumanGoalChain(goal);
    const int32_t node = human.m_HumanBoneIndex[chain[0]], middle = human.m_HumanBoneIndex[chain[2]];
    if (node == -1)
        return;
    const int32_t parent = skeleton.m_Node.Get()[node].m_ParentId;
    xform* l = local.m_X.Get();
    const Float4 parentQ = parent == -1 ? Float4{0, 0, 0, 1} : Load(global.m_X.Get()[parent].q);
    Store(l[node].q, Normalize(Multiply(Conjugate(parentQ), Load(q))));
    HumanTwistGoalChain(human, local, scratch, chain[2], chain[0]);
    SkeletonPoseComputeGlobalChain(skeleton, local, global, node, middle != -1 ? middle : node);
}

void HumanFullBodyIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                     SkeletonPose& scratch)
{
    FullBodyIK ik(human, local, global, scratch);
    const float4& look = pose.m_LookAtWeight;
    if (look.x > 0 || look.y > 0 || look.z > 0 || look.w > 0)
        ik.LookAt(pose);
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
        ik.PositionGoal(goal, pose.m_GoalArray[goal]);
    // Kept apart from the loop above: an end bone's rotation is stored relative to its parent, so
    // a limb solved afterwards would swing the bone off its goal rotation.
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
        ik.RotationGoal(goal, pose.m_GoalArray[goal]);
}
}  // namespace kelvara
