#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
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
    json matrix = json::array();
    for (int i = 0; i < 32; ++i)
        matrix.push_back(i == 3 ? 0xFFFFFFFFu & ~(1u << 5) : i == 5 ? 0xFFFFFFFFu & ~(1u << 3) : 0xFFFFFFFFu);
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
    EXPECT_EQ(Rigidbody2D::kInterpolate, body->GetInterpolation());
    EXPECT_EQ(Rigidbody2D::kStartAsleep, body->GetSleepMode());
    BoxCollider2D* box = CheckedObjectCast<BoxCollider2D>(Load("mainData", 41));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Vector2f(2, 1), box->GetSize());
    EXPECT_EQ(Vector2f(0, 0.5f), box->GetCenter());
    EXPECT_EQ(bouncy->GetInstanceID(), box->GetMaterial().GetInstanceID());
    CircleCollider2D* circle = CheckedObjectCast<CircleCollider2D>(Load("mainData", 42));
    ASSERT_NE(nullptr, circle);
    EXPECT_FLOAT_EQ(0.25f, circle->GetRadius());
    EXPECT_TRUE(circle->GetIsTrigger());
    EdgeCollider2D* ramp = CheckedObjectCast<EdgeCollider2D>(Load("mainData", 43));
    ASSERT_NE(nullptr, ramp);
    ASSERT_EQ(3, ramp->GetPointCount());
    EXPECT_EQ(Vector2f(2, 1), ramp->GetPoints()[1]);

    Physics2DSettings* settings = nullptr;
    for (int pathID = 1; pathID < 40 && !settings; ++pathID)
        settings = CheckedObjectCast<Physics2DSettings>(Load("mainData", pathID));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(Vector2f(0, -5), settings->GetGravity());
    EXPECT_EQ(bouncy->GetInstanceID(), settings->GetDefaultMaterial().GetInstanceID());
    EXPECT_EQ(6, settings->GetVelocityIterations());
    EXPECT_EQ(3, settings->GetPositionIterations());
    EXPECT_FALSE(settings->GetRaycastsHitTriggers());
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(5, 3));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 4));
}
}  // namespace
