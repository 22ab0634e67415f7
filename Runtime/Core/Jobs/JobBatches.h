#pragma once
// Items of per-frame work handed to the job scheduler in runs of consecutive items rather than one
// job each: a job's dispatch (a claim, a wake-up, a cache line passed between processors) costs
// more than one short item, so each job holds at least a given number of them, and there are only
// a few jobs per thread that runs them, the waiting owner included.

#include <cstdint>

class JobScheduler;

class JobBatches
{
public:
    // Runs items [first, first + count) of the user data.
    typedef void (*Function)(void* userData, int first, int count);

    // Jobs per running thread at most: enough for one preempted thread's share to spread out.
    static constexpr int kJobsPerThread = 4;
    static constexpr int kMaxJobs = 64;

    JobBatches() = default;
    ~JobBatches() { Wait(); }
    JobBatches(const JobBatches&) = delete;
    JobBatches& operator=(const JobBatches&) = delete;

    // How many jobs itemCount items make with workerCount workers beside the owner: each of at
    // least minItemsPerJob items, at most kJobsPerThread per thread and kMaxJobs; 1 without workers.
    static int JobCountFor(int workerCount, int itemCount, int minItemsPerJob);

    // Queues the items' jobs on the scheduler's workers. Without a scheduler or workers, or when no
    // job group is free, it runs all items at once on this thread, in one call.
    void Submit(JobScheduler* scheduler, int itemCount, int minItemsPerJob, Function function, void* userData);
    // Returns once every submitted item has run; this thread runs the jobs no worker has taken.
    void Wait();

    int GetJobCount() const { return m_JobCount; }

private:
    struct Batch
    {
        const JobBatches* owner;
        int first;
        int count;
    };
    static int32_t RunBatch(void* batch);

    JobScheduler* m_Scheduler = nullptr;
    int m_Group = -1;
    int m_JobCount = 0;
    Function m_Function = nullptr;
    void* m_UserData = nullptr;
    Batch m_Batches[kMaxJobs] = {};
};
