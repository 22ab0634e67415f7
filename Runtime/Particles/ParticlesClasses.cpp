/*
 * Connects the particle code to the engine by filling callback slots in shared service tables, so
 * that the player loop, render loop, mesh filters and level loading reach it through function
 * pointers. The frame's slots and the after-load callback use the same three steps: systems begin,
 * legacy emitters update, systems end.
 */
#include "Runtime/Particles/ParticlesClasses.h"

#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Particles/Bindings/LegacyParticleBindings.h"
#include "Runtime/Particles/Bindings/ParticleSystemBindings.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/RenderLoop.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kParticlesClasses[] = {
    ListClass<ParticleSystem>(),
    ListClass<ParticleSystemRenderer>(),
    ListClass<ParticleEmitter>(),
    ListClass<EllipsoidParticleEmitter>(),
    ListClass<MeshParticleEmitter>(),
    ListClass<ParticleAnimator>(),
    ListClass<WorldParticleCollider>(),
    ListClass<ParticleRenderer>(),
};

void SetEmitterMesh(Orvun::GameObject& gameObject, MeshReference mesh)
{
    // A game object without a MeshParticleEmitter is left alone. The mesh is passed on as an
    // instance ID wrapped in a PPtr, so no Mesh object is looked up here.
    if (MeshParticleEmitter* emitter = gameObject.QueryComponent<MeshParticleEmitter>())
        emitter->SetMesh(PPtr<Mesh>(mesh.GetInstanceID()));
}
}  // namespace

void AnnounceParticlesModule()
{
    AnnounceClassList(kParticlesClasses);
}

void ConnectParticles()
{
    AnnounceParticlesModule();
    RegisterParticleSystemBindings();
    RegisterLegacyParticleBindings();
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.beginParticleUpdate = [] { ParticleSystemsBeginUpdate(); };
    loop.updateLegacyParticles = &ParticleEmitter::UpdateAllEmitters;
    GetMeshFilterServices().meshFilterMeshSet = &SetEmitterMesh;
    loop.endParticleUpdate = &ParticleSystemsEndUpdate;
    loop.syncParticleJobs = &SyncParticleSystemJobs;
    GetRenderLoopServices().drawParticleBatch = &ParticleSystemRenderer::RenderParticleBatch;
    // A loaded level's systems and emitters take one update at once, so they are drawn with particles.
    GetWorldServices().updateParticlesAfterLoad = [] {
        // Begin and end bracket the legacy update here as well, so the system update started by
        // this callback is also finished by it and does not depend on the frame's own slots being
        // called.
        ParticleSystemsBeginUpdate();
        ParticleEmitter::UpdateAllEmitters();
        ParticleSystemsEndUpdate();
    };
}
