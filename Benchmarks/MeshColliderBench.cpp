// A 20,000-triangle mesh collider: rays through the collider beside Bullet's own ray test on the
// same triangle tree, and the module's cooking (collision data, welding, the cooked stream and the
// kit mesh) beside building Bullet's triangle tree from the same arrays directly.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
// 101 x 101 vertices, 100 x 100 quads of two triangles: 20,000 triangles over a gentle wave.
constexpr int kSide = 100;
// Rays per iteration, the same for both ray benchmarks, so their times compare directly.
constexpr int kRays = 1000;

// Stays within -0.5 and 0.5, well below the height of 10 where the rays start.
float Height(int x, int z) { return 0.5f * std::sin(0.2f * static_cast<float>(x)) * std::cos(0.15f * static_cast<float>(z)); }

// Vertices are stored row by row, so (x, z) is number z * 101 + x. That gives 10,201 of them, few
// enough for the 16-bit indices used by BuildBulletTreeDirectly.
struct Grid
{
    Grid()
    {
        for (int z = 0; z <= kSide; ++z)
            for (int x = 0; x <= kSide; ++x)
                positions.push_back(Vector3f(static_cast<float>(x), Height(x, z), static_cast<float>(z)));
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
            {
                // The corners of a quad: a and b on row z, c and d on the next. The first quad has
                // 0, 1, 101 and 102 and gives the triangles 0 101 1 and 1 101 102. In both, the
                // cross product of the edges points up, towards the rays.
                const uint32_t a = static_cast<uint32_t>(z * (kSide + 1) + x), b = a + 1, c = a + kSide + 1, d = c + 1;
                for (uint32_t index : {a, c, b, b, c, d})
                    indices.push_back(index);
            }
    }
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
};

// Rays straight down onto the grid at points spread over it.
Ray RayAt(int i)
{
    // The remainder runs from 0 to 989, so x and z lie between 0.5 and 99.4, inside the 100-unit
    // grid. Ray 100 gives 3700 % 990 = 730, so x = 73.5, and 9100 % 990 = 190, so z = 19.5. The
    // points depend on i alone, so both ray benchmarks shoot the same rays.
    const float x = 0.5f + static_cast<float>((i * 37) % (kSide * 10 - 10)) * 0.1f;
    const float z = 0.5f + static_cast<float>((i * 91) % (kSide * 10 - 10)) * 0.1f;
    return Ray(Vector3f(x, 10.0f, z), Vector3f(0.0f, -1.0f, 0.0f));
}

// Borrows the player test fixture outside a test run, so the constructor and destructor call SetUp
// and TearDown themselves. The empty TestBody is there because the class could not be instantiated
// without one.
struct EngineWorld : PlayerTest
{
    EngineWorld()
    {
        Thread::RecordMainThread();
        AnnouncePhysicsModule();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        SetUp();
        // The managers are installed before the game object and its collider are made.
        Install<TimeManager>(kTimeManagerSlot);
        Install<PhysicsManager>(kPhysicsManagerSlot);
        mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The mesh has its vertices and triangles before the collider is pointed at it.
        mesh->SetVertices(grid.positions.data(), static_cast<uint32_t>(grid.positions.size()));
        mesh->SetIndices(grid.indices.data(), static_cast<uint32_t>(grid.indices.size()), 0, kPrimitiveTriangles);
        Orvun::GameObject* ground = Orvun::CreateGameObject("Ground", "Transform", nullptr);
        collider = static_cast<MeshCollider*>(Orvun::ProduceAndAddComponent(*ground, MeshCollider::kClassID, nullptr));
        collider->SetSharedMesh(MeshReference(mesh->GetInstanceID()));
    }
    ~EngineWorld() override { TearDown(); }
    void TestBody() override {}

    Grid grid;
    Mesh* mesh = nullptr;
    MeshCollider* collider = nullptr;
};

// Created on first use and never deleted, so the fixture's TearDown does not run among the static
// destructors at exit. References into it stay valid for the whole process.
EngineWorld& World()
{
    static EngineWorld* world = new EngineWorld();
    return *world;
}

void RaysThroughMeshCollider(benchmark::State& state)
{
    MeshCollider& collider = *World().collider;
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            RaycastHit hit;
            // Starting at height 10, a length of 100 reaches down to -90, far past the surface. A
            // hit adds 1, a miss 0.
            hits += collider.Raycast(RayAt(i), 100.0f, hit);
        }
    // The rays all start above the grid and inside its edges, so the expected count is exact. A
    // miss would mean less work was timed, and the run is reported as an error instead of a rate.
    if (hits != state.iterations() * kRays)
        state.SkipWithError("a ray missed the mesh");
    state.SetItemsProcessed(state.iterations() * kRays);
}

// Bullet's own walk of the very tree the collider's kit mesh holds.
void BulletRayTestOnTheSameTree(benchmark::State& state)
{
    // The shape belongs to the collider and is only borrowed here, so it must not be deleted.
    btBvhTriangleMeshShape* tree = World().collider->GetShape()->getDesc().triangleMesh->bulletShape();
    // A bare object that is in no Bullet world: rayTestSingle tests this one shape, without a
    // broadphase or the module's own layers.
    btCollisionObject object;
    object.setCollisionShape(tree);
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            const Ray ray = RayAt(i);
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            // The same length as the collider's rays, 100 units straight down.
            const btVector3 to = from + btVector3(0.0f, -100.0f, 0.0f);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &object, tree,
                                            btTransform::getIdentity(), result);
            hits += result.hasHit();
        }
    if (hits != state.iterations() * kRays)
        state.SkipWithError("a ray missed the mesh");
    state.SetItemsProcessed(state.iterations() * kRays);
}

void CookThroughTheModule(benchmark::State& state)
{
    EngineWorld& world = World();
    IPhysics& physics = *GetPhysicsInterface();
    for (auto _ : state)
    {
        // The identity matrix means the vertices are cooked unscaled. The result is released in
        // the same iteration, so the release is part of the measured time.
        PhysicsKitMesh* kitMesh = physics.CookAndCreateMesh(*world.mesh, kPhysicsTriangleMesh, Matrix4x4f::identity, 0);
        if (!kitMesh)
            state.SkipWithError("cooking failed");
        physics.ReleaseTriangleMesh(kitMesh);
    }
}

void BuildBulletTreeDirectly(benchmark::State& state)
{
    const Grid& grid = World().grid;
    // Narrowing loses nothing, as the highest index is 10,200. It is done once, outside the
    // timing.
    std::vector<uint16_t> indices(grid.indices.begin(), grid.indices.end());
    for (auto _ : state)
    {
        btIndexedMesh part;
        // 60,000 indices make 20,000 triangles.
        part.m_numTriangles = static_cast<int>(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        // In bytes per triangle: three 16-bit indices. It has to agree with the index vector's
        // element type and with PHY_SHORT.
        part.m_triangleIndexStride = 6;
        part.m_numVertices = static_cast<int>(grid.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(grid.positions.data());
        part.m_vertexStride = sizeof(Vector3f);
        part.m_indexType = PHY_SHORT;
        btTriangleIndexVertexArray array;
        array.addIndexedMesh(part, PHY_SHORT);
        // Building the tree happens inside this constructor, which is the work being measured; the
        // true asks for quantized bounds. Bullet reads the vertices and indices in place, so array
        // and the buffers behind it have to outlive the tree. Declaring the tree last destroys it
        // first.
        btBvhTriangleMeshShape tree(&array, true);
        benchmark::DoNotOptimize(&tree);
    }
}
}  // namespace

BENCHMARK(BulletRayTestOnTheSameTree);
BENCHMARK(RaysThroughMeshCollider);
BENCHMARK(BuildBulletTreeDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(CookThroughTheModule)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
