/*
 * These tests check how a run of items is split into jobs and handed to the scheduler. The split
 * is first tested as plain arithmetic, then by running a callback that records how often, and on
 * which thread, each item was handled. The last test takes away the scheduler, then its free
 * groups, and expects the work to be done inside the submit call itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobBatches.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
// Records what the jobs did. The counters are atomic because jobs on several threads update them;
// the thread ids are plain, as each slot belongs to one item and so to one job.
struct Items
{
    std::vector<std::atomic<int>> runs;
    std::vector<std::thread::id> threads;
    std::atomic<int> calls{0};

    explicit Items(int count) : runs(count), threads(count) {}
};

void RunItems(void* data, int first, int count)
{
    Items& items = *static_cast<Items*>(data);
    items.calls.fetch_add(1);
    for (int i = first; i < first + count; ++i)
    {
        items.runs[i].fetch_add(1);
        items.threads[i] = std::this_thread::get_id();
    }
}

TEST(JobBatchesTest, JobsHoldAtLeastTheSmallestShareAndAFewPerThread)
{
    struct Case
    {
        int workers;
        int items;
        int minItems;
        int jobs;
    };
    // The count is items / minItems, rounded down: 47 / 16 = 2 and 1000 / 64 = 15. It is held to
    // four per thread, counting the waiting one, so 3 workers get at most 16, and to 64 overall.
    // It is at least 1, even for no items or a negative number.
    const Case cases[] = {
        {0, 1000, 16, 1},  {3, 0, 16, 1},     {3, 15, 16, 1},  {3, 47, 16, 2},   {3, 1000, 16, 16},
        {3, 1000, 64, 15}, {3, 1000, 1, 16},  {1, 1000, 64, 8}, {127, 100000, 1, 64}, {3, -5, 16, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.items << " items of " << c.minItems);
        EXPECT_EQ(c.jobs, JobBatches::JobCountFor(c.workers, c.items, c.minItems));
    }
}

class JobBatchesRunTest : public testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(Workers, JobBatchesRunTest, testing::Values(0, 3));

TEST_P(JobBatchesRunTest, EveryItemRunsOnceInTheJobsItWasGivenTo)
{
    JobScheduler scheduler(GetParam());
    for (int count : {0, 10, 1000})
    {
        SCOPED_TRACE(count);
        Items items(count);
        JobBatches batches;
        batches.Submit(&scheduler, count, 16, &RunItems, &items);
        batches.Wait();
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(1, items.runs[i].load()) << "item " << i;
        // The split function answers 1 even for no items, but submitting none starts no job, so
        // that case is stated apart.
        const int expectedJobs = count == 0 ? 0 : JobBatches::JobCountFor(GetParam(), count, 16);
        EXPECT_EQ(expectedJobs, batches.GetJobCount());
        EXPECT_EQ(expectedJobs, items.calls.load());
    }
}

TEST(JobBatchesTest, WithoutASchedulerOrAFreeGroupAllItemsRunAtOnceInOneCall)
{
    Items alone(100);
    JobBatches batches;
    batches.Submit(nullptr, 100, 16, &RunItems, &alone);
    EXPECT_EQ(1, alone.calls.load());
    EXPECT_EQ(1, alone.runs[99].load());

    JobScheduler scheduler(2);
    // Reserves every group without giving it a job, so that the submit below finds none free.
    std::vector<int> groups;
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        groups.push_back(scheduler.BeginGroup(1));
    Items crowded(100);
    LogCapture capture;
    batches.Submit(&scheduler, 100, 16, &RunItems, &crowded);
    EXPECT_EQ(std::vector<std::string>{"JobScheduler: too many job groups"}, capture.Messages());
    // Submitted with no group free: already done, on this thread.
    EXPECT_EQ(1, crowded.calls.load());
    EXPECT_EQ(std::this_thread::get_id(), crowded.threads[0]);
    EXPECT_EQ(1, crowded.runs[99].load());
    // Waiting gives a reserved group back even if it received no job.
    for (int group : groups)
        scheduler.WaitForGroup(group);
}
}  // namespace
