/*
 * Operations pass between the main thread, which steps UpdatePreloading, and one loading thread. A
 * step releases what is queued; the thread takes one operation at a time, runs its reads and, if
 * it needs integration, publishes it in m_IntegrationPending and sleeps until a later step has
 * integrated it. It then files the operation in m_Finished, from where another step resumes its
 * coroutine and drops the queue's reference. m_QueueMutex guards the queue, the released count,
 * the finished list and the current operation, while m_RunMutex is held during reads so that
 * LockPreloading can keep them out.
 */
#include "Runtime/Loading/PreloadManager.h"

#include <pthread.h>

#include <algorithm>

#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/LoadingProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"

namespace
{
// The domain is asked for on the stepping thread when the loading thread is started; attaching and
// detaching are called by the loading thread itself. It should therefore be set before the first
// load is stepped.
PreloadThreadScripting s_Scripting;
PreloadManager* s_PreloadManager = nullptr;

// The longest each wait lasts; every one ends as soon as what it waits for happens.
constexpr double kIdlePollSeconds = 0.1;
constexpr double kWaitForIntegrationSleepSeconds = 0.02;
constexpr double kStopThreadSleepSeconds = 0.01;
constexpr double kLockPreloadingSleepSeconds = 0.004;
}

void SetPreloadThreadScripting(const PreloadThreadScripting& scripting)
{
    s_Scripting = scripting;
}

PreloadManager::PreloadManager()
{
    m_Thread.SetName(kThreadName);
}

PreloadManager::~PreloadManager()
{
    StopThread();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // This reference keeps the operation alive until HandBackFinishedOperations, or StopThread for
    // one that was never taken, releases it.
    operation->Retain();
    Mutex::AutoLock lock(m_QueueMutex);
    m_Queue.push_back(operation);
}

// A higher loading priority also buys more main-thread time per step: 2, 4, 10 or 50 milliseconds.
// An unlisted priority gets the 4 of below normal.
double PreloadManager::IntegrationBudgetSeconds(int threadPriority)
{
    switch (threadPriority)
    {
    case Thread::kLowPriority: return 0.002;
    case Thread::kBelowNormalPriority: return 0.004;
    case Thread::kNormalPriority: return 0.010;
    case Thread::kHighPriority: return 0.050;
    default: return 0.004;
    }
}

PreloadIntegrationHooks& GetPreloadIntegrationHooks()
{
    // Built on first use, so hooks can be filled in whatever the order of static initialisation.
    static PreloadIntegrationHooks s_Hooks;
    return s_Hooks;
}

void UploadTexturesFinishedOnLoadingThread()
{
    if (void (*upload)() = GetPreloadIntegrationHooks().uploadPendingTextures)
        upload();
}

LevelMaterialHooks& GetLevelMaterialHooks()
{
    static LevelMaterialHooks s_Hooks;
    return s_Hooks;
}

void PreloadManager::UpdatePreloading(bool force)
{
    // Only what the loading thread handed over before this step is taken now; what it hands over
    // while this step integrates waits for the next one, whichever thread is quicker.
    PreloadManagerOperation* pending = m_IntegrationPending.load(std::memory_order_acquire);
    PersistentManager* manager = GetPersistentManager();
    // Sampled along with the pending operation, before the thread is started or woken, so records
    // that become ready later in this step are left for the next one.
    const bool recordsReady = manager && manager->CanIntegrateNow();
    bool queued = false;
    size_t finished = 0;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        queued = !m_Queue.empty();
        // Releases everything queued so far. With three operations queued the thread may take
        // those three; a fourth added afterwards sits behind them until the next step.
        m_Released = m_Queue.size();
        finished = m_Finished.size();
    }
    if (queued && !m_Thread.IsRunning() && !m_QuitRequested.load(std::memory_order_acquire))
    {
        // The domain and the cleared finished flag must be set before Run: the new thread reads
        // the first at once, and a flag left true by an earlier thread would make StopThread stop
        // stepping too early.
        m_ScriptingDomain = QueryService(s_Scripting.currentDomain, nullptr);
        m_ThreadFinished.store(false, std::memory_order_release);
        m_Thread.Run(&PreloadManager::LoadingThreadEntry, this, kThreadStackSize);
    }
    else if (queued)
    {
        // Woken at the frame's preloading step rather than when queued, so that what one frame
        // queues is taken together, highest priority first.
        m_WorkAvailable.Signal();
    }
    UploadTexturesFinishedOnLoadingThread();
    // A level load on the loading thread may be waiting for these uploads.
    if (void (*integrate)(bool) = GetLevelMaterialHooks().integrateLevelMaterials)
        integrate(m_QuitRequested.load(std::memory_order_acquire));
    if (recordsReady)
        manager->IntegrateThreadLoadedObjects(IntegrationBudgetSeconds(m_Thread.GetPriority()));
    // Only the number counted at the start is handed back, and this happens before the pending
    // operation is integrated, so that operation's coroutine resumes in a later step.
    HandBackFinishedOperations(finished);
    IntegratePendingOperation(pending, force);
}

void PreloadManager::IntegratePendingOperation(PreloadManagerOperation* pending, bool force)
{
    // An operation not yet allowed to activate stays pending, and the loading thread stays asleep
    // behind it, so operations queued after it wait too unless force is set.
    if (!pending || !(pending->GetAllowSceneActivation() || force))
        return;
    // Cleared before integrating, so a nested step finds nothing to integrate twice, and before
    // the signal, because the woken thread may publish its next operation here and a later clear
    // would wipe that out.
    m_IntegrationPending.store(nullptr, std::memory_order_release);
    pending->IntegrateOnMainThread();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_IntegrationSemaphore.Signal();
}

void PreloadManager::HandBackFinishedOperations(size_t count)
{
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // A nested step may have taken some already, so the count is clamped: asked for 3 with 2
        // left, it hands back 2.
        count = std::min(count, m_Finished.size());
        finished.assign(m_Finished.begin(), m_Finished.begin() + count);
        m_Finished.erase(m_Finished.begin(), m_Finished.begin() + count);
    }
    // Coroutines run outside the lock because they may queue another load, and AddToQueue takes
    // the same mutex.
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

void PreloadManager::UpdatePreloadingPerFrame()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        // The operation being run has left m_Queue, so it is asked separately. A single operation
        // that must complete makes this frame wait for all of them.
        if (m_CurrentOperation)
            mustComplete = mustComplete || m_CurrentOperation->MustCompleteNextFrame();
    }
    if (mustComplete)
        WaitForAllAsyncOperationsToComplete();
    else
        UpdatePreloading(false);
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (m_RunMutexHeldByThread.load(std::memory_order_acquire))
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    // Taking an operation moves it from the queue to m_CurrentOperation under one lock, so it
    // cannot be missed between the two. It stays current while it waits for integration.
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

bool PreloadManager::IsLoadingThreadWorking()
{
    if (!m_Thread.IsRunning() || m_ThreadFinished.load(std::memory_order_acquire) ||
        m_IntegrationPending.load(std::memory_order_acquire) || m_WaitingForMainThread.load(std::memory_order_acquire))
        return false;
    // Waiting with nothing left to integrate, it is about to go on reading.
    PersistentManager* manager = GetPersistentManager();
    if (manager && manager->CanIntegrateNow())
        return false;
    Mutex::AutoLock lock(m_QueueMutex);
    // Operations queued but not yet released do not count, as the thread cannot take them before
    // the next main-thread step.
    return m_CurrentOperation != nullptr || m_Released != 0;
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    while (IsLoadingOrQueued())
    {
        UpdatePreloading(false);
        PersistentManager* manager = GetPersistentManager();
        // Records the loading thread has not handed over yet cannot be integrated: waiting for
        // it (it signals when it does) keeps this loop from spinning on the integration lock.
        if (!manager || !manager->CanIntegrateNow())
            GetMainThreadLoadingWake().WaitFor(kWaitForIntegrationSleepSeconds);
    }
    // The last operation may have been filed as finished after the final check above.
    UpdatePreloading(false);
}

void PreloadManager::LockPreloading()
{
    // A blocking lock could deadlock: the thread may hold this mutex while it waits for the main
    // thread to integrate records. Stepping between attempts lets it finish and let go.
    while (!m_RunMutex.TryLock())
    {
        UpdatePreloading(false);
        Thread::Sleep(kLockPreloadingSleepSeconds);
    }
}

void PreloadManager::UnlockPreloading()
{
    m_RunMutex.Unlock();
}

void PreloadManager::SetThreadPriority(int priority)
{
    m_Thread.SetPriority(priority);
}

void PreloadManager::StopThread()
{
    m_QuitRequested.store(true, std::memory_order_release);
    // Wakes an idle thread at once instead of leaving it to its poll. An operation already running
    // is finished first, since the quit flag is read only between operations.
    m_WorkAvailable.Signal();
    while (m_Thread.IsRunning() && !m_ThreadFinished.load(std::memory_order_acquire))
    {
        // Forced integration, so an operation waiting for scene activation cannot block the exit.
        UpdatePreloading(true);
        GetMainThreadLoadingWake().WaitFor(kStopThreadSleepSeconds);
    }
    m_Thread.WaitForExit(false);
    // Once the thread has exited nothing more can be filed, so this collects the last finished
    // operations.
    HandBackFinishedOperations();
    std::vector<PreloadManagerOperation*> dropped;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        dropped.swap(m_Queue);
        m_Released = 0;
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        // These never ran, so their coroutines are cleaned up rather than resumed before the
        // queue's reference is dropped.
        operation->CleanCoroutine();
        operation->Release();
    }
    m_ScriptingDomain = nullptr;
    // Lowered again so that a later step can start a new thread for newly queued work.
    m_QuitRequested.store(false, std::memory_order_release);
}

void* PreloadManager::LoadingThreadEntry(void* manager)
{
    pthread_setname_np(pthread_self(), kThreadName);
    static_cast<PreloadManager*>(manager)->RunLoadingThread();
    return nullptr;
}

PreloadManagerOperation* PreloadManager::TakeHighestPriorityOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_Released == 0)
        return nullptr;
    // Only a strictly greater priority replaces the first, so equal priorities keep queue order.
    auto chosen = m_Queue.begin();
    // Only the released front of the queue is searched. With three released at priorities 1, 5 and
    // 5 the second is taken, even if an unreleased fourth has 9.
    for (auto it = m_Queue.begin() + 1; it != m_Queue.begin() + m_Released; ++it)
    {
        if ((*it)->GetPriority() > (*chosen)->GetPriority())
            chosen = it;
    }
    PreloadManagerOperation* operation = *chosen;
    m_Queue.erase(chosen);
    // The erase shortens the released front by one, so the count drops with it; otherwise it would
    // reach into operations not yet released.
    --m_Released;
    m_CurrentOperation = operation;
    return operation;
}

void PreloadManager::RunLoadingThread()
{
    void* domain = m_ScriptingDomain;
    const bool attached = domain && s_Scripting.attachThread;
    if (attached)
        s_Scripting.attachThread(domain);

    while (!m_QuitRequested.load(std::memory_order_acquire))
    {
        PreloadManagerOperation* operation = TakeHighestPriorityOperation();
        if (!operation)
        {
            m_WorkAvailable.WaitFor(kIdlePollSeconds);
            continue;
        }
        // Blocks here while another thread holds LockPreloading, so no reads start until it
        // unlocks.
        m_RunMutex.Lock();
        m_RunMutexHeldByThread.store(true, std::memory_order_release);
        operation->RunOnLoadingThread();
        if (operation->NeedsMainThreadIntegration())
        {
            m_IntegrationPending.store(operation, std::memory_order_seq_cst);
            // The run mutex is given up for the wait, so that integration code calling
            // LockPreloading on the main thread can get it. The operation is published before the
            // wake signal, so the woken thread finds it.
            m_RunMutexHeldByThread.store(false, std::memory_order_release);
            m_RunMutex.Unlock();
            GetMainThreadLoadingWake().Signal();
            m_IntegrationSemaphore.WaitForSignal();
            m_RunMutex.Lock();
            m_RunMutexHeldByThread.store(true, std::memory_order_release);
        }
        {
            // Filing the operation and clearing the current one share a lock, so once
            // IsLoadingOrQueued sees no current operation, the last one is already in m_Finished.
            Mutex::AutoLock lock(m_QueueMutex);
            m_Finished.push_back(operation);
            m_CurrentOperation = nullptr;
        }
        m_RunMutexHeldByThread.store(false, std::memory_order_release);
        m_RunMutex.Unlock();
        GetMainThreadLoadingWake().Signal();
    }

    if (attached && s_Scripting.detachThread)
        s_Scripting.detachThread();
    // Comes after detaching because StopThread stops stepping once it sees this flag and goes on
    // to wait for the thread's exit.
    m_ThreadFinished.store(true, std::memory_order_release);
    GetMainThreadLoadingWake().Signal();
}

bool IsPreloadThreadWorking()
{
    return s_PreloadManager && s_PreloadManager->IsLoadingThreadWorking();
}

PreloadManager& GetPreloadManager()
{
    if (!s_PreloadManager)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

void DestroyPreloadManager()
{
    if (!s_PreloadManager)
        return;
    // Stopped while the pointer is still set: operations finished during the stop may call
    // GetPreloadManager, which would build a second manager if it were null.
    s_PreloadManager->StopThread();
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}

ORVUN_LIST_SLOTS(PreloadThreadScripting, &s_Scripting, ORVUN_PRELOAD_THREAD_SCRIPTING_SLOTS)

ORVUN_LIST_SLOTS(PreloadIntegrationHooks, &GetPreloadIntegrationHooks(), ORVUN_PRELOAD_INTEGRATION_HOOKS_SLOTS)

ORVUN_LIST_SLOTS(LevelMaterialHooks, &GetLevelMaterialHooks(), ORVUN_LEVEL_MATERIAL_HOOKS_SLOTS)
