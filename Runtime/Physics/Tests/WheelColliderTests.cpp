// The wheel collider over the kit's wheel shapes: a four-wheeled body on a floor of box colliders.
#include <cmath>
#include <limits>

#include "Kits/Physics/NxWheelShape.h"
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/WheelCollider.h"

namespace
{
// The tests count these texts in the captured log, so a change to the collider's wording has to be
// made here as well.
const char* const kNotFiniteText = "Invalid parameter because it was infinity or nan.";
const char* const kNoBody = "WheelCollider requires an attached Rigidbody to function.";
const char* const kIllegalText =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

// Compares with EXPECT_EQ and no tolerance, which suits values that are stored and read back
// without arithmetic. A failure is reported at the line in here, not at the caller's.
void ExpectCurve(const WheelFrictionCurve& curve, float extremumSlip, float extremumValue, float asymptoteSlip,
                 float asymptoteValue, float stiffness)
{
    EXPECT_EQ(extremumSlip, curve.extremumSlip);
    EXPECT_EQ(extremumValue, curve.extremumValue);
    EXPECT_EQ(asymptoteSlip, curve.asymptoteSlip);
    EXPECT_EQ(asymptoteValue, curve.asymptoteValue);
    EXPECT_EQ(stiffness, curve.stiffnessFactor);
}
}  // namespace

// Cart() fills wheels and the tests pick from it by index, so a test that needs a wheel calls
// Cart() first. Tests that never step leave out Floor(), since a shape exists without ground under
// it.
class WheelColliderTest : public PhysicsSceneTest
{
protected:
    // A floor whose top is at y = 0.
    BoxCollider* Floor()
    {
        // The centre at -0.5 plus half the height of 1 puts the top at 0.
        BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
        floor->SetSize(Vector3f(100, 1, 100));
        return floor;
    }
    // A body of the mass with a box clear of the ground (for its inertia) and a wheel on each of
    // four children, springs stiff enough to carry it.
    Rigidbody* Cart(float mass = 100.0f)
    {
        // 0.9 is the radius 0.4 plus the suspension distance 0.5, so the wheels start just
        // touching the floor with their springs fully extended. Changing one of the three means
        // changing the others, and the settled height expected below.
        Orvun::GameObject& owner = Make("Cart", Vector3f(0, 0.9f, 0));
        Rigidbody* body = Add<Rigidbody>(owner);
        body->SetMass(mass);
        BoxCollider* box = Add<BoxCollider>(owner);
        box->SetSize(Vector3f(2, 0.4f, 3));
        // The box is centred at 0.9 + 0.3 = 1.2 with a half height of 0.2, so its underside is 1.0
        // above the floor and only the wheels carry the load.
        box->SetCenter(Vector3f(0, 0.3f, 0));
        for (float z : {1.5f, -1.5f})
            for (float x : {-1.0f, 1.0f})
            {
                Orvun::GameObject& child = Make("Wheel", Vector3f(x, 0.9f, z));
                // Parented before the wheel is added: the wheel finds its body through the parent,
                // and without one it would log kNoBody and get no shape.
                child.GetTransform()->SetParent(owner.GetTransform());
                WheelCollider* wheel = Add<WheelCollider>(child);
                wheel->SetRadius(0.4f);
                wheel->SetSuspensionDistance(0.5f);
                // The members are spring, damper and target position, in that order.
                wheel->SetSuspensionSpring(JointSpring{10000.0f, 1000.0f, 0.0f});
                wheels.push_back(wheel);
            }
        return body;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->FixedUpdate();
    }

    // In the order Cart() makes them: z = 1.5 first, and x = -1 before x = 1, so wheels[0] is at
    // (-1, 1.5) and wheels[1] at (1, 1.5). A second Cart() in one test would append four more.
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelColliderTest, ConstructionAndResetCurves)
{
    LogCapture log;  // no wheel here has a body
    ExpectCurve(WheelFrictionCurve(), 1.0f, 0.02f, 2.0f, 0.01f, 1000000.0f);
    EXPECT_TRUE((NxTireFunctionDesc{1.0f, 0.02f, 2.0f, 0.01f, 1000000.0f}.isValid()));
    WheelCollider* wheel = Add<WheelCollider>(Make("Wheel"));
    // The wheel's own default differs from the plain curve above but gives the same forces: 0.02 x
    // 1000000 = 20000 and 0.01 x 1000000 = 10000, here with a stiffness of 1.
    ExpectCurve(wheel->GetForwardFriction(), 1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);
    ExpectCurve(wheel->GetSidewaysFriction(), 1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);
    EXPECT_EQ(1.0f, wheel->GetRadius());
    EXPECT_EQ(0.1f, wheel->GetSuspensionDistance());
    EXPECT_EQ(1.0f, wheel->GetSuspensionSpring().spring);
    EXPECT_EQ(1.0f, wheel->GetMass());

    // Moved off the defaults first, so that Reset has something to undo.
    wheel->SetRadius(3.0f);
    wheel->SetForwardFriction(WheelFrictionCurve());
    wheel->Reset();
    EXPECT_EQ(1.0f, wheel->GetRadius()) << "no bounds: the default radius";
    EXPECT_EQ(0.1f, wheel->GetSuspensionDistance());
    ExpectCurve(wheel->GetForwardFriction(), 1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);

    // Bounds from (-1, 0, -2) to (3, 1, 2): centre (1, 0.5, 0), extents (2, 0.5, 2).
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The first two corners span the bounds; the third lies inside them and changes nothing.
    const Vector3f corners[] = {Vector3f(-1, 0, -2), Vector3f(3, 1, 2), Vector3f(0, 0.5f, 0)};
    mesh->SetVertices(corners, 3);
    mesh->RecalculateBounds();
    Orvun::GameObject& shaped = Make("Shaped");
    // The mesh has to be in place before the wheel is added, because the wheel takes its size from
    // the bounds at that moment.
    Add<MeshFilter>(shaped)->SetSharedMeshObject(mesh);
    WheelCollider* fitted = Add<WheelCollider>(shaped);
    EXPECT_EQ(Vector3f(1, 0.5f, 0), fitted->GetCenter());
    // The radius is the y extent of 0.5, not the 2 of x and z. The suspension distance is a tenth
    // of it, the same ratio as the defaults 0.1 and 1.
    EXPECT_EQ(0.5f, fitted->GetRadius());
    EXPECT_EQ(0.05f, fitted->GetSuspensionDistance());
}

TEST_F(WheelColliderTest, StoredFormKeepsNoMaterialOrTrigger)
{
    LogCapture log;  // neither has a body to stand on
    WheelCollider* wheel = Add<WheelCollider>(Make("Wheel"));
    // The values set here all differ from the defaults, so a field lost on the way would show in
    // the copy. Forward friction alone is left as it was, which would reveal the two curves being
    // swapped.
    wheel->SetCenter(Vector3f(1, 2, 3));
    wheel->SetRadius(0.25f);
    wheel->SetSuspensionDistance(0.3f);
    wheel->SetSuspensionSpring(JointSpring{5.0f, 6.0f, 0.5f});
    wheel->SetMass(7.0f);
    wheel->SetSidewaysFriction(WheelFrictionCurve{0.5f, 2.0f, 3.0f, 1.0f, 4.0f});
    wheel->SetEnabled(false);
    WheelCollider* copy = Add<WheelCollider>(Make("Copy"));
    ASSERT_TRUE(CopyThroughStoredForm(*wheel, *copy));
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetCenter());
    EXPECT_EQ(0.25f, copy->GetRadius());
    EXPECT_EQ(0.3f, copy->GetSuspensionDistance());
    EXPECT_EQ(6.0f, copy->GetSuspensionSpring().damper);
    EXPECT_EQ(0.5f, copy->GetSuspensionSpring().targetPosition);
    EXPECT_EQ(7.0f, copy->GetMass());
    ExpectCurve(copy->GetSidewaysFriction(), 0.5f, 2.0f, 3.0f, 1.0f, 4.0f);
    ExpectCurve(copy->GetForwardFriction(), 1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);
    EXPECT_FALSE(copy->GetEnabled());

    const std::string all = testing::PrintToString(DescribeTypeTree(BuildTypeTreeOf(*wheel)));
    for (const char* field : {"m_Center: Vector3f", "m_Radius: float", "m_SuspensionDistance: float",
                              "m_SuspensionSpring: JointSpring", "targetPosition: float", "m_Mass: float",
                              "m_ForwardFriction: WheelFrictionCurve", "m_SidewaysFriction: WheelFrictionCurve",
                              "stiffnessFactor: float", "m_Enabled: bool"})
        EXPECT_NE(all.find(field), std::string::npos) << field << " in " << all;
    for (const char* absent : {"m_Material", "m_IsTrigger"})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent;
}

TEST_F(WheelColliderTest, SettledWheelsStandOnTheFloorAndReportIt)
{
    BoxCollider* floor = Floor();
    Rigidbody* body = Cart();
    for (WheelCollider* wheel : wheels)
    {
        ASSERT_NE(nullptr, wheel->GetWheelShape());
        EXPECT_EQ(&body->GetActor()->getScene(), &wheel->GetShape()->getActor().getScene());
        EXPECT_EQ(2, wheel->GetShape()->getMaterial());
        EXPECT_EQ(6u, wheel->GetWheelShape()->getWheelFlags());
    }
    // Enough steps for the dampers to bring the body to rest; the height below is allowed an error
    // of 2% of the compression.
    Step(200);
    // 100 kg on four springs of 10000 N/m: 0.0245 of compression each.
    EXPECT_NEAR(0.9f - 0.0245f, body->GetActor()->getGlobalPosition().y, 0.0245f * 0.02f);
    for (WheelCollider* wheel : wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelGroundHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(floor, hit.collider);
        EXPECT_NEAR(0.0f, hit.point.y, 1e-4f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-5f);
        EXPECT_NEAR(1.0f, hit.forwardDir.z, 1e-5f);
        EXPECT_NEAR(1.0f, hit.sidewaysDir.x, 1e-5f);
        // A quarter of the weight: 100 x 9.81 / 4 = 245.25 N. Over 10000 N/m that is the 0.0245 of
        // compression above.
        EXPECT_NEAR(245.25f, hit.force, 5.0f);
    }

    body->SetVelocity(Vector3f(0, 0, 4));
    // The body may have fallen asleep while it settled.
    body->WakeUp();
    Step(20);
    // The rpm is checked against the speed the body really has, as getting the wheels to spin
    // costs some of the 4 m/s. One turn covers 2 x pi x 0.4 = 2.513 m, so 4 m/s would be about
    // 95.5 rpm.
    const float speed = body->GetVelocity().z;
    EXPECT_GT(speed, 3.5f);
    for (WheelCollider* wheel : wheels)
        EXPECT_NEAR(speed / (2.0f * 3.1415927f * 0.4f) * 60.0f, wheel->GetRpm(), 0.2f);
}

TEST_F(WheelColliderTest, TorquesAndSteerLiveInTheShapeOnly)
{
    Floor();
    Cart();
    WheelCollider* wheel = wheels[0];
    wheel->SetMotorTorque(12.0f);
    wheel->SetBrakeTorque(3.0f);
    wheel->SetSteerAngle(90.0f);
    EXPECT_EQ(12.0f, wheel->GetWheelShape()->getMotorTorque());
    // The shape holds radians, 90 degrees being pi / 2. The getter converts back, hence the float
    // tolerance on the next line.
    EXPECT_EQ(1.5707964f, wheel->GetWheelShape()->getSteerAngle());
    EXPECT_FLOAT_EQ(90.0f, wheel->GetSteerAngle());
    EXPECT_EQ(12.0f, wheel->GetMotorTorque());
    EXPECT_EQ(3.0f, wheel->GetBrakeTorque());

    // A rebuild starts from the kit's defaults; without a shape everything reads 0 and is dropped.
    wheel->SetEnabled(false);
    wheel->SetMotorTorque(5.0f);
    wheel->SetSteerAngle(30.0f);
    EXPECT_EQ(0.0f, wheel->GetMotorTorque());
    EXPECT_EQ(0.0f, wheel->GetSteerAngle());
    EXPECT_EQ(0.0f, wheel->GetRpm());
    EXPECT_FALSE(wheel->IsGrounded());
    WheelGroundHit hit;
    // A marker value: a failed GetGroundHit must leave the caller's struct untouched.
    hit.force = 42.0f;
    EXPECT_FALSE(wheel->GetGroundHit(hit));
    EXPECT_EQ(42.0f, hit.force);
    wheel->SetEnabled(true);
    // Neither the 12 set before disabling nor the 5 set while there was no shape comes back.
    EXPECT_EQ(0.0f, wheel->GetMotorTorque());
    EXPECT_EQ(0.0f, wheel->GetBrakeTorque());
}

// Torque, brake and steer that are not finite would make the axle and then the body NaN.
TEST_F(WheelColliderTest, ValuesThatAreNotFiniteAreRefused)
{
    Floor();
    Rigidbody* body = Cart();
    WheelCollider* wheel = wheels[0];
    wheel->SetMotorTorque(10.0f);
    wheel->SetBrakeTorque(2.0f);
    wheel->SetSteerAngle(20.0f);
    // Read back instead of assuming 20, since the trip through radians may round; the later
    // comparison can then be exact.
    const float steer = wheel->GetSteerAngle();
    const float nan = std::nanf("");
    const float infinity = std::numeric_limits<float>::infinity();
    LogCapture log;
    for (float bad : {nan, infinity, -infinity})
    {
        wheel->SetMotorTorque(bad);
        wheel->SetBrakeTorque(bad);
        wheel->SetSteerAngle(bad);
    }
    // Three bad values through three setters give one message each, and the entry count shows that
    // nothing else was logged.
    EXPECT_EQ(9, log.Count(kNotFiniteText));
    EXPECT_EQ(9u, log.Entries().size());
    EXPECT_EQ(10.0f, wheel->GetMotorTorque());
    EXPECT_EQ(2.0f, wheel->GetBrakeTorque());
    EXPECT_EQ(steer, wheel->GetSteerAngle());
    // Stepping shows that no bad value reached the simulation behind the getters.
    Step(10);
    EXPECT_TRUE(std::isfinite(body->GetActor()->getGlobalPosition().y));
    EXPECT_TRUE(std::isfinite(wheel->GetRpm()));
}

TEST_F(WheelColliderTest, MassNeverGoesBelowTheFloor)
{
    Cart();
    WheelCollider* wheel = wheels[0];
    for (float mass : {0.0f, -1.0f})
    {
        // Set back to 2 each round, so the floor value read below comes from this call and not the
        // previous round. It also shows that a low mass is raised to the floor, not ignored.
        wheel->SetMass(2.0f);
        wheel->SetMass(mass);
        EXPECT_EQ(0.00001f, wheel->GetMass());
        // 1 / 0.00001 = 100000; a mass of 0 would have no finite inverse.
        EXPECT_FLOAT_EQ(100000.0f, wheel->GetWheelShape()->getInverseWheelMass());
    }
}

TEST_F(WheelColliderTest, AnIllegalCurveLeavesNoShape)
{
    Cart();
    WheelCollider* wheel = wheels[0];
    LogCapture log;
    // Only the slips are wrong: the extremum at 2 lies beyond the asymptote at 1. The other values
    // are the defaults.
    wheel->SetForwardFriction(WheelFrictionCurve{2.0f, 20000.0f, 1.0f, 10000.0f, 1.0f});
    // Disabling and enabling builds the shape anew from the stored curve.
    wheel->SetEnabled(false);
    wheel->SetEnabled(true);
    EXPECT_EQ(nullptr, wheel->GetShape());
    EXPECT_EQ(1, log.Count(kIllegalText));
}

TEST_F(WheelColliderTest, AWheelNeedsABody)
{
    LogCapture log;
    WheelCollider* alone = Add<WheelCollider>(Make("Alone"));
    EXPECT_EQ(nullptr, alone->GetShape());
    EXPECT_GE(log.Count(kNoBody), 1);
    // How often the message comes is left open, but no other message may appear.
    EXPECT_EQ(log.Count(kNoBody), static_cast<int>(log.Entries().size()));

    Rigidbody* body = Cart();
    WheelCollider* wheel = wheels[0];
    ASSERT_NE(nullptr, wheel->GetShape());
    log.Clear();
    // Only the Rigidbody component is destroyed; the game objects and their wheels live on, so the
    // wheel pointer stays valid.
    Orvun::DestroyObjectWithChecks(body);
    EXPECT_EQ(nullptr, wheel->GetShape()) << "the shape goes with the body";
    wheel->ForceRecreate();
    EXPECT_EQ(nullptr, wheel->GetShape());
    EXPECT_GE(log.Count(kNoBody), 1);
}

TEST_F(WheelColliderTest, SettingAMaterialIsNotSupportedButStored)
{
    Cart();
    WheelCollider* wheel = wheels[0];
    PhysicMaterial* material = Create<PhysicMaterial>();
    PPtr<PhysicMaterialReference> reference;
    reference.SetInstanceID(material->GetInstanceID());
    LogCapture log;
    wheel->SetMaterial(reference);
    EXPECT_EQ(1, log.Count("Setting the Material property is not supported for Colliders of type WheelCollider."));
    EXPECT_EQ(material->GetInstanceID(), wheel->GetMaterial().GetInstanceID());
}

// Every setter reaches a live shape and wakes its body.
TEST_F(WheelColliderTest, SettersWakeTheBody)
{
    Floor();
    Rigidbody* body = Cart();
    WheelCollider* wheel = wheels[1];
    struct Case
    {
        const char* name;
        void (*set)(WheelCollider&);
    };
    // The center and forward friction cases set the value the wheel already has: waking must not
    // depend on a change. The other values stay in the wheel and are checked in its shape after
    // the loop.
    const Case cases[] = {
        {"center", [](WheelCollider& w) { w.SetCenter(w.GetCenter()); }},
        {"radius", [](WheelCollider& w) { w.SetRadius(0.5f); }},
        {"suspension distance", [](WheelCollider& w) { w.SetSuspensionDistance(0.6f); }},
        {"spring", [](WheelCollider& w) { w.SetSuspensionSpring(JointSpring{9000.0f, 900.0f, 0.1f}); }},
        {"forward friction", [](WheelCollider& w) { w.SetForwardFriction(w.GetForwardFriction()); }},
        {"sideways friction", [](WheelCollider& w) { w.SetSidewaysFriction(WheelFrictionCurve{1, 5, 2, 4, 1}); }},
        {"mass", [](WheelCollider& w) { w.SetMass(3.0f); }},
        {"motor", [](WheelCollider& w) { w.SetMotorTorque(1.0f); }},
        {"brake", [](WheelCollider& w) { w.SetBrakeTorque(1.0f); }},
        {"steer", [](WheelCollider& w) { w.SetSteerAngle(1.0f); }},
    };
    for (const Case& c : cases)
    {
        // Put to sleep for each case, because the setter before has just woken it. The assertion
        // keeps a body that never slept from passing.
        body->GetActor()->putToSleep();
        ASSERT_TRUE(body->GetActor()->isSleeping());
        c.set(*wheel);
        EXPECT_FALSE(body->GetActor()->isSleeping()) << c.name;
    }
    EXPECT_FLOAT_EQ(0.5f, wheel->GetShape()->getRadius());
    EXPECT_FLOAT_EQ(0.6f, wheel->GetWheelShape()->getSuspensionTravel());
    EXPECT_EQ(0.1f, wheel->GetWheelShape()->getSuspension().targetValue);
    EXPECT_EQ(5.0f, wheel->GetWheelShape()->getLateralTireForceFunction().extremumValue);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, wheel->GetWheelShape()->getInverseWheelMass());

    // The world sizes follow the scale's y.
    wheel->GetGameObject()->GetTransform()->SetLocalScale(Vector3f(5, 2, 5));
    // 0.5 x 2 = 1 and 0.6 x 2 = 1.2; following x or z would give 2.5 and 3.
    EXPECT_FLOAT_EQ(1.0f, wheel->GetShape()->getRadius());
    EXPECT_FLOAT_EQ(1.2f, wheel->GetWheelShape()->getSuspensionTravel());
}
