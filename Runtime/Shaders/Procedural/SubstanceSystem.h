#pragma once
// The one process-wide driver of procedural materials: it owns the kit context and the worker
// thread "OrvunSubstanceThread", moves materials through its queues (to link, pending input
// changes, rebuild requests, the one being computed, finished ones) and uploads finished pixels on
// the main thread in Integrate. Pixels reach the device only from Integrate.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Substance/SubstanceKit.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/PersistentManager.h"

class ProceduralMaterial;
class ProceduralTexture;
class SubstanceArchive;

struct SubstanceInputValue
{
    float value[4] = {0, 0, 0, 0};
    int textureInstanceID = 0;
};

struct SubstanceRequest
{
    ProceduralMaterial* material = nullptr;
    // A second value for one name replaces the first.
    std::map<std::string, SubstanceInputValue> inputs;
    std::map<ProceduralTexture*, Substance::OutputPixels> outputs;
};

// Bytes of a cache level: 0 128 MiB, 1 256 MiB, 2 512 MiB, 3 no limit (0), 4 and above 1 byte.
uint32_t CacheLevelBytes(int level);

class SubstanceSystem
{
public:
    // A context the kit refuses leaves the system without one: every material it is handed is
    // marked broken rather than computed.
    explicit SubstanceSystem(uint32_t contextVersion = Substance::kContextVersion);
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    Substance::Context* GetContext() const { return m_Context; }
    std::map<uint32_t, ProceduralTexture*>& GetOutputTextures() { return m_OutputTextures; }

    void QueueForGeneration(ProceduralMaterial* material);
    void QueueForLinking(ProceduralMaterial* material);
    void QueueWithBudgetReset(ProceduralMaterial* material);
    // Called under the input lock.
    void QueueInputValue(ProceduralMaterial* material, const std::string& name, const SubstanceInputValue& value);
    void RegisterAnimated(ProceduralMaterial* material);
    void ClearProcessingQueue();

    bool IsIdle();
    bool IsMaterialQueued(ProceduralMaterial* material);
    void WaitForMaterial(ProceduralMaterial* material);

    // The loading thread raises the stamp at the start of each level load; new materials take it.
    void BeginLoadStamp() { m_StampCounter.fetch_add(1, std::memory_order_relaxed); }
    int GetLoadStamp() const { return m_StampCounter.load(std::memory_order_relaxed); }
    bool IsLoadStampDone();
    void WaitForLoadStamp(LoadProgress* progress);

    // Main thread, first thing in every frame; time is what scripts read as Time.time. The cancel
    // flag empties the rebuild requests after the finished ones were uploaded.
    void Integrate(bool cancel, float time = 0.0f);

    // These may wait for the worker to finish a computation of the same linked package.
    void OnMaterialDestroyed(ProceduralMaterial* material);
    void OnTextureDestroyed(ProceduralTexture* texture);
    void OnArchiveDestroyed(SubstanceArchive* archive);

    // 1 core 0 at lowest priority, 2 half the cores, 3 all at normal priority; others all at lowest.
    void SetProcessorUsage(int usage);
    int GetProcessorUsage() const { return m_ProcessorUsage.load(std::memory_order_relaxed); }
    void SetMemoryBudget(ProceduralMaterial* material, bool working, bool raise);
    void SetWorkingBudget();
    // The core bytes a budget record gets for a usage on a device with the given processor count.
    static void FillCoreUsage(int usage, int processorCount, uint8_t cores[32]);

    // Worker, inside a computation: the running request's outputs become a copy of these.
    void CopyIntoCurrentOutputs(const std::map<ProceduralTexture*, Substance::OutputPixels>& outputs);

    // Requests the worker has finished since the system started, for the owner's checks.
    int GetComputedRequestCount() const { return m_ComputedRequests.load(std::memory_order_relaxed); }

private:
    static void* ThreadMain(void* system);
    void ProcessNext();
    void LinkWaitingMaterials();
    bool FindIn(std::list<std::unique_ptr<SubstanceRequest>>& list, ProceduralMaterial* material);
    // Removes the requests whose material the predicate takes; their pixel buffers are freed.
    template <class Predicate>
    static void DropRequests(std::list<std::unique_ptr<SubstanceRequest>>& list, Predicate predicate);
    // Takes the materials out of every list, after waiting while the worker computes one waitWhile takes.
    template <class Predicate, class WaitPredicate>
    void ForgetMaterials(Predicate uses, WaitPredicate waitWhile);

    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* pointer);
    static void OnOutputCompleted(Substance::Handle* handle, uint32_t outputIndex, void* userData);
    static void OnInputImageRequest(Substance::Handle* handle, void* userData, uint32_t inputIndex, void* reserved,
                                    Substance::TextureInput* request);
    static void OnRaiseBudget();
    static void OnUnused();

    Substance::Context* m_Context = nullptr;
    std::map<uint32_t, ProceduralTexture*> m_OutputTextures;
    std::atomic<int> m_StampCounter{0};
    std::list<std::unique_ptr<SubstanceRequest>> m_PendingInputs;
    std::list<std::unique_ptr<SubstanceRequest>> m_ProcessingQueue;
    std::list<std::unique_ptr<SubstanceRequest>> m_IntegrationQueue;
    std::vector<ProceduralMaterial*> m_MaterialsToLink;
    std::vector<ProceduralMaterial*> m_AnimatedMaterials;
    std::unique_ptr<SubstanceRequest> m_Current;
    ProceduralMaterial* m_WorkingBudgetMaterial = nullptr;
    std::atomic<ProceduralMaterial*> m_BudgetResetMaterial{nullptr};
    std::atomic<int> m_ProcessorUsage{0};
    std::atomic<bool> m_IsWaiting{false};
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_ComputedRequests{0};
    Mutex m_PendingInputsMutex;
    Mutex m_ProcessingQueueMutex;
    Mutex m_IntegrationQueueMutex;
    Mutex m_ToLinkMutex;
    Mutex m_CurrentMutex;
    Mutex m_WorkingBudgetMutex;
    Mutex m_AnimatedMutex;
    Mutex m_LinkPassMutex;
    Semaphore m_WakeSemaphore;
    Thread m_Thread;
};

// Sets a processor usage for its life and then restores the one before.
class ProcessorUsageScope
{
public:
    ProcessorUsageScope(SubstanceSystem& system, int usage) : m_System(system), m_Saved(system.GetProcessorUsage())
    {
        m_System.SetProcessorUsage(usage);
    }
    ~ProcessorUsageScope() { m_System.SetProcessorUsage(m_Saved); }
    ProcessorUsageScope(const ProcessorUsageScope&) = delete;
    ProcessorUsageScope& operator=(const ProcessorUsageScope&) = delete;

private:
    SubstanceSystem& m_System;
    int m_Saved;
};

// Null before the system is made (once graphics have started) and after it is gone.
SubstanceSystem* GetSubstanceSystem();
void CreateSubstanceSystem();
void DestroySubstanceSystem();
