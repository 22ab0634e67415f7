#pragma once
// Wind zones pushing particles: directional zones along their forward axis, spherical ones toward
// their centre, fading to the rim. The zones are read once per update on the main thread into the
// play state's wind records, which the job then uses.

#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() : ParticleSystemModule(false), multiplier(1.0f) {}
    static const char* GetTypeString() { return "ExternalForcesModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    // Main thread, in the pre-update.
    static void CollectWindZones(ParticleSystemPlayState& state);
    static void ReleaseWindZones(ParticleSystemPlayState& state) { state.windRecords.clear(); }
    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
                size_t first, size_t end, float dt) const;

    float multiplier;
};
