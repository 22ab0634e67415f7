/*
 * Checks ray and overlap queries against positions and distances worked out by hand. One fixture
 * sets up four static shapes in separate collision groups, so a test can pick a shape by ray or by
 * mask; the remaining tests fill a plain scene with grids of shapes. Small report classes collect
 * what the scene hands back and decide whether it goes on. The last tests compare queries run on
 * four threads with a serial run, and check that moving an actor shows in its bounds and in
 * queries without a step.
 */
#include <cmath>
#include <thread>

#include "KitFixture.h"

namespace
{
NxRay Ray(NxVec3 origin, NxVec3 direction) { return NxRay{origin, direction}; }

class HitList : public NxUserRaycastReport
{
public:
    bool onHit(const NxRaycastHit& hit) override
    {
        hits.push_back(hit);
        // False stops the query, and the hit that brought it is kept: with a limit of 2 the second
        // hit returns 2 < 2 and ends it.
        return hits.size() < limit;
    }
    std::vector<NxRaycastHit> hits;
    size_t limit = 100;
};

// Records the size of each batch and asks for the next one, so the sizes show how a result larger
// than the buffer was split.
class ChunkCounter : public NxUserEntityReport<NxShape*>
{
public:
    bool onEvent(uint32_t count, NxShape**) override
    {
        chunks.push_back(count);
        return true;
    }
    std::vector<uint32_t> chunks;
};

void ExpectVec(const NxVec3& actual, const NxVec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
}  // namespace

// Places a box, a sphere, a capsule along x and a cube turned by 45 degrees, in groups 0 to 3. The
// tests' distances and masks depend on these places and groups, so moving a shape changes the
// expected numbers in several tests.
class QueryTest : public KitTest
{
protected:
    void SetUp() override
    {
        // Comes first, since the actors below need the scene it creates.
        KitTest::SetUp();
        box = StaticActor(BoxShape({1.0f, 0.5f, 2.0f}), {0, 0, 5});
        NxShapeDesc sphereShape = SphereShape(1.0f);
        sphereShape.group = 1;
        sphere = StaticActor(sphereShape, {10, 0, 0});
        NxShapeDesc capsuleShape = CapsuleShape(0.5f, 2.0f, 0);
        capsuleShape.group = 2;
        capsule = StaticActor(capsuleShape, {0, 0, -10});
        NxActorDesc turned;
        turned.globalPose.position = {0, 0, 20};
        // A quaternion takes half the angle: pi / 8 here for a turn of pi / 4.
        const float half = 0.125f * 3.14159265f;  // 45 degrees about y
        turned.globalPose.rotation = NxQuat{0, std::sin(half), 0, std::cos(half)};
        turned.shapes.push_back(BoxShape({1, 1, 1}));
        turned.shapes.back().group = 3;
        rotated = scene->createActor(turned);
        ASSERT_NE(rotated, nullptr);
    }

    NxActor* box = nullptr;
    NxActor* sphere = nullptr;
    NxActor* capsule = nullptr;
    NxActor* rotated = nullptr;
};

TEST_F(QueryTest, ClosestHitsMatchHandComputedValues)
{
    struct Case
    {
        const char* name;
        NxRay ray;
        NxVec3 point, normal;
        float distance;
        int actor;  // 0 box, 1 sphere, 2 capsule, 3 rotated box
    };
    // The unit sphere's height half a unit off its centre: sqrt(1 - 0.25), about 0.866.
    const float h = std::sqrt(0.75f);
    // The turned cube points an edge at the ray's side, sqrt(2) from its centre. At x = 0.3 the
    // face has receded by 0.3, so it is met at z = 20 - (1.414 - 0.3), about 18.886, after 8.886
    // units from z = 10.
    const float r2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"box face", Ray({0, 0, 0}, {0, 0, 1}), {0, 0, 3}, {0, 0, -1}, 3.0f, 0},
        {"box top", Ray({0.5f, 4, 6}, {0, -1, 0}), {0.5f, 0.5f, 6}, {0, 1, 0}, 3.5f, 0},
        {"sphere pole", Ray({10, 5, 0}, {0, -1, 0}), {10, 1, 0}, {0, 1, 0}, 4.0f, 1},
        {"sphere off centre", Ray({10.5f, 5, 0}, {0, -1, 0}), {10.5f, h, 0}, {0.5f, h, 0}, 5.0f - h, 1},
        {"capsule side", Ray({0.25f, 3, -10}, {0, -1, 0}), {0.25f, 0.5f, -10}, {0, 1, 0}, 2.5f, 2},
        {"capsule cap", Ray({-5, 0, -10}, {1, 0, 0}), {-1.5f, 0, -10}, {-1, 0, 0}, 3.5f, 2},
        {"rotated box face", Ray({0.3f, 0, 10}, {0, 0, 1}), {0.3f, 0, 20 - (r2 - 0.3f)},
         {0.5f * r2, 0, -0.5f * r2}, 10.0f - (r2 - 0.3f), 3},
    };
    // The order must match the actor numbers in the cases.
    NxActor* actors[] = {box, sphere, capsule, rotated};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NxRaycastHit hit;
        NxShape* shape = scene->raycastClosestShape(c.ray, kNxAllShapes, hit);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape, actors[c.actor]->getShapes()[0]);
        EXPECT_EQ(hit.shape, shape);
        ExpectVec(hit.worldImpact, c.point);
        ExpectVec(hit.worldNormal, c.normal);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_TRUE(scene->raycastAnyShape(c.ray, kNxAllShapes));
        // The shape's own test gives the same hit.
        NxRaycastHit own;
        ASSERT_TRUE(shape->raycast(c.ray, 1000.0f, own));
        EXPECT_NEAR(own.distance, c.distance, 1e-5f);
        EXPECT_FALSE(shape->raycast(c.ray, c.distance - 0.01f, own)) << "beyond the ray's length";
    }
}

TEST_F(QueryTest, MasksKindsAndTheNoRaycastFlagHideShapes)
{
    const NxRay down = Ray({10, 5, 0}, {0, -1, 0});  // onto the sphere, group 1
    NxRaycastHit hit;
    // Clears bit 1, the sphere's group. The next line builds the same mask with an exclusive or.
    EXPECT_EQ(scene->raycastClosestShape(down, kNxAllShapes, hit, ~(1u << 1)), nullptr);
    EXPECT_FALSE(scene->raycastAnyShape(down, kNxAllShapes, 1u << 1 ^ 0xffffffffu));
    EXPECT_NE(scene->raycastClosestShape(down, kNxStaticShapes, hit, 1u << 1), nullptr);
    EXPECT_EQ(scene->raycastClosestShape(down, kNxDynamicShapes, hit), nullptr) << "the sphere is static";
    // The sphere's top is 4 units away, just past a reach of 3.9.
    EXPECT_FALSE(scene->raycastAnyShape(down, kNxAllShapes, 0xffffffffu, 3.9f)) << "too short";

    // The flag has to hide the shape from the closest, any and all forms of the query alike.
    sphere->getShapes()[0]->setFlag(kNxShapeDisableRaycasting, true);
    EXPECT_EQ(scene->raycastClosestShape(down, kNxAllShapes, hit), nullptr);
    EXPECT_FALSE(scene->raycastAnyShape(down, kNxAllShapes));
    HitList all;
    EXPECT_EQ(scene->raycastAllShapes(down, all, kNxAllShapes), 0u);

    // A ray starting inside a shape does not hit it.
    EXPECT_EQ(scene->raycastClosestShape(Ray({0, 0, 5}, {0, 0, 1}), kNxAllShapes, hit, 1u), nullptr);
}

TEST_F(QueryTest, AllHitsComeNearestFirstAndStopWhenAsked)
{
    // Adds a fourth shape to the ray's path; the sphere at x = 10 lies off it.
    StaticActor(BoxShape({0.5f, 0.5f, 0.5f}), {0, 0, 30});
    const NxRay along = Ray({0, 0, -30}, {0, 0, 1});
    HitList all;
    EXPECT_EQ(scene->raycastAllShapes(along, all, kNxAllShapes), 4u);
    ASSERT_EQ(all.hits.size(), 4u);
    // About 19.5, 33, 48.6 and 59.5. The box was created before the capsule yet comes second, so
    // creation order would fail here.
    const float expected[] = {30 - 10.5f, 30 + 3.0f, 30 + 20 - std::sqrt(2.0f), 30 + 29.5f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(all.hits[i].distance, expected[i], 1e-4f) << i;
    EXPECT_EQ(all.hits[0].shape, capsule->getShapes()[0]);

    HitList firstTwo;
    firstTwo.limit = 2;
    EXPECT_EQ(scene->raycastAllShapes(along, firstTwo, kNxAllShapes), 2u);
    HitList masked;
    // Groups 2 and 3 leave the capsule and the turned cube.
    EXPECT_EQ(scene->raycastAllShapes(along, masked, kNxAllShapes, 1u << 2 | 1u << 3), 2u);
}

TEST_F(KitTest, OverlapNeverWritesPastTheBuffer)
{
    for (int i = 0; i < 300; ++i)
        StaticActor(BoxShape({0.4f, 0.4f, 0.4f}), {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    // One slot more than the queries are told of: the last holds a marker that a write past 256
    // would change. The marker is compared, not followed.
    NxShape* buffer[257];
    NxShape* const sentinel = reinterpret_cast<NxShape*>(0x1);
    buffer[256] = sentinel;
    const NxBounds3 everything{{-1, -1, -1}, {25, 1, 25}};
    // Without a report object the query ends when the buffer is full, and 256 of the 300 boxes are
    // counted.
    EXPECT_EQ(scene->overlapAABBShapes(everything, kNxAllShapes, 256, buffer, nullptr), 256u);
    EXPECT_EQ(buffer[256], sentinel);

    ChunkCounter chunks;
    // With a report object the buffer is filled again and again and the count covers all 300: 256,
    // then 44.
    EXPECT_EQ(scene->overlapAABBShapes(everything, kNxAllShapes, 256, buffer, &chunks), 300u);
    EXPECT_EQ(chunks.chunks, (std::vector<uint32_t>{256, 44}));
    EXPECT_EQ(buffer[256], sentinel);

    // One row's corner: the boxes at x 0..1, z 0..1.
    EXPECT_EQ(scene->overlapAABBShapes({{-0.1f, -0.1f, -0.1f}, {1.0f, 0.1f, 1.0f}}, kNxAllShapes, 256, buffer, nullptr), 4u);
    EXPECT_EQ(scene->overlapAABBShapes(everything, kNxDynamicShapes, 256, buffer, nullptr), 0u);
    EXPECT_EQ(scene->overlapAABBShapes(everything, kNxAllShapes, 256, buffer, nullptr, 0u), 0u);
}

TEST_F(KitTest, ConcurrentRayQueriesGiveTheSerialResults)
{
    // A 20 by 20 grid, two units apart, of mixed shapes. The scene is not stepped, so the dynamic
    // capsules stay put and results can be repeated.
    for (int i = 0; i < 400; ++i)
    {
        const float x = static_cast<float>(i % 20) * 2.0f, z = static_cast<float>(i / 20) * 2.0f;
        if (i % 3 == 0)
            StaticActor(SphereShape(0.6f), {x, 0, z});
        else if (i % 3 == 1)
            StaticActor(BoxShape({0.5f, 0.7f, 0.5f}), {x, 0, z});
        else
            DynamicActor(CapsuleShape(0.4f, 0.8f, i % 2 ? 1 : 2), {x, 0, z});
    }
    std::vector<NxRay> rays;
    for (int i = 0; i < 2000; ++i)
    {
        // The angle passes through more than four full turns over the 2000 rays, which also start
        // from changing places.
        const float a = static_cast<float>(i) * 0.0137f;
        NxVec3 d{std::cos(a), -0.05f, std::sin(a)};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        rays.push_back(Ray({static_cast<float>(i % 40), 0.2f, static_cast<float>(i % 37)}, {d.x / l, d.y / l, d.z / l}));
    }
    struct Result
    {
        NxShape* shape;
        float distance;
        uint32_t all;
        // Distances are compared exactly: the same query on an unchanged scene has to give the
        // same bits.
        bool operator==(const Result& o) const { return shape == o.shape && distance == o.distance && all == o.all; }
    };
    // Shares the scene and the rays with the other threads but writes only to the list passed in.
    auto run = [&](std::vector<Result>& out) {
        for (const NxRay& ray : rays)
        {
            NxRaycastHit hit;
            NxShape* shape = scene->raycastClosestShape(ray, kNxAllShapes, hit, 0xffffffffu, 30.0f);
            HitList all;
            scene->raycastAllShapes(ray, all, kNxAllShapes, 0xffffffffu, 30.0f);
            // A miss stores -1, so the comparison does not depend on what hit holds then.
            out.push_back({shape, shape ? hit.distance : -1.0f, static_cast<uint32_t>(all.hits.size())});
        }
    };
    std::vector<Result> serial;
    run(serial);
    // Guards against an empty success: if nearly every ray missed, the runs would agree without
    // proving much.
    EXPECT_GT(std::count_if(serial.begin(), serial.end(), [](const Result& r) { return r.shape != nullptr; }), 500);
    std::vector<Result> parallel[4];
    std::vector<std::thread> threads;
    for (auto& out : parallel)
        threads.emplace_back(run, std::ref(out));
    // Joined before comparing, as the threads write the lists and use this test's locals by
    // reference.
    for (std::thread& t : threads)
        t.join();
    for (const auto& out : parallel)
        EXPECT_TRUE(out == serial);
}

TEST_F(KitTest, WorldBoundsFollowTheActor)
{
    NxActor* actor = DynamicActor(CapsuleShape(0.5f, 2.0f, 1), {1, 2, 3});
    NxBounds3 bounds;
    actor->getShapes()[0]->getWorldBounds(bounds);
    // Along y the capsule reaches 1 + 0.5 from its centre at 2, so from 0.5 to 3.5.
    ExpectVec(bounds.min, {0.5f, 0.5f, 2.5f});
    ExpectVec(bounds.max, {1.5f, 3.5f, 3.5f});
    // A quarter turn about z lays the capsule along x.
    actor->setGlobalPose(NxPose{{0, 0, 0}, {0, 0, std::sin(0.25f * 3.14159265f), std::cos(0.25f * 3.14159265f)}});
    actor->getShapes()[0]->getWorldBounds(bounds);
    ExpectVec(bounds.max, {1.5f, 0.5f, 0.5f});
    // Moved without a step, the queries see the new place at once.
    NxRaycastHit hit;
    EXPECT_EQ(scene->raycastClosestShape(Ray({5, 0, 0}, {-1, 0, 0}), kNxAllShapes, hit), actor->getShapes()[0]);
    // From x = 5 to the cap's tip at 1.5. A query still using the old place at (1, 2, 3) would
    // miss.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
}
