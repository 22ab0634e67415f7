/*
 * Draws the immediate shapes through a recording device and checks the primitive mode, vertices
 * and normals it holds afterwards. A few vertices are pinned by index to fix the order, then a
 * loop checks that every vertex lies on the shape. A shape value that is not known must log a
 * message and start no draw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"

namespace
{
class ImmediateShapeTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with its own device.
    RecordingGfxDevice device;
};

TEST_F(ImmediateShapeTest, SphereIsThirtySixTrianglesAroundTheCentre)
{
    device.ImmediateShape(1.0f, 2.0f, 3.0f, 0.5f, kImmediateShapeSphere);
    ASSERT_EQ(1u, device.GetImmediateDraws().size());
    const RecordingGfxDevice::ImmediateDraw& draw = device.GetImmediateDraws()[0];
    EXPECT_EQ(kImmediateTriangles, draw.mode);
    ASSERT_EQ(108u, draw.vertices.size());

    // The first triangle is corners 0, 1, 2 scaled by size x 1.258408.
    const float radius = 0.5f * 1.258408f;
    EXPECT_FLOAT_EQ(1.0f + radius * 0.607f, draw.vertices[0].x);
    EXPECT_FLOAT_EQ(2.0f, draw.vertices[0].y);
    EXPECT_FLOAT_EQ(3.0f + radius * 0.795f, draw.vertices[0].z);
    EXPECT_FLOAT_EQ(2.0f + radius * 0.577f, draw.vertices[1].y);
    EXPECT_FLOAT_EQ(1.0f - radius * 0.491f, draw.vertices[2].x);
    // The last triangle is corners 15, 17, 16.
    EXPECT_FLOAT_EQ(2.0f + radius * 0.577f, draw.vertices[107].y);
    EXPECT_FLOAT_EQ(3.0f - radius * 0.795f, draw.vertices[107].z);

    for (size_t i = 0; i < draw.vertices.size(); ++i)
    {
        const Vector3f& v = draw.vertices[i];
        const float distance = std::sqrt((v.x - 1) * (v.x - 1) + (v.y - 2) * (v.y - 2) + (v.z - 3) * (v.z - 3));
        // The corner factors are rounded to three decimals, so (0.607, 0, 0.795) has length 1.0002
        // rather than 1; the tolerance of 0.2% absorbs that.
        EXPECT_NEAR(radius, distance, radius * 0.002f) << i;
        // Normals have no x or z part, so they are not the sphere's outward directions.
        EXPECT_EQ(0.0f, draw.normals[i].x);
        EXPECT_EQ(0.0f, draw.normals[i].z);
    }
}

TEST_F(ImmediateShapeTest, CubeIsSixQuadsOfCornersAtCentrePlusOrMinusSize)
{
    // Size is half the edge: centre 10 and size 2 put y at 8 or 12.
    device.ImmediateShape(0.0f, 10.0f, 0.0f, 2.0f, kImmediateShapeCube);
    ASSERT_EQ(1u, device.GetImmediateDraws().size());
    const RecordingGfxDevice::ImmediateDraw& draw = device.GetImmediateDraws()[0];
    EXPECT_EQ(kImmediateQuads, draw.mode);
    ASSERT_EQ(24u, draw.vertices.size());
    // Vertices 0, 7 and 23 are the first of quad 0, the last of quad 1 and the last of quad 5; the
    // loop below would not notice a changed order.
    EXPECT_EQ(2.0f, draw.vertices[0].x);
    EXPECT_EQ(8.0f, draw.vertices[0].y);
    EXPECT_EQ(-2.0f, draw.vertices[0].z);
    EXPECT_EQ(-2.0f, draw.vertices[7].x);
    EXPECT_EQ(12.0f, draw.vertices[7].y);
    EXPECT_EQ(2.0f, draw.vertices[7].z);
    EXPECT_EQ(2.0f, draw.vertices[23].x);
    EXPECT_EQ(12.0f, draw.vertices[23].y);
    for (const Vector3f& v : draw.vertices)
    {
        EXPECT_EQ(2.0f, std::fabs(v.x));
        EXPECT_EQ(2.0f, std::fabs(v.y - 10.0f));
        EXPECT_EQ(2.0f, std::fabs(v.z));
    }
}

TEST_F(ImmediateShapeTest, UnknownShapeDrawsNothing)
{
    LogCapture capture;
    device.ImmediateShape(0, 0, 0, 1, 2);
    EXPECT_TRUE(device.GetImmediateDraws().empty());
    // No begin call at all means the value is rejected before a draw is opened.
    EXPECT_EQ(0, device.CountCalls("ImmediateBegin"));
    EXPECT_EQ(std::vector<std::string>{"Unknown ImmediateShape"}, capture.Messages());
}
}
