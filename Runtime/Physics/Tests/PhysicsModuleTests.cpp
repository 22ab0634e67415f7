// The physics module interface: body state, gravity, memory streams, collision data extraction
// and cooking into kit meshes, and the mesh's shared collision cache over the real module.

#include <cstring>

#include "Kits/Physics/NxMeshes.h"
#include "MeshTestFixture.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
// The tests reach the module through this one accessor. It uses EXPECT_NE because ASSERT_NE
// returns void on failure, which a function returning a reference cannot do.
IPhysics& Physics()
{
    IPhysics* physics = GetPhysicsInterface();
    EXPECT_NE(physics, nullptr);
    return *physics;
}

// Puts the three factors on the diagonal of an identity matrix, so with a scale of (-2, 1, 1) the
// point (1, 0, 0) becomes (-2, 0, 0). An odd number of negative factors mirrors the mesh.
Matrix4x4f ScaleMatrix(const Vector3f& scale)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = scale.x;
    m.Get(1, 1) = scale.y;
    m.Get(2, 2) = scale.z;
    return m;
}

// The defaults cook the mesh as it stands. The result belongs to the caller, which gives it back
// through ReleaseTriangleMesh so that the kit's mesh count returns to zero.
NxTriangleMesh* CookTriangles(Mesh& mesh, const Matrix4x4f& matrix = Matrix4x4f::identity, int transformKind = 0)
{
    return ToTriangleMesh(Physics().CookAndCreateMesh(mesh, kPhysicsTriangleMesh, matrix, transformKind));
}
}  // namespace

using PhysicsModuleTest = PhysicsMeshTest;

// One stream is written and then read back: stores append at the end while reads advance a
// position of their own, so the first read starts at the first stored byte.
TEST(MemoryStreamTest, GrowsByTheRuleAndReadsOnlyWhatWasWritten)
{
    MemoryStream stream;
    EXPECT_EQ(stream.GetCapacity(), 0u);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    stream.storeBuffer(ten, 10);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    std::vector<uint8_t> big(5000, 7);
    stream.storeBuffer(big.data(), 5000);
    // Both capacities fit a growth step of twice the stored size with a floor of 4096 bytes. Ten
    // bytes ask for 20 and get 4096; 5000 more no longer fit, so 2 * 5000 is added to 4096, giving
    // 14096.
    EXPECT_EQ(stream.GetCapacity(), 4096u + 10000u);
    EXPECT_EQ(stream.GetSize(), 5010u);
    // Each store returns the stream, which lets the calls chain. The values carry no type tags, so
    // the reads below have to ask for the same types in the same order.
    stream.storeDword(0xdeadbeef).storeWord(0x1234).storeByte(9).storeFloat(1.5f).storeDouble(2.25);

    uint8_t back[10];
    EXPECT_TRUE(stream.readBuffer(back, 10));
    EXPECT_EQ(0, std::memcmp(back, ten, 10));
    std::vector<uint8_t> rest(5000);
    EXPECT_TRUE(stream.readBuffer(rest.data(), 5000));
    EXPECT_EQ(stream.readDword(), 0xdeadbeefu);
    EXPECT_EQ(stream.readWord(), 0x1234u);
    EXPECT_EQ(stream.readByte(), 9u);
    EXPECT_EQ(stream.readFloat(), 1.5f);
    EXPECT_EQ(stream.readDouble(), 2.25);
    // Past the written bytes (though inside the capacity): nothing read, the position stays.
    const uint32_t position = stream.GetReadPosition();
    EXPECT_FALSE(stream.readBuffer(back, 1));
    // A typed read has no flag to report failure with. It gives zero, and only the unmoved read
    // position tells that from a stored zero.
    EXPECT_EQ(stream.readDword(), 0u);
    EXPECT_EQ(stream.GetReadPosition(), position);
    // A size that would wrap the position round is refused too.
    EXPECT_FALSE(stream.readBuffer(back, 0xffffffffu));
}

TEST(MemoryStreamTest, ABorrowedBufferIsReadThenCopiedOnGrowthAndNeverFreed)
{
    std::vector<uint8_t> caller = {1, 2, 3, 4};
    {
        // The stream lives in an inner scope so that its destructor has run before the caller's
        // bytes are checked at the end.
        MemoryStream stream(caller.data(), 4);
        EXPECT_FALSE(stream.OwnsBuffer());
        // The bytes 1 and 2 come back as 0x0201: the word is read with its low byte first.
        EXPECT_EQ(stream.readWord(), 0x0201u);
        // The borrowed four bytes are full, so a fifth cannot be stored in place. The stream has
        // to move to a buffer of its own, which makes it the owner.
        stream.storeByte(5);
        EXPECT_TRUE(stream.OwnsBuffer());
        EXPECT_NE(stream.GetData(), caller.data());
        EXPECT_EQ(stream.GetSize(), 5u);
        // The read position survives the move. Two bytes were read from the caller's buffer, so
        // the next word is made of bytes 3 and 4 in the copy.
        EXPECT_EQ(stream.readWord(), 0x0403u);
        EXPECT_EQ(stream.readByte(), 5u);
    }
    // Still the caller's, untouched (the address sanitizer would report a free of it).
    EXPECT_EQ(caller, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(PhysicsModuleTest, GravityAndBodyStateGoThroughTheInterface)
{
    // Gravity is set on the manager and read back through the interface, which shows that both
    // reach the same scene value.
    m_Manager->SetGravity(Vector3f(0, -3, 1));
    EXPECT_EQ(Physics().GetGravity(), Vector3f(0, -3, 1));

    Rigidbody* body = Add<Rigidbody>(Make("Body"));
    Add<BoxCollider>(*body->GetGameObject());
    PhysicsBodyState state;
    state.position = Vector3f(1, 2, 3);
    // A quarter turn about y: the sine and cosine of half the angle, 45 degrees, are both
    // 0.70710677.
    state.rotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    state.velocity = Vector3f(4, 5, 6);
    state.angularVelocity = Vector3f(0.5f, 0, 0);
    Physics().ApplyBodyState(*body, state);
    PhysicsBodyState read;
    Physics().ReadBodyState(*body, read);
    EXPECT_EQ(read.position, state.position);
    EXPECT_NEAR(read.rotation.y, state.rotation.y, 1e-6f);
    EXPECT_EQ(read.velocity, state.velocity);
    EXPECT_EQ(read.angularVelocity, state.angularVelocity);
    EXPECT_EQ(Physics().GetBodyVelocity(*body), state.velocity);
}

TEST_F(PhysicsModuleTest, AStateThatMovesASleepingBodyWakesItAndOneThatKeepsItLeavesItAsleep)
{
    Rigidbody* body = Add<Rigidbody>(Make("Body"));
    Add<BoxCollider>(*body->GetGameObject());
    PhysicsBodyState resting;
    // The resting state is read from the body itself, so applying it again differs in no field.
    // That is what makes the first check a true "nothing changed" case.
    Physics().ReadBodyState(*body, resting);
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    Physics().ApplyBodyState(*body, resting);
    EXPECT_TRUE(body->IsSleeping()) << "nothing changed";
    // Each part of a state alone.
    PhysicsBodyState moved[4] = {resting, resting, resting, resting};
    // Each entry departs from the resting state in exactly one field. If the wake test left a
    // field out, only that field's entry would fail, and the index in the message names it.
    moved[0].position = Vector3f(0, 0, 1);
    moved[1].rotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    moved[2].velocity = Vector3f(0, 0, 1);
    moved[3].angularVelocity = Vector3f(0, 1, 0);
    for (int i = 0; i < 4; ++i)
    {
        // The body goes back to the resting state before it sleeps, as this reset can wake it.
        // Without it the second entry would also differ in position from what the first left
        // behind, z = 1 against 0, and would no longer test rotation alone.
        Physics().ApplyBodyState(*body, resting);
        body->Sleep();
        Physics().ApplyBodyState(*body, moved[i]);
        EXPECT_FALSE(body->IsSleeping()) << i;
    }
    // Woken, the next step writes the received place into the transform (falling a little).
    Physics().ApplyBodyState(*body, resting);
    body->Sleep();
    Physics().ApplyBodyState(*body, moved[0]);
    // The transform is written from the simulation only for a body that is awake, so z reaches 1
    // here because the state woke it.
    m_Manager->FixedUpdate();
    EXPECT_NEAR(1.0f, body->GetGameObject()->GetTransform()->GetPosition().z, 1e-5f);
}

TEST_F(PhysicsModuleTest, CapsuleHeightMaterialAndMeshOfColliders)
{
    CapsuleCollider* capsule = MakeCollider<CapsuleCollider>("Capsule", Vector3f());
    Physics().SetCapsuleHeight(*capsule, 3.0f);
    EXPECT_EQ(capsule->GetHeight(), 3.0f);
    // The material is reported as a number, and a collider that was given none reports 0.
    EXPECT_EQ(Physics().GetColliderMaterial(*capsule), 0);
    Mesh* square = Square();
    MeshCollider* meshed = MeshColliderOn(square);
    EXPECT_EQ(Physics().GetMeshColliderMesh(*meshed), square->GetInstanceID());
}

// The same two output arrays serve every extraction in this test, the refused ones included. Each
// successful call replaces their contents.
TEST_F(PhysicsModuleTest, ExtractionWeldsConvertsStripsAndRefusesWhatCannotCollide)
{
    // Two triangles over four positions, one of them repeated: welded to three.
    Mesh* welded = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 2, 3, 0});
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(ExtractCollisionMeshData(*welded, positions, indices));
    EXPECT_EQ(positions.size(), 3u);
    // Position 3 repeats position 1, so the second triangle 2, 3, 0 becomes 2, 1, 0. The surviving
    // positions keep their order and the corners of each triangle keep theirs, so the winding is
    // unchanged.
    EXPECT_EQ(std::vector<uint16_t>(indices.data(), indices.data() + indices.size()),
              (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
    // A strip of four gives two triangles.
    Mesh* strip = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 1, 2, 3}, kPrimitiveTriangleStrip);
    ASSERT_TRUE(ExtractCollisionMeshData(*strip, positions, indices));
    // Two triangles make six indices. The count would be twelve if the six from the welded mesh
    // were still in the array.
    EXPECT_EQ(indices.size(), 6u);

    struct Case
    {
        const char* name;
        Mesh* mesh;
        // Null stands for a refusal that logs nothing.
        const char* message;
    };
    Mesh* lines = MeshOf({{0, 0, 0}, {1, 0, 0}}, {0, 1}, kPrimitiveLines);
    Mesh* points = MeshOf({{0, 0, 0}, {1, 0, 0}}, {0, 1}, kPrimitivePoints);
    Mesh* hidden = Square();
    hidden->SetIsReadable(false);
    Mesh* empty = NewMesh();
    const Case cases[] = {
        {"lines", lines, "Failed to extract collision data: non-triangle mesh."},
        {"points", points, "Failed to extract collision data: non-triangle mesh."},
        {"not readable", hidden,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {"no vertices", empty, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case starts the count at zero, so the two messages expected
        // below are one from the direct extraction and one from the cooking that runs it again.
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionMeshData(*c.mesh, positions, indices));
        // Each attempt says it once; a mesh without vertices says nothing.
        EXPECT_EQ(Physics().CookAndCreateMesh(*c.mesh, kPhysicsTriangleMesh, Matrix4x4f::identity, 0), nullptr);
        if (c.message)
            EXPECT_EQ(log.Count(c.message), 2);
        else
            EXPECT_TRUE(log.Messages().empty());
    }
    // A refused cooking must leave nothing behind in the kit.
    EXPECT_EQ(TriangleMeshCount(), 0u);
}

TEST_F(PhysicsModuleTest, AnIndexBeyondTheVerticesRefusesTheMeshByName)
{
    // The mesh's setters and its reader keep indices in range; a bulk writer resizing the
    // vertices underneath them does not.
    Mesh* mesh = Square();
    mesh->SetName("Broken ramp");
    // The square has four vertices and its indices reach 3. Cutting the vertices to three leaves 0
    // to 2 as the valid range, so 3 is the first index out of it.
    mesh->ResizeVerticesForLayout(3, mesh->GetAvailableChannels());
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices;
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMeshData(*mesh, positions, indices));
    EXPECT_EQ(Physics().CookAndCreateMesh(*mesh, kPhysicsTriangleMesh, Matrix4x4f::identity, 0), nullptr);
    EXPECT_EQ(log.Count("Failed to extract collision data: the mesh \"Broken ramp\" has an index (3) beyond its 3 "
                        "vertices. Reimport or rebuild the mesh."),
              2);
}

TEST_F(PhysicsModuleTest, CookingDoublesOneTriangleAndFlipsMirroredMeshes)
{
    Mesh* one = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    NxTriangleMesh* doubled = CookTriangles(*one);
    ASSERT_NE(doubled, nullptr);
    // A lone triangle reaches the kit twice, with the same corners in the same order, so the
    // cooked mesh never has just one.
    EXPECT_EQ(doubled->getIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2}));

    Mesh* square = Square();
    NxTriangleMesh* plain = CookTriangles(*square);
    ASSERT_NE(plain, nullptr);
    // This is the winding to compare the mirrored mesh with: the last two corners of each triangle
    // trade places there, 0, 2, 1 becoming 0, 1, 2 and 0, 3, 2 becoming 0, 2, 3.
    EXPECT_EQ(plain->getIndices(), (std::vector<uint16_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(plain->getVertices()[1].x, 1.0f);
    // A negative factor on one axis turns every triangle inside out, so the winding has to be
    // flipped to keep the faces outward. The mirrored flag is or-ed into the same integer as the
    // transform kind.
    NxTriangleMesh* mirrored = CookTriangles(*square, ScaleMatrix(Vector3f(-2, 1, 1)), 2 | kPhysicsMirroredScale);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->getIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mirrored->getVertices()[1].x, -2.0f);
    // Transform kind 0 ignores the matrix.
    NxTriangleMesh* unscaled = CookTriangles(*square, ScaleMatrix(Vector3f(5, 5, 5)), 0);
    ASSERT_NE(unscaled, nullptr);
    EXPECT_EQ(unscaled->getVertices()[1].x, 1.0f);

    // A convex mesh is cooked from the transformed points only.
    NxConvexMesh* hull = ToConvexMesh(
        Physics().CookAndCreateMesh(*Cube(), kPhysicsConvexMesh, ScaleMatrix(Vector3f(2, 2, -2)), 2 | kPhysicsMirroredScale));
    ASSERT_NE(hull, nullptr);
    // The scale multiplies the volume by 2 * 2 * 2 = 8, so the cube's unit volume becomes 8. It
    // stays positive although one axis is mirrored.
    EXPECT_NEAR(hull->getVolume(), 8.0f, 1e-3f);
    // Triangle and convex meshes have separate release calls. The four triangle meshes and the
    // hull must all go back for the combined count to reach zero.
    for (PhysicsKitMesh* mesh : {ToHandle(doubled), ToHandle(plain), ToHandle(mirrored), ToHandle(unscaled)})
        Physics().ReleaseTriangleMesh(mesh);
    Physics().ReleaseConvexMesh(ToHandle(hull));
    EXPECT_EQ(TriangleMeshCount() + ConvexMeshCount(), 0u);
}

TEST_F(PhysicsModuleTest, StreamsCookedAheadMakeKitMeshesLater)
{
    Mesh* square = Square();
    // Cooking and making the kit mesh are split here: the stream belongs to the caller until
    // ReleaseCookedStream, and making a mesh from it does not use it up.
    MemoryStream* cooked = Physics().CookMeshToNewStream(*square, kPhysicsTriangleMesh);
    ASSERT_NE(cooked, nullptr);
    EXPECT_GT(cooked->GetSize(), 0u);
    PhysicsKitMesh* mesh = Physics().CreateKitMesh(kPhysicsTriangleMesh, *cooked);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(ToTriangleMesh(mesh)->getTriangleCount(), 2u);
    // The stream is released while the mesh is still alive, as the mesh does not depend on it once
    // made.
    Physics().ReleaseCookedStream(cooked);
    Physics().ReleaseTriangleMesh(mesh);

    // A failed cooking still hands back a stream; it makes no mesh and adds no second message.
    Mesh* lines = MeshOf({{0, 0, 0}, {1, 0, 0}}, {0, 1}, kPrimitiveLines);
    LogCapture log;
    MemoryStream* failed = Physics().CookMeshToNewStream(*lines, kPhysicsConvexMesh);
    ASSERT_NE(failed, nullptr);
    // Failure shows as an empty stream and not as a null pointer, so the caller releases it in
    // both cases.
    EXPECT_EQ(failed->GetSize(), 0u);
    EXPECT_EQ(Physics().CreateKitMesh(kPhysicsConvexMesh, *failed), nullptr);
    // The one message comes from the cooking. Making a mesh from the empty stream returns null
    // silently.
    EXPECT_EQ(log.Messages().size(), 1u);
    Physics().ReleaseCookedStream(failed);
    // Releasing null is allowed and does nothing.
    Physics().ReleaseCookedStream(nullptr);
}

TEST_F(PhysicsModuleTest, HeightFieldsAreMadeAndReleasedThroughTheInterface)
{
    // Two rows of two columns need four samples. The descriptor only points at this array, so it
    // has to outlive the call that makes the field.
    NxHeightFieldSample samples[4] = {};
    NxHeightFieldDesc desc;
    desc.nbRows = 2;
    desc.nbColumns = 2;
    desc.samples = samples;
    NxHeightField* field = Physics().CreateHeightField(desc);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 1u);
    Physics().ReleaseHeightField(field);
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
}

// The mesh's shared collision cache with the real module: one kit mesh per kind however many
// colliders ask, dirty on position or index changes only, cooking while loading, release with
// the mesh.
TEST_F(PhysicsModuleTest, CollidersOnOneMeshShareOneCookedKitMesh)
{
    Mesh* mesh = Square();
    PhysicsKitMesh* first = mesh->GetSharedTriangleMesh();
    ASSERT_NE(nullptr, first);
    // The second request returns the pointer the first one cached, which is why the count below is
    // one after two requests.
    EXPECT_EQ(first, mesh->GetSharedTriangleMesh());
    PhysicsKitMesh* convex = mesh->GetSharedConvexMesh();
    ASSERT_NE(nullptr, convex);
    EXPECT_EQ(convex, mesh->GetSharedConvexMesh());
    EXPECT_EQ(TriangleMeshCount(), 1u);
    EXPECT_EQ(ConvexMeshCount(), 1u);
    EXPECT_FALSE(mesh->IsCollisionCacheDirty());
    // No release call is made for either kit mesh: the mesh's cache owns both, and they go when
    // the mesh is deleted.
    DeleteObject(mesh);
    EXPECT_EQ(TriangleMeshCount() + ConvexMeshCount(), 0u);
}

TEST_F(PhysicsModuleTest, OnlyPositionAndIndexChangesMakeTheCacheDirty)
{
    struct Case
    {
        const char* name;
        // A lambda that captures nothing converts to a plain function pointer, so each edit can
        // sit in the table.
        void (*edit)(Mesh&);
        bool dirty;
    };
    const Case cases[] = {
        {"colours",
         [](Mesh& m) {
             const ColorRGBABytes colors[4] = {};
             m.SetColors32(colors, 4);
         },
         false},
        {"uv",
         [](Mesh& m) {
             const Vector2f uv[4] = {};
             m.SetUv(0, uv, 4);
         },
         false},
        {"normals", [](Mesh& m) { m.RecalculateNormals(); }, false},
        {"positions",
         [](Mesh& m) {
             const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
             m.SetVertices(positions, 4);
         },
         true},
        {"indices",
         [](Mesh& m) {
             const uint32_t triangles[] = {2, 1, 0, 2, 3, 0};
             m.SetIndices(triangles, 6, 0, kPrimitiveTriangles);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Square();
        // Nothing cached yet: a change leaves nothing to be dirty.
        c.edit(*mesh);
        EXPECT_FALSE(mesh->IsCollisionCacheDirty());
        PhysicsKitMesh* cached = mesh->GetSharedTriangleMesh();
        ASSERT_NE(cached, nullptr);
        // The same edit runs a second time and writes the values the mesh already holds. The cache
        // still turns dirty for positions and indices, so it is the write that counts and not a
        // difference in the data.
        c.edit(*mesh);
        EXPECT_EQ(c.dirty, mesh->IsCollisionCacheDirty());
        // The cache never recooks; colliders made after the change cook their own.
        EXPECT_EQ(cached, mesh->GetSharedTriangleMesh());
        DeleteObject(mesh);
    }
}

TEST_F(PhysicsModuleTest, UsageFlagsCookBothKindsWhileLoading)
{
    Mesh* mesh = Square();
    mesh->SetMeshUsageFlags(MeshCollisionCache::kCookConvexOnLoad | MeshCollisionCache::kCookTriangleMeshOnLoad);
    // The worker stage cooks both kinds into streams held by the mesh. The kit meshes are made
    // from them in OnLoaded, so the two calls have to come in this order.
    mesh->OnLoadedOnWorkerThread();
    // Cooked, not yet made: the kit has no mesh.
    EXPECT_EQ(TriangleMeshCount() + ConvexMeshCount(), 0u);
    mesh->OnLoaded(kLoadedOnLoadingThread);
    EXPECT_EQ(TriangleMeshCount(), 1u);
    EXPECT_EQ(ConvexMeshCount(), 1u);
    EXPECT_FALSE(mesh->IsCollisionCacheDirty());
    // Both slots are filled: no collider's request cooks again.
    EXPECT_NE(nullptr, mesh->GetSharedTriangleMesh());
    EXPECT_NE(nullptr, mesh->GetSharedConvexMesh());
    // The total is still two after both requests, which shows they were answered from the cache.
    EXPECT_EQ(TriangleMeshCount() + ConvexMeshCount(), 2u);
    DeleteObject(mesh);
    EXPECT_EQ(TriangleMeshCount() + ConvexMeshCount(), 0u);
}

TEST_F(PhysicsModuleTest, StreamsNeverMadeIntoKitMeshesGoWithTheMesh)
{
    Mesh* mesh = Square();
    mesh->SetMeshUsageFlags(MeshCollisionCache::kCookTriangleMeshOnLoad);
    // This leaves a cooked stream in the mesh that no kit mesh will be made from, so deleting the
    // mesh has to free it.
    mesh->OnLoadedOnWorkerThread();
    // A load mode without the loading-thread bit keeps the stream as it is, and the cache is dirty.
    mesh->OnLoaded(kLoadModeCreatedByCode);
    EXPECT_TRUE(mesh->IsCollisionCacheDirty());
    EXPECT_EQ(TriangleMeshCount(), 0u);
    // The address sanitizer reports the stream if the mesh loses it.
    DeleteObject(mesh);
}
