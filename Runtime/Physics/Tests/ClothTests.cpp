// The cloth base and the interactive cloth over the physics scene: mesh buffers and their layouts,
// the settings' validation, the random acceleration, pausing, tearing, attachments and re-creation.

#include <cmath>

#include "ClothFixture.h"
#include "Kits/Physics/NxCloth.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/GlobalCallbacks.h"

namespace
{
// Checks the buffer sizes with and without tearing, the world-space start positions, and what
// deactivation keeps.
TEST_F(ClothTest, BuffersFollowTheMeshInWorldSpaceWithRoomForTearing)
{
    InteractiveCloth* cloth = ClothOf(Banner(4, 0.5f), Vector3f(10, 5, 0));
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetSimulationVertexCount(), 16u);
    // 3 x 3 squares of two triangles: 9 * 6 = 54 indices.
    EXPECT_EQ(cloth->GetSimulationIndexCount(), 54u);
    EXPECT_EQ(cloth->GetSimulationPositions().size(), 16u);
    // Vertex 5 is row 1, column 1: local (0.5, -0.5) plus the object's (10, 5) gives (10.5, 4.5).
    // These values are exact in binary, so plain equality works.
    EXPECT_EQ(cloth->GetSimulationPositions()[5].x, 10.5f);
    EXPECT_EQ(cloth->GetSimulationPositions()[5].y, 4.5f);
    // Parent indices name the origin of torn vertices, so a cloth that cannot tear carries none.
    EXPECT_TRUE(cloth->GetParentIndices().empty());
    EXPECT_EQ(GetPhysicsScene()->getNbCloths(), 1u);

    InteractiveCloth* tearable = ClothOf(Banner(4, 0.5f), Vector3f(), [](InteractiveCloth& c) { c.SetTearFactor(1); });
    ASSERT_NE(tearable->GetKitCloth(), nullptr);
    // With tearing on, the arrays get twice the mesh's size: 2 * 16 = 32 vertices and 2 * 54 = 108
    // indices.
    EXPECT_EQ(tearable->GetSimulationPositions().size(), 32u);
    EXPECT_EQ(tearable->GetParentIndices().size(), 32u);
    EXPECT_EQ(tearable->GetSimulationIndices().size(), 108u);

    // Deactivation releases the kit cloth; the buffers keep their values.
    cloth->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    // The count drops to 0 while the array behind it stays filled, so the array's size says
    // nothing about whether a kit cloth exists.
    EXPECT_EQ(cloth->GetSimulationVertexCount(), 0u);
    EXPECT_EQ(cloth->GetSimulationPositions()[5].x, 10.5f);
    // The cloth and the cloth mesh still counted are those of the tearable cloth.
    EXPECT_EQ(GetPhysicsScene()->getNbCloths(), 1u);
    EXPECT_EQ(GetPhysicsSDK()->getNbClothMeshes(), 1u);
}

TEST_F(ClothTest, StoredAttachmentsTakeTenBytesEachAndReadBack)
{
    BoxCollider* post = Post(Vector3f(0, 0, 0));
    InteractiveCloth* cloth = Add<InteractiveCloth>(Make("Stored"));
    // Returns the object's whole stored form as bytes, so that sizes can be compared before and
    // after a change.
    const auto bytesOf = [](Object& object) {
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(object, bytes, 0);
        return bytes;
    };
    // Measured before any attachment is set, so that the growth further down comes from the two
    // entries alone.
    const size_t bare = bytesOf(*cloth).size();
    // Behaviour 12, the base's floats, bools and vectors 44, mesh, floats and count 40.
    EXPECT_EQ(bare, 12u + 44u + 40u);
    // The two entries carry opposite flags, so entries read back in the wrong order, or with their
    // two flags swapped, fail the checks below.
    cloth->SetAttachedColliders({ClothAttachment{post, true, false}, ClothAttachment{post, false, true}});
    cloth->SetTearFactor(0.25f);
    dynamic_array<UInt8> bytes = bytesOf(*cloth);
    EXPECT_EQ(bytes.size(), bare + 20u);
    InteractiveCloth* read = Add<InteractiveCloth>(Make("Read"));
    ReadObjectFromMemory(*read, bytes, 0);
    ASSERT_EQ(read->GetAttachedColliders().size(), 2u);
    EXPECT_EQ(read->GetAttachedColliders()[0].m_Collider.GetInstanceID(), post->GetInstanceID());
    EXPECT_TRUE(read->GetAttachedColliders()[0].m_TwoWayInteraction);
    EXPECT_TRUE(read->GetAttachedColliders()[1].m_Tearable);
    EXPECT_EQ(read->GetTearFactor(), 0.25f);
}

// Missing normals are a warning, not a refusal: the kit cloth is still made, and its normals start
// at zero.
TEST_F(ClothTest, AMeshWithoutNormalsWarnsAndStillMakesACloth)
{
    LogCapture log;
    InteractiveCloth* cloth = ClothOf(Banner(3, 1.0f, false));
    EXPECT_EQ(log.Count("Cloth simulation requires normals!"), 1);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    for (const Vector3f& normal : cloth->GetSimulationNormals())
        EXPECT_EQ(SqrMagnitude(normal), 0.0f);
}

// SplitQuad's six mesh vertices weld to four simulated ones. Whether the cloth can draw straight
// from the simulation buffers depends on the duplicates' attributes and on the vertex order.
TEST_F(ClothTest, WeldedVerticesDrawSharedUnlessTheirAttributesDiffer)
{
    InteractiveCloth* shared = ClothOf(SplitQuad(true));
    ASSERT_NE(shared->GetKitCloth(), nullptr);
    EXPECT_EQ(shared->GetSimulationVertexCount(), 4u);
    EXPECT_FALSE(shared->HasSeparateRenderBuffers());
    EXPECT_TRUE(shared->GetVertexRemap().empty());
    // Compares addresses: in the shared layout the drawn positions are the simulation array
    // itself, not a copy of it.
    EXPECT_EQ(&shared->GetDrawnPositions(), &shared->GetSimulationPositions());
    EXPECT_EQ(shared->GetRenderVertexCount(), 4u);

    InteractiveCloth* separate = ClothOf(SplitQuad(false));
    ASSERT_NE(separate->GetKitCloth(), nullptr);
    EXPECT_EQ(separate->GetSimulationVertexCount(), 4u);
    EXPECT_TRUE(separate->HasSeparateRenderBuffers());
    const std::vector<uint16_t> remap(separate->GetVertexRemap().begin(), separate->GetVertexRemap().end());
    // Mesh vertex 4 lies at (1, 0, 0) like vertex 1, and vertex 5 at (0, -1, 0) like vertex 2, so
    // the two copies map to 1 and 2.
    EXPECT_EQ(remap, (std::vector<uint16_t>{0, 1, 2, 3, 1, 2}));
    EXPECT_EQ(separate->GetRenderVertexCount(), 6u);
    EXPECT_EQ(separate->GetRenderIndexCount(), 6u);
    // Vertex 4 keeps its own u of 0.5 although it shares its simulated point with vertex 1, whose
    // u is 1.
    EXPECT_EQ(separate->GetUv0()[4].x, 0.5f);
    // Drawn positions follow the simulation through the remap.
    Step(3);
    // In the separate layout the drawn positions are an array of their own, so they are synced
    // before being read after the steps.
    separate->SyncTornVertices();
    EXPECT_EQ(separate->GetDrawnPositions()[4].y, separate->GetSimulationPositions()[1].y);
    // Welded vertex 1 starts at y 0, so a negative value shows that the fall reached the drawn
    // copy.
    EXPECT_LT(separate->GetDrawnPositions()[4].y, 0.0f);

    // Duplicates among the first welded-count vertices cannot draw from the simulation buffers,
    // which hold the welded vertices in their own order: they get separate buffers too.
    Mesh* interleaved = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0}}, {0, 1, 2, 3, 4, 5});
    // The duplicates have equal uv here, so attributes are not the reason for separate buffers.
    // Mesh vertex 3 repeats vertex 1, but the fourth welded point is (1, -1, 0), so mesh index 3
    // would draw the wrong point.
    const Vector2f sameUv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    interleaved->SetUv(0, sameUv, 6);
    InteractiveCloth* reordered = ClothOf(interleaved);
    ASSERT_NE(reordered->GetKitCloth(), nullptr);
    EXPECT_TRUE(reordered->HasSeparateRenderBuffers());
    EXPECT_EQ(reordered->GetUv0()[4].y, 1.0f);
}

// Bad values meet one of two answers: thickness, stretching and density keep their last good
// value, while bending and friction are clamped to the nearest allowed one.
TEST_F(ClothTest, SettersValidateAndReachTheKitCloth)
{
    InteractiveCloth* cloth = ClothOf(Banner(3, 1.0f));
    // The pointer stays usable as long as no setter re-creates the kit cloth, which the density
    // check below also guards.
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // Starts after the creation, so the counts below cover the setters alone.
    LogCapture log;
    // Values the kit cannot take keep the last good one (thickness, stretching, density).
    cloth->SetThickness(-1);
    EXPECT_EQ(log.Count("value must be greater than 0"), 1);
    EXPECT_EQ(cloth->GetThickness(), 0.2f);
    EXPECT_EQ(kit->getThickness(), 0.2f);
    cloth->SetStretchingStiffness(0);
    EXPECT_EQ(cloth->GetStretchingStiffness(), 1.0f);
    cloth->SetDensity(-1);
    EXPECT_EQ(cloth->GetDensity(), 1.0f);
    EXPECT_EQ(cloth->GetKitCloth(), kit) << "density refused but the cloth was re-created";
    // One message each for thickness -1, stretching 0 and density -1.
    EXPECT_EQ(log.Count("value must be greater than 0"), 3);

    // Clamped rather than refused: 1.5 becomes 1, and the bending flag is on because the result is
    // above 0.
    cloth->SetBendingStiffness(1.5f);
    EXPECT_EQ(log.Count("value must be smaller than or equal to 1"), 1);
    EXPECT_EQ(cloth->GetBendingStiffness(), 1.0f);
    EXPECT_NE(kit->getFlags() & kNxClothBending, 0u);
    EXPECT_EQ(kit->getBendingStiffness(), 1.0f);
    cloth->SetFriction(-2);
    EXPECT_EQ(log.Count("value must be greater than or equal to 0"), 1);
    EXPECT_EQ(kit->getFriction(), 0.0f);

    // Damping 0 clears the flag and leaves the kit's coefficient alone.
    cloth->SetDamping(0.3f);
    EXPECT_NE(kit->getFlags() & kNxClothDamping, 0u);
    EXPECT_EQ(kit->getDampingCoefficient(), 0.3f);
    cloth->SetDamping(0);
    EXPECT_EQ(kit->getFlags() & kNxClothDamping, 0u);
    EXPECT_EQ(kit->getDampingCoefficient(), 0.3f);

    // One setter feeds two kit values, the collision thickness and the self-collision thickness.
    cloth->SetThickness(0.05f);
    EXPECT_EQ(kit->getThickness(), 0.05f);
    EXPECT_EQ(kit->getSelfCollisionThickness(), 0.05f);
    cloth->SetUseGravity(false);
    EXPECT_EQ(kit->getFlags() & kNxClothGravity, 0u);
    cloth->SetSelfCollision(true);
    EXPECT_NE(kit->getFlags() & kNxClothSelfCollision, 0u);
    cloth->SetAttachmentResponse(0.7f);
    EXPECT_EQ(kit->getAttachmentResponseCoefficient(), 0.7f);
    // A response above 0 also switches on two-way collision in the kit.
    cloth->SetCollisionResponse(0.4f);
    EXPECT_NE(kit->getFlags() & kNxClothCollisionTwoWay, 0u);
    EXPECT_EQ(kit->getCollisionResponseCoefficient(), 0.4f);
    // The default attachment tear factor 0.5 reached the kit as 1.5.
    EXPECT_EQ(kit->getAttachmentTearFactor(), 1.5f);
}

TEST_F(ClothTest, EachFixedStepHandsTheKitTheExternalPlusARandomAcceleration)
{
    InteractiveCloth* cloth = ClothOf(Banner(3, 1.0f));
    cloth->SetExternalAcceleration(Vector3f(0, -1, 0));
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    // The two start at the opposite ends of the range, so the first sample replaces both unless it
    // sits exactly on an end.
    float least = 1, most = -1;
    for (int step = 0; step < 50; ++step)
    {
        Step(1);
        const NxVec3 a = cloth->GetKitCloth()->getExternalAcceleration();
        EXPECT_GE(a.x, -1.0f);
        EXPECT_LE(a.x, 1.0f);
        // The random part has no y or z amplitude, so these components equal the external
        // acceleration exactly.
        EXPECT_EQ(a.y, -1.0f);
        EXPECT_EQ(a.z, 0.0f);
        least = std::min(least, a.x);
        most = std::max(most, a.x);
    }
    // Values on both sides show a range of -1 to 1 rather than 0 to 1. With evenly spread values,
    // 50 samples all miss the lowest quarter with a chance of 0.75^50, under one in a million.
    EXPECT_LT(least, -0.5f);
    EXPECT_GT(most, 0.5f);
}

TEST_F(ClothTest, TheRandomSequenceStartsAgainAfterALevelLoad)
{
    // The seed state's first numbers, worked out from the generator's definition.
    uint32_t x = 1, y = 1812433254u, z = 1900727103u, w = 3690981084u;
    float expected[3];
    for (float& value : expected)
    {
        // One xorshift step over four words: the oldest word is mixed into the newest and the
        // others move up one place.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        // Keeps the low 23 bits and scales them by about 2^-23, which gives a value from 0 to 1.
        value = static_cast<float>(w & 0x7FFFFFu) * 1.1920930e-7f;
    }
    // Two draws move the sequence off its start. Without the restart, the loop below would get the
    // third to fifth numbers instead of the first three.
    Cloth::Random01();
    Cloth::Random01();
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Invoke();
    for (float value : expected)
        EXPECT_EQ(Cloth::Random01(), value);
}

// Disabling and being unseen each add one suspension, and the cloth wakes when the count is back
// at zero.
TEST_F(ClothTest, DisabledAndInvisibleSuspendTheClothTogether)
{
    InteractiveCloth* cloth = ClothOf(Banner(3, 1.0f));
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->isSleeping());
    EXPECT_NE(kit->getFlags() & kNxClothStatic, 0u);
    EXPECT_NE(kit->getFlags() & kNxClothDisableCollision, 0u);
    // The count goes 1 (disabled), 2 (unseen), then 1 after enabling, so the cloth has to stay
    // asleep.
    cloth->ChangeSuspendCount(true);  // what an unseen renderer does
    cloth->SetEnabled(true);
    EXPECT_TRUE(kit->isSleeping()) << "woke while still unseen";
    const float frozen = cloth->GetSimulationPositions()[8].y;
    Step(10);
    EXPECT_EQ(cloth->GetSimulationPositions()[8].y, frozen);
    // A force on the paused cloth is taken but does not wake it: it shows once the cloth resumes.
    cloth->AddForceAtPosition(Vector3f(0, 100, 0), Vector3f(0, 0, 0), 5, kNxVelocityChange);
    EXPECT_TRUE(kit->isSleeping());
    cloth->ChangeSuspendCount(false);
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(kit->getFlags() & (kNxClothStatic | kNxClothDisableCollision), 0u);
    Step(10);
    // Gravity alone would take the vertex down, so a rise of more than 1 has to come from the
    // velocity given during the pause.
    EXPECT_GT(cloth->GetSimulationPositions()[8].y, frozen + 1.0f);
}

TEST_F(ClothTest, AClothFallsOntoABoxColliderAndHangsFromItsAttachments)
{
    // A free cloth lands on a box; a second one hangs from two small boxes at its top corners.
    BoxCollider* table = Post(Vector3f(0.5f, -3.0f, 0.0f), Vector3f(3, 1, 3));
    (void)table;
    // Turning by 90 degrees about x lays the banner flat. ClothOf runs this before it sets the
    // mesh, so the cloth is created in the turned pose.
    InteractiveCloth* falling = ClothOf(Banner(5, 0.25f), Vector3f(0, 0, 0), [](InteractiveCloth& c) {
        c.GetGameObject()->GetTransform()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    });
    // The banner is 4 * 0.25 = 1 wide and starts at x 5, so these boxes sit on its top corners,
    // vertices 0 and 4.
    BoxCollider* left = Post(Vector3f(5, 2, 0));
    BoxCollider* right = Post(Vector3f(6, 2, 0));
    InteractiveCloth* banner = ClothOf(Banner(5, 0.25f), Vector3f(5, 2, 0), [&](InteractiveCloth& c) {
        c.SetAttachedColliders({ClothAttachment{left, false, false}, ClothAttachment{right, false, false}});
    });
    ASSERT_NE(falling->GetKitCloth(), nullptr);
    ASSERT_NE(banner->GetKitCloth(), nullptr);
    float lowest = 1e9f;
    for (int step = 0; step < 150; ++step)
    {
        Step(1);
        // Keeps the minimum over all steps, so a cloth that dipped into the box and came out again
        // is caught too. The box's top is at -3 + 0.5 = -2.5.
        lowest = std::min(lowest, LowestY(*falling));
    }
    EXPECT_GT(lowest, -2.5f - 0.05f) << "the cloth passed into the box";
    // It rests a thickness (0.2) above the box's top.
    EXPECT_LT(LowestY(*falling), -2.5f + 0.2f + 0.05f) << "the cloth did not come down";
    // The top corners stay at their boxes; the rest hangs below.
    EXPECT_NEAR(banner->GetSimulationPositions()[0].y, 2.0f, 1e-3f);
    EXPECT_NEAR(banner->GetSimulationPositions()[4].y, 2.0f, 1e-3f);
    // The banner is 1 tall, so its lower edge hangs near y 1; the limit of 1.1 leaves some room
    // for the folds.
    EXPECT_LT(LowestY(*banner), 2.0f - 0.9f);
}

// Going from 0 to a positive factor needs a new kit cloth with larger buffers, while a change
// between positive factors just updates the existing one.
TEST_F(ClothTest, TearFactorChangesRecreateOnlyWhenTearingSwitches)
{
    InteractiveCloth* cloth = ClothOf(Banner(4, 0.2f));
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getFlags() & kNxClothTearable, 0u);
    // Tear factor 0: a strong pull stretches but never tears.
    for (int step = 0; step < 20; ++step)
    {
        cloth->AddForceAtPosition(Vector3f(0, -5000, 0), cloth->GetSimulationPositions()[15], 0.1f, 0);
        Step(1);
    }
    EXPECT_EQ(cloth->GetKitVertexCount(), 16u);
    EXPECT_FALSE(cloth->IsTorn());

    cloth->SetTearFactor(1);
    // Fetched again because the switch to tearing re-created the kit cloth; the earlier pointer
    // must not be used from here on.
    NxCloth* tearing = cloth->GetKitCloth();
    ASSERT_NE(tearing, nullptr);
    EXPECT_NE(tearing->getFlags() & kNxClothTearable, 0u);
    // The kit gets the setting plus one: 1 arrives as 2, and the later 2 as 3.
    EXPECT_EQ(tearing->getTearFactor(), 2.0f);
    EXPECT_EQ(cloth->GetSimulationPositions().size(), 32u);
    cloth->SetTearFactor(2);
    EXPECT_EQ(cloth->GetKitCloth(), tearing);
    EXPECT_EQ(tearing->getTearFactor(), 3.0f);
}

// Pressure is lost for good at the first tear, and torn vertices take their uv from the mesh
// vertex they came from.
TEST_F(ClothTest, ATornClothLosesItsPressureAndNamesItsNewVerticesOrigins)
{
    BoxCollider* top = Post(Vector3f(0.3f, 0, 0), Vector3f(0.8f, 0.05f, 0.05f));
    InteractiveCloth* cloth = ClothOf(Banner(4, 0.2f), Vector3f(), [&](InteractiveCloth& c) {
        c.SetTearFactor(0.5f);
        c.SetPressure(1);
        c.SetAttachedColliders({ClothAttachment{top, false, false}});
    });
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    // Shows that pressure was on at the start, so its absence after the tear means something.
    EXPECT_NE(cloth->GetKitCloth()->getFlags() & kNxClothPressure, 0u);
    for (int step = 0; step < 30 && !cloth->IsTorn(); ++step)
    {
        for (int bottom = 12; bottom < 16; ++bottom)
            cloth->AddForceAtPosition(Vector3f(0, -3000, 0), cloth->GetSimulationPositions()[bottom], 0.05f, 0);
        Step(1);
    }
    ASSERT_TRUE(cloth->IsTorn());
    EXPECT_EQ(cloth->GetKitCloth()->getFlags() & kNxClothPressure, 0u);
    cloth->SetPressure(2);
    EXPECT_EQ(cloth->GetKitCloth()->getFlags() & kNxClothPressure, 0u) << "pressure came back after the tear";
    // Read before the sync, because the cloth's own count takes in the kit's new vertices when
    // SyncTornVertices runs.
    const uint32_t before = cloth->GetSimulationVertexCount();
    cloth->SyncTornVertices();
    EXPECT_GT(cloth->GetSimulationVertexCount(), before);
    EXPECT_EQ(cloth->GetRenderVertexCount(), cloth->GetSimulationVertexCount());
    for (uint32_t i = 16; i < cloth->GetSimulationVertexCount(); ++i)
    {
        const uint16_t parent = cloth->GetParentIndices()[i];
        // The banner's own vertices are 0 to 15. A parent below 16 means that even a vertex split
        // from a torn one names a mesh vertex, never another torn one.
        EXPECT_LT(parent, 16u);
        EXPECT_EQ(cloth->GetUv0()[i].x, cloth->GetUv0()[parent].x) << "torn vertex " << i;
    }
}

// The stored attachment holds vertex 0 at x 0 and the scripted one vertex 3 at x 3 * 0.2 = 0.6, so
// each can be checked by its own corner.
TEST_F(ClothTest, MeshAndDensityChangesRecreateWithTheStoredAttachmentsOnly)
{
    BoxCollider* stored = Post(Vector3f(0, 0, 0));
    BoxCollider* scripted = Post(Vector3f(0.6f, 0, 0));
    Mesh* first = Banner(4, 0.2f);
    InteractiveCloth* cloth = ClothOf(first, Vector3f(), [&](InteractiveCloth& c) {
        c.SetAttachedColliders({ClothAttachment{stored, false, false}});
    });
    // Attaches to the kit cloth that exists now and is not added to the stored list, so a
    // re-creation loses it.
    cloth->AttachToCollider(scripted, false, false);
    NxCloth* kit = cloth->GetKitCloth();
    ASSERT_NE(kit, nullptr);
    Step(30);
    EXPECT_NEAR(cloth->GetSimulationPositions()[3].y, 0.0f, 1e-3f) << "the scripted attachment did not hold";

    // The mesh already in use changes nothing, and the kit cloth stays the same.
    cloth->SetMesh(first->GetInstanceID());
    EXPECT_EQ(cloth->GetKitCloth(), kit);
    // A second banner with the same shape is still another mesh with its own instance ID, so the
    // cloth is re-created.
    cloth->SetMesh(Banner(4, 0.2f)->GetInstanceID());
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    Step(30);
    EXPECT_NEAR(cloth->GetSimulationPositions()[0].y, 0.0f, 1e-3f);
    EXPECT_LT(cloth->GetSimulationPositions()[3].y, -0.05f) << "the scripted attachment outlived the creation";

    cloth->SetDensity(2);
    ASSERT_NE(cloth->GetKitCloth(), nullptr);
    EXPECT_EQ(cloth->GetKitCloth()->getDensity(), 2.0f);
}

TEST_F(ClothTest, AMeshTooLargeForSixteenBitIndicesIsRefusedByName)
{
    // 182 x 182 = 33124 welded vertices: twice that for tearing passes what 16 bits address.
    Mesh* big = Banner(182, 0.01f);
    // The name is what the refusal's log text is searched for.
    big->SetName("Huge banner");
    LogCapture log;
    // The doubled buffers would need 2 * 33124 = 66248 vertices, past the 65536 that 16 bits can
    // number.
    InteractiveCloth* cloth = ClothOf(big, Vector3f(), [](InteractiveCloth& c) { c.SetTearFactor(1); });
    EXPECT_EQ(cloth->GetKitCloth(), nullptr);
    EXPECT_TRUE(log.AllText().find("Huge banner") != std::string::npos) << log.AllText();
    EXPECT_EQ(GetPhysicsScene()->getNbCloths(), 0u);
    // Without tearing it fits.
    log.Clear();
    // Tearing goes off before the new mesh arrives, so the creation that SetMesh starts needs room
    // for just 33124 vertices.
    cloth->SetTearFactor(0);
    cloth->SetMesh(Banner(182, 0.01f)->GetInstanceID());
    EXPECT_NE(cloth->GetKitCloth(), nullptr);
}
}  // namespace
