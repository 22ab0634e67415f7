#include "Runtime/Particles/ParticlesClasses.h"

#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kParticlesClasses[] = {
    ListClass<ParticleSystem>(),
};
}  // namespace

void AnnounceParticlesModule()
{
    AnnounceClassList(kParticlesClasses);
}

void ConnectParticles()
{
    AnnounceParticlesModule();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.beginParticleUpdate = [] { ParticleSystemsBeginUpdate(); };
    loop.endParticleUpdate = &ParticleSystemsEndUpdate;
    loop.syncParticleJobs = &SyncParticleSystemJobs;
    // A loaded level's systems take one update at once, so they are drawn with particles.
    GetWorldServices().updateParticlesAfterLoad = [] {
        ParticleSystemsBeginUpdate();
        ParticleSystemsEndUpdate();
    };
}
