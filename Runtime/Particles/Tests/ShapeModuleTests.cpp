/*
 * Checks the start points and directions that the shape module gives to particles, without a game
 * object or a player. Emitter holds the module with the settings, play state, buffer and matrix it
 * works on; its Emit adds particles and hands just the new ones to Start. The tests then compare
 * positions and velocities with the geometry of the shape, and cover seeding, the bounds and the
 * clamping of stored values. Shape fields and the seed have to be set before Emit, since Start
 * works from them at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Particles/ShapeModule.h"
#include "StoredFormCopy.h"

namespace
{
// Degrees in a radian: multiplying turns radians into degrees, dividing turns degrees into
// radians.
const float kDegrees = 180.0f / 3.1415927f;

// Particles as the initial module leaves them: at the origin, flying along +z at speed 2.
struct Emitter
{
    ShapeModule shape;
    ParticleSystemSettings settings;
    ParticleSystemPlayState state;
    ParticleBuffer buffer;
    Matrix4x4f matrix;

    // The identity keeps the results in the shape's own space; the test that moves the emitter
    // sets its own matrix.
    Emitter() { matrix.SetIdentity(); }

    void Emit(size_t count)
    {
        // New particles go behind the ones already there, and Start is told where they begin.
        // After 500 particles, a call for 100 more fills 500 to 599, and the earlier ones keep
        // their values.
        const size_t first = buffer.array_size();
        buffer.array_resize(first + count);
        for (size_t i = first; i < first + count; ++i)
        {
            buffer.position[i] = Vector3f(0, 0, 0);
            buffer.velocity[i] = Vector3f(0, 0, 2);
        }
        shape.Start(buffer, first, matrix, state);
    }
};

// Gives the angle in degrees between v and +z. The vector must not be zero, as it is divided by
// its length.
float AngleToForward(const Vector3f& v)
{
    // Rounding can push the quotient just above 1 for a vector along +z, and acos would then
    // return NaN.
    return std::acos(std::min(1.0f, v.z / Magnitude(v))) * kDegrees;
}

TEST(ShapeModuleTest, DefaultConeStartsOnTheUnitDiscWithinTwentyFiveDegrees)
{
    Emitter emitter;
    emitter.Emit(2000);
    float widest = 0.0f;
    for (size_t i = 0; i < emitter.buffer.array_size(); ++i)
    {
        const Vector3f p = emitter.buffer.position[i];
        const Vector3f v = emitter.buffer.velocity[i];
        ASSERT_EQ(0.0f, p.z);
        ASSERT_LE(std::hypot(p.x, p.y), 1.0f + 1e-5f);
        ASSERT_NEAR(2.0f, Magnitude(v), 1e-4f);
        // The lean follows the tangent, not the angle: halfway out it is atan(0.5 x 0.466) = 13.1
        // degrees rather than 12.5.
        const float toForward = AngleToForward(v);
        ASSERT_LE(toForward, 25.0f + 1e-3f);
        // Leaning out with the distance s from the axis: tan(lean) = s·tan(25°).
        ASSERT_NEAR(std::atan(std::hypot(p.x, p.y) * std::tan(25.0f / kDegrees)) * kDegrees, toForward, 0.01f);
        widest = std::max(widest, toForward);
    }
    // The limit of 25 degrees would also hold if all the particles flew straight ahead, so some
    // must come close to it.
    EXPECT_GT(widest, 24.0f);
}

TEST(ShapeModuleTest, TheSameSeedGivesTheSameStartPoints)
{
    Emitter a, b, c;
    a.settings.randomSeed = b.settings.randomSeed = 11;
    c.settings.randomSeed = 12;
    for (Emitter* e : {&a, &b, &c})
    {
        e->shape.type = kShapeSphereVolume;
        // The seed goes from the settings into the module through this call, so it comes after the
        // seed is set and before the first particle is placed.
        e->shape.ResetSeed(e->settings);
        e->Emit(20);
    }
    for (size_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(a.buffer.position[i], b.buffer.position[i]);
        EXPECT_EQ(a.buffer.velocity[i], b.buffer.velocity[i]);
    }
    // One differing start point is enough to show that another seed gives another sequence.
    EXPECT_NE(a.buffer.position[0], c.buffer.position[0]);
}

TEST(ShapeModuleTest, SpheresAndHemispheresFlyOutwardFromTheirPoint)
{
    struct Case
    {
        const char* name;
        int type;
        bool surface;
        bool upperHalf;
    } cases[] = {
        {"sphere volume", kShapeSphereVolume, false, false},
        {"sphere surface", kShapeSphereSurface, true, false},
        {"hemisphere volume", kShapeHemisphereVolume, false, true},
        {"hemisphere surface", kShapeHemisphereSurface, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Emitter emitter;
        emitter.shape.type = c.type;
        emitter.shape.radius = 3.0f;
        emitter.Emit(1000);
        int below = 0;
        for (size_t i = 0; i < 1000; ++i)
        {
            const Vector3f p = emitter.buffer.position[i];
            const float r = Magnitude(p);
            ASSERT_LE(r, 3.0f + 1e-4f);
            if (c.surface)
            {
                ASSERT_NEAR(3.0f, r, 1e-4f);
            }
            if (c.upperHalf)
            {
                ASSERT_GE(p.z, 0.0f);
            }
            // Adds 1 for a particle in the lower half; the hemispheres have none there by the
            // check above.
            below += p.z < 0.0f;
            if (r > 1e-3f)
            {
                // The position scaled to length 2 is the outward direction at the start speed.
                // Points very close to the centre are skipped, as their direction is lost in
                // rounding and r may even be zero.
                const Vector3f expected = p * (2.0f / r);
                ASSERT_NEAR(expected.x, emitter.buffer.velocity[i].x, 1e-3f);
                ASSERT_NEAR(expected.z, emitter.buffer.velocity[i].z, 1e-3f);
            }
        }
        if (!c.upperHalf)
        {
            // A full sphere should have about 500 of its 1000 particles below the middle. 400 is
            // more than six standard deviations away from that, yet a hemisphere drawn by mistake
            // would fail.
            EXPECT_GT(below, 400);
        }
    }
}

TEST(ShapeModuleTest, AConeOfNinetyDegreesFliesSidewaysAtItsStartSpeed)
{
    Emitter emitter;
    emitter.shape.angle = 90.0f;
    emitter.Emit(500);
    for (size_t i = 0; i < 500; ++i)
    {
        const Vector3f p = emitter.buffer.position[i];
        const Vector3f v = emitter.buffer.velocity[i];
        // At 90 degrees the cone is opened flat, so nothing of the forward direction may remain.
        ASSERT_NEAR(0.0f, v.z, 1e-4f);
        // Off the axis the direction is normalised: the speed stays.
        if (std::hypot(p.x, p.y) > 1e-3f)
        {
            ASSERT_NEAR(2.0f, Magnitude(v), 1e-3f);
        }
    }
    // The angle of 90 still applies. On the edge the particles are all at distance 1 from the
    // axis, so the speed can be checked without leaving any out.
    emitter.shape.type = kShapeConeBaseEdge;
    emitter.Emit(100);
    for (size_t i = 500; i < 600; ++i)
    {
        ASSERT_NEAR(1.0f, Magnitude(emitter.buffer.position[i]), 1e-5f);
        ASSERT_NEAR(2.0f, Magnitude(emitter.buffer.velocity[i]), 1e-4f);
        ASSERT_NEAR(0.0f, emitter.buffer.velocity[i].z, 1e-4f);
    }
}

TEST(ShapeModuleTest, BoxesScaleAndTheEmissionMatrixMoveTheStartPoints)
{
    Emitter flat;
    flat.shape.type = kShapeBox;
    // A box of no size puts its particles at the origin, and a box does not change their
    // direction, so they come out as they went in.
    flat.shape.boxX = flat.shape.boxY = flat.shape.boxZ = 0.0f;
    flat.Emit(10);
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Vector3f(0, 0, 0), flat.buffer.position[i]);
        EXPECT_EQ(Vector3f(0, 0, 2), flat.buffer.velocity[i]);
    }

    Emitter stretched;
    stretched.shape.type = kShapeSphereSurface;
    // Only x is doubled: the unit sphere should reach 2 along x and stay within 1 along y.
    stretched.state.emitterScale = Vector3f(2, 1, 1);
    stretched.Emit(500);
    float widestX = 0.0f, widestY = 0.0f;
    for (size_t i = 0; i < 500; ++i)
    {
        const Vector3f p = stretched.buffer.position[i];
        widestX = std::max(widestX, std::fabs(p.x));
        widestY = std::max(widestY, std::fabs(p.y));
        // Directions are not scaled.
        ASSERT_NEAR(2.0f, Magnitude(stretched.buffer.velocity[i]), 1e-4f);
    }
    EXPECT_GT(widestX, 1.9f);
    EXPECT_LE(widestX, 2.0f + 1e-4f);
    EXPECT_LE(widestY, 1.0f + 1e-4f);

    Emitter moved;
    moved.shape.type = kShapeBox;
    // The rotation is a quarter turn about y, which takes +z to +x. The particle is therefore
    // filled in by hand below, already at (5, 0, 0) and flying along +x, instead of through Emit,
    // which would start it at the origin along +z.
    moved.matrix.SetTR(Vector3f(5, 0, 0), Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    moved.buffer.array_resize(1);
    moved.buffer.position[0] = Vector3f(5, 0, 0);
    moved.buffer.velocity[0] = Vector3f(2, 0, 0);
    moved.shape.Start(moved.buffer, 0, moved.matrix, moved.state);
    EXPECT_NEAR(2.0f, moved.buffer.velocity[0].x, 1e-5f);
    // The default box reaches 0.5 to either side of its centre, so x lies between 4.5 and 5.5
    // after the move.
    EXPECT_NEAR(5.0f, moved.buffer.position[0].x, 0.5f + 1e-5f);
}

TEST(ShapeModuleTest, RandomDirectionKeepsConeBasesInTheirConeOnly)
{
    // base keeps the default shape, a cone base, so the random direction is tried on the two kinds
    // of cone side by side.
    Emitter base, volume;
    base.shape.randomDirection = volume.shape.randomDirection = true;
    volume.shape.type = kShapeConeVolume;
    base.Emit(500);
    volume.Emit(500);
    float widestBase = 0.0f, widestVolume = 0.0f;
    for (size_t i = 0; i < 500; ++i)
    {
        widestBase = std::max(widestBase, AngleToForward(base.buffer.velocity[i]));
        widestVolume = std::max(widestVolume, AngleToForward(volume.buffer.velocity[i]));
    }
    EXPECT_LE(widestBase, 25.0f + 1e-3f);
    // An angle above 150 degrees points almost straight back, which no 25 degree cone allows.
    // Directions spread over a whole sphere have about 6.7 percent there, some 33 of the 500.
    EXPECT_GT(widestVolume, 150.0f);
}

TEST(ShapeModuleTest, EveryParticleStaysInsideTheProceduralBounds)
{
    for (int type : {kShapeSphereVolume, kShapeHemisphereSurface, kShapeConeBase, kShapeBox, kShapeConeBaseEdge,
                     kShapeConeVolume, kShapeConeSurface})
    {
        SCOPED_TRACE(type);
        Emitter emitter;
        emitter.shape.type = type;
        emitter.shape.length = 2.0f;
        // The box is widened along x only and the scale set along y only, so bounds that mix up
        // the axes would leave particles outside.
        emitter.shape.boxX = 3.0f;
        emitter.state.emitterScale = Vector3f(1, 2, 1);
        emitter.Emit(500);
        Vector3f low, high;
        // Lifetime 3 at speed 2 from start to end.
        emitter.shape.ComputeProceduralBounds(low, high, emitter.state.emitterScale, 0.0f, 6.0f);
        for (size_t i = 0; i < 500; ++i)
        {
            // The particles fly in a straight line, so when the start and the end are both inside
            // the box, the whole path between them is.
            for (float t : {0.0f, 3.0f})
            {
                const Vector3f p = emitter.buffer.position[i] + emitter.buffer.velocity[i] * t;
                for (int axis = 0; axis < 3; ++axis)
                {
                    ASSERT_GE(p[axis], low[axis] - 1e-3f);
                    ASSERT_LE(p[axis], high[axis] + 1e-3f);
                }
            }
        }
    }
}

TEST(ShapeModuleTest, StoredValuesAreClampedByTheCheck)
{
    // The first values are what is stored and the want fields what the check should leave. A kind
    // out of range goes to the nearest valid one: type 12 becomes 9 and placement 7 becomes 2,
    // while -3 and -1 become 0. A radius of 0 is raised to 0.01.
    struct Case
    {
        const char* name;
        int type;
        float radius, angle;
        int placement;
        int wantType;
        float wantRadius, wantAngle;
        int wantPlacement;
    } cases[] = {
        {"radius 0 and negative angle", 4, 0.0f, -5.0f, 1, 4, 0.01f, 0.0f, 1},
        {"angle 120", 0, 2.0f, 120.0f, 0, 0, 2.0f, 90.0f, 0},
        {"kinds out of range", 12, 1.0f, 25.0f, 7, 9, 1.0f, 25.0f, 2},
        {"negative kinds", -3, 1.0f, 25.0f, -1, 0, 1.0f, 25.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule stored;
        stored.type = c.type;
        stored.radius = c.radius;
        stored.angle = c.angle;
        stored.placementMode = c.placement;
        // Out of range in all the cases, so the box is checked along with whatever else the case
        // damages.
        stored.boxY = -1.0f;
        stored.randomDirection = true;
        ShapeModule read;
        ASSERT_TRUE(CopyValueThroughStoredForm(stored, read));
        // The check runs on the copy that was read, so the values have been through the stored
        // form before they are clamped.
        read.CheckConsistency();
        EXPECT_EQ(c.wantType, read.type);
        EXPECT_EQ(c.wantRadius, read.radius);
        EXPECT_EQ(c.wantAngle, read.angle);
        EXPECT_EQ(c.wantPlacement, read.placementMode);
        EXPECT_EQ(0.0f, read.boxY);
        EXPECT_TRUE(read.randomDirection);
    }
}
}  // namespace
