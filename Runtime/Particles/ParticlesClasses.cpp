#include "Runtime/Particles/ParticlesClasses.h"

#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Particles/Bindings/ParticleSystemBindings.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/RenderLoop.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kParticlesClasses[] = {
    ListClass<ParticleSystem>(),
    ListClass<ParticleSystemRenderer>(),
};
}  // namespace

void AnnounceParticlesModule()
{
    AnnounceClassList(kParticlesClasses);
}

void ConnectParticles()
{
    AnnounceParticlesModule();
    RegisterParticleSystemBindings();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.beginParticleUpdate = [] { ParticleSystemsBeginUpdate(); };
    loop.endParticleUpdate = &ParticleSystemsEndUpdate;
    loop.syncParticleJobs = &SyncParticleSystemJobs;
    GetRenderLoopServices().drawParticleBatch = &ParticleSystemRenderer::RenderParticleBatch;
    // A loaded level's systems take one update at once, so they are drawn with particles.
    GetWorldServices().updateParticlesAfterLoad = [] {
        ParticleSystemsBeginUpdate();
        ParticleSystemsEndUpdate();
    };
}
