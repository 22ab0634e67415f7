/*
 * Each test edits a minimal JSON description, builds a player data folder from it and loads the
 * stored objects back by file and path ID to compare their fields. Entries under the level's
 * "assets" are found in sharedassets0.assets, while its game objects' components and the managers
 * are found in mainData. References are written as {"ref": id} and checked through instance IDs,
 * which shows that a link between entries, in the same file or across the two, leads to the
 * intended object. Build has to succeed before Load is called, so it is asserted.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ContentFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/DriveJoints.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"

using nlohmann::json;

namespace
{
// A bouncy ball: a sphere collider with its own material on a rigid body, and the physics
// manager's default material given as a reference like any other.
TEST_F(ContentTest, RigidBodiesAndPhysicMaterialsAreWrittenAndReferenced)
{
    json description = MinimalDescription();
    // The path IDs are given explicitly so that the loads below can name the objects. Integers
    // such as 1 for staticFriction stand where the engine has a float, which the writer has to
    // accept.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "PhysicMaterial", "id": "bouncy", "pathID": 2,
         "fields": {"m_Name": "Bouncy", "bounciness": 0.9, "dynamicFriction": 0.2, "bounceCombine": 3}},
        {"class": "PhysicMaterial", "id": "rubber", "pathID": 3, "fields": {"m_Name": "Rubber", "staticFriction": 1}}
    ])");
    // The collider names the material by its description ID "bouncy", not by path ID. Turning that
    // ID into a reference from mainData into sharedassets0.assets is the build's work.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Ball", "transform": {"fields": {"m_LocalPosition": [0, 4, 0]}},
         "components": [
            {"class": "Rigidbody", "pathID": 40, "fields": {"m_Mass": 3, "m_Drag": 0.5, "m_Interpolate": 1}},
            {"class": "SphereCollider", "pathID": 41, "fields": {"m_Material": {"ref": "bouncy"}, "m_Radius": 0.25}}]}
    ])");
    description["managers"]["PhysicsManager"] = json::parse(R"({"m_DefaultMaterial": {"ref": "rubber"}})");
    ASSERT_TRUE(Build(description));

    // Loaded first because the collider's reference is compared with this object's instance ID
    // further down.
    PhysicMaterial* bouncy = CheckedObjectCast<PhysicMaterial>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, bouncy);
    EXPECT_STREQ("Bouncy", bouncy->GetName());
    // 0.9 and 0.2 have no exact binary form, hence the comparison with a tolerance of a few units
    // in the last place.
    EXPECT_FLOAT_EQ(0.9f, bouncy->GetBounciness());
    EXPECT_FLOAT_EQ(0.2f, bouncy->GetDynamicFriction());
    Rigidbody* body = CheckedObjectCast<Rigidbody>(Load("mainData", 40));
    ASSERT_NE(nullptr, body);
    EXPECT_FLOAT_EQ(3.0f, body->GetMass());
    EXPECT_FLOAT_EQ(0.5f, body->GetDrag());
    EXPECT_EQ(1, body->GetInterpolation());
    SphereCollider* ball = CheckedObjectCast<SphereCollider>(Load("mainData", 41));
    ASSERT_NE(nullptr, ball);
    // Equal instance IDs mean that the stored reference and the direct load by path ID reach one
    // and the same object.
    EXPECT_EQ(bouncy->GetInstanceID(), ball->GetMaterial().GetInstanceID());
    // Both components were listed under "Ball", so they have to report the same owner.
    EXPECT_EQ(ball->GetGameObject(), body->GetGameObject());
    // The description gives the manager no path ID; it is expected at 10 in mainData.
    PhysicsManager* manager = CheckedObjectCast<PhysicsManager>(Load("mainData", 10));
    ASSERT_NE(nullptr, manager);
    PhysicMaterial* rubber = CheckedObjectCast<PhysicMaterial>(Load("sharedassets0.assets", 3));
    ASSERT_NE(nullptr, rubber);
    EXPECT_EQ(rubber->GetInstanceID(), manager->GetDefaultMaterialInstanceID());
}

// A door hinged to its frame's body, and a ragdoll limb; the connected body is a reference.
TEST_F(ContentTest, JointsAreWrittenWithTheirConnectedBodies)
{
    json description = MinimalDescription();
    // "frameBody" is referred to by two joints on other objects, so an ID has to resolve across
    // game objects. The bodies at 41 and 43 have no "fields" at all, which is allowed.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Frame", "components": [
            {"class": "Rigidbody", "id": "frameBody", "pathID": 40, "fields": {"m_IsKinematic": true}}]},
        {"name": "Door", "transform": {"fields": {"m_LocalPosition": [0.5, 0, 0]}}, "components": [
            {"class": "Rigidbody", "pathID": 41},
            {"class": "HingeJoint", "pathID": 42,
             "fields": {"m_ConnectedBody": {"ref": "frameBody"}, "m_Axis": [0, 1, 0], "m_Anchor": [-0.5, 0, 0],
                        "m_UseLimits": true, "m_Limits": {"min": -90, "max": 10, "maxBounce": 0.25},
                        "m_BreakForce": 500}}]},
        {"name": "Arm", "components": [
            {"class": "Rigidbody", "pathID": 43},
            {"class": "CharacterJoint", "pathID": 44,
             "fields": {"m_ConnectedBody": {"ref": "frameBody"}, "m_SwingAxis": [0, 0, 1],
                        "m_Swing1Limit": {"limit": 30, "bounciness": 0.5}}}]}
    ])");
    ASSERT_TRUE(Build(description));

    Rigidbody* frame = CheckedObjectCast<Rigidbody>(Load("mainData", 40));
    // The anchor and axis use values that floats hold exactly (-0.5, 0, 1), so the vectors can be
    // compared for equality.
    HingeJoint* door = CheckedObjectCast<HingeJoint>(Load("mainData", 42));
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, door);
    EXPECT_EQ(frame->GetInstanceID(), door->GetConnectedBody().GetInstanceID());
    EXPECT_EQ(Vector3f(0, 1, 0), door->GetAxis());
    EXPECT_EQ(Vector3f(-0.5f, 0, 0), door->GetAnchor());
    EXPECT_TRUE(door->GetUseLimits());
    // m_UseMotor is not in the description: writing m_UseLimits must leave its neighbour at the
    // default.
    EXPECT_FALSE(door->GetUseMotor());
    EXPECT_FLOAT_EQ(-90.0f, door->GetLimits().min);
    EXPECT_FLOAT_EQ(10.0f, door->GetLimits().max);
    EXPECT_FLOAT_EQ(0.25f, door->GetLimits().maxBounce);
    EXPECT_FLOAT_EQ(500.0f, door->GetBreakForce());
    EXPECT_EQ(std::numeric_limits<float>::infinity(), door->GetBreakTorque()) << "unwritten: the default";
    CharacterJoint* arm = CheckedObjectCast<CharacterJoint>(Load("mainData", 44));
    ASSERT_NE(nullptr, arm);
    EXPECT_EQ(Vector3f(0, 0, 1), arm->GetSwingAxis());
    // Nested structures are written member by member: limit 30 and bounciness 0.5 come from one
    // JSON object inside "fields".
    EXPECT_FLOAT_EQ(30.0f, arm->GetSwing1Limit().limit);
    EXPECT_FLOAT_EQ(0.5f, arm->GetSwing1Limit().bounciness);
}

// A wedge of inline arrays under a convex mesh collider, and a constant force on a body.
TEST_F(ContentTest, MeshCollidersAndConstantForcesAreWritten)
{
    json description = MinimalDescription();
    // Vertices and indices are nested plain arrays. Read three at a time, the 18 indices give six
    // triangles over six vertices: two for the ends, two for the slope and two for the upright
    // side at x = 2.
    description["levels"][0]["assets"] = json::parse(R"([
        {"class": "Mesh", "id": "wedge", "pathID": 2,
         "fields": {"m_Name": "Wedge", "vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 0], [0, 0, 1], [2, 0, 1], [2, 1, 1]],
                    "subMeshes": [{"topology": 0, "indices": [0, 2, 1, 3, 4, 5, 0, 3, 5, 0, 5, 2, 1, 2, 5, 1, 5, 4]}]}}
    ])");
    // The mesh lives with the assets and the collider with the level, so "wedge" is again a
    // reference between two files.
    description["levels"][0]["objects"] = json::parse(R"([
        {"name": "Ramp", "components": [
            {"class": "MeshCollider", "pathID": 40, "fields": {"m_Mesh": {"ref": "wedge"}, "m_Convex": true}}]},
        {"name": "Pushed", "components": [
            {"class": "Rigidbody", "pathID": 41},
            {"class": "ConstantForce", "pathID": 42, "fields": {"m_Force": [0, 2, 0], "m_RelativeTorque": [0, 0.5, 0]}}]}
    ])");
    ASSERT_TRUE(Build(description));

    MeshCollider* ramp = CheckedObjectCast<MeshCollider>(Load("mainData", 40));
    ASSERT_NE(nullptr, ramp);
    EXPECT_TRUE(ramp->GetConvex());
    // Left out of the description, so it keeps its default while m_Convex is changed.
    EXPECT_FALSE(ramp->GetSmoothSphereCollisions());
    Mesh* wedge = CheckedObjectCast<Mesh>(Load("sharedassets0.assets", 2));
    ASSERT_NE(nullptr, wedge);
    EXPECT_EQ(wedge->GetInstanceID(), ramp->GetMesh().GetInstanceID());
    ConstantForce* push = CheckedObjectCast<ConstantForce>(Load("mainData", 42));
    ASSERT_NE(nullptr, push);
    EXPECT_EQ(Vector3f(0, 2, 0), push->GetForce());
    EXPECT_EQ(Vector3f(0, 0.5f, 0), push->GetRelativeTorque());
    // Only the relative torque was given. The plain torque has to stay at its default, which would
    // fail if the value landed in the wrong one of the two fields.
    EXPECT_EQ(Vector3f(), push->GetTorque());
}
}  // namespace
