// The legacy world particle collider against a floor of real colliders through the physics
// module's raycast service: the bounce, the lift off the surface, kill speed, energy loss, the layer
// mask, and "OnParticleCollision" sent once the emitters' walk is over.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/Tests/PhysicsSceneFixture.h"

namespace
{
// A function-local list, because the message handler is a static function with no fixture at hand
// to write to. It outlives each test, so SetUp has to empty it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Hears "OnParticleCollision" on its game object.
class CollisionListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 223;  // free in the engine's table
    static const char* GetTypeString() { return "CollisionListener"; }
    explicit CollisionListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    uint32_t GetSupportedMessageMask() const override { return ~0u; }
    static void RegisterClass() { RegisterObjectClass<CollisionListener, Orvun::Component>(GetTypeString()); }
    static void RegisterHandlers()
    {
        // Registered under kClassID alone, which is what makes the downcast in OnCollision hold.
        RegisterMessageCallback(kClassID, kOnParticleCollisionMessage, &OnCollision, ClassID::GameObject);
    }
    std::function<void()> m_OnMessage;

private:
    static void OnCollision(Object* receiver, int, MessageData& data)
    {
        auto* self = static_cast<CollisionListener*>(receiver);
        // An entry reads receiver, then "<", then the other party: "Floor<Effect" is the floor
        // hearing of the effect. It is written before m_OnMessage runs, since that callback may
        // destroy this listener; nothing reads self after the call.
        Heard().push_back(std::string(self->GetGameObject()->GetName()) + "<" +
                          data.GetObject<Orvun::GameObject>()->GetName());
        if (self->m_OnMessage)
            self->m_OnMessage();
    }
};

class LegacyParticleColliderTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        Heard().clear();
        ClassRegistry::RegisterClassCallbacks(CollisionListener::kClassID, &CollisionListener::RegisterClass,
                                              &CollisionListener::RegisterHandlers, nullptr, nullptr);
        AnnounceParticlesModule();
        PhysicsSceneTest::SetUp();
        GetTimeManager().SetCaptureFramerate(60);
        BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
        floor->SetSize(Vector3f(20, 1, 20));
        m_Floor = floor->GetGameObject();
    }

    // A non-emitting emitter with an animator and the collider, holding particles of size 1 with
    // the positions and velocities.
    WorldParticleCollider& Falling(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& velocities,
                                   float energy = 10.0f)
    {
        Orvun::GameObject& effect = Make("Effect");
        // Replaced on each call, so Particles() reads the latest effect while earlier ones stay in
        // the scene.
        m_Emitter = Add<EllipsoidParticleEmitter>(effect);
        m_Emitter->SetEmit(false);
        Add<ParticleAnimator>(effect);
        WorldParticleCollider* collider = Add<WorldParticleCollider>(effect);
        // Sized by positions, so velocities must hold at least as many entries.
        std::vector<ScriptParticle> records(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            records[i] = ScriptParticle{positions[i], velocities[i], 1.0f, 0, 0, energy, energy, {1, 1, 1, 1}};
        m_Emitter->SetParticles(records.data(), int(records.size()));
        return *collider;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Time advances first, so that the emitters move by the new frame's step. Queued
            // messages go out before UpdateAllEmitters returns, which lets a test check Heard()
            // right after Frames().
            GetTimeManager().Update();
            ParticleEmitter::UpdateAllEmitters();
        }
    }
    CollisionListener& Listen(Orvun::GameObject& gameObject)
    {
        CollisionListener& listener = *Add<CollisionListener>(gameObject);
        // Refreshed only once the listener is attached, so that the game object's message mask
        // takes in the new component.
        gameObject.RefreshSupportedMessages();
        return listener;
    }
    const ParticleArray& Particles() const { return m_Emitter->GetParticleArray(); }

    Orvun::GameObject* m_Floor = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
};

TEST_F(LegacyParticleColliderTest, ABounceKeepsTheShareOfSpeedAndLiftsTheParticleOffTheFloor)
{
    WorldParticleCollider& collider = Falling({Vector3f(1, 0.05f, 2)}, {Vector3f(0, -6, 0)});
    EXPECT_FLOAT_EQ(0.5f, collider.bounceFactor);
    Frames(1);
    ASSERT_EQ(1u, Particles().size());
    EXPECT_NEAR(3.0f, Particles()[0].velocity.y, 1e-4f);
    // The hit is at y 0, yet the particle ends just over half its size of 1 above it: the lift,
    // not the bounce's travel, sets this height.
    EXPECT_NEAR(0.51f, Particles()[0].position.y, 1e-4f);
    EXPECT_NEAR(1.0f, Particles()[0].position.x, 1e-4f);
}

TEST_F(LegacyParticleColliderTest, SlowHitsAndSpentEnergyKillButMissesFlyOn)
{
    // The first particle falls 0.03 in the frame from y 0.01, hits, and keeps 0.9 of its 1.8,
    // under the limit of 1. The second is slower still but lies beyond the floor's edge at x 10,
    // so the kill speed is not applied to it.
    WorldParticleCollider& slow =
        Falling({Vector3f(0, 0.01f, 0), Vector3f(50, 0.01f, 0)}, {Vector3f(0, -1.8f, 0), Vector3f(0, -0.5f, 0)});
    slow.minKillVelocity = 1.0f;
    Frames(1);
    ASSERT_EQ(1u, Particles().size()) << "the hit at 0.9 after the bounce dies";
    EXPECT_NEAR(50.0f, Particles()[0].position.x, 1e-4f);

    // A new effect with its own emitter. The hit costs 5 of the particle's 3 units of energy, so
    // it dies although its speed of 3 after the bounce would let it live.
    WorldParticleCollider& costly = Falling({Vector3f(0, 0.05f, 0)}, {Vector3f(0, -6, 0)}, 3.0f);
    costly.collisionEnergyLoss = 5.0f;
    Frames(1);
    EXPECT_TRUE(Particles().empty());
}

TEST_F(LegacyParticleColliderTest, AnEmptyMaskPassesThroughEverything)
{
    WorldParticleCollider& collider = Falling({Vector3f(0, 0.05f, 0)}, {Vector3f(0, -6, 0)});
    collider.collidesWith.m_Bits = 0;
    Frames(1);
    ASSERT_EQ(1u, Particles().size());
    EXPECT_LT(Particles()[0].position.y, 0.0f);
    // Compared exactly: without a hit the collider must leave the velocity untouched.
    EXPECT_EQ(-6.0f, Particles()[0].velocity.y);
}

TEST_F(LegacyParticleColliderTest, MessagesGoToBothGameObjectsInHitOrderAfterTheWalk)
{
    WorldParticleCollider& collider =
        Falling({Vector3f(0, 0.05f, 0), Vector3f(1, 0.05f, 0)}, {Vector3f(0, -6, 0), Vector3f(0, -6, 0)});
    collider.sendCollisionMessage = true;
    // Every particle has bounced before the first message: none is sent during the walk.
    std::vector<float> speedsHeard;
    // Runs for each message the effect hears. Two hits, each reading both particles, give four
    // speeds; a message sent mid-walk would have caught the second particle still at -6.
    Listen(*m_Emitter->GetGameObject()).m_OnMessage = [&] {
        for (const Particle& p : Particles())
            speedsHeard.push_back(p.velocity.y);
    };
    Listen(*m_Floor);
    Frames(1);
    EXPECT_EQ((std::vector<float>{3, 3, 3, 3}), speedsHeard);
    EXPECT_EQ((std::vector<std::string>{"Effect<Floor", "Floor<Effect", "Effect<Floor", "Floor<Effect"}), Heard());
    EXPECT_EQ(0u, WorldParticleCollider::QueuedCollisionMessageCount());
}

TEST_F(LegacyParticleColliderTest, AHandlerMayDestroyTheEmitterItHearsFrom)
{
    // Three hits queue three messages for the effect. The floor has no listener here, so only the
    // effect's side can show up in Heard().
    WorldParticleCollider& collider = Falling({Vector3f(0, 0.05f, 0), Vector3f(1, 0.05f, 0), Vector3f(2, 0.05f, 0)},
                                              {Vector3f(0, -6, 0), Vector3f(0, -6, 0), Vector3f(0, -6, 0)});
    collider.sendCollisionMessage = true;
    // Fetched before the frame and captured by value, because m_Emitter dangles once the handler
    // has run. For the same reason the test doesn't call Particles() afterwards.
    Orvun::GameObject* effect = m_Emitter->GetGameObject();
    Listen(*effect).m_OnMessage = [effect] { Orvun::DestroyObjectWithChecks(effect); };
    Frames(1);
    // The first message destroyed the effect; the two queued after it found it gone.
    EXPECT_EQ((std::vector<std::string>{"Effect<Floor"}), Heard());
    // Another frame checks that the walk copes with the emitter having gone.
    Frames(1);
}
}  // namespace
