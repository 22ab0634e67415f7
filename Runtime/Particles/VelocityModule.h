#pragma once
// Extra velocity over a particle's life, in the system's or the world's space: it sets the sub-
// step's animated velocity (zeroed first by the initial module), which moves the particle but does
// not stay in its velocity.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

class VelocityModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0xe0fbd834u;

    VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}
    static const char* GetTypeString() { return "VelocityModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
                size_t first, size_t end) const;
    // The distance moved since birth and the current extra velocity, in closed form.
    void UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                          ParticleBuffer& buffer) const;
    // Where the extra velocity can take a particle of the longest lifetime, in the system's space.
    void CalculateBounds(Vector3f& low, Vector3f& high, const Matrix4x4f& localToWorld, float longestLifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace;
};
