/*
 * Tests the physics scene queries against one small row of boxes: single and all-hit raycasts,
 * capsule sweeps, sphere and capsule overlaps, and the raycast service with its batched form. The
 * fixture rebuilds the row before each test, and layer masks then decide which colliders a query
 * may see. Tests that need other shapes add them on layers the row does not use. Distances are
 * worked out from the front faces, half a unit before each box's centre. All-hit raycasts return a
 * reference to a buffer that the next call overwrites, so those results must be read first.
 */
#include <cfloat>
#include <cmath>
#include <thread>
#include <vector>

#include "PhysicsSceneFixture.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
// Bit n of a mask selects layer n, so this selects all 32 layers, the trigger's included, while
// ~(1u << 3) selects everything but the trigger.
constexpr uint32_t kAll = 0xffffffffu;
}  // namespace

// Unit boxes along +z on layers 0, 1 and 2 at z = 5, 10, 15, and a trigger box on layer 3 at
// z = 2.
class SceneQueryTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        // The loop index sets both the place and the layer: i = 1 gives a centre at z = 10 on
        // layer 1, so its front face is at z = 9.5.
        for (int i = 0; i < 3; ++i)
            boxes[i] = MakeCollider<BoxCollider>("Box", Vector3f(0, 0, 5.0f * (i + 1)), i);
        // The trigger stands before the whole row, so a ray along +z that may hit triggers and has
        // layer 3 in its mask meets it first.
        trigger = MakeCollider<BoxCollider>("Trigger", Vector3f(0, 0, 2), 3);
        trigger->SetIsTrigger(true);
    }

    BoxCollider* boxes[3] = {};
    BoxCollider* trigger = nullptr;
    // The ray is off centre but still within the half-unit extent of the boxes, so the x and y of
    // a hit point show that it came from the ray and not from the box's centre.
    const Ray forward{Vector3f(0.25f, 0.1f, 0), Vector3f(0, 0, 1)};
};

TEST_F(SceneQueryTest, ClosestHitAndLayerMask)
{
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, ~(1u << 3)));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_EQ(hit.point, Vector3f(0.25f, 0.1f, 4.5f));
    EXPECT_EQ(hit.normal, Vector3f(0, 0, -1));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.barycentric.x, 0.0f);
    // Layers 0 and 3 masked: the box on layer 1.
    ASSERT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, (1u << 1) | (1u << 2)));
    EXPECT_EQ(hit.collider, boxes[1]);
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);
    // The trigger is hit while rays hit triggers.
    ASSERT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, kAll));
    EXPECT_EQ(hit.collider, trigger);
    // The first solid face is at 4.5: a length of 4 stops short of it and a length of 5 passes it.
    // With only layer 2 in the mask, the nearest face is at 14.5, again out of reach.
    EXPECT_FALSE(m_Manager->Raycast(forward, 4.0f, hit, ~(1u << 3)));
    EXPECT_TRUE(m_Manager->RaycastTest(forward, 5.0f, ~(1u << 3)));
    EXPECT_FALSE(m_Manager->RaycastTest(forward, 5.0f, 1u << 2));
}

TEST_F(SceneQueryTest, TriggersMadeWhileRaysSkipThemLetTheSolidBoxBehindBeHit)
{
    // The order matters: the trigger from SetUp was built under the earlier setting, so it is
    // recreated after the change. The cast below uses every layer, so the mask is not what keeps
    // the trigger out.
    m_Manager->SetRaycastsHitTriggers(false);
    trigger->ForceRecreate();
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, kAll));
    EXPECT_EQ(hit.collider, boxes[0]);
}

TEST_F(SceneQueryTest, RaysThatCannotBeCastNeverReachTheKit)
{
    // The scene's query count is taken first, so that an unchanged count proves the calls below
    // were turned away before reaching the scene, and did not merely miss.
    const uint64_t queries = GetPhysicsScene()->getQueryCount();
    RaycastHit hit;
    // A zero direction, one too short to normalise, a NaN origin and an infinite origin. Each goes
    // through all four kinds of cast.
    const Ray cases[] = {
        Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
        Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1e-6f)),
        Ray(Vector3f(std::nanf(""), 0, 0), Vector3f(0, 0, 1)),
        Ray(Vector3f(kInfinity, 0, 0), Vector3f(0, 0, 1)),
    };
    for (const Ray& ray : cases)
    {
        EXPECT_FALSE(m_Manager->Raycast(ray, kInfinity, hit, kAll));
        EXPECT_FALSE(m_Manager->RaycastTest(ray, kInfinity, kAll));
        EXPECT_TRUE(m_Manager->RaycastAll(ray, kInfinity, kAll).empty());
        EXPECT_FALSE(m_Manager->CapsuleCast(ray.origin, ray.origin, 0.1f, ray.direction, kInfinity, hit, kAll));
    }
    // Here the ray is good and only the distance is NaN, which must be refused too.
    EXPECT_FALSE(m_Manager->Raycast(forward, std::nanf(""), hit, kAll));
    EXPECT_EQ(GetPhysicsScene()->getQueryCount(), queries);
    // The counter does count: one real cast.
    EXPECT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, kAll));
    EXPECT_EQ(GetPhysicsScene()->getQueryCount(), queries + 1);
}

TEST_F(SceneQueryTest, InfiniteDistancesReachAnyFiniteShape)
{
    BoxCollider* far = MakeCollider<BoxCollider>("Far", Vector3f(0, 0, 1e7f), 4);
    RaycastHit hit;
    ASSERT_TRUE(m_Manager->Raycast(forward, kInfinity, hit, 1u << 4));
    EXPECT_EQ(hit.collider, far);
    // Sweeps reach 1,000,000 units at most.
    EXPECT_FALSE(m_Manager->CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0), 0.25f, Vector3f(0, 0, 1), kInfinity,
                                        hit, 1u << 4));
    // The box is now within the sweep limit. The sweep must find it at the new position, with no
    // simulation step called in between.
    far->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 999000.0f));
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0), 0.25f, Vector3f(0, 0, 1), kInfinity,
                                       hit, 1u << 4));
    // Floats near 1,000,000 are 0.0625 apart, so the tolerance is a whole unit.
    EXPECT_NEAR(hit.distance, 999000.0f - 0.5f - 0.25f, 1.0f);
}

TEST_F(SceneQueryTest, RaycastAllThroughStackedBoxesGivesARecordEach)
{
    // The expected order is nearest first, with box i at 5 * (i + 1) - 0.5: 4.5, 9.5 and 14.5.
    const std::vector<RaycastHit>& hits = m_Manager->RaycastAll(forward, kInfinity, ~(1u << 3));
    ASSERT_EQ(hits.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].collider, boxes[i]);
        EXPECT_FLOAT_EQ(hits[i].distance, 5.0f * (i + 1) - 0.5f);
    }
    // The buffer is the manager's: the next call overwrites it.
    m_Manager->RaycastAll(forward, 6.0f, ~(1u << 3));
    // The reference taken above now shows the second call's result: a length of 6 reaches the face
    // at 4.5 but not the one at 9.5.
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(SceneQueryTest, CapsuleSweepsGiveTheSweptDistanceWithoutTexCoords)
{
    RaycastHit hit;
    // A capsule of radius 0.25 lying along y at z = 0, swept 20 along z: it meets the first box's
    // face (z = 4.5) after 4.25.
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(0, -0.25f, 0), Vector3f(0, 0.25f, 0), 0.25f, Vector3f(0, 0, 1), 20.0f,
                                       hit, ~(1u << 3)));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_NEAR(hit.distance, 4.25f, 1e-2f);
    EXPECT_EQ(hit.barycentric.x, 0.0f);
    EXPECT_EQ(hit.barycentric.y, 0.0f);
    const std::vector<RaycastHit>& all =
        m_Manager->CapsuleCastAll(Vector3f(0, -0.25f, 0), Vector3f(0, 0.25f, 0), 0.25f, Vector3f(0, 0, 1), 20.0f,
                                  ~(1u << 3));
    ASSERT_EQ(all.size(), 3u);
    // The third face is at 14.5 and the capsule's leading side is 0.25 ahead of its axis, which
    // leaves 14.25.
    EXPECT_NEAR(all[2].distance, 14.25f, 1e-2f);
    EXPECT_EQ(all[2].collider, boxes[2]);
}

TEST_F(SceneQueryTest, OverlapSphereKeepsOnlyExactOverlaps)
{
    // Near the first box's corner (0.5, 0.5, 5.5): the sphere's box meets the box's bounds, the
    // sphere itself does not.
    EXPECT_TRUE(m_Manager->OverlapSphere(Vector3f(1, 1, 6), 0.6f, kAll).empty());
    EXPECT_FALSE(m_Manager->CheckSphere(Vector3f(1, 1, 6), 0.6f, kAll));
    // The corner is sqrt(0.75), about 0.866, from the centre, so a radius of 0.6 misses it and 0.9
    // reaches it.
    const std::vector<Collider*>& touching = m_Manager->OverlapSphere(Vector3f(1, 1, 6), 0.9f, kAll);
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(touching[0], boxes[0]);
    EXPECT_TRUE(m_Manager->CheckSphere(Vector3f(1, 1, 6), 0.9f, kAll));
    // Without layer 0 nothing is left to touch: the sphere ends at z = 6.9 and the next box starts
    // at 9.5.
    EXPECT_FALSE(m_Manager->CheckSphere(Vector3f(1, 1, 6), 0.9f, ~1u));
    // A capsule down the row touches every box.
    EXPECT_TRUE(m_Manager->CheckCapsule(Vector3f(0, 0, 4), Vector3f(0, 0, 16), 0.1f, 1u << 2));
    EXPECT_FALSE(m_Manager->CheckCapsule(Vector3f(2, 0, 4), Vector3f(2, 0, 16), 0.1f, kAll));
}

TEST_F(SceneQueryTest, TheRaycastServiceNamesTheColliderAndItsReceiver)
{
    IRaycast* service = GetRaycastInterface();
    ASSERT_NE(service, nullptr);
    RaycastServiceHit hit;
    ASSERT_TRUE(service->Raycast(forward, kInfinity, ~(1u << 3), hit));
    EXPECT_EQ(hit.colliderInstanceID, boxes[0]->GetInstanceID());
    // The box has no rigidbody, so the collider stands as its own receiver.
    EXPECT_EQ(hit.receiverInstanceID, boxes[0]->GetInstanceID());
    EXPECT_EQ(hit.point, Vector3f(0.25f, 0.1f, 4.5f));

    // On a body the receiver is the body.
    Orvun::GameObject& owner = Make("Body", Vector3f(0, 20, 0));
    Rigidbody* body = Add<Rigidbody>(owner);
    Add<SphereCollider>(owner);
    ASSERT_TRUE(service->Raycast(Ray(Vector3f(0, 30, 0), Vector3f(0, -1, 0)), kInfinity, kAll, hit));
    EXPECT_EQ(hit.receiverInstanceID, body->GetInstanceID());
}

namespace
{
// The first member is 0 for every segment, so the segmentIndex values expected in the tests come
// from a segment's position in the array.
RaycastBatchSegment Segment(const Vector3f& a, const Vector3f& b) { return RaycastBatchSegment{0, a, b}; }
}  // namespace

TEST_F(SceneQueryTest, BatchesSkipTriggersAndTinySegmentsAndNeverWritePastTheirRoom)
{
    IRaycast* service = GetRaycastInterface();
    dynamic_array<RaycastBatchSegment> segments;
    segments.push_back(Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 20)));             // trigger first, then box 0
    segments.push_back(Segment(Vector3f(0, 0, 4.4f), Vector3f(0, 0, 4.4f + 1e-7f)));  // too short
    segments.push_back(Segment(Vector3f(0, 0, 8), Vector3f(0, 0, 12)));             // box 1
    segments.push_back(Segment(Vector3f(3, 0, 0), Vector3f(3, 0, 20)));             // nothing
    dynamic_array<RaycastBatchHit> hits(segments.size(), RaycastBatchHit());
    RaycastBatchScratch scratch;
    // Hits are packed at the front, so hits[1] belongs to segment 2. Callers must use the returned
    // count and segmentIndex, not match the arrays by position.
    ASSERT_EQ(service->BatchIntersect(segments, hits, kAll, false, scratch), 2u);
    EXPECT_EQ(hits[0].segmentIndex, 0);
    EXPECT_EQ(hits[0].colliderInstanceID, boxes[0]->GetInstanceID());
    EXPECT_EQ(hits[0].point, Vector3f(0, 0, 4.5f));
    EXPECT_EQ(hits[0].normal, Vector3f(0, 0, -1));
    EXPECT_EQ(hits[1].segmentIndex, 2);
    EXPECT_EQ(hits[1].colliderInstanceID, boxes[1]->GetInstanceID());
    EXPECT_EQ(hits[1].receiverInstanceID, boxes[1]->GetInstanceID());

    // Room for one hit: one is written.
    dynamic_array<RaycastBatchHit> one(1, RaycastBatchHit());
    // The size of the hit array is the limit: two segments hit, but one record is written, and an
    // empty array gives 0.
    EXPECT_EQ(service->BatchIntersect(segments, one, kAll, false, scratch), 1u);
    EXPECT_EQ(one.size(), 1u);
    dynamic_array<RaycastBatchHit> none;
    EXPECT_EQ(service->BatchIntersect(segments, none, kAll, false, scratch), 0u);
    // The layer mask and static-only flag reach the gathering.
    ASSERT_EQ(service->BatchIntersect(segments, hits, 1u << 1, false, scratch), 2u);
    // With only layer 1 selected, segment 0 passes through box 0 and hits box 1 at z = 9.5.
    // Segment 2 hits the same box, which makes the count 2.
    EXPECT_EQ(hits[0].colliderInstanceID, boxes[1]->GetInstanceID());
    EXPECT_EQ(hits[0].point, Vector3f(0, 0, 9.5f));
}

TEST_F(SceneQueryTest, BatchesTestOnlyTheFirst256CandidateShapes)
{
    // 257 boxes in a row along x at y = 10 (layer 5), each hit by its own segment straight down.
    std::vector<BoxCollider*> row;
    dynamic_array<RaycastBatchSegment> segments;
    for (int i = 0; i < 257; ++i)
    {
        // The boxes are one unit wide and two apart, so no segment can touch a neighbour's box.
        // The layer of their own keeps the fixture's colliders from using up candidate places.
        row.push_back(MakeCollider<BoxCollider>("Row", Vector3f(2.0f * i, 10, 0), 5));
        segments.push_back(Segment(Vector3f(2.0f * i, 12, 0), Vector3f(2.0f * i, 8, 0)));
    }
    dynamic_array<RaycastBatchHit> hits(segments.size(), RaycastBatchHit());
    RaycastBatchScratch scratch;
    ASSERT_EQ(GetRaycastInterface()->BatchIntersect(segments, hits, 1u << 5, false, scratch), 256u);
    // The first 256 segments all hit, so record 255 is segment 255, and the box left out is the
    // last one made.
    EXPECT_EQ(hits[255].segmentIndex, 255);
    EXPECT_EQ(hits[255].colliderInstanceID, row[255]->GetInstanceID());
}

TEST_F(SceneQueryTest, ConcurrentBatchesGiveTheSerialAnswers)
{
    // The balls form a grid of 8 by 5 at y = 3, one unit apart: i = 10 lands at x = 2, z = 1.
    for (int i = 0; i < 40; ++i)
        MakeCollider<SphereCollider>("Ball", Vector3f(static_cast<float>(i % 8), 3, static_cast<float>(i / 8)), 6);
    dynamic_array<RaycastBatchSegment> segments;
    for (int i = 0; i < 200; ++i)
    {
        // Integer division gives ten rows of 20 segments: i = 25 starts at x = 2, z = 0.5.
        const float x = (i % 20) * 0.4f;
        const float z = (i / 20) * 0.5f;
        segments.push_back(Segment(Vector3f(x, 6, z), Vector3f(x + 0.1f, 0, z)));
    }
    IRaycast* service = GetRaycastInterface();
    dynamic_array<RaycastBatchHit> serial(segments.size(), RaycastBatchHit());
    RaycastBatchScratch serialScratch;
    const size_t serialCount = service->BatchIntersect(segments, serial, kAll, false, serialScratch);
    // Ensures the comparison below covers a good number of real hits.
    ASSERT_GT(serialCount, 50u);

    // Sized before any thread starts, so the vectors never reallocate while the jobs write, each
    // to its own element.
    std::vector<dynamic_array<RaycastBatchHit>> results(4, dynamic_array<RaycastBatchHit>(segments.size(),
                                                                                          RaycastBatchHit()));
    std::vector<size_t> counts(4, 0);
    std::vector<std::thread> jobs;
    for (int j = 0; j < 4; ++j)
        jobs.emplace_back([&, j] {
            // Each job has its own scratch, while the segments and the scene are shared and left
            // unchanged until the jobs are joined. Each round overwrites the last, so the final
            // one is compared.
            RaycastBatchScratch scratch;
            for (int round = 0; round < 20; ++round)
                counts[j] = service->BatchIntersect(segments, results[j], kAll, false, scratch);
        });
    // The join must come before the results are read, and before the locals captured by reference
    // go out of scope.
    for (std::thread& job : jobs)
        job.join();
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        // Stops on a wrong count, since the loop below relies on it. Records are compared index by
        // index, so their order must match the serial run too.
        ASSERT_EQ(counts[j], serialCount);
        for (size_t i = 0; i < serialCount; ++i)
        {
            EXPECT_EQ(results[j][i].segmentIndex, serial[i].segmentIndex);
            EXPECT_EQ(results[j][i].colliderInstanceID, serial[i].colliderInstanceID);
            EXPECT_EQ(results[j][i].point, serial[i].point);
        }
    }
}
