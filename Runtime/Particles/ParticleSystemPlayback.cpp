// Playing, stopping, pausing, clearing, fast-forwarding and culling a system. Main thread, with
// no job of the system in flight.

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// A system without a game object counts as inactive, so Play and Wake leave it alone.
bool IsActiveSystem(const ParticleSystem& system)
{
    const Orvun::GameObject* gameObject = system.GetGameObject();
    return gameObject && gameObject->IsActive();
}
}  // namespace

void ParticleSystem::Play(bool allowPrewarm)
{
    if (!IsActiveSystem(*this) || m_State.isSubEmitter)
        return;
    m_State.emissionStopped = false;
    m_State.playing = true;
    // Only a stopped system starts over. After Pause, stopped is false, so Play goes on with the
    // cycle time, spacing and particles it finds.
    if (m_State.stopped)
    {
        // Prewarm runs Simulate, which calls Play again; allowPrewarm being false in that inner
        // call ends the recursion.
        if (!m_Settings.prewarm)
            m_State.delayRemaining = m_Settings.startDelay;
        else if (allowPrewarm)
            Prewarm();
        // The prewarm's simulation leaves the system paused.
        m_State.playing = true;
        m_State.cycleTime = 0.0f;
        m_State.cycleCount = 0;
        m_State.pendingTime = 0.0f;
        m_State.emitSpacing = ParticleEmitSpacing();
        m_State.proceduralInvalid = false;
    }
    // Played while still unseen, the system is suspended again with a new cull time instead of
    // being scheduled.
    if (m_State.culled && CanCull())
    {
        Cull();
        return;
    }
    ScheduleParticleSystem(*this);
}

// Playing stays set and the system stays scheduled, so live particles can finish. A Clear after
// this finds emissionStopped and ends playback.
void ParticleSystem::Stop()
{
    m_State.stopped = true;
    m_State.emissionStopped = true;
}

void ParticleSystem::Pause()
{
    m_State.playing = false;
    // With stopped false, IsAlive still reports a paused system as alive.
    m_State.stopped = false;
    Unschedule();
}

void ParticleSystem::Clear(bool finish)
{
    m_Particles.array_resize(0);
    m_PendingParticles.array_resize(0);
    // The closed-form path rebuilds particles from these records, so records left behind would
    // bring the cleared particles back.
    m_State.proceduralEmissions.clear();
    if (m_State.emissionStopped)
    {
        m_State.playing = false;
        Unschedule();
    }
    if (finish)
    {
        UpdateBounds();
        FinishUpdate();
    }
}

bool ParticleSystem::IsAlive() const
{
    if (m_State.playing)
        return true;
    if (!m_State.stopped)
        return true;
    return m_Particles.array_size() != 0;
}

void ParticleSystem::Prewarm()
{
    // A time of 0 still simulates: with prewarm set, ComputeFastForward starts one longest
    // lifetime before time 0, so the first frame shows a filled effect.
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f, true);
}

void ParticleSystem::Simulate(float time, bool restart)
{
    if (!std::isfinite(time))
    {
        ErrorStringObject("Particle system '" + std::string(GetName()) + "' cannot simulate a time of " +
                              std::to_string(time) + " seconds; the time must be a finite number.",
                          GetInstanceID());
        return;
    }
    if (restart)
    {
        m_InitialModule.ResetSeed(m_Settings);
        m_ShapeModule.ResetSeed(m_Settings);
        // Both flags must be set before the two calls: emissionStopped makes Clear end playback,
        // and stopped makes Play reset the cycle.
        m_State.stopped = m_State.emissionStopped = true;
        Clear(true);
        Play(false);
        // The delay is used up first. A delay of 2 with a time of 5 leaves 3 seconds to simulate;
        // with a time of 0.5 it leaves a delay of 1.5 and a time of 0.
        if (m_State.delayRemaining > 0.0f)
        {
            const float delay = m_State.delayRemaining;
            m_State.delayRemaining = std::max(0.0f, delay - time);
            time = delay < time ? time - delay : 0.0f;
        }
        float length = 0.0f;
        if (ComputeFastForward(time, length))
            UpdateNow(length, true, CanCull(), 0);
        else
        {
            // Nothing would be alive at the time: left stopped and empty, not paused.
            m_State.stopped = m_State.emissionStopped = true;
            Clear(true);
            m_State.playing = false;
            Unschedule();
            return;
        }
    }
    else
    {
        m_State.playing = true;
        UpdateNow(time, true, false, 0);
    }
    m_State.playing = m_State.stopped = false;
    Unschedule();
}

// Simulates only the stretch whose particles can still be alive at the given time, and works out
// the cycle time and emission spacing at its start. With a fixed step of 0.5, a longest life of 3,
// a duration of 5 and a time of 10.25 without prewarm, f is 0.25, length 3.25 and start 7, so the
// cycle time is 2.
bool ParticleSystem::ComputeFastForward(float time, float& length)
{
    const float fixed = GetTimeManager().GetFixedDeltaTime();
    const float duration = m_Settings.lengthInSec;
    const std::pair<float, float> lifetimes = m_InitialModule.startLifetime.GetRange();
    // A negative scalar gives the range's ends in either order.
    const float lifeMax = std::max(lifetimes.first, lifetimes.second);
    if (!m_Settings.looping && time > lifeMax + duration)
        return false;
    const float L = std::max(lifeMax, LongestSubEmitterLifetime(lifeMax));
    const float f = std::fmod(time, fixed);
    length = L + f;
    float start = time - L - f;
    float span;
    bool forward = true;
    if (!m_Settings.prewarm)
    {
        // Without prewarm nothing ran before time 0. A time of 2 with a longest life of 3 gives a
        // start of -1, which is raised to 0, and a length of 2.
        length = std::min(time, L + f);
        start = std::max(0.0f, start);
        span = start;
    }
    else
    {
        // Prewarm may start before time 0, and whole durations are added until the start is a
        // valid cycle position. A time of 0 with a life of 3 and a duration of 5 starts at -3,
        // which becomes 2; 3 seconds later the cycle ends exactly at 5.
        span = std::fabs(start);
        forward = start >= 0.0f;
        while (start < 0.0f)
        {
            // Past float precision the sum stops moving; the check below then refuses.
            const float next = start + duration;
            if (next == start)
                break;
            start = next;
        }
    }
    m_State.cycleTime = std::fmod(start, duration);
    // A fixed step too small to change the float at either end would keep the loop below from
    // advancing.
    if (!(start + fixed > start) || !((start + span) + fixed > start + span))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely "
                          "a too large value.",
                          GetInstanceID());
        return false;
    }
    ParticleEmitSpacing spacing;
    const Vector3f still(0, 0, 0);
    bool stepped = false;
    // The counts are dropped; only the fractional remainder they leave in the spacing is wanted.
    // The small tolerance keeps rounding from adding a step at the end.
    for (float c = start; c + 0.0001f < start + span; c += fixed)
    {
        int count = 0, spread = 0;
        EmissionCount(spacing, count, spread, m_EmissionModule.GetData(), still, std::fmod(c, duration),
                      std::fmod(c + fixed, duration), fixed, duration);
        stepped = true;
    }
    float remainder = stepped ? spacing.remainder : 0.0f;
    if (!forward)
        remainder = 1.0f - remainder;
    m_State.emitSpacing.remainder = remainder + 0.0001f;
    return true;
}

// The chains below each system, worked out once per search: a system reached again through
// another path reuses its result, so the search is linear in the systems and their slots.
struct ParticleSystem::SubEmitterChains
{
    // Holds finished results, while walking holds the systems on the path being followed.
    std::unordered_map<const ParticleSystem*, float> longest;
    std::unordered_set<const ParticleSystem*> walking;
};

float ParticleSystem::LongestSubEmitterLifetime(float parentLife) const
{
    SubEmitterChains chains;
    // A parent life of 2 with a target of life 3, which itself has a target of life 1, gives 2 +
    // (3 + 1) = 6. Without targets the sum is -infinity and becomes 0.
    return std::max(0.0f, parentLife + LongestChainBelow(chains));
}

float ParticleSystem::LongestChainBelow(SubEmitterChains& chains) const
{
    const auto known = chains.longest.find(this);
    if (known != chains.longest.end())
        return known->second;
    chains.walking.insert(this);
    float longest = -std::numeric_limits<float>::infinity();
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
    {
        ParticleSystem* targets[2];
        const int count = CollectSubEmitterTargets(kind, targets);
        for (int i = 0; i < count; ++i)
        {
            // A target already on the chain being walked closes a loop, which would never end.
            if (chains.walking.count(targets[i]))
                continue;
            const std::pair<float, float> range = targets[i]->m_InitialModule.startLifetime.GetRange();
            const float life = std::max(range.first, range.second);
            // A chain may stop at any system on it, so a shorter one below never shortens it.
            longest = std::max(longest, life + std::max(0.0f, targets[i]->LongestChainBelow(chains)));
        }
    }
    // Only ancestors stay marked, so another branch may still reach this system without being
    // taken for a loop.
    chains.walking.erase(this);
    chains.longest.emplace(this, longest);
    return longest;
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0)
        return;
    Wake();
    // The particles start from the transform as it is now, but the previous matrices and scale are
    // put back, so the coming update finds them as the last one left them.
    const Matrix4x4f localToWorld = m_State.localToWorld;
    const Matrix4x4f worldToLocal = m_State.worldToLocal;
    const Vector3f scale = m_State.emitterScale;
    ReadEmitterTransform();
    EmitParticles(m_Particles, m_State.cycleTime, 0.0f, 0, count, 0);
    m_State.localToWorld = localToWorld;
    m_State.worldToLocal = worldToLocal;
    m_State.emitterScale = scale;
}

void ParticleSystem::EmitParticle(const ParticleRecord& record)
{
    // A particle handed in has no emission record to be rebuilt from, so the system can neither
    // use the closed form nor be culled from here on.
    m_State.proceduralInvalid = true;
    ParticleRecord particle = record;
    particle.lifetime = std::min(particle.lifetime, particle.startLifetime);
    m_State.maxEmittedSize = std::max(m_State.maxEmittedSize, particle.size);
    // Written as a negation so that a NaN lifetime is refused too.
    if (!(particle.lifetime > 0.0f))
        return;
    Wake();
    m_Particles.AddParticle(particle);
    // Wake does not start an inactive system, so the bounds are brought up to date here.
    if (!m_State.playing)
        UpdateBounds();
}

void ParticleSystem::Wake()
{
    if (!IsActiveSystem(*this))
        return;
    m_State.playing = true;
    m_State.emissionStopped = true;
    ScheduleParticleSystem(*this);
}

void ParticleSystem::Unschedule()
{
    UnscheduleParticleSystem(*this);
}

bool ParticleSystem::CanCull() const
{
    const ParticleSystemRenderer* renderer = RendererOf(*this);
    if (renderer && renderer->GetRenderMode() == kRenderStretchedBillboard)
        return false;
    return m_State.supportsProcedural && !m_State.proceduralInvalid;
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State.culled = true;
    // The particles go without a finishing pass; OnBecameVisible simulates the system anew from
    // the time stored next.
    Clear(false);
    m_State.cullTime = GetTimeManager().GetCurTime();
    Unschedule();
}

void ParticleSystem::OnBecameInvisible()
{
    if (!m_State.culled && CanCull())
        Cull();
}

void ParticleSystem::OnBecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (m_State.emissionStopped || !m_State.playing || !IsWorldPlaying() || !CanCull())
        return;
    // The clock values are subtracted as doubles before narrowing, which keeps short intervals
    // exact late in a long session.
    const float elapsed = float(GetTimeManager().GetCurTime() - m_State.cullTime);
    // The total playback time is passed on: a cycle time of 1 after 2 cycles of 5 seconds, unseen
    // for 4 seconds, gives 1 + 10 + 4 = 15.
    Simulate(m_State.cycleTime + float(m_State.cycleCount) * m_Settings.lengthInSec + elapsed, true);
    Play(true);
}
