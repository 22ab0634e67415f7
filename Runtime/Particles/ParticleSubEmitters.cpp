// Emission into sub-emitter targets: the slots of one update, the requests a job queues and their
// emission into the targets once the update finishes.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/TimeManager.h"

// Writes at most two accepted targets, packed from the front: if the first of two is refused, the
// second gets index 0. Slot building and the deferred flush both use this numbering, so its order
// must stay the same for both.
int ParticleSystem::CollectSubEmitterTargets(int kind, ParticleSystem* out[2]) const
{
    if (!m_SubModule.enabled)
        return 0;
    ParticleSystem* resolved[2];
    const int found = m_SubModule.GetEmitters(kind, resolved);
    int count = 0;
    for (int i = 0; i < found; ++i)
        if (m_SubModule.Accepts(*this, *resolved[i]))
            out[count++] = resolved[i];
    return count;
}

size_t ParticleSystem::BuildSubEmitterSlots()
{
    size_t total = 0;
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        std::vector<SubEmitterSlot>& slots = m_State.subEmitterSlots[kind];
        slots.clear();
        ParticleSystem* targets[2];
        const int count = CollectSubEmitterTargets(kind, targets);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& target = *targets[i];
            SubEmitterSlot slot;
            slot.emission = target.m_EmissionModule.GetData();
            if (kind == kSubEmitterBirth)
            {
                slot.startLifetime = target.m_InitialModule.startLifetime.scalar;
                slot.startDelay = target.m_Settings.startDelay;
                // A looping target gets the largest float as its duration, so that its emission
                // has no end within the parent particle's life.
                slot.duration = target.m_Settings.looping ? FLT_MAX : target.m_Settings.lengthInSec;
            }
            slot.target = &target;
            slots.push_back(slot);
            // A target emits only for its parent.
            target.m_State.emissionStopped = true;
            target.m_State.proceduralInvalid = true;
            target.m_State.isSubEmitter = true;
        }
        total += slots.size();
    }
    return total;
}

void ParticleSystem::EmitEventSubEmitters(int kind, const Vector3f& position, const Vector3f& velocity)
{
    // Over [0, 0.0001): in practice the bursts at time 0.
    const size_t count = m_State.subEmitterSlots[kind].size();
    for (size_t k = 0; k < count; ++k)
    {
        // A new spacing for each slot keeps one event's emission from carrying over into the next
        // event or target.
        ParticleEmitSpacing spacing;
        EmitSubEmitter(kind, int(k), position, velocity, spacing, 0.0f, 0.0001f, 0.0001f, 1.0f);
    }
}

void ParticleSystem::KillParticle(size_t i)
{
    // The emission must come before the removal, because it reads the position and both velocities
    // at index i.
    EmitEventSubEmitters(kSubEmitterDeath, m_Particles.position[i],
                         m_Particles.velocity[i] + m_Particles.animatedVelocity[i]);
    m_Particles.KillParticle(i);
}

void ParticleSystem::ReleaseSubEmitters()
{
    for (std::vector<SubEmitterSlot>& slots : m_State.subEmitterSlots)
        slots.clear();
    m_State.deferredEmissions.clear();
    // With a capacity of 0, requests made in a job are dropped until the capacity is set again.
    m_State.deferredCapacity = 0;
}

void ParticleSystem::EmitSubEmitter(int kind, int index, const Vector3f& position, const Vector3f& velocity,
                                    ParticleEmitSpacing& spacing, float t0, float t1, float step, float duration)
{
    const SubEmitterSlot& slot = m_State.subEmitterSlots[kind][size_t(index)];
    DeferredEmission request;
    request.position = position;
    request.velocity = velocity;
    // Requests travel in world space, since the target may simulate in a different space; a system
    // that moves with its transform converts here, and EmitDeferred converts back for the target.
    if (m_Settings.moveWithTransform)
    {
        request.position = m_State.localToWorld.MultiplyPoint3(position);
        request.velocity = m_State.localToWorld.MultiplyVector3(velocity);
    }
    EmissionCount(spacing, request.count, request.spread, slot.emission, request.velocity, t0, t1, step, duration);
    if (request.count == 0)
        return;
    request.spacing = spacing;
    request.kind = kind;
    request.index = index;
    request.stepTime = step;
    request.cycleTime = t0;
    request.age = 0.0f;
    // Outside a job the target receives the particles at once, in its pending buffer. Inside a job
    // the request is only queued, and it is dropped when the list is already at its capacity.
    if (!m_State.updatingInJob)
        return slot.target->EmitDeferred(request, true);
    // The list was sized in the pre-update; a job never grows it.
    if (m_State.deferredEmissions.size() < m_State.deferredCapacity)
        m_State.deferredEmissions.push_back(request);
}

void ParticleSystem::EmitDeferred(const DeferredEmission& request, bool intoPending)
{
    if (request.count < 1)
        return;
    const float speed = Magnitude(request.velocity);
    const Vector3f dir = speed > 0.00001f ? request.velocity / speed : Vector3f(0, 0, 0);
    const float d = std::fabs(dir.z);
    // Chooses an up vector that depends on the direction: motion along z gets y as up, and motion
    // along y gets z. If LookRotation fails, the identity is used.
    const Vector3f up = Vector3f(0, 1, 0) * d + Vector3f(0, 0, 1) * (1.0f - d);
    Quaternionf rotation;
    if (!LookRotation(dir, up, &rotation))
        rotation = Quaternionf(0, 0, 0, 1);
    Matrix4x4f emission;
    emission.SetTR(request.position, rotation);
    Vector3f velocity = request.velocity;
    // Brings both the emission matrix and the inherited velocity into the target's local space;
    // converting only one would make the particles start and move in different spaces.
    if (m_Settings.moveWithTransform)
    {
        Matrix4x4f local = m_State.worldToLocal;
        local *= emission;
        emission = local;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    const float duration = m_Settings.lengthInSec;
    // A looping target wraps the time into its own cycle: time 12 with a length of 5 becomes 2.
    const float cycleTime = m_Settings.looping ? std::fmod(request.cycleTime, duration) : request.cycleTime;
    ParticleBuffer& buffer = intoPending ? m_PendingParticles : m_Particles;
    const size_t old = buffer.array_size();
    const size_t cap = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    // The limit stops growth but never removes existing particles. With a limit of 100, 95 plus 10
    // gives 100, while a buffer already holding 120 stays at 120.
    buffer.array_resize(std::min(old + size_t(request.count), std::max(cap, old)));
    StartParticles(buffer, std::min(old, buffer.array_size()), emission, cycleTime, velocity, request.spacing,
                   request.stepTime, request.spread, 0);
    if (old == 0)
        Wake();
    const float fixed = GetTimeManager().GetFixedDeltaTime();
    // Pending particles are not stepped here. The check also keeps the loop below from running
    // forever, as a fixed step of 0 would never lower the age.
    if (!(fixed > 0.0001f) || intoPending)
        return;
    // Catches up in whole fixed steps: an age of 0.5 with a step of 0.2 runs two steps and leaves
    // the last 0.1 unsimulated. StepParticles starts at old, so particles that were there before
    // are not advanced again.
    for (float age = request.age; age >= fixed; age -= fixed)
        StepParticles(old, fixed);
}

void ParticleSystem::FlushDeferredEmissions()
{
    for (const DeferredEmission& request : m_State.deferredEmissions)
    {
        ParticleSystem* targets[2];
        const int count = CollectSubEmitterTargets(request.kind, targets);
        // The targets are collected again instead of taken from the slots, so a request whose
        // index no longer has a target is skipped.
        if (request.index < count)
            targets[request.index]->EmitDeferred(request, false);
    }
    m_State.deferredEmissions.clear();
}
