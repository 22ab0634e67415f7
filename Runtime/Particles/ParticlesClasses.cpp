#include "Runtime/Particles/ParticlesClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Particles/ParticleSystem.h"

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
}
