/*
 * Resolves the systems a particle system emits into, refuses those that would close a loop back to
 * it, and emits from living particles. The loop check walks enabled sub-modules depth first
 * through GetSubEmitters, which packs the resolved targets of each kind into one list. Birth
 * emission does no resolving: it reads the slots already held in the parent's play state and keeps
 * its carry in the particle buffer's accumulators.
 */
#include "Runtime/Particles/SubModule.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Whether from's enabled sub-emitters lead to target; visited ends chains that come back.
bool Reaches(const ParticleSystem& from, const ParticleSystem& target, std::vector<const ParticleSystem*>& visited)
{
    const SubModule& module = from.GetSubModule();
    // A disabled sub-module ends the chain, so a loop through it is not refused while it stays
    // disabled.
    if (!module.enabled)
        return false;
    ParticleSystem* next[6];
    const int count = module.GetSubEmitters(next);
    for (int i = 0; i < count; ++i)
    {
        if (next[i] == &target)
            return true;
        // The target test comes before this one, so a visited system is skipped only after it is
        // known not to be the target.
        if (std::find(visited.begin(), visited.end(), next[i]) != visited.end())
            continue;
        visited.push_back(next[i]);
        if (Reaches(*next[i], target, visited))
            return true;
    }
    return false;
}
}  // namespace

int SubModule::GetEmitters(int kind, ParticleSystem* out[2]) const
{
    if (kind < 0 || kind >= kSubEmitterKindCount)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>& target : targets[kind])
        if (ParticleSystem* system = target.Get())
            out[count++] = system;
    return count;
}

int SubModule::GetSubEmitters(ParticleSystem* out[6]) const
{
    std::fill(out, out + 6, nullptr);
    int count = 0;
    // Each kind writes right after the previous one: with one birth and two death targets, entries
    // 0 to 2 are filled and 3 to 5 stay null.
    for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
        count += GetEmitters(kind, out + count);
    return count;
}

int SubModule::CountSubEmitters(int kind) const
{
    ParticleSystem* out[2];
    return GetEmitters(kind, out);
}

bool SubModule::Accepts(const ParticleSystem& owner, const ParticleSystem& target) const
{
    // The walk starts at target, so target counts as visited from the outset; a system naming
    // itself is caught by the address comparison alone.
    std::vector<const ParticleSystem*> visited{&target};
    if (&target != &owner && !Reaches(target, owner, visited))
        return true;
    const int id = target.GetInstanceID();
    if (std::find(m_Refused.begin(), m_Refused.end(), id) == m_Refused.end())
    {
        m_Refused.push_back(id);
        WarningStringObject("The particle system '" + std::string(owner.GetName()) + "' skips its sub-emitter '" +
                                target.GetName() + "', whose sub-emitters lead back to '" + owner.GetName() +
                                "'; a system emitting into itself would feed on its own particles. Remove the "
                                "reference.",
                            owner.GetInstanceID());
    }
    return false;
}

void SubModule::EmitBirth(ParticleSystem& parent, ParticleBuffer& buffer, size_t first, size_t end, float dt)
{
    const std::vector<SubEmitterSlot>& slots = parent.GetPlayState().subEmitterSlots[kSubEmitterBirth];
    // A negative accumulator count is raised to 0 before the cast, which would otherwise turn it
    // into a huge size.
    const size_t count = std::min(slots.size(), size_t(std::max(buffer.emitAccumulatorCount, 0)));
    for (size_t s = 0; s < count; ++s)
    {
        const SubEmitterSlot& slot = slots[s];
        for (size_t k = first; k < end; ++k)
        {
            // The age at the start of this sub-step: the step already aged the particle by dt.
            const float age = buffer.startLifetime[k] - buffer.lifetime[k] - dt;
            const float tau = std::max(age, 0.0f) - slot.startDelay;
            // With a start delay of 0.5 and a duration of 2, emission covers ages from 0.5 up to
            // but not including 2.5.
            if (!(tau >= 0.0f && tau < slot.duration))
                continue;
            ParticleEmitSpacing spacing;
            // Spacing lives for one call only, so the remainder is loaded here and stored back
            // afterwards.
            spacing.remainder = buffer.emitAccumulator[s][k];
            parent.EmitSubEmitter(kSubEmitterBirth, int(s), buffer.position[k],
                                  buffer.velocity[k] + buffer.animatedVelocity[k], spacing, tau,
                                  std::min(slot.duration, tau + dt), dt, slot.duration);
            buffer.emitAccumulator[s][k] = spacing.remainder;
        }
    }
}
