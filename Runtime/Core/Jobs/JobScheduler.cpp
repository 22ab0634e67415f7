#include "Runtime/Core/Jobs/JobScheduler.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Jobs/UsableProcessors.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Job arrays grow in steps of this many jobs and never shrink, so steady use allocates nothing.
constexpr int kJobCapacityStep = 256;
// A worker claims at most this many jobs at once, and about a share of what is left, so that
// short jobs cost one claim each run rather than one each, while the tail still spreads out.
constexpr int kMaxJobsPerClaim = 64;
// A claim holds about this much work, judged by the worker's last claim: a worker the kernel
// preempts keeps only its running job and this much more from the others and the waiting owner.
constexpr int64_t kClaimBudgetNanoseconds = 2000;
// Set by SetJobWorkerCount; -1: unset.
int s_JobWorkerCount = -1;
const char kWorkerCountVariable[] = "ORVUN_JOB_WORKERS";

JobScheduler* s_Scheduler = nullptr;

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The variable's count, or -1 (with an error when it is set to something else) when it has none.
int WorkerCountFromEnvironment()
{
    const char* text = getenv(kWorkerCountVariable);
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    errno = 0;
    const long count = strtol(text, &end, 10);
    if (errno == 0 && *end == '\0' && count >= 0 && count <= JobScheduler::kMaxWorkers)
        return static_cast<int>(count);
    ErrorString(FormatString("%s needs a whole number of job workers from 0 to %d, not \"%s\"; it is ignored",
                             kWorkerCountVariable, JobScheduler::kMaxWorkers, text));
    return -1;
}
}

int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    const int workers = processorCount - 1;
    return workers < 0 ? 0 : (workers > kMaxWorkers ? kMaxWorkers : workers);
}

JobScheduler::JobScheduler(int workerCount)
{
    if (workerCount <= 0)
        return;
    const int count = workerCount > kMaxWorkers ? kMaxWorkers : workerCount;
    m_Workers = static_cast<Thread*>(AllocateWithLabel(count * sizeof(Thread), kMemThread, alignof(Thread), "",
                                                       __LINE__));
    if (!m_Workers)
    {
        ErrorString(FormatString("JobScheduler: no memory for %d worker threads; jobs run on the submitting thread",
                                 count));
        return;
    }
    m_WorkerCount = count;
    for (int i = 0; i < count; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName("OrvunWorker");
        worker->Run(WorkerLoop, this, 0, -1);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount == 0)
        return;
    m_Quit.store(true, std::memory_order_seq_cst);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_WorkAvailable.Signal();
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    FreeWithLabel(m_Workers, kMemThread);
}

bool JobScheduler::IsValidGroup(int group) const
{
    if (group >= 0 && group < kGroupCount)
        return true;
    ErrorString("Invalid job group ID");
    return false;
}

// Called under the group-list lock with the group's references already taken.
bool JobScheduler::ReserveGroup(int index, int maxJobs)
{
    JobGroup& group = m_Groups[index];
    // Workers still inside may be reading the old jobs; they move on once they get the lock.
    while (group.workersInside != 0)
    {
        m_GroupListLock.Unlock();
        m_GroupListLock.Lock();
    }
    group.nextJob.store(0);
    group.queuedJobs.store(0);
    const size_t capacity = (static_cast<size_t>(maxJobs) + kJobCapacityStep - 1) / kJobCapacityStep * kJobCapacityStep;
    if (!group.jobs.try_reserve(capacity))
    {
        group.announcedJobs = 0;
        return false;
    }
    group.announcedJobs = maxJobs;
    return true;
}

int JobScheduler::BeginGroup(int maxJobs)
{
    // The group counts one reference per announced job beside the owner's.
    if (maxJobs < 0 || maxJobs == INT_MAX)
    {
        ErrorString(FormatString("JobScheduler: a job group cannot hold %d jobs", maxJobs));
        return -1;
    }
    // The first pass prefers groups no worker is still inside, so reservation rarely waits.
    for (int pass = 0; pass < 2; ++pass)
    {
        m_GroupListLock.Lock();
        for (int i = 0; i < kGroupCount; ++i)
        {
            JobGroup& group = m_Groups[i];
            if (group.references.load() != -1 || (pass == 0 && group.workersInside != 0))
                continue;
            group.references.store(1);
            const bool reserved = ReserveGroup(i, maxJobs);
            group.references.store(reserved ? 1 + maxJobs : -1);
            m_GroupListLock.Unlock();
            if (!reserved)
            {
                ErrorString(FormatString("JobScheduler: no memory for a group of %d jobs", maxJobs));
                return -1;
            }
            return i;
        }
        m_GroupListLock.Unlock();
    }
    ErrorString("JobScheduler: too many job groups");
    return -1;
}

bool JobScheduler::SubmitJob(int group, JobFunction function, void* userData, int32_t* resultSlot)
{
    if (m_WorkerCount == 0)
    {
        const int32_t result = function(userData);
        if (resultSlot)
            *resultSlot = result;
        return true;
    }
    if (!IsValidGroup(group))
        return false;
    JobGroup& jobGroup = m_Groups[group];
    if (jobGroup.references.load() < 1)
    {
        ErrorString(FormatString("JobScheduler: job group %d is not reserved; call BeginGroup first", group));
        return false;
    }
    // Only the owner thread submits, so the count cannot change under us.
    const int index = jobGroup.queuedJobs.load(std::memory_order_relaxed);
    const bool jobFitsAnnouncedCount = index < jobGroup.announcedJobs;
    OrvunAssert(jobFitsAnnouncedCount);
    if (!jobFitsAnnouncedCount)
    {
        ErrorString(FormatString("JobScheduler: job group %d was reserved for %d jobs; the job is refused", group,
                                 jobGroup.announcedJobs));
        return false;
    }
    jobGroup.jobs[index] = JobInfo{function, userData, resultSlot};
    // The job is written before it is published.
    jobGroup.queuedJobs.store(index + 1, std::memory_order_release);
    WakeWorkers(jobGroup);
    return true;
}

// Up to as many sleeping workers as the group has unclaimed jobs: a woken worker costs a wake-up
// only, and a sleeping one nothing.
void JobScheduler::WakeWorkers(const JobGroup& group)
{
    const int unclaimed = group.queuedJobs.load(std::memory_order_acquire) - group.nextJob.load();
    for (int i = 0; i < unclaimed && m_SleepingWorkers.load() > 0; ++i)
    {
        if (m_SleepingWorkers.fetch_sub(1) - 1 < 0)
        {
            m_SleepingWorkers.fetch_add(1);
            return;
        }
        m_WorkAvailable.Signal();
    }
}

JobScheduler::JobRange JobScheduler::TakeJobs(JobGroup& group, int claimSize) const
{
    JobRange range;
    int next = group.nextJob.load();
    int queued = group.queuedJobs.load(std::memory_order_acquire);
    while (next < queued)
    {
        // At most an eighth of each thread's share of what is left, so that no thread is left
        // with a long tail.
        int count = (queued - next) / (8 * (m_WorkerCount + 1));
        count = count > claimSize ? claimSize : (count < 1 ? 1 : count);
        if (group.nextJob.compare_exchange_weak(next, next + count))
        {
            range.first = next;
            range.count = count;
            return range;
        }
        queued = group.queuedJobs.load(std::memory_order_acquire);
    }
    return range;
}

void JobScheduler::RunJobs(JobGroup& group, JobRange range)
{
    for (int i = range.first; i < range.first + range.count; ++i)
    {
        const JobInfo job = group.jobs[i];
        const int32_t result = job.function(job.userData);
        if (job.result)
            *job.result = result;
    }
    // The release publishes the results to whoever sees the count reach zero.
    if (group.references.fetch_sub(range.count, std::memory_order_acq_rel) - range.count == 0)
        group.done.Signal();
}

// True with the jobs' group in currentGroup; false (and no group) when none has a job.
bool JobScheduler::SelectJobs(int& currentGroup, int claimSize, JobRange& range)
{
    // The common path: staying in the active group costs one compare-and-swap and no lock.
    if (currentGroup >= 0 && currentGroup == m_ActiveGroup.load(std::memory_order_relaxed))
    {
        range = TakeJobs(m_Groups[currentGroup], claimSize);
        if (range.count > 0)
            return true;
    }
    m_GroupListLock.Lock();
    if (currentGroup >= 0)
        --m_Groups[currentGroup].workersInside;
    currentGroup = -1;
    const int active = m_ActiveGroup.load(std::memory_order_relaxed);
    for (int k = 0; k < kGroupCount; ++k)
    {
        const int i = (active + k) % kGroupCount;
        range = TakeJobs(m_Groups[i], claimSize);
        if (range.count > 0)
        {
            ++m_Groups[i].workersInside;
            m_ActiveGroup.store(i, std::memory_order_relaxed);
            currentGroup = i;
            break;
        }
    }
    m_GroupListLock.Unlock();
    return currentGroup >= 0;
}

// An idle worker sleeps at once rather than spinning: on a machine or a share of one with few
// processors a spinning worker takes the processor from the threads with work, and on a phone
// every spin costs battery. A wake-up may find nothing (another worker was quicker); then the
// worker sleeps again.
void JobScheduler::WaitForWork()
{
    m_SleepingWorkers.fetch_add(1);
    m_WorkAvailable.WaitForSignal();
}

void* JobScheduler::WorkerLoop(void* userData)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(userData);
    int currentGroup = -1;
    // What one job of the last claim took; the first claim is a single job.
    int64_t jobNanoseconds = kClaimBudgetNanoseconds;
    while (!scheduler->m_Quit.load())
    {
        const int64_t budgetJobs = kClaimBudgetNanoseconds / (jobNanoseconds > 0 ? jobNanoseconds : 1);
        const int claimSize = budgetJobs < 1 ? 1 : (budgetJobs > kMaxJobsPerClaim ? kMaxJobsPerClaim : budgetJobs);
        JobRange range;
        if (scheduler->SelectJobs(currentGroup, claimSize, range))
        {
            JobGroup& group = scheduler->m_Groups[currentGroup];
            const int64_t start = Now();
            scheduler->RunJobs(group, range);
            jobNanoseconds = (Now() - start) / range.count;
            continue;
        }
        scheduler->WaitForWork();
    }
    return nullptr;
}

void JobScheduler::WaitForGroup(int group)
{
    if (!IsValidGroup(group))
        return;
    JobGroup& jobGroup = m_Groups[group];
    // Waiting twice, or for a group never reserved, would wait for a signal that never comes.
    if (jobGroup.references.load() < 1)
    {
        ErrorString(FormatString("JobScheduler: job group %d is not reserved; nothing to wait for", group));
        return;
    }
    const int unused = 1 + jobGroup.announcedJobs - jobGroup.queuedJobs.load(std::memory_order_relaxed);
    if (jobGroup.references.fetch_sub(unused, std::memory_order_acq_rel) - unused != 0)
    {
        m_ActiveGroup.store(group, std::memory_order_relaxed);
        // The owner takes single jobs: it stops the moment the group runs dry, and waits.
        for (JobRange range = TakeJobs(jobGroup, 1); range.count > 0; range = TakeJobs(jobGroup, 1))
            RunJobs(jobGroup, range);
        jobGroup.done.WaitForSignal();
    }
    jobGroup.references.fetch_sub(1);
}

void CreateJobScheduler()
{
    if (s_Scheduler)
    {
        ErrorString("CreateJobScheduler: the job scheduler exists already");
        return;
    }
    s_Scheduler = ORVUN_NEW(kMemThread, JobScheduler, JobWorkerCount());
}

void SetJobWorkerCount(int count)
{
    s_JobWorkerCount = count < 0 ? -1 : (count > JobScheduler::kMaxWorkers ? JobScheduler::kMaxWorkers : count);
}

int JobWorkerCount()
{
    if (s_JobWorkerCount >= 0)
        return s_JobWorkerCount;
    const int fromEnvironment = WorkerCountFromEnvironment();
    return fromEnvironment >= 0 ? fromEnvironment : JobScheduler::WorkerCountForProcessors(UsableProcessorCount());
}

void DestroyJobScheduler()
{
    ORVUN_DELETE(kMemThread, s_Scheduler);
    s_Scheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return s_Scheduler;
}
