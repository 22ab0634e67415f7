/*
 * Exercises the occlusion kit end to end: a tome is written to bytes, loaded back, and queried for
 * visible objects, lights and shadow casters. WriteTome builds the input in memory, so the tests
 * need no data files, and Load wraps the result in an owning pointer. The query tests share one
 * view box of [-10, 10] on each axis, so expected indices can be worked out by hand. SetCamera
 * comes before ComputeVisibility, and the light and caster queries in turn work from the buffer
 * that ComputeVisibility fills.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Kits/Occlusion/OcclusionKit.h"

namespace
{
using namespace Occlusion;

// Gives a cube two units wide centred on (x, 0, 0): Object(2, -9.5f) spans x from -10.5 to -8.5.
UserBox Object(uint32_t userIndex, float x)
{
    return {userIndex, {{x - 1, -1, -1}, {x + 1, 1, 1}}};
}

// Clip = orthographic box x in [-10, 10], y and z in [-10, 10], as world-to-clip.
void OrthoWorldToClip(float m[16])
{
    // With w fixed at 1, a coordinate of 10 maps to 10 * 0.1 = 1, the edge of clip space. The
    // matrix is diagonal, so it reads the same in row-major and column-major order.
    memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = 0.1f;
    m[15] = 1.0f;
}

// Releases through ReleaseTome instead of delete, also when a failed ASSERT leaves the test early.
// unique_ptr skips the deleter for null, so a failed load needs no special case.
struct TomeDeleter
{
    void operator()(Tome* tome) const { ReleaseTome(tome); }
};
typedef std::unique_ptr<Tome, TomeDeleter> TomePtr;

// Both out pointers may be null. They are written whether or not a tome comes back, so the failure
// tests can read the flag and the message.
TomePtr Load(const std::vector<uint8_t>& bytes, bool* deprecated = nullptr, std::string* error = nullptr)
{
    bool isDeprecated = false;
    std::string message;
    Tome* tome = LoadTome(bytes.data(), bytes.size(), isDeprecated, message);
    if (deprecated)
        *deprecated = isDeprecated;
    if (error)
        *error = message;
    return TomePtr(tome);
}

TEST(OcclusionKitTest, ATomeReadsBackWhatWasWritten)
{
    // The user indices 7 and 3 are not ascending, so the checks below would catch a loader that
    // sorted the objects or returned positions in place of user indices.
    const std::vector<uint8_t> bytes = WriteTome({Object(7, 0), Object(3, 5)}, {{{-20, -20, -20}, {20, 20, 20}}},
                                                 {Object(9, -5)});
    TomePtr tome = Load(bytes);
    ASSERT_TRUE(tome);
    EXPECT_EQ(2u, tome->GetObjectCount());
    EXPECT_EQ(1u, tome->GetClusterCount());
    EXPECT_EQ(1u, tome->GetPortalCount());
    EXPECT_EQ(7u, tome->GetObjectUserIndex(0));
    EXPECT_EQ(3u, tome->GetObjectUserIndex(1));
    EXPECT_EQ(9u, tome->GetPortalUserIndex(0));
    EXPECT_EQ(1u, tome->GetPortalStateSize());
    EXPECT_EQ(bytes, tome->GetBytes());
    EXPECT_EQ(bytes.size(), GetTomeSize(*tome));
}

TEST(OcclusionKitTest, DamagedDataGivesAnErrorAndNoTome)
{
    // Each case below edits its own copy, so these bytes stay intact as the starting point for the
    // next one.
    const std::vector<uint8_t> good = WriteTome({Object(0, 0)}, {}, {});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"object cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"bytes left over", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"wrong magic", good});
    cases.back().bytes[0] = 'X';
    cases.push_back({"unknown version", good});
    cases.back().bytes[4] = 9;
    cases.push_back({"huge object count", good});
    // The edits rely on the layout: the version starts at byte 4 and the object count at byte 8.
    // Four bytes of 0xFF make that count 4294967295.
    memset(&cases.back().bytes[8], 0xFF, 4);
    cases.push_back({"counts past the bytes", good});
    // Two counts of a million claim far more data than the buffer holds, so the loader has to hold
    // the counts against the size.
    const uint32_t wrapping = 1000000;
    memcpy(&cases.back().bytes[8], &wrapping, 4);
    memcpy(&cases.back().bytes[16], &wrapping, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts true so that the check below also shows that Load wrote it. Damage must not be
        // reported as a deprecated version.
        bool deprecated = true;
        std::string error;
        EXPECT_FALSE(Load(c.bytes, &deprecated, &error));
        EXPECT_FALSE(deprecated);
        EXPECT_FALSE(error.empty());
    }
}

TEST(OcclusionKitTest, DeprecatedDataIsReportedAndNotLoaded)
{
    bool deprecated = false;
    EXPECT_FALSE(Load(WriteTome({Object(0, 0)}, {}, {}, kDeprecatedTomeVersion), &deprecated));
    EXPECT_TRUE(deprecated);
}

TEST(OcclusionKitTest, VisibilityIsTheFrustumTestOfTheStoredBoxes)
{
    // The boxes span x -1..1, 29..31 and -10.5..-8.5: inside, outside and across the edge at -10.
    // The tome has no clusters, and the query is still expected to succeed.
    TomePtr tome = Load(WriteTome({Object(0, 0), Object(1, 30), Object(2, -9.5f)}, {}, {}));
    ASSERT_TRUE(tome);
    Query query(*tome);
    float worldToClip[16];
    OrthoWorldToClip(worldToClip);
    const float position[3] = {0, 0, 0};
    query.SetCamera(worldToClip, position, nullptr, 0);
    std::vector<int> visible;
    OcclusionBuffer buffer;
    ASSERT_EQ(kResultOK, query.ComputeVisibility(visible, buffer));
    EXPECT_EQ((std::vector<int>{0, 2}), visible);
    EXPECT_TRUE(buffer.IsAABBVisible({{9, 0, 0}, {11, 1, 1}}));
    EXPECT_FALSE(buffer.IsAABBVisible({{11, 0, 0}, {12, 1, 1}}));

    // An extra plane x >= 0 hides the object on the negative side.
    const Plane extra = {{1, 0, 0}, 0};
    // Object 2 ends at x = -8.5 and is cut, while object 0 reaches x = 1 and stays. The result {0}
    // also shows that ComputeVisibility replaces the list instead of appending to it.
    query.SetCamera(worldToClip, position, &extra, 1);
    ASSERT_EQ(kResultOK, query.ComputeVisibility(visible, buffer));
    EXPECT_EQ((std::vector<int>{0}), visible);
}

TEST(OcclusionKitTest, ACameraOutsideEveryClusterFails)
{
    // The object lies inside the view box, so it is the camera position, x = 50 against a cluster
    // ending at 5, that makes the query fail.
    TomePtr tome = Load(WriteTome({Object(0, 0)}, {{{-5, -5, -5}, {5, 5, 5}}}, {}));
    ASSERT_TRUE(tome);
    Query query(*tome);
    float worldToClip[16];
    OrthoWorldToClip(worldToClip);
    const float outside[3] = {50, 0, 0};
    query.SetCamera(worldToClip, outside, nullptr, 0);
    // Seeded with an entry so that the last check proves a failed query empties the list.
    std::vector<int> visible = {4};
    OcclusionBuffer buffer;
    EXPECT_EQ(kResultFailure, query.ComputeVisibility(visible, buffer));
    EXPECT_TRUE(visible.empty());
}
}  // namespace

namespace
{
using namespace Occlusion;

// The buffer of a query with the camera's orthographic box x, y, z in [-10, 10].
OcclusionBuffer CameraBuffer(const Tome& tome)
{
    // This query ends with the function, so the returned buffer has to stay usable without it. The
    // callers keep the tome alive.
    Query query(tome);
    float worldToClip[16];
    OrthoWorldToClip(worldToClip);
    const float position[3] = {0, 0, 0};
    query.SetCamera(worldToClip, position, nullptr, 0);
    std::vector<int> visible;
    OcclusionBuffer buffer;
    // GoogleTest's ASSERT macros return without a value, so a function that returns a buffer has
    // to use EXPECT.
    EXPECT_EQ(kResultOK, query.ComputeVisibility(visible, buffer));
    return buffer;
}

TEST(OcclusionKitTest, TheLightQueryKeepsTheSpheresTheBufferShows)
{
    TomePtr tome = Load(WriteTome({}, {}, {}));
    ASSERT_TRUE(tome);
    const OcclusionBuffer buffer = CameraBuffer(*tome);
    // The spheres reach over x -1..1, 25..35 and 9..17, and the last over y -42..-38. The third
    // therefore crosses the edge at 10 although its centre is outside.
    const Sphere spheres[] = {{{0, 0, 0}, 1}, {{30, 0, 0}, 5}, {{13, 0, 0}, 4}, {{0, -40, 0}, 2}};
    std::vector<int> visible = {7};
    buffer.ComputeVisibleLights(spheres, 4, visible);
    EXPECT_EQ((std::vector<int>{0, 2}), visible) << "a sphere reaching into the box counts, one beyond it not";
}

// A caster outside the camera's box still casts when the light carries its shadow into the box;
// the caster planes beyond the frustum's six bound the light's volume.
TEST(OcclusionKitTest, TheShadowCasterQuerySweepsBoxesAlongTheLight)
{
    TomePtr tome = Load(WriteTome({Object(0, -15), Object(1, 15)}, {}, {}));
    ASSERT_TRUE(tome);
    const OcclusionBuffer buffer = CameraBuffer(*tome);
    Query query(*tome);
    float worldToClip[16];
    OrthoWorldToClip(worldToClip);
    const float position[3] = {0, 0, 0};
    // The light's volume: y below 20.
    const Plane casterPlane = {{0, -1, 0}, 20};
    // The plane keeps points with 20 - y >= 0. The third box starts at y = 25, which gives -5, so
    // it is dropped although its sweep along x would otherwise match that of the first.
    query.SetCamera(worldToClip, position, &casterPlane, 1);
    const float towardsPlusX[3] = {1, 0, 0};
    const Box boxes[] = {{{-30, -1, -1}, {-28, 1, 1}}, {{28, -1, -1}, {30, 1, 1}}, {{-30, 25, -1}, {-28, 27, 1}},
                         {{-1, -1, -1}, {1, 1, 1}}};
    const Box receivers[] = {{{-1, -1, -1}, {1, 1, 1}}};
    alignas(16) static uint8_t area[kShadowCasterAreaSize];
    std::vector<int> statics, dynamics;
    // Statics receives indices of the tome's objects, dynamics positions in the boxes array.
    ASSERT_EQ(kResultOK,
              query.ComputeShadowCasters(buffer, towardsPlusX, receivers, 1, boxes, 4, area, sizeof(area), statics,
                                         dynamics));
    EXPECT_EQ((std::vector<int>{0}), statics) << "the object at -15 casts towards +x into the box, the one at +15 away";
    EXPECT_EQ((std::vector<int>{0, 3}), dynamics) << "behind the light's way out, or beyond the caster plane, is dropped";

    // The area must be the kit's size and aligned.
    EXPECT_EQ(kResultFailure, query.ComputeShadowCasters(buffer, towardsPlusX, receivers, 1, boxes, 4, area,
                                                         sizeof(area) - 1, statics, dynamics));
    // Both lists held results from the call before, so these checks show that a refused call
    // clears them.
    EXPECT_TRUE(statics.empty());
    EXPECT_TRUE(dynamics.empty());
    EXPECT_EQ(kResultFailure, query.ComputeShadowCasters(buffer, towardsPlusX, receivers, 1, boxes, 4, area + 8,
                                                         sizeof(area) - 8, statics, dynamics));
}
} // namespace
