// Height-field shapes: their descriptor rule, rays against the interpolated surface and against
// Bullet's own field, holes, replaced samples, and bodies resting on a slope.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>

#include "Kits/Physics/NxMeshes.h"
#include "KitFixture.h"

namespace
{
// Rows run along x and columns along z. 33 by 17 samples make 32 by 16 cells, so the shape spans
// 64 by 24 units from its origin.
constexpr uint32_t kRows = 33;
constexpr uint32_t kColumns = 17;
constexpr float kRowScale = 2.0f;
constexpr float kColumnScale = 1.5f;
constexpr float kHeightScale = 0.01f;
constexpr uint16_t kHole = 1;
const NxVec3 kOrigin{10.0f, 5.0f, -3.0f};

// Holds one random field and the samples it was made from. The expected heights are worked out
// from the samples member, so a test that changes it must load the field again before comparing.
class HeightFieldTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Fixed seeds keep the surface the same from run to run. With the height scale the samples
        // lie between -3 and 9 units above the shape's origin.
        std::mt19937 random(152);
        std::uniform_int_distribution<int> height(-300, 900);
        samples.resize(kRows * kColumns);
        for (NxHeightFieldSample& sample : samples)
        {
            sample.height = static_cast<int16_t>(height(random));
            // The material sits in the low seven bits, so this is material 0 with the high bit
            // set. The hole and slope tests set the same bit beside their own material.
            sample.materialIndex0 = 0x80;
        }
        field = sdk->createHeightField(FieldDesc());
        ASSERT_NE(field, nullptr);
    }

    // Points into the samples member without copying it, so the descriptor is good only while that
    // vector is neither resized nor destroyed.
    NxHeightFieldDesc FieldDesc() const
    {
        NxHeightFieldDesc desc;
        desc.nbRows = kRows;
        desc.nbColumns = kColumns;
        desc.samples = samples.data();
        return desc;
    }

    // A descriptor that is valid as it stands; tests use it directly or spoil one member of it.
    // Triangles whose material is kHole count as holes, while the rest are solid.
    NxShapeDesc FieldShape() const
    {
        NxShapeDesc desc;
        desc.type = kNxShapeHeightField;
        desc.heightField = field;
        desc.heightScale = kHeightScale;
        desc.rowScale = kRowScale;
        desc.columnScale = kColumnScale;
        desc.holeMaterial = kHole;
        desc.meshFlags = kNxMeshSmoothSphereCollisions;
        return desc;
    }

    float Height(uint32_t row, uint32_t column) const
    {
        // Samples lie row after row: (8, 8) is element 8 * 17 + 8 = 144.
        return samples[row * kColumns + column].height * kHeightScale;
    }

    // The surface over the shape's (x, z), each cell split from its first sample to the one a row
    // and a column on.
    float Interpolated(float x, float z) const
    {
        const float fx = x / kRowScale, fz = z / kColumnScale;
        // Clamps to the last cell so the far edge still has a next row and column to read: x = 64
        // gives 32, which becomes cell 31 with tx = 1. The cast to unsigned needs x and z to be
        // zero or more.
        const uint32_t r = std::min(static_cast<uint32_t>(fx), kRows - 2);
        const uint32_t c = std::min(static_cast<uint32_t>(fz), kColumns - 2);
        const float tx = fx - static_cast<float>(r), tz = fz - static_cast<float>(c);
        const float h00 = Height(r, c), h10 = Height(r + 1, c), h01 = Height(r, c + 1), h11 = Height(r + 1, c + 1);
        // The diagonal parts the cell where tx equals tz. Above it in tx the corners are h00, h10
        // and h11: tx = 0.75 and tz = 0.25 weigh them 0.25, 0.5 and 0.25. The other half uses h01
        // in place of h10.
        if (tx > tz)
            return h00 + tx * (h10 - h00) + tz * (h11 - h10);
        return h00 + tz * (h01 - h00) + tx * (h11 - h01);
    }

    // Takes x and z relative to the shape's origin. The ray starts 50 above that origin, clear of
    // the highest sample at 9, and reports the closest shape of the whole scene, which need not be
    // the field.
    bool CastDown(float x, float z, NxRaycastHit& hit) const
    {
        const NxRay ray{{kOrigin.x + x, kOrigin.y + 50.0f, kOrigin.z + z}, {0.0f, -1.0f, 0.0f}};
        return scene->raycastClosestShape(ray, kNxAllShapes, hit) != nullptr;
    }

    std::vector<NxHeightFieldSample> samples;
    // Made from sdk in SetUp. Shapes refer to it by this pointer, and the release test gives it
    // back itself.
    NxHeightField* field = nullptr;
};

// Each case changes one member of a descriptor that is otherwise valid, so a refusal can come from
// that member alone. The descriptor's own verdict and the creation of the actor must agree.
TEST_F(HeightFieldTest, TheDescriptorRuleRefusesWhatTheShapeCannotBe)
{
    struct Case
    {
        const char* name;
        void (*change)(NxShapeDesc&);
        bool valid;
    };
    // The cases sit on the edges of the rules. A height scale must be above the float epsilon, not
    // equal to it. The high bits may hold 128 but no lower bit, and a hole material has to fit the
    // seven bits below, so 127 passes and 128 does not.
    const Case cases[] = {
        {"as made", [](NxShapeDesc&) {}, true},
        {"no field", [](NxShapeDesc& d) { d.heightField = nullptr; }, false},
        {"height scale at the epsilon", [](NxShapeDesc& d) { d.heightScale = 1.1920929e-7f; }, false},
        {"negative row scale", [](NxShapeDesc& d) { d.rowScale = -2.0f; }, false},
        {"column scale NaN", [](NxShapeDesc& d) { d.columnScale = std::nanf(""); }, false},
        {"high bits 128", [](NxShapeDesc& d) { d.materialIndexHighBits = 128; }, true},
        {"high bits with a low bit", [](NxShapeDesc& d) { d.materialIndexHighBits = 129; }, false},
        {"hole material 127", [](NxShapeDesc& d) { d.holeMaterial = 127; }, true},
        {"hole material 128", [](NxShapeDesc& d) { d.holeMaterial = 128; }, false},
        {"mesh flags 2", [](NxShapeDesc& d) { d.meshFlags = 2; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NxShapeDesc desc = FieldShape();
        c.change(desc);
        EXPECT_EQ(desc.isValid(), c.valid);
        NxActor* actor = StaticActor(desc, kOrigin);
        EXPECT_EQ(actor != nullptr, c.valid);
        // A refused shape gives no actor, so there is something to release only in the valid
        // cases.
        if (actor)
            scene->releaseActor(*actor);
    }
}

TEST_F(HeightFieldTest, DownwardRaysHitTheInterpolatedSurfaceWithTheirFace)
{
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    std::mt19937 random(500);
    std::uniform_real_distribution<float> x(0.0f, (kRows - 1) * kRowScale);
    std::uniform_real_distribution<float> z(0.0f, (kColumns - 1) * kColumnScale);
    for (int i = 0; i < 500; ++i)
    {
        const float px = x(random), pz = z(random);
        SCOPED_TRACE(testing::Message() << "at " << px << ", " << pz);
        NxRaycastHit hit;
        ASSERT_TRUE(CastDown(px, pz, hit));
        EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, Interpolated(px, pz), 1e-4f);
        EXPECT_NEAR(hit.worldImpact.x, kOrigin.x + px, 1e-4f);
        EXPECT_GT(hit.worldNormal.y, 0.0f);
        // Two faces per cell, counted along the columns first. At px = 9, pz = 4 the cell is (4,
        // 2) with tx = 0.5 and tz = 0.667, so the face is 2 * (4 * 16 + 2) + 1 = 133.
        const uint32_t r = static_cast<uint32_t>(px / kRowScale), c = static_cast<uint32_t>(pz / kColumnScale);
        const float tx = px / kRowScale - r, tz = pz / kColumnScale - c;
        // Within a hair of the diagonal, rounding may give either triangle, so the face is not
        // compared there. The height still is, as both triangles meet along that line.
        if (std::fabs(tx - tz) > 1e-3f)
        {
            EXPECT_EQ(hit.faceID, 2 * (r * (kColumns - 1) + c) + (tx > tz ? 0 : 1));
        }
    }
    // Beside the field there is nothing.
    NxRaycastHit hit;
    // Half a unit before the first row, then half a unit past the last column.
    EXPECT_FALSE(CastDown(-0.5f, 3.0f, hit));
    EXPECT_FALSE(CastDown(3.0f, (kColumns - 1) * kColumnScale + 0.5f, hit));
}

// Bullet's own field of the same samples, moved so that its centred grid lies where the kit's
// shape starts, and its own ray test.
TEST_F(HeightFieldTest, SlantedRaysMeetTheSurfaceWhereBulletsOwnFieldDoes)
{
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    std::vector<float> heights(samples.size());
    // Bullet centres a height field on the middle of the range it is given, so the same low and
    // high must go into the shape and into the centre below. Starting from 0 keeps zero height
    // within the range.
    float low = 0.0f, high = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        heights[i] = samples[i].height;
        low = std::min(low, heights[i]);
        high = std::max(high, heights[i]);
    }
    // Bullet keeps the pointer to the heights rather than a copy, so the vector has to outlive the
    // shape. The raw sample values go in, and the local scaling turns them into units.
    btHeightfieldTerrainShape reference(kColumns, kRows, heights.data(), 1.0f, low, high, 1, PHY_FLOAT, true);
    reference.setLocalScaling(btVector3(kColumnScale, kHeightScale, kRowScale));
    // Bullet's grid runs along its x with the columns: turned a quarter about y and mirrored by
    // the scaling's order, its x becomes the kit's z.
    btCollisionObject object;
    object.setCollisionShape(&reference);
    btTransform pose;
    pose.setIdentity();
    // Swaps x and z, which is a mirroring with determinant -1 rather than a pure turn. The normals
    // may come out with the opposite sign, which is why only their magnitudes are compared further
    // down.
    pose.setBasis(btMatrix3x3(0, 0, 1, 0, 1, 0, 1, 0, 0));
    // Half the span on each axis: 32 along x and 12 along z, with the middle of the height range
    // for y.
    const btVector3 centre(0.5f * (kRows - 1) * kRowScale, 0.5f * (low + high) * kHeightScale,
                           0.5f * (kColumns - 1) * kColumnScale);
    pose.setOrigin(btVector3(kOrigin.x, kOrigin.y, kOrigin.z) + centre);
    object.setWorldTransform(pose);
    // The world keeps pointers to the dispatcher and the broadphase, so they are declared before
    // it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    world.addCollisionObject(&object);
    world.updateAabbs();

    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(kOrigin.x, kOrigin.x + (kRows - 1) * kRowScale);
    std::uniform_real_distribution<float> z(kOrigin.z, kOrigin.z + (kColumns - 1) * kColumnScale);
    int compared = 0;
    for (int i = 0; i < 300; ++i)
    {
        // Both ends lie over the grid, one above the highest possible sample and one below the
        // lowest, so the segment has to cross the height range of the field.
        const btVector3 from(x(random), kOrigin.y + 20.0f, z(random));
        const btVector3 to(x(random), kOrigin.y - 10.0f, z(random));
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        world.rayTest(from, to, bullet);
        const btVector3 along = to - from;
        // The kit takes a direction and a length where Bullet takes two end points. A unit
        // direction with the segment's length as its reach makes both test the same stretch.
        const NxRay ray{{from.x(), from.y(), from.z()}, {along.x() / along.length(), along.y() / along.length(),
                                                        along.z() / along.length()}};
        NxRaycastHit hit;
        const bool kit = scene->raycastClosestShape(ray, kNxAllShapes, hit, 0xffffffffu, along.length()) != nullptr;
        SCOPED_TRACE(testing::Message() << "ray " << i);
        ASSERT_EQ(kit, bullet.hasHit());
        if (!kit)
            continue;
        ++compared;
        EXPECT_NEAR(hit.worldImpact.x, bullet.m_hitPointWorld.x(), 1e-3f);
        EXPECT_NEAR(hit.worldImpact.y, bullet.m_hitPointWorld.y(), 1e-3f);
        EXPECT_NEAR(hit.worldImpact.z, bullet.m_hitPointWorld.z(), 1e-3f);
        EXPECT_NEAR(std::fabs(hit.worldNormal.y), std::fabs(bullet.m_hitNormalWorld.y()), 1e-3f);
    }
    // Rays that both sides miss are skipped, so this makes sure that enough hits were really
    // compared.
    EXPECT_GT(compared, 250);
    world.removeCollisionObject(&object);
}

TEST_F(HeightFieldTest, RaysPassThroughHoleTrianglesAndStopAtTheOthers)
{
    // Cell (4, 3): both halves holes; cell (6, 5): only the half on the next row's side.
    samples[4 * kColumns + 3].materialIndex0 = 0x80 | kHole;
    samples[4 * kColumns + 3].materialIndex1 = kHole;
    // materialIndex0 covers the half where tx > tz and materialIndex1 the other. In cell (6, 5)
    // the ray at (0.6, 0.3) therefore falls through, and the one at (0.3, 0.6) still meets the
    // surface.
    samples[6 * kColumns + 5].materialIndex0 = 0x80 | kHole;
    // The edits above reach only the samples member; the field has to take them in before the rays
    // are cast.
    ASSERT_TRUE(field->loadFromDesc(FieldDesc()));
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    // The top of this floor is at -19.5, far below the lowest the field can reach, 5 - 3 = 2.
    // Which actor a ray hits then tells a hole from a solid triangle.
    NxActor* floor = StaticActor(BoxShape({100.0f, 0.5f, 100.0f}), {0.0f, -20.0f, 0.0f});
    ASSERT_NE(floor, nullptr);

    NxRaycastHit hit;
    ASSERT_TRUE(CastDown(4.3f * kRowScale, 3.6f * kColumnScale, hit));
    EXPECT_EQ(&hit.shape->getActor(), floor);
    ASSERT_TRUE(CastDown(4.6f * kRowScale, 3.3f * kColumnScale, hit));
    EXPECT_EQ(&hit.shape->getActor(), floor);
    ASSERT_TRUE(CastDown(6.6f * kRowScale, 5.3f * kColumnScale, hit));
    EXPECT_EQ(&hit.shape->getActor(), floor);
    ASSERT_TRUE(CastDown(6.3f * kRowScale, 5.6f * kColumnScale, hit));
    EXPECT_NE(&hit.shape->getActor(), floor);
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, Interpolated(6.3f * kRowScale, 5.6f * kColumnScale), 1e-4f);
    // A body falls through the hole onto the floor below.
    NxActor* ball = DynamicActor(SphereShape(0.3f), {kOrigin.x + 4.5f * kRowScale, kOrigin.y + 12.0f,
                                                     kOrigin.z + 3.5f * kColumnScale});
    ASSERT_NE(ball, nullptr);
    // The ball has a radius of 0.3 in a cell of 2 by 1.5 units, so it fits through the middle.
    // Resting on the floor its centre is near -19.2, and a height below -15 cannot be reached on
    // top of the field.
    Step(240);
    EXPECT_LT(ball->getGlobalPosition().y, -15.0f);
}

// One actor stays in the scene throughout, so the later hits show that an existing shape follows
// changes to its field without being made again.
TEST_F(HeightFieldTest, AReloadOrAReplacedBlockMovesTheHit)
{
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    const float x = 8.0f * kRowScale, z = 8.0f * kColumnScale;  // on sample (8, 8)
    NxRaycastHit hit;
    ASSERT_TRUE(CastDown(x, z, hit));
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, Height(8, 8), 1e-4f);

    NxHeightFieldSample block[9];
    for (NxHeightFieldSample& sample : block)
        sample.height = 850;
    // The block covers rows and columns 7 to 9, with sample (8, 8) in its middle, so the four
    // cells round that sample become flat at 850 * 0.01 = 8.5. The samples member is not changed,
    // which is why the expected height is a plain number here.
    ASSERT_TRUE(field->modifySamples(7, 7, 3, 3, 3 * sizeof(NxHeightFieldSample), block));
    ASSERT_TRUE(CastDown(x, z, hit));
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, 8.5f, 1e-4f);
    // Falls inside cell (8, 7), whose four corners all belong to the block.
    ASSERT_TRUE(CastDown(x + 0.5f * kRowScale, z - 0.3f * kColumnScale, hit));
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, 8.5f, 1e-4f);

    for (NxHeightFieldSample& sample : samples)
        sample.height = -100;
    ASSERT_TRUE(field->loadFromDesc(FieldDesc()));
    ASSERT_TRUE(CastDown(x, z, hit));
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, -1.0f, 1e-4f);
}

TEST_F(HeightFieldTest, AFieldReleasedUnderItsShapeLastsUntilTheShapeGoes)
{
    NxActor* actor = StaticActor(FieldShape(), kOrigin);
    ASSERT_NE(actor, nullptr);
    // The field leaves the SDK's count at once while the shape goes on using it. The field pointer
    // must not be used from here on; the expected height comes from the samples member.
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
    NxRaycastHit hit;
    ASSERT_TRUE(CastDown(3.0f, 3.0f, hit));
    EXPECT_NEAR(hit.worldImpact.y - kOrigin.y, Interpolated(3.0f, 3.0f), 1e-4f);
    scene->releaseActor(*actor);
}

// A plane rising 0.15 along the rows, every triangle of the given material.
// Height samples gained per row: a slope of 0.25, 14 degrees.
constexpr int kSlopeRise = 50;

// Fills only the vector it is given, so the caller must load the field afterwards. The last row is
// 32 * 50 = 1600, well within 16 bits, and material must stay below 128 to leave the high bit
// alone.
void MakeSlope(std::vector<NxHeightFieldSample>& samples, uint8_t material)
{
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t c = 0; c < kColumns; ++c)
        {
            NxHeightFieldSample& sample = samples[r * kColumns + c];
            sample.height = static_cast<int16_t>(r * kSlopeRise);
            sample.materialIndex0 = 0x80 | material;
            sample.materialIndex1 = material;
        }
}

TEST_F(HeightFieldTest, ABoxOnASlopeComesToRestOnIt)
{
    MakeSlope(samples, 0);
    ASSERT_TRUE(field->loadFromDesc(FieldDesc()));
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    // The middle of the field, where the surface is 16 * 0.5 = 8 above the origin, with room to
    // slide either way.
    const float x = 16.0f * kRowScale, z = 8.0f * kColumnScale;
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {kOrigin.x + x, kOrigin.y + Interpolated(x, z) + 1.0f,
                                                                kOrigin.z + z});
    ASSERT_NE(box, nullptr);
    // Its own inertia: with the body default it rolls over its edges after landing on one.
    ASSERT_TRUE(box->updateMassFromShapes(0.0f, 1.0f));
    Step(600);
    const NxVec3 at = box->getGlobalPosition();
    const NxVec3 velocity = box->getLinearVelocity();
    EXPECT_LT(std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z), 0.05f);
    // Its centre half its size from the plane, along the plane's normal.
    const float slope = kSlopeRise * kHeightScale / kRowScale;
    // This gap is measured straight up. Dividing by sqrt(1 + 0.25 * 0.25) = 1.031 gives the
    // distance along the normal, so a box lying flat has a gap of about 0.515.
    const float gap = at.y - kOrigin.y - Interpolated(at.x - kOrigin.x, at.z - kOrigin.z);
    EXPECT_NEAR(gap / std::sqrt(1.0f + slope * slope), 0.5f, 0.03f);
    EXPECT_NEAR(at.x - kOrigin.x, x, 1.0f);
}

TEST_F(HeightFieldTest, ContactsTakeTheMaterialOfTheTriangleTouched)
{
    NxMaterialDesc ice;
    ice.frictionCombineMode = 1;  // the smaller friction of the two
    ASSERT_NE(scene->createMaterial(ice), nullptr);  // 1, the hole material here
    // Made second so that its index differs from the hole material. With index 1 the whole slope
    // would be holes.
    NxMaterial* slippery = scene->createMaterial(ice);
    ASSERT_NE(slippery, nullptr);
    MakeSlope(samples, static_cast<uint8_t>(slippery->getMaterialIndex()));
    ASSERT_TRUE(field->loadFromDesc(FieldDesc()));
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    const float x = 16.0f * kRowScale, z = 8.0f * kColumnScale;
    NxActor* box = DynamicActor(BoxShape({0.5f, 0.5f, 0.5f}), {kOrigin.x + x, kOrigin.y + Interpolated(x, z) + 1.0f,
                                                                kOrigin.z + z});
    ASSERT_NE(box, nullptr);
    Step(120);
    // The slope climbs along +x, so sliding down means a smaller x and a negative velocity. The
    // same slope with material 0 holds its box in the test above.
    EXPECT_LT(box->getGlobalPosition().x - kOrigin.x, x - 2.0f);
    EXPECT_LT(box->getLinearVelocity().x, -1.0f);
}

TEST_F(HeightFieldTest, OverlapsAndSweepsMeetTheSurface)
{
    ASSERT_NE(StaticActor(FieldShape(), kOrigin), nullptr);
    const float x = 5.3f * kRowScale, z = 7.7f * kColumnScale;
    const float y = kOrigin.y + Interpolated(x, z);
    EXPECT_TRUE(scene->checkOverlapSphere(NxSphere{{kOrigin.x + x, y + 0.2f, kOrigin.z + z}, 0.25f}));
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{kOrigin.x + x, y + 3.0f, kOrigin.z + z}, 0.25f}));
    NxSweepQueryHit sweep;
    // Both ends coincide, so the capsule is a sphere of radius 0.5.
    const NxCapsule capsule{{kOrigin.x + x, y + 5.0f, kOrigin.z + z}, {kOrigin.x + x, y + 5.0f, kOrigin.z + z}, 0.5f};
    ASSERT_EQ(scene->linearCapsuleSweep(capsule, {0.0f, -10.0f, 0.0f}, kNxSweepStatics, 1, &sweep), 1u);
    // t is the fraction of the 10 unit motion. Over level ground the sphere would touch at (5 -
    // 0.5) / 10 = 0.45; a slope can be met earlier, but by 0.5 the centre itself would be on the
    // surface.
    EXPECT_GT(sweep.t, 0.3f);
    EXPECT_LT(sweep.t, 0.5f);
}
}  // namespace
