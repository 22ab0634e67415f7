#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/TextureIdMap.h"

namespace
{
TEST(TextureIdMapTest, PreparedTableHas32BucketsAndItsThresholds)
{
    TextureIdMap map;
    EXPECT_FALSE(map.IsPrepared());
    EXPECT_EQ(nullptr, map.Find(11));
    map.Prepare();
    EXPECT_TRUE(map.IsPrepared());
    EXPECT_EQ(32u, map.BucketCount());
    EXPECT_EQ(16u, map.EnlargeThreshold());
    EXPECT_EQ(6u, map.ShrinkThreshold());
    EXPECT_EQ(0u, map.Size());
}

TEST(TextureIdMapTest, MarkerIdsAreNeverStored)
{
    LogCapture capture;
    TextureIdMap map;
    map.Prepare();
    EXPECT_FALSE(map.Insert(TextureIdMap::kEmptyKey, 5));
    EXPECT_FALSE(map.Insert(TextureIdMap::kDeletedKey, 5));
    EXPECT_EQ(nullptr, map.Find(TextureIdMap::kEmptyKey));
    EXPECT_EQ(0u, map.Size());
    EXPECT_EQ(2, capture.Count("Assertion failed"));
}

TEST(TextureIdMapTest, GrowsBeforeHalfFullAndShrinksAfterRemovals)
{
    TextureIdMap map;
    map.Prepare();
    for (TextureID id = 11; id < 11 + 16; ++id)
        ASSERT_TRUE(map.Insert(id, uint32_t(id) * 3));
    EXPECT_EQ(32u, map.BucketCount());
    ASSERT_TRUE(map.Insert(100, 1));
    EXPECT_EQ(64u, map.BucketCount());
    EXPECT_EQ(32u, map.EnlargeThreshold());
    EXPECT_EQ(12u, map.ShrinkThreshold());

    for (TextureID id = 11; id < 11 + 16; ++id)
        ASSERT_TRUE(map.Remove(id));
    EXPECT_FALSE(map.Remove(11));
    EXPECT_EQ(64u, map.BucketCount()); // shrinking waits for the next insert
    ASSERT_TRUE(map.Insert(200, 2));
    EXPECT_EQ(32u, map.BucketCount());
    EXPECT_EQ(2u, map.Size());
    EXPECT_EQ(1u, map.Find(100)->value);
    EXPECT_EQ(2u, map.Find(200)->value);
}

TEST(TextureIdMapTest, InsertingAStoredIdChangesNothing)
{
    TextureIdMap map;
    map.Prepare();
    ASSERT_TRUE(map.Insert(11, 1));
    EXPECT_FALSE(map.Insert(11, 2));
    EXPECT_EQ(1u, map.Find(11)->value);
}

// Random inserts, value changes and removals from a fixed seed, checked against std::map.
TEST(TextureIdMapTest, MatchesAMapOverRandomOperations)
{
    TextureIdMap map;
    map.Prepare();
    std::map<TextureID, uint32_t> model;
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> operation(0, 9);
    std::uniform_int_distribution<TextureID> key(-3, 400);
    for (int step = 0; step < 50000; ++step)
    {
        const TextureID id = key(random);
        if (id == TextureIdMap::kEmptyKey || id == TextureIdMap::kDeletedKey)
            continue;
        const int op = operation(random);
        if (op < 5)
        {
            const bool inserted = map.Insert(id, uint32_t(step));
            ASSERT_EQ(model.emplace(id, uint32_t(step)).second, inserted);
        }
        else if (op < 7)
        {
            if (TextureIdMap::Entry* entry = map.Find(id))
            {
                entry->value = uint32_t(step) + 1;
                model[id] = uint32_t(step) + 1;
            }
        }
        else
        {
            ASSERT_EQ(model.erase(id) == 1, map.Remove(id));
        }
        ASSERT_EQ(model.size(), map.Size());
        ASSERT_LE(map.Size(), map.EnlargeThreshold());
    }
    for (TextureID id = -3; id <= 400; ++id)
    {
        const TextureIdMap::Entry* entry = map.Find(id);
        const auto it = model.find(id);
        ASSERT_EQ(it != model.end(), entry != nullptr) << id;
        if (entry)
        {
            ASSERT_EQ(it->second, entry->value);
        }
    }
    size_t visited = 0;
    map.ForEach([&](const TextureIdMap::Entry& entry) {
        ++visited;
        EXPECT_EQ(model.at(entry.key), entry.value);
    });
    EXPECT_EQ(model.size(), visited);
}

TEST(TextureIdMapTest, HashSpreadsConsecutiveIds)
{
    // Consecutive texture IDs must not all land in neighbouring buckets.
    std::set<uint32_t> buckets;
    for (TextureID id = 11; id < 27; ++id)
        buckets.insert(TextureIdMap::Hash(id) & 31);
    EXPECT_GE(buckets.size(), 8u);
    EXPECT_NE(TextureIdMap::Hash(11), TextureIdMap::Hash(12));
}
}
