#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"

namespace
{
using namespace Substance;

SubstanceSystem* s_System = nullptr;
// The kit's raise callback carries no user data: the worker knows its own system.
thread_local SubstanceSystem* t_WorkerSystem = nullptr;

constexpr int kRequestsPerWakeUp = 40;

void FreeOutputs(SubstanceRequest& request)
{
    for (auto& entry : request.outputs)
        FreeWithLabel(entry.second.pixels, kMemSubstance);
    request.outputs.clear();
}

bool Contains(const std::vector<ProceduralMaterial*>& materials, ProceduralMaterial* material)
{
    return std::find(materials.begin(), materials.end(), material) != materials.end();
}
}

uint32_t CacheLevelBytes(int level)
{
    switch (level)
    {
    case 0: return 134217728u;
    case 1: return 268435456u;
    case 2: return 536870912u;
    case 3: return 0u;
    default: return 1u;
    }
}

SubstanceSystem* GetSubstanceSystem()
{
    return s_System;
}

void CreateSubstanceSystem()
{
    if (!s_System)
        s_System = new SubstanceSystem();
}

void DestroySubstanceSystem()
{
    delete s_System;
    s_System = nullptr;
}

SubstanceSystem::SubstanceSystem(uint32_t contextVersion)
{
    int result = ContextInit(&m_Context, this, contextVersion, 0);
    if (result != kOK)
    {
        ErrorString(FormatString("Could not start the procedural-material kit (error %d): procedural materials will not "
                                 "be generated",
                                 result));
        m_Context = nullptr;
    }
    else
    {
        ContextSetCallback(m_Context, kCallbackMalloc, reinterpret_cast<void*>(&OnMalloc));
        ContextSetCallback(m_Context, kCallbackFree, reinterpret_cast<void*>(&OnFree));
        ContextSetCallback(m_Context, kCallbackInputImage, reinterpret_cast<void*>(&OnInputImageRequest));
        ContextSetCallback(m_Context, kCallbackUnused, reinterpret_cast<void*>(&OnUnused));
        ContextSetCallback(m_Context, kCallbackRaiseBudget, reinterpret_cast<void*>(&OnRaiseBudget));
        ContextSetCallback(m_Context, kCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutputCompleted));
    }
    m_Thread.SetName("OrvunSubstanceThread");
    m_Thread.Run(&ThreadMain, this);
    SetProcessorUsage(1);
}

SubstanceSystem::~SubstanceSystem()
{
    m_Quit.store(true);
    m_WakeSemaphore.Signal();
    m_Thread.WaitForExit();
    for (auto* list : {&m_PendingInputs, &m_ProcessingQueue, &m_IntegrationQueue})
        DropRequests(*list, [](ProceduralMaterial*) { return true; });
    if (m_Context)
        ContextRelease(m_Context);
}

void* SubstanceSystem::ThreadMain(void* argument)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(argument);
    t_WorkerSystem = &system;
    while (!system.m_Quit.load())
    {
        system.m_WakeSemaphore.WaitForSignal();
        system.m_WakeSemaphore.Reset();
        // A fixed count per wake-up: each call returns at once once the queue is empty.
        for (int i = 0; i < kRequestsPerWakeUp && !system.m_Quit.load(); ++i)
            system.ProcessNext();
    }
    return nullptr;
}

void SubstanceSystem::ProcessNext()
{
    LinkWaitingMaterials();
    {
        Mutex::AutoLock queueLock(m_ProcessingQueueMutex);
        if (m_ProcessingQueue.empty())
            return;
        Mutex::AutoLock currentLock(m_CurrentMutex);
        m_Current = std::move(m_ProcessingQueue.front());
        m_ProcessingQueue.pop_front();
    }
    ProceduralMaterial* material = m_Current->material;
    for (const auto& entry : m_Current->inputs)
        material->SetInputValue(entry.first, entry.second.value, entry.second.textureInstanceID);
    ProceduralMaterial* resetMaterial = material;
    if (m_BudgetResetMaterial.compare_exchange_strong(resetMaterial, nullptr))
        SetMemoryBudget(material, false, false);
    m_OutputTextures.clear();
    bool integrate = material->ComputeOutputs(m_Current->outputs);
    Mutex::AutoLock currentLock(m_CurrentMutex);
    if (integrate)
    {
        Mutex::AutoLock integrationLock(m_IntegrationQueueMutex);
        m_IntegrationQueue.push_back(std::move(m_Current));
    }
    m_Current.reset();
    m_ComputedRequests.fetch_add(1, std::memory_order_relaxed);
}

void SubstanceSystem::LinkWaitingMaterials()
{
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        if (m_MaterialsToLink.empty())
            return;
    }
    Mutex::AutoLock passLock(m_LinkPassMutex);
    std::vector<ProceduralMaterial*> batch;
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        batch = m_MaterialsToLink;
    }
    if (m_Context)
        PackSubstances(m_Context, batch);
    for (ProceduralMaterial* material : batch)
    {
        if (!m_Context)
            material->MarkBroken("the procedural-material kit did not start");
        if (!material->IsBroken() &&
            (material->HasFlag(kProceduralGenerationRequested) || !IsWorldPlaying() ||
             material->GetLoadingBehavior() != kProceduralLoadNothing))
        {
            QueueForGeneration(material);
            m_BudgetResetMaterial.store(material);
        }
        Mutex::AutoLock lock(m_ToLinkMutex);
        auto found = std::find(m_MaterialsToLink.begin(), m_MaterialsToLink.end(), material);
        if (found != m_MaterialsToLink.end())
            m_MaterialsToLink.erase(found);
    }
}

void SubstanceSystem::Integrate(bool cancel, float time)
{
    if (!IsIdle())
        m_WakeSemaphore.Signal();
    {
        // Input changes no rebuild request claimed by now are dropped.
        Mutex::AutoLock lock(m_PendingInputsMutex);
        while (!m_PendingInputs.empty())
            m_PendingInputs.pop_back();
    }
    if (!m_IsWaiting.load() && !cancel)
    {
        Mutex::AutoLock lock(m_AnimatedMutex);
        for (ProceduralMaterial* material : std::vector<ProceduralMaterial*>(m_AnimatedMaterials))
            material->UpdateAnimation(time);
    }
    for (int i = 0; i < kRequestsPerWakeUp; ++i)
    {
        std::unique_ptr<SubstanceRequest> request;
        {
            Mutex::AutoLock lock(m_IntegrationQueueMutex);
            if (m_IntegrationQueue.empty())
                break;
            request = std::move(m_IntegrationQueue.front());
            m_IntegrationQueue.pop_front();
        }
        for (auto& entry : request->outputs)
            if (entry.second.pixels)
                entry.first->UploadGeneratedPixels(entry.second);
        FreeOutputs(*request);
    }
    if (cancel)
        ClearProcessingQueue();
}

bool SubstanceSystem::FindIn(std::list<std::unique_ptr<SubstanceRequest>>& list, ProceduralMaterial* material)
{
    for (const auto& request : list)
        if (request->material == material)
            return true;
    return false;
}

template <class Predicate>
void SubstanceSystem::DropRequests(std::list<std::unique_ptr<SubstanceRequest>>& list, Predicate predicate)
{
    for (auto it = list.begin(); it != list.end();)
    {
        if (predicate((*it)->material))
        {
            FreeOutputs(**it);
            it = list.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SubstanceSystem::QueueInputValue(ProceduralMaterial* material, const std::string& name,
                                      const SubstanceInputValue& value)
{
    if (material->IsBroken())
        return;
    if (!material->GetKitHandle())
    {
        material->SetInputValue(name, value.value, value.textureInstanceID);
        return;
    }
    auto store = [&](std::list<std::unique_ptr<SubstanceRequest>>& list) {
        for (auto& request : list)
        {
            if (request->material == material)
            {
                request->inputs[name] = value;
                return true;
            }
        }
        return false;
    };
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        if (store(m_ProcessingQueue))
            return;
    }
    {
        Mutex::AutoLock lock(m_PendingInputsMutex);
        if (store(m_PendingInputs))
            return;
    }
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        if (Contains(m_MaterialsToLink, material))
        {
            material->SetInputValue(name, value.value, value.textureInstanceID);
            return;
        }
    }
    auto request = std::make_unique<SubstanceRequest>();
    request->material = material;
    request->inputs[name] = value;
    Mutex::AutoLock lock(m_PendingInputsMutex);
    m_PendingInputs.push_back(std::move(request));
}

void SubstanceSystem::QueueForGeneration(ProceduralMaterial* material)
{
    if (material->IsBroken())
        return;
    if (!material->GetKitHandle())
    {
        if (IsWorldPlaying() && material->GetLoadingBehavior() == kProceduralLoadNothing)
            material->SetFlag(kProceduralGenerationRequested, true);
        QueueForLinking(material);
        return;
    }
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        if (FindIn(m_ProcessingQueue, material))
            return;
    }
    {
        Mutex::AutoLock pendingLock(m_PendingInputsMutex);
        for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end(); ++it)
        {
            if ((*it)->material != material)
                continue;
            Mutex::AutoLock queueLock(m_ProcessingQueueMutex);
            m_ProcessingQueue.push_back(std::move(*it));
            m_PendingInputs.erase(it);
            return;
        }
    }
    auto request = std::make_unique<SubstanceRequest>();
    request->material = material;
    Mutex::AutoLock lock(m_ProcessingQueueMutex);
    m_ProcessingQueue.push_back(std::move(request));
}

void SubstanceSystem::QueueForLinking(ProceduralMaterial* material)
{
    if (material->IsBroken() || material->GetKitHandle())
        return;
    if (!m_Context)
    {
        material->MarkBroken("the procedural-material kit did not start");
        return;
    }
    {
        // The input lock first, as the setters take it before the system's locks.
        std::lock_guard<std::recursive_mutex> inputLock(ProceduralInputLock());
        Mutex::AutoLock lock(m_PendingInputsMutex);
        for (auto it = m_PendingInputs.begin(); it != m_PendingInputs.end(); ++it)
        {
            if ((*it)->material != material)
                continue;
            for (const auto& entry : (*it)->inputs)
                material->SetInputValue(entry.first, entry.second.value, entry.second.textureInstanceID);
            m_PendingInputs.erase(it);
            break;
        }
    }
    Mutex::AutoLock lock(m_ToLinkMutex);
    if (!Contains(m_MaterialsToLink, material))
        m_MaterialsToLink.push_back(material);
}

void SubstanceSystem::QueueWithBudgetReset(ProceduralMaterial* material)
{
    m_BudgetResetMaterial.store(material);
    QueueForGeneration(material);
}

void SubstanceSystem::RegisterAnimated(ProceduralMaterial* material)
{
    if (material->HasFlag(kProceduralAnimated) && !Contains(m_AnimatedMaterials, material))
        m_AnimatedMaterials.push_back(material);
}

void SubstanceSystem::ClearProcessingQueue()
{
    Mutex::AutoLock lock(m_ProcessingQueueMutex);
    DropRequests(m_ProcessingQueue, [](ProceduralMaterial*) { return true; });
}

bool SubstanceSystem::IsIdle()
{
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        if (!m_MaterialsToLink.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_PendingInputsMutex);
        if (!m_PendingInputs.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        if (!m_ProcessingQueue.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_IntegrationQueueMutex);
        if (!m_IntegrationQueue.empty())
            return false;
    }
    Mutex::AutoLock lock(m_CurrentMutex);
    return !m_Current;
}

bool SubstanceSystem::IsMaterialQueued(ProceduralMaterial* material)
{
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        if (Contains(m_MaterialsToLink, material))
            return true;
    }
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        if (FindIn(m_ProcessingQueue, material))
            return true;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_Current && m_Current->material == material)
            return true;
    }
    Mutex::AutoLock lock(m_IntegrationQueueMutex);
    return FindIn(m_IntegrationQueue, material);
}

void SubstanceSystem::WaitForMaterial(ProceduralMaterial* material)
{
    // A material destroyed or broken meanwhile is never finished: the wait ends instead of hanging.
    const int instanceID = material->GetInstanceID();
    const std::string name = material->GetName();
    const bool brokenBefore = material->IsBroken();
    auto alive = [&] { return Object::IDToPointer(instanceID) == material; };
    m_IsWaiting.store(true);
    while (alive() && !material->IsBroken() && IsMaterialQueued(material))
    {
        if (Thread::CurrentThreadIsMainThread())
            Integrate(false);
        Thread::Sleep(0.001);
    }
    m_IsWaiting.store(false);
    if (!alive())
        ErrorString(FormatString("ProceduralMaterial '%s' was destroyed while its textures were rebuilt; the wait "
                                 "for them ends without them.",
                                 name.c_str()));
    else if (material->IsBroken() && !brokenBefore)
        ErrorStringObject(FormatString("ProceduralMaterial '%s' broke while its textures were rebuilt; the wait for "
                                       "them ends without them.",
                                       name.c_str()),
                          instanceID);
}

bool SubstanceSystem::IsLoadStampDone()
{
    const int stamp = GetLoadStamp();
    auto carries = [stamp](ProceduralMaterial* material) { return material->GetSystemStamp() == stamp; };
    auto listCarries = [&](std::list<std::unique_ptr<SubstanceRequest>>& list) {
        for (const auto& request : list)
            if (carries(request->material))
                return true;
        return false;
    };
    {
        Mutex::AutoLock lock(m_ToLinkMutex);
        for (ProceduralMaterial* material : m_MaterialsToLink)
            if (carries(material))
                return false;
    }
    {
        Mutex::AutoLock lock(m_PendingInputsMutex);
        if (listCarries(m_PendingInputs))
            return false;
    }
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        if (listCarries(m_ProcessingQueue))
            return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_Current && carries(m_Current->material))
            return false;
    }
    Mutex::AutoLock lock(m_IntegrationQueueMutex);
    return !listCarries(m_IntegrationQueue);
}

void SubstanceSystem::WaitForLoadStamp(LoadProgress* progress)
{
    m_IsWaiting.store(true);
    auto toLink = [this] {
        Mutex::AutoLock lock(m_ToLinkMutex);
        return m_MaterialsToLink.size();
    };
    size_t count = toLink();
    if (progress)
        progress->total += int(count);
    while (!IsLoadStampDone())
    {
        if (Thread::CurrentThreadIsMainThread())
            Integrate(false);
        if (progress)
        {
            size_t now = toLink();
            progress->Advance(int(count) - int(now));
            count = now;
        }
        Thread::Sleep(0.001);
    }
    m_IsWaiting.store(false);
}

template <class Predicate, class WaitPredicate>
void SubstanceSystem::ForgetMaterials(Predicate uses, WaitPredicate waitWhile)
{
    {
        Mutex::AutoLock animatedLock(m_AnimatedMutex);
        m_AnimatedMaterials.erase(std::remove_if(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), uses),
                                  m_AnimatedMaterials.end());
        Mutex::AutoLock passLock(m_LinkPassMutex);
        Mutex::AutoLock toLinkLock(m_ToLinkMutex);
        m_MaterialsToLink.erase(std::remove_if(m_MaterialsToLink.begin(), m_MaterialsToLink.end(), uses),
                                m_MaterialsToLink.end());
    }
    {
        Mutex::AutoLock lock(m_ProcessingQueueMutex);
        DropRequests(m_ProcessingQueue, uses);
    }
    {
        Mutex::AutoLock lock(m_PendingInputsMutex);
        DropRequests(m_PendingInputs, uses);
    }
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            if (!m_Current || !waitWhile(m_Current->material))
                break;
        }
        Thread::Sleep(0.001);
    }
    {
        Mutex::AutoLock lock(m_IntegrationQueueMutex);
        DropRequests(m_IntegrationQueue, uses);
    }
    Mutex::AutoLock lock(m_WorkingBudgetMutex);
    if (m_WorkingBudgetMaterial && uses(m_WorkingBudgetMaterial))
        m_WorkingBudgetMaterial = nullptr;
    ProceduralMaterial* reset = m_BudgetResetMaterial.load();
    if (reset && uses(reset))
        m_BudgetResetMaterial.compare_exchange_strong(reset, nullptr);
}

void SubstanceSystem::OnMaterialDestroyed(ProceduralMaterial* material)
{
    // The worker may be computing another material of the same linked package: the package goes
    // with its last user, so the wait covers every material sharing it.
    LinkedSubstancePackage* package = material->GetLinkedPackage();
    ForgetMaterials([material](ProceduralMaterial* other) { return other == material; },
                    [material, package](ProceduralMaterial* other) {
                        return other == material || (package && other->GetLinkedPackage() == package);
                    });
}

void SubstanceSystem::OnTextureDestroyed(ProceduralTexture* texture)
{
    if (ProceduralMaterial* material = texture->GetProceduralMaterial())
        OnMaterialDestroyed(material);
}

void SubstanceSystem::OnArchiveDestroyed(SubstanceArchive* archive)
{
    auto uses = [archive](ProceduralMaterial* material) { return material->GetArchive() == archive; };
    ForgetMaterials(uses, uses);
}

void SubstanceSystem::FillCoreUsage(int usage, int processorCount, uint8_t cores[32])
{
    int half = std::max(1, processorCount / 2);
    for (int core = 0; core < 32; ++core)
    {
        bool use = true;
        if (usage == 1)
            use = core == 0;
        else if (usage == 2)
            use = core < half;
        cores[core] = use ? 9 : 1;
    }
}

void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage.store(usage);
    m_Thread.SetPriority(usage == 2 || usage == 3 ? Thread::kNormalPriority : Thread::kLowPriority);
}

void SubstanceSystem::SetMemoryBudget(ProceduralMaterial* material, bool working, bool raise)
{
    Handle* handle = material->GetKitHandle();
    if (!handle)
        return;
    LinkedSubstancePackage& package = *material->GetLinkedPackage();
    BudgetRecord record = {};
    FillCoreUsage(GetProcessorUsage(), int(sysconf(_SC_NPROCESSORS_ONLN)), record.coreUsage);
    if (raise)
        ++package.workingCacheLevel;
    if (working)
    {
        uint32_t bytes = CacheLevelBytes(package.workingCacheLevel);
        record.memoryBudget = bytes == 1 ? CacheLevelBytes(0) : bytes;
    }
    else
    {
        record.memoryBudget = CacheLevelBytes(package.requestedCacheLevel);
    }
    if (HandleSetBudget(handle, 0, &record, nullptr, 0) != kOK)
        ErrorStringObject("Failed to set substance memory budget", material->GetInstanceID());
    if (!raise && HandleStart(handle, 0) != kOK)
        ErrorStringObject("Failed to update substance memory budget", material->GetInstanceID());
}

void SubstanceSystem::SetWorkingBudget()
{
    Mutex::AutoLock lock(m_WorkingBudgetMutex);
    ProceduralMaterial* current = m_Current->material;
    if (m_WorkingBudgetMaterial && m_WorkingBudgetMaterial->GetKitHandle() != current->GetKitHandle())
        SetMemoryBudget(m_WorkingBudgetMaterial, false, false);
    m_WorkingBudgetMaterial = current;
    SetMemoryBudget(current, true, false);
}

void SubstanceSystem::CopyIntoCurrentOutputs(const std::map<ProceduralTexture*, OutputPixels>& outputs)
{
    FreeOutputs(*m_Current);
    m_Current->outputs = outputs;
}

void* SubstanceSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory =
        AllocateWithOptions(size, alignment, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (!memory)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void* pointer)
{
    FreeWithLabel(pointer, kMemSubstance);
}

void SubstanceSystem::OnOutputCompleted(Handle* handle, uint32_t outputIndex, void* userData)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    OutputDesc desc;
    if (HandleGetOutputDesc(handle, outputIndex, &desc) != kOK)
        return;
    auto found = system.m_OutputTextures.find(desc.identifier);
    if (found == system.m_OutputTextures.end())
        return;
    ProceduralTexture* texture = found->second;
    OutputPixels& entry = system.m_Current->outputs[texture];
    // A second completion of one output replaces the first.
    FreeWithLabel(entry.pixels, kMemSubstance);
    entry = {};
    if (HandleGetOutputs(handle, kOutputsByIdentifier, texture->GetLinkedOutputID(), 1, &entry) != kOK)
        ErrorStringObject("Failed to retrieve substance texture data", system.m_Current->material->GetInstanceID());
}

void SubstanceSystem::OnInputImageRequest(Handle*, void* userData, uint32_t inputIndex, void*, TextureInput* request)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    system.m_Current->material->ApplyTextureInput(inputIndex, *request);
}

void SubstanceSystem::OnRaiseBudget()
{
    SubstanceSystem* system = t_WorkerSystem;
    if (!system || !system->m_Current)
        return;
    ProceduralMaterial* material = system->m_Current->material;
    if (material->GetLinkedPackage() && material->GetLinkedPackage()->workingCacheLevel != 3)
        system->SetMemoryBudget(material, true, true);
}

void SubstanceSystem::OnUnused()
{
}
