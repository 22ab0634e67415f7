// One system's simulation step: the pre-update and the finishing on the main thread, and the
// update between them, which may run on a worker job and then touches only this system.

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleMotion.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Ranges with a negative scalar give their ends in either order.
float Largest(const MinMaxCurve& curve)
{
    const std::pair<float, float> range = curve.GetRange();
    return std::max(range.first, range.second);
}

// Sub-steps never exceed this, which bounds the integration error of long frames.
constexpr float kMaxSubStep = 0.03f;
constexpr float kMinStepTime = 0.00001f;
// The most sub-emitter requests a job queues.
constexpr int64_t kMaxDeferredEmissions = 1024;

float ComputeStepTime(float scaled, bool fixedSteps)
{
    if (fixedSteps)
        return GetTimeManager().GetFixedDeltaTime();
    // In double: near the largest float the step count itself passes it.
    if (scaled > kMaxSubStep)
        return float(double(scaled) / std::ceil(double(scaled) / double(kMaxSubStep)));
    return scaled;
}

// The sub-steps of an update that would pass the bound become longer instead, so that any
// playback speed or simulated time costs at most this many.
float BoundedStepTime(float pendingTime, float stepTime)
{
    if (pendingTime / stepTime > float(ParticleSystem::kMaxSubStepsPerUpdate))
        return pendingTime / float(ParticleSystem::kMaxSubStepsPerUpdate);
    return stepTime;
}

// Without tails only the positions count, read in one stream. Four boxes side by side, so that
// each comparison waits on the one four particles back rather than on the last; the minimum and
// maximum come out the same in any order.
void BoxOfPositions(const Vector3f* positions, size_t count, Vector3f& low, Vector3f& high)
{
    Vector3f lows[4] = {low, low, low, low}, highs[4] = {high, high, high, high};
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (size_t k = 0; k < 4; ++k)
        {
            lows[k] = Min(lows[k], positions[i + k]);
            highs[k] = Max(highs[k], positions[i + k]);
        }
    for (; i < count; ++i)
    {
        lows[0] = Min(lows[0], positions[i]);
        highs[0] = Max(highs[0], positions[i]);
    }
    low = Min(Min(lows[0], lows[1]), Min(lows[2], lows[3]));
    high = Max(Max(highs[0], highs[1]), Max(highs[2], highs[3]));
}

// What the sub-steps of an update advance. The update runs its clock on the play state itself; the
// pre-update runs it on a copy to learn how many particles the update will emit.
struct UpdateClock
{
    float pendingTime;
    float delayRemaining;
    float cycleTime;
    int cycleCount;
    bool stopped;
    bool emissionStopped;
    ParticleEmitSpacing emitSpacing;
};

// Advances the cycle by span: a looping cycle wraps (more than once for a span longer than
// itself), one that does not loop stops at its end.
template <class Clock>
void AdvanceCycle(Clock& clock, const ParticleSystemSettings& settings, float span)
{
    const float duration = settings.lengthInSec;
    clock.cycleTime += span;
    if (settings.looping && clock.cycleTime > duration)
    {
        // The count stops at the largest int, which extreme speeds reach.
        double wraps = 1.0;
        clock.cycleTime -= duration;
        if (clock.cycleTime > duration)
        {
            wraps += std::floor(double(clock.cycleTime) / double(duration));
            clock.cycleTime = float(std::fmod(double(clock.cycleTime), double(duration)));
        }
        clock.cycleCount = int(std::min(double(clock.cycleCount) + wraps, double(INT_MAX)));
    }
    if (!settings.looping)
    {
        clock.cycleTime = std::min(clock.cycleTime, duration);
        if (clock.cycleTime >= duration)
            clock.stopped = clock.emissionStopped = true;
    }
}

// Passes over the pending time beyond what the pre-update found visible
// (ParticleSystem::PlanSkippedTime), the start delay first. Kept given whole: past float
// precision the pending time less the skipped part would be nothing.
template <class Clock>
void SkipUnseenTime(Clock& clock, const ParticleSystemSettings& settings, float kept)
{
    const float skipped = clock.pendingTime - kept;
    if (!(kept >= 0.0f) || !(skipped > 0.0f))
        return;
    const float delay = std::min(std::max(clock.delayRemaining, 0.0f), skipped);
    clock.delayRemaining -= delay;
    AdvanceCycle(clock, settings, skipped - delay);
    clock.pendingTime = kept;
}

// The frame's distance emission, before the sub-steps: covers the whole frame at once and ignores
// the start delay. Calls emit(cycle time, spread, count) when the module emits by distance.
template <class Clock, class Emit>
void RunDistanceEmission(Clock& clock, const ParticleSystemSettings& settings, const EmissionModule& module,
                         const Vector3f& emitterVelocity, float scaled, Emit emit)
{
    const ParticleSystemEmissionData& emission = module.GetData();
    if (!module.enabled || emission.type != kEmissionTypeDistance || clock.emissionStopped)
        return;
    const float duration = settings.lengthInSec;
    const float target = settings.looping ? std::fmod(clock.cycleTime + clock.pendingTime, duration)
                                          : std::min(clock.cycleTime + clock.pendingTime, duration);
    int count = 0, spread = 0;
    EmissionCount(clock.emitSpacing, count, spread, emission, emitterVelocity, clock.cycleTime, target, scaled,
                  duration);
    emit(target, spread, count);
}

// The sub-steps: the start delay, then steps while a whole one is pending. Each calls step(step
// time), then emit(t1, spread, count, steps still to run) when the module emits by time, then
// done(whether another step follows).
template <class Clock, class Step, class Emit, class Done>
void RunSubStepClock(Clock& clock, const ParticleSystemSettings& settings, const EmissionModule& module,
                     const Vector3f& emitterVelocity, float stepTime, Step step, Emit emit, Done done)
{
    if (clock.delayRemaining > 0.0f)
    {
        const float delay = clock.delayRemaining;
        clock.delayRemaining = std::max(0.0f, delay - clock.pendingTime);
        clock.pendingTime = std::max(0.0f, clock.pendingTime - delay);
    }
    const float duration = settings.lengthInSec;
    const ParticleSystemEmissionData& emission = module.GetData();
    // Counted once, so that rounding in the loop cannot change how many steps remain.
    int stepsAfterThis = int(clock.pendingTime / stepTime) - 1;
    while (clock.pendingTime >= stepTime)
    {
        const float t0 = clock.cycleTime;
        AdvanceCycle(clock, settings, stepTime);
        const float t1 = clock.cycleTime;
        step(stepTime);
        if (module.enabled && emission.type != kEmissionTypeDistance && !clock.emissionStopped)
        {
            int count = 0, spread = 0;
            EmissionCount(clock.emitSpacing, count, spread, emission, emitterVelocity, t0, t1, stepTime, duration);
            emit(t1, spread, count, std::max(stepsAfterThis, 0));
        }
        clock.pendingTime -= stepTime;
        --stepsAfterThis;
        done(clock.pendingTime >= stepTime);
    }
}
}  // namespace

void ParticleSystem::ReadEmitterTransform()
{
    // A system read from a damaged file may name no game object; it keeps its last matrices.
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return;
    m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
    Matrix4x4f::InvertAffine(m_State.localToWorld, m_State.worldToLocal);
    m_State.emitterScale = transform->GetWorldScaleLossy();
}

void ParticleSystem::PreUpdate(float deltaTime, bool fixedSteps)
{
    const Vector3f before = m_State.localToWorld.GetPosition();
    ReadEmitterTransform();
    if (m_State.playing && deltaTime > 0.0001f)
        m_State.emitterVelocity = m_Settings.moveWithTransform
                                      ? Vector3f(0, 0, 0)
                                      : (m_State.localToWorld.GetPosition() - before) / deltaTime;
    MergePendingParticles();
    // Modules may have been switched since the last frame.
    ComputeSupportsProcedural();
    if (m_RotationModule.enabled || m_RotationBySpeedModule.enabled)
    {
        m_Particles.SetUsesRotationalSpeed();
        m_PendingParticles.SetUsesRotationalSpeed();
    }
    const ParticleSystemRenderer* renderer = RendererOf(*this);
    if (renderer && renderer->GetRenderMode() == kRenderMesh)
        EnableAxisOfRotationForRendering(*this);
    const size_t slots = BuildSubEmitterSlots();
    PlanSkippedTime(deltaTime, fixedSteps);
    // Each birth target carries its own fraction per particle.
    const int births = int(m_State.subEmitterSlots[kSubEmitterBirth].size());
    if (births > 0)
    {
        m_Particles.SetEmitAccumulatorCount(std::max(m_Particles.emitAccumulatorCount, births));
        m_PendingParticles.SetEmitAccumulatorCount(std::max(m_PendingParticles.emitAccumulatorCount, births));
    }
    if (m_CollisionModule.enabled)
        m_CollisionModule.PreparePlanes(m_Settings, m_State);
    if (m_ExternalForcesModule.enabled)
        ExternalForcesModule::CollectWindZones(m_State);
    ReportStepBound(deltaTime, fixedSteps);
    if (m_State.updatingInJob)
        ReserveForJob(slots, deltaTime, fixedSteps);
}

void ParticleSystem::PlanSkippedTime(float deltaTime, bool fixedSteps)
{
    m_State.visibleTime = -1.0f;
    const float scaled = std::max(0.0f, m_Settings.speed) * deltaTime;
    const float stepTime = ComputeStepTime(scaled, fixedSteps);
    const float pending = m_State.pendingTime + scaled;
    // Only an update past the bound on sub-steps leaves time out; the others simulate all of it.
    if (!m_State.playing || !(stepTime >= kMinStepTime) || !(pending / stepTime > float(kMaxSubStepsPerUpdate)))
        return;
    // Past this span every particle born earlier is dead at the update's end, its sub-emitters'
    // descendants too; once the time left out outlasts the longest life left, so is every
    // particle alive now. The chains are searched here, on the main thread.
    const float lifeMax = Largest(m_InitialModule.startLifetime);
    const float visible = std::max(lifeMax, LongestSubEmitterLifetime(lifeMax));
    float lifeLeft = 0.0f;
    for (size_t i = 0; i < m_Particles.array_size(); ++i)
        lifeLeft = std::max(lifeLeft, m_Particles.lifetime[i]);
    const float kept = std::max(visible, 0.0f);
    if (pending - kept > 0.0f && pending - kept >= lifeLeft)
        m_State.visibleTime = kept;
}

void ParticleSystem::ReserveForJob(size_t slotCount, float deltaTime, bool fixedSteps)
{
    // The job may not allocate: everything it grows is given its room here.
    const UpdateForecast forecast = ForecastUpdate(deltaTime, fixedSteps);
    m_Particles.reserve(forecast.particles);
    if (m_CollisionModule.enabled)
        m_CollisionModule.ReserveForUpdate(m_Particles, forecast.particles, size_t(forecast.steps));
    // Formed in 64 bits: slots times a large estimate passes an int.
    m_State.deferredEmissions.clear();
    m_State.deferredCapacity =
        size_t(std::min<int64_t>(kMaxDeferredEmissions, int64_t(slotCount) * forecast.deferredEstimate));
    m_State.deferredEmissions.reserve(m_State.deferredCapacity);
}

bool ParticleSystem::ComputeUpdateSteps(float deltaTime, bool fixedSteps, float& scaled, float& stepTime,
                                        float* wantedSteps) const
{
    scaled = std::max(0.0f, m_Settings.speed) * deltaTime;
    stepTime = ComputeStepTime(scaled, fixedSteps);
    if (!(stepTime >= kMinStepTime))
        return false;
    const float pending = m_State.pendingTime + scaled;
    const float simulated = m_State.visibleTime >= 0.0f ? std::min(pending, m_State.visibleTime) : pending;
    if (wantedSteps)
        *wantedSteps = m_State.playing ? simulated / stepTime : 0.0f;
    if (m_State.playing)
        stepTime = BoundedStepTime(simulated, stepTime);
    return true;
}

void ParticleSystem::ReportStepBound(float deltaTime, bool fixedSteps)
{
    float scaled, stepTime, wanted = 0.0f;
    if (m_State.stepBoundReported || !ComputeUpdateSteps(deltaTime, fixedSteps, scaled, stepTime, &wanted) ||
        !(wanted > float(kMaxSubStepsPerUpdate)))
        return;
    // Once per system: a script holding a high speed would otherwise say it every frame.
    m_State.stepBoundReported = true;
    ErrorStringObject("Particle system '" + std::string(GetName()) + "' would take " + std::to_string(int64_t(wanted)) +
                          " sub-steps in one update (playback speed " + std::to_string(m_Settings.speed) + ", " +
                          std::to_string(m_State.pendingTime + scaled) + " seconds to simulate); an update takes at " +
                          "most " + std::to_string(kMaxSubStepsPerUpdate) + ", so its sub-steps grow to " +
                          std::to_string(stepTime) + " seconds each. Later updates of this system past the bound " +
                          "are bounded the same way without this message.",
                      GetInstanceID());
}

// On the closed-form path the sub-steps age emission records instead of particles, which are then
// rebuilt from them.
void ParticleSystem::Update(float deltaTime, bool fixedSteps, bool procedural, int raycastBudget)
{
    m_State.raycastBudget = raycastBudget;
    float scaled, stepTime;
    if (!ComputeUpdateSteps(deltaTime, fixedSteps, scaled, stepTime))
        return;
    SteppedBox box;
    if (m_State.playing)
    {
        m_State.pendingTime += scaled;
        if (m_State.visibleTime >= 0.0f && m_State.pendingTime > m_State.visibleTime)
            SkipUnseen();
        RunDistanceEmission(m_State, m_Settings, m_EmissionModule, m_State.emitterVelocity, scaled,
                            [&](float target, int spread, int count) {
                                EmitParticles(m_Particles, target, scaled, spread, count, 0);
                            });
        RunSubSteps(stepTime, procedural, box);
        if (procedural)
            RebuildProcedural();
    }
    UpdateBounds(&box);
}

void ParticleSystem::SkipUnseen()
{
    const float skipped = m_State.pendingTime - m_State.visibleTime;
    SkipUnseenTime(m_State, m_Settings, m_State.visibleTime);
    // Dead by the update's end, and so are their sub-emitters' particles: they die unseen.
    m_Particles.array_resize(0);
    m_State.proceduralEmissions.clear();
    for (DeferredEmission& request : m_State.deferredEmissions)
        request.age += skipped;
}

void ParticleSystem::RunSubSteps(float stepTime, bool procedural, SteppedBox& box)
{
    RunSubStepClock(
        m_State, m_Settings, m_EmissionModule, m_State.emitterVelocity, stepTime,
        [&](float step) {
            if (procedural)
                for (ProceduralEmission& record : m_State.proceduralEmissions)
                    record.age += step;
            else
                StepParticles(0, step, &box);
            for (DeferredEmission& request : m_State.deferredEmissions)
                request.age += step;
        },
        [&](float t1, int spread, int count, int stepsAfterThis) {
            if (procedural)
                RecordProceduralEmission(t1, stepTime, spread, count);
            else
                EmitParticles(m_Particles, t1, stepTime, spread, count, stepsAfterThis);
        },
        [&](bool anotherStep) {
            MergePendingParticles();
            // Spherical wind zones test the bounds, so they follow the particles between steps.
            if (m_ExternalForcesModule.enabled && anotherStep)
                UpdateBounds(&box);
        });
}

ParticleSystem::UpdateForecast ParticleSystem::ForecastUpdate(float deltaTime, bool fixedSteps) const
{
    UpdateForecast forecast;
    forecast.deferredEstimate = int64_t(m_Particles.array_size()) + 5;
    float scaled, stepTime;
    if (!m_State.playing || !ComputeUpdateSteps(deltaTime, fixedSteps, scaled, stepTime))
        return forecast;
    UpdateClock clock{m_State.pendingTime + scaled, m_State.delayRemaining, m_State.cycleTime, m_State.cycleCount,
                      m_State.stopped, m_State.emissionStopped, m_State.emitSpacing};
    SkipUnseenTime(clock, m_Settings, m_State.visibleTime);
    // Formed in 64 bits: bursts of many steps pass an int. The deferred estimate adds, after each
    // step, the particles born so far to the running total.
    const size_t count = m_Particles.array_size();
    int64_t births = 0, living = 0;
    RunDistanceEmission(clock, m_Settings, m_EmissionModule, m_State.emitterVelocity, scaled,
                        [&](float, int, int count) { births += std::max(count, 0); });
    RunSubStepClock(
        clock, m_Settings, m_EmissionModule, m_State.emitterVelocity, stepTime,
        [&](float) { ++forecast.steps; }, [&](float, int, int count, int) { births += std::max(count, 0); },
        [&](bool) { living += int64_t(count) + births; });
    forecast.deferredEstimate = int64_t(count) + births + living + 5;
    // Emission stops at the cap, and a buffer already past it only shrinks.
    const size_t cap = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    forecast.particles = std::max(count, size_t(std::min<int64_t>(int64_t(count) + births, int64_t(cap))));
    return forecast;
}

void ParticleSystem::StepParticles(size_t first, float step, SteppedBox* box)
{
    ParticleBuffer& p = m_Particles;
    // Without modules after the initial one, its gravity and resets join the ageing and moving.
    const bool initialOnly = !(m_RotationModule.enabled || m_VelocityModule.enabled || m_ForceModule.enabled ||
                               m_ExternalForcesModule.enabled || m_ClampVelocityModule.enabled ||
                               m_RotationBySpeedModule.enabled);
    if (!initialOnly)
        UpdateModules(p, first, p.array_size(), step);
    if (box)
        box->valid = false;
    // With nothing emitted at a death, the dead need not be met before they move: every particle is
    // aged and moved in one pass, then the dead are dropped in the order the pass below would drop
    // them, with the same results. The pass also finds the first death and the survivors' box.
    if (m_State.subEmitterSlots[kSubEmitterDeath].empty())
    {
        const Vector3f gravity = initialOnly ? m_InitialModule.GravityChange(m_Settings, m_State, step) : Vector3f();
        const ParticleMotion motion = AgeAndMoveParticles(p, first, step, initialOnly ? &gravity : nullptr);
        if (p.usesRotationalSpeed)
            for (size_t i = first; i < p.array_size(); ++i)
            {
                if (initialOnly)
                    p.rotationalSpeed[i] = 0.0f;
                p.rotation[i] += p.rotationalSpeed[i] * step;
            }
        for (size_t i = motion.firstDead; i < p.array_size();)
            if (!(p.lifetime[i] >= 0.0f))
                p.KillParticle(i);
            else
                ++i;
        // Killing keeps the survivors, only in another order; collisions move them after the pass.
        if (box && first == 0 && !m_CollisionModule.enabled)
            *box = SteppedBox{motion.low, motion.high, p.array_size(), true};
    }
    else
    {
        if (initialOnly)
            m_InitialModule.Update(m_Settings, m_State, p, first, p.array_size(), step);
        // Ageing, killing and moving in one pass: a killed particle's slot takes the last particle,
        // which is not yet aged or moved, and examines it next.
        const bool rotates = p.usesRotationalSpeed;
        for (size_t i = first; i < p.array_size();)
        {
            p.lifetime[i] -= step;
            if (!(p.lifetime[i] >= 0.0f))
            {
                KillParticle(i);
                continue;
            }
            p.position[i] += (p.velocity[i] + p.animatedVelocity[i]) * step;
            if (rotates)
                p.rotation[i] += p.rotationalSpeed[i] * step;
            ++i;
        }
    }
    if (m_SubModule.enabled)
        SubModule::EmitBirth(*this, p, first, p.array_size(), step);
    if (m_CollisionModule.enabled)
        m_CollisionModule.Update(*this, p, first, step);
}

void ParticleSystem::EmitParticles(ParticleBuffer& buffer, float cycleTime, float step, int spread, int count,
                                   int timeOffset)
{
    if (count <= 0)
        return;
    // A negative cap from a script means no particles, not no cap.
    const size_t cap = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    const size_t old = buffer.array_size();
    const size_t wanted = std::min(old + size_t(count), cap);
    buffer.array_resize(wanted);
    Matrix4x4f emission;
    if (m_Settings.moveWithTransform)
        emission.SetIdentity();
    else
        emission = m_State.localToWorld;
    StartParticles(buffer, std::min(old, wanted), emission, cycleTime, m_State.emitterVelocity, m_State.emitSpacing,
                   step, spread, timeOffset);
}

void ParticleSystem::StartParticles(ParticleBuffer& buffer, size_t first, const Matrix4x4f& emissionMatrix,
                                    float cycleTime, const Vector3f& emitterVelocity,
                                    const ParticleEmitSpacing& spacing, float step, int spread, int timeOffset)
{
    m_InitialModule.Start(m_Settings, m_State, buffer, emissionMatrix, first, cycleTime);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Start(buffer, first, emissionMatrix, m_State);
    const float u = cycleTime / m_Settings.lengthInSec;
    const float inherit = m_InitialModule.inheritVelocity;
    for (size_t i = first; i < buffer.array_size(); ++i)
    {
        const float r = HashedRandom01(buffer.randomSeed[i], InitialModule::kStartSpeedSalt);
        const float speed = m_InitialModule.startSpeed.Evaluate(u, r);
        buffer.velocity[i] = buffer.velocity[i] * speed + emitterVelocity * inherit;
    }
    // Each newborn is aged as if born frac of a step before the step's end.
    for (size_t i = first; i < buffer.array_size();)
    {
        const size_t k = i - first;
        const float product = (float(k) + spacing.remainder) * spacing.step;
        const float frac = (k < size_t(std::max(spread, 0)) && product >= 0.0f) ? std::min(1.0f, product) : 0.0f;
        const float age = frac * step;
        UpdateModules(buffer, i, i + 1, age);
        buffer.position[i] -= emitterVelocity * ((frac + float(timeOffset)) * step);
        buffer.lifetime[i] -= age;
        if (buffer.lifetime[i] < 0.0f)
        {
            // The particle moved into this slot is placed with the same k.
            buffer.KillParticle(i);
            continue;
        }
        buffer.position[i] += (buffer.velocity[i] + buffer.animatedVelocity[i]) * age;
        if (buffer.usesRotationalSpeed)
            buffer.rotation[i] += buffer.rotationalSpeed[i] * age;
        if (m_SubModule.enabled)
            SubModule::EmitBirth(*this, buffer, i, i + 1, age);
        ++i;
    }
}

void ParticleSystem::RecordProceduralEmission(float cycleTime, float stepTime, int spread, int count)
{
    int64_t total = 0;
    for (const ProceduralEmission& record : m_State.proceduralEmissions)
        total += record.count;
    const int64_t capped = std::min(total + std::max(count, 0), int64_t(std::max(m_InitialModule.maxNumParticles, 0)));
    if (capped <= total)
        return;
    m_State.proceduralEmissions.push_back(ProceduralEmission{cycleTime, 0.0f, m_State.emitSpacing.remainder,
                                                             m_State.emitSpacing.step * stepTime, int(capped - total),
                                                             spread});
}

void ParticleSystem::RebuildProcedural()
{
    ParticleBuffer& p = m_Particles;
    p.array_resize(0);
    const Vector3f g = m_InitialModule.GetGravity(m_Settings, m_State);
    dynamic_array<ProceduralEmission>& records = m_State.proceduralEmissions;
    for (size_t r = 0; r < records.size();)
    {
        const ProceduralEmission record = records[r];
        const size_t first = p.array_size();
        p.array_resize(first + size_t(record.count));
        m_InitialModule.Start(m_Settings, m_State, p, Matrix4x4f::identity, first, record.cycleTime);
        if (m_ShapeModule.enabled)
            m_ShapeModule.Start(p, first, Matrix4x4f::identity, m_State);
        const float u = record.cycleTime / m_Settings.lengthInSec;
        for (size_t i = first; i < p.array_size();)
        {
            const size_t k = i - first;
            const float r01 = HashedRandom01(p.randomSeed[i], InitialModule::kStartSpeedSalt);
            p.velocity[i] *= m_InitialModule.startSpeed.Evaluate(u, r01);
            const float spaced = k < size_t(std::max(record.spread, 0))
                                     ? (float(k) + record.spacingRemainder) * record.spacingStep
                                     : 0.0f;
            const float age = record.age + spaced;
            p.lifetime[i] -= age;
            if (p.lifetime[i] < 0.0f)
            {
                // As on the stepped path, the particle moved into this slot keeps the same k.
                p.KillParticle(i);
                continue;
            }
            p.position[i] += p.velocity[i] * age + g * (0.5f * age * age);
            p.velocity[i] += g * age;
            ++i;
        }
        if (p.array_size() == first)
        {
            records[r] = records.back();
            records.resize_uninitialized(records.size() - 1);
            continue;
        }
        ++r;
    }
    if (m_RotationModule.enabled && p.usesRotationalSpeed)
        m_RotationModule.UpdateProcedural(p);
    if (m_VelocityModule.enabled)
        m_VelocityModule.UpdateProcedural(m_Settings, m_State, p);
    if (m_ForceModule.enabled)
        m_ForceModule.UpdateProcedural(m_Settings, m_State, p);
}

void ParticleSystem::UpdateModules(ParticleBuffer& buffer, size_t first, size_t end, float dt)
{
    m_InitialModule.Update(m_Settings, m_State, buffer, first, end, dt);
    if (m_RotationModule.enabled)
        m_RotationModule.Update(buffer, first, end);
    if (m_VelocityModule.enabled)
        m_VelocityModule.Update(m_Settings, m_State, buffer, first, end);
    if (m_ForceModule.enabled)
        m_ForceModule.Update(m_Settings, m_State, buffer, first, end, dt);
    if (m_ExternalForcesModule.enabled)
        m_ExternalForcesModule.Update(m_Settings, m_State, buffer, first, end, dt);
    if (m_ClampVelocityModule.enabled)
        m_ClampVelocityModule.Update(m_Settings, m_State, buffer, first, end);
    if (m_RotationBySpeedModule.enabled)
        m_RotationBySpeedModule.Update(buffer, first, end);
}

void ParticleSystem::MergePendingParticles()
{
    if (m_PendingParticles.array_size() == 0)
        return;
    m_Particles.AppendFrom(m_PendingParticles);
    m_PendingParticles.array_resize(0);
}

void ParticleSystem::UpdateBounds(const SteppedBox* box)
{
    const ParticleBuffer& p = m_Particles;
    if (p.array_size() == 0)
    {
        m_State.boundsMin = m_State.boundsMax = Vector3f(0, 0, 0);
        return;
    }
    Vector3f low = p.position[0], high = p.position[0];
    if (CanCull())
        UpdateClosedFormBounds(low, high);
    else
    {
        const ParticleSystemRenderer* renderer = RendererOf(*this);
        if (renderer && renderer->GetRenderMode() == kRenderStretchedBillboard)
            AddStretchedTails(*renderer, low, high);
        else if (box && box->valid)
        {
            // Emission and merged particles come after the stepped ones.
            low = box->low;
            high = box->high;
            BoxOfPositions(p.position.data() + box->count, p.array_size() - box->count, low, high);
        }
        else
            BoxOfPositions(p.position.data(), p.array_size(), low, high);
    }
    float size = 0.71f * Largest(m_InitialModule.startSize);
    if (m_SizeModule.enabled)
        size *= Largest(m_SizeModule.curve);
    if (m_SizeBySpeedModule.enabled)
        size *= Largest(m_SizeBySpeedModule.curve);
    const float padding = std::max(size, m_State.maxEmittedSize);
    const Vector3f pad(padding, padding, padding);
    m_State.boundsMin = low - pad;
    m_State.boundsMax = high + pad;
}

void ParticleSystem::AddStretchedTails(const ParticleSystemRenderer& renderer, Vector3f& low, Vector3f& high) const
{
    const ParticleBuffer& p = m_Particles;
    for (size_t i = 0; i < p.array_size(); ++i)
    {
        low = Min(low, p.position[i]);
        high = Max(high, p.position[i]);
        const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
        const float speedSquared = SqrMagnitude(v);
        if (speedSquared <= 0.00001f)
            continue;
        const Vector3f tail = p.position[i] - v * (renderer.GetVelocityScale() +
                                                   renderer.GetLengthScale() * p.size[i] / std::sqrt(speedSquared));
        low = Min(low, tail);
        high = Max(high, tail);
    }
}

void ParticleSystem::UpdateClosedFormBounds(Vector3f& low, Vector3f& high) const
{
    const std::pair<float, float> speeds = m_InitialModule.startSpeed.GetRange();
    const float lifetime = Largest(m_InitialModule.startLifetime);
    const Vector3f forward(0, 0, 1);
    // From the emitter, where every particle starts, to where its speed takes it.
    const Vector3f origin(0, 0, 0);
    low = Min(origin, Min(forward * (speeds.first * lifetime), forward * (speeds.second * lifetime)));
    high = Max(origin, Max(forward * (speeds.first * lifetime), forward * (speeds.second * lifetime)));
    if (m_ShapeModule.enabled)
        m_ShapeModule.ComputeProceduralBounds(low, high, m_State.emitterScale, std::min(speeds.first, speeds.second) * lifetime,
                                              std::max(speeds.first, speeds.second) * lifetime);
    const Vector3f fall = m_InitialModule.GetGravity(m_Settings, m_State) * (0.5f * lifetime * lifetime);
    high += Max(fall, Vector3f(0, 0, 0));
    low += Min(fall, Vector3f(0, 0, 0));
    auto add = [&low, &high](const Vector3f& moreLow, const Vector3f& moreHigh) {
        low += moreLow;
        high += moreHigh;
    };
    Vector3f moreLow, moreHigh;
    if (m_VelocityModule.enabled)
    {
        m_VelocityModule.CalculateBounds(moreLow, moreHigh, m_State.localToWorld, lifetime);
        add(moreLow, moreHigh);
    }
    if (m_ForceModule.enabled)
    {
        m_ForceModule.CalculateBounds(moreLow, moreHigh, m_State.localToWorld, lifetime);
        add(moreLow, moreHigh);
    }
}

void ParticleSystem::FinishUpdate()
{
    if (m_State.droppedCollisionEvents != 0)
    {
        ErrorStringObject("Particle system '" + std::string(GetName()) + "' dropped " +
                              std::to_string(m_State.droppedCollisionEvents) + " collision events of one update; " +
                              "an update keeps at most " + std::to_string(CollisionModule::kMaxJobCollisionEvents) +
                              ".",
                          GetInstanceID());
        m_State.droppedCollisionEvents = 0;
    }
    FlushDeferredEmissions();
    ReleaseSubEmitters();
    CollisionModule::ReleasePlanes(m_State);
    ExternalForcesModule::ReleaseWindZones(m_State);
    MergePendingParticles();
    m_State.updatingInJob = false;
    AABB bounds;
    if (ComputeRenderedBounds(*this, bounds))
        RendererOf(*this)->SetParticleBounds(bounds);
}

void ParticleSystem::ComputeRenderAttributes(const ParticleBuffer& buffer, ParticleRenderArrays& arrays,
                                             size_t first, size_t end) const
{
    for (size_t i = first; i < end; ++i)
    {
        arrays.colors[i] = buffer.color[i];
        arrays.sizes[i] = buffer.size[i];
    }
    if (m_ColorModule.enabled)
        m_ColorModule.Apply(buffer, arrays.colors.data(), first, end);
    if (m_ColorBySpeedModule.enabled)
        m_ColorBySpeedModule.Apply(buffer, arrays.colors.data(), first, end);
    if (m_SizeModule.enabled)
        m_SizeModule.Apply(buffer, arrays.sizes.data(), first, end);
    if (m_SizeBySpeedModule.enabled)
        m_SizeBySpeedModule.Apply(buffer, arrays.sizes.data(), first, end);
    if (m_UVModule.enabled)
    {
        if (arrays.sheetPositions.empty())
            arrays.sheetPositions.resize_initialized(arrays.sizes.size(), 0.0f);
        m_UVModule.Apply(buffer, arrays.sheetPositions.data(), first, end);
    }
    else
        for (size_t i = first; i < end && i < arrays.sheetPositions.size(); ++i)
            arrays.sheetPositions[i] = 0.0f;
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    x = y = 1;
    if (m_UVModule.enabled)
        m_UVModule.GetNumTiles(x, y);
}

void ParticleSystem::UpdateNow(float deltaTime, bool fixedSteps, bool procedural, int raycastBudget)
{
    PreUpdate(deltaTime, fixedSteps);
    Update(deltaTime, fixedSteps, procedural, raycastBudget);
    FinishUpdate();
}
