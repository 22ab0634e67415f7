#pragma once
// The loading queue and its thread "OrvunPreload". The thread runs one queued operation at a
// time, highest priority first; the main thread integrates what it read and hands finished
// operations back to the coroutines that wait on them.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Core/Utilities/SlotTable.h"

class PreloadManagerOperation;
struct LoadProgress;

// How the loading thread joins the scripting runtime, so that it may read script fields and make
// managed objects. The scripting runtime sits above this module; start-up fills these.
#define ORVUN_PRELOAD_THREAD_SCRIPTING_SLOTS(SLOT)                                           \
    SLOT(Player, void* (*)(), currentDomain) /* the main thread's current domain, or null */ \
    SLOT(Player, void (*)(void* domain), attachThread)                                       \
    SLOT(Player, void (*)(), detachThread)

struct PreloadThreadScripting
{
    ORVUN_PRELOAD_THREAD_SCRIPTING_SLOTS(ORVUN_DECLARE_SLOT)
};
void SetPreloadThreadScripting(const PreloadThreadScripting& scripting);

// What the main-thread integration hands to the modules above loading before it integrates
// objects: the graphics module uploads the textures the loading thread finished. Empty entries
// are skipped.
#define ORVUN_PRELOAD_INTEGRATION_HOOKS_SLOTS(SLOT)   \
    SLOT(Graphics, void (*)(), uploadPendingTextures)

struct PreloadIntegrationHooks
{
    ORVUN_PRELOAD_INTEGRATION_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};
PreloadIntegrationHooks& GetPreloadIntegrationHooks();
// Runs the upload entry when it is filled.
void UploadTexturesFinishedOnLoadingThread();

// What a level load asks of the procedural materials above loading: the loading thread stamps each
// load and, once its objects are read, waits until the materials they brought are generated; the
// loading queue's main-thread step uploads their outputs meanwhile, cancelling the waiting rebuilds
// while the queue shuts down. Empty entries are skipped.
#define ORVUN_LEVEL_MATERIAL_HOOKS_SLOTS(SLOT)                                        \
    SLOT(ProceduralMaterials, void (*)(), beginLevelLoad)                             \
    SLOT(ProceduralMaterials, void (*)(LoadProgress* progress), waitForLevelMaterials) \
    SLOT(ProceduralMaterials, void (*)(bool cancel), integrateLevelMaterials)

struct LevelMaterialHooks
{
    ORVUN_LEVEL_MATERIAL_HOOKS_SLOTS(ORVUN_DECLARE_SLOT)
};
LevelMaterialHooks& GetLevelMaterialHooks();

class PreloadManager
{
public:
    static constexpr size_t kThreadStackSize = 0x80000;
    static constexpr const char* kThreadName = "OrvunPreload";

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Retains the operation; the thread starts at the next UpdatePreloading.
    void AddToQueue(PreloadManagerOperation* operation);
    void UpdatePreloading(bool force);
    void UpdatePreloadingPerFrame();
    bool IsLoadingOrQueued();
    // The running loading thread has a released operation to take or is reading one, and is not waiting
    // for the main thread (an operation's integration, the records of a level, a level's materials).
    bool IsLoadingThreadWorking();
    // Set by the loading thread around a wait for what the main thread does.
    void SetWaitingForMainThread(bool waiting) { m_WaitingForMainThread.store(waiting, std::memory_order_release); }
    void WaitForAllAsyncOperationsToComplete();

    // Keeps the loading thread out while the caller works; the main thread integrates meanwhile.
    void LockPreloading();
    void UnlockPreloading();

    int GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int priority);

    // Drops the queued operations (their coroutines are not resumed) and ends the thread.
    void StopThread();

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // The main thread's integration time per call, by thread priority.
    static double IntegrationBudgetSeconds(int threadPriority);

private:
    static void* LoadingThreadEntry(void* manager);
    void RunLoadingThread();
    PreloadManagerOperation* TakeHighestPriorityOperation();
    void IntegratePendingOperation(PreloadManagerOperation* pending, bool force);
    // The first count operations the thread filed as finished (all, by default).
    void HandBackFinishedOperations(size_t count = SIZE_MAX);

    Thread m_Thread;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    Mutex m_RunMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    // The first entries of the queue, those queued before the last step: only these may be taken,
    // so that what a frame queues is taken at the next step whatever the thread's timing.
    size_t m_Released = 0;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_IntegrationPending{nullptr};
    std::atomic<bool> m_RunMutexHeldByThread{false};
    std::atomic<bool> m_QuitRequested{false};
    std::atomic<bool> m_ThreadFinished{false};  // its loop is over; only the exit is left
    std::atomic<bool> m_WaitingForMainThread{false};
    WakeEvent m_WorkAvailable;                  // the idle loading thread looks at the queue again
    void* m_ScriptingDomain = nullptr;
};

PreloadManager& GetPreloadManager();
// Whether a loading queue exists and its thread is working (IsLoadingThreadWorking).
bool IsPreloadThreadWorking();
void DestroyPreloadManager();
