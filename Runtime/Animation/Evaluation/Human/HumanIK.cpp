/*
 * Aims joints at a look-at point, and stretches, bends and turns limbs toward their goals.
 * HumanFullBodyIK drives the pass through a FullBodyIK object, whose look-at stage uses
 * HumanAimVector, whose position stage uses LimbStretch and then TwoBoneIK, and whose rotation
 * stage ends in HumanSetGoalEnd. The solvers read positions from the global pose and leave their
 * results in the local pose. A chain must therefore be refreshed after a step changes its locals
 * and before the next step reads its globals.
 */
#include "Runtime/Animation/Evaluation/Human/HumanIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace kelvara
{
namespace
{
// Below this squared length a segment or direction has no usable direction.
constexpr float kDegenerate = 1e-12f;

float Length(Float4 v) { return std::sqrt(Dot3(v, v)); }

Float4 Position(const SkeletonPose& pose, int32_t node) { return Load(pose.m_X.Get()[node].t); }

Float4 Nlerp(Float4 a, Float4 b, float t)
{
    if (Dot(a, b) < 0)
        b = -b;
    return Normalize(a + Splat(t) * (b - a));
}

// The shortest rotation taking direction u to direction v; identity when either has no direction.
Float4 FromTo(Float4 u, Float4 v)
{
    // Checked before the divisions below, which need a length above zero. The limit is on the
    // squared length, so it means a length of about 1e-6.
    if (Dot3(u, u) < kDegenerate || Dot3(v, v) < kDegenerate)
        return Float4{0, 0, 0, 1};
    u = u / Splat(Length(u));
    v = v / Splat(Length(v));
    const Float4 axis = Cross(u, v);
    // For unit vectors, the cross product with 1 + dot as w points along the half-angle
    // quaternion: at 90 degrees the cross has length 1 and w is 1, so both normalize to 0.707.
    const float w = 1 + Dot3(u, v);
    // Near 180 degrees the cross product and w both vanish, leaving nothing to normalize, so an
    // axis has to be chosen.
    if (w < 1e-6f)
    {
        // Opposite directions: a half turn about any axis across u.
        const Float4 other = std::fabs(u[0]) < 0.9f ? Float4{1, 0, 0, 0} : Float4{0, 1, 0, 0};
        // The helper axis must not be parallel to u or this cross product would be zero: for u =
        // (1, 0, 0) the y axis is taken, giving a half turn about z.
        const Float4 across = Normalize(Cross(u, other));
        return Float4{across[0], across[1], across[2], 0};
    }
    return Normalize(Float4{axis[0], axis[1], axis[2], w});
}

void Refresh(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t top, int32_t end)
{
    SkeletonPoseComputeGlobalChain(skeleton, local, global, end, top);
}

constexpr float kDegreesToRadians = 0.0174532924f;

float Clamp01(float w) { return std::clamp(w, 0.0f, 1.0f); }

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
    // Uses the global rotation as last refreshed or aimed, so the answer is only as current as
    // that node's entry in m_Global.
    float4 AxesRotation(int32_t node) { return HumanGetAxesRotation(m_Human, node, Global(node).q); }
    // The eyes' midpoint through the head's global transform, or the head when an eye is unmapped.
    Float4 EyesOrigin();
    void Aim(int32_t joint, float weight, const Float4& origin, const float4& frame, const float4& axis);

    const Human& m_Human;
    const Skeleton& m_Skeleton;
    SkeletonPose& m_Local;
    SkeletonPose& m_Global;
    SkeletonPose& m_Scratch;
    float4 m_Target;
};

Float4 FullBodyIK::EyesOrigin()
{
    const xform& head = Global(Node(kHead));
    const int32_t left = Node(kLeftEye), right = Node(kRightEye);
    if (left == -1 || right == -1)
        return Load(head.t);
    const xform* reference = m_Human.m_SkeletonPose->m_X.Get();
    const Float4 middle = (Load(reference[left].t) + Load(reference[right].t)) * Splat(0.5f);
    // Scale, then rotate, then translate: the same order in which the head's transform carries a
    // point of its own space.
    return Load(head.t) + Rotate(Load(head.q), Load(head.s) * middle);
}

void FullBodyIK::Aim(int32_t joint, float weight, const Float4& origin, const float4& frame, const float4& axis)
{
    float4 turn;
    HumanAimVector(turn, Global(joint), ToFloat4(origin), frame, axis, m_Target, float4{weight, weight, weight, weight});
    // The turn is a rotation in global space, so it multiplies from the left; on the right it
    // would act in the joint's own frame.
    Store(Global(joint).q, Normalize(Multiply(Load(turn), Load(Global(joint).q))));
    SkeletonPoseComputeLocalChainQ(m_Skeleton, m_Global, m_Local, joint, joint);
}

void FullBodyIK::LookAt(const HumanPose& pose)
{
    // The lanes of the weight are x for the clamp, y for the body, z for the head and w for the
    // eyes.
    const float clamp = Clamp01(pose.m_LookAtWeight.x), body = Clamp01(pose.m_LookAtWeight.y);
    const float head = Clamp01(pose.m_LookAtWeight.z), eyes = Clamp01(pose.m_LookAtWeight.w);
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
        const float k0 = std::cos((1 - clamp) * 180 * kDegreesToRadians * 0.5f);
        if (q[3] < k0)
        {
            // A target directly behind gives q[3] 0 and k 1, so the turn becomes identity and the
            // target is moved straight ahead at its old distance.
            const float k = (k0 - q[3]) / k0;
            const Float4 clamped{q[0] * (1 - k), q[1] * (1 - k), q[2] * (1 - k), k0 + k * (1 - k0)};
            Store(m_Target, origin + RotateUnnormalized(clamped, forward * Splat(distance)));
        }
    }
    if (body > 0)
    {
        // With a chest the spine takes half the body weight and the chest then works on what is
        // left; without one the spine takes the whole weight.
        Aim(spine, chest != -1 ? body / 2 : body, Load(Global(headNode).t), AxesRotation(headNode), up);
        if (chest != -1)
        {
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
            // Turning the head also moves the eyes, so the origin is taken anew in each pass. The
            // weight is squared: a head weight of 0.5 gives 0.25 per pass.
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
            // The origin is the eye joint itself, so only its direction matters. HumanAimVector
            // negates the axis, so the eye looks along positive x of its axes frame.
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
    // The look-at may have turned the spine above an arm, so the globals are rebuilt from the hips
    // down before the end's position is read.
    Refresh(Node(kHips), end);
    const Float4 e = Load(Global(end).t);
    const Float4 stretchTarget = e + Splat(w) * (Load(target.m_X.t) - e);
    // Goals numbered below kLeftHandGoal use the leg stretch and the rest the arm stretch, so this
    // test depends on the order of the goal numbers.
    const float stretch = w * (goal < kLeftHandGoal ? m_Human.m_LegStretch : m_Human.m_ArmStretch);
    LimbStretch(top, middle, end, ToFloat4(stretchTarget), stretch, m_Local, m_Global);
    // LimbStretch changes only local translations; TwoBoneIK measures the segments from the
    // globals.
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
    const Float4 q = Nlerp(Load(AxesRotation(end)), Load(target.m_X.q), w);
    HumanSetGoalEnd(m_Human, HumanGetNodeRotation(m_Human, end, ToFloat4(q)), goal, m_Local, m_Global, m_Scratch);
}
}  // namespace

float4 HumanGetAxesRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton.Get(), node);
    // PostQ goes on the right because it is an offset in the node's own frame;
    // HumanGetNodeRotation cancels it with the conjugate on the same side. Without axes q is
    // returned as given, not normalized.
    return axes ? ToFloat4(Normalize(Multiply(Load(q), Load(axes->m_PostQ)))) : q;
}

float4 HumanGetNodeRotation(const Human& human, int32_t node, const float4& q)
{
    const Axes* axes = GetNodeAxes(*human.m_Skeleton.Get(), node);
    return axes ? ToFloat4(Normalize(Multiply(Load(q), Conjugate(Load(axes->m_PostQ))))) : q;
}

void HumanAimVector(float4& result, const xform& joint, const float4& origin, const float4& lookFrame,
                    const float4& lookAxis, const float4& target, const float4& weight)
{
    const Float4 o = Load(origin), t = Load(target), j = Load(joint.t);
    // The look point lies as far from the origin as the target does. With the origin at 0, an
    // identity frame, axis (0, 1, 0) and a target at (0, 0, 2), it is (0, -2, 0). Measuring both
    // points from the joint allows for an origin that sits away from it, as the eyes do from the
    // neck.
    const Float4 look = o - Splat(Length(t - o)) * Rotate(Load(lookFrame), Load(lookAxis));
    const Float4 q = FromTo(look - j, t - j);
    const float w = weight.z;
    // Scaling only the vector part multiplies the tangent of the half angle, not the angle: a 90
    // degree turn at weight 0.5 becomes about 53 degrees.
    Store(result, Normalize(Float4{q[0] * w, q[1] * w, q[2] * w, q[3]}));
}

void LimbStretch(int32_t top, int32_t middle, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global)
{
    const Float4 t = Position(global, top), m = Position(global, middle), e = Position(global, end);
    const float length = Length(m - t) + Length(e - m);
    // A stretch of 0 would also make the division for reach below 0 / 0 or worse, so it must leave
    // here.
    if (length <= 0 || stretch <= 0)
        return;
    const float ratio = Length(Load(target) - t) / length;
    if (ratio <= 1 - stretch)
        return;
    // Reach runs from 0 at 1 - stretch to 1 at 1 + stretch, and squaring it makes the stretch set
    // in gently. With stretch 0.1, a ratio of 1.0 gives reach 0.5 and a factor of 1.025; a ratio
    // of 1.1 gives the full factor of 1.1.
    const float reach = std::clamp((ratio - (1 - stretch)) / (2 * stretch), 0.0f, 1.0f);
    const Float4 factor = Splat(1 + stretch * reach * reach);
    xform* x = local.m_X.Get();
    Store(x[middle].t, Load(x[middle].t) * factor);
    Store(x[end].t, Load(x[end].t) * factor);
}

void TwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& goal, float weight,
               SkeletonPose& local, SkeletonPose& global)
{
    const float w = std::clamp(weight, 0.0f, 1.0f);
    xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    const Float4 t0 = Position(global, top), m0 = Position(global, middle), e0 = Position(global, end);
    // A zero-length segment has no direction to bend or aim.
    if (Dot3(m0 - t0, m0 - t0) < kDegenerate || Dot3(e0 - m0, e0 - m0) < kDegenerate)
        return;
    // Taken before the bend hint changes the middle joint, so that the weights below blend from
    // the incoming pose.
    const Float4 savedTop = Load(l[top].q), savedMiddle = Load(l[middle].q);

    // Bend hint: no side muscle, and 90 % of the bend.
    float4 muscles;
    SkeletonGetMuscles(muscles, skeleton, local, middle);
    // Scaling the bend makes the solve start from a cleaner hinge pose: muscles (0.2, 0.3, 0.8)
    // become (0.2, 0, 0.72). The refresh that follows makes the measured positions match it.
    Store(muscles, Load(muscles) * Float4{1, 0, 0.9f, 0});
    SkeletonSetMuscles(skeleton, local, muscles, middle);
    Refresh(skeleton, local, global, top, end);

    const Float4 p = Load(goal);
    const Float4 t = Position(global, top), m = Position(global, middle), e = Position(global, end);
    const float a = Length(m - t), b = Length(e - m), c = Length(e - t), d = Length(p - t);
    const float alpha = std::acos(std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0f, 1.0f));
    // Law of cosines: alpha is the present angle at the middle joint and beta the one that puts
    // the end at distance d. With a and b 1, c 1.732 and d 1 they are 120 and 60 degrees. A goal
    // out of reach takes the cosine below -1; the clamp makes beta 180 degrees, a straight limb.
    const float beta = std::acos(std::clamp((a * a + b * b - d * d) / (2 * a * b), -1.0f, 1.0f));
    const float theta = alpha - beta;
    const Float4 middleQ = Load(g[middle].q);
    Float4 n = Cross(m - t, e - m);
    // A straight limb bends about the middle bone's own z axis.
    n = Dot3(n, n) < kDegenerate ? Rotate(middleQ, Float4{0, 0, 1, 0}) : n / Splat(Length(n));
    // Positive theta folds the limb further and negative theta opens it. A quaternion holds half
    // the angle, so a theta of 60 degrees uses the sine and cosine of 30.
    const float h = theta / 2;
    Store(g[middle].q, Normalize(Multiply(Float4{n[0] * std::sin(h), n[1] * std::sin(h), n[2] * std::sin(h), std::cos(h)},
                                          middleQ)));
    SkeletonPoseComputeLocalChainQ(skeleton, global, local, middle, middle);
    // The weight works on the local rotation, so at 0 the middle joint returns to its rotation
    // from before the hint.
    Store(l[middle].q, Nlerp(savedMiddle, Load(l[middle].q), w));
    Refresh(skeleton, local, global, top, end);

    // Bending sets the distance to the end; this turn about the top sets its direction. It needs
    // the refresh above, since the weighted bend decides where the end now lies.
    const Float4 aim = FromTo(Position(global, end) - Position(global, top), p - Position(global, top));
    Store(g[top].q, Normalize(Multiply(aim, Load(g[top].q))));
    SkeletonPoseComputeLocalChainQ(skeleton, global, local, top, top);
    // The top joint moves to its aim much sooner than the middle joint bends: at weight 0.5 only
    // 0.0625 of the old rotation is kept, at 1 none and at 0 all of it.
    const float keep = (1 - w) * (1 - w) * (1 - w) * (1 - w);
    Store(l[top].q, Nlerp(Load(l[top].q), savedTop, keep));
    Refresh(skeleton, local, global, top, end);
}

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
    // Removing the parent's global rotation from q gives the local one. A stale parent global
    // would put the error straight into the end bone.
    Store(l[node].q, Normalize(Multiply(Conjugate(parentQ), Load(q))));
    HumanTwistGoalChain(human, local, scratch, chain[2], chain[0]);
    // The refresh starts at the middle bone because the twist step may change its rotation as well
    // as the end's.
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
    // Runs after all the position goals because RotationGoal computes local rotations against the
    // parents those solves leave behind.
    for (int goal = 0; goal < HumanPose::kGoalCount; ++goal)
        ik.RotationGoal(goal, pose.m_GoalArray[goal]);
}
}  // namespace kelvara
