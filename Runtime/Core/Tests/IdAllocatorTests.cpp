/*
 * These tests check an allocator that hands out integers from 1 upwards and prefers freed ones,
 * the latest freed first. Short cases fix the order, the reset and the refusal of unknown ids. A
 * long random run then compares each result with a simple model.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/IdAllocator.h"

namespace
{
TEST(IdAllocatorTest, CountsFromOneAndReusesTheLastFreedFirst)
{
    IdAllocator ids;
    EXPECT_EQ(1, ids.Allocate());
    EXPECT_EQ(2, ids.Allocate());
    EXPECT_EQ(3, ids.Allocate());
    // Freed as 2 then 1, so they return as 1 then 2. With none left over, the count goes on from 3
    // to 4.
    ids.Free(2);
    ids.Free(1);
    EXPECT_EQ(1, ids.Allocate());
    EXPECT_EQ(2, ids.Allocate());
    EXPECT_EQ(4, ids.Allocate());
}

TEST(IdAllocatorTest, ClearStartsOver)
{
    IdAllocator ids;
    ids.Allocate();
    ids.Allocate();
    // Both ids are still in use here; clearing forgets them as well as the count.
    ids.Clear();
    EXPECT_EQ(1, ids.Allocate());
    EXPECT_EQ(2, ids.Allocate());
}

TEST(IdAllocatorTest, FreeingAnIdNeverHandedOutIsRefused)
{
    LogCapture capture;
    IdAllocator ids;
    ids.Allocate();
    ids.Free(0);
    ids.Free(5);
    ids.Free(-3);
    EXPECT_EQ((std::vector<std::string>{"IdAllocator: cannot free 0, it was never handed out",
                                        "IdAllocator: cannot free 5, it was never handed out",
                                        "IdAllocator: cannot free -3, it was never handed out"}),
              capture.Messages());
    // A refused id must not join the freed ones, or this call would return it instead of 2.
    EXPECT_EQ(2, ids.Allocate());
}

TEST(IdAllocatorTest, RandomUseMatchesAModel)
{
    IdAllocator ids;
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::set<int> live;
    std::vector<int> freedOrder;
    int highest = 0;
    for (int step = 0; step < 20000; ++step)
    {
        // With nothing live only allocating is possible; the other branch would take a remainder
        // by zero.
        if (live.empty() || random() % 2 == 0)
        {
            const int id = ids.Allocate();
            // The model: the most recently freed id comes back, else the next new one.
            int expected = highest + 1;
            if (!freedOrder.empty())
            {
                expected = freedOrder.back();
                freedOrder.pop_back();
            }
            else
                highest = expected;
            ASSERT_EQ(expected, id);
            // The insert fails if the id is still in use, which catches an id given to two
            // holders.
            ASSERT_TRUE(live.insert(id).second);
        }
        else
        {
            std::set<int>::iterator it = live.begin();
            std::advance(it, random() % live.size());
            ids.Free(*it);
            // The id is read before the erase, which makes the iterator invalid.
            freedOrder.push_back(*it);
            live.erase(it);
        }
    }
}
}
