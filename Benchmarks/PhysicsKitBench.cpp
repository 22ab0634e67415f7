// Ray queries through the physics kit (tree walk with its own stack, analytic shape tests) beside
// Bullet's own rayTest on the same Bullet world, over 10,000 static boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/PhysicsKit.h"

namespace
{
class MallocAllocator : public NxUserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};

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

// A 100 x 100 grid of boxes and rays across it at shallow angles, hitting several boxes each.
struct BoxField
{
    BoxField()
    {
        sdk = NxCreatePhysicsSDK(kNxSDKVersion, &allocator, nullptr, NxPhysicsSDKDesc(), nullptr);
        scene = sdk->createScene(NxSceneDesc());
        for (int i = 0; i < 10000; ++i)
        {
            NxShapeDesc shape;
            shape.dimensions = {0.4f, 0.4f + 0.3f * static_cast<float>(i % 3), 0.4f};
            NxActorDesc desc;
            desc.globalPose.position = {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)};
            desc.shapes.push_back(shape);
            scene->createActor(desc);
        }
        // A step lets the broadphase settle its trees, as in a running game.
        scene->simulate(1.0f / 60.0f);
        scene->fetchResults();
        for (int i = 0; i < 256; ++i)
        {
            const float angle = static_cast<float>(i) * 0.0245f;
            NxVec3 d{std::cos(angle), -0.01f, std::sin(angle)};
            const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            rays.push_back(NxRay{{static_cast<float>(i % 50), 0.3f, static_cast<float>(i % 40)},
                                 {d.x / l, d.y / l, d.z / l}});
        }
    }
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

BoxField& Field()
{
    static BoxField field;
    return field;
}

constexpr float kLength = 40.0f;

btVector3 From(const NxRay& ray) { return btVector3(ray.origin.x, ray.origin.y, ray.origin.z); }
btVector3 To(const NxRay& ray)
{
    return From(ray) + btVector3(ray.direction.x, ray.direction.y, ray.direction.z) * kLength;
}

void KitClosest(benchmark::State& state)
{
    BoxField& field = Field();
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
            btCollisionWorld::ClosestRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObject);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}

void KitAllHits(benchmark::State& state)
{
    BoxField& field = Field();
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
            btCollisionWorld::AllHitsRayResultCallback result(From(ray), To(ray));
            world.rayTest(From(ray), To(ray), result);
            benchmark::DoNotOptimize(result.m_collisionObjects.size());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(field.rays.size()));
}
}  // namespace

BENCHMARK(KitClosest);
BENCHMARK(BulletClosest);
BENCHMARK(KitAllHits);
BENCHMARK(BulletAllHits);
BENCHMARK_MAIN();
