/*
 * Advances the listed particle systems frame by frame, split between the main thread and worker
 * jobs. The begin step drops systems without an active game object, pre-updates the rest and
 * divides the raycast budget, which decides the job list a system joins. The sync collects the
 * jobs still running and finishes the systems; the end step syncs first, then sends collision
 * messages and retires systems that have run out. All steps share one static state, in which a
 * system's scheduledIndex mirrors its place in the list.
 */
#include "Runtime/Particles/ParticleSystemScheduler.h"

#include <algorithm>

#include "Runtime/Core/Jobs/JobBatches.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Frames shorter than this are skipped by the whole particle update.
constexpr float kMinFrameDeltaTime = 0.0001f;

// A system's update can take a few microseconds only, less than a job's dispatch.
constexpr int kMinSystemsPerJob = 4;

struct ScheduledSystems
{
    dynamic_array<ParticleSystem*> systems{kMemParticles};
    // This frame's systems that raycast, whose jobs end before the frame goes on, and the rest,
    // whose jobs end when the frame collects them.
    dynamic_array<ParticleSystem*> raycasting{kMemParticles};
    // Both lists live in the static state, not in locals, because jobs hold a pointer to their
    // list and this one is still read after the begin step has returned.
    dynamic_array<ParticleSystem*> others{kMemParticles};
    JobBatches raycastingJobs;
    JobBatches otherJobs;
    bool updateInFlight = false;

    ScheduledSystems() { systems.reserve(32); }
};

ScheduledSystems& Scheduled()
{
    static ScheduledSystems scheduled;
    return scheduled;
}

// Systems [first, first + count) of the list.
void UpdateSystems(void* list, int first, int count)
{
    // The job arguments carry only the list and a range, so the time step and the raycast budget
    // are read from each system, where the main thread stored them before submitting.
    ParticleSystem* const* systems = static_cast<const dynamic_array<ParticleSystem*>*>(list)->data();
    for (int i = first; i < first + count; ++i)
        systems[i]->Update(systems[i]->jobDeltaTime, false, false, systems[i]->GetPlayState().raycastBudget);
}

// Quality 2 raycasts in one frame of five.
constexpr int kSlowRaycastInterval = 4;

// Runs after the pre-updates, so the particle counts include merged pending particles but not
// those this frame's job will emit.
void AssignCollisionBudget(const dynamic_array<ParticleSystem*>& systems)
{
    dynamic_array<RaycastBudgetRequest> requests(kMemTempAlloc);
    // Parallel to requests: entry i here owns requests[i], which is how the budgets find their way
    // back.
    dynamic_array<ParticleSystem*> raycasting(kMemTempAlloc);
    for (ParticleSystem* system : systems)
    {
        ParticleSystemPlayState& state = system->GetPlayState();
        const CollisionModule& collision = system->GetCollisionModule();
        // Cleared first, so a system that makes no request below keeps 0 and lands in the list
        // without raycasts.
        state.raycastBudget = 0;
        // A changed quality restarts the countdown. Switching to 2 sets it to 4, so the system
        // waits through 4, 3, 2 and 1 and casts in the fifth frame; switching to another quality
        // sets 0 and casts at once.
        if (collision.quality != state.raycastQuality)
        {
            state.raycastQuality = collision.quality;
            state.raycastInterval = collision.quality == 2 ? kSlowRaycastInterval : 0;
            state.raycastCountdown = state.raycastInterval;
        }
        const Orvun::GameObject* gameObject = system->GetGameObject();
        if (gameObject && gameObject->IsActive() && collision.enabled && collision.type == 1 &&
            state.raycastCountdown == 0)
        {
            requests.push_back(RaycastBudgetRequest{int(system->GetParticles().array_size()), collision.quality >= 1, 0});
            raycasting.push_back(system);
        }
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the sharing systems get nothing, while quality 0 systems still get
    // their full particle count.
    const int budget = quality ? quality->GetCurrentQualitySetting().particleRaycastBudget : 0;
    AssignRaycastBudgets(requests.data(), int(requests.size()), budget);
    for (size_t i = 0; i < raycasting.size(); ++i)
        raycasting[i]->GetPlayState().raycastBudget = requests[i].budget;
    for (ParticleSystem* system : systems)
    {
        ParticleSystemPlayState& state = system->GetPlayState();
        // Counts down for inactive or non-colliding systems too, so the cadence depends on frames
        // passed, not on casts made.
        state.raycastCountdown = state.raycastCountdown == 0 ? state.raycastInterval : state.raycastCountdown - 1;
    }
}

// Null for an ID whose object is gone or of another class.
template <class T>
T* FindByID(int instanceID)
{
    return instanceID != 0 ? CheckedObjectCast<T>(Object::IDToPointer(instanceID)) : nullptr;
}

// One pair of messages per receiver of the system's readable events. A handler may destroy the
// system or any receiver, so both are looked up again by instance ID before each use.
void SendCollisionMessages(int systemID)
{
    int handled = 0;
    for (size_t i = 0;; ++i)
    {
        ParticleSystem* system = FindByID<ParticleSystem>(systemID);
        if (!system)
            return;
        const ParticleBuffer& particles = system->GetParticles();
        const dynamic_array<ParticleCollisionEvent>& events =
            particles.collisionEvents[1 - particles.currentCollisionEvents];
        if (i >= events.size())
            return;
        const int receiverID = events[i].receiverInstanceID;
        // Compares with the last handled receiver only, so events of one receiver must lie side by
        // side to give one pair: IDs 7, 7, 9 give two pairs.
        if (receiverID == handled)
            continue;
        Orvun::Component* receiver = FindByID<Orvun::Component>(receiverID);
        Orvun::GameObject* other = receiver ? receiver->GetGameObject() : nullptr;
        Orvun::GameObject* own = system->GetGameObject();
        if (!other || !own)
            continue;
        handled = receiverID;
        // Taken before the first message, since the pointer may dangle once a handler has run.
        const int otherID = other->GetInstanceID();
        MessageData toSystem = MessageData::FromObject(Orvun::GameObject::kClassID, other);
        own->SendMessage(kOnParticleCollisionMessage, toSystem);
        // The first handler may have destroyed either game object.
        system = FindByID<ParticleSystem>(systemID);
        other = FindByID<Orvun::GameObject>(otherID);
        // If the system itself is gone, the lookup at the top of the next pass ends the loop.
        if (!system || !other || !system->GetGameObject())
            continue;
        MessageData toReceiver = MessageData::FromObject(Orvun::GameObject::kClassID, system->GetGameObject());
        other->SendMessage(kOnParticleCollisionMessage, toReceiver);
    }
}
}  // namespace

// The first pass gives each sharing request an equal part, the second hands what is left to
// requests in array order. With budget 100 and counts 10, 50 and 80, the part is 33, giving 10, 33
// and 33; the remaining 24 become 17 and 7, ending at 10, 50 and 40.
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
    // Rounds down, to 0 when there are more sharers than budget; the second pass then serves the
    // earliest requests first.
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
    // A non-negative index marks a listed system, so scheduling twice adds no second entry.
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
    // Must come last: when the system is itself the last entry, the lines above have just written
    // its old index back.
    system.scheduledIndex = -1;
}

// This is the live list, so scheduling or unscheduling during a walk over it changes the entries
// under the caller.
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
        // Set before the pre-update, which reserves the job's memory only when it finds this flag.
        system.GetPlayState().updatingInJob = true;
        system.PreUpdate(deltaTime, false);
        ++i;
    }
    s.updateInFlight = true;

    AssignCollisionBudget(s.systems);

    s.raycasting.resize_uninitialized(0);
    s.others.resize_uninitialized(0);
    for (ParticleSystem* system : s.systems)
    {
        system->jobDeltaTime = deltaTime;
        (system->GetPlayState().raycastBudget >= 1 ? s.raycasting : s.others).push_back(system);
    }
    s.raycastingJobs.Submit(scheduler, int(s.raycasting.size()), kMinSystemsPerJob, &UpdateSystems, &s.raycasting);
    s.otherJobs.Submit(scheduler, int(s.others.size()), kMinSystemsPerJob, &UpdateSystems, &s.others);
    s.raycastingJobs.Wait();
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
    s.otherJobs.Wait();
    if (GetTimeManager().GetDeltaTime() >= kMinFrameDeltaTime)
    {
        s.updateInFlight = false;
        // The size is read anew each pass, so a system appended while another finishes is reached
        // as well.
        for (size_t i = 0; i < s.systems.size(); ++i)
            s.systems[i]->FinishUpdate();
    }
}

void ParticleSystemsEndUpdate()
{
    SyncParticleSystemJobs();
    ScheduledSystems& s = Scheduled();
    // Handlers may change the list, so the systems to tell are taken first.
    dynamic_array<int> messaging(kMemTempAlloc);
    for (ParticleSystem* system : s.systems)
    {
        const Orvun::GameObject* gameObject = system->GetGameObject();
        if (!gameObject || !gameObject->IsActive() || !system->GetCollisionModule().collisionMessages)
            continue;
        // Makes the events of the update just finished the readable ones, for all systems before
        // any handler runs.
        system->GetParticles().SwapCollisionEvents();
        messaging.push_back(system->GetInstanceID());
    }
    for (int systemID : messaging)
        SendCollisionMessages(systemID);
    for (size_t i = 0; i < s.systems.size();)
    {
        ParticleSystem& system = *s.systems[i];
        ParticleSystemPlayState& state = system.GetPlayState();
        // The sync has already merged pending particles, so an empty buffer here means none are
        // waiting to join.
        if (system.GetParticles().array_size() == 0 && state.playing && state.emissionStopped)
        {
            state.playing = false;
            system.Unschedule();
            continue;
        }
        ++i;
    }
}
