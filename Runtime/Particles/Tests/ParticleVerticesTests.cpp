/*
 * Checks the corners, colours, texture coordinates and normals generated for particle quads, and
 * the bytes written for mesh particles. For quads, Draw puts one particle into a buffer, runs
 * GenerateParticleVertices with a context fixed at construction and keeps the four vertices for
 * the test to read. The mesh tests call WriteMeshInstance on small hand-made meshes and pick
 * values out of the bytes by offset. With identity matrices and a camera at the origin, the
 * expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Particles/ParticleVertices.h"

namespace
{
// A camera at the origin looking down -z (the view matrix is the identity), its far plane 100 away
// and 200 wide: the viewport is 10 wide at depth 5.
ParticleCameraView Perspective()
{
    // The visible width grows in proportion to depth: at depth 5 it is 200 x 5 / 100 = 10. The
    // size limits expected below are shares of that 10.
    return {Vector3f(0, 0, 0), 200.0f, 100.0f, false};
}

// Holds what one quad needs, from context to finished vertices. Run returns a pointer to the
// vertices stored in here, so it is valid only as long as the Draw is, and a later Run changes
// what an earlier pointer shows.
struct Draw
{
    explicit Draw(ParticleQuadSettings settings, ParticleCameraView camera = Perspective(), int tilesX = 1,
                  int tilesY = 1, bool sheet = false)
        : context(settings, Identity(), Identity(), camera, tilesX, tilesY, sheet)
    {
    }
    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    // One particle at position of the given render size and velocity.
    const ParticleQuadVertex* Run(const Vector3f& position, float size, const Vector3f& velocity = Vector3f(0, 0, 0),
                                  float sheetPosition = -1.0f)
    {
        ParticleRecord record = {};
        record.position = position;
        record.velocity = velocity;
        record.size = size;
        record.lifetime = record.startLifetime = 1.0f;
        // Starting from an empty buffer keeps the new particle at index 0, the only one generated
        // below. Without this a second Run on the same Draw would show the first particle again.
        buffer = ParticleBuffer();
        buffer.AddParticle(record);
        arrays.Resize(1);
        arrays.colors[0] = ColorRGBABytes(10, 20, 30, 40);
        arrays.sizes[0] = size;
        // A negative position means that no sheet entry is added, which is what the tests without
        // a texture sheet rely on.
        if (sheetPosition >= 0.0f)
        {
            arrays.sheetPositions.resize_initialized(1, 0.0f);
            arrays.sheetPositions[0] = sheetPosition;
        }
        GenerateParticleVertices(context, buffer, arrays, vertices, 0, 1);
        return vertices;
    }
    // Measures the edge from corner 0 to corner 1, the top edge of a billboard. On a stretched
    // particle that edge runs along its length, so the width is taken between corners 0 and 3
    // there.
    float Width() const { return Magnitude(vertices[1].position - vertices[0].position); }

    QuadFrameContext context;
    ParticleBuffer buffer;
    ParticleRenderArrays arrays;
    ParticleQuadVertex vertices[4] = {};
};

TEST(ParticleVerticesTest, QuadsAreLimitedToTheirShareOfTheViewportWidth)
{
    ParticleQuadSettings settings;
    settings.maxParticleSize = 0.5f;
    Draw perspective(settings);
    // The size of 100 is cut to 0.5 x 10 = 5.
    perspective.Run(Vector3f(0, 0, -5), 100.0f);
    EXPECT_NEAR(5.0f, perspective.Width(), 1e-4f);
    // A small one keeps its size.
    perspective.Run(Vector3f(0, 0, -5), 2.0f);
    EXPECT_NEAR(2.0f, perspective.Width(), 1e-4f);

    // Orthographic: half the viewport's width at any depth.
    Draw orthographic(settings, {Vector3f(0, 0, 0), 12.0f, 100.0f, true});
    for (float depth : {-1.0f, -50.0f})
    {
        orthographic.Run(Vector3f(0, 0, depth), 100.0f);
        EXPECT_NEAR(6.0f, orthographic.Width(), 1e-4f) << depth;
    }
}

TEST(ParticleVerticesTest, ABillboardOfSizeTwoIsTwoWideAndFacesTheCameraWithItsSheetFrame)
{
    ParticleQuadSettings settings;
    Draw billboard(settings, Perspective(), 4, 2, true);
    // With its centre at (1, 2) and half a size of 1, the quad spans x from 0 to 2 and y from 1 to
    // 3. Corners 0 and 2 are opposite, so checking those two fixes all four sides.
    const ParticleQuadVertex* v = billboard.Run(Vector3f(1, 2, -5), 2.0f, Vector3f(0, 0, 0), 0.0f);
    // Top left, top right, bottom right, bottom left.
    EXPECT_NEAR(0.0f, v[0].position.x, 1e-5f);
    EXPECT_NEAR(3.0f, v[0].position.y, 1e-5f);
    EXPECT_NEAR(2.0f, v[2].position.x, 1e-5f);
    EXPECT_NEAR(1.0f, v[2].position.y, 1e-5f);
    EXPECT_EQ(-5.0f, v[3].position.z);
    EXPECT_EQ(40, v[3].color.a);
    // Frame 0 of a 4 x 2 sheet: u in [0, 0.25], v in [0.5, 1].
    EXPECT_FLOAT_EQ(0.0f, v[0].uv.x);
    EXPECT_FLOAT_EQ(1.0f, v[0].uv.y);
    EXPECT_FLOAT_EQ(0.25f, v[2].uv.x);
    EXPECT_FLOAT_EQ(0.5f, v[2].uv.y);
    // Normal direction 1: every normal is the camera's backward axis.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(0.0f, v[k].normal.x, 1e-6f);
        EXPECT_NEAR(1.0f, v[k].normal.z, 1e-6f);
    }

    // Position 0.99: frame 7 (u in [0.75, 1], v in [0, 0.5]), the next frame below the sheet.
    billboard.Run(Vector3f(0, 0, -5), 2.0f, Vector3f(0, 0, 0), 0.99f);
    // v still points at the vertices of billboard, which the second Run has just overwritten.
    EXPECT_FLOAT_EQ(0.75f, v[0].uv.x);
    EXPECT_FLOAT_EQ(0.5f, v[0].uv.y);
    EXPECT_FLOAT_EQ(1.0f, v[2].uv.x);
    EXPECT_FLOAT_EQ(0.0f, v[2].uv.y);
    // 0.99 x 8 frames is 7.92: frame 7, blended 0.92 of the way to the next. Frame 8 would be
    // column 0 of a third row, so its v runs from 0 down to -0.5; it is not wrapped back to frame
    // 0 here.
    EXPECT_NEAR(0.92f, v[0].blend, 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, v[0].nextUV[0]);
    EXPECT_FLOAT_EQ(-0.5f, v[2].nextUV[1]);
}

TEST(ParticleVerticesTest, WithoutASheetTheCornersTakeTheWholeTexture)
{
    Draw billboard{ParticleQuadSettings()};
    const ParticleQuadVertex* v = billboard.Run(Vector3f(0, 0, -5), 1.0f);
    // In corner order from the top left; v is 1 at the top and 0 at the bottom.
    const Vector2f expected[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expected[k].x, v[k].uv.x);
        EXPECT_EQ(expected[k].y, v[k].uv.y);
        // The next frame is the same as the current one and the blend is 0, so mixing the two
        // changes nothing when there is no sheet.
        EXPECT_EQ(expected[k].x, v[k].nextUV[0]);
        EXPECT_EQ(0.0f, v[k].blend);
    }
}

TEST(ParticleVerticesTest, AHorizontalQuadOfSizeTwoIsRootTwoWideAndLiesFlat)
{
    ParticleQuadSettings settings;
    settings.renderMode = kRenderHorizontalBillboard;
    settings.normalDirection = 1.0f;
    Draw horizontal(settings);
    const ParticleQuadVertex* v = horizontal.Run(Vector3f(0, 0, -5), 2.0f);
    // Here the size acts as the diagonal of the square: an edge is 2 / root 2 = 1.414, where a
    // billboard facing the camera would be 2 wide.
    EXPECT_NEAR(std::sqrt(2.0f), horizontal.Width(), 1e-5f);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(0.0f, v[k].position.y, 1e-6f) << "in the world's horizontal plane";
        // The normal may point up or down; only its being vertical is checked.
        EXPECT_NEAR(1.0f, std::fabs(v[k].normal.y), 1e-5f);
    }
}

TEST(ParticleVerticesTest, AStretchedParticleAtRestRelativeToTheCameraHasNoArea)
{
    ParticleQuadSettings settings;
    settings.renderMode = kRenderStretchedBillboard;
    settings.cameraVelocityScale = 1.0f;
    settings.lengthScale = 2.0f;
    ParticleCameraView moving = Perspective();
    // The camera moves exactly as the particle does. With a camera velocity scale of 1 the
    // difference is zero, so there is nothing to stretch along and the ends of the quad fall
    // together.
    moving.velocity = Vector3f(3, 0, 0);
    Draw stretched(settings, moving);
    const ParticleQuadVertex* v = stretched.Run(Vector3f(0, 0, -5), 1.0f, Vector3f(3, 0, 0));
    EXPECT_EQ(v[0].position, v[1].position);
    EXPECT_EQ(v[2].position, v[3].position);

    // Moving up across the view: the tail trails 2 x size below, with the unlimited size.
    settings.cameraVelocityScale = 0.0f;
    settings.maxParticleSize = 0.01f;
    Draw tall(settings);
    // The length is 2 x 3 = 6, taken from the full size of 3. Had the limited size of 0.1 been
    // used, the tail would end at -0.2.
    tall.Run(Vector3f(0, 0, -5), 3.0f, Vector3f(0, 4, 0));
    EXPECT_NEAR(-6.0f, tall.vertices[1].position.y, 1e-4f);
    EXPECT_NEAR(0.0f, tall.vertices[0].position.y, 1e-4f);
    // Its width is the limited size, 0.01 of the 10 units there.
    EXPECT_NEAR(0.1f, Magnitude(tall.vertices[0].position - tall.vertices[3].position), 1e-4f);
}

TEST(ParticleVerticesTest, AMeshParticleIsTheMeshScaledTurnedAndPlacedAndAZeroAxisIsUp)
{
    const Vector3f positions[] = {{1, 0, 0}, {0, 0, 1}};
    const Vector3f normals[] = {{1, 0, 0}, {0, 1, 0}};
    const ColorRGBABytes colors[] = {{255, 255, 255, 255}, {127, 0, 255, 255}};
    const Vector2f uvs[] = {{0.25f, 0.5f}, {1, 1}};
    const float tangents[][4] = {{0, 0, 1, -1}, {1, 0, 0, 1}};
    const ParticleMeshData mesh = {positions, normals, tangents, colors, uvs, 2};
    const Matrix4x4f still = ParticleInstanceRotation(Vector3f(5, 6, 7), 0.0f, Vector3f(0, 0, 0));
    // Room for two vertices of the largest layout: position 12, normal 12, colour 4, texture
    // coordinates 8 and tangent 16 bytes make 52. Without the tangent it is 36, and without the
    // normal as well it is 24.
    uint8_t bytes[2 * 52];
    ASSERT_EQ(2u * 24u, WriteMeshInstance(mesh, ColorRGBABytes(200, 100, 50, 255), 2.0f, still, kMeshChannelsPlain, bytes));
    Vector3f first;
    // Copied out rather than read through a cast pointer, since a byte array promises no alignment
    // for floats. The vertex (1, 0, 0) doubled and moved by (5, 6, 7) gives (7, 6, 7).
    std::memcpy(&first, bytes, sizeof(first));
    EXPECT_EQ(Vector3f(7, 6, 7), first);
    ColorRGBABytes tinted;
    // Skips the first 24-byte vertex and the position of the second. The mesh colour multiplies
    // the particle's: red is 200 x 127 / 255 = 99.6, stored as 100, and green is 100 x 0 = 0.
    std::memcpy(&tinted, bytes + 24 + 12, sizeof(tinted));
    EXPECT_EQ(100, tinted.r);
    EXPECT_EQ(0, tinted.g);

    // A quarter turn about the zero axis, which is taken as up: +x goes to -z.
    const Matrix4x4f turned = ParticleInstanceRotation(Vector3f(0, 0, 0), 3.14159265f / 2.0f, Vector3f(0, 0, 0));
    ASSERT_EQ(2u * 52u, WriteMeshInstance(mesh, ColorRGBABytes(255, 255, 255, 255), 1.0f, turned,
                                          kMeshChannelsNormalsAndTangents, bytes));
    Vector3f position, normal;
    std::memcpy(&position, bytes, sizeof(position));
    std::memcpy(&normal, bytes + 12, sizeof(normal));
    EXPECT_NEAR(-1.0f, position.z, 1e-6f);
    EXPECT_NEAR(-1.0f, normal.z, 1e-6f);
    float tangent[4];
    // The tangent follows the first 36 bytes. Its direction turns with the mesh, from +z to +x,
    // while the sign in the fourth component stays -1.
    std::memcpy(tangent, bytes + 36, sizeof(tangent));
    EXPECT_NEAR(1.0f, tangent[0], 1e-6f);
    EXPECT_EQ(-1.0f, tangent[3]);
    EXPECT_EQ(2u * 36u, WriteMeshInstance(mesh, ColorRGBABytes(), 1.0f, turned, kMeshChannelsNormals, bytes));
}

TEST(ParticleVerticesTest, AnUnknownChannelRequestWritesNothingAndSaysSo)
{
    const Vector3f positions[] = {{1, 0, 0}};
    const ParticleMeshData mesh = {positions, nullptr, nullptr, nullptr, nullptr, 1};
    const Matrix4x4f still = ParticleInstanceRotation(Vector3f(0, 0, 0), 0.0f, Vector3f(0, 1, 0));
    uint8_t bytes[52] = {};
    LogCapture log;
    // The refusal shows in two ways: a byte count of 0, where a good request returns the size of
    // what it wrote, and one logged message.
    EXPECT_EQ(0u, WriteMeshInstance(mesh, ColorRGBABytes(), 1.0f, still, 2, bytes));
    EXPECT_EQ(1, log.Count("Invalid normalTangentMask")) << log.AllText();
    EXPECT_EQ(0, bytes[0]);
}
}  // namespace
