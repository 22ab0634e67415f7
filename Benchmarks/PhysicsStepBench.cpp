// 300 fixed steps of 1,000 falling boxes landing on a floor and going to sleep: through the physics
// manager (rigid bodies with box colliders on game objects: the kit's step, its contact tracking,
// the pose write-back into the transforms and the report dispatch) beside a plain Bullet world
// built as the kit builds its own (each body a compound of one box, the kit's sleeping thresholds,
// deactivation time, damping and friction). Both must end with the same boxes asleep and the same
// poses before anything is timed.
//
// Ratio to read: ManagerFixedUpdate / BulletStepDirectly. What the manager adds to Bullet's own
// step: the kit's soft-rigid world, overlap filter and material callbacks; its before and after
// of each step (the bodies' velocities before it, spin limits and the list of awake bodies after);
// contact tracking over Bullet's manifolds; and writing the awake bodies' poses into transforms.
// Much of it is memory traffic rather than instructions: what the manager touches between steps
// pushes Bullet's bodies out of the cache the next step wants them in.
//
// Where it goes (callgrind, one world of 300 steps: the manager 2,735M instructions, Bullet alone
// 2,637M with its spin limit, 1.04x): Bullet's step in the kit's world +26M, most of it the
// material callback (262k contacts against the bare world's constant one); contact tracking in
// fetchResults 28M; the write-back 27M; the kit's velocities before the step, its after-step list
// of awake bodies and spin limit 22M. Contact tracking keeps a 32-byte memo per manifold and,
// while no pair starts or ends, reports only the continued touches its groups ask for, without
// merging the pairs again; a pile at rest costs it its memos.
// The time beyond that is cache misses (cachegrind with a 1 MB 8-way last level, one core's L2
// here): a manager world misses 8.02M data reads and 2.74M writes, a bare one 5.60M and 2.17M.
// 1.18M reads and 0.44M writes are the manager's own: the write-back 0.53M / 0.22M (each awake
// body's node, three lines of its transform, its game object), contact tracking 0.41M (the
// moving pairs' contact points, the memos), the after-step list 0.11M / 0.08M (one actor line per
// awake body, the list written) and the velocities before the step 0.11M / 0.09M. The other
// 1.24M / 0.12M are inside Bullet's step: 0.69M with no manager work between steps at all (the
// kit's world as laid out: a box shape per collider, the kit's allocator; AABB updates 0.32M, the
// compound pairs' child boxes 0.26M), the rest Bullet's bodies re-read at the start of a step
// (gravity, damping, prediction 0.35M) after the manager's traffic pushed them out. Inside a step
// the kit's filter and material callbacks read the groups and materials the Bullet shapes carry, not the kit's
// shapes. The extra misses cost more the busier the shared cache is, which is most of the spread:
// on a shared machine, pinned, in three sets of 6-8 processes of 9-15 repetitions each, the
// ratio's median was 1.06-1.10 (processes 1.04-1.22), where before these changes it was
// 1.08-1.14 (1.06-1.20) in the same sets.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBodies = 1000;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;

// A 10 x 10 x 10 block of unit boxes, 1.5 apart, its lowest layer 1 above the floor.
Vector3f BoxPosition(int i)
{
    return Vector3f(1.5f * static_cast<float>(i % 10), 1.5f + 1.5f * static_cast<float>(i / 100),
                    1.5f * static_cast<float>((i / 10) % 10));
}

// Where the boxes ended: poses in creation order and how many sleep.
struct Outcome
{
    std::vector<Vector3f> positions;
    std::vector<Quaternionf> rotations;
    int sleeping = 0;
};

struct EngineWorld : PlayerTest
{
    EngineWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetFixedDeltaTime(kStep);
        manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        Orvun::GameObject* floor = Orvun::CreateGameObject("Floor", "Transform", "BoxCollider", nullptr);
        floor->GetTransform()->SetPosition(Vector3f(7.0f, -0.5f, 7.0f));
        floor->GetTransform()->SetLocalScale(Vector3f(40.0f, 1.0f, 40.0f));
        for (int i = 0; i < kBodies; ++i)
        {
            Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "Rigidbody", "BoxCollider", nullptr);
            box->GetTransform()->SetPosition(BoxPosition(i));
            boxes.push_back(box);
        }
    }
    ~EngineWorld() override { TearDown(); }
    void TestBody() override {}
    void Step() { manager->FixedUpdate(); }

    // Read where scripts read it: the transforms the manager wrote.
    Outcome Result() const
    {
        Outcome outcome;
        for (Orvun::GameObject* box : boxes)
        {
            outcome.positions.push_back(box->GetTransform()->GetPosition());
            outcome.rotations.push_back(box->GetTransform()->GetRotation());
            outcome.sleeping += box->QueryComponent<Rigidbody>()->IsSleeping();
        }
        return outcome;
    }

    PhysicsManager* manager = nullptr;
    std::vector<Orvun::GameObject*> boxes;
};

// The kit's settings, as Bullet takes them.
constexpr float kLinearSleepSpeed = 0.15f;
constexpr float kAngularSleepSpeed = 0.14f;
constexpr float kDeactivationSeconds = 0.4f;
constexpr float kAngularDamping = 0.05f;
constexpr float kMaxAngularSpeed = 7.0f;
constexpr float kFriction = 0.6f;  // the default material's, on both sides of every pair

// A pair's friction as the kit combines two default materials (their average), where Bullet
// would multiply.
bool AverageFriction(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                     int, int)
{
    point.m_combinedFriction = kFriction;
    point.m_combinedRestitution = 0.0f;
    return true;
}

struct BulletWorld
{
    BulletWorld()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
          box(btVector3(0.5f, 0.5f, 0.5f)), ground(btVector3(20.0f, 0.5f, 20.0f))
    {
        savedDeactivationTime = gDeactivationTime;
        savedContactAdded = gContactAddedCallback;
        gDeactivationTime = kDeactivationSeconds;
        gContactAddedCallback = &AverageFriction;
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        Add(ground, 0.0f, btVector3(7.0f, -0.5f, 7.0f));
        for (int i = 0; i < kBodies; ++i)
        {
            const Vector3f p = BoxPosition(i);
            Add(box, 1.0f, btVector3(p.x, p.y, p.z));
        }
    }
    ~BulletWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        gDeactivationTime = savedDeactivationTime;
        gContactAddedCallback = savedContactAdded;
    }
    // Every body a compound of its one shape: a moving one centred on the shape's principal axes,
    // a static one at the origin with its shape placed in it.
    void Add(btCollisionShape& shape, float mass, const btVector3& position)
    {
        compounds.push_back(std::make_unique<btCompoundShape>());
        btCompoundShape& compound = *compounds.back();
        btTransform pose(btQuaternion::getIdentity(), position);
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (mass > 0.0f)
        {
            compound.addChildShape(btTransform::getIdentity(), &shape);
            btTransform principal;
            compound.calculatePrincipalAxisTransform(&mass, principal, inertia);
            compound.updateChildTransform(0, principal.inverse());
            pose = pose * principal;
        }
        else
        {
            compound.addChildShape(pose, &shape);
            pose.setIdentity();
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &compound, inertia);
        info.m_startWorldTransform = pose;
        info.m_angularDamping = mass > 0.0f ? kAngularDamping : 0.0f;
        info.m_linearSleepingThreshold = kLinearSleepSpeed;
        info.m_angularSleepingThreshold = kAngularSleepSpeed;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() |
                                         btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        world.addRigidBody(bodies.back().get());
    }
    // Bullet has no bound on spin; the kit holds every body below its maximum after each step.
    void Step()
    {
        world.stepSimulation(kStep, 0);
        for (size_t i = 1; i < bodies.size(); ++i)
        {
            btRigidBody& body = *bodies[i];
            const float speed = body.getAngularVelocity().length();
            if (speed > kMaxAngularSpeed)
                body.setAngularVelocity(body.getAngularVelocity() * (kMaxAngularSpeed / speed));
        }
    }

    Outcome Result() const
    {
        Outcome outcome;
        for (size_t i = 1; i < bodies.size(); ++i)
        {
            const btTransform& pose = bodies[i]->getWorldTransform();
            const btVector3& p = pose.getOrigin();
            const btQuaternion q = pose.getRotation();
            outcome.positions.push_back(Vector3f(p.x(), p.y(), p.z()));
            outcome.rotations.push_back(Quaternionf(q.x(), q.y(), q.z(), q.w()));
            outcome.sleeping += bodies[i]->getActivationState() == ISLAND_SLEEPING;
        }
        return outcome;
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box;
    btBoxShape ground;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    float savedDeactivationTime = 0.0f;
    ContactAddedCallback savedContactAdded = nullptr;
};

template <class World>
Outcome Simulate()
{
    World world;
    for (int i = 0; i < kSteps; ++i)
        world.Step();
    return world.Result();
}

// Both sides must do the same work: the same boxes asleep, each box where its twin is.
bool SameOutcome()
{
    const Outcome engine = Simulate<EngineWorld>();
    const Outcome bullet = Simulate<BulletWorld>();
    float worstDistance = 0.0f, worstRotation = 0.0f;
    for (int i = 0; i < kBodies; ++i)
    {
        worstDistance = std::max(worstDistance, Magnitude(engine.positions[size_t(i)] - bullet.positions[size_t(i)]));
        // q and -q are the same turn.
        const Quaternionf& a = engine.rotations[size_t(i)];
        const Quaternionf& b = bullet.rotations[size_t(i)];
        const float apart = Dot(a, b) < 0.0f ? Magnitude(a + b) : Magnitude(a - b);
        worstRotation = std::max(worstRotation, apart);
    }
    std::printf("PhysicsStepBench: %d / %d boxes asleep through the manager, %d bare; poses apart by at most %g m, "
                "rotations by %g\n",
                engine.sleeping, kBodies, bullet.sleeping, worstDistance, worstRotation);
    return engine.sleeping == bullet.sleeping && worstDistance <= 1e-4f && worstRotation <= 1e-4f;
}

void ManagerFixedUpdate(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) { world.Step(); });
}

void BulletStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<BulletWorld>(state, kSteps, [](BulletWorld& world) { world.Step(); });
}
}  // namespace

BENCHMARK(BulletStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerFixedUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!SameOutcome())
    {
        std::fprintf(stderr, "PhysicsStepBench: the manager's boxes did not end as the bare world's\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
