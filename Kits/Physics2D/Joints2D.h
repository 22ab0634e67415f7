#pragma once
// The joints of the engine's 2D physics on the library's own. Springs are 2.4's distance joints
// with a stiffness and damping derived from a frequency and damping ratio for the bodies' masses
// (the derivation the library left to its users), ropes are distance joints free to shorten, and
// hinges and sliders are the library's revolute and prismatic joints.
//
// As the kit's other entries: what the library asserts on (a joint of a body with itself, a locked
// world, a non-finite value, limits out of order) is refused or ordered before the library sees it.

#include <string>

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

namespace Physics2DKit
{
// The anchors are world points. A frequency of 0 holds the length rigidly.
b2DistanceJoint* CreateSpring(b2World& world, b2Body& bodyA, b2Body& bodyB, const b2Vec2& anchorA,
                              const b2Vec2& anchorB, float length, float frequency, float dampingRatio,
                              bool collideConnected, std::string& problem);
// The stiffness and damping again from the bodies' masses now; wanted whenever either changes.
void UpdateSpring(b2DistanceJoint& joint, float frequency, float dampingRatio);
// A live spring's length, frequency and damping ratio, rigid again at frequency 0; values as
// CreateSpring takes them (not checked again).
void SetSpring(b2DistanceJoint& joint, float length, float frequency, float dampingRatio);
// The anchors at most the length apart and free to come closer, down to the library's floor.
b2DistanceJoint* CreateRope(b2World& world, b2Body& bodyA, b2Body& bodyB, const b2Vec2& anchorA,
                            const b2Vec2& anchorB, float length, bool collideConnected, std::string& problem);
// The definition's limits are handed over as (smaller, larger).
b2RevoluteJoint* CreateRevolute(b2World& world, const b2RevoluteJointDef& def, std::string& problem);
b2PrismaticJoint* CreatePrismatic(b2World& world, const b2PrismaticJointDef& def, std::string& problem);
// Either order; the library gets (smaller, larger).
bool SetLimits(b2RevoluteJoint& joint, float a, float b, std::string& problem);
bool SetLimits(b2PrismaticJoint& joint, float a, float b, std::string& problem);
bool DestroyJoint(b2World& world, b2Joint& joint, std::string& problem);
}  // namespace Physics2DKit
