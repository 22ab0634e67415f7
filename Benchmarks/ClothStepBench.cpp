// 300 fixed steps of a 32 x 32 cloth pinned at its two top corners: as an interactive cloth with
// its renderer stepped by the physics manager (the step, the fetch into the cloth's buffers and the
// renderer's upload into its vertex buffer on the recording device) beside the same soft body (the
// same nodes, triangles, links, masses and solver passes) stepped in a bare Bullet soft-rigid world.
// Then 100 frames of 8 swaying skirts of skinned cloth on the cloth jobs (the cloth pass's skinning,
// the steps of the cloth scenes and the write-back) with 4 workers beside the same jobs on the main
// thread alone (no workers): each skirt has a cloth scene and a job of its own, and the main thread
// takes jobs while it waits, so 5 threads run the 8 jobs in 2 rounds where one runs them in 8 (4x at
// best, less the skinning and the finishing, which stay on the main thread). And the kit's projection
// of 4096 nodes back within their max distances beside a plain loop of the same arithmetic over the
// same positions. Before anything is timed each subject must end where its baseline does.
//
// Ratios to read: ManagerClothStep / BulletSoftBodyStepDirectly, SkinnedClothJobs<0> /
// SkinnedClothJobs<4> (the gain), KitConstrainProjection / PlainProjectionLoop.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "Benchmarks/StepFreshWorlds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Physics/Testing/SkirtMesh.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"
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

// Numbers the nodes row by row from the top left: node 33 is column 1 of row 1, at (0.1, -0.1, 0).
// Nodes 0 and kSide - 1 are therefore the two top corners that both worlds pin.
Vector3f GridPoint(int i) { return Vector3f((i % kSide) * kSpacing, -(i / kSide) * kSpacing, 0.0f); }

std::vector<uint32_t> GridTriangles()
{
    std::vector<uint32_t> indices;
    for (int row = 0; row + 1 < kSide; ++row)
        for (int column = 0; column + 1 < kSide; ++column)
        {
            // The first quad has a = 0, b = 1, c = 32 and d = 33, giving triangles (0, 1, 32) and
            // (1, 33, 32) that share the diagonal from 1 to 32. The 31 x 31 quads make 1,922
            // triangles, and both worlds use this one list, so their links match too.
            const uint32_t a = row * kSide + column, b = a + 1, c = a + kSide, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    return indices;
}

// Builds the banner through the engine's components. The constructor installs process-wide state
// (the current device and the managers) and the destructor takes it down again, so one such world
// has to be gone before the next is made.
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
        // The manager's step is the same 0.02 that BulletWorld passes to stepSimulation; the two
        // results are comparable only while these agree.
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
            // Each post is a box of side 0.02 on a corner node. The nearest other nodes are 0.1
            // away, so a box encloses its corner alone, the counterpart of the two nodes that
            // BulletWorld gives zero mass.
            Orvun::GameObject* post = Orvun::CreateGameObject("Post", "Transform", "BoxCollider", nullptr);
            post->GetTransform()->SetPosition(GridPoint(corner));
            BoxCollider* box = post->QueryComponent<BoxCollider>();
            box->SetSize(Vector3f(0.02f, 0.02f, 0.02f));
            posts.push_back(ClothAttachment{box, false, false});
        }
        Orvun::GameObject* banner = Orvun::CreateGameObject("Cloth", "Transform", nullptr);
        // The object stays inactive while thickness, colliders and mesh are set, and Activate
        // comes after the renderer is added, so the cloth becomes active with its full set-up in
        // place.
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
        // Done here and not left to the base class: the device is a member, so it still exists in
        // this body but is gone by the time the base destructor runs. The global device pointer is
        // cleared last for the same reason.
        TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    void TestBody() override {}
    // One fixed step in the order the benchmark measures: the fixed behaviours, then the physics,
    // then the render that takes up the cloth's new state. BulletWorld::Step covers the simulation
    // part alone, so the difference includes the renderer's work.
    void Step()
    {
        GetFixedBehaviourManager()->Update();
        manager->FixedUpdate();
        renderer->Render(0, channels);
    }
    std::vector<Vector3f> Result() const
    {
        return std::vector<Vector3f>(cloth->GetSimulationPositions().begin(), cloth->GetSimulationPositions().end());
    }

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
        // Bullet's soft bodies take their gravity from the world info and not from setGravity,
        // which serves the rigid bodies, so the value has to be set in both places.
        world.getWorldInfo().m_gravity = btVector3(0.0f, -9.81f, 0.0f);
        std::vector<btVector3> points;
        for (int i = 0; i < kSide * kSide; ++i)
            points.emplace_back(GridPoint(i).x, GridPoint(i).y, 0.0f);
        const std::vector<uint32_t> indices = GridTriangles();
        // Node masses as the kit gives them: density 1 over a third of each triangle's area.
        std::vector<btScalar> masses(points.size(), 0.0f);
        // Each triangle has area 0.005 and gives a third of it, about 0.00167, to each corner. An
        // inner node touches six triangles and so weighs 0.01; node 0 touches just one.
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
        // Zero mass means zero inverse mass in Bullet, so the solver and gravity leave these two
        // nodes where they are. It overrides the masses summed from the triangles above.
        body->setMass(0, 0.0f);
        body->setMass(kSide - 1, 0.0f);
        world.addSoftBody(body);
    }
    ~BulletWorld()
    {
        // The world keeps a pointer to the body, and the body one to the world's info, so the body
        // is taken out and deleted while the world member is still alive.
        world.removeSoftBody(body);
        delete body;
    }
    // With zero substeps Bullet takes one step of exactly kStep, without the time accumulator or
    // interpolation, so each call matches one fixed step of the manager.
    void Step() { world.stepSimulation(kStep, 0); }
    std::vector<Vector3f> Result() const
    {
        std::vector<Vector3f> nodes;
        for (int i = 0; i < body->m_nodes.size(); ++i)
            nodes.emplace_back(body->m_nodes[i].m_x.x(), body->m_nodes[i].m_x.y(), body->m_nodes[i].m_x.z());
        return nodes;
    }

    // Declaration order matters: the world is built from pointers to the four members above it, so
    // it must be constructed after them and destroyed before them.
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world;
    btSoftBody* body = nullptr;
};

void ManagerClothStep(benchmark::State& state)
{
    StepFreshWorlds<EngineWorld>(state, kSteps, [](EngineWorld& world) { world.Step(); });
}

void BulletSoftBodyStepDirectly(benchmark::State& state)
{
    StepFreshWorlds<BulletWorld>(state, kSteps, [](BulletWorld& world) { world.Step(); });
}

constexpr int kSkirts = 8;
constexpr int kFrames = 100;

// Eight dancers with skirts of 32 x 16 vertices whose hips sway, on a scheduler of its own.
template <int Workers>
struct SkirtWorld : PlayerTest
{
    SkirtWorld() : scheduler(Workers)
    {
        Thread::RecordMainThread();
        SetCurrentGfxDevice(&device);
        AnnouncePhysicsModule();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        SetUp();
        Install<TimeManager>(kTimeManagerSlot).SetCaptureFramerate(50);
        GetTimeManager().Update();
        manager = &Install<PhysicsManager>(kPhysicsManagerSlot);
        for (int i = 0; i < kSkirts; ++i)
        {
            Orvun::GameObject* body = Orvun::CreateGameObject("Dancer", "Transform", nullptr);
            Orvun::GameObject* hips = Orvun::CreateGameObject("Hips", "Transform", nullptr);
            hips->GetTransform()->SetParent(body->GetTransform());
            Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            FillSkirt(*mesh, 32, 16, false);
            auto* renderer = static_cast<SkinnedMeshRenderer*>(
                Orvun::ProduceAndAddComponent(*body, SkinnedMeshRenderer::kClassID, nullptr));
            renderer->SetMesh(mesh);
            const TransformReference root(hips->GetTransform()->GetInstanceID());
            renderer->SetBones({root});
            renderer->SetRootBone(root);
            renderer->NotifyBecameVisible();
            cloths.push_back(
                static_cast<SkinnedCloth*>(Orvun::ProduceAndAddComponent(*body, SkinnedCloth::kClassID, nullptr)));
            // The qualifier is needed because the local object named hips hides the member vector.
            this->hips.push_back(hips->GetTransform());
        }
    }
    // The teardown runs in this body because the scheduler and the device are members and must
    // outlive the cloths that use them.
    ~SkirtWorld() override
    {
        TearDown();
        SetCurrentGfxDevice(nullptr);
    }
    void TestBody() override {}
    void Frame()
    {
        // Counting up before the hips move makes frame 1 the first one drawn from the sine, so the
        // skirts are pulled from the start. At frame 1 the first hip stands at 0.3 * sin(0.2),
        // about 0.06, and the eighth at 0.3 * sin(1.6), about 0.3: each dancer sways at its own
        // rate.
        ++frame;
        for (size_t i = 0; i < hips.size(); ++i)
            hips[i]->SetPosition(Vector3f(0.3f * std::sin(0.2f * float(frame) * float(i + 1)), 0, 0));
        GetTimeManager().Update();
        GetLateBehaviourManager()->Update();
        // The hips and the late behaviours come first, so the jobs start from this frame's pose.
        // Begin and end are paired within one frame, which puts the whole cost of the jobs,
        // waiting included, inside the measured call and leaves the particles ready for Result.
        manager->BeginClothJobs(&scheduler);
        manager->EndClothJobs();
    }

    // Simulate calls Step on whichever world it is given; this name lets the skirts go through it
    // as well.
    void Step() { Frame(); }
    // Lists the cloths in creation order and each one's particles by index, so two worlds with
    // different worker counts can be compared entry by entry.
    std::vector<Vector3f> Result() const
    {
        std::vector<Vector3f> nodes;
        for (const SkinnedCloth* cloth : cloths)
            for (uint32_t i = 0; i < cloth->GetKitCloth()->getNumberOfParticles(); ++i)
            {
                const NxVec3 p = cloth->GetKitCloth()->getPosition(i);
                nodes.emplace_back(p.x, p.y, p.z);
            }
        return nodes;
    }

    JobScheduler scheduler;
    RecordingGfxDevice device;
    PhysicsManager* manager = nullptr;
    std::vector<SkinnedCloth*> cloths;
    std::vector<Transform*> hips;
    int frame = 0;
};

template <int Workers>
void SkinnedClothJobs(benchmark::State& state)
{
    StepFreshWorlds<SkirtWorld<Workers>>(state, kFrames, [](SkirtWorld<Workers>& world) { world.Frame(); });
}

// A 64 x 64 cloth of the kit with every node held 0.05 from a skin 0.1 below it.
constexpr int kNodes = 64 * 64;
constexpr int kProjections = 2000;

// Takes the managers and the physics set-up from EngineWorld and adds a second, larger cloth made
// directly through the kit. The kit's cloth and the plain loop start from the same points but keep
// separate positions, so running one does not disturb the other.
struct ProjectionWorld : EngineWorld
{
    ProjectionWorld()
    {
        NxScene* scene = manager->AcquireClothScene();
        std::vector<Vector3f> points(kNodes);
        std::vector<uint16_t> indices;
        for (int i = 0; i < kNodes; ++i)
            points[size_t(i)] = Vector3f(float(i % 64) * 0.1f, 0.0f, float(i / 64) * 0.1f);
        for (int row = 0; row + 1 < 64; ++row)
            for (int column = 0; column + 1 < 64; ++column)
            {
                // The highest index is 4095, so 16 bits are enough. That choice has to agree with
                // the 16-bit flag and with the triangle stride of 6 bytes, three indices of two
                // bytes, in the descriptor below.
                const uint16_t a = uint16_t(row * 64 + column), b = uint16_t(a + 1), c = uint16_t(a + 64),
                               d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, b, c, b, d, c});
            }
        NxClothMeshDesc meshDesc;
        meshDesc.numVertices = kNodes;
        meshDesc.numTriangles = uint32_t(indices.size() / 3);
        meshDesc.pointStrideBytes = sizeof(Vector3f);
        meshDesc.triangleStrideBytes = 6;
        meshDesc.points = points.data();
        meshDesc.triangles = indices.data();
        meshDesc.flags = kNxMesh16BitIndices;
        MemoryStream stream;
        // The mesh goes through the stream: cooking writes it there and createClothMesh builds
        // from that, so the cooking has to come first.
        NxCookClothMesh(meshDesc, stream);
        NxClothDesc desc;
        desc.clothMesh = GetPhysicsSDK()->createClothMesh(stream);
        desc.flags = kNxClothDisableCollision;
        kit = scene->createCloth(desc);
        skin = points;
        normals.assign(kNodes, Vector3f(0, 1, 0));
        // Lowers the skin by 0.1, twice the 0.05 the nodes may stray, so in the first projection
        // every node lies out of reach and has to be moved.
        for (Vector3f& p : skin)
            p.y -= 0.1f;
        coefficients.assign(kNodes, NxClothConstrainCoefficients{0.05f, 0.0f, 0.5f, 0.0f});
        // The kit is given the same arrays that PlainLoop reads. They are members, so they live as
        // long as the world does.
        kit->setConstrainCoefficients(coefficients.data(), sizeof(NxClothConstrainCoefficients));
        kit->setConstrainPositions(skin.data(), sizeof(Vector3f));
        kit->setConstrainNormals(normals.data(), sizeof(Vector3f));
        positions = points;
    }
    // The same arithmetic over plain arrays: centre, offset, length, projection.
    void PlainLoop()
    {
        for (int i = 0; i < kNodes; ++i)
        {
            const float reach = coefficients[size_t(i)].maxDistance;
            // With a bias of zero the centre is the skin point itself. A node at height 0 over a
            // skin at -0.1 then has an offset of length 0.1, which is scaled by 0.05 / 0.1 and
            // puts the node at -0.05.
            const Vector3f centre = skin[size_t(i)] + normals[size_t(i)] * (coefficients[size_t(i)].maxDistanceBias * reach);
            Vector3f& node = positions[size_t(i)];
            const Vector3f offset = node - centre;
            const float length = Magnitude(offset);
            // Nodes within reach stay untouched. As the reach is not negative, a length that
            // passes this test is above zero, so the division is defined even when other nodes sit
            // exactly on their centre.
            if (length > reach)
                node = centre + offset * (reach / length);
        }
        benchmark::DoNotOptimize(positions.data());
    }

    NxCloth* kit = nullptr;
    std::vector<Vector3f> skin, normals, positions;
    std::vector<NxClothConstrainCoefficients> coefficients;
};

void KitConstrainProjection(benchmark::State& state)
{
    StepFreshWorlds<ProjectionWorld>(state, kProjections, [](ProjectionWorld& world) { world.kit->constrainToSkin(); });
}

void PlainProjectionLoop(benchmark::State& state)
{
    StepFreshWorlds<ProjectionWorld>(state, kProjections, [](ProjectionWorld& world) { world.PlainLoop(); });
}
}  // namespace

// One iteration is a whole run of hundreds of steps or more, so the count is fixed at three and
// not left to the library's own search for a stable time.
BENCHMARK(BulletSoftBodyStepDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ManagerClothStep)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SkinnedClothJobs<0>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SkinnedClothJobs<4>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainProjectionLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KitConstrainProjection)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace
{
template <class World>
std::vector<Vector3f> Simulate(int steps)
{
    // The world is a local and Result returns copies, so the positions outlast it and the world is
    // destroyed before the next call builds another.
    World world;
    for (int i = 0; i < steps; ++i)
        world.Step();
    return world.Result();
}

float WorstDistance(const std::vector<Vector3f>& a, const std::vector<Vector3f>& b)
{
    // Lists that cannot be compared count as infinitely far apart, so a world that yields no
    // nodes, or a different number of them, fails the check instead of passing with a distance of
    // zero.
    if (a.size() != b.size() || a.empty())
        return INFINITY;
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, Magnitude(a[i] - b[i]));
    return worst;
}

// Each subject beside its baseline: the banner's nodes where the bare soft body's are, the skirts
// where they are on one thread (and moved there), the kit's projection where the plain loop's is.
bool SameOutcomes()
{
    const float banner = WorstDistance(Simulate<EngineWorld>(kSteps), Simulate<BulletWorld>(kSteps));
    const std::vector<Vector3f> alone = Simulate<SkirtWorld<0>>(kFrames);
    const float skirts = WorstDistance(Simulate<SkirtWorld<4>>(kFrames), alone);
    // One frame against a hundred shows that the skirts moved at all. Without it, cloths that
    // never left their start would match across threads trivially and the exact comparison would
    // prove nothing.
    const float swayed = WorstDistance(Simulate<SkirtWorld<0>>(1), alone);
    float projection = INFINITY;
    {
        ProjectionWorld world;
        // Each side projects once from the same starting points. The block ends the world's life
        // after its positions have been compared.
        world.kit->constrainToSkin();
        world.PlainLoop();
        std::vector<Vector3f> kit;
        for (int i = 0; i < kNodes; ++i)
        {
            const NxVec3 p = world.kit->getPosition(uint32_t(i));
            kit.emplace_back(p.x, p.y, p.z);
        }
        projection = WorstDistance(kit, world.positions);
    }
    std::printf("ClothStepBench: the banner's nodes are at most %g from the bare soft body's; the skirts on 5 threads "
                "%g from those on one, which swayed %g; the kit's projection %g from the plain loop's\n",
                banner, skirts, swayed, projection);
    // The banner may drift by a thousandth, since two separately assembled set-ups are compared
    // over 300 steps. The skirts must agree to the last bit: spreading independent cloths over
    // threads may change the time but not the result. The projection is allowed rounding
    // differences only.
    return banner <= 1e-3f && skirts == 0.0f && swayed > 0.01f && projection <= 1e-6f;
}
}  // namespace

int main(int argc, char** argv)
{
    // A main of its own, because the outcomes are checked between reading the benchmark flags and
    // running anything. A failed check returns 1 before a single time is printed.
    benchmark::Initialize(&argc, argv);
    if (!SameOutcomes())
    {
        std::fprintf(stderr, "ClothStepBench: a subject did not end as its baseline\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
