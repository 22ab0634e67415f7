/*
 * Builds the same pile of 200 bodies twice, each time in a fresh scene, steps both alike and
 * demands bit-identical results. Every contact report is folded into a running hash as it arrives,
 * which covers the course of the simulation, while the final poses cover where it ends. The hash
 * depends on order, so the same contacts reported in another order fail too. The hasher outlives
 * the scene that reports to it.
 */
#include <cstring>

#include "KitFixture.h"

namespace
{
// Folds the exact bits of every value in, so any difference at all shows.
struct BitHash
{
    uint64_t value = 1469598103934665603ull;
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
    void add(const NxVec3& v) { add(&v, sizeof v); }
    void add(uint32_t word) { add(&word, sizeof word); }
};

class StreamHasher : public NxUserContactReport
{
public:
    void onContactNotify(const NxContactPair& pair, uint32_t events) override
    {
        hash.add(events);
        // Creation indices name the actors because their addresses may differ between two runs
        // that are otherwise equal.
        hash.add(pair.actors[0]->getCreationIndex());
        hash.add(pair.actors[1]->getCreationIndex());
        hash.add(pair.sumNormalForce);
        for (const NxContactShapePair& shapes : pair.stream)
        {
            hash.add(shapes.shapes[0]->getCreationIndex());
            hash.add(shapes.shapes[1]->getCreationIndex());
            for (const NxContactPatch& patch : shapes.patches)
            {
                hash.add(patch.normal);
                for (const NxContactPoint& point : patch.points)
                    hash.add(point.point);
            }
        }
        ++count;
    }
    BitHash hash;
    uint64_t count = 0;
};

struct RunResult
{
    std::vector<NxPose> poses;
    uint64_t streamHash;
    uint64_t events;
};
}  // namespace

class DeterminismTest : public KitTest
{
protected:
    RunResult Run()
    {
        NxSceneDesc desc;
        desc.gravity = {0, -9.81f, 0};
        NxScene* own = sdk->createScene(desc);
        own->setActorGroupPairFlags(0, 0, kNxNotifyOnStartTouch | kNxNotifyOnEndTouch | kNxNotifyOnTouch);
        StreamHasher hasher;
        own->setUserContactReport(&hasher);
        NxActorDesc ground;
        // The box is 1 up and down from its centre, so its top face lies at y = 0.
        ground.globalPose.position = {0, -1, 0};
        ground.shapes.push_back(BoxShape({20, 1, 20}));
        own->createActor(ground);
        std::vector<NxActor*> bodies;
        for (int i = 0; i < 200; ++i)
        {
            NxBodyDesc body;
            NxActorDesc desc;
            desc.body = &body;
            // Layers of seven, 1.1 apart: body 10 starts at x = 3 * 0.9 - 3 = -0.3, y = 1 + 1.1 =
            // 2.1 and z = 0.
            desc.globalPose.position = {static_cast<float>(i % 7) * 0.9f - 3.0f, 1.0f + static_cast<float>(i / 7) * 1.1f,
                                        static_cast<float>(i % 5) * 0.3f};
            desc.globalPose.rotation = NxQuat{0.1f * static_cast<float>(i % 3), 0, 0, 1};
            desc.shapes.push_back(i % 3 == 0 ? SphereShape(0.4f) : i % 3 == 1 ? BoxShape({0.4f, 0.3f, 0.4f})
                                                                              : CapsuleShape(0.25f, 0.5f, i % 2));
            bodies.push_back(own->createActor(desc));
        }
        for (int step = 0; step < 300; ++step)
        {
            own->simulate(1.0f / 60.0f);
            own->flushStream();
            own->fetchResults(1, true);
        }
        RunResult result;
        // Poses go in creation order, so equal positions in two results mean the same body, and
        // they are read before the scene goes.
        for (NxActor* body : bodies)
            result.poses.push_back(body->getGlobalPose());
        result.streamHash = hasher.hash.value;
        result.events = hasher.count;
        sdk->releaseScene(*own);
        return result;
    }
};

TEST_F(DeterminismTest, SameSceneSameStepsGiveTheSameBitsAndStream)
{
    const RunResult first = Run();
    const RunResult second = Run();
    ASSERT_EQ(first.poses.size(), 200u);
    // Guards against a hollow pass: two runs without any contact would have equal hashes as well.
    EXPECT_GT(first.events, 1000u) << "the bodies pile up and touch";
    EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(NxPose)), 0);
    EXPECT_EQ(first.streamHash, second.streamHash);
    EXPECT_EQ(first.events, second.events);
}
