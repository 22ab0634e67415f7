#include "Runtime/Particles/ParticleSystemScheduler.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Frames shorter than this are skipped by the whole particle update.
constexpr float kMinFrameDeltaTime = 0.0001f;

struct ScheduledSystems
{
    dynamic_array<ParticleSystem*> systems{kMemParticles};
    JobScheduler* scheduler = nullptr;
    int groupA = -1;
    int groupB = -1;
    bool updateInFlight = false;

    ScheduledSystems() { systems.reserve(32); }
};

ScheduledSystems& Scheduled()
{
    static ScheduledSystems scheduled;
    return scheduled;
}

int32_t ParticleSystemUpdateJob(void* data)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    system.Update(system.jobDeltaTime, false, false, system.GetPlayState().raycastBudget);
    return 0;
}

void Submit(ScheduledSystems& s, int group, ParticleSystem& system)
{
    if (s.scheduler)
        s.scheduler->SubmitJob(group, &ParticleSystemUpdateJob, &system, nullptr);
    else
        ParticleSystemUpdateJob(&system);
}
}  // namespace

void AssignRaycastBudgets(RaycastBudgetRequest* requests, int count, int budget)
{
    int sharing = 0;
    for (int i = 0; i < count; ++i)
    {
        requests[i].budget = requests[i].shares ? 0 : requests[i].particleCount;
        sharing += requests[i].shares ? 1 : 0;
    }
    // Without a sharing system there is nothing to divide.
    if (sharing == 0)
        return;
    int remaining = std::max(budget, 0);
    const int share = remaining / sharing;
    for (int i = 0; i < count; ++i)
        if (requests[i].shares)
        {
            requests[i].budget = std::min(requests[i].particleCount, share);
            remaining = std::max(remaining - requests[i].budget, 0);
        }
    for (int i = 0; i < count; ++i)
        if (requests[i].shares)
        {
            const int more = std::min(requests[i].particleCount - requests[i].budget, remaining);
            requests[i].budget += more;
            remaining = std::max(remaining - more, 0);
        }
}

void ScheduleParticleSystem(ParticleSystem& system)
{
    if (system.scheduledIndex >= 0)
        return;
    ScheduledSystems& s = Scheduled();
    system.scheduledIndex = int(s.systems.size());
    s.systems.push_back(&system);
}

void UnscheduleParticleSystem(ParticleSystem& system)
{
    const int index = system.scheduledIndex;
    if (index < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = Scheduled().systems;
    ParticleSystem* last = systems.back();
    systems[size_t(index)] = last;
    last->scheduledIndex = index;
    systems.resize_uninitialized(systems.size() - 1);
    system.scheduledIndex = -1;
}

const dynamic_array<ParticleSystem*>& GetScheduledParticleSystems()
{
    return Scheduled().systems;
}

void ParticleSystemsBeginUpdate(JobScheduler* scheduler)
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    if (deltaTime < kMinFrameDeltaTime)
        return;
    ScheduledSystems& s = Scheduled();
    for (size_t i = 0; i < s.systems.size();)
    {
        ParticleSystem& system = *s.systems[i];
        Orvun::GameObject* gameObject = system.GetGameObject();
        if (!gameObject || !gameObject->IsActive())
        {
            // The last entry moves into this slot and is visited next.
            system.Unschedule();
            continue;
        }
        system.GetPlayState().updatingInJob = true;
        system.PreUpdate(deltaTime, false);
        ++i;
    }
    s.updateInFlight = true;

    // Only world collision raycasts, and it comes with the collision module (which hands its
    // systems to AssignRaycastBudgets): until then every budget is 0 and every job runs in group B.
    for (ParticleSystem* system : s.systems)
        system->GetPlayState().raycastBudget = 0;

    s.scheduler = scheduler;
    const int count = int(s.systems.size());
    if (scheduler)
    {
        s.groupA = scheduler->BeginGroup(0);
        s.groupB = scheduler->BeginGroup(count);
    }
    for (ParticleSystem* system : s.systems)
    {
        system->jobDeltaTime = deltaTime;
        Submit(s, system->GetPlayState().raycastBudget >= 1 ? s.groupA : s.groupB, *system);
    }
    if (scheduler)
    {
        scheduler->WaitForGroup(s.groupA);
        s.groupA = -1;
    }
}

void ParticleSystemsBeginUpdate()
{
    ParticleSystemsBeginUpdate(GetJobScheduler());
}

void SyncParticleSystemJobs()
{
    ScheduledSystems& s = Scheduled();
    if (!s.updateInFlight)
        return;
    if (s.scheduler && s.groupB >= 0)
        s.scheduler->WaitForGroup(s.groupB);
    s.groupB = -1;
    s.scheduler = nullptr;
    if (GetTimeManager().GetDeltaTime() >= kMinFrameDeltaTime)
    {
        s.updateInFlight = false;
        for (size_t i = 0; i < s.systems.size(); ++i)
            s.systems[i]->FinishUpdate();
    }
}

void ParticleSystemsEndUpdate()
{
    SyncParticleSystemJobs();
    // Collision messages come with the collision module.
    ScheduledSystems& s = Scheduled();
    for (size_t i = 0; i < s.systems.size();)
    {
        ParticleSystem& system = *s.systems[i];
        ParticleSystemPlayState& state = system.GetPlayState();
        if (system.GetParticles().array_size() == 0 && state.playing && state.emissionStopped)
        {
            state.playing = false;
            system.Unschedule();
            continue;
        }
        ++i;
    }
}
