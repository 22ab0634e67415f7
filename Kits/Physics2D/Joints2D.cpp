/*
 * Makes, tunes and destroys Box2D joints, turning down bad input with a message before the library
 * can assert on it. A creator runs its checks first and touches the world once they pass; a
 * refusal returns nullptr or false with the reason in `problem`, which success leaves as it was.
 * Springs and ropes both start from MakeDistance, which yields a rigid distance joint that is then
 * loosened. Hinges and sliders work on a corrected copy of the caller's definition. No state is
 * kept here: the world owns the joints.
 */
#include "Kits/Physics2D/Joints2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <box2d/b2_common.h>

#include "Kits/Physics2D/Physics2DKit.h"

namespace Physics2DKit
{
namespace
{
// Returns false so that a check can end in `return Refuse(...)`. Functions that return a pointer
// put the call before a comma and nullptr.
bool Refuse(std::string& problem, const std::string& text)
{
    problem = text;
    return false;
}

std::string Number(const char* what, double value)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s %g", what, value);
    return buffer;
}

// The message is built only on failure, since || stops at a finite value.
bool CheckFinite(float value, const char* what, std::string& problem)
{
    return std::isfinite(value) || Refuse(problem, Number(what, value) + " is not finite");
}

// The bound is inclusive and taken per axis. Local anchors and the slider's axis pass through it
// as well as world points.
bool CheckReach(const b2Vec2& point, const char* what, std::string& problem)
{
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::fabs(point.x) <= kMaximumCoordinate &&
        std::fabs(point.y) <= kMaximumCoordinate)
        return true;
    return Refuse(problem, std::string(what) + " is not finite or beyond the world's reach");
}

// What every joint needs before the library makes it.
bool CheckBodies(const b2World& world, const b2Body* bodyA, const b2Body* bodyB, std::string& problem)
{
    if (world.IsLocked())
        return Refuse(problem, "the 2D physics world is stepping or reporting and cannot change now");
    // Can fail only for hinges and sliders, whose definitions carry pointers; MakeDistance passes
    // the addresses of references.
    if (!bodyA || !bodyB)
        return Refuse(problem, "a joint needs two bodies");
    if (bodyA == bodyB)
        return Refuse(problem, "a joint cannot connect a body to itself");
    return true;
}

// Initialize turns the world anchors into each body's local frame, so the bodies must already
// stand where the joint is meant to hold them.
b2DistanceJoint* MakeDistance(b2World& world, b2Body& bodyA, b2Body& bodyB, const b2Vec2& anchorA,
                              const b2Vec2& anchorB, float length, bool collideConnected, std::string& problem)
{
    if (!CheckBodies(world, &bodyA, &bodyB, problem) || !CheckReach(anchorA, "the first anchor", problem) ||
        !CheckReach(anchorB, "the second anchor", problem) || !CheckFinite(length, "the length", problem))
        return nullptr;
    if (length < 0.0f || length > kMaximumCoordinate)
        return Refuse(problem, Number("the length", length) + " is out of range"), nullptr;
    b2DistanceJointDef def;
    def.Initialize(&bodyA, &bodyB, anchorA, anchorB);
    // Initialize has just set the lengths to the anchors' present distance, so these assignments
    // must follow it. Anchors 3 apart with a length of 2 make a joint that pulls them together to
    // 2.
    def.length = length;
    def.minLength = length;
    def.maxLength = length;
    def.collideConnected = collideConnected;
    return static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
}
}  // namespace

b2DistanceJoint* CreateSpring(b2World& world, b2Body& bodyA, b2Body& bodyB, const b2Vec2& anchorA,
                              const b2Vec2& anchorB, float length, float frequency, float dampingRatio,
                              bool collideConnected, std::string& problem)
{
    if (!CheckFinite(frequency, "the frequency", problem) || !CheckFinite(dampingRatio, "the damping ratio", problem))
        return nullptr;
    if (frequency < 0.0f || dampingRatio < 0.0f)
        return Refuse(problem, "the frequency and the damping ratio cannot be negative"), nullptr;
    // The frequency and damping ratio are checked before this call because SetSpring cannot
    // refuse: a failure found later would leave a joint already in the world.
    b2DistanceJoint* joint = MakeDistance(world, bodyA, bodyB, anchorA, anchorB, length, collideConnected, problem);
    if (joint)
        SetSpring(*joint, length, frequency, dampingRatio);
    return joint;
}

void SetSpring(b2DistanceJoint& joint, float length, float frequency, float dampingRatio)
{
    // The library keeps minimum <= maximum as each is set: the maximum opens first.
    joint.SetLength(length);
    // Without this, a joint rigid at 2 and set to 5 would have its new minimum clamped to the old
    // maximum of 2. Opened first, the minimum reaches 5 and the maximum then comes down to meet
    // it.
    joint.SetMaxLength(b2_maxFloat);
    if (frequency > 0.0f)
    {
        // A spring stretches both ways about its length.
        joint.SetMinLength(0.0f);
        UpdateSpring(joint, frequency, dampingRatio);
        return;
    }
    // Equal minimum and maximum make the joint rigid. The stiffness and damping are cleared so
    // that nothing remains of an earlier spring.
    joint.SetMinLength(length);
    joint.SetMaxLength(length);
    joint.SetStiffness(0.0f);
    joint.SetDamping(0.0f);
}

// Leaves the length and its limits alone, so it suits a joint that SetSpring has already opened; a
// rigid one would stay rigid.
void UpdateSpring(b2DistanceJoint& joint, float frequency, float dampingRatio)
{
    if (frequency <= 0.0f)
        return;
    float stiffness = 0.0f, damping = 0.0f;
    // Uses the two bodies' reduced mass. Masses of 2 and 2 give 1; at a frequency of 1 and a ratio
    // of 0.5 the stiffness is (2 pi)^2, about 39.5, and the damping 2 * 0.5 * 2 pi, about 6.28.
    b2LinearStiffness(stiffness, damping, frequency, dampingRatio, joint.GetBodyA(), joint.GetBodyB());
    joint.SetStiffness(stiffness);
    joint.SetDamping(damping);
}

b2DistanceJoint* CreateRope(b2World& world, b2Body& bodyA, b2Body& bodyB, const b2Vec2& anchorA,
                            const b2Vec2& anchorB, float length, bool collideConnected, std::string& problem)
{
    b2DistanceJoint* joint = MakeDistance(world, bodyA, bodyB, anchorA, anchorB, length, collideConnected, problem);
    // The definition's stiffness stays at its default of 0, so between the lowered minimum and the
    // maximum the joint applies no force, and it pulls only at full length.
    if (joint)
        joint->SetMinLength(0.0f);
    return joint;
}

b2RevoluteJoint* CreateRevolute(b2World& world, const b2RevoluteJointDef& original, std::string& problem)
{
    if (!CheckBodies(world, original.bodyA, original.bodyB, problem) ||
        !CheckReach(original.localAnchorA, "the first anchor", problem) ||
        !CheckReach(original.localAnchorB, "the second anchor", problem) ||
        !CheckFinite(original.referenceAngle, "the reference angle", problem) ||
        !CheckFinite(original.lowerAngle, "the lower limit", problem) ||
        !CheckFinite(original.upperAngle, "the upper limit", problem) ||
        !CheckFinite(original.motorSpeed, "the motor speed", problem) ||
        !CheckFinite(original.maxMotorTorque, "the motor torque", problem))
        return nullptr;
    b2RevoluteJointDef def = original;
    // Both lines read the original: taking the maximum from the already changed copy would lose a
    // value. Limits of (1.5, -0.5) become (-0.5, 1.5).
    def.lowerAngle = std::min(original.lowerAngle, original.upperAngle);
    def.upperAngle = std::max(original.lowerAngle, original.upperAngle);
    return static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
}

b2PrismaticJoint* CreatePrismatic(b2World& world, const b2PrismaticJointDef& original, std::string& problem)
{
    const b2Vec2& axis = original.localAxisA;
    if (!CheckBodies(world, original.bodyA, original.bodyB, problem) ||
        !CheckReach(original.localAnchorA, "the first anchor", problem) ||
        !CheckReach(original.localAnchorB, "the second anchor", problem) ||
        !CheckFinite(original.referenceAngle, "the reference angle", problem) ||
        !CheckFinite(original.lowerTranslation, "the lower limit", problem) ||
        !CheckFinite(original.upperTranslation, "the upper limit", problem) ||
        !CheckFinite(original.motorSpeed, "the motor speed", problem) ||
        !CheckFinite(original.maxMotorForce, "the motor force", problem) || !CheckReach(axis, "the axis", problem))
        return nullptr;
    // CheckReach lets (0, 0) through, and such an axis gives no direction to slide along.
    if (!(axis.LengthSquared() > 0.0f))
        return Refuse(problem, "the slider's axis has no length"), nullptr;
    b2PrismaticJointDef def = original;
    // Just the copy is scaled, so the caller's definition keeps its axis: (3, 4) goes to the
    // library as (0.6, 0.8).
    def.localAxisA.Normalize();
    def.lowerTranslation = std::min(original.lowerTranslation, original.upperTranslation);
    def.upperTranslation = std::max(original.lowerTranslation, original.upperTranslation);
    return static_cast<b2PrismaticJoint*>(world.CreateJoint(&def));
}

bool SetLimits(b2RevoluteJoint& joint, float a, float b, std::string& problem)
{
    // Both values are tested before the joint is touched, so a refusal keeps the old limits.
    // Whether limits are enabled is not changed here.
    if (!CheckFinite(a, "the limit", problem) || !CheckFinite(b, "the limit", problem))
        return false;
    joint.SetLimits(std::min(a, b), std::max(a, b));
    return true;
}

bool SetLimits(b2PrismaticJoint& joint, float a, float b, std::string& problem)
{
    if (!CheckFinite(a, "the limit", problem) || !CheckFinite(b, "the limit", problem))
        return false;
    joint.SetLimits(std::min(a, b), std::max(a, b));
    return true;
}

// The joint must belong to this world, which is not tested. After success the reference and any
// pointer to the joint are dead.
bool DestroyJoint(b2World& world, b2Joint& joint, std::string& problem)
{
    if (world.IsLocked())
        return Refuse(problem, "the 2D physics world is stepping or reporting and cannot change now");
    world.DestroyJoint(&joint);
    return true;
}
}  // namespace Physics2DKit
