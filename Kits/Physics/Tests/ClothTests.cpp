// Cloth over Bullet soft bodies: cooking cloth meshes, hanging from pins, falling onto boxes, the
// flags that switch stiffness, damping and gravity, tearing, pausing, pressure and when the
// receive buffers are written.

#include <algorithm>
#include <cmath>

#include "Kits/Physics/NxCloth.h"
#include "KitFixture.h"

namespace
{
struct Mesh
{
    std::vector<NxVec3> points;
    std::vector<uint16_t> indices;
};

// n x n points spacing apart in the plane y = height, from (0, height, 0) towards +x and +z.
Mesh Grid(int n, float spacing, float height)
{
    Mesh mesh;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            mesh.points.push_back(NxVec3{column * spacing, height, row * spacing});
    for (int row = 0; row + 1 < n; ++row)
        for (int column = 0; column + 1 < n; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * n + column), b = static_cast<uint16_t>(a + 1),
                           c = static_cast<uint16_t>(a + n), d = static_cast<uint16_t>(c + 1);
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    return mesh;
}

// A closed sphere of the radius around the origin, faces wound outwards.
Mesh Sphere(float radius, int stacks, int slices)
{
    Mesh mesh;
    mesh.points.push_back(NxVec3{0, radius, 0});
    for (int stack = 1; stack < stacks; ++stack)
    {
        const float polar = 3.14159265f * stack / stacks;
        for (int slice = 0; slice < slices; ++slice)
        {
            const float azimuth = 2 * 3.14159265f * slice / slices;
            mesh.points.push_back(NxVec3{radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
                                         radius * std::sin(polar) * std::sin(azimuth)});
        }
    }
    mesh.points.push_back(NxVec3{0, -radius, 0});
    const auto ring = [&](int stack, int slice) {
        return static_cast<uint16_t>(1 + (stack - 1) * slices + (slice % slices));
    };
    const uint16_t bottom = static_cast<uint16_t>(mesh.points.size() - 1);
    for (int slice = 0; slice < slices; ++slice)
    {
        mesh.indices.insert(mesh.indices.end(), {0, ring(1, slice + 1), ring(1, slice)});
        for (int stack = 1; stack + 1 < stacks; ++stack)
            mesh.indices.insert(mesh.indices.end(), {ring(stack, slice), ring(stack, slice + 1), ring(stack + 1, slice),
                                                     ring(stack + 1, slice), ring(stack, slice + 1),
                                                     ring(stack + 1, slice + 1)});
        mesh.indices.insert(mesh.indices.end(), {bottom, ring(stacks - 1, slice), ring(stacks - 1, slice + 1)});
    }
    return mesh;
}

class ClothTest : public KitTest
{
protected:
    NxClothMesh* Cook(const Mesh& mesh, bool tearable)
    {
        NxClothMeshDesc desc;
        desc.numVertices = static_cast<uint32_t>(mesh.points.size());
        desc.numTriangles = static_cast<uint32_t>(mesh.indices.size() / 3);
        desc.triangleStrideBytes = 6;
        desc.points = mesh.points.data();
        desc.triangles = mesh.indices.data();
        desc.flags = kNxMesh16BitIndices | (tearable ? kNxClothMeshTearable : 0);
        ByteStream bytes;
        if (!NxCookClothMesh(desc, bytes))
            return nullptr;
        return sdk->createClothMesh(bytes);
    }

    // A cloth writing into this fixture's buffers, with room for room x the mesh's points.
    NxClothDesc Describe(NxClothMesh* mesh, uint32_t flags, uint32_t room = 1)
    {
        positions.assign(mesh->getVertexCount() * room, NxVec3{});
        normals.assign(positions.size(), NxVec3{});
        indices.assign(mesh->getIndices().size() * room, 0);
        parents.assign(positions.size(), 0);
        NxClothDesc desc;
        desc.clothMesh = mesh;
        desc.flags = flags;
        desc.thickness = 0.02f;
        NxMeshData& data = desc.meshData;
        data.verticesPosBegin = positions.data();
        data.verticesNormalBegin = normals.data();
        data.verticesPosByteStride = data.verticesNormalByteStride = 12;
        data.maxVertices = static_cast<uint32_t>(positions.size());
        data.numVerticesPtr = &vertexCount;
        data.indicesBegin = indices.data();
        data.indicesByteStride = 2;
        data.maxIndices = static_cast<uint32_t>(indices.size());
        data.numIndicesPtr = &indexCount;
        data.parentIndicesBegin = parents.data();
        data.parentIndicesByteStride = 2;
        data.maxParentIndices = static_cast<uint32_t>(parents.size());
        data.numParentIndicesPtr = &parentCount;
        data.flags = kNxMeshData16BitIndices;
        return desc;
    }

    NxCloth* Make(const Mesh& mesh, uint32_t flags, bool tearable = false, uint32_t room = 1)
    {
        NxClothMesh* cooked = Cook(mesh, tearable);
        if (!cooked)
            return nullptr;
        return scene->createCloth(Describe(cooked, flags, room));
    }

    float Lowest() const
    {
        float lowest = 1e9f;
        for (uint32_t i = 0; i < vertexCount; ++i)
            lowest = std::min(lowest, positions[i].y);
        return lowest;
    }

    float MeanY() const
    {
        float sum = 0;
        for (uint32_t i = 0; i < vertexCount; ++i)
            sum += positions[i].y;
        return sum / static_cast<float>(vertexCount);
    }

    float Volume() const
    {
        float volume = 0;
        for (uint32_t i = 0; i + 2 < indexCount; i += 3)
        {
            const NxVec3& a = positions[indices[i]];
            const NxVec3& b = positions[indices[i + 1]];
            const NxVec3& c = positions[indices[i + 2]];
            volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
        }
        return std::fabs(volume) / 6;
    }

    std::vector<NxVec3> positions, normals;
    std::vector<uint16_t> indices, parents;
    uint32_t vertexCount = 0, indexCount = 0, parentCount = 0;
};

TEST_F(ClothTest, CookedClothMeshesReadBackAndForeignStreamsAreRefused)
{
    const Mesh grid = Grid(3, 1.0f, 0.0f);
    NxClothMesh* mesh = Cook(grid, true);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertexCount(), 9u);
    EXPECT_EQ(mesh->getTriangleCount(), 8u);
    EXPECT_TRUE(mesh->isTearable());
    EXPECT_EQ(mesh->getIndices(), grid.indices);
    EXPECT_FALSE(Cook(grid, false)->isTearable());
    EXPECT_EQ(sdk->getNbClothMeshes(), 2u);

    // A triangle mesh's stream and a cut one are no cloth meshes.
    NxTriangleMeshDesc triangles;
    triangles.numVertices = 9;
    triangles.numTriangles = 8;
    triangles.triangleStrideBytes = 6;
    triangles.points = grid.points.data();
    triangles.triangles = grid.indices.data();
    triangles.flags = kNxMesh16BitIndices;
    ByteStream foreign;
    ASSERT_TRUE(NxCookTriangleMesh(triangles, foreign));
    EXPECT_EQ(sdk->createClothMesh(foreign), nullptr);
    NxClothMeshDesc desc;
    desc.numVertices = 9;
    desc.numTriangles = 8;
    desc.triangleStrideBytes = 6;
    desc.points = grid.points.data();
    desc.triangles = grid.indices.data();
    desc.flags = kNxMesh16BitIndices;
    ByteStream cut;
    ASSERT_TRUE(NxCookClothMesh(desc, cut));
    cut.bytes.resize(cut.bytes.size() - 20);
    EXPECT_EQ(sdk->createClothMesh(cut), nullptr);
    std::vector<uint16_t> outside = grid.indices;
    outside[4] = 9;
    desc.triangles = outside.data();
    ByteStream refused;
    EXPECT_FALSE(NxCookClothMesh(desc, refused));
    EXPECT_EQ(sdk->getNbClothMeshes(), 2u);
    EXPECT_FALSE(stream.errors.empty());
}

TEST_F(ClothTest, ClothStaysWithinTheSpaceBulletCanCollideIn)
{
    // Far points are refused at cooking; a cloth driven out of the space sleeps with an error
    // instead of reaching Bullet's collision grid.
    Mesh far = Grid(3, 1.0f, 0.0f);
    far.points[4].x = 6.8e22f;
    EXPECT_EQ(Cook(far, false), nullptr);
    NxClothMesh* mesh = Cook(Grid(3, 1.0f, 0.0f), false);
    ASSERT_NE(mesh, nullptr);
    NxClothDesc placed = Describe(mesh, kNxClothGravity);
    placed.globalPose.position = NxVec3{2e5f, 0, 0};
    EXPECT_EQ(scene->createCloth(placed), nullptr);
    StaticActor(BoxShape({100.0f, 1.0f, 100.0f}), {0.0f, -2.0f, 0.0f});
    NxCloth* cloth = scene->createCloth(Describe(mesh, kNxClothGravity));
    ASSERT_NE(cloth, nullptr);
    cloth->setExternalAcceleration(NxVec3{0.0f, -1e30f, 0.0f});
    stream.errors.clear();
    Step(3);
    EXPECT_TRUE(cloth->isSleeping());
    ASSERT_EQ(stream.errors.size(), 1u);
    EXPECT_NE(stream.errors[0].find("100000 units"), std::string::npos) << stream.errors[0];
    for (uint32_t i = 0; i < vertexCount; ++i)
        EXPECT_EQ(positions[i].y, 0.0f);
}

TEST_F(ClothTest, ScenesCountTheirClothAndRefuseInvalidDescriptions)
{
    NxClothMesh* mesh = Cook(Grid(3, 1.0f, 0.0f), false);
    ASSERT_NE(mesh, nullptr);
    NxClothDesc desc = Describe(mesh, kNxClothGravity);
    NxCloth* cloth = scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(scene->getNbCloths(), 1u);
    EXPECT_EQ(scene->getCloths()[0], cloth);
    EXPECT_EQ(cloth->getClothMesh(), mesh);

    const auto refused = [&](auto change) {
        NxClothDesc bad = Describe(mesh, kNxClothGravity);
        change(bad);
        return scene->createCloth(bad) == nullptr;
    };
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.thickness = 0; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.density = 0; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.stretchingStiffness = 0; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.tearFactor = 1; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.clothMesh = nullptr; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.meshData.maxVertices = 8; }));
    EXPECT_TRUE(refused([](NxClothDesc& d) { d.meshData.maxIndices = 3; }));
    EXPECT_EQ(scene->getNbCloths(), 1u);

    // A released mesh lives on under its cloth.
    sdk->releaseClothMesh(*mesh);
    EXPECT_EQ(sdk->getNbClothMeshes(), 0u);
    Step(2);
    scene->releaseCloth(*cloth);
    EXPECT_EQ(scene->getNbCloths(), 0u);
    EXPECT_EQ(scene->getCloths(), nullptr);
}

TEST_F(ClothTest, ReceiveBuffersChangeOnlyWhenResultsAreFetched)
{
    NxCloth* cloth = Make(Grid(4, 0.25f, 1.0f), kNxClothGravity);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(vertexCount, 0u);
    ASSERT_TRUE(scene->simulate(1.0f / 60.0f));
    EXPECT_EQ(vertexCount, 0u) << "written before the fetch";
    EXPECT_EQ(positions[0].y, 0.0f);
    ASSERT_TRUE(scene->fetchResults(1, true));
    EXPECT_EQ(vertexCount, 16u);
    EXPECT_EQ(indexCount, 54u);
    EXPECT_EQ(parentCount, 16u);
    EXPECT_LT(positions[0].y, 1.0f);
    EXPECT_GT(positions[0].y, 0.99f);
    // A flat sheet's normals are unit vertical.
    EXPECT_NEAR(std::fabs(normals[5].y), 1.0f, 1e-4f);
    for (uint32_t i = 0; i < parentCount; ++i)
        EXPECT_EQ(parents[i], i);
    const std::vector<NxVec3> fetched = positions;
    ASSERT_TRUE(scene->simulate(1.0f / 60.0f));
    EXPECT_EQ(positions[3].y, fetched[3].y);
    ASSERT_TRUE(scene->fetchResults(1, true));
    EXPECT_LT(positions[3].y, fetched[3].y);
}

TEST_F(ClothTest, ClothPinnedAtTwoCornersHangsItsLengthBelowThePins)
{
    // 10 x 10 points 0.1 apart: the sheet is 0.9 long. The corners at z = 0 are pinned.
    NxCloth* cloth = Make(Grid(10, 0.1f, 2.0f), kNxClothGravity | kNxClothDamping);
    ASSERT_NE(cloth, nullptr);
    cloth->setDampingCoefficient(0.05f);
    NxActor* left = StaticActor(BoxShape({0.03f, 0.03f, 0.03f}), {0.0f, 2.0f, 0.0f});
    NxActor* right = StaticActor(BoxShape({0.03f, 0.03f, 0.03f}), {0.9f, 2.0f, 0.0f});
    cloth->attachToShape(*left->getShapes()[0], 0);
    cloth->attachToShape(*right->getShapes()[0], 0);
    Step(600);
    EXPECT_NEAR(positions[0].y, 2.0f, 1e-4f);
    EXPECT_NEAR(positions[9].x, 0.9f, 1e-4f);
    EXPECT_NEAR(2.0f - Lowest(), 0.9f, 0.9f * 0.05f);

    // Let go of one pin: the cloth swings down from the other.
    cloth->detachFromShape(*right->getShapes()[0]);
    Step(120);
    EXPECT_NEAR(positions[0].y, 2.0f, 1e-4f);
    EXPECT_LT(positions[9].y, 1.8f);
}

TEST_F(ClothTest, FallingClothComesToRestOnABoxAndNeverPassesIt)
{
    NxCloth* cloth = Make(Grid(10, 0.1f, 1.5f), kNxClothGravity);
    ASSERT_NE(cloth, nullptr);
    // The box's top at y = 1 lies under the whole sheet.
    StaticActor(BoxShape({1.0f, 0.5f, 1.0f}), {0.45f, 0.5f, 0.45f});
    float lowestEver = 1e9f;
    for (int step = 0; step < 180; ++step)
    {
        Step(1);
        lowestEver = std::min(lowestEver, Lowest());
    }
    EXPECT_GT(lowestEver, 1.0f - 0.02f) << "the cloth passed into the box";
    EXPECT_LT(MeanY(), 1.0f + 0.1f) << "the cloth did not come down to the box";
    EXPECT_EQ(cloth->getNumberOfParticles(), 100u);
}

// A height field is solid under its surface: cloth that lands on it rests on the surface as it
// stands, never passing through its thin triangles, and follows the field's changed samples.
TEST_F(ClothTest, ClothRestsOnAHeightFieldAndOnThePitDugUnderIt)
{
    constexpr uint32_t kSide = 9;
    std::vector<NxHeightFieldSample> samples(kSide * kSide);
    for (NxHeightFieldSample& sample : samples)
    {
        sample.height = 100;
        sample.materialIndex0 = sample.materialIndex1 = 1;
    }
    NxHeightFieldDesc fieldDesc;
    fieldDesc.nbRows = fieldDesc.nbColumns = kSide;
    fieldDesc.samples = samples.data();
    NxHeightField* field = sdk->createHeightField(fieldDesc);
    ASSERT_NE(field, nullptr);
    NxShapeDesc ground;
    ground.type = kNxShapeHeightField;
    ground.heightField = field;
    ground.heightScale = 0.01f;
    ground.rowScale = ground.columnScale = 0.5f;
    // The surface at y = 1 over x and z from -1 to 3, under the whole sheet.
    StaticActor(ground, {-1.0f, 0.0f, -1.0f});
    NxCloth* cloth = Make(Grid(10, 0.1f, 1.5f), kNxClothGravity);
    ASSERT_NE(cloth, nullptr);
    const auto settle = [&](float surface) {
        float lowestEver = 1e9f;
        for (int step = 0; step < 120; ++step)
        {
            Step(1);
            lowestEver = std::min(lowestEver, Lowest());
        }
        EXPECT_GT(lowestEver, surface - 0.03f) << "the cloth passed into the ground at " << surface;
        EXPECT_LT(MeanY(), surface + 0.1f) << "the cloth did not come down to the ground at " << surface;
    };
    settle(1.0f);
    // A pit 20 cm deep is dug under the resting sheet, all but the field's edge: the sheet comes
    // down onto its floor.
    std::vector<NxHeightFieldSample> dug(7 * 7, samples[0]);
    for (NxHeightFieldSample& sample : dug)
        sample.height = 80;
    ASSERT_TRUE(field->modifySamples(1, 1, 7, 7, 7 * sizeof(NxHeightFieldSample), dug.data()));
    settle(0.8f);
}

TEST_F(ClothTest, OnlyTwoWayCollisionLetsFallingClothPushTheBoxItLandsOn)
{
    for (bool twoWay : {false, true})
    {
        SCOPED_TRACE(twoWay ? "two-way" : "one-way");
        TearDown();
        SetUp();
        NxCloth* cloth = Make(Grid(10, 0.1f, 1.5f), kNxClothGravity | (twoWay ? kNxClothCollisionTwoWay : 0));
        ASSERT_NE(cloth, nullptr);
        // A light floating box under the sheet: only the cloth's weight can move it.
        NxActor* box = DynamicActor(BoxShape({1.0f, 0.5f, 1.0f}), {0.45f, 0.5f, 0.45f}, 0.05f);
        ASSERT_TRUE(box->raiseBodyFlag(kNxBodyDisableGravity));
        float lowestEver = 1e9f;
        for (int step = 0; step < 120; ++step)
        {
            Step(1);
            lowestEver = std::min(lowestEver, Lowest() - box->getGlobalPosition().y);
        }
        EXPECT_GT(lowestEver, 0.5f - 0.05f) << "the cloth passed into the box";
        if (twoWay)
        {
            EXPECT_LT(box->getGlobalPosition().y, 0.45f) << "the cloth's weight pushed the box down";
        }
        else
        {
            EXPECT_EQ(0.5f, box->getGlobalPosition().y);
            EXPECT_EQ(0.0f, box->getLinearVelocity().y);
        }
    }
}

namespace
{
// How deep a point lies inside the box of the half extents around the centre; 0 outside.
float DepthInBox(const NxVec3& p, const NxVec3& centre, float half)
{
    const float x = half - std::fabs(p.x - centre.x), y = half - std::fabs(p.y - centre.y),
                z = half - std::fabs(p.z - centre.z);
    return std::max(0.0f, std::min(x, std::min(y, z)));
}
}  // namespace

// A 1.5 m sheet hanging in the plane z = 0 from its top row, colliding both ways, and a 0.3 m
// box driven through its middle along z: carried kinematically at 0.6 m/s, or thrown at 0.6 and
// 3 m/s without gravity. The sheet stops the box or wraps it, and no point of it gets deeper
// into the box than the cloth's thickness.
TEST_F(ClothTest, AHangingSheetStopsOrWrapsABoxMovingThroughItWithNoPointPastItsThickness)
{
    struct Case
    {
        const char* name;
        bool kinematic;
        float speed;
    };
    constexpr int n = 16;
    constexpr float spacing = 0.1f, top = 3.0f, half = 0.15f, thickness = 0.02f;
    for (const Case c : {Case{"kinematic at 0.6 m/s", true, 0.6f}, Case{"dynamic at 0.6 m/s", false, 0.6f},
                         Case{"dynamic at 3 m/s", false, 3.0f}})
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Mesh sheet;
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                sheet.points.push_back(NxVec3{column * spacing, top - row * spacing, 0.0f});
        sheet.indices = Grid(n, spacing, 0.0f).indices;
        NxCloth* cloth = Make(sheet, kNxClothGravity | kNxClothCollisionTwoWay | kNxClothDamping);
        ASSERT_NE(cloth, nullptr);
        cloth->setDampingCoefficient(0.2f);
        ASSERT_NEAR(thickness, cloth->getThickness(), 1e-6f);
        // The rail holds the top row.
        NxActor* rail = StaticActor(BoxShape({0.8f, 0.03f, 0.03f}), {0.75f, top, 0.0f});
        cloth->attachToShape(*rail->getShapes()[0], 0);
        Step(60);
        const NxVec3 start{0.75f, top - 0.75f, -0.4f};
        NxActor* box = DynamicActor(BoxShape({half, half, half}), start, 1.0f);
        ASSERT_TRUE(box->raiseBodyFlag(kNxBodyDisableGravity));
        if (c.kinematic)
            ASSERT_TRUE(box->raiseBodyFlag(kNxBodyKinematic));
        else
            ASSERT_TRUE(box->setLinearVelocity(NxVec3{0, 0, c.speed}));
        float deepest = 0.0f;
        for (int step = 0; step < 90; ++step)
        {
            if (c.kinematic)
            {
                const NxVec3 at{start.x, start.y, start.z + c.speed * float(step + 1) / 60.0f};
                ASSERT_TRUE(box->moveGlobalPosition(at));
            }
            Step(1);
            const NxVec3 centre = box->getGlobalPosition();
            for (uint32_t i = 0; i < vertexCount; ++i)
                deepest = std::max(deepest, DepthInBox(positions[i], centre, half));
        }
        EXPECT_LE(deepest, thickness) << "a point of the sheet got into the box";
        const NxVec3 centre = box->getGlobalPosition();
        // Stopped or wrapped: the sheet lies ahead of the box's middle, never behind it.
        int behind = 0;
        for (uint32_t i = 0; i < vertexCount; ++i)
            if (std::fabs(positions[i].x - centre.x) < half && std::fabs(positions[i].y - centre.y) < half &&
                positions[i].z < centre.z)
                ++behind;
        EXPECT_EQ(0, behind) << "points of the sheet behind the box's middle";
    }
}

// A sheet larger than the box it falls onto drapes over it and rests on its top and edges, no
// point deeper in than the cloth's thickness.
TEST_F(ClothTest, ASheetDrapedOverASmallerBoxRestsOnIt)
{
    constexpr float half = 0.15f, thickness = 0.02f;
    NxCloth* cloth = Make(Grid(16, 0.05f, 0.6f), kNxClothGravity | kNxClothDamping | kNxClothCollisionTwoWay);
    ASSERT_NE(cloth, nullptr);
    cloth->setDampingCoefficient(0.1f);
    const NxVec3 centre{0.375f, half, 0.375f};
    StaticActor(BoxShape({half, half, half}), centre);
    float deepest = 0.0f;
    for (int step = 0; step < 240; ++step)
    {
        Step(1);
        for (uint32_t i = 0; i < vertexCount; ++i)
            deepest = std::max(deepest, DepthInBox(positions[i], centre, half));
    }
    EXPECT_LE(deepest, thickness) << "the sheet sank into the box";
    float highest = -1e9f;
    for (uint32_t i = 0; i < vertexCount; ++i)
        highest = std::max(highest, positions[i].y);
    EXPECT_NEAR(2 * half, highest, 2 * thickness) << "the sheet rests on the box's top";
}

TEST_F(ClothTest, GravityDampingAndBendingFlagsSwitchTheirEffects)
{
    // Each case runs with and without one flag. Clamped sheets hang from two held rows; the measure
    // is how far the free edge has come down, or how far a free sheet has fallen.
    struct Case
    {
        const char* name;
        uint32_t base, flag;
        bool clamped;
        int steps;
    };
    const Case cases[] = {{"gravity", 0, kNxClothGravity, true, 30},
                          {"damping", kNxClothGravity, kNxClothDamping, false, 30},
                          {"bending", kNxClothGravity | kNxClothDamping, kNxClothBending, true, 120}};
    for (const Case& c : cases)
    {
        float drop[2];
        for (int with = 0; with < 2; ++with)
        {
            TearDown();
            SetUp();
            NxCloth* cloth = Make(Grid(6, 0.1f, 1.0f), c.base | (with ? c.flag : 0));
            ASSERT_NE(cloth, nullptr) << c.name;
            cloth->setBendingStiffness(1.0f);
            cloth->setDampingCoefficient(c.flag == kNxClothDamping ? 0.5f : 0.1f);
            if (c.clamped)
            {
                NxActor* edge = StaticActor(BoxShape({0.6f, 0.03f, 0.08f}), {0.25f, 1.0f, 0.05f});
                cloth->attachToShape(*edge->getShapes()[0], 0);
            }
            Step(c.steps);
            drop[with] = 1.0f - (c.clamped ? Lowest() : MeanY());
        }
        if (c.flag == kNxClothGravity)
        {
            EXPECT_NEAR(drop[0], 0.0f, 1e-5f) << c.name;
            EXPECT_GT(drop[1], 0.1f) << c.name;
        }
        else
            EXPECT_LT(drop[1], drop[0] * 0.85f) << c.name << ": with " << drop[1] << " without " << drop[0];
    }
}

TEST_F(ClothTest, ExternalAccelerationAndDirectedForcesMoveTheNodes)
{
    NxCloth* cloth = Make(Grid(5, 0.1f, 0.0f), 0);
    ASSERT_NE(cloth, nullptr);
    cloth->setExternalAcceleration(NxVec3{2.0f, 0.0f, 0.0f});
    Step(60);
    // A second at 2 m/s^2 is 1 m (a step's worth more, stepping velocities first).
    EXPECT_NEAR(positions[12].x, 0.2f + 1.0f, 0.04f);
    EXPECT_NEAR(positions[12].y, 0.0f, 1e-5f);

    cloth->setExternalAcceleration(NxVec3{});
    const NxVec3 before[2] = {positions[0], positions[24]};
    cloth->addDirectedForceAtPos(positions[0], NxVec3{0.0f, 5.0f, 0.0f}, 0.05f, kNxVelocityChange);
    Step(1);
    EXPECT_GT(positions[0].y - before[0].y, 0.01f);
    EXPECT_LT(std::fabs(positions[24].y - before[1].y), 0.005f) << "a node out of the radius moved";
}

TEST_F(ClothTest, ALargeForceTearsAPinnedStripWithinItsRoom)
{
    // A strip 3 wide and 8 long hanging down the z axis, pinned along its top edge.
    const Mesh strip = [] {
        Mesh mesh;
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 3; ++column)
                mesh.points.push_back(NxVec3{column * 0.1f, 2.0f - row * 0.1f, 0.0f});
        for (int row = 0; row + 1 < 8; ++row)
            for (int column = 0; column + 1 < 3; ++column)
            {
                const uint16_t a = static_cast<uint16_t>(row * 3 + column), b = static_cast<uint16_t>(a + 1),
                               c = static_cast<uint16_t>(a + 3), d = static_cast<uint16_t>(c + 1);
                mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
            }
        return mesh;
    }();
    for (bool tearable : {false, true})
    {
        TearDown();
        SetUp();
        NxCloth* cloth = Make(strip, kNxClothGravity | (tearable ? kNxClothTearable : 0), true, 2);
        ASSERT_NE(cloth, nullptr);
        cloth->setTearFactor(1.5f);
        NxActor* top = StaticActor(BoxShape({0.2f, 0.03f, 0.03f}), {0.1f, 2.0f, 0.0f});
        cloth->attachToShape(*top->getShapes()[0], 0);
        for (int step = 0; step < 30; ++step)
        {
            for (uint32_t bottom = 21; bottom < 24; ++bottom)
                cloth->addDirectedForceAtPos(cloth->getPosition(bottom), NxVec3{0.0f, -2000.0f, 0.0f}, 0.01f,
                                             kNxForce);
            Step(1);
        }
        if (!tearable)
        {
            EXPECT_EQ(vertexCount, 24u);
            continue;
        }
        EXPECT_GT(vertexCount, 24u) << "nothing tore";
        EXPECT_LE(vertexCount, 48u);
        EXPECT_EQ(parentCount, vertexCount);
        EXPECT_EQ(indexCount, strip.indices.size());
        for (uint32_t i = 24; i < vertexCount; ++i)
            EXPECT_LT(parents[i], 24u) << "vertex " << i << " names no original vertex";
        bool used = false;
        for (uint32_t i = 0; i < indexCount; ++i)
            used = used || indices[i] >= 24;
        EXPECT_TRUE(used) << "no triangle moved to a torn vertex";
        EXPECT_LT(Lowest(), 1.0f) << "the torn part did not fall away";
    }
}

// Every edge of the drawn triangles against the rest length of the mesh edge it came from.
struct StretchedEdge
{
    float ratio = 0.0f;
    uint32_t a = 0, b = 0;
};

TEST_F(ClothTest, ATornBannerTearsUntilNoEdgeIsPastTheTearFactorAndTheTornPieceFalls)
{
    // 16 x 16 points 0.1 apart hanging in the plane z = 0 from its two top corners.
    constexpr int n = 16;
    constexpr float spacing = 0.1f, top = 3.0f, tearFactor = 1.3f;
    Mesh banner;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            banner.points.push_back(NxVec3{column * spacing, top - row * spacing, 0.0f});
    banner.indices = Grid(n, spacing, 0.0f).indices;
    NxCloth* cloth = Make(banner, kNxClothGravity | kNxClothTearable | kNxClothDamping, true, 2);
    ASSERT_NE(cloth, nullptr);
    cloth->setDampingCoefficient(0.2f);
    cloth->setTearFactor(tearFactor);
    NxActor* left = StaticActor(BoxShape({0.03f, 0.03f, 0.03f}), {0.0f, top, 0.0f});
    NxActor* right = StaticActor(BoxShape({0.03f, 0.03f, 0.03f}), {(n - 1) * spacing, top, 0.0f});
    cloth->attachToShape(*left->getShapes()[0], 0);
    cloth->attachToShape(*right->getShapes()[0], 0);
    Step(60);
    ASSERT_EQ(vertexCount, uint32_t(n * n)) << "the banner tore under its own weight";

    // Pulled down at the middle of its bottom edge for a third of a second, then let go.
    const uint32_t pulled = (n - 1) * n + n / 2;
    for (int step = 0; step < 20; ++step)
    {
        cloth->addDirectedForceAtPos(cloth->getPosition(pulled), NxVec3{0.0f, -400.0f, 0.0f}, 0.15f, kNxForce);
        Step(1);
    }
    ASSERT_GT(vertexCount, uint32_t(n * n)) << "nothing tore";
    Step(20);

    // No edge of any triangle is past the tear factor times its rest length.
    auto rest = [&](uint32_t i) { return banner.points[i < uint32_t(n * n) ? i : parents[i]]; };
    auto length = [](const NxVec3& p, const NxVec3& q) {
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    };
    StretchedEdge worst;
    for (uint32_t f = 0; f + 2 < indexCount; f += 3)
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = indices[f + e], b = indices[f + (e + 1) % 3];
            const float ratio = length(positions[a], positions[b]) / length(rest(a), rest(b));
            if (ratio > worst.ratio)
                worst = StretchedEdge{ratio, a, b};
        }
    EXPECT_LE(worst.ratio, tearFactor) << "edge " << worst.a << "-" << worst.b << " stays stretched";

    // The piece that tore off is no longer held: it falls away below the hanging banner.
    Step(60);
    EXPECT_LT(Lowest(), top - 3.0f) << "no torn piece fell";
    EXPECT_NEAR(positions[0].y, top, 1e-3f);
    EXPECT_LE(vertexCount, uint32_t(2 * n * n));
}

TEST_F(ClothTest, SleepingOrStaticClothStandsStillUntilWoken)
{
    NxCloth* cloth = Make(Grid(4, 0.1f, 1.0f), kNxClothGravity);
    ASSERT_NE(cloth, nullptr);
    Step(5);
    for (int way = 0; way < 2; ++way)
    {
        if (way == 0)
            cloth->putToSleep();
        else
            cloth->setFlags(cloth->getFlags() | kNxClothStatic | kNxClothDisableCollision);
        EXPECT_EQ(cloth->isSleeping(), way == 0);
        const std::vector<NxVec3> frozen = positions;
        Step(20);
        for (uint32_t i = 0; i < vertexCount; ++i)
            EXPECT_EQ(positions[i].y, frozen[i].y) << "way " << way << " vertex " << i;
        if (way == 0)
            cloth->wakeUp(0.4f);
        else
            cloth->setFlags(cloth->getFlags() & ~(kNxClothStatic | kNxClothDisableCollision));
        Step(5);
        EXPECT_LT(positions[0].y, frozen[0].y - 0.01f) << "way " << way;
    }
}

TEST_F(ClothTest, PressureInflatesAClosedSphere)
{
    float volume[2];
    for (int pressured = 0; pressured < 2; ++pressured)
    {
        TearDown();
        SetUp();
        NxCloth* cloth = Make(Sphere(0.5f, 8, 12), pressured ? kNxClothPressure : 0);
        ASSERT_NE(cloth, nullptr);
        cloth->setStretchingStiffness(0.2f);
        cloth->setPressure(1.0f);
        Step(60);
        volume[pressured] = Volume();
    }
    EXPECT_GT(volume[1], volume[0] * 1.05f) << "without " << volume[0] << " with " << volume[1];

    // An open sheet has no volume to hold: pressure leaves it falling as without.
    TearDown();
    SetUp();
    NxCloth* sheet = Make(Grid(4, 0.1f, 1.0f), kNxClothPressure | kNxClothGravity);
    ASSERT_NE(sheet, nullptr);
    Step(30);
    for (uint32_t i = 0; i < vertexCount; ++i)
        ASSERT_TRUE(std::isfinite(positions[i].y)) << "vertex " << i;
    EXPECT_NEAR(MeanY(), 1.0f - 0.5f * 9.81f * 0.5f * 0.5f, 0.1f);
}

TEST_F(ClothTest, ClothCollidesOnlyWithGroupsThatMeetItsGroup)
{
    for (bool apart : {false, true})
    {
        TearDown();
        SetUp();
        NxCloth* cloth = Make(Grid(6, 0.1f, 1.5f), kNxClothGravity);
        ASSERT_NE(cloth, nullptr);
        cloth->setGroup(3);
        NxShapeDesc box = BoxShape({1.0f, 0.5f, 1.0f});
        box.group = 5;
        StaticActor(box, {0.25f, 0.5f, 0.25f});
        scene->setGroupCollisionFlag(3, 5, !apart);
        Step(90);
        if (apart)
            EXPECT_LT(Lowest(), 0.5f) << "the cloth met a group it should pass";
        else
            EXPECT_GT(Lowest(), 0.95f);
    }
}
}  // namespace

TEST_F(ClothTest, SkinConstraintsHoldEveryNodeWithinItsMaxDistanceAfterEachStep)
{
    // A 5 x 5 sheet under gravity, constrained to its rest positions: each node hangs at the
    // bottom of its sphere, which the bias lifts along the normal; max distance 0 holds it exactly.
    const Mesh grid = Grid(5, 0.25f, 1.0f);
    struct Case
    {
        float maxDistance, bias, lowest;
    };
    for (const Case& c : {Case{0.1f, 0.0f, 0.9f}, Case{0.1f, 1.0f, 1.0f}, Case{0.0f, 0.0f, 1.0f}})
    {
        NxCloth* cloth = Make(grid, kNxClothGravity | kNxClothDisableCollision);
        ASSERT_NE(cloth, nullptr);
        std::vector<NxClothConstrainCoefficients> coefficients(grid.points.size());
        for (NxClothConstrainCoefficients& k : coefficients)
            k = NxClothConstrainCoefficients{c.maxDistance, c.bias, 0.5f, 0.25f};
        const std::vector<NxVec3> up(grid.points.size(), NxVec3{0, 1, 0});
        cloth->setConstrainCoefficients(coefficients.data(), 16);
        cloth->setConstrainPositions(grid.points.data(), 12);
        cloth->setConstrainNormals(up.data(), 12);
        Step(60);
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const NxVec3 centre{grid.points[i].x, grid.points[i].y + c.bias * c.maxDistance, grid.points[i].z};
            const float dx = positions[i].x - centre.x, dy = positions[i].y - centre.y, dz = positions[i].z - centre.z;
            EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), c.maxDistance + 1e-5f) << i;
        }
        EXPECT_NEAR(Lowest(), c.lowest, 0.002f) << c.maxDistance << " " << c.bias;
        if (c.maxDistance == 0.0f)
        {
            for (uint32_t i = 0; i < vertexCount; ++i)
                EXPECT_EQ(positions[i].y, grid.points[i].y) << i;
        }
        // The collision sphere pair is kept as given.
        EXPECT_EQ(cloth->getConstrainCoefficients()[3].collisionSphereRadius, 0.5f);
        EXPECT_EQ(cloth->getConstrainCoefficients()[3].collisionSphereDistance, 0.25f);
        scene->releaseCloth(*cloth);
    }
}

TEST_F(ClothTest, SetPositionsTeleportsTheNodesAndBadSkinArraysAreRefused)
{
    const Mesh grid = Grid(3, 1.0f, 0.0f);
    NxCloth* cloth = Make(grid, kNxClothGravity | kNxClothDisableCollision);
    ASSERT_NE(cloth, nullptr);
    std::vector<NxVec3> moved = grid.points;
    for (NxVec3& p : moved)
        p.y += 5.0f;
    cloth->setPositions(moved.data(), 12);
    EXPECT_EQ(cloth->getPosition(4).y, 5.0f);
    stream.errors.clear();
    cloth->setConstrainPositions(nullptr, 12);
    cloth->setConstrainNormals(moved.data(), 8);
    std::vector<NxClothConstrainCoefficients> coefficients(9, NxClothConstrainCoefficients{-1.0f, 0, 0, 0});
    cloth->setConstrainCoefficients(coefficients.data(), 16);
    EXPECT_EQ(stream.errors.size(), 3u);
    EXPECT_TRUE(cloth->getConstrainCoefficients().empty());
    // Without constrain positions nothing holds the nodes.
    Step(10);
    EXPECT_LT(cloth->getPosition(4).y, 5.0f);
}
