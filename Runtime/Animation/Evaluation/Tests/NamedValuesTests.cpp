/*
 * Checks path hashing, the table of named values and a damper, with zlib's crc32 as the
 * independent reference for the hashes. ZlibCRC hashes a whole string at once, while the code
 * under test can also extend an unfinished register name by name. Table IDs are compared with the
 * hashes of their names, also when several threads ask for the table together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include <zlib.h>

#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Animation/Evaluation/Values/NamedValues.h"

namespace
{
using namespace kelvara;

uint32_t ZlibCRC(const char* text)
{
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}

TEST(CRC32Test, MatchesZlibOverBytesAndExtendsPathsWithASlashBelowTheRoot)
{
    EXPECT_EQ(0xCBF43926u, CRC32("123456789"));  // the standard check value
    EXPECT_EQ(0u, CRC32(""));
    EXPECT_EQ(ZlibCRC("Hips/Spine"), CRC32("Hips/Spine"));
    const uint32_t hips = CRC32AppendPathName(kCRC32EmptyRegister, true, "Hips");
    EXPECT_EQ(ZlibCRC("Hips"), CRC32Finish(hips));
    // The unfinished register is what carries on, not the result of CRC32Finish; false marks a
    // name below the root, which puts a slash before it.
    const uint32_t spine = CRC32AppendPathName(hips, false, "Spine");
    EXPECT_EQ(ZlibCRC("Hips/Spine"), CRC32Finish(spine));
    EXPECT_EQ(ZlibCRC("Hips/Spine/Chest"), CRC32Finish(CRC32AppendPathName(spine, false, "Chest")));
}

TEST(NamedValuesTest, IdsAreTheCRCOfTheirNames)
{
    const struct
    {
        int index;
        const char* name;
    } cases[] = {{0, "T"}, {11, "W"}, {43, "GravityWeight"}, {67, "LeftFoot.WeightT"}, {102, "DynamicCurve"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZlibCRC(c.name), GetNamedValueID(c.index));
        EXPECT_STREQ(c.name, GetNamedValueTable()[c.index].m_Name);
    }
    EXPECT_EQ(GetNamedValueID(kGravityWeightNamedValue), ZlibCRC("GravityWeight"));
    for (int k = 0; k < kNamedValueCount; ++k)
        ASSERT_NE(nullptr, GetNamedValueTable()[k].m_Name) << k;
}

TEST(NamedValuesTest, ConcurrentFirstCallsSeeOneCompleteTable)
{
    std::vector<const NamedValue*> tables(8);
    // Sized up front, so each thread writes its own element and no reallocation moves them.
    std::vector<uint32_t> last(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &tables, &last] {
            tables[t] = GetNamedValueTable();
            // Reading the last entry at once would expose a table handed out before it was filled.
            last[t] = tables[t][kNamedValueCount - 1].m_ID;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(tables[0], tables[t]);
        EXPECT_EQ(ZlibCRC("DynamicCurve"), last[t]);
    }
}

TEST(DamperTest, MovesTowardTheTargetByItsDampTimeWhicheverWayTimeRuns)
{
    const struct
    {
        const char* name;
        float dampTime;
        float deltaTime;
        float expected;
    } cases[] = {
        {"no damping gives the target", 0.0f, 0.1f, 10.0f},
        {"equal damp and delta time move halfway", 0.1f, 0.1f, 6.0f},
        {"negative delta time damps as the positive one", 0.1f, -0.1f, 6.0f},
        {"a short step moves a third", 0.2f, 0.1f, 2.0f + 8.0f / 3.0f},
    };
    // The step is |dt| / (dampTime + |dt|) of the gap: 0.1 / (0.2 + 0.1) is a third of 8, so 2
    // becomes about 4.67.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Damper damper;
        damper.m_DampTime = c.dampTime;
        damper.m_Value = 2.0f;
        damper.Evaluate(10.0f, c.deltaTime);
        EXPECT_FLOAT_EQ(c.expected, damper.m_Value);
    }
}
}  // namespace
