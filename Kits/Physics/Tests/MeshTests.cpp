// Cooking, kit meshes and height fields, the convex and triangle-mesh shapes made from them, and
// queries against those shapes.

#include <cmath>
#include <cstring>

#include "Kits/Physics/NxMeshes.h"
#include "KitFixture.h"

namespace
{
// A 2 x 2 square in the plane y = 0 from two triangles facing up, and a unit cube's corners.
const NxVec3 kSquare[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
// Corner order sets the facing: for 0, 2, 1 the edges (2, 0, 2) and (2, 0, 0) have the cross
// product (0, 4, 0), which points up. The two triangles share the diagonal x = z: triangle 0
// covers x > z and triangle 1 covers x < z.
const uint16_t kSquareTriangles[] = {0, 2, 1, 0, 3, 2};
// Corners at -1 and 1 make each side 2 long, hence the volume of 8 and the faces at distance 1
// expected below.
const NxVec3 kCube[] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

NxTriangleMeshDesc SquareDesc()
{
    NxTriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.pointStrideBytes = sizeof(NxVec3);
    // Three 16-bit indices of 2 bytes each. The stride and the index flag have to change together.
    desc.triangleStrideBytes = 6;
    desc.points = kSquare;
    desc.triangles = kSquareTriangles;
    desc.flags = kNxMesh16BitIndices;
    return desc;
}

NxConvexMeshDesc CubeDesc()
{
    NxConvexMeshDesc desc;
    desc.numVertices = 8;
    desc.points = kCube;
    return desc;
}
}  // namespace

// Adds mesh making to the fixture: Square and Cube cook a descriptor into a local stream and
// create the mesh from that stream, and the two shape helpers wrap a mesh for StaticActor. The
// stream is gone when a mesh is returned, so the mesh has to stand on its own data. Meshes a test
// does not release are left to the SDK's release at tear-down.
class MeshTest : public KitTest
{
protected:
    NxTriangleMesh* Square()
    {
        ByteStream cooked;
        // EXPECT, because GoogleTest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(NxCookTriangleMesh(SquareDesc(), cooked));
        return sdk->createTriangleMesh(cooked);
    }
    NxConvexMesh* Cube()
    {
        ByteStream cooked;
        EXPECT_TRUE(NxCookConvexMesh(CubeDesc(), cooked));
        return sdk->createConvexMesh(cooked);
    }
    NxShapeDesc MeshShape(NxTriangleMesh* mesh)
    {
        NxShapeDesc desc;
        desc.type = kNxShapeMesh;
        desc.triangleMesh = mesh;
        return desc;
    }
    NxShapeDesc ConvexShape(NxConvexMesh* mesh)
    {
        NxShapeDesc desc;
        desc.type = kNxShapeConvex;
        desc.convexMesh = mesh;
        return desc;
    }
};

TEST_F(MeshTest, CookedMeshesReadBackAsCooked)
{
    NxTriangleMesh* square = Square();
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getVertexCount(), 4u);
    EXPECT_EQ(square->getTriangleCount(), 2u);
    EXPECT_EQ(square->getIndices(), std::vector<uint16_t>(kSquareTriangles, kSquareTriangles + 6));
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);

    // Flipped winding swaps every triangle's last two corners; 32-bit indices cook the same.
    NxTriangleMeshDesc flipped = SquareDesc();
    const uint32_t wide[] = {0, 2, 1, 0, 3, 2};
    flipped.triangles = wide;
    flipped.triangleStrideBytes = 12;
    // This replaces the 16-bit flag from SquareDesc, so the indices are read as 32-bit, 12 bytes
    // to a triangle.
    flipped.flags = kNxMeshFlipNormals;
    ByteStream cooked;
    ASSERT_TRUE(NxCookTriangleMesh(flipped, cooked));
    NxTriangleMesh* turned = sdk->createTriangleMesh(cooked);
    ASSERT_NE(turned, nullptr);
    // {0, 2, 1} becomes {0, 1, 2} and {0, 3, 2} becomes {0, 2, 3}. The wide indices come back as
    // 16-bit ones.
    EXPECT_EQ(turned->getIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    NxConvexMesh* cube = Cube();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getVertices().size(), 8u);
    EXPECT_TRUE(cube->isSolid());
    EXPECT_NEAR(cube->getVolume(), 8.0f, 1e-4f);
    EXPECT_EQ(sdk->getNbConvexMeshes(), 1u);
    sdk->releaseTriangleMesh(*square);
    sdk->releaseTriangleMesh(*turned);
    sdk->releaseConvexMesh(*cube);
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 0u);
}

TEST_F(MeshTest, BadDescriptorsAndDamagedStreamsAreRefused)
{
    NxTriangleMeshDesc outside = SquareDesc();
    // Four vertices allow indices 0 to 3, so the 4 is the first value out of range.
    const uint16_t beyond[] = {0, 1, 4, 0, 2, 3};
    outside.triangles = beyond;
    ByteStream unused;
    EXPECT_FALSE(NxCookTriangleMesh(outside, unused));
    // The check comes before any output: a refused cooking leaves the stream empty.
    EXPECT_TRUE(unused.bytes.empty());
    NxTriangleMeshDesc none = SquareDesc();
    none.numTriangles = 0;
    EXPECT_FALSE(NxCookTriangleMesh(none, unused));
    const NxVec3 broken[] = {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    NxConvexMeshDesc notFinite = CubeDesc();
    notFinite.points = broken;
    notFinite.numVertices = 4;
    EXPECT_FALSE(NxCookConvexMesh(notFinite, unused));

    ByteStream good;
    ASSERT_TRUE(NxCookTriangleMesh(SquareDesc(), good));
    struct Case
    {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    // The edits rely on the cooked layout: the tag starts at byte 0, the version at 4, the vertex
    // count at 8 and the first vertex at 16. In little-endian order byte 11 is the top of the
    // count, so 0x7f turns 4 vertices into over two billion. The second byte from the end is the
    // low half of the last index, and four 0xff bytes read as a float are NaN. A change to the
    // format has to be followed here.
    const Case cases[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"wrong tag", [](std::vector<uint8_t>& b) { b[0] ^= 0xff; }},
        {"wrong version", [](std::vector<uint8_t>& b) { b[4] = 9; }},
        {"huge vertex count", [](std::vector<uint8_t>& b) { b[11] = 0x7f; }},
        {"index past the vertices", [](std::vector<uint8_t>& b) { b[b.size() - 2] = 200; }},
        {"vertex not finite", [](std::vector<uint8_t>& b) { std::memset(&b[16], 0xff, 4); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteStream damaged;
        // Each case damages its own copy, so faults do not add up and reading starts at position
        // 0.
        damaged.bytes = good.bytes;
        c.damage(damaged.bytes);
        stream.errors.clear();
        EXPECT_EQ(sdk->createTriangleMesh(damaged), nullptr);
        // Exactly one report for each refusal: neither silence nor a string of follow-up errors.
        EXPECT_EQ(stream.errors.size(), 1u);
    }
    // A triangle stream is no convex mesh.
    good.position = 0;
    // The bytes are undamaged, so the refusal comes from the kind of mesh they hold.
    EXPECT_EQ(sdk->createConvexMesh(good), nullptr);
    EXPECT_EQ(sdk->getNbTriangleMeshes() + sdk->getNbConvexMeshes(), 0u);
}

TEST_F(MeshTest, AMeshReleasedUnderShapesGoesWithTheLastOfThem)
{
    NxTriangleMesh* square = Square();
    NxActor* first = StaticActor(MeshShape(square), {0, 0, 0});
    NxActor* second = StaticActor(MeshShape(square), {0, 5, 0});
    ASSERT_TRUE(first && second);
    // One reference for each shape that uses the mesh.
    EXPECT_EQ(square->getReferenceCount(), 2u);
    sdk->releaseTriangleMesh(*square);
    // The mesh leaves the SDK's count at once, though two shapes still hold it. It goes with the
    // second actor, so square must not be used after that.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
    scene->releaseActor(*first);
    // Still there for the second shape: a ray finds it.
    NxRaycastHit hit;
    EXPECT_NE(scene->raycastClosestShape(NxRay{{0, 10, 0}, {0, -1, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 5.0f, 1e-5f);
    scene->releaseActor(*second);
    // The allocator check of the fixture's tear-down shows the mesh gone.
}

TEST_F(MeshTest, RaysFindTrianglesWithTheirIndexAndBarycentricPlace)
{
    NxActor* floor = StaticActor(MeshShape(Square()), {0, 1, 0});
    ASSERT_NE(floor, nullptr);
    NxRaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(NxRay{{0.5f, 5, -0.25f}, {0, -1, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.worldNormal.y, 1.0f, 1e-5f);
    // (0.5, -0.25) lies in triangle 0 (corners 0, 2, 1): p = (1-u-v) c0 + u c2 + v c1.
    EXPECT_EQ(hit.faceID, 0u);
    // Along z, -1 + 2u = -0.25 gives u = 0.375. Along x, -1 + 2(u + v) = 0.5 gives u + v = 0.75,
    // so v is 0.375 as well.
    EXPECT_NEAR(hit.u, 0.375f, 1e-5f);
    EXPECT_NEAR(hit.v, 0.375f, 1e-5f);
    ASSERT_NE(scene->raycastClosestShape(NxRay{{-0.5f, 5, 0.5f}, {0, -1, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_EQ(hit.faceID, 1u);
    // From below, outside, and farther than allowed: the normal faces the ray, the others miss.
    ASSERT_NE(scene->raycastClosestShape(NxRay{{0, -3, 0.1f}, {0, 1, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.worldNormal.y, -1.0f, 1e-5f);
    EXPECT_EQ(scene->raycastClosestShape(NxRay{{3, 5, 0}, {0, -1, 0}}, kNxAllShapes, hit), nullptr);
    // The floor is 4 units below the origin, so a reach of 3 stops short of it.
    EXPECT_EQ(scene->raycastClosestShape(NxRay{{0, 5, 0.1f}, {0, -1, 0}}, kNxAllShapes, hit, 0xffffffffu, 3.0f),
              nullptr);
    // An infinite reach keeps its precision.
    EXPECT_NE(floor->getShapes()[0]->raycast(NxRay{{0, 5, 0.1f}, {0, -1, 0}}, INFINITY, hit), false);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(MeshTest, ConvexShapesAreHitOnTheirHullFromOutsideOnly)
{
    NxActor* cube = StaticActor(ConvexShape(Cube()), {0, 0, 0});
    ASSERT_NE(cube, nullptr);
    NxRaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(NxRay{{5, 0.2f, 0.3f}, {-1, 0, 0}}, kNxAllShapes, hit), nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(hit.worldNormal.x, 1.0f, 1e-5f);
    // The ray starts at the cube's centre and leaves through a face, which does not count as a
    // hit.
    EXPECT_EQ(scene->raycastClosestShape(NxRay{{0, 0, 0}, {1, 0, 0}}, kNxAllShapes, hit), nullptr);
    NxBounds3 bounds;
    cube->getShapes()[0]->getWorldBounds(bounds);
    // The bounds may be a little larger than the hull; the tolerance leaves room for a collision
    // margin such as Bullet's default of 0.04.
    EXPECT_NEAR(bounds.max.x, 1.0f, 0.06f);
    // The sphere reaches down to x = 0.9, inside the face at 1. The next one stops at 1.1, so
    // overlaps may not be padded by as much as 0.1.
    EXPECT_TRUE(scene->checkOverlapSphere(NxSphere{{1.4f, 0, 0}, 0.5f}));
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{1.6f, 0, 0}, 0.5f}));
}

TEST_F(MeshTest, CapsulesOverlapAndSweepAgainstTriangles)
{
    StaticActor(MeshShape(Square()), {0, 0, 0});
    // The lower cap reaches y = -0.1, through the floor. Raised by 0.2 in the next line, it ends
    // at 0.1 and is clear.
    EXPECT_TRUE(scene->checkOverlapCapsule(NxCapsule{{0, 0.4f, 0}, {0, 2, 0}, 0.5f}));
    EXPECT_FALSE(scene->checkOverlapCapsule(NxCapsule{{0, 0.6f, 0}, {0, 2, 0}, 0.5f}));
    // This sphere lies across the floor's plane but ends at x = 2.5, past the square's edge at 1:
    // the triangles are tested, not their plane.
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{3, 0, 0}, 0.5f}));
    NxSweepQueryHit hit;
    // Equal end points make the capsule a sphere. Its x is greater than its z, which puts the
    // contact on triangle 0.
    ASSERT_EQ(scene->linearCapsuleSweep(NxCapsule{{0.5f, 3, -0.5f}, {0.5f, 3, -0.5f}, 0.5f}, NxVec3{0, -5, 0},
                                        kNxSweepStatics, 1, &hit),
              1u);
    // The sphere of radius 0.5 touches the floor after 2.5 of its 5 units.
    EXPECT_NEAR(hit.t, 0.5f, 0.01f);
    EXPECT_EQ(hit.faceID, 0u);
}

TEST_F(MeshTest, ABoxComesToRestOnATriangleFloor)
{
    StaticActor(MeshShape(Square()), {0, 0, 0});
    NxActor* box = DynamicActor(BoxShape({0.25f, 0.25f, 0.25f}), {0, 1, 0});
    // Three seconds: the fall of 0.75 units takes about 0.4 s, and the rest is for settling.
    Step(180);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.25f, 0.06f);
    EXPECT_NEAR(box->getLinearVelocity().y, 0.0f, 0.01f);
}

TEST_F(MeshTest, HeightFieldsKeepTheirSamples)
{
    NxHeightFieldSample samples[6];
    for (int i = 0; i < 6; ++i)
        samples[i].height = static_cast<int16_t>(i * 10);
    NxHeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 3;
    desc.samples = samples;
    NxHeightField* field = sdk->createHeightField(desc);
    ASSERT_NE(field, nullptr);
    // Samples are stored row by row: row 1, column 2 of three columns is sample 1 * 3 + 2 = 5,
    // with height 50.
    EXPECT_EQ(field->getHeight(1, 2), 50.0f);
    EXPECT_NE(field->bulletShape(), nullptr);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);
    desc.nbRows = 1;
    // A field needs at least two rows, so the same samples with one row are refused.
    EXPECT_EQ(sdk->createHeightField(desc), nullptr);
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

TEST_F(MeshTest, HeightFieldsReloadAndReplaceBlocksOfSamples)
{
    std::vector<NxHeightFieldSample> samples(4);
    NxHeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 2;
    desc.samples = samples.data();
    NxHeightField* field = sdk->createHeightField(desc);
    ASSERT_NE(field, nullptr);

    samples.assign(12, NxHeightFieldSample());
    // Sample 11 is the last of the 4 x 3 grid: row 3, column 2.
    samples[11].height = 7;
    // Growing the vector moved its storage, so the descriptor must be pointed at it again before
    // the reload.
    desc.samples = samples.data();
    desc.nbRows = 4;
    desc.nbColumns = 3;
    ASSERT_TRUE(field->loadFromDesc(desc));
    EXPECT_EQ(field->getNbRows(), 4u);
    EXPECT_EQ(field->getNbColumns(), 3u);
    EXPECT_EQ(field->getHeight(3, 2), 7.0f);
    desc.nbRows = 1;
    EXPECT_FALSE(field->loadFromDesc(desc));
    // A refused reload leaves the field at its former size.
    EXPECT_EQ(field->getNbRows(), 4u);

    // Two rows of one column each, rows three samples apart in the source block.
    NxHeightFieldSample block[6];
    block[0].height = 100;
    block[3].height = 200;
    block[3].materialIndex0 = 0x85;
    // Writes rows 1 and 2 of column 2. The stride of three samples takes block[0] for the first
    // row and block[3] for the second.
    ASSERT_TRUE(field->modifySamples(1, 2, 2, 1, 3 * sizeof(NxHeightFieldSample), block));
    EXPECT_EQ(field->getHeight(1, 2), 100.0f);
    EXPECT_EQ(field->getHeight(2, 2), 200.0f);
    EXPECT_EQ(field->getSamples()[2 * 3 + 2].materialIndex0, 0x85);
    EXPECT_EQ(field->getHeight(3, 2), 7.0f);
    // Rows 3 and 4 are asked for, but row 3 is the last. A partial write would put block[0]'s 100
    // over the 7 at (3, 2), which the check below would catch.
    EXPECT_FALSE(field->modifySamples(3, 2, 2, 1, sizeof(NxHeightFieldSample), block));
    // Four columns do not fit into a field of three.
    EXPECT_FALSE(field->modifySamples(0, 0, 1, 4, 4 * sizeof(NxHeightFieldSample), block));
    EXPECT_EQ(field->getHeight(3, 2), 7.0f);
    sdk->releaseHeightField(*field);
}
