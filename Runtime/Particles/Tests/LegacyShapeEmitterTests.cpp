// Where the ellipsoid and mesh emitters spawn: the shell and its density, the zero ellipsoid, the
// systematic vertex walk, triangle strips with degenerate triangles, scale before rotation, and
// damaged meshes that spawn at the origin.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Particles/Tests/LegacyParticleFixture.h"

namespace
{
class LegacyShapeEmitterTest : public LegacyParticleTest
{
protected:
    // A still, non-emitting mesh emitter spawning from the mesh.
    MeshParticleEmitter& MeshEmitter(Mesh* mesh, const Vector3f& position = Vector3f::zero)
    {
        MeshParticleEmitter& emitter = Make<MeshParticleEmitter>({}, position);
        // The tests count and index particles exactly, so particles may come only from their own
        // Emit calls.
        emitter.SetEmit(false);
        emitter.GetSettings().emitterVelocityScale = 0.0f;
        // The emitter refers to its mesh by instance ID. A null mesh becomes ID 0, which gives the
        // tests an emitter without a mesh.
        emitter.SetMesh(PPtr<Mesh>(mesh ? mesh->GetInstanceID() : 0));
        return emitter;
    }
    static std::vector<Vector3f> Positions(const ParticleEmitter& emitter, size_t from = 0)
    {
        std::vector<Vector3f> out;
        for (size_t i = from; i < emitter.GetParticleArray().size(); ++i)
            out.push_back(emitter.GetParticleArray()[i].position);
        return out;
    }
};

TEST_F(LegacyShapeEmitterTest, TheShellIsTheSurfaceAtOneAndFillsTheVolumeEvenlyAtZero)
{
    EllipsoidParticleEmitter& surface = Make<EllipsoidParticleEmitter>();
    surface.SetEmit(false);
    surface.SetEllipsoid(Vector3f(2, 1, 3));
    surface.SetMinEmitterRange(1.0f);
    surface.Emit(500);
    // Dividing by the half axes 2, 1 and 3 maps the ellipsoid onto the unit sphere: a particle at
    // (2, 0, 0) becomes (1, 0, 0), of length 1.
    for (const Vector3f& p : Positions(surface))
        EXPECT_NEAR(1.0f, Magnitude(Vector3f(p.x / 2, p.y, p.z / 3)), 1e-4f);

    // Ten shells of equal volume each hold a tenth of the particles: χ² with 9 degrees of freedom
    // stays below 21.67 (1 %).
    EllipsoidParticleEmitter& ball = Make<EllipsoidParticleEmitter>();
    // The ellipsoid and range keep their starting values here, and the count below relies on these
    // being a unit ball filled down to its centre.
    ball.SetEmit(false);
    const int n = 10000;
    ball.Emit(n);
    int shells[10] = {};
    // Volume grows with the cube of the radius, so r³ * 10 numbers shells of equal volume: r = 0.5
    // gives 1.25 and falls in shell 1. The limit of 9 catches r = 1, which would give 10 and write
    // past the array.
    for (const Vector3f& p : Positions(ball))
        ++shells[std::min(9, int(std::pow(Magnitude(p), 3.0f) * 10.0f))];
    float chi2 = 0.0f;
    // Each shell should hold 1000 particles. A count of 1030 adds 30 * 30 / 1000 = 0.9 to the sum.
    for (int count : shells)
        chi2 += (count - n / 10.0f) * (count - n / 10.0f) / (n / 10.0f);
    EXPECT_LT(chi2, 21.67f);
}

TEST_F(LegacyShapeEmitterTest, AZeroEllipsoidAtRestSpawnsAtTheEmitterWithNoTangentSpeed)
{
    EllipsoidParticleEmitter& emitter = Still({}, Vector3f(1, 2, 3));
    emitter.SetEmit(false);
    // A tangent speed needs a direction from the centre, and a particle spawned exactly at the
    // centre has none, so this setting must add nothing.
    emitter.GetSettings().tangentVelocity = Vector3f(5, 5, 5);
    emitter.Emit(20);
    for (const Particle& p : emitter.GetParticleArray())
    {
        EXPECT_EQ(Vector3f(1, 2, 3), p.position);
        EXPECT_EQ(Vector3f::zero, p.velocity);
    }
}

TEST_F(LegacyShapeEmitterTest, TheSystematicWalkVisitsVerticesInOrderAndRestartsOnAShorterMesh)
{
    const std::vector<Vector3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Mesh& four = MeshOf(square, {0, 1, 2, 0, 2, 3}, kPrimitiveTriangles);
    MeshParticleEmitter& emitter = MeshEmitter(&four);
    emitter.SetSystematic(true);
    // Six particles from four vertices make the walk wrap round: 0, 1, 2, 3, 0, 1.
    emitter.Emit(6);
    EXPECT_EQ((std::vector<Vector3f>{square[0], square[1], square[2], square[3], square[0], square[1]}),
              Positions(emitter));
    emitter.Emit(1);
    EXPECT_EQ(square[2], emitter.GetParticleArray()[6].position);
    // The index is kept between Emit calls and names the next vertex to use. After seven particles
    // the last one used is 2 and the next is 3.
    EXPECT_EQ(3, emitter.GetVertexIndex());

    // This mesh has three vertices, so the kept index of 3 is one past its end and the walk has to
    // start again at vertex 0.
    Mesh& two = MeshOf({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    emitter.SetMesh(PPtr<Mesh>(two.GetInstanceID()));
    emitter.Emit(1);
    EXPECT_EQ(Vector3f(5, 0, 0), emitter.GetParticleArray()[7].position);
}

TEST_F(LegacyShapeEmitterTest, ADegenerateStripPickMovesToAUsableTriangle)
{
    // Triangles (0, 0, 0) and (0, 0, 1) are degenerate; only (0, 1, 2) holds points.
    Mesh& strip = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0, 1, 2}, kPrimitiveTriangleStrip);
    MeshParticleEmitter& emitter = MeshEmitter(&strip);
    emitter.SetInterpolateTriangles(true);
    // Two of the strip's three triangles are degenerate, so a large number of spawns is used to
    // have them picked as well.
    emitter.Emit(200);
    for (const Vector3f& p : Positions(emitter))
    {
        // Points of the triangle (0, 0), (1, 0), (0, 1) have x and y of at least 0 and a sum of at
        // most 1; the small margins allow for rounding.
        EXPECT_GE(p.x, -1e-6f);
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_LE(p.x + p.y, 1.0f + 1e-5f);
        EXPECT_EQ(0.0f, p.z);
    }
}

TEST_F(LegacyShapeEmitterTest, VerticesAreScaledBeforeTheyAreTurned)
{
    // The three vertices are the same, so the result does not depend on which one is picked.
    Mesh& one = MeshOf({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {0, 1, 2}, kPrimitiveTriangles);
    MeshParticleEmitter& emitter = MeshEmitter(&one, Vector3f(0, 0, 0));
    Transform& transform = *emitter.GetGameObject()->GetTransform();
    transform.SetLocalScale(Vector3f(2, 1, 1));
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 3.14159265f / 2, 0)));
    emitter.Emit(1);
    const Vector3f p = emitter.GetParticleArray()[0].position;
    EXPECT_NEAR(0.0f, p.x, 1e-5f);
    // Scaled first, (1, 0, 0) becomes (2, 0, 0) and then turns to (0, 0, -2). Turned first it
    // would lie at z -1, where the x scale has no effect.
    EXPECT_NEAR(-2.0f, p.z, 1e-5f);
}

TEST_F(LegacyShapeEmitterTest, DamagedMeshesSpawnAtTheEmitterOrigin)
{
    // Meshes as a damaged file may hold them: a strip too short or with no usable triangle, or the
    // vertices cut below what the indices name. (A list of fewer than 3 indices comes only from a
    // file: Fuzz/LegacyParticleReadFuzz.)
    const std::vector<Vector3f> corners = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // One damaged mesh: the indices are set while four vertices exist, and keptVertices is how
    // many remain afterwards. A value of 4 loses none, so there the indices alone are at fault.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> indices;
        int topology;
        uint32_t keptVertices;
    } cases[] = {
        {"a strip of two indices", {0, 1}, kPrimitiveTriangleStrip, 4},
        {"a strip of only degenerate triangles", {0, 0, 1, 1, 2, 2}, kPrimitiveTriangleStrip, 4},
        {"a list naming a lost vertex", {0, 1, 3}, kPrimitiveTriangles, 2},
        {"a strip naming lost vertices", {0, 1, 3, 2}, kPrimitiveTriangleStrip, 2},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MeshOf(corners, c.indices, c.topology);
        // The cut has to come after the indices are set, so that they still name lost vertices:
        // {0, 1, 3} with only vertices 0 and 1 left.
        mesh.ResizeVerticesForLayout(c.keptVertices, 1u << kShaderChannelVertex);
        ASSERT_EQ(c.keptVertices, mesh.GetVertexCount());
        // The emitter stands away from the origin so that its own position can be told from a
        // vertex: corner (0, 1, 0) would spawn at (0, 6, 0).
        MeshParticleEmitter& emitter = MeshEmitter(&mesh, Vector3f(0, 5, 0));
        emitter.SetInterpolateTriangles(true);
        emitter.Emit(10);
        // A damaged mesh changes where particles start but not how many there are.
        ASSERT_EQ(10u, emitter.GetParticleArray().size()) << c.name;
        for (const Vector3f& p : Positions(emitter))
            EXPECT_EQ(Vector3f(0, 5, 0), p) << c.name;
    }
    // With no mesh and no triangle interpolation the fallback is the same.
    MeshParticleEmitter& none = MeshEmitter(nullptr, Vector3f(0, 5, 0));
    none.Emit(3);
    EXPECT_EQ((std::vector<Vector3f>(3, Vector3f(0, 5, 0))), Positions(none));
}

TEST_F(LegacyShapeEmitterTest, TheMeshFilterHandsItsMeshToTheEmitter)
{
    Mesh& mesh = MeshOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2}, kPrimitiveTriangles);
    ConnectParticles();
    MeshParticleEmitter& emitter = Make<MeshParticleEmitter>({MeshFilter::kClassID});
    // The mesh is given to the filter only after the emitter exists, and the test never calls
    // SetMesh, so the emitter can have it only through the filter.
    Sibling<MeshFilter>(emitter).SetSharedMeshObject(&mesh);
    EXPECT_EQ(mesh.GetInstanceID(), emitter.GetMesh().GetInstanceID());
}
}  // namespace
