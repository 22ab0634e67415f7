/*
 * Pins three hash functions to fixed outputs, so a change in what they return for the same bytes
 * and seed fails here. One table of texts runs through all three functions, once with seed 0 and
 * once with a nonzero seed. A second test hashes the table's longest text from an odd offset and
 * expects the same seed 0 results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Utilities/MurmurHash.h"

namespace
{
// Reference values from an independent transcription of the published algorithms.
struct HashCase
{
    const char* text;
    uint64_t hash64Seed0;
    uint64_t hash64CellSeed;
    uint32_t hash2ASeed0;
    uint32_t hash2ASeed;
    uint32_t hash2Seed0;
    uint32_t hash2Seed;
};

// The lengths 0, 1, 3, 8 and 43 cover no input, tails without a whole block, whole blocks with no
// tail, and both together: 43 is 5 x 8 + 3 for the 64-bit hash and 10 x 4 + 3 for the others.
const HashCase kHashCases[] = {
    {"", 0x0ull, 0xf87699334aad87e4ull, 0x0u, 0xe37c4f59u, 0x0u, 0x106e08d9u},
    {"a", 0x071717d2d36b6b11ull, 0x4f91751753de8b9bull, 0x0803888bu, 0x541bc5c9u, 0x92685f5eu, 0xa2d0b27cu},
    {"abc", 0x9cc9c33498a95efbull, 0x1ff27081c5605c5dull, 0x11589f67u, 0x4e0e2aa7u, 0x13577c9bu, 0x1c94221bu},
    {"abcdefgh", 0xafdb0257ff41aa98ull, 0x18b8e2dc0d983285ull, 0x70a13d30u, 0xd5482ae4u, 0x042287e6u,
     0xc70d55ddu},
    {"The quick brown fox jumps over the lazy dog", 0x5589ca33042a861bull, 0xd36a5b83e1a5dc3aull, 0x53e1b5e5u,
     0xe5809c92u, 0x212729d0u, 0x1d84d036u},
};

TEST(MurmurHashTest, MatchesReferenceValues)
{
    for (const HashCase& c : kHashCases)
    {
        SCOPED_TRACE(c.text);
        const size_t length = strlen(c.text);
        EXPECT_EQ(c.hash64Seed0, MurmurHash64A(c.text, length, 0));
        EXPECT_EQ(c.hash64CellSeed, MurmurHash64A(c.text, length, 0xDEADBEEF18677FFEull));
        EXPECT_EQ(c.hash2ASeed0, MurmurHash2A(c.text, length, 0));
        EXPECT_EQ(c.hash2ASeed, MurmurHash2A(c.text, length, 0x9747b28c));
        EXPECT_EQ(c.hash2Seed0, MurmurHash2(c.text, length, 0));
        EXPECT_EQ(c.hash2Seed, MurmurHash2(c.text, length, 0x9747b28c));
    }
}

TEST(MurmurHashTest, UnalignedDataHashesLikeAligned)
{
    // The leading x only shifts the text by one byte; the expected values are the seed 0 columns
    // of the table's last row.
    const std::string text = "xThe quick brown fox jumps over the lazy dog";
    EXPECT_EQ(0x5589ca33042a861bull, MurmurHash64A(text.data() + 1, text.size() - 1, 0));
    EXPECT_EQ(0x53e1b5e5u, MurmurHash2A(text.data() + 1, text.size() - 1, 0));
    EXPECT_EQ(0x212729d0u, MurmurHash2(text.data() + 1, text.size() - 1, 0));
}
}
