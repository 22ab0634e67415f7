// Constant forces push their body every fixed step through the body's force operations.

#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Physics/ConstantForce.h"

namespace
{
constexpr const char* kNoBody = "ConstantForce requires a Rigidbody component, but non is present.";

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

class ConstantForceTest : public PhysicsSceneTest
{
protected:
    // A weightless unit box of mass 2 with inertia 1 on every axis, and its constant force.
    ConstantForce* PushedBody(Rigidbody*& body)
    {
        Orvun::GameObject& gameObject = Make("Pushed");
        body = Add<Rigidbody>(gameObject);
        Add<BoxCollider>(gameObject);
        body->SetMass(2.0f);
        body->SetUseGravity(false);
        body->SetInertiaTensor(Vector3f(1, 1, 1));
        return Add<ConstantForce>(gameObject);
    }
    // The fixed-update behaviours, then the physics step, as the player loop runs them.
    void FixedStep()
    {
        GetFixedBehaviourManager()->Update();
        m_Manager->FixedUpdate();
    }
    float Step() const { return GetTimeManager().GetFixedDeltaTime(); }
};

TEST_F(ConstantForceTest, TheFourVectorsActEveryStepInTheirSpaces)
{
    Rigidbody* body = nullptr;
    ConstantForce* push = PushedBody(body);
    ASSERT_TRUE(push->IsRegistered());
    EXPECT_EQ(push->GetForce(), Vector3f());
    // Upside down about z: the body's +y is the world's -y, its +x the world's -x.
    body->SetRotation(Quaternionf(0, 0, 1, 0));
    push->SetForce(Vector3f(2, 0, 0));
    push->SetRelativeForce(Vector3f(0, 4, 0));
    push->SetTorque(Vector3f(0, 0, 1));
    push->SetRelativeTorque(Vector3f(0, 2, 0));
    FixedStep();
    const float dt = Step();
    ExpectNear(body->GetVelocity(), Vector3f(2, -4, 0) / 2.0f * dt);
    ExpectNear(body->GetAngularVelocity(), Vector3f(0, -2, 1) * dt);
    // Nothing accumulates: the second step adds the same again.
    FixedStep();
    ExpectNear(body->GetVelocity(), Vector3f(2, -4, 0) * dt);
}

TEST_F(ConstantForceTest, ZeroVectorsStillReachTheBodyAndWakeIt)
{
    Rigidbody* body = nullptr;
    PushedBody(body);
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    GetFixedBehaviourManager()->Update();
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(body->GetVelocity(), Vector3f());
}

TEST_F(ConstantForceTest, KinematicAndDisabledPushesDoNothing)
{
    Rigidbody* body = nullptr;
    ConstantForce* push = PushedBody(body);
    push->SetForce(Vector3f(10, 0, 0));
    push->SetTorque(Vector3f(10, 0, 0));
    body->SetIsKinematic(true);
    LogCapture log;
    FixedStep();
    EXPECT_EQ(body->GetPosition(), Vector3f());
    EXPECT_TRUE(log.Messages().empty());

    body->SetIsKinematic(false);
    push->SetEnabled(false);
    EXPECT_FALSE(push->IsRegistered());
    FixedStep();
    EXPECT_EQ(body->GetVelocity(), Vector3f());
    EXPECT_EQ(body->GetAngularVelocity(), Vector3f());
}

TEST_F(ConstantForceTest, WithoutABodyEveryStepSaysSo)
{
    Rigidbody* body = nullptr;
    ConstantForce* push = PushedBody(body);
    Orvun::DestroyObjectWithChecks(body, true);
    ASSERT_EQ(push->GetGameObject()->GetComponent(ClassID::Rigidbody), nullptr);
    LogCapture log;
    FixedStep();
    FixedStep();
    EXPECT_EQ(log.Count(kNoBody), 2);
    EXPECT_TRUE(push->GetEnabled());
}

TEST_F(ConstantForceTest, TheStoredFormKeepsTheFourVectors)
{
    Rigidbody* body = nullptr;
    ConstantForce* push = PushedBody(body);
    push->SetForce(Vector3f(1, 2, 3));
    push->SetRelativeForce(Vector3f(4, 5, 6));
    push->SetTorque(Vector3f(7, 8, 9));
    push->SetRelativeTorque(Vector3f(10, 11, 12));
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*push, bytes, 0);
    Rigidbody* other = nullptr;
    ConstantForce* read = PushedBody(other);
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    EXPECT_EQ(read->GetForce(), Vector3f(1, 2, 3));
    EXPECT_EQ(read->GetRelativeForce(), Vector3f(4, 5, 6));
    EXPECT_EQ(read->GetTorque(), Vector3f(7, 8, 9));
    EXPECT_EQ(read->GetRelativeTorque(), Vector3f(10, 11, 12));
    read->ResetDefaults();
    EXPECT_EQ(read->GetRelativeTorque(), Vector3f());
}
