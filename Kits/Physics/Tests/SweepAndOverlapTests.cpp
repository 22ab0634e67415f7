#include <cmath>

#include "KitFixture.h"

namespace
{
class ShapeList : public NxUserEntityReport<NxShape*>
{
public:
    bool onEvent(uint32_t count, NxShape** shapes) override
    {
        found.insert(found.end(), shapes, shapes + count);
        return true;
    }
    std::vector<NxShape*> found;
};

NxShape* FirstShape(NxActor* actor) { return actor->getShapes()[0]; }
}  // namespace

// A unit box at the origin, a sphere of radius 1 at (5, 0, 0), a dynamic box (group 1) at
// (0, 0, 5) and a trigger sphere at (0, 0, -5).
class SweepAndOverlapTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        box = StaticActor(BoxShape({1, 1, 1}), {0, 0, 0});
        sphere = StaticActor(SphereShape(1.0f), {5, 0, 0});
        NxShapeDesc movable = BoxShape({1, 1, 1});
        movable.group = 1;
        dynamicBox = DynamicActor(movable, {0, 0, 5});
        NxShapeDesc trigger = SphereShape(1.0f);
        trigger.flags = kNxTriggerEnable;
        triggerSphere = StaticActor(trigger, {0, 0, -5});
        ASSERT_TRUE(box && sphere && dynamicBox && triggerSphere);
    }

    NxActor* box = nullptr;
    NxActor* sphere = nullptr;
    NxActor* dynamicBox = nullptr;
    NxActor* triggerSphere = nullptr;
};

TEST_F(SweepAndOverlapTest, CapsuleSweepFindsTheFirstShapeAtTheSweptFraction)
{
    // A vertical capsule (radius 0.5, end centres at y 10 and 11) moved 20 down: its lowest point
    // is at 9.5, so it touches the box top (y = 1) after 8.5 units.
    const NxCapsule capsule{{0, 10, 0}, {0, 11, 0}, 0.5f};
    NxSweepQueryHit hits[4];
    ASSERT_EQ(scene->linearCapsuleSweep(capsule, {0, -20, 0}, kNxSweepStatics | kNxSweepDynamics, 4, hits), 1u);
    EXPECT_EQ(hits[0].hitShape, FirstShape(box));
    EXPECT_NEAR(hits[0].t, 8.5f / 20.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(hits[0].normal.y), 1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].point.y, 1.0f, 1e-2f);

    // Statics only, against the dynamic box's column: nothing; with dynamics: the dynamic box.
    const NxCapsule overMovable{{0, 10, 5}, {0, 11, 5}, 0.5f};
    EXPECT_EQ(scene->linearCapsuleSweep(overMovable, {0, -20, 0}, kNxSweepStatics, 4, hits), 0u);
    ASSERT_EQ(scene->linearCapsuleSweep(overMovable, {0, -20, 0}, kNxSweepDynamics, 4, hits), 1u);
    EXPECT_EQ(hits[0].hitShape, FirstShape(dynamicBox));
    // Its group masked out: nothing.
    EXPECT_EQ(scene->linearCapsuleSweep(overMovable, {0, -20, 0}, kNxSweepDynamics, 4, hits, ~2u), 0u);
    // Too short a motion never reaches.
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, {0, -7, 0}, kNxSweepStatics, 4, hits), 0u);
}

TEST_F(SweepAndOverlapTest, AllHitsSweepReportsEveryShapeNearestFirstWithinTheLimit)
{
    // Sideways along x through the box and the sphere.
    const NxCapsule capsule{{-10, 0, 0}, {-10, 0, 0.5f}, 0.25f};
    NxSweepQueryHit hits[4];
    const uint32_t all = kNxSweepStatics | kNxSweepDynamics | kNxSweepAllHits;
    ASSERT_EQ(scene->linearCapsuleSweep(capsule, {20, 0, 0}, all, 4, hits), 2u);
    EXPECT_EQ(hits[0].hitShape, FirstShape(box));
    EXPECT_EQ(hits[1].hitShape, FirstShape(sphere));
    EXPECT_NEAR(hits[0].t, (10.0f - 1.0f - 0.25f) / 20.0f, 1e-3f);
    EXPECT_NEAR(hits[1].t, (15.0f - 1.0f - 0.25f) / 20.0f, 1e-3f);
    EXPECT_LT(hits[0].t, hits[1].t);
    // The limit holds, and one-hit mode gives the nearest only.
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, {20, 0, 0}, all, 1, hits), 1u);
    EXPECT_EQ(hits[0].hitShape, FirstShape(box));
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, {20, 0, 0}, kNxSweepStatics, 4, hits), 1u);
    // Damaged input answers nothing.
    const NxCapsule broken{{std::nanf(""), 0, 0}, {0, 0, 0}, 0.25f};
    EXPECT_EQ(scene->linearCapsuleSweep(broken, {20, 0, 0}, all, 4, hits), 0u);
    EXPECT_EQ(scene->linearCapsuleSweep(capsule, {std::nanf(""), 0, 0}, all, 4, hits), 0u);
}

TEST_F(SweepAndOverlapTest, SphereOverlapIsExactOnlyWhenAskedAndChecksAreExact)
{
    // Near the box's corner (1, 1, 1): the sphere's box meets the box's bounds, the sphere does not
    // reach the corner (distance sqrt(3) * 0.5 from it, radius 0.6).
    const NxSphere nearCorner{{1.5f, 1.5f, 1.5f}, 0.6f};
    NxShape* buffer[8];
    EXPECT_EQ(scene->overlapSphereShapes(nearCorner, kNxAllShapes, 8, buffer, nullptr), 1u);
    EXPECT_EQ(buffer[0], FirstShape(box));
    EXPECT_EQ(scene->overlapSphereShapes(nearCorner, kNxAllShapes, 8, buffer, nullptr, ~0u, true), 0u);
    EXPECT_FALSE(scene->checkOverlapSphere(nearCorner));
    const NxSphere onCorner{{1.5f, 1.5f, 1.5f}, 0.9f};
    EXPECT_TRUE(scene->checkOverlapSphere(onCorner));
    EXPECT_TRUE(FirstShape(box)->checkOverlapSphere(onCorner));

    // A sphere reaching the trigger sphere and the sphere: both kinds are reported, by creation.
    ShapeList list;
    const NxSphere wide{{2.5f, 0, -2.5f}, 3.0f};
    scene->overlapSphereShapes(wide, kNxAllShapes, 1, buffer, &list, ~0u, true);
    ASSERT_EQ(list.found.size(), 3u);
    EXPECT_EQ(list.found[0], FirstShape(box));
    EXPECT_EQ(list.found[1], FirstShape(sphere));
    EXPECT_EQ(list.found[2], FirstShape(triggerSphere));
    // Without a buffer the report gets them all at once.
    ShapeList unbuffered;
    EXPECT_EQ(scene->overlapSphereShapes(wide, kNxAllShapes, 0, nullptr, &unbuffered, ~0u, true), 3u);
    EXPECT_EQ(unbuffered.found, list.found);
    EXPECT_EQ(scene->overlapSphereShapes(wide, kNxAllShapes, 0, nullptr, nullptr), 0u);
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{0, 0, 5}, 0.5f}, kNxStaticShapes));
    EXPECT_TRUE(scene->checkOverlapSphere(NxSphere{{0, 0, 5}, 0.5f}, kNxDynamicShapes));
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{0, 0, 5}, 0.5f}, kNxAllShapes, ~2u));
}

TEST_F(SweepAndOverlapTest, CapsuleChecksAgainstEveryShapeType)
{
    struct Case
    {
        const char* name;
        NxCapsule capsule;
        bool overlaps;
    };
    const Case cases[] = {
        {"passes above the box", {{-3, 1.2f, 0}, {3, 1.2f, 0}, 0.1f}, false},
        {"grazes the box top", {{-3, 1.2f, 0}, {3, 1.2f, 0}, 0.25f}, true},
        {"ends short of the sphere", {{2, 0, 0}, {3.8f, 0, 0}, 0.1f}, false},
        {"reaches into the sphere", {{2, 0, 0}, {3.8f, 0, 0}, 0.3f}, true},
        {"runs beside the sphere", {{5, 1.5f, -3}, {5, 1.5f, 3}, 0.4f}, false},
        {"cuts the sphere's side", {{5, 1.5f, -3}, {5, 1.5f, 3}, 0.6f}, true},
        {"not a number", {{std::nanf(""), 0, 0}, {0, 0, 0}, 1.0f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->checkOverlapCapsule(c.capsule, kNxStaticShapes), c.overlaps);
    }
    // Capsule against a capsule shape: parallel axes 1 apart, radii 0.3 + 0.6.
    NxActor* column = StaticActor(CapsuleShape(0.3f, 2.0f, 1), {20, 0, 0});
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(FirstShape(column)->checkOverlapCapsule(NxCapsule{{21, -1, 0}, {21, 1, 0}, 0.6f}));
    EXPECT_TRUE(FirstShape(column)->checkOverlapCapsule(NxCapsule{{21, -1, 0}, {21, 1, 0}, 0.75f}));
}

TEST_F(KitTest, ShapesArePlacedInTheWorldThroughTheirActor)
{
    NxActorDesc desc;
    desc.globalPose.position = {1, 2, 3};
    desc.shapes.push_back(BoxShape({1, 1, 1}));
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    NxShape* shape = FirstShape(actor);
    const float half = 0.25f * 3.14159265f;  // 90 degrees about z
    const NxPose target{{4, 5, 6}, NxQuat{0, 0, std::sin(half), std::cos(half)}};
    ASSERT_TRUE(shape->setGlobalPose(target));
    const NxPose placed = shape->getGlobalPose();
    EXPECT_NEAR(placed.position.x, 4.0f, 1e-5f);
    EXPECT_NEAR(placed.position.y, 5.0f, 1e-5f);
    EXPECT_NEAR(placed.position.z, 6.0f, 1e-5f);
    EXPECT_NEAR(placed.rotation.z, std::sin(half), 1e-5f);
    EXPECT_NEAR(shape->getLocalPose().position.x, 3.0f, 1e-5f);
    EXPECT_TRUE(scene->checkOverlapSphere(NxSphere{{4, 5, 6}, 0.1f}));
    EXPECT_FALSE(scene->checkOverlapSphere(NxSphere{{1, 2, 3}, 0.1f}));
    NxPose broken = target;
    broken.position.y = std::nanf("");
    EXPECT_FALSE(shape->setGlobalPose(broken));

    ASSERT_TRUE(actor->setGlobalPosition({0, 0, 0}));
    ASSERT_TRUE(actor->setGlobalOrientationQuat(NxQuat{0, 0, std::sin(half), std::cos(half)}));
    EXPECT_NEAR(actor->getGlobalOrientation().z, std::sin(half), 1e-5f);
    EXPECT_EQ(actor->getGlobalPosition().x, 0.0f);
}

TEST_F(KitTest, MassFromShapesKeepsTheMassAndFollowsOnlySolidShapes)
{
    NxActor* body = DynamicActor(BoxShape({1, 1, 1}), {0, 0, 0}, 3.0f);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getMassSpaceInertiaTensor().x, 1.0f);  // as described
    ASSERT_TRUE(body->updateMassFromShapes(0.0f, body->getMass()));
    // A solid box of mass 3 and sides 2: m (b^2 + c^2) / 12 = 3 * 8 / 12 = 2 on every axis.
    EXPECT_EQ(body->getMass(), 3.0f);
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body->getMassSpaceInertiaTensor().y, 2.0f, 1e-4f);

    // Only a trigger: the inertia stays as it was.
    NxBodyDesc bodyDesc;
    NxActorDesc desc;
    desc.body = &bodyDesc;
    desc.shapes.push_back(SphereShape(5.0f));
    desc.shapes.back().flags = kNxTriggerEnable;
    NxActor* triggerBody = scene->createActor(desc);
    ASSERT_NE(triggerBody, nullptr);
    ASSERT_TRUE(triggerBody->updateMassFromShapes(0.0f, 2.0f));
    EXPECT_EQ(triggerBody->getMassSpaceInertiaTensor().x, 1.0f);
    EXPECT_EQ(triggerBody->getMass(), 2.0f);

    NxActor* ground = StaticActor(BoxShape({1, 1, 1}), {0, -5, 0});
    EXPECT_FALSE(ground->updateMassFromShapes(0.0f, 1.0f));
    // Both a density and a mass, or neither, say nothing the kit can use.
    EXPECT_FALSE(body->updateMassFromShapes(1.0f, 1.0f));
    EXPECT_FALSE(body->updateMassFromShapes(0.0f, 0.0f));
}

TEST_F(KitTest, ContinuousCollisionHullsSizeTheBodysSweptSphere)
{
    const float points[] = {0.5f, 0, 0, -0.5f, 0, 0, 0, 2.0f, 0};
    const uint32_t triangles[] = {0, 1, 2};
    NxSimpleTriangleMesh mesh;
    mesh.numVertices = 3;
    mesh.numTriangles = 1;
    mesh.points = points;
    mesh.triangles = triangles;
    NxCCDSkeleton* skeleton = sdk->createCCDSkeleton(mesh);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getVertices().size(), 3u);
    EXPECT_EQ(skeleton->getTriangles().size(), 3u);
    EXPECT_EQ(skeleton->getBoundingRadius(), 2.0f);

    NxShapeDesc shape = BoxShape({1, 1, 1});
    shape.ccdSkeleton = skeleton;
    shape.flags = kNxShapeDynamicDynamicCCD;
    NxActor* body = DynamicActor(shape, {0, 0, 0});
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FirstShape(body)->getCCDSkeleton(), skeleton);
    EXPECT_EQ(body->getContinuousSweepRadius(), 2.0f);
    FirstShape(body)->setCCDSkeleton(nullptr);
    EXPECT_EQ(body->getContinuousSweepRadius(), 0.0f);
    sdk->releaseCCDSkeleton(*skeleton);
    EXPECT_EQ(sdk->getNbCCDSkeletons(), 0u);

    // A triangle naming a vertex the mesh lacks, or no points at all, is refused.
    const uint32_t outside[] = {0, 1, 3};
    mesh.triangles = outside;
    EXPECT_EQ(sdk->createCCDSkeleton(mesh), nullptr);
    mesh.points = nullptr;
    EXPECT_EQ(sdk->createCCDSkeleton(mesh), nullptr);
    EXPECT_EQ(sdk->getNbCCDSkeletons(), 0u);
    // One kept until the SDK goes is freed with it (the fixture checks nothing is left).
    mesh.points = points;
    mesh.triangles = triangles;
    EXPECT_NE(sdk->createCCDSkeleton(mesh), nullptr);
}

TEST_F(KitTest, EmptyBoxesAreValidAndTheActorHookRefusesActors)
{
    NxActor* flat = StaticActor(BoxShape({0, 0, 0}), {0, 0, 0});
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(FirstShape(flat)->setDimensions({1, 0, 1}));
    EXPECT_FALSE(FirstShape(flat)->setDimensions({-1, 0, 1}));

    NxSetActorCreationFailureForTesting(true);
    EXPECT_EQ(StaticActor(BoxShape({1, 1, 1}), {0, 0, 0}), nullptr);
    NxSetActorCreationFailureForTesting(false);
    EXPECT_NE(StaticActor(BoxShape({1, 1, 1}), {0, 0, 0}), nullptr);
    EXPECT_EQ(scene->getNbActors(), 2u);
}
