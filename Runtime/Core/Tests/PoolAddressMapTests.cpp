/*
 * Checks PoolAddressMap, which maps an address to the pool whose range holds it, against a simple
 * ordered map of live ranges. The random test adds or removes one pool per step, applies the same
 * change to the model, and then compares lookups in both. Addresses are made-up numbers and pools
 * are identified only by pointer, so the test itself never reads memory through either.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Runtime/Core/Memory/PoolAddressMap.h"

namespace
{
const void* At(uintptr_t address)
{
    return reinterpret_cast<const void*>(address);
}

// Pools of every size from a few bytes to several granules, packed so that granules are shared,
// added and removed at random; every probe is checked against a model of the live ranges.
TEST(PoolAddressMapTest, RandomPoolsAreFoundByEveryAddressTheyHoldAndOnlyThose)
{
    PoolAddressMap map;
    // Ranges are half-open and never overlap, which modelFind relies on.
    std::map<uintptr_t, std::pair<uintptr_t, int>> live; // begin -> (end, pool)
    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(26);
    int pools[4000];
    uintptr_t next = uintptr_t(1) << 32;
    auto modelFind = [&](uintptr_t address) -> void* {
        // upper_bound gives the first range that begins after the address, so only the one before
        // it can hold the address. With a range [100, 110), 109 is found and 110 is not.
        auto it = live.upper_bound(address);
        if (it == live.begin())
            return nullptr;
        --it;
        return address < it->second.first ? &pools[it->second.second] : nullptr;
    };
    for (int step = 0; step < 4000; ++step)
    {
        if (live.empty() || random() % 3 != 0)
        {
            const size_t bytes = random() % 4 == 0 ? 1 + random() % 300000 : 16 + random() % 5000;
            ASSERT_TRUE(map.Add(At(next), bytes, &pools[step]));
            live[next] = {next + bytes, step};
            // About half the pools start exactly where the previous one ends, the others after a
            // gap. The position only moves forward, so a removed range is not used again.
            next += bytes + (random() % 2 ? 0 : random() % 100000);
        }
        else
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            map.Remove(At(it->first), it->second.first - it->first, &pools[it->second.second]);
            live.erase(it);
        }
        for (int probe = 0; probe < 20; ++probe)
        {
            // Reaches up to 999 bytes past the last position, so misses beyond the end are probed
            // as well.
            const uintptr_t address = (uintptr_t(1) << 32) + random() % (next - (uintptr_t(1) << 32) + 1000);
            ASSERT_EQ(modelFind(address), map.Find(At(address))) << "step " << step << " address " << address;
        }
        for (const auto& pool : live)
        {
            ASSERT_EQ(&pools[pool.second.second], map.Find(At(pool.first)));
            // The end is exclusive, so the last address held is one below it.
            ASSERT_EQ(&pools[pool.second.second], map.Find(At(pool.second.first - 1)));
            if (step % 100 != 0)
                break;
        }
    }
}

TEST(PoolAddressMapTest, AnEmptyMapFindsNothing)
{
    PoolAddressMap map;
    EXPECT_EQ(nullptr, map.Find(At(0x10000)));
    int pool;
    ASSERT_TRUE(map.Add(At(0x10000), 0x20000, &pool));
    map.Remove(At(0x10000), 0x20000, &pool);
    EXPECT_EQ(nullptr, map.Find(At(0x10000)));
    // 0x10000 + 0x20000 - 1, the last address the removed pool held.
    EXPECT_EQ(nullptr, map.Find(At(0x2ffff)));
}
}
