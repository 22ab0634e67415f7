/*
 * Builds levels with 2D bodies, colliders, joints, a material and the physics settings, then loads
 * them and compares each with its description. Components are found in "mainData" by the path IDs
 * given in the JSON; the settings have none there and are searched for. References between objects
 * are checked by instance ID. Some checks read fields the description leaves out, to show that
 * defaults survive the writing.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

using nlohmann::json;

namespace
{
// A crate with a bouncy box and a trigger circle on a 2D body, an edge ramp, and the 2D settings
// with the material as their default, each through its stored form.
TEST_F(ContentTest, TwoDimensionalBodiesCollidersMaterialsAndSettingsAreWritten)
{
    json description = MinimalDescription();
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "PhysicsMaterial2D", "id": "bouncy", "pathID": 2,
         "fields": {"m_Name": "Bouncy", "friction": 0.2, "bounciness": 0.8}}
    ])");
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Crate", "components": [
            {"class": "Rigidbody2D", "pathID": 40,
             "fields": {"m_Mass": 3, "m_GravityScale": 0.5, "m_FixedAngle": true, "m_Interpolate": 1,
                        "m_SleepingMode": 2}},
            {"class": "BoxCollider2D", "pathID": 41,
             "fields": {"m_Material": {"ref": "bouncy"}, "m_Size": [2, 1], "m_Center": [0, 0.5]}},
            {"class": "CircleCollider2D", "pathID": 42, "fields": {"m_Radius": 0.25, "m_IsTrigger": true}}]},
        {"name": "Ramp", "components": [
            {"class": "EdgeCollider2D", "pathID": 43, "fields": {"m_Points": [[0, 0], [2, 1], [4, 1]]}}]}
    ])");
    // One 32-bit mask per layer, with a set bit for each layer it collides with. Row 3 lacks bit 5
    // (0xFFFFFFDF) and row 5 lacks bit 3 (0xFFFFFFF7), so the pair is switched off from both sides
    // and the matrix stays symmetric.
    json matrix = json::array();
    for (int i = 0; i < 32; ++i)
        matrix.push_back(i == 3 ? 0xFFFFFFFFu & ~(1u << 5) : i == 5 ? 0xFFFFFFFFu & ~(1u << 3) : 0xFFFFFFFFu);
    // In these nested braces {0, -5} becomes a JSON array, while {{"ref", "bouncy"}}, a list of
    // pairs that start with a string, becomes the object {"ref": "bouncy"}.
    description["managers"]["Physics2DSettings"] = {
        {"m_Gravity", {0, -5}},           {"m_DefaultMaterial", {{"ref", "bouncy"}}},
        {"m_VelocityIterations", 6},      {"m_RaycastsHitTriggers", false},
        {"m_LayerCollisionMatrix", matrix}};
    ASSERT_TRUE(Build(description));

    PhysicsMaterial2D* bouncy = CheckedObjectCast<PhysicsMaterial2D>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, bouncy);
    EXPECT_STREQ("Bouncy", bouncy->GetName());
    EXPECT_FLOAT_EQ(0.2f, bouncy->GetFriction());
    EXPECT_FLOAT_EQ(0.8f, bouncy->GetBounciness());
    Rigidbody2D* body = CheckedObjectCast<Rigidbody2D>(Load("mainData", 40));
    ASSERT_NE(nullptr, body);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
    EXPECT_FLOAT_EQ(0.5f, body->GetGravityScale());
    EXPECT_TRUE(body->GetFixedAngle());
    // The description stores enum fields as plain numbers: 1 for interpolation here, and 2 for the
    // sleeping mode below.
    EXPECT_EQ(Rigidbody2D::kInterpolate, body->GetInterpolation());
    EXPECT_EQ(Rigidbody2D::kStartAsleep, body->GetSleepMode());
    BoxCollider2D* box = CheckedObjectCast<BoxCollider2D>(Load("mainData", 41));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Vector2f(2, 1), box->GetSize());
    EXPECT_EQ(Vector2f(0, 0.5f), box->GetCenter());
    // The collider in "mainData" must refer to the very material loaded from the assets file.
    EXPECT_EQ(bouncy->GetInstanceID(), box->GetMaterial().GetInstanceID());
    CircleCollider2D* circle = CheckedObjectCast<CircleCollider2D>(Load("mainData", 42));
    ASSERT_NE(nullptr, circle);
    EXPECT_FLOAT_EQ(0.25f, circle->GetRadius());
    EXPECT_TRUE(circle->GetIsTrigger());
    EdgeCollider2D* ramp = CheckedObjectCast<EdgeCollider2D>(Load("mainData", 43));
    ASSERT_NE(nullptr, ramp);
    // Guards the index into the points on the next line.
    ASSERT_EQ(3, ramp->GetPointCount());
    EXPECT_EQ(Vector2f(2, 1), ramp->GetPoints()[1]);

    // The build chooses the path ID of the settings, so the IDs below the 40 of the first
    // described component are tried until one loads as this class. The loop relies on the cast
    // giving null for the others.
    Physics2DSettings* settings = nullptr;
    for (int pathID = 1; pathID < 40 && !settings; ++pathID)
        settings = CheckedObjectCast<Physics2DSettings>(Load("mainData", pathID));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(Vector2f(0, -5), settings->GetGravity());
    EXPECT_EQ(bouncy->GetInstanceID(), settings->GetDefaultMaterial().GetInstanceID());
    EXPECT_EQ(6, settings->GetVelocityIterations());
    // Not in the description, unlike the velocity iterations, so this is the default.
    EXPECT_EQ(3, settings->GetPositionIterations());
    EXPECT_FALSE(settings->GetRaycastsHitTriggers());
    // Asked with the higher layer first, to show that the order of the pair does not matter.
    // Layers 3 and 4 still collide, so the cleared bit touched no neighbour.
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 4));
}
}  // namespace

namespace
{
// An L-shaped polygon and a pendulum's hinge to a kinematic pivot, through their stored forms.
TEST_F(ContentTest, PolygonCollidersAndJointsAreWritten)
{
    json description = MinimalDescription();
    // The polygon has two paths, the six-point L and a separate triangle. The hinge refers to the
    // pivot's body by the component's "id", not its game object's. Bodies without a path ID are
    // there for the collider and the joints and are not loaded by the test.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "L Crate", "components": [
            {"class": "Rigidbody2D"},
            {"class": "PolygonCollider2D", "pathID": 50,
             "fields": {"m_Poly": {"m_Paths": [[[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]],
                                               [[5, 5], [6, 5], [5, 6]]]}}}]},
        {"name": "Pivot", "components": [
            {"class": "Rigidbody2D", "id": "pivotBody", "pathID": 51, "fields": {"m_IsKinematic": true}}]},
        {"name": "Bob", "components": [
            {"class": "Rigidbody2D"},
            {"class": "HingeJoint2D", "pathID": 52,
             "fields": {"m_ConnectedRigidBody": {"ref": "pivotBody"}, "m_Anchor": [-2, 0], "m_CollideConnected": true,
                        "m_UseMotor": true, "m_Motor": {"m_MotorSpeed": 90, "m_MaximumMotorForce": 50},
                        "m_UseLimits": true, "m_AngleLimits": {"m_LowerAngle": 30, "m_UpperAngle": -30}}},
            {"class": "SliderJoint2D", "pathID": 53,
             "fields": {"m_Angle": 90, "m_TranslationLimits": {"m_LowerTranslation": -1, "m_UpperTranslation": 2}}},
            {"class": "SpringJoint2D", "pathID": 54, "fields": {"m_Distance": 2, "m_Frequency": 3}},
            {"class": "DistanceJoint2D", "pathID": 55, "fields": {"m_Distance": 4}}]}
    ])");
    ASSERT_TRUE(Build(description));

    PolygonCollider2D* polygon = CheckedObjectCast<PolygonCollider2D>(Load("mainData", 50));
    ASSERT_NE(nullptr, polygon);
    // Both counts are asserted before the paths and points are indexed.
    ASSERT_EQ(2, polygon->GetPolygon().GetPathCount());
    ASSERT_EQ(6u, polygon->GetPaths()[0].size());
    // Point 4 is the top right corner of the L's upright, after the inner corner (1, 1).
    EXPECT_EQ(Vector2f(1, 2), polygon->GetPaths()[0][4]);
    EXPECT_EQ(Vector2f(5, 6), polygon->GetPaths()[1][2]);
    Rigidbody2D* pivot = CheckedObjectCast<Rigidbody2D>(Load("mainData", 51));
    HingeJoint2D* hinge = CheckedObjectCast<HingeJoint2D>(Load("mainData", 52));
    ASSERT_NE(nullptr, pivot);
    ASSERT_NE(nullptr, hinge);
    // Connects the joint to the body on "Pivot" rather than to the one on its own object.
    EXPECT_EQ(pivot->GetInstanceID(), hinge->GetConnectedBody().GetInstanceID());
    EXPECT_EQ(Vector2f(-2, 0), hinge->GetAnchor());
    EXPECT_TRUE(hinge->GetCollideConnected());
    EXPECT_TRUE(hinge->GetUseMotor());
    EXPECT_FLOAT_EQ(90.0f, hinge->GetMotor().m_MotorSpeed);
    EXPECT_FLOAT_EQ(50.0f, hinge->GetMotor().m_MaximumMotorForce);
    EXPECT_TRUE(hinge->GetUseLimits());
    // The lower angle is above the upper one in the description, and the pair must come back as
    // written, neither swapped nor clamped.
    EXPECT_FLOAT_EQ(30.0f, hinge->GetLimits().m_LowerAngle);
    EXPECT_FLOAT_EQ(-30.0f, hinge->GetLimits().m_UpperAngle);
    SliderJoint2D* slider = CheckedObjectCast<SliderJoint2D>(Load("mainData", 53));
    ASSERT_NE(nullptr, slider);
    EXPECT_FLOAT_EQ(90.0f, slider->GetAngle());
    EXPECT_FLOAT_EQ(2.0f, slider->GetLimits().m_UpperTranslation);
    // The slider's description has no motor, so it stays off and its maximum force keeps the
    // default of 10000.
    EXPECT_FALSE(slider->GetUseMotor());
    EXPECT_FLOAT_EQ(10000.0f, slider->GetMotor().m_MaximumMotorForce);
    SpringJoint2D* spring = CheckedObjectCast<SpringJoint2D>(Load("mainData", 54));
    ASSERT_NE(nullptr, spring);
    // The spring and the distance joint both store m_Distance on the same object; the different
    // values 2 and 4 would expose a mix-up.
    EXPECT_FLOAT_EQ(2.0f, spring->GetDistance());
    EXPECT_FLOAT_EQ(3.0f, spring->GetFrequency());
    DistanceJoint2D* rope = CheckedObjectCast<DistanceJoint2D>(Load("mainData", 55));
    ASSERT_NE(nullptr, rope);
    EXPECT_FLOAT_EQ(4.0f, rope->GetDistance());
}
}  // namespace
