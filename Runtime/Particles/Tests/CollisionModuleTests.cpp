// Plane collision: where the response puts a particle that crossed a plane, the first plane of
// two, the resting particle, energy loss and kill speed; the frame's raycast budgets; and the
// consistency clamps. World collision against real colliders is tested with the physics module.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Particles/Tests/ParticleSystemFixture.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
class CollisionModuleTest : public ParticleSystemTest
{
protected:
    // A world-space system whose collision module uses the planes given.
    ParticleSystem& Colliding(std::initializer_list<Transform*> planes)
    {
        ParticleSystem& system = Make();
        system.SetSimulationSpace(1);
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        int i = 0;
        for (Transform* plane : planes)
            collision.planes[i++] = PPtr<Transform>(plane);
        return system;
    }

    Transform* Plane(const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity)
    {
        Transform* transform = Orvun::CreateGameObject("Plane", "Transform", nullptr)->GetTransform();
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        return transform;
    }

    static void Add(ParticleSystem& system, const Vector3f& position, const Vector3f& velocity, float lifetime = 10.0f)
    {
        ParticleRecord record = {};
        record.position = position;
        record.velocity = velocity;
        record.size = 1.0f;
        record.lifetime = record.startLifetime = lifetime;
        system.EmitParticle(record);
    }
};

TEST_F(CollisionModuleTest, TheResponseMirrorsRemovesOrStopsTheNormalPart)
{
    // A particle at y 0.05 falling at 6 a second crosses the floor in one frame of 1/60 s and is
    // moved back along its velocity to y 0.01 (the radius), 0.01 s before the step's end.
    const float dt = 1.0f / 60.0f;
    const Vector3f h(dt - 0.01f, 0.01f, 0.0f);
    struct Case
    {
        const char* name;
        float bounce, dampen, minKillSpeed;
        Vector3f position, velocity;
        bool dies;
    };
    const Case cases[] = {
        {"mirrors", 1.0f, 0.0f, 0.0f, Vector3f(dt, 0.07f, 0), Vector3f(1, 6, 0), false},
        {"no bounce keeps the tangent", 0.0f, 0.0f, 0.0f, Vector3f(dt, 0.01f, 0), Vector3f(1, 0, 0), false},
        {"half bounce, half speed", 0.5f, 0.5f, 0.0f, h + Vector3f(0.005f, 0.015f, 0), Vector3f(0.5f, 1.5f, 0), false},
        {"full damping stops at the contact", 1.0f, 1.0f, 0.0f, h, Vector3f(0, 0, 0), false},
        {"and kills above a kill speed", 1.0f, 1.0f, 0.1f, h, Vector3f(0, 0, 0), true},
    };
    Transform* floor = Plane(Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Colliding({floor});
        CollisionModule& collision = system.GetCollisionModule();
        collision.bounce = c.bounce;
        collision.dampen = c.dampen;
        collision.minKillSpeed = c.minKillSpeed;
        Add(system, Vector3f(0, 0.05f, 0), Vector3f(1, -6, 0));
        Frames(1);
        const ParticleBuffer& p = system.GetParticles();
        ASSERT_EQ(c.dies ? 0u : 1u, p.array_size());
        if (c.dies)
            continue;
        EXPECT_NEAR(c.position.x, p.position[0].x, 1e-5f);
        EXPECT_NEAR(c.position.y, p.position[0].y, 1e-5f);
        EXPECT_NEAR(c.velocity.x, p.velocity[0].x, 1e-5f);
        EXPECT_NEAR(c.velocity.y, p.velocity[0].y, 1e-5f);
    }
}

TEST_F(CollisionModuleTest, AParticleRestingOnThePlaneIsLeftWhereItIs)
{
    ParticleSystem& system = Colliding({Plane(Vector3f(0, 0, 0))});
    Add(system, Vector3f(0.5f, 0.005f, 0), Vector3f(0, 0, 0));
    Frames(3);
    const ParticleBuffer& p = system.GetParticles();
    ASSERT_EQ(1u, p.array_size());
    EXPECT_EQ(Vector3f(0.5f, 0.005f, 0), p.position[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), p.velocity[0]);
}

TEST_F(CollisionModuleTest, OnlyTheFirstOfTwoPlanesTheParticleTouchesActs)
{
    // The floor (normal up) and a wall at x 0.1 facing -x; the particle is behind both.
    Transform* floor = Plane(Vector3f(0, 0, 0));
    Transform* wall = Plane(Vector3f(0.1f, 0, 0), EulerToQuaternion(Vector3f(0, 0, 1.5707964f)));
    for (bool floorFirst : {true, false})
    {
        SCOPED_TRACE(floorFirst ? "floor first" : "wall first");
        ParticleSystem& system = floorFirst ? Colliding({floor, wall}) : Colliding({wall, floor});
        Add(system, Vector3f(0.05f, 0.05f, 0), Vector3f(6, -6, 0));
        Frames(1);
        const Vector3f v = system.GetParticles().velocity[0];
        EXPECT_NEAR(floorFirst ? 6.0f : -6.0f, v.x, 1e-4f);
        EXPECT_NEAR(floorFirst ? 6.0f : -6.0f, v.y, 1e-4f);
    }
}

TEST_F(CollisionModuleTest, EnergyLossOfHalfKillsAtTheSecondHit)
{
    ParticleSystem& system = Colliding({Plane(Vector3f(0, 0, 0))});
    system.GetCollisionModule().energyLossOnCollision = 0.5f;
    Add(system, Vector3f(0, 0.05f, 0), Vector3f(0, -6, 0), 2.0f);
    Frames(1);
    ASSERT_EQ(1u, system.GetParticles().array_size());
    EXPECT_NEAR(2.0f - 1.0f / 60.0f - 1.0f, system.GetParticles().lifetime[0], 1e-5f);
    // Sent down again: the second hit takes the second half.
    ParticleRecord record;
    ASSERT_EQ(1, system.GetParticles(&record, 1));
    record.position = Vector3f(0, 0.05f, 0);
    record.velocity = Vector3f(0, -6, 0);
    system.SetParticles(&record, 1);
    Frames(1);
    EXPECT_EQ(0u, system.GetParticles().array_size());
}

TEST_F(CollisionModuleTest, PlanesFollowALocalSystemsTransform)
{
    // A local system one unit up with the floor at the world origin: the floor lies at local y -1.
    ParticleSystem& system = Colliding({Plane(Vector3f(0, 0, 0))});
    system.SetSimulationSpace(0);
    system.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 1, 0));
    Add(system, Vector3f(0, -0.95f, 0), Vector3f(0, -6, 0));
    Frames(1);
    EXPECT_NEAR(6.0f, system.GetParticles().velocity[0].y, 1e-4f);
    EXPECT_NEAR(-0.93f, system.GetParticles().position[0].y, 1e-4f);
}

TEST_F(CollisionModuleTest, ConsistencyClampsTheResponseAndRadius)
{
    CollisionModule& collision = Make().GetCollisionModule();
    collision.dampen = 3.0f;
    collision.bounce = -1.0f;
    collision.energyLossOnCollision = 2.0f;
    collision.particleRadius = 0.0f;
    collision.voxelSize = 0.0f;
    collision.CheckConsistency();
    EXPECT_EQ(1.0f, collision.dampen);
    EXPECT_EQ(0.0f, collision.bounce);
    EXPECT_EQ(1.0f, collision.energyLossOnCollision);
    EXPECT_EQ(0.01f, collision.particleRadius);
    // Kept as stored; the cache uses a cell of at least a millimetre.
    EXPECT_EQ(0.0f, collision.voxelSize);
    EXPECT_EQ(0.001f, collision.GetCellSize());
}

// Answers every segment with a hit at its middle with the normal given. No real collider returns a
// normal along the motion of a segment that hits it on demand, which is what this one is for.
class AnsweringRaycast : public IRaycast
{
public:
    size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments, dynamic_array<RaycastBatchHit>& hits,
                          uint32_t, bool, RaycastBatchScratch&) override
    {
        for (size_t i = 0; i < segments.size() && i < hits.size(); ++i)
        {
            hits[i].segmentIndex = int(i);
            hits[i].point = (segments[i].a + segments[i].b) * 0.5f;
            hits[i].normal = normal;
            hits[i].colliderInstanceID = hits[i].receiverInstanceID = 7;
        }
        return std::min(segments.size(), hits.size());
    }
    bool Raycast(const Ray&, float, uint32_t, RaycastServiceHit&) override { return false; }
    Vector3f normal;
};

TEST_F(CollisionModuleTest, AnExactHitAlongTheMotionIsSkippedInsteadOfDividingByZero)
{
    IRaycast* saved = GetRaycastInterface();
    AnsweringRaycast answering;
    SetRaycastInterface(&answering);
    for (const Vector3f& normal : {Vector3f(1, 0, 0), Vector3f(0, 1, 0)})
    {
        SCOPED_TRACE(normal.x == 1.0f ? "along the motion" : "against it");
        answering.normal = normal;
        ParticleSystem& system = Colliding({});
        system.GetCollisionModule().type = 1;
        Add(system, Vector3f(0, 0.05f, 0), Vector3f(0, -6, 0));
        Frames(1);
        const Vector3f position = system.GetParticles().position[0];
        const Vector3f velocity = system.GetParticles().velocity[0];
        EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
        EXPECT_EQ(normal.x == 1.0f ? -6.0f : 6.0f, velocity.y);
    }
    SetRaycastInterface(saved);
}

class CollisionBudgetTest : public CollisionModuleTest
{
protected:
    void SetUp() override
    {
        CollisionModuleTest::SetUp();
        m_Quality = &Install<QualitySettings>(kQualitySettingsSlot);
        m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())].particleRaycastBudget = 256;
    }

    ParticleSystem& World(int quality, int particles)
    {
        ParticleSystem& system = Colliding({});
        system.GetCollisionModule().type = 1;
        system.GetCollisionModule().quality = quality;
        for (int i = 0; i < particles; ++i)
            Add(system, Vector3f(float(i), 5, 0), Vector3f(0, 0, 0), 1000.0f);
        return system;
    }

    // The budgets of one frame, read between its begin and its end.
    std::vector<int> Budgets(const std::vector<ParticleSystem*>& systems)
    {
        m_Time->Update();
        ParticleSystemsBeginUpdate(nullptr);
        std::vector<int> budgets;
        for (ParticleSystem* system : systems)
            budgets.push_back(system->GetPlayState().raycastBudget);
        ParticleSystemsEndUpdate();
        return budgets;
    }

    QualitySettings* m_Quality = nullptr;
};

TEST_F(CollisionBudgetTest, QualityOneSystemsShareTheBudgetAndQualityZeroRaycastsAll)
{
    m_Time->SetCaptureFramerate(60);
    ParticleSystem& a = World(1, 100);
    ParticleSystem& b = World(1, 100);
    ParticleSystem& c = World(1, 90);
    ParticleSystem& exact = World(0, 300);
    EXPECT_EQ((std::vector<int>{86, 85, 85, 300}), Budgets({&a, &b, &c, &exact}));
    // A system short of its share leaves the rest to the others, in list order.
    m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())].particleRaycastBudget = 270;
    c.GetCollisionModule().quality = 0;
    EXPECT_EQ((std::vector<int>{100, 100, 90, 300}), Budgets({&a, &b, &c, &exact}));
    // Plane collision never raycasts.
    a.GetCollisionModule().type = 0;
    EXPECT_EQ(0, Budgets({&a})[0]);
}

TEST_F(CollisionBudgetTest, QualityTwoRaycastsInOneFrameOfFive)
{
    m_Time->SetCaptureFramerate(60);
    ParticleSystem& slow = World(2, 100);
    std::vector<int> seen;
    for (int frame = 0; frame < 10; ++frame)
        seen.push_back(Budgets({&slow})[0]);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 100, 0, 0, 0, 0, 100}), seen);
}
}  // namespace
