#pragma once
// The systems updated every frame and their worker jobs. Begin pre-updates every scheduled system
// on the main thread and starts one job per system: jobs of systems that raycast this frame run in
// group A, which begin waits for (physics must not step while they cast), all others in group B,
// which runs on while the main thread goes on and is waited for by the sync. The list, the groups
// and the in-flight flag change on the main thread only; jobs take no locks.

#include "Runtime/Core/Containers/DynamicArray.h"

class JobScheduler;
class ParticleSystem;

// With the given scheduler, or without one every job runs on the calling thread.
void ParticleSystemsBeginUpdate(JobScheduler* scheduler);
// With the process's scheduler.
void ParticleSystemsBeginUpdate();
// Syncs, then retires every system whose emission stopped and whose particles are all gone.
void ParticleSystemsEndUpdate();
// Waits for group B and finishes every scheduled system; nothing without jobs in flight.
void SyncParticleSystemJobs();

void ScheduleParticleSystem(ParticleSystem& system);
// The last entry takes the freed slot.
void UnscheduleParticleSystem(ParticleSystem& system);
const dynamic_array<ParticleSystem*>& GetScheduledParticleSystems();

// One system's claim on the world-collision raycasts of a frame.
struct RaycastBudgetRequest
{
    int particleCount;
    // Quality 0 raycasts every particle; others share the quality level's budget.
    bool shares;
    int budget;
};
// Every budget starts at 0; the sharing requests split budget in two passes, each at most its
// particle count.
void AssignRaycastBudgets(RaycastBudgetRequest* requests, int count, int budget);
