// Ray queries through the physics kit (tree walk with its own stack, analytic shape tests) beside
// Bullet's own rayTest on the same Bullet world, over 10,000 static boxes; the same through the
// physics manager over 10,000 box colliders; and the raycast service's batch of 1,000 segments
// beside 1,000 single casts of the service. Before any timing, each subject must find what Bullet
// finds for every ray (the closest hit's distance, the number of hits), or the comparison is
// skipped with an error.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Kits/Physics/Testing/MallocAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Counts the hits of one all-shapes query. onHit returns true so that the query goes on to the
// next shape; stopping early would leave the count below Bullet's and fail the check. Nothing sets
// count back to zero, so each ray needs a new object.
class AllHits : public NxUserRaycastReport
{
public:
    bool onHit(const NxRaycastHit&) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

// Rays across the grid at shallow angles, hitting several boxes each.
std::vector<NxRay> ShallowRays()
{
    std::vector<NxRay> rays;
    for (int i = 0; i < 256; ++i)
    {
        // 256 steps of 0.0245 rad come to about 6.27, just under a full turn, so the rays fan out
        // all the way round and no direction comes twice.
        const float angle = static_cast<float>(i) * 0.0245f;
        // Over 40 units the ray sinks by about 0.4, from y = 0.3 to about -0.1. That stays within
        // the half height of the lowest boxes, 0.4, so no ray passes over or under a box and a hit
        // depends on x and z alone.
        NxVec3 d{std::cos(angle), -0.01f, std::sin(angle)};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Whole-number x and z are box centres and 0.3 is below the smallest half height, so each
        // ray starts inside a box, and both sides must treat such a start alike. The direction has
        // to be of unit length, because To() scales it by kLength to get the end point.
        rays.push_back(NxRay{{static_cast<float>(i % 50), 0.3f, static_cast<float>(i % 40)}, {d.x / l, d.y / l, d.z / l}});
    }
    return rays;
}

// A 100 x 100 grid of boxes.
struct BoxField
{
    BoxField()
    {
        sdk = NxCreatePhysicsSDK(kNxSDKVersion, &allocator, nullptr, NxPhysicsSDKDesc(), nullptr);
        scene = sdk->createScene(NxSceneDesc());
        for (int i = 0; i < 10000; ++i)
        {
            NxShapeDesc shape;
            // These are half extents: boxes 0.8 wide on a 1-unit grid leave gaps of 0.2. The half
            // height cycles through 0.4, 0.7 and 1.0, so box 5 gets 1.0. ColliderField repeats
            // these sizes, and the two must change together.
            shape.dimensions = {0.4f, 0.4f + 0.3f * static_cast<float>(i % 3), 0.4f};
            NxActorDesc desc;
            // The grid fills row by row: box 250 stands at x = 50, z = 2.
            desc.globalPose.position = {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)};
            desc.shapes.push_back(shape);
            scene->createActor(desc);
        }
        // A step lets the broadphase settle its trees, as in a running game.
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults();
        rays = ShallowRays();
    }
    // The SDK is released before the kit shuts down, and both happen before the members are
    // destroyed, so the allocator passed in by address still exists while the SDK goes.
    ~BoxField()
    {
        sdk->release();
        NxShutdownKit();
    }

    MallocAllocator allocator;
    NxPhysicsSDK* sdk;
    NxScene* scene;
    std::vector<NxRay> rays;
};

// The kit allows one SDK a process: the kit's own grid and the physics module's take turns.
std::unique_ptr<BoxField> s_BoxField;
// Field() has to release the collider grid before that type is complete, and resetting a
// unique_ptr needs the complete type. Hence the function declared here and defined below the
// struct.
struct ColliderField;
void ReleaseColliderField();

// Builds the kit's grid on first use and hands out the same one afterwards, so the benchmarks that
// share it pay for 10,000 actors once. The reference is good until Colliders() is called, which
// destroys the grid.
BoxField& Field()
{
    // This must come before the grid is made, or two SDKs would exist at once.
    ReleaseColliderField();
    if (!s_BoxField)
        s_BoxField = std::make_unique<BoxField>();
    return *s_BoxField;
}

// The reach of a ray in world units. It is the kit's and the manager's maximum distance, the
// length of Bullet's segment and the factor that turns Bullet's hit fraction into a distance, so
// all of them must use this one constant.
constexpr float kLength = 40.0f;

btVector3 From(const NxRay& ray) { return btVector3(ray.origin.x, ray.origin.y, ray.origin.z); }
btVector3 To(const NxRay& ray)
{
    return From(ray) + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kLength;
}

// Bullet's convex ray test stops up to about 15 mm short of a box's face (its convex cast's
// tolerance; the kit's slab test is exact), while the next box along a ray is at least 0.2 away.
constexpr float kDistanceTolerance = 0.02f;

// Bullet's closest hit along the ray, as a distance; negative when it hits nothing.
float BulletClosestDistance(btCollisionWorld& world, const NxRay& ray)
{
    btCollisionWorld::ClosestRayResultCallback result(From(ray), To(ray));
    world.rayTest(From(ray), To(ray), result);
    // The fraction runs from 0 to 1 along the segment: 0.25 means 10 units. A real hit is never
    // negative, which leaves -1 free to mean a miss.
    return result.hasHit() ? result.m_closestHitFraction * kLength : -1.0f;
}

// Each box is a collision object of its own with one convex shape, so the number of objects
// collected is the number of boxes hit.
int BulletHitCount(btCollisionWorld& world, const NxRay& ray)
{
    btCollisionWorld::AllHitsRayResultCallback result(From(ray), To(ray));
    world.rayTest(From(ray), To(ray), result);
    return result.m_collisionObjects.size();
}

bool SameDistance(bool hit, float distance, float bulletDistance)
{
    return hit ? bulletDistance >= 0.0f && std::fabs(distance - bulletDistance) <= kDistanceTolerance
               : bulletDistance < 0.0f;
}

// The first ray on which `closest` (hit, distance) or `count` disagree with Bullet, or -1.
template <class Closest, class Count>
int FirstDisagreement(btCollisionWorld& world, const std::vector<NxRay>& rays, Closest closest, Count count)
{
    // With no hits at all the function returns 0, so an empty ray list or an empty scene is
    // reported as a disagreement on ray 0.
    int hits = 0;
    for (size_t i = 0; i < rays.size(); ++i)
    {
        float distance = 0.0f;
        // The callbacks get the index rather than the ray, because the manager's rays are of
        // another type and sit in a parallel list.
        const bool hit = closest(i, distance);
        hits += hit;
        if (!SameDistance(hit, distance, BulletClosestDistance(world, rays[i])) ||
            count(i) != BulletHitCount(world, rays[i]))
            return int(i);
    }
    // Rays that hit nothing on both sides would agree without testing anything.
    return hits > 0 ? -1 : 0;
}

// Runs the kit and Bullet over the same world and marks the benchmark as skipped on a mismatch. On
// false the caller must return without entering its timing loop. It checks distances and counts
// together, so a wrong count also skips KitClosest.
bool KitAgreesWithBullet(benchmark::State& state, BoxField& field)
{
    const int ray = FirstDisagreement(
        field.scene->world(), field.rays,
        [&](size_t i, float& distance) {
            NxRaycastHit hit;
            const bool found = field.scene->raycastClosestShape(field.rays[i], kNxAllShapes, hit, 0xffffffffu, kLength);
            distance = hit.distance;
            return found;
        },
        [&](size_t i) {
            AllHits hits;
            field.scene->raycastAllShapes(field.rays[i], hits, kNxAllShapes, 0xffffffffu, kLength);
            return hits.count;
        });
    // Ray 0 can be the one that disagrees, so the test is against zero inclusive; agreement is -1.
    if (ray >= 0)
        state.SkipWithError(("the kit and Bullet disagree on ray " + std::to_string(ray)).c_str());
    return ray < 0;
}

void KitClosest(benchmark::State& state)
{
    BoxField& field = Field();
    if (!KitAgreesWithBullet(state, field))
        return;
    // Timing starts with this loop, so building the grid and the check above stay out of the
    // result.
    for (auto _ : state)
        for (const NxRay& ray : field.rays)
        {
            NxRaycastHit hit;
            benchmark::DoNotOptimize(field.scene->raycastClosestShape(ray, kNxAllShapes, hit, 0xffffffffu, kLength));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void BulletClosest(benchmark::State& state)
{
    BoxField& field = Field();
    btDiscreteDynamicsWorld& world = field.scene->world();
    for (auto _ : state)
        for (const NxRay& ray : field.rays)
        {
            // The callback remembers the closest fraction found so far and Bullet cuts the ray
            // there, so reusing one would shorten the next ray. Building it is therefore part of
            // the time per ray.
            btCollisionWorld::ClosestRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObject);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void KitAllHits(benchmark::State& state)
{
    BoxField& field = Field();
    if (!KitAgreesWithBullet(state, field))
        return;
    for (auto _ : state)
        for (const NxRay& ray : field.rays)
        {
            AllHits hits;
            field.scene->raycastAllShapes(ray, hits, kNxAllShapes, 0xffffffffu, kLength);
            benchmark::DoNotOptimize(hits.count);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void BulletAllHits(benchmark::State& state)
{
    BoxField& field = Field();
    btDiscreteDynamicsWorld& world = field.scene->world();
    for (auto _ : state)
        for (const NxRay& ray : field.rays)
        {
            // The callback stores its hits in arrays that grow as they fill, and that cost is
            // timed here, while AllHits on the kit's side just counts.
            btCollisionWorld::AllHitsRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObjects.size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}
// The same grid as box colliders on game objects, in the physics module's own scene.
struct ColliderField : PlayerTest
{
    // No test runner drives this fixture, so the constructor calls SetUp() and the destructor
    // TearDown(). The physics manager is installed before the first collider is made.
    ColliderField()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot);
        manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        for (int i = 0; i < 10000; ++i)
        {
            Orvun::GameObject* box = Orvun::CreateGameObject("Box", "Transform", "BoxCollider", nullptr);
            box->GetTransform()->SetPosition(Vector3f(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)));
            // SetSize takes full extents, twice the half extents in BoxField: 0.8 for 0.4, and
            // heights of 0.8, 1.4 and 2.0.
            static_cast<BoxCollider*>(box->GetComponent(BoxCollider::kClassID))
                ->SetSize(Vector3f(0.8f, 0.8f + 0.6f * static_cast<float>(i % 3), 0.8f));
        }
        GetPhysicsScene()->simulate(1.0f / 60.0f);
        GetPhysicsScene()->fetchResults();
        kitRays = ShallowRays();
        // rays[i] and kitRays[i] must stay the same ray, because the check casts one through the
        // manager and the other through Bullet.
        for (const NxRay& ray : kitRays)
            rays.push_back(Ray(Vector3f(ray.origin.x, ray.origin.y, ray.origin.z),
                               Vector3f(ray.direction.x, ray.direction.y, ray.direction.z)));
        // Short segments down onto the grid, as particles falling onto it would cast.
        for (int i = 0; i < 1000; ++i)
        {
            // Starts cover x from 10 to 12.97 and z from 10 to 10.9, and the segments end at y =
            // -0.5. Segment 0 comes down on a box whose top is at y = 1; segment 250 starts at x =
            // 11.5, in the gap between 11.4 and 11.6, and hits nothing. The batch thus has both
            // hits and misses.
            const Vector3f start(10.0f + 0.03f * static_cast<float>(i % 100), 2.0f, 10.0f + 0.1f * (i / 100));
            segments.push_back(RaycastBatchSegment{static_cast<uint32_t>(i), start, start + Vector3f(0.01f, -2.5f, 0.0f)});
        }
    }
    ~ColliderField() override { TearDown(); }
    void TestBody() override {}

    PhysicsManager* manager = nullptr;
    std::vector<NxRay> kitRays;
    std::vector<Ray> rays;
    dynamic_array<RaycastBatchSegment> segments;
};

std::unique_ptr<ColliderField> s_ColliderField;
void ReleaseColliderField() { s_ColliderField.reset(); }

// The counterpart of Field(): it drops the kit's grid first, then builds the collider grid if
// there is none. References obtained from Field() are dead after this call.
ColliderField& Colliders()
{
    s_BoxField.reset();
    if (!s_ColliderField)
    {
        // The exit handler is registered once, even if the grid is built again later. Handlers run
        // in reverse order, so it goes ahead of statics that were set up before this point. If
        // Field() has already released the grid, the reset does nothing.
        s_ColliderField = std::make_unique<ColliderField>();
        // Before the module's own statics go at exit.
        static const bool s_ReleasedAtExit = std::atexit(&ReleaseColliderField) == 0;
        (void)s_ReleasedAtExit;
    }
    return *s_ColliderField;
}

// Does for the manager what KitAgreesWithBullet does for the kit, with Bullet reading the world
// behind the module's own scene.
bool ManagerAgreesWithBullet(benchmark::State& state, ColliderField& field)
{
    const int ray = FirstDisagreement(
        GetPhysicsScene()->world(), field.kitRays,
        [&](size_t i, float& distance) {
            RaycastHit hit;
            const bool found = field.manager->Raycast(field.rays[i], kLength, hit, 0xffffffffu);
            distance = hit.distance;
            return found;
        },
        [&](size_t i) { return int(field.manager->RaycastAll(field.rays[i], kLength, 0xffffffffu).size()); });
    if (ray >= 0)
        state.SkipWithError(("the physics manager and Bullet disagree on ray " + std::to_string(ray)).c_str());
    return ray < 0;
}

void ManagerRaycast(benchmark::State& state)
{
    ColliderField& field = Colliders();
    if (!ManagerAgreesWithBullet(state, field))
        return;
    for (auto _ : state)
        for (const Ray& ray : field.rays)
        {
            RaycastHit hit;
            benchmark::DoNotOptimize(field.manager->Raycast(ray, kLength, hit, 0xffffffffu));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

// The baseline for ManagerRaycast: it casts into the colliders' world, not the kit's grid, so both
// timings are over the same objects.
void ManagerBulletClosest(benchmark::State& state)
{
    ColliderField& field = Colliders();
    btDiscreteDynamicsWorld& world = GetPhysicsScene()->world();
    for (auto _ : state)
        for (const NxRay& ray : field.kitRays)
        {
            btCollisionWorld::ClosestRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObject);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void ManagerRaycastAll(benchmark::State& state)
{
    ColliderField& field = Colliders();
    if (!ManagerAgreesWithBullet(state, field))
        return;
    // The manager returns its hits as a container, so building and freeing it is part of the time.
    for (auto _ : state)
        for (const Ray& ray : field.rays)
            benchmark::DoNotOptimize(field.manager->RaycastAll(ray, kLength, 0xffffffffu).size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void ManagerBulletAllHits(benchmark::State& state)
{
    ColliderField& field = Colliders();
    btDiscreteDynamicsWorld& world = GetPhysicsScene()->world();
    for (auto _ : state)
        for (const NxRay& ray : field.kitRays)
        {
            btCollisionWorld::AllHitsRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObjects.size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void ServiceBatch(benchmark::State& state)
{
    ColliderField& field = Colliders();
    // The results, one slot per segment, and the scratch buffers are made once outside the loop,
    // so later iterations reuse them.
    dynamic_array<RaycastBatchHit> hits(field.segments.size(), RaycastBatchHit());
    RaycastBatchScratch scratch;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetRaycastInterface()->BatchIntersect(field.segments, hits, 0xffffffffu, false, scratch));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.segments.size()));
}

void ServiceSingleRays(benchmark::State& state)
{
    ColliderField& field = Colliders();
    for (auto _ : state)
        for (const RaycastBatchSegment& segment : field.segments)
        {
            // The segment becomes a unit direction and a maximum distance, so the single cast
            // covers the same stretch as the batch. The length is about 2.5, never zero, so the
            // division is sound. This conversion is timed too.
            const Vector3f delta = segment.b - segment.a;
            const float length = Magnitude(delta);
            RaycastServiceHit hit;
            benchmark::DoNotOptimize(
                GetRaycastInterface()->Raycast(Ray(segment.a, delta / length), length, 0xffffffffu, hit));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.segments.size()));
}
}  // namespace

// Benchmarks run in the order registered by default. The first four share the kit's grid and the
// rest the collider grid; mixing them would rebuild 10,000 boxes at each switch.
BENCHMARK(KitClosest);
BENCHMARK(BulletClosest);
BENCHMARK(KitAllHits);
BENCHMARK(BulletAllHits);
BENCHMARK(ManagerRaycast);
BENCHMARK(ManagerBulletClosest);
BENCHMARK(ManagerRaycastAll);
BENCHMARK(ManagerBulletAllHits);
BENCHMARK(ServiceBatch);
BENCHMARK(ServiceSingleRays);
BENCHMARK_MAIN();
