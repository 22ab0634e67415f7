// 300 fixed steps of a 32 x 32 cloth pinned at its two top corners: as an interactive cloth with
// its renderer stepped by the physics manager (the step, the fetch into the cloth's buffers and the
// renderer's upload into its vertex buffer on the recording device) beside the same soft body (the
// same nodes, triangles, links, masses and solver passes) stepped in a bare Bullet soft-rigid world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <set>
#include <vector>

#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
constexpr int kSide = 32;
constexpr float kSpacing = 0.1f;
constexpr int kSteps = 300;
constexpr float kStep = 0.02f;
// The kit's solver passes for the default five iterations.
constexpr int kPositionPasses = 20;

Vector3f GridPoint(int i) { return Vector3f((i % kSide) * kSpacing, -(i / kSide) * kSpacing, 0.0f); }

std::vector<uint32_t> GridTriangles()
{
    std::vector<uint32_t> indices;
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column)
        {
            const uint32_t a = row * kSide + column, b = a + 1, c = a + kSide, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    return indices;
}

struct EngineWorld : PlayerTest
{
    EngineWorld()
    {
        Thread::RecordMainThread();
        SetCurrentGfxDevice(&device);
        AnnouncePhysicsModule();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetFixedDeltaTime(kStep);
        manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        std::vector<Vector3f> points, normals(kSide * kSide, Vector3f(0, 0, -1));
        for (int i = 0; i < kSide * kSide; ++i)
            points.push_back(GridPoint(i));
        const std::vector<uint32_t> indices = GridTriangles();
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(points.data(), static_cast<uint32_t>(points.size()));
        mesh->SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles);
        std::vector<ClothAttachment> posts;
        for (int corner : {0, kSide - 1})
        {
            Orvun::GameObject* post = Orvun::CreateGameObject("Post", "Transform", "BoxCollider", nullptr);
            post->GetTransform()->SetPosition(GridPoint(corner));
            BoxCollider* box = post->QueryComponent<BoxCollider>();
            box->SetSize(Vector3f(0.02f, 0.02f, 0.02f));
            posts.push_back(ClothAttachment{box, false, false});
        }
        Orvun::GameObject* banner = Orvun::CreateGameObject("Cloth", "Transform", nullptr);
        banner->Deactivate(kDeactivateNormal);
        cloth = static_cast<InteractiveCloth*>(Orvun::ProduceAndAddComponent(*banner, InteractiveCloth::kClassID, nullptr));
        cloth->SetThickness(0.01f);
        cloth->SetAttachedColliders(posts);
        cloth->SetMesh(mesh->GetInstanceID());
        renderer = static_cast<ClothRenderer*>(Orvun::ProduceAndAddComponent(*banner, ClothRenderer::kClassID, nullptr));
        banner->Activate();
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    }
    ~EngineWorld() override
    {
        TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    void TestBody() override {}

    RecordingGfxDevice device;
    PhysicsManager* manager = nullptr;
    InteractiveCloth* cloth = nullptr;
    ClothRenderer* renderer = nullptr;
    VertexChannelBindings channels;
};

struct BulletWorld
{
    BulletWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.getWorldInfo().m_gravity = btVector3(0.0f, -9.81f, 0.0f);
        std::vector<btVector3> points;
        for (int i = 0; i < kSide * kSide; ++i)
            points.emplace_back(GridPoint(i).x, GridPoint(i).y, 0.0f);
        const std::vector<uint32_t> indices = GridTriangles();
        // Node masses as the kit gives them: density 1 over a third of each triangle's area.
        std::vector<btScalar> masses(points.size(), 0.0f);
        for (size_t f = 0; f < indices.size(); f += 3)
            for (int c = 0; c < 3; ++c)
                masses[indices[f + c]] += 0.5f * kSpacing * kSpacing / 3.0f;
        body = new btSoftBody(&world.getWorldInfo(), static_cast<int>(points.size()), points.data(), masses.data());
        std::set<std::pair<int, int>> edges;
        for (size_t f = 0; f < indices.size(); f += 3)
        {
            const int a = int(indices[f]), b = int(indices[f + 1]), c = int(indices[f + 2]);
            body->appendFace(a, b, c);
            for (auto e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)})
                if (edges.insert(std::minmax(e.first, e.second)).second)
                    body->appendLink(e.first, e.second);
        }
        body->m_cfg.piterations = kPositionPasses;
        body->m_cfg.kDP = 0.0f;
        body->getCollisionShape()->setMargin(0.01f);
        body->setMass(0, 0.0f);
        body->setMass(kSide - 1, 0.0f);
        world.addSoftBody(body);
    }
    ~BulletWorld()
    {
        world.removeSoftBody(body);
        delete body;
    }

    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world;
    btSoftBody* body = nullptr;
};

void ManagerClothStep(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) {
        GetFixedBehaviourManager()->Update();
        world.manager->FixedUpdate();
        world.renderer->Render(0, world.channels);
    });
}

void BulletSoftBodyStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<BulletWorld>(state, kSteps, [](BulletWorld& world) { world.world.stepSimulation(kStep, 0); });
}
}  // namespace

BENCHMARK(BulletSoftBodyStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerClothStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
