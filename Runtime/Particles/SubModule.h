#pragma once
// The systems a system's particles emit into: two targets each for birth (while a particle
// lives), collision and death. Targets are resolved on the main thread in the pre-update; a target
// that is the system itself, or whose own targets lead back to it, is skipped with one warning.
// Birth emission runs in the parent's job through the slots the pre-update built.

#include <vector>

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"

class SubModule : public ParticleSystemModule
{
public:
    SubModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "SubModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        static const char* const kNames[kSubEmitterKindCount][2] = {
            {"subEmitterBirth", "subEmitterBirth1"},
            {"subEmitterCollision", "subEmitterCollision1"},
            {"subEmitterDeath", "subEmitterDeath1"}};
        for (int kind = 0; kind < kSubEmitterKindCount; ++kind)
            for (int slot = 0; slot < 2; ++slot)
                transfer.Transfer(targets[kind][slot], kNames[kind][slot]);
    }

    // The resolvable targets of a kind in field order, nulls skipped; returns their number.
    int GetEmitters(int kind, ParticleSystem* out[2]) const;
    int GetBirthEmitters(ParticleSystem* out[2]) const { return GetEmitters(kSubEmitterBirth, out); }
    int GetCollisionEmitters(ParticleSystem* out[2]) const { return GetEmitters(kSubEmitterCollision, out); }
    int GetDeathEmitters(ParticleSystem* out[2]) const { return GetEmitters(kSubEmitterDeath, out); }
    // Six entries, nulls after the resolved targets of all kinds in field order.
    int GetSubEmitters(ParticleSystem* out[6]) const;
    // 0 for a kind outside 0 to 2.
    int CountSubEmitters(int kind) const;
    // Birth emission of parent particles [first, end) over a sub-step of dt, on each particle's
    // own clock; the fraction left over stays in the particle's accumulator of that target.
    static void EmitBirth(ParticleSystem& parent, ParticleBuffer& buffer, size_t first, size_t end, float dt);

    // Main thread: whether owner may emit into target, warning once per refused target.
    bool Accepts(const ParticleSystem& owner, const ParticleSystem& target) const;

    PPtr<ParticleSystem> targets[kSubEmitterKindCount][2];

private:
    // The targets already warned about, so that each refusal is told once.
    mutable std::vector<int> m_Refused;
};
