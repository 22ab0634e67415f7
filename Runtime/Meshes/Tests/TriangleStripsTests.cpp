/*
 * Checks strip expansion against hand-written triangle lists, through both index widths, and then
 * the way back from a list to a strip. The stripified result is expanded again before it is
 * checked, so the test does not depend on where the strip begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Meshes/TriangleStrips.h"

namespace
{
TEST(TriangleStripsTest, ExpansionKeepsTheFirstWinding)
{
    // In "joined runs" positions 1 (1, 2, 2) and 2 (2, 2, 3) repeat an index and are dropped.
    // Position 3 (2, 3, 4) is odd, so it comes out as 3, 2, 4.
    struct Case
    {
        const char* name;
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    } cases[] = {
        {"quad", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {"joined runs", {0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {"two indices", {0, 1}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t length = uint32_t(c.strip.size());
        const uint32_t count = CountTrianglesInStrip(c.strip.data(), length);
        ASSERT_EQ(c.triangles.size(), 3u * count);
        std::vector<uint32_t> wide(c.strip.begin(), c.strip.end());
        EXPECT_EQ(count, CountTrianglesInStrip(wide.data(), length));
        std::vector<uint16_t> out(3 * count);
        Destripify(c.strip.data(), length, out.data());
        EXPECT_EQ(c.triangles, out);
        std::vector<int32_t> appended;
        AppendStripAsTriangles(wide.data(), length, appended);
        EXPECT_EQ(std::vector<int32_t>(c.triangles.begin(), c.triangles.end()), appended);
    }
}

TEST(TriangleStripsTest, AppendingGoesAfterTheExistingEntries)
{
    std::vector<int32_t> list = {0, 1, 2};
    const uint16_t strip[] = {5, 6, 7};
    AppendStripAsTriangles(strip, 3, list);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 5, 6, 7}), list);
}

TEST(TriangleStripsTest, StripifyGivesOneStripOfTheSameTriangles)
{
    // Two triangles sharing an edge, then an index short of a third triangle.
    const uint32_t triangles[] = {0, 1, 2, 2, 1, 3, 9};
    std::vector<uint32_t> strip;
    ASSERT_TRUE(Stripify(triangles, 7, strip));
    std::vector<int32_t> expanded;
    AppendStripAsTriangles(strip.data(), uint32_t(strip.size()), expanded);
    // Seven indices make 7 / 3 = 2 whole triangles, hence six entries and no 9.
    ASSERT_EQ(6u, expanded.size());
    EXPECT_EQ(expanded.end(), std::find(expanded.begin(), expanded.end(), 9));

    // The old content shows that a failed call also empties the strip.
    strip = {4};
    EXPECT_FALSE(Stripify(triangles, 0, strip));
    EXPECT_TRUE(strip.empty());
}
} // namespace
