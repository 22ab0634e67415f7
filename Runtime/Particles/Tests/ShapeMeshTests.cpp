/*
 * Checks how the shape module starts particles from a mesh: at its vertices, along its edges or
 * inside its triangles, and what is left when the mesh cannot be used. MakeMesh builds two flat
 * triangles, MakeSystem sets them as the shape of a system and loads it, and Emit passes
 * hand-filled particles through the module's Start. The shape has to be filled in before OnLoaded,
 * as the error about a bad index is expected during that call. Particles that come back from Emit
 * as they went in mean that the mesh was not used.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// A large triangle of area 2 at the origin and a small one of area 0.5 away from it.
const Vector3f kPositions[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
// The small triangle is listed first, so the order in the list agrees neither with the areas nor
// with the order of the vertices.
const uint32_t kTriangles[] = {3, 4, 5, 0, 1, 2};

class ShapeMeshTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceParticlesModule();
        AnnounceMeshesClasses();
        PlayerTest::SetUp();
    }

    // The same six indices are used whatever the topology. As points they name six vertices but
    // form no triangle, which the test of unusable meshes needs.
    Mesh* MakeMesh(bool normals, int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("Slab");
        mesh->SetVertices(kPositions, 6);
        if (normals)
        {
            // The normals all point along +z, so a particle sent along the normal at speed 2 has
            // velocity (0, 0, 2).
            const Vector3f up[6] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
            mesh->SetNormals(up, 6);
        }
        mesh->SetIndices(kTriangles, 6, 0, topology);
        return mesh;
    }

    // A system emitting from the mesh, loaded as a stored one is.
    ParticleSystem* MakeSystem(Mesh* mesh, int placement)
    {
        Orvun::GameObject* gameObject = Orvun::CreateGameObject("Emitter", "Transform", nullptr);
        ParticleSystem* system = static_cast<ParticleSystem*>(
            Orvun::ProduceAndAddComponent(*gameObject, ParticleSystem::kClassID, nullptr));
        ShapeModule& shape = system->GetShapeModule();
        shape.type = kShapeMesh;
        shape.placementMode = placement;
        shape.mesh = mesh;
        // A fixed seed, so that the shares and counts checked below do not change from run to run.
        system->GetSettings().randomSeed = 3;
        system->OnLoaded(0);
        return system;
    }

    // Particles at the origin flying along +z at speed 2, grey.
    ParticleBuffer Emit(ParticleSystem& system, size_t count)
    {
        ParticleBuffer buffer;
        buffer.array_resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            buffer.position[i] = Vector3f(0, 0, 0);
            buffer.velocity[i] = Vector3f(0, 0, 2);
            buffer.color[i] = ColorRGBABytes(128, 128, 128, 255);
        }
        // With an identity matrix the positions that come back are in the mesh's own coordinates
        // and can be compared with kPositions directly.
        Matrix4x4f identity;
        identity.SetIdentity();
        system.GetShapeModule().Start(buffer, 0, identity, system.GetPlayState());
        return buffer;
    }
};

TEST_F(ShapeMeshTest, TrianglePlacementPicksTrianglesByAreaAndFliesAlongTheNormal)
{
    ParticleSystem* system = MakeSystem(MakeMesh(true), kPlacementTriangle);
    const ParticleBuffer buffer = Emit(*system, 4000);
    int onLarge = 0;
    for (size_t i = 0; i < buffer.array_size(); ++i)
    {
        const Vector3f p = buffer.position[i];
        // The large triangle ends at x = 2 and the small one starts at x = 10, so x alone tells
        // them apart.
        const bool large = p.x <= 2.0f + 1e-4f;
        // Moves the small triangle's corner to the origin. Both are then right triangles with
        // equal legs, 2 or 1 long, and a point is inside when x and y are not negative and their
        // sum is at most the leg.
        const Vector3f local = large ? p : p - Vector3f(10, 0, 0);
        const float size = large ? 2.0f : 1.0f;
        ASSERT_GE(local.x, -1e-4f);
        ASSERT_GE(local.y, -1e-4f);
        ASSERT_LE(local.x + local.y, size + 1e-4f);
        ASSERT_EQ(0.0f, p.z);
        ASSERT_NEAR(2.0f, buffer.velocity[i].z, 1e-5f);
        // A mesh without colours leaves the colours as they were.
        ASSERT_EQ(128, buffer.color[i].r);
        onLarge += large;
    }
    // The large triangle has 2 of the 2.5 units of area, a share of 0.8. Chance moves that share
    // by about 0.006 with 4000 particles, so 0.03 leaves ample room, while an even pick between
    // the triangles would give 0.5.
    EXPECT_NEAR(0.8, onLarge / 4000.0, 0.03);
}

TEST_F(ShapeMeshTest, EdgePlacementUsesEveryEdgeAndVertexPlacementTheVertices)
{
    ParticleSystem* system = MakeSystem(MakeMesh(true), kPlacementEdge);
    const ParticleBuffer buffer = Emit(*system, 3000);
    int edges[3] = {};
    for (size_t i = 0; i < buffer.array_size(); ++i)
    {
        const Vector3f p = buffer.position[i];
        // Only the edges of the large triangle are counted; particles on the small one are passed
        // over.
        if (p.x > 2.5f)
            continue;
        const bool onX = std::fabs(p.y) < 1e-4f, onY = std::fabs(p.x) < 1e-4f;
        const bool onHypotenuse = std::fabs(p.x + p.y - 2.0f) < 1e-4f;
        ASSERT_TRUE(onX || onY || onHypotenuse) << p.x << ", " << p.y;
        // A particle right at a corner lies on two edges and is counted for both.
        edges[0] += onX;
        edges[1] += onY;
        edges[2] += onHypotenuse;
    }
    for (int count : edges)
        EXPECT_GT(count, 500);

    // The placement is changed without loading the system again and is expected to hold from the
    // next Emit on.
    system->GetShapeModule().placementMode = kPlacementVertex;
    const ParticleBuffer atVertices = Emit(*system, 200);
    for (size_t i = 0; i < atVertices.array_size(); ++i)
    {
        bool found = false;
        for (const Vector3f& v : kPositions)
            found = found || v == atVertices.position[i];
        ASSERT_TRUE(found);
    }
}

TEST_F(ShapeMeshTest, WithoutNormalsParticlesStandStill)
{
    ParticleSystem* system = MakeSystem(MakeMesh(false), kPlacementTriangle);
    const ParticleBuffer buffer = Emit(*system, 50);
    for (size_t i = 0; i < buffer.array_size(); ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), buffer.velocity[i]);
}

TEST_F(ShapeMeshTest, PointsOnlyOrADestroyedMeshEmitsNothing)
{
    for (int placement : {kPlacementVertex, kPlacementTriangle})
    {
        ParticleSystem* system = MakeSystem(MakeMesh(true, kPrimitivePoints), placement);
        const ParticleBuffer buffer = Emit(*system, 10);
        for (size_t i = 0; i < buffer.array_size(); ++i)
        {
            EXPECT_EQ(Vector3f(0, 0, 0), buffer.position[i]);
            // Unlike a mesh without normals, one without triangles leaves the velocity at 2 along
            // +z: the particles are not touched at all, even for vertex placement.
            EXPECT_EQ(Vector3f(0, 0, 2), buffer.velocity[i]);
        }
    }
    Mesh* mesh = MakeMesh(true);
    ParticleSystem* system = MakeSystem(mesh, kPlacementTriangle);
    // Shows that the mesh does place particles while it exists. Without this check the zeros after
    // its destruction could also come from a set-up that never worked.
    EXPECT_NE(Vector3f(0, 0, 0), Emit(*system, 1).position[0]);
    Orvun::DestroyObjectWithChecks(mesh);
    const ParticleBuffer after = Emit(*system, 10);
    for (size_t i = 0; i < after.array_size(); ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), after.position[i]);
}

TEST_F(ShapeMeshTest, AnIndexPastTheVerticesLeavesTheMeshUnusedWithAnError)
{
    Mesh* mesh = MakeMesh(true);
    // Fewer vertices than the index list names, as a damaged stored mesh may hold.
    mesh->ResizeVerticesForLayout(4, mesh->GetAvailableChannels());
    ASSERT_EQ(4u, mesh->GetVertexCount());
    // Must be in place before MakeSystem, because the message is expected while the system is
    // being loaded.
    LogCapture log;
    ParticleSystem* system = MakeSystem(mesh, kPlacementTriangle);
    // Indices 4 and 5 are both past the four remaining vertices, yet a single message is expected
    // for the mesh.
    EXPECT_EQ(1, log.Count("Particle shape mesh 'Slab' has vertex index")) << log.AllText();
    const ParticleBuffer buffer = Emit(*system, 10);
    // Triangle 0, 1, 2 would still be in range, but one bad index rules out the whole mesh, so no
    // particle is moved onto it.
    for (size_t i = 0; i < buffer.array_size(); ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), buffer.position[i]);
}
}  // namespace
