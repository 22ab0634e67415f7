#pragma once
// The component that gives a game object a module-based particle effect. It owns its stored
// settings, its modules, its two particle buffers and its play state; nothing is shared between
// systems. Main thread only, except for the buffers and play state while its job runs.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"
#include "Runtime/Particles/ShapeModule.h"

class ParticleSystem : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::ParticleSystem;

    explicit ParticleSystem(MemoryLabel label);
    ~ParticleSystem() override;
    // The mesh messages reach the shape module.
    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(ParticleSystem)

    const ParticleSystemSettings& GetSettings() const { return m_Settings; }
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemPlayState& GetPlayState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    const ParticleBuffer& GetParticles() const { return m_Particles; }

private:
    ParticleBuffer m_Particles;
    // Receives particles emitted into this system while jobs run; merged at the next step.
    ParticleBuffer m_PendingParticles;
    ParticleSystemSettings m_Settings;
    ParticleSystemPlayState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
};
