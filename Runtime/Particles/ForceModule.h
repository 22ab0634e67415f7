#pragma once
// Acceleration over a particle's life, in the system's or the world's space, added to the velocity
// each sub-step. Its randoms are the particle's own, or with "randomizePerFrame" fresh draws of the
// module's generator every sub-step.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

class ForceModule : public ParticleSystemModule
{
public:
    static constexpr uint32_t kRandomOffset = 0x12460f3bu;

    ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false) {}
    static const char* GetTypeString() { return "ForceModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    // Advances the generator with "randomizePerFrame", so only the system's own job calls it.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
                size_t first, size_t end, float dt);
    // The displacement and the velocity gained since birth, in closed form.
    void UpdateProcedural(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                          ParticleBuffer& buffer) const;
    // Where the force can take a particle of the longest lifetime, in the system's space.
    void CalculateBounds(Vector3f& low, Vector3f& high, const Matrix4x4f& localToWorld, float longestLifetime) const;

    MinMaxCurve x, y, z;
    bool inWorldSpace;
    bool randomizePerFrame;

private:
    // Never reseeded.
    ParticleRandom m_Random;
};
