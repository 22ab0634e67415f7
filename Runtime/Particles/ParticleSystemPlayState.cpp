/*
 * Starts a system's play state with identity matrices, unit scale and a zero-size box.
 */
#include "Runtime/Particles/ParticleSystemPlayState.h"

ParticleSystemPlayState::ParticleSystemPlayState()
    : emitterVelocity(0, 0, 0), emitterScale(1, 1, 1), boundsMin(0, 0, 0), boundsMax(0, 0, 0)
{
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
}
