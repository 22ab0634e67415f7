/*
 * These tests drive a job scheduler through its whole cycle: reserve a group for a number of jobs,
 * submit them with a result slot each, then wait, which also frees the group. Many run both with
 * no workers, where a job runs inside the submit call, and with seven. Others put real threads
 * under stress, stall a job or let the workers fall asleep first. The last tests cover how many
 * workers a process gets, partly in forked children so that settings do not leak into this
 * process.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/UsableProcessors.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"

namespace
{
struct SquareJob
{
    int32_t input;
    std::atomic<int>* runs;
};

// The returned value is what the scheduler stores in the job's result slot; the counter shows
// separately that the job ran.
int32_t Square(void* userData)
{
    SquareJob* job = static_cast<SquareJob*>(userData);
    job->runs->fetch_add(1);
    return job->input * job->input;
}

struct SlowJob
{
    std::atomic<int>* finished;
    std::mutex* threadsLock;
    std::set<std::thread::id>* threads;
};

// The pause of a millisecond gives other threads time to take jobs too. The set needs the lock,
// since inserting from several threads at once is a data race. The return value is this job's
// place in the finishing order, so no two jobs return the same number.
int32_t SleepThenCount(void* userData)
{
    SlowJob* job = static_cast<SlowJob*>(userData);
    usleep(1000);
    {
        std::lock_guard<std::mutex> lock(*job->threadsLock);
        job->threads->insert(std::this_thread::get_id());
    }
    return job->finished->fetch_add(1) + 1;
}

// Each test gets a new fixture and with it a new scheduler, which is why tests below can expect
// group ids to start at 0.
class JobSchedulerTest : public testing::TestWithParam<int>
{
protected:
    JobScheduler m_Scheduler{GetParam()};
};

// Gives readable test names such as 7Workers. GoogleTest requires the suffix to be made of
// letters, digits and underscores.
std::string WorkersName(const testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}

INSTANTIATE_TEST_SUITE_P(Workers, JobSchedulerTest, testing::Values(0, 7), WorkersName);

TEST_P(JobSchedulerTest, TenThousandJobsInSixteenGroupsReturnTheirResults)
{
    constexpr int kGroups = 16;
    constexpr int kJobs = 10000;
    EXPECT_EQ(GetParam(), m_Scheduler.GetWorkerCount());
    std::atomic<int> runs{0};
    // Sized once and not grown afterwards, because the jobs keep pointers to these elements and to
    // the result slots.
    std::vector<SquareJob> jobs(kJobs);
    std::vector<int32_t> results(kJobs, -1);
    // Several rounds, so groups and their job arrays are reused.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        int groups[kGroups];
        for (int g = 0; g < kGroups; ++g)
        {
            // 10000 / 16 = 625 with no remainder, and dealing the jobs out by i % 16 gives each
            // group exactly the 625 it announced.
            groups[g] = m_Scheduler.BeginGroup(kJobs / kGroups);
            ASSERT_GE(groups[g], 0);
        }
        for (int i = 0; i < kJobs; ++i)
        {
            // Adding the round changes each expected square, so a result left over from the round
            // before cannot pass. The largest is 10001 * 10001 = 100020001, well within 32 bits.
            // Rewriting the jobs is allowed because all groups of the last round have ended.
            jobs[i] = {i + round, &runs};
            results[i] = -1;
            ASSERT_TRUE(m_Scheduler.SubmitJob(groups[i % kGroups], Square, &jobs[i], &results[i]));
        }
        for (int g = 0; g < kGroups; ++g)
            m_Scheduler.WaitForGroup(groups[g]);
        for (int i = 0; i < kJobs; ++i)
            ASSERT_EQ((i + round) * (i + round), results[i]) << i;
    }
    EXPECT_EQ(3 * kJobs, runs.load());
}

TEST_P(JobSchedulerTest, WaitReturnsOnlyAfterEveryJobFinished)
{
    constexpr int kJobs = 64;
    std::atomic<int> finished{0};
    std::mutex threadsLock;
    std::set<std::thread::id> threads;
    // All 64 jobs share this one record; only their result slots differ.
    SlowJob job{&finished, &threadsLock, &threads};
    std::vector<int32_t> results(kJobs, 0);
    const int group = m_Scheduler.BeginGroup(kJobs);
    ASSERT_GE(group, 0);
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(m_Scheduler.SubmitJob(group, SleepThenCount, &job, &results[i]));
    m_Scheduler.WaitForGroup(group);
    EXPECT_EQ(kJobs, finished.load());
    // Every job returned its own count: each value from 1 to kJobs exactly once.
    std::set<int32_t> counts(results.begin(), results.end());
    // 64 different values with 1 as the smallest and 64 as the largest can only be 1 to 64, each
    // once.
    EXPECT_EQ(static_cast<size_t>(kJobs), counts.size());
    EXPECT_EQ(1, *counts.begin());
    EXPECT_EQ(kJobs, *counts.rbegin());
    // Without workers all jobs must run on this thread. With seven, 64 jobs of a millisecond each
    // leave ample time for a second thread to join in.
    if (GetParam() == 0)
        EXPECT_EQ(std::set<std::thread::id>{std::this_thread::get_id()}, threads);
    else
        EXPECT_GT(threads.size(), 1u);
}

TEST_P(JobSchedulerTest, SeventeenthGroupIsRefusedUntilOneIsFree)
{
    LogCapture capture;
    int groups[JobScheduler::kGroupCount];
    for (int g = 0; g < JobScheduler::kGroupCount; ++g)
        groups[g] = m_Scheduler.BeginGroup(1);
    EXPECT_EQ(-1, m_Scheduler.BeginGroup(1));
    EXPECT_EQ(std::vector<std::string>{"JobScheduler: too many job groups"}, capture.Messages());
    std::set<int> distinct(groups, groups + JobScheduler::kGroupCount);
    EXPECT_EQ(static_cast<size_t>(JobScheduler::kGroupCount), distinct.size());

    // Group 5 is now the only free one, so the next reservation must return that very id.
    m_Scheduler.WaitForGroup(groups[5]);
    EXPECT_EQ(groups[5], m_Scheduler.BeginGroup(1));
    for (int g = 0; g < JobScheduler::kGroupCount; ++g)
        m_Scheduler.WaitForGroup(groups[g]);
}

TEST_P(JobSchedulerTest, EmptyGroupIsFreeAgainAfterWaiting)
{
    const int group = m_Scheduler.BeginGroup(0);
    // A group for no jobs still occupies its slot until it is waited for.
    ASSERT_EQ(0, group);
    m_Scheduler.WaitForGroup(group);
    EXPECT_EQ(0, m_Scheduler.BeginGroup(10));
    EXPECT_EQ(1, m_Scheduler.BeginGroup(10));
    m_Scheduler.WaitForGroup(0);
    m_Scheduler.WaitForGroup(1);
}

TEST_P(JobSchedulerTest, InvalidGroupIdsAreRefused)
{
    LogCapture capture;
    // Valid ids run from 0 to 15, so 16 is the first one past the end.
    m_Scheduler.WaitForGroup(16);
    m_Scheduler.WaitForGroup(-1);
    EXPECT_EQ((std::vector<std::string>{"Invalid job group ID", "Invalid job group ID"}), capture.Messages());
    // A valid group is untouched by the refused calls.
    EXPECT_EQ(0, m_Scheduler.BeginGroup(1));
    m_Scheduler.WaitForGroup(0);
}

TEST_P(JobSchedulerTest, WaitingTwiceIsRefusedInsteadOfHanging)
{
    const int group = m_Scheduler.BeginGroup(1);
    m_Scheduler.WaitForGroup(group);
    // Capturing starts after the first wait, so the one message expected belongs to the second.
    LogCapture capture;
    m_Scheduler.WaitForGroup(group);
    EXPECT_EQ(std::vector<std::string>{"JobScheduler: job group 0 is not reserved; nothing to wait for"},
              capture.Messages());
    EXPECT_EQ(group, m_Scheduler.BeginGroup(1));
    m_Scheduler.WaitForGroup(group);
}

// Several owners at once, each reusing groups round after round with group sizes around the
// claim sizes, some jobs owning a group of their own: every job runs exactly
// once and every result is in its slot when the wait returns.
struct StressJob
{
    JobScheduler* scheduler;
    int32_t value;
    int nested;  // jobs of the job's own group, 0 for none
    std::atomic<int> runs{0};
};

// Declared ahead because the two functions call each other: a group submits this job, and the job
// may open a group.
int32_t RunStressJob(void* userData);

int32_t RunNestedGroup(JobScheduler& scheduler, int count, int32_t base)
{
    // Building the vector by count also zeroes the fields without an initializer, so the inner
    // jobs have nested = 0 and the recursion stops after one level. The atomic makes a job
    // impossible to copy or move, so the vector could not grow later.
    std::vector<StressJob> jobs(count);
    std::vector<int32_t> results(count, -1);
    const int group = scheduler.BeginGroup(count);
    // -1 marks failure and cannot be mistaken for a sum: the values used here are not negative, so
    // each result is at least 1.
    if (group < 0)
        return -1;
    for (int i = 0; i < count; ++i)
    {
        jobs[i].scheduler = &scheduler;
        jobs[i].value = base + i;
        if (!scheduler.SubmitJob(group, RunStressJob, &jobs[i], &results[i]))
            return -1;
    }
    scheduler.WaitForGroup(group);
    int32_t sum = 0;
    for (int i = 0; i < count; ++i)
    {
        // Checks the inner group on the spot, since its jobs and results disappear on return. A
        // fault travels up as -1 and shows as a wrong result of the outer job.
        if (jobs[i].runs.load() != 1 || results[i] != 2 * (base + i) + 1)
            return -1;
        sum += results[i];
    }
    return sum;
}

int32_t RunStressJob(void* userData)
{
    StressJob* job = static_cast<StressJob*>(userData);
    job->runs.fetch_add(1);
    // The job returns only after its inner group has ended, so the outer group stays open all that
    // time.
    if (job->nested > 0)
        return RunNestedGroup(*job->scheduler, job->nested, job->value);
    return 2 * job->value + 1;
}

TEST(JobSchedulerWithWorkersTest, ConcurrentOwnersReusingGroupsGetEveryResultOnce)
{
    constexpr int kOwners = 3;
    constexpr int kRounds = 2000;
    const int sizes[] = {0, 1, 15, 16, 17, 31, 32, 63, 64, 65, 200, 1000};
    JobScheduler scheduler(7);
    // Faults on the owner threads are only counted, and the total is checked once after they have
    // ended.
    std::atomic<int> failures{0};
    std::vector<std::thread> owners;
    for (int owner = 0; owner < kOwners; ++owner)
    {
        // The owner number is copied because the loop variable changes while the thread runs.
        // Everything else is taken by reference and outlives the threads, which are joined below.
        owners.emplace_back([&, owner] {
            std::vector<int32_t> results;
            for (int round = 0; round < kRounds; ++round)
            {
                // The step of 7 shares no factor with the 12 sizes, so an owner meets every size
                // once in 12 rounds. The owners start at different places: at 0, 31 and 200 jobs.
                const int count = sizes[(round * 7 + owner * 5) % (sizeof(sizes) / sizeof(sizes[0]))];
                std::vector<StressJob> jobs(count);
                results.assign(count, -1);
                const int group = scheduler.BeginGroup(count);
                // Three owners with at most two open groups each need 6 of the 16, so a refusal
                // here is a fault and not a shortage.
                if (group < 0)
                {
                    failures.fetch_add(1);
                    return;
                }
                for (int i = 0; i < count; ++i)
                {
                    jobs[i].scheduler = &scheduler;
                    // The values differ between rounds, so a late result of an earlier round is
                    // noticed. The largest inner sum is 40 * 19990500 + 400 = 799620400, which
                    // still fits 32 bits.
                    jobs[i].value = round * 10000 + i;
                    // The middle job runs a group of its own: at most two groups per owner are open.
                    jobs[i].nested = i == count / 2 ? 20 : 0;
                    if (!scheduler.SubmitJob(group, RunStressJob, &jobs[i], &results[i]))
                        failures.fetch_add(1);
                }
                scheduler.WaitForGroup(group);
                for (int i = 0; i < count; ++i)
                {
                    int32_t expected = 2 * jobs[i].value + 1;
                    if (jobs[i].nested > 0)
                    {
                        // The sum the inner group should return, 40 * value + 400 for 20 jobs. In
                        // the first round of owner 1, with 31 jobs, the middle job has value 15
                        // and returns 1000.
                        expected = 0;
                        for (int k = 0; k < jobs[i].nested; ++k)
                            expected += 2 * (jobs[i].value + k) + 1;
                    }
                    if (jobs[i].runs.load() != 1 || results[i] != expected)
                        failures.fetch_add(1);
                }
            }
        });
    }
    // Joined before the count is read and before the scheduler goes out of scope.
    for (std::thread& owner : owners)
        owner.join();
    EXPECT_EQ(0, failures.load());
}

TEST(JobSchedulerWithWorkersTest, JobsBeyondTheAnnouncedCountAreRefused)
{
    JobScheduler scheduler(3);
    std::atomic<int> runs{0};
    SquareJob jobs[3] = {{2, &runs}, {3, &runs}, {4, &runs}};
    int32_t results[3] = {-1, -1, -1};
    const int group = scheduler.BeginGroup(2);
    ASSERT_TRUE(scheduler.SubmitJob(group, Square, &jobs[0], &results[0]));
    ASSERT_TRUE(scheduler.SubmitJob(group, Square, &jobs[1], &results[1]));
    LogCapture capture;
    EXPECT_FALSE(scheduler.SubmitJob(group, Square, &jobs[2], &results[2]));
    // One refused job logs two messages, the failed assertion and then the reason with the group
    // and its announced count.
    EXPECT_EQ((std::vector<std::string>{"Assertion failed on expression: 'jobFitsAnnouncedCount'",
                                        "JobScheduler: job group 0 was reserved for 2 jobs; the job is refused"}),
              capture.Messages());
    scheduler.WaitForGroup(group);
    EXPECT_EQ(4, results[0]);
    EXPECT_EQ(9, results[1]);
    // The refused job leaves its slot at the initial -1, and the two accepted ones are unaffected.
    EXPECT_EQ(-1, results[2]);
    EXPECT_EQ(2, runs.load());
}

// A group counts what it was announced: fewer jobs end it as soon as they are done, and a count
// it could not hold beside its owner is refused.
TEST(JobSchedulerWithWorkersTest, FewerJobsThanAnnouncedEndTheGroupAndAnUncountableGroupIsRefused)
{
    JobScheduler scheduler(3);
    std::atomic<int> runs{0};
    SquareJob jobs[2] = {{5, &runs}, {6, &runs}};
    int32_t results[2] = {-1, -1};
    // Announces 100 jobs but submits two; a wait that counted up to 100 would not end.
    const int group = scheduler.BeginGroup(100);
    ASSERT_GE(group, 0);
    ASSERT_TRUE(scheduler.SubmitJob(group, Square, &jobs[0], &results[0]));
    ASSERT_TRUE(scheduler.SubmitJob(group, Square, &jobs[1], &results[1]));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(25, results[0]);
    EXPECT_EQ(36, results[1]);
    // A worker that ran one of the jobs may still be inside the group, which then comes last:
    // all sixteen can be reserved again.
    for (int i = 0; i < JobScheduler::kGroupCount; ++i)
        EXPECT_GE(scheduler.BeginGroup(1), 0) << "the group is free again";
    LogCapture capture;
    // All sixteen groups are taken at this point, yet the message is about the size, so the count
    // is checked before a free group is looked for.
    EXPECT_EQ(-1, scheduler.BeginGroup(INT_MAX));
    EXPECT_EQ((std::vector<std::string>{"JobScheduler: a job group cannot hold 2147483647 jobs"}), capture.Messages());
}

// One record per job; all share the finished counter, and total includes the stalling job itself.
struct StallingJob
{
    std::atomic<int>* finished;
    int total;
    bool stalls;
};

// The stalling job stands for a worker the kernel preempted: it waits for all the others, which
// can only end if no thread holds them back behind it.
int32_t SpinOrStall(void* userData)
{
    const StallingJob* job = static_cast<const StallingJob*>(userData);
    const auto start = std::chrono::steady_clock::now();
    if (!job->stalls)
    {
        // Keeps the thread busy for 100 microseconds, so that 200 jobs last long enough for
        // several threads to share them.
        while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(100))
        {
        }
        job->finished->fetch_add(1);
        return 1;
    }
    // The stalling job does not count itself, so it waits for 199 of 200.
    while (job->finished->load() < job->total - 1)
    {
        // The limit of ten seconds turns a hang into a result of 0, which the test then reports.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            return 0;
        std::this_thread::yield();
    }
    return 1;
}

TEST(JobSchedulerWithWorkersTest, AStalledWorkerHoldsNoJobsBackFromTheOthers)
{
    constexpr int kJobs = 200;
    JobScheduler scheduler(3);
    std::atomic<int> finished{0};
    std::vector<StallingJob> jobs(kJobs, StallingJob{&finished, kJobs, false});
    // In the middle, so there are jobs both before and after it that a thread might have claimed
    // along with it.
    jobs[kJobs / 2].stalls = true;
    std::vector<int32_t> results(kJobs, -1);
    const int group = scheduler.BeginGroup(kJobs);
    ASSERT_GE(group, 0);
    for (int i = 0; i < kJobs; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(group, SpinOrStall, &jobs[i], &results[i]));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(kJobs - 1, finished.load());
    EXPECT_EQ(1, results[kJobs / 2]) << "jobs claimed with the stalled one waited for it";
}

// Each job waits until every thread of the scheduler holds one, so the group ends only if every
// sleeping worker was woken for it.
int32_t MeetTheOthers(void* userData)
{
    std::atomic<int>& arrived = *static_cast<std::atomic<int>*>(userData);
    arrived.fetch_add(1);
    const auto start = std::chrono::steady_clock::now();
    // Four is the three workers plus the thread that waits for the group. A thread cannot leave
    // its job before all four have arrived, so no thread can run two of them and a single sleeper
    // holds up the rest.
    while (arrived.load() < 4)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            return 0;
        std::this_thread::yield();
    }
    return 1;
}

TEST(JobSchedulerWithWorkersTest, SleepingWorkersAllJoinAGroupWithAJobForEach)
{
    JobScheduler scheduler(3);
    for (int round = 0; round < 3; ++round)
    {
        // Long past the workers' spin: they are asleep when the jobs come.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // New for each round; the jobs point to it, and the wait below ends before it goes out of
        // scope.
        std::atomic<int> arrived{0};
        int32_t results[4] = {-1, -1, -1, -1};
        const int group = scheduler.BeginGroup(4);
        ASSERT_GE(group, 0);
        for (int32_t& result : results)
            ASSERT_TRUE(scheduler.SubmitJob(group, MeetTheOthers, &arrived, &result));
        scheduler.WaitForGroup(group);
        for (int32_t result : results)
            EXPECT_EQ(1, result) << "round " << round << ": a worker slept through the group";
    }
}

TEST(JobSchedulerWithWorkersTest, SubmittingToAnInvalidOrFreeGroupIsRefused)
{
    JobScheduler scheduler(2);
    std::atomic<int> runs{0};
    SquareJob job{5, &runs};
    LogCapture capture;
    // Id 16 is out of range, while 3 is a valid id that nobody reserved; the two are refused with
    // different messages. No result slot is given, which is allowed.
    EXPECT_FALSE(scheduler.SubmitJob(16, Square, &job, nullptr));
    EXPECT_FALSE(scheduler.SubmitJob(3, Square, &job, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Invalid job group ID",
                                        "JobScheduler: job group 3 is not reserved; call BeginGroup first"}),
              capture.Messages());
    EXPECT_EQ(0, runs.load());
}

TEST(JobSchedulerWithoutWorkersTest, SubmitRunsTheJobAtOnce)
{
    JobScheduler scheduler(0);
    std::atomic<int> runs{0};
    SquareJob job{6, &runs};
    int32_t result = 0;
    const int group = scheduler.BeginGroup(1);
    EXPECT_TRUE(scheduler.SubmitJob(group, Square, &job, &result));
    // The result is already there before the wait, because the job ran inside the submit call.
    EXPECT_EQ(36, result);
    EXPECT_EQ(1, runs.load());
    // Without workers the group is not even looked at.
    EXPECT_TRUE(scheduler.SubmitJob(99, Square, &job, nullptr));
    EXPECT_EQ(2, runs.load());
    scheduler.WaitForGroup(group);
}

TEST(JobSchedulerProcessTest, WorkersAreOneFewerThanProcessorsUpTo128)
{
    struct Case
    {
        int processors;
        int workers;
    };
    // One processor is left for the thread that waits, as it runs jobs too: 8 give 7. With one
    // processor or none reported there are no workers, and from 129 on the number stays at 128.
    const Case cases[] = {{1, 0}, {0, 0}, {2, 1}, {8, 7}, {129, 128}, {500, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.processors);
        EXPECT_EQ(c.workers, JobScheduler::WorkerCountForProcessors(c.processors));
    }
    // The constructor applies the same upper limit to a count it is given directly.
    EXPECT_EQ(128, JobScheduler(1000).GetWorkerCount());
}

TEST(JobSchedulerProcessTest, CreatedAtStartAndGoneAfterShutdown)
{
    EXPECT_EQ(nullptr, GetJobScheduler());
    CreateJobScheduler();
    ASSERT_NE(nullptr, GetJobScheduler());
    EXPECT_EQ(JobWorkerCount(), GetJobScheduler()->GetWorkerCount());
    LogCapture capture;
    // Kept to show that the refused second creation leaves the first scheduler in place and does
    // not replace it.
    JobScheduler* first = GetJobScheduler();
    CreateJobScheduler();
    EXPECT_EQ(first, GetJobScheduler());
    EXPECT_EQ(std::vector<std::string>{"CreateJobScheduler: the job scheduler exists already"}, capture.Messages());
    DestroyJobScheduler();
    EXPECT_EQ(nullptr, GetJobScheduler());
}

// The threads of this process beside the calling one (a forked child starts with that one only).
int OtherThreads()
{
    // The kernel lists one directory per thread here. Names starting with a dot are the directory
    // itself and its parent. The calling thread is taken off at the end, so the result is -1 if
    // the directory could not be opened.
    int threads = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr)
        threads += entry->d_name[0] != '.' ? 1 : 0;
    if (tasks)
        closedir(tasks);
    return threads - 1;
}

// A null environment means the variable is unset, and an option of -1 leaves the choice to the
// variable or the processors.
struct WorkerCountCase
{
    int processors;
    const char* environment;
    int option;
    int workers;
};

// In a child process allowed only the first `processors` of this one's, with ORVUN_JOB_WORKERS set
// to environment (null: unset) and SetJobWorkerCount(option): the scheduler's worker count and its
// running worker threads, or -1 when the child could not say.
std::pair<int, int> WorkersInChild(const std::vector<int>& allowed, const WorkerCountCase& c)
{
    // The child reports through this pipe. Its affinity mask, environment and option vanish with
    // it, so the cases do not influence each other or the later tests.
    int channel[2];
    if (pipe(channel) != 0)
        return {-1, -1};
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (int i = 0; i < c.processors; ++i)
            CPU_SET(allowed[i], &mask);
        // Stays at -1 if the mask or the variable could not be set, which matches no expected
        // count.
        int counts[2] = {-1, -1};
        // All settings must be in place before the scheduler is created, because the checks read
        // the worker count and threads that creation produced.
        if (sched_setaffinity(0, sizeof(mask), &mask) == 0 &&
            (c.environment ? setenv("ORVUN_JOB_WORKERS", c.environment, 1) : unsetenv("ORVUN_JOB_WORKERS")) == 0)
        {
            SetJobWorkerCount(c.option);
            CreateJobScheduler();
            counts[0] = GetJobScheduler()->GetWorkerCount();
            // Counted while the scheduler exists; its workers are gone once it is destroyed.
            counts[1] = OtherThreads();
            DestroyJobScheduler();
        }
        const bool written = write(channel[1], counts, sizeof(counts)) == sizeof(counts);
        // Leaves without running exit handlers or flushing the buffers copied from the parent,
        // which could otherwise print the test output twice.
        _exit(written ? 0 : 1);
    }
    // The parent must drop its own write end. Otherwise a child that died without writing would
    // leave the read below waiting, since the pipe would still have a writer.
    close(channel[1]);
    int counts[2] = {-1, -1};
    // The leading :: is needed because the variable being declared hides the system function of
    // the same name. After a failed fork child is -1 and nothing is read.
    const bool read = child > 0 && ::read(channel[0], counts, sizeof(counts)) == sizeof(counts);
    close(channel[0]);
    int status = 0;
    // Collects the child, so no zombie stays behind, and gives the status checked below.
    if (child > 0)
        waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::make_pair(counts[0], counts[1])
                                                                  : std::make_pair(-1, -1);
}

TEST(JobSchedulerProcessTest, WorkersFollowTheAffinityMaskUnlessTheOptionOrTheEnvironmentSetThem)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(mask), &mask));
    // The processor numbers this process may use can have gaps, so they are listed: with 2, 5 and
    // 7 allowed, a case for two processors uses 2 and 5.
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            allowed.push_back(cpu);
    std::ifstream cgroupFile("/proc/self/cgroup");
    std::stringstream cgroupText;
    cgroupText << cgroupFile.rdbuf();
    const int quota = CgroupQuotaProcessors(cgroupText.str(), "/sys/fs/cgroup");
    // The cases expect up to two workers from three processors. A CPU quota below three would
    // lower that number whatever the mask says; a quota of 0 means there is none.
    if (allowed.size() < 3 || (quota > 0 && quota < 3))
        GTEST_SKIP() << "needs three processors to run on";
    // The option wins over the variable and the variable over the processors: 5 workers on one
    // processor, 2 once the option says so. An option of 0 counts as set, and 200 is cut to the
    // maximum. Text, a negative number or 129 in the variable is ignored, which leaves the 2 that
    // three processors give.
    const WorkerCountCase cases[] = {
        {1, nullptr, -1, 0}, {3, nullptr, -1, 2}, {3, "", -1, 2},  {1, "5", -1, 5},
        {3, "0", -1, 0},     {1, "5", 2, 2},      {3, "1", 0, 0},  {3, nullptr, 200, JobScheduler::kMaxWorkers},
        {3, "lots", -1, 2},  {3, "-1", -1, 2},    {3, "129", -1, 2},
    };
    for (const WorkerCountCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.processors << " processors, ORVUN_JOB_WORKERS "
                                        << (c.environment ? c.environment : "unset") << ", option " << c.option);
        // The count the scheduler reports and the threads really running must both match.
        EXPECT_EQ(std::make_pair(c.workers, c.workers), WorkersInChild(allowed, c));
    }
}

// Sets ORVUN_JOB_WORKERS for one test and puts back what it was.
class WorkerVariable
{
public:
    explicit WorkerVariable(const char* value)
    {
        // The old value is copied into a string first, because changing the variable may
        // invalidate the pointer getenv returned.
        if (const char* previous = getenv("ORVUN_JOB_WORKERS"))
            m_Previous = previous;
        setenv("ORVUN_JOB_WORKERS", value, 1);
    }
    ~WorkerVariable()
    {
        if (m_Previous.empty())
            unsetenv("ORVUN_JOB_WORKERS");
        else
            setenv("ORVUN_JOB_WORKERS", m_Previous.c_str(), 1);
    }

private:
    std::string m_Previous;
};

TEST(JobSchedulerProcessTest, AnEnvironmentCountThatIsNoCountIsReportedAndIgnored)
{
    // With the option unset the variable is consulted; a count set by the option would hide it.
    SetJobWorkerCount(-1);
    const int processorsCount = JobScheduler::WorkerCountForProcessors(UsableProcessorCount());
    // Starts with a valid number on purpose: the whole text has to be a count, so the 3 must not
    // be taken from it.
    WorkerVariable variable("3 workers");
    LogCapture capture;
    EXPECT_EQ(processorsCount, JobWorkerCount());
    EXPECT_EQ(std::vector<std::string>{"ORVUN_JOB_WORKERS needs a whole number of job workers from 0 to 128, not "
                                       "\"3 workers\"; it is ignored"},
              capture.Messages());
}

TEST(JobSchedulerProcessTest, ACgroupQuotaLimitsTheProcessorsAtItsTightestAncestor)
{
    TempFolder root("cgroup");
    // The first number is the time allowed per period and the second the period, so 250000 /
    // 100000 = 2.5 processors, rounded up to 3, and 50000 / 100000 rounds up to 1. The word max
    // sets no limit. The older layout keeps the two numbers in separate files, with -1 for no
    // limit.
    ASSERT_TRUE(root.Write("app/slice/cpu.max", "max 100000\n"));
    ASSERT_TRUE(root.Write("app/cpu.max", "250000 100000\n"));
    ASSERT_TRUE(root.Write("tight/cpu.max", "50000 100000\n"));
    ASSERT_TRUE(root.Write("cpu,cpuacct/job/cpu.cfs_quota_us", "300000\n"));
    ASSERT_TRUE(root.Write("cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"));
    ASSERT_TRUE(root.Write("cpu,cpuacct/free/cpu.cfs_quota_us", "-1\n"));
    ASSERT_TRUE(root.Write("cpu,cpuacct/free/cpu.cfs_period_us", "100000\n"));
    struct Case
    {
        const char* cgroup;
        int processors;
    };
    // The slice has no limit of its own but takes the 3 of its parent. A group without files gives
    // 0, no quota. Where both layouts set a limit, the smaller wins: 1 over 3. A line that names
    // cpuacct without cpu is not used.
    const Case cases[] = {
        {"0::/app/slice\n", 3},
        {"0::/app\n", 3},
        {"0::/tight/\n", 1},
        {"0::/none\n", 0},
        {"4:memory:/app\n2:cpu,cpuacct:/job\n0::/\n", 3},
        {"2:cpu,cpuacct:/free\n", 0},
        {"2:cpu,cpuacct:/job\n0::/tight\n", 1},
        {"2:cpuacct:/job\n", 0},
        {"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cgroup);
        // The temporary folder takes the place of the system's cgroup directory, so the limits of
        // the machine running the test play no part.
        EXPECT_EQ(c.processors, CgroupQuotaProcessors(c.cgroup, root.Path()));
    }
}
}
