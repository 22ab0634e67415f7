/*
 * Checks that work posted to a MainQueue from any thread runs on the main thread, inside
 * RunPending. That call returns false on another thread and leaves the work waiting. One call runs
 * what was posted before it, so work posted by work is left for the next turn.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Kits/Host/MainQueue.h"

namespace
{
struct Record
{
    int thread;
    int sequence;
    std::thread::id ranOn;
};

TEST(MainQueueTest, WorkFromSeveralThreadsRunsOnTheMainThreadInPostOrder)
{
    MainQueue queue;
    const int kThreads = 4;
    const int kPosts = 2000;
    // Needs no lock: the posters only queue the work, and the main thread does the adding.
    std::vector<Record> records;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                queue.Post([&records, t, i] { records.push_back({t, i, std::this_thread::get_id()}); });
            ++finished;
        });
    }
    // The main thread runs turns while the others are still posting.
    while (finished < kThreads)
        ASSERT_TRUE(queue.RunPending());
    for (std::thread& poster : posters)
        poster.join();
    // The last posts may arrive after the loop's final turn, so one more turn picks them up.
    ASSERT_TRUE(queue.RunPending());

    ASSERT_EQ(static_cast<size_t>(kThreads * kPosts), records.size());
    std::vector<int> next(kThreads, 0);
    for (const Record& record : records)
    {
        EXPECT_EQ(std::this_thread::get_id(), record.ranOn);
        // Order is checked per poster, as how the threads interleave is open.
        ASSERT_EQ(next[record.thread], record.sequence) << "thread " << record.thread;
        ++next[record.thread];
    }
    EXPECT_EQ(0u, queue.GetPendingCount());
}

TEST(MainQueueTest, WorkPostedByWorkWaitsForTheNextTurn)
{
    MainQueue queue;
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        // Queued while the first turn is running, so it lands behind 2 and waits.
        queue.Post([&] { order.push_back(3); });
    });
    queue.Post([&] { order.push_back(2); });
    ASSERT_TRUE(queue.RunPending());
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_EQ(1u, queue.GetPendingCount());
    ASSERT_TRUE(queue.RunPending());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST(MainQueueTest, AnotherThreadCannotRunTheQueue)
{
    MainQueue queue;
    bool ran = false;
    queue.Post([&] { ran = true; });
    bool refused = false;
    std::thread other([&] {
        refused = !queue.RunPending();
        EXPECT_FALSE(queue.IsMainThread());
    });
    other.join();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(ran);
    EXPECT_EQ(1u, queue.GetPendingCount());
    EXPECT_TRUE(queue.IsMainThread());
    ASSERT_TRUE(queue.RunPending());
    EXPECT_TRUE(ran);
}
}
