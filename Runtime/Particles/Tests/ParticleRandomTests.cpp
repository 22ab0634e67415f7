/*
 * Checks the particle random generator and the stateless hash beside it: how a seed fills the four
 * state words, how one drawn word becomes a float or a byte, and how evenly the values spread.
 * Each draw changes a generator, so sequences are compared only after seeding, while
 * HashedRandom01 gives the same value for the same seed and salt at any time.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Particles/ParticleRandom.h"

namespace
{
std::vector<uint32_t> Draws(ParticleRandom& random, int count)
{
    std::vector<uint32_t> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random.Next());
    return draws;
}

// Each word is the one before × 1812433253 + 1, modulo 2^32: 0, then 1, then 0x6C078966.
TEST(ParticleRandomTest, ConstructedStateIsThatOfSeedZeroWithoutTakingACounterValue)
{
    const ParticleRandom random;
    EXPECT_EQ(0u, random.x);
    EXPECT_EQ(1u, random.y);
    EXPECT_EQ(0x6C078966u, random.z);
    EXPECT_EQ(0x714ACB3Fu, random.w);
}

// Seed 0 asks for the next value of a shared counter, so it cannot be used to repeat a sequence.
TEST(ParticleRandomTest, SeedZeroTwiceGivesTwoSequencesAndSevenTwiceTheSameOne)
{
    ParticleRandom a, b;
    a.Seed(0);
    b.Seed(0);
    EXPECT_NE(Draws(a, 8), Draws(b, 8));
    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(Draws(a, 8), Draws(b, 8));
    b.Seed(8);
    a.Seed(7);
    EXPECT_NE(Draws(a, 8), Draws(b, 8));
}

TEST(ParticleRandomTest, SeedZeroTakesConsecutiveCounterValues)
{
    ParticleRandom first, second;
    first.Seed(0);
    second.Seed(0);
    EXPECT_EQ(first.x + 1, second.x);
    EXPECT_EQ(second.x * 1812433253u + 1u, second.y);
}

// The float is the low 23 bits over 0x7FFFFF, so 1.0 itself can be reached. The byte is bits 15 to
// 22: 0x00400000 >> 15 = 128.
TEST(ParticleRandomTest, FloatAndByteOfOneWord)
{
    struct Case
    {
        uint32_t word;
        float value;
        uint8_t byte;
    } cases[] = {
        {0u, 0.0f, 0},
        {0x7FFFFFu, 1.0f, 255},
        {0xFF800000u, 0.0f, 0},      // only the low 23 bits count
        {0x00008000u, 0.00390625f, 1},  // bit 15 is the lowest bit of the byte
        {0x00400000u, 0.5f, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        EXPECT_NEAR(c.value, RandomToFloat(c.word), 1e-6f);
        EXPECT_EQ(c.byte, RandomToByte(c.word));
    }
    EXPECT_EQ(1.0f, RandomToFloat(0xFFFFFFFFu));
    EXPECT_LT(RandomToFloat(0x7FFFFEu), 1.0f);
}

TEST(ParticleRandomTest, DrawsSpreadOverTheUnitRange)
{
    ParticleRandom random;
    random.Seed(12345);
    double sum = 0.0;
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        const float value = random.NextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
        sum += value;
    }
    EXPECT_NEAR(0.5, sum / 20000.0, 0.01);
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

TEST(HashedRandom01Test, SameSeedAndSaltRepeatDifferentSaltsDiffer)
{
    std::set<float> values;
    double sum = 0.0;
    for (uint32_t seed = 0; seed < 10000; ++seed)
    {
        // The odd multiplier sends different seeds to different words, so repeated values can come
        // only from the hash.
        const float value = HashedRandom01(seed * 2654435761u, 0x96aa4de3u);
        ASSERT_EQ(value, HashedRandom01(seed * 2654435761u, 0x96aa4de3u));
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        values.insert(value);
        sum += value;
    }
    EXPECT_GT(values.size(), 9900u);
    EXPECT_NEAR(0.5, sum / 10000.0, 0.02);
    int same = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed)
        same += HashedRandom01(seed, 0x96aa4de3u) == HashedRandom01(seed, 0x12345678u);
    EXPECT_LT(same, 5);
}
}  // namespace
