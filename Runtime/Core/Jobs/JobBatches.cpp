/*
 * Splits a range of items into nearly equal runs, one scheduler job per run, or calls the function
 * directly when there is just one job or no free group. Jobs read m_Function and m_Batches from
 * this object, so it must stay in place until Wait returns.
 */
#include "Runtime/Core/Jobs/JobBatches.h"

#include "Runtime/Core/Jobs/JobScheduler.h"

int JobBatches::JobCountFor(int workerCount, int itemCount, int minItemsPerJob)
{
    if (workerCount <= 0 || itemCount <= 0)
        return 1;
    const int byItems = minItemsPerJob > 1 ? itemCount / minItemsPerJob : itemCount;
    const int byThreads = kJobsPerThread * (workerCount + 1);
    const int count = byItems < byThreads ? byItems : byThreads;
    return count < 1 ? 1 : (count > kMaxJobs ? kMaxJobs : count);
}

int32_t JobBatches::RunBatch(void* data)
{
    const Batch& batch = *static_cast<const Batch*>(data);
    batch.owner->m_Function(batch.owner->m_UserData, batch.first, batch.count);
    return 0;
}

void JobBatches::Submit(JobScheduler* scheduler, int itemCount, int minItemsPerJob, Function function,
                        void* userData)
{
    // Jobs of an earlier Submit may still be reading the fields overwritten below.
    Wait();
    m_Function = function;
    m_UserData = userData;
    m_JobCount = itemCount <= 0 ? 0 : JobCountFor(scheduler ? scheduler->GetWorkerCount() : 0, itemCount, minItemsPerJob);
    m_Group = m_JobCount > 1 ? scheduler->BeginGroup(m_JobCount) : -1;
    if (m_Group < 0)
    {
        m_JobCount = itemCount > 0 ? 1 : 0;
        if (itemCount > 0)
            function(userData, 0, itemCount);
        return;
    }
    m_Scheduler = scheduler;
    int first = 0;
    for (int j = 0; j < m_JobCount; ++j)
    {
        // Dividing the items left by the jobs left spreads the remainder: 10 items in 4 jobs give
        // 2, 2, 3 and 3.
        const int count = (itemCount - first) / (m_JobCount - j);
        m_Batches[j] = Batch{this, first, count};
        first += count;
        scheduler->SubmitJob(m_Group, &RunBatch, &m_Batches[j], nullptr);
    }
}

void JobBatches::Wait()
{
    if (m_Group < 0)
        return;
    m_Scheduler->WaitForGroup(m_Group);
    m_Group = -1;
    m_Scheduler = nullptr;
}
