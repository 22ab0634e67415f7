/*
 * Checks that settings made on the physics manager reach the kit and change how bodies behave:
 * gravity, ignored layers and collider pairs, solver iterations and the values the kit holds. Most
 * tests set a value and read it back from the manager or from the kit, and some then step the
 * scene to see the effect on a falling or sleeping body. The fixture installs a fresh manager for
 * each test through its base class.
 */
#include "PhysicsSceneFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
const char* const kLayerMessage = "layer numbers must be between 0 and 32";
}

class PhysicsSettingsTest : public PhysicsSceneTest
{
protected:
    // Puts the kit's actor to sleep directly, once its collider is attached, so the tests start
    // from a body at rest without stepping the scene.
    Rigidbody* SleepingBody(const Vector3f& position)
    {
        Orvun::GameObject& gameObject = Make("Body", position);
        Rigidbody* body = Add<Rigidbody>(gameObject);
        Add<BoxCollider>(gameObject);
        body->GetActor()->putToSleep();
        return body;
    }
};

TEST_F(PhysicsSettingsTest, OnlyANewGravityWakesTheBodies)
{
    Rigidbody* first = SleepingBody(Vector3f(0, 0, 0));
    Rigidbody* second = SleepingBody(Vector3f(5, 0, 0));
    // Setting the value already in force must not wake anything.
    m_Manager->SetGravity(m_Manager->GetGravity());
    EXPECT_TRUE(first->IsSleeping());
    EXPECT_TRUE(second->IsSleeping());

    // Gravity points upwards here, so the positive velocity after one step can only come from the
    // new value acting on a body that woke.
    m_Manager->SetGravity(Vector3f(0, 4, 0));
    EXPECT_FALSE(first->IsSleeping());
    EXPECT_FALSE(second->IsSleeping());
    EXPECT_EQ(GetPhysicsScene()->getGravity().y, 4.0f);
    m_Manager->FixedUpdate();
    EXPECT_GT(first->GetVelocity().y, 0.0f);
}

TEST_F(PhysicsSettingsTest, LayerNumbersOutsideTheRangeChangeNothing)
{
    LogCapture log;
    const std::vector<uint32_t> before = m_Manager->GetLayerCollisionMatrix();
    // 32 and -1 lie just outside the valid 0 to 31. Each is tried as first argument, as second
    // argument and in the query, so two layers times three calls give the six messages.
    for (int layer : {32, -1})
    {
        SCOPED_TRACE(layer);
        m_Manager->IgnoreLayerCollision(layer, 3, true);
        m_Manager->IgnoreLayerCollision(3, layer, true);
        EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(layer, 3));
    }
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix(), before);
    EXPECT_EQ(log.Count(kLayerMessage), 6);
}

TEST_F(PhysicsSettingsTest, IgnoredLayersKeepTheMatrixSymmetricAndNeverTouch)
{
    m_Manager->IgnoreLayerCollision(8, 9, true);
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(9, 8));
    // Held by reference, so the checks at the end see the matrix after the layers are restored.
    const std::vector<uint32_t>& matrix = m_Manager->GetLayerCollisionMatrix();
    // Each layer has a 32-bit row in which a set bit means "collides". Ignoring 8 with 9 clears
    // bit 9 of row 8 and bit 8 of row 9, leaving the other 31 bits set.
    EXPECT_EQ(matrix[8], ~(1u << 9));
    EXPECT_EQ(matrix[9], ~(1u << 8));

    MakeCollider<BoxCollider>("Floor", Vector3f(0, 0, 0), 9);
    Orvun::GameObject& falling = Make("Falling", Vector3f(0, 1.5f, 0));
    falling.SetLayer(8);
    Rigidbody* body = Add<Rigidbody>(falling);
    Add<BoxCollider>(falling);
    // The floor's top is at 0.5, so a box stopped by it would rest with its centre near 1. Ending
    // below -2 means it passed through.
    for (int i = 0; i < 60; ++i)
        m_Manager->FixedUpdate();
    EXPECT_LT(body->GetPosition().y, -2.0f) << "it fell through the ignored layer";

    m_Manager->IgnoreLayerCollision(9, 8, false);
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(8, 9));
    EXPECT_EQ(matrix[8], 0xffffffffu);
    EXPECT_EQ(matrix[9], 0xffffffffu);
}

TEST_F(PhysicsSettingsTest, SolverIterationCountsAreClamped)
{
    // The count is held to 1 to 100: 0 becomes 1, 500 becomes 100, and 12 is kept. The pair with
    // 12 comes last because the body made below must pick it up.
    for (auto [set, stored] : {std::pair{0, 1}, std::pair{500, 100}, std::pair{12, 12}})
    {
        SCOPED_TRACE(set);
        m_Manager->SetSolverIterationCount(set);
        EXPECT_EQ(m_Manager->GetSolverIterationCount(), stored);
    }
    // Bodies made afterwards use it.
    Rigidbody* body = Add<Rigidbody>(Make("Body"));
    EXPECT_EQ(body->GetActor()->getSolverIterationCount(), 12u);
}

TEST_F(PhysicsSettingsTest, IgnoreCollisionNeedsBothShapes)
{
    LogCapture log;
    BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, 0, 0));
    BoxCollider* hidden = MakeCollider<BoxCollider>("Hidden", Vector3f(0, 3, 0));
    // Deactivating the game object takes its collider's shape away, so there is no pair to ignore
    // and the call only logs.
    hidden->GetGameObject()->SetActive(false);
    m_Manager->IgnoreCollision(*floor, *hidden, true);
    EXPECT_EQ(log.Count("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision"),
              1);

    Orvun::GameObject& falling = Make("Falling", Vector3f(0, 1.5f, 0));
    Rigidbody* body = Add<Rigidbody>(falling);
    BoxCollider* box = Add<BoxCollider>(falling);
    m_Manager->IgnoreCollision(*floor, *box, true);
    for (int i = 0; i < 60; ++i)
        m_Manager->FixedUpdate();
    EXPECT_LT(body->GetPosition().y, -2.0f);
}

TEST_F(PhysicsSettingsTest, TheSleepVelocityIsKeptSquaredInTheKit)
{
    PhysicsManager::SetKitHeldSetting(kNxSleepLinearVelocitySquared, 2.0f);
    EXPECT_FLOAT_EQ(PhysicsManager::GetKitHeldSetting(kNxSleepLinearVelocitySquared), 2.0f);
    // The manager squares the speed on the way in and takes the root on the way out, so 2 is held
    // as 4. The bounce threshold below changes sign instead, 3 held as -3.
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(kNxSleepLinearVelocitySquared), 4.0f);
    PhysicsManager::SetKitHeldSetting(kNxBounceThreshold, 3.0f);
    EXPECT_FLOAT_EQ(PhysicsManager::GetKitHeldSetting(kNxBounceThreshold), 3.0f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(kNxBounceThreshold), -3.0f);
}
