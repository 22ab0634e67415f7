#pragma once
// Spreads short, independent pieces of per-frame work over the processor's other cores. A caller
// reserves a group for a known number of jobs, submits them, then waits for the group, running
// its remaining jobs itself meanwhile. With no worker threads every job runs inside SubmitJob.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/Benaphore.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

typedef int32_t (*JobFunction)(void* userData);

struct JobInfo
{
    JobFunction function;
    void* userData;
    int32_t* result;
};

class JobScheduler
{
public:
    static constexpr int kGroupCount = 16;
    static constexpr int kMaxWorkers = 128;

    explicit JobScheduler(int workerCount);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A free group for up to maxJobs jobs, or -1 with an error when none is free.
    int BeginGroup(int maxJobs);
    // Queues one job of a reserved group (with workers) or runs it at once (without). False,
    // with an error, for an invalid group or a job beyond the number announced to BeginGroup.
    bool SubmitJob(int group, JobFunction function, void* userData, int32_t* resultSlot);
    // Returns when every job of the group has finished; the results are then in their slots and
    // the group is free again.
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    // One fewer than the processors, so the main thread keeps a core; 0 to 128.
    static int WorkerCountForProcessors(int processorCount);

private:
    // What the owner writes per job, what workers claim with and what finished jobs count down
    // sit on cache lines of their own, so that neither side's writes slow the other's reads.
    struct JobGroup
    {
        // -1 free; on reservation 1 for the owner plus one per announced job, -1 per finished
        // job, and the owner gives back its own and those of announced jobs it never queued.
        alignas(64) std::atomic<int> references{-1};
        // Workers that took their last job here and have not moved on (under the group-list lock).
        int workersInside = 0;
        alignas(64) std::atomic<int> nextJob{0};
        alignas(64) std::atomic<int> queuedJobs{0};
        int announcedJobs = 0;
        dynamic_array<JobInfo> jobs{kMemDynamicArray};
        Semaphore done;
    };

    // A run of consecutive jobs of one group, claimed together.
    struct JobRange
    {
        int first = 0;
        int count = 0;
    };

    static void* WorkerLoop(void* scheduler);
    bool IsValidGroup(int group) const;
    bool ReserveGroup(int index, int maxJobs);
    // Up to claimSize jobs.
    JobRange TakeJobs(JobGroup& group, int claimSize) const;
    void RunJobs(JobGroup& group, JobRange range);
    bool SelectJobs(int& currentGroup, int claimSize, JobRange& range);
    void WaitForWork();
    void WakeWorkers(const JobGroup& group);

    JobGroup m_Groups[kGroupCount];
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    std::atomic<bool> m_Quit{false};
    Benaphore m_GroupListLock;
    Semaphore m_WorkAvailable;
    std::atomic<int> m_SleepingWorkers{0};
    std::atomic<int> m_ActiveGroup{0};
};

// The process's scheduler, made at engine start with JobWorkerCount workers.
void CreateJobScheduler();
void DestroyJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobScheduler();

// The workers CreateJobScheduler makes: the count set by SetJobWorkerCount (the player's
// --job-workers), else the environment's ORVUN_JOB_WORKERS, else one fewer than the processors the
// process may use (UsableProcessorCount). 0 means no workers: every job runs on its submitter.
int JobWorkerCount();
// 0 to 128 (more is 128); -1 goes back to the environment's or the processors' count.
void SetJobWorkerCount(int count);
