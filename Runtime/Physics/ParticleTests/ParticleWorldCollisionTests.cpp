// Particles against the physics world: a floor of real colliders reached through the physics
// module's raycast service, at each collision quality, with the plane cache, the recorded events
// and the receivers they name.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Testing/WorkerAllocationWatch.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Physics/Tests/PhysicsSceneFixture.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// The physics module's own service, counting what the particles ask of it.
class CountingRaycast : public IRaycast
{
public:
    explicit CountingRaycast(IRaycast& service) : m_Service(service) {}
    size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments, dynamic_array<RaycastBatchHit>& hits,
                          uint32_t layerMask, bool staticOnly, RaycastBatchScratch& scratch) override
    {
        batches.push_back(segments.size());
        staticOnlyFlags.push_back(staticOnly);
        return m_Service.BatchIntersect(segments, hits, layerMask, staticOnly, scratch);
    }
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastServiceHit& hit) override
    {
        return m_Service.Raycast(ray, distance, layerMask, hit);
    }
    std::vector<size_t> batches;
    std::vector<bool> staticOnlyFlags;

private:
    IRaycast& m_Service;
};

class ParticleWorldCollisionTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        AnnounceParticlesModule();
        PhysicsSceneTest::SetUp();
        m_Time = &GetTimeManager();
        m_Time->SetCaptureFramerate(60);
        m_Quality = &Install<QualitySettings>(kQualitySettingsSlot);
        SetBudget(256);
    }
    void TearDown() override
    {
        if (m_Counting)
            SetRaycastInterface(m_Saved);
        PhysicsSceneTest::TearDown();
    }

    void SetBudget(int budget)
    {
        m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())].particleRaycastBudget = budget;
    }
    // A 20 × 1 × 20 box whose top lies at y 0; with a body it is no longer static.
    BoxCollider& Floor(bool withBody = false)
    {
        BoxCollider* floor = MakeCollider<BoxCollider>("Floor", Vector3f(0, -0.5f, 0));
        floor->SetSize(Vector3f(20, 1, 20));
        if (withBody)
        {
            Rigidbody* body = Add<Rigidbody>(*floor->GetGameObject());
            body->SetIsKinematic(true);
        }
        return *floor;
    }
    // A world-space system colliding with the world at the quality.
    ParticleSystem& Sparks(int quality)
    {
        Orvun::GameObject& owner = Make("Sparks");
        auto* system = static_cast<ParticleSystem*>(Orvun::ProduceAndAddComponent(owner, ParticleSystem::kClassID, nullptr));
        system->Stop();
        system->Clear(true);
        system->SetEmissionRate(0.0f);
        system->SetSimulationSpace(1);
        system->SetMaxParticles(100000);
        CollisionModule& collision = system->GetCollisionModule();
        collision.enabled = true;
        collision.type = 1;
        collision.quality = quality;
        return *system;
    }
    // count particles on a grid of the spacing at height y, all with the velocity.
    // count particles on a grid of the spacing at height y, all with the velocity, after those the
    // system holds.
    static void Rain(ParticleSystem& system, int count, float y, const Vector3f& velocity, float spacing = 0.09f,
                     int row = 100)
    {
        std::vector<ParticleRecord> records(system.GetParticles().array_size() + size_t(count));
        const int held = system.GetParticles(records.data(), int(records.size()));
        for (int i = 0; i < count; ++i)
        {
            ParticleRecord& record = records[size_t(held + i)];
            record = ParticleRecord();
            record.position = Vector3f(-4.5f + spacing * float(i % row), y, -4.5f + spacing * float(i / row));
            record.velocity = velocity;
            record.axisOfRotation = Vector3f(0, 1, 0);
            record.size = 1.0f;
            record.lifetime = record.startLifetime = 100.0f;
        }
        system.SetParticles(records.data(), int(records.size()));
        system.Wake();
    }
    void CountRaycasts()
    {
        m_Saved = GetRaycastInterface();
        ASSERT_NE(nullptr, m_Saved);
        m_Counting.reset(new CountingRaycast(*m_Saved));
        SetRaycastInterface(m_Counting.get());
    }
    void Frames(int count, JobScheduler* scheduler = nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Time->Update();
            ParticleSystemsBeginUpdate(scheduler);
            ParticleSystemsEndUpdate();
        }
    }
    // How many particles lie below y and how many move up.
    static std::pair<int, int> BelowAndRising(const ParticleSystem& system, float y)
    {
        std::pair<int, int> counts(0, 0);
        const ParticleBuffer& p = system.GetParticles();
        for (size_t i = 0; i < p.array_size(); ++i)
        {
            counts.first += p.position[i].y < y ? 1 : 0;
            counts.second += p.velocity[i].y > 0.0f ? 1 : 0;
        }
        return counts;
    }

    TimeManager* m_Time = nullptr;
    QualitySettings* m_Quality = nullptr;
    IRaycast* m_Saved = nullptr;
    std::unique_ptr<CountingRaycast> m_Counting;
};

TEST_F(ParticleWorldCollisionTest, QualityZeroRaycastsEveryParticleWhateverTheBudget)
{
    Floor();
    ParticleSystem& sparks = Sparks(0);
    Rain(sparks, 10000, 0.05f, Vector3f(0, -6, 0));
    SetBudget(4);
    CountRaycasts();
    Frames(1);
    ASSERT_EQ(1u, m_Counting->batches.size()) << "one batch per sub-step";
    EXPECT_EQ(10000u, m_Counting->batches[0]);
    EXPECT_FALSE(m_Counting->staticOnlyFlags[0]);
    EXPECT_EQ(std::make_pair(0, 10000), BelowAndRising(sparks, 0.0f));
    // Each bounced to where a mirror puts it: from 0.05 down 0.05 to the top and 0.05 up again.
    EXPECT_NEAR(0.05f, sparks.GetParticles().position[0].y, 1e-3f);
}

TEST_F(ParticleWorldCollisionTest, RaycastingSystemsRunOnTheWorkersBesideTheOthers)
{
    // One system raycasts (group A, waited for at the frame's begin), one does not (group B).
    Floor();
    ParticleSystem& raycasting = Sparks(0);
    ParticleSystem& plain = Sparks(0);
    plain.GetCollisionModule().enabled = false;
    Rain(raycasting, 100, 0.05f, Vector3f(0, -6, 0));
    Rain(plain, 100, 0.05f, Vector3f(0, -6, 0));
    JobScheduler workers(2);
    Frames(1, &workers);
    EXPECT_EQ(std::make_pair(0, 100), BelowAndRising(raycasting, 0.0f));
    EXPECT_EQ(std::make_pair(100, 0), BelowAndRising(plain, 0.0f));
    EXPECT_NEAR(100.0f - 1.0f / 60.0f, raycasting.GetParticles().lifetime[0], 1e-4f) << "the job ran";
}

TEST_F(ParticleWorldCollisionTest, OnlyQualityZeroBouncesOffAMovingCollider)
{
    struct Case
    {
        int quality;
        bool body;
        bool bounces;
    };
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, true, false}, {1, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << (c.body ? " moving" : " static"));
        BoxCollider& floor = Floor(c.body);
        ParticleSystem& sparks = Sparks(c.quality);
        Rain(sparks, 100, 0.05f, Vector3f(0, -6, 0));
        Frames(1);
        EXPECT_EQ(c.bounces ? std::make_pair(0, 100) : std::make_pair(100, 0), BelowAndRising(sparks, 0.0f));
        Orvun::DestroyObjectWithChecks(sparks.GetGameObject());
        Orvun::DestroyObjectWithChecks(floor.GetGameObject());
    }
}

TEST_F(ParticleWorldCollisionTest, ParticlesOutsideTheRaycastWindowUseTheCachedPlanes)
{
    // 1000 particles in one cell of the cache, all falling: 256 raycast, the others find their plane.
    Floor();
    ParticleSystem& sparks = Sparks(1);
    Rain(sparks, 1000, 0.05f, Vector3f(0, -6, 0), 0.0004f);
    CountRaycasts();
    Frames(1);
    ASSERT_EQ(1u, m_Counting->batches.size());
    EXPECT_EQ(256u, m_Counting->batches[0]);
    EXPECT_TRUE(m_Counting->staticOnlyFlags[0]);
    EXPECT_EQ(std::make_pair(0, 1000), BelowAndRising(sparks, 0.0f));
    EXPECT_EQ(256, sparks.GetPlayState().raycastCursor) << "the next frame raycasts the next window";
    EXPECT_EQ(1u, sparks.GetCollisionModule().GetCache().GetEntryCount());
}

TEST_F(ParticleWorldCollisionTest, AVoxelSizeOfZeroStillCollidesSlowParticles)
{
    // 0.12 a second moves 0.002 a frame: within the segments of 4 mm a cell of 1 mm gives.
    Floor();
    ParticleSystem& sparks = Sparks(1);
    sparks.GetCollisionModule().voxelSize = 0.0f;
    Rain(sparks, 10, 0.001f, Vector3f(0, -0.12f, 0));
    Frames(1);
    EXPECT_EQ(std::make_pair(0, 10), BelowAndRising(sparks, 0.0f));
    EXPECT_EQ(0.0f, sparks.GetCollisionModule().voxelSize);
}

TEST_F(ParticleWorldCollisionTest, AFullCacheIsEmptiedAndRefills)
{
    // 70,000 particles a cell apart: the cache empties once it holds 65,536 entries.
    Floor();
    ParticleSystem& sparks = Sparks(1);
    sparks.GetCollisionModule().voxelSize = 0.01f;
    SetBudget(70000);
    Rain(sparks, 70000, 0.02f, Vector3f(0, -3, 0), 0.02f, 700);
    Frames(1);
    EXPECT_EQ(70000u - CollisionModule::kMaxCacheEntries, sparks.GetCollisionModule().GetCache().GetEntryCount());
    EXPECT_EQ(0, BelowAndRising(sparks, 0.0f).first);
}

TEST_F(ParticleWorldCollisionTest, EventsNameTheColliderAndAreReadByTheReceiversGameObject)
{
    BoxCollider& floor = Floor();
    BoxCollider& moving = Floor(true);
    moving.GetGameObject()->GetTransform()->SetPosition(Vector3f(30, -0.5f, 0));
    ParticleSystem& sparks = Sparks(0);
    sparks.GetCollisionModule().collisionMessages = true;
    Rain(sparks, 3, 0.05f, Vector3f(0, -6, 0));
    ParticleRecord far = {};
    far.position = Vector3f(30, 0.05f, 0);
    far.velocity = Vector3f(0, -6, 0);
    far.lifetime = far.startLifetime = 100.0f;
    sparks.EmitParticle(far);
    Frames(1);
    EXPECT_EQ(4, sparks.GetSafeCollisionEventSize());
    ParticleCollisionEvent events[8];
    ASSERT_EQ(3, sparks.GetCollisionEvents(floor.GetGameObject()->GetInstanceID(), events, 8));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(floor.GetInstanceID(), events[i].colliderInstanceID);
        EXPECT_EQ(floor.GetInstanceID(), events[i].receiverInstanceID) << "a collider without a body receives";
        EXPECT_NEAR(0.0f, events[i].intersection.y, 1e-4f);
        EXPECT_EQ(Vector3f(0, 1, 0), events[i].normal);
        EXPECT_EQ(Vector3f(0, -6, 0), events[i].velocity) << "the velocity before the response";
    }
    EXPECT_EQ(2, sparks.GetCollisionEvents(floor.GetGameObject()->GetInstanceID(), events, 2)) << "the capacity";
    ASSERT_EQ(1, sparks.GetCollisionEvents(moving.GetGameObject()->GetInstanceID(), events, 8));
    const Rigidbody* body = static_cast<Rigidbody*>(moving.GetGameObject()->GetComponent(Rigidbody::kClassID));
    EXPECT_EQ(body->GetInstanceID(), events[0].receiverInstanceID);
    EXPECT_EQ(moving.GetInstanceID(), events[0].colliderInstanceID);
    EXPECT_EQ(0, sparks.GetCollisionEvents(sparks.GetGameObject()->GetInstanceID(), events, 8));

    // The next frame's events replace them; with messages off nothing is recorded and the last
    // frame's events are gone.
    Frames(1);
    EXPECT_EQ(0, sparks.GetSafeCollisionEventSize()) << "nothing hit in the second frame";
    Rain(sparks, 2, 0.05f, Vector3f(0, -6, 0));
    Frames(1);
    EXPECT_EQ(2, sparks.GetSafeCollisionEventSize());
    sparks.GetCollisionModule().collisionMessages = false;
    Rain(sparks, 2, 0.05f, Vector3f(0, -6, 0));
    Frames(1);
    EXPECT_EQ(0, sparks.GetSafeCollisionEventSize());
    EXPECT_EQ(0, sparks.GetCollisionEvents(floor.GetGameObject()->GetInstanceID(), events, 8));
}

TEST_F(ParticleWorldCollisionTest, JobsRaycastRecordEventsAndCacheWithoutAllocating)
{
    // Systems of every quality raining onto the floor with messages, on the workers: the raycast
    // batches, the candidates and the events all had their room from the pre-update.
    Floor();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 16; ++i)
    {
        ParticleSystem& sparks = Sparks(i % 3);
        sparks.GetCollisionModule().collisionMessages = true;
        sparks.SetEmissionRate(600.0f);
        sparks.SetStartSpeed(6.0f);
        sparks.GetGameObject()->GetTransform()->SetPosition(Vector3f(float(i % 4), 0.2f, float(i / 4)));
        // Pointing down at the floor.
        sparks.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
        sparks.GetSettings().looping = true;
        sparks.Play();
        systems.push_back(&sparks);
    }
    JobScheduler four(4);
    WorkerAllocationWatch watch;
    int events = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        m_Time->SetCaptureFramerate(frame % 2 == 0 ? 60 : 10);
        m_Time->Update();
        ParticleSystemsBeginUpdate(&four);
        // The scheduler wakes a worker for every 16 jobs; the main thread holding back, the workers
        // run them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ParticleSystemsEndUpdate();
        for (ParticleSystem* system : systems)
            events += system->GetSafeCollisionEventSize();
    }
    EXPECT_EQ(0u, watch.GetCount()) << "first on a worker: " << watch.GetFirstSize() << " bytes under "
                                    << GetMemoryLabelName(watch.GetFirstLabel());
    EXPECT_GT(events, 100) << "the particles hit the floor";
}
TEST_F(ParticleWorldCollisionTest, AJobsUpdateRaycastsInRoomThePreUpdateReservedNotOnTheTemporaryStack)
{
    // The update of each quality run as its job runs it, on a thread of its own after the
    // pre-update: the raycast batch's scratch is reserved with the job's other arrays, so a full
    // temporary stack cannot send it to the heap.
    Floor();
    for (int quality = 0; quality < 3; ++quality)
    {
        SCOPED_TRACE(quality);
        ParticleSystem& sparks = Sparks(quality);
        Rain(sparks, 500, 0.05f, Vector3f(0, -6, 0));
        m_Time->Update();
        ParticleSystemPlayState& state = sparks.GetPlayState();
        state.updatingInJob = true;
        sparks.PreUpdate(m_Time->GetDeltaTime(), false);
        state.raycastBudget = 500;
        const int budget = state.raycastBudget;
        WorkerAllocationWatch watch(WorkerAllocationWatch::kTemporaryStackCounted);
        std::thread job([&] { sparks.Update(m_Time->GetDeltaTime(), false, false, budget); });
        job.join();
        EXPECT_EQ(0u, watch.GetCount()) << "first: " << watch.GetFirstSize() << " bytes under "
                                        << GetMemoryLabelName(watch.GetFirstLabel());
        sparks.FinishUpdate();
        EXPECT_GT(BelowAndRising(sparks, 0.5f).second, 0) << "the particles hit the floor";
    }
}
}  // namespace
