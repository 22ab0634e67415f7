/*
 * Checks how renderer boxes are merged into one reference point and size for a LOD group, and how
 * forcing a LOD level turns an index into a bit mask. The bounds tests add boxes with their
 * matrices, then call Calculate with a group scale. The forcing test runs a table of cases and
 * reads both the mask and the captured warnings.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/LODGroupBounds.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
const char kForceWarning[] = "SetLODs: Attempting to force a LOD outside the number available LODs";

TEST(LODGroupBoundsTest, NoRenderersGiveOriginAndUnitSize)
{
    LODGroupBounds bounds;
    Vector3f point(9, 9, 9);
    float size = 0.0f;
    bounds.Calculate(1.0f, point, size);
    EXPECT_EQ(Vector3f::zero, point);
    EXPECT_EQ(1.0f, size);
    // The scale rule still applies.
    bounds.Calculate(4.0f, point, size);
    EXPECT_EQ(0.25f, size);
    // A scale at or below 0.0001 is not divided by.
    bounds.Calculate(0.0001f, point, size);
    EXPECT_EQ(1.0f, size);
}

TEST(LODGroupBoundsTest, RenderersInGroupSpace)
{
    LODGroupBounds bounds;
    Matrix4x4f first;
    first.SetTranslate(Vector3f(2, 0, 0));
    bounds.AddRendererBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), first);
    Matrix4x4f second;
    second.SetTRS(Vector3f(-3, 1, 0), Quaternionf(0, 0, 0.70710677f, 0.70710677f), Vector3f(1, 1, 1));
    bounds.AddRendererBounds(AABB(Vector3f(0, 0, 0), Vector3f(2, 0.5f, 0.5f)), second);

    // First spans x 1..3, y -1..1; second (turned 90 degrees about z) x -3.5..-2.5, y -1..3.
    Vector3f point;
    float size;
    // The union is x -3.5..3, y -1..3, z -1..1, so the centre is (-0.25, 1, 0) and the size is the
    // longest side, 3 + 3.5 = 6.5.
    bounds.Calculate(1.0f, point, size);
    EXPECT_NEAR(-0.25f, point.x, 1e-5f);
    EXPECT_NEAR(1.0f, point.y, 1e-5f);
    EXPECT_NEAR(0.0f, point.z, 1e-5f);
    EXPECT_NEAR(6.5f, size, 1e-5f);

    // A group scaled by 2 gets half the size.
    float scaledSize;
    bounds.Calculate(2.0f, point, scaledSize);
    EXPECT_NEAR(size / 2.0f, scaledSize, 1e-6f);
}

struct ForceCase
{
    const char* name;
    int index;
    int levelCount;
    bool hasEntry;
    uint32_t expectedMask;
    bool warns;
};

// A level in range yields 1 << index, so index 2 gives 4. Index 40 of 64 is in range and does not
// warn, but it has no bit in a 32-bit mask, so the result is 0.
const ForceCase kForceCases[] = {
    {"first level", 0, 3, true, 1u, false},
    {"last level", 2, 3, true, 4u, false},
    {"negative clears the forcing", -1, 3, true, 0u, false},
    {"index of the level count warns", 3, 3, true, 0xABCDu, true},
    {"no manager entry warns", 1, 3, false, 0xABCDu, true},
    {"beyond 32 bits clears", 40, 64, true, 0u, false},
};

TEST(LODGroupBoundsTest, ForceLODLevel)
{
    for (const ForceCase& c : kForceCases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        // Seeded with a value that no successful case expects, so a refused call shows as an
        // unchanged mask.
        uint32_t mask = 0xABCDu;
        ForceLODLevel(c.index, c.levelCount, c.hasEntry ? &mask : nullptr);
        EXPECT_EQ(c.expectedMask, mask);
        if (c.warns)
        {
            ASSERT_EQ(1u, capture.Entries().size());
            EXPECT_EQ(kConsoleWarning, capture.Entries()[0].kind);
            EXPECT_EQ(std::vector<std::string>{kForceWarning}, capture.Messages());
        }
        else
        {
            EXPECT_TRUE(capture.Entries().empty());
        }
    }
}
}
