#pragma once
// What a particle looks like at birth, the gravity pull of every sub-step, and the particle cap.
// The module always acts: its enabled flag is stored as true and never consulted. One draw of its
// generator feeds the four start values of a particle, so their random ranges are correlated.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"

class InitialModule : public ParticleSystemModule
{
public:
    // The salt of the per-particle random of the start speed.
    static constexpr uint32_t kStartSpeedSalt = 0x96aa4de3u;

    InitialModule();

    static const char* GetTypeString() { return "InitialModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (!transfer.IsReading())
            enabled = true;
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        // The generator is reseeded on load and restart, so it is not stored.
    }

    void ResetSeed(const ParticleSystemSettings& settings) { m_Random.Seed(settings.randomSeed); }
    // Start values of particles [first, count) emitted at emissionTime seconds into the cycle.
    void Start(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
               const Matrix4x4f& emitterMatrix, size_t first, float emissionTime);
    // In the simulation space; zero without a physics module.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state) const;
    // What gravity adds to the velocities in a sub-step of dt: zero below what a frame shows.
    Vector3f GravityChange(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                           float dt) const;
    void Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state, ParticleBuffer& buffer,
                size_t first, size_t end, float dt) const;
    void CheckConsistency();

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    int maxNumParticles;

private:
    ParticleRandom m_Random;
};
