#pragma once
// Limits a particle's speed over its life, as a whole or per axis (in the system's or the world's
// space), moving it toward the limit by "dampen" each sub-step (1: to the limit, 0: not at all).

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x13371337u;

    ClampVelocityModule() : ParticleSystemModule(false), separateAxis(false), inWorldSpace(false), dampen(1.0f) {}
    static const char* GetTypeString() { return "ClampVelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
                size_t first, size_t end) const;
    // dampen within [0, 1]; the curves' optimized forms rebuilt.
    void CheckConsistency();

    MinMaxCurve x, y, z, magnitude;
    bool separateAxis;
    bool inWorldSpace;
    float dampen;
};
