#pragma once
// Particle systems on game objects of a fresh object model with a time manager that the test
// moves by whole frames. A system is made by code, as a script would add it, and brings its
// renderer.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"

inline void SeedTestParticleSystem(ParticleSystem& system, uint32_t seed)
{
    system.GetSettings().randomSeed = seed;
    system.GetInitialModule().ResetSeed(system.GetSettings());
    system.GetShapeModule().ResetSeed(system.GetSettings());
}

// Rate 0, no shape, lifetime and speed 1, seed 1, finished (it played on awake and was stopped and
// cleared): each test sets what it looks at. Adding the system adds its renderer.
inline ParticleSystem& AddTestParticleSystem(Orvun::GameObject& gameObject)
{
    auto* system =
        static_cast<ParticleSystem*>(Orvun::ProduceAndAddComponent(gameObject, ParticleSystem::kClassID, nullptr));
    EXPECT_NE(nullptr, system);
    system->Stop();
    system->Clear(true);
    SeedTestParticleSystem(*system, 1);
    system->GetShapeModule().enabled = false;
    system->SetEmissionRate(0.0f);
    return *system;
}

class ParticleSystemTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        // The renderer a system adds is a scene renderer.
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        AnnounceMeshesClasses();
        AnnounceRenderingClasses();
        AnnounceParticlesModule();
        PlayerTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
    }

    // On a new game object with its renderer, as a script adds one: see AddTestParticleSystem.
    ParticleSystem& Make(const char* name = "Sparks")
    {
        return AddTestParticleSystem(*Orvun::CreateGameObject(name, "Transform", nullptr));
    }

    static void Seed(ParticleSystem& system, uint32_t seed) { SeedTestParticleSystem(system, seed); }

    // One frame of the player loop's particle entries at the frame rate.
    void Frames(int count, int framesPerSecond = 60, JobScheduler* scheduler = nullptr)
    {
        m_Time->SetCaptureFramerate(framesPerSecond);
        for (int i = 0; i < count; ++i)
        {
            m_Time->Update();
            ParticleSystemsBeginUpdate(scheduler);
            ParticleSystemsEndUpdate();
        }
    }

    static bool IsScheduled(const ParticleSystem& system) { return system.scheduledIndex >= 0; }

    TimeManager* m_Time = nullptr;
};
