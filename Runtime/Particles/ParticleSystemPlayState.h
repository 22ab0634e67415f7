#pragma once
// The run-time state a system's playback shares with its simulation step and its modules. Not
// stored; owned by one system and touched by its job only while the job runs.

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/EmissionModule.h"

struct ParticleSystemPlayState
{
    ParticleSystemPlayState();

    float pendingTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool stopped = true;
    bool emissionStopped = false;
    int raycastBudget = 0;
    int raycastCursor = 0;
    bool isSubEmitter = false;
    bool updatingInJob = false;
    bool supportsProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    double cullTime = 0.0;
    int cycleCount = 0;
    // Emitter transform without scale.
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale;
    Vector3f boundsMin;
    Vector3f boundsMax;
    float maxEmittedSize = 0.0f;
    float cycleTime = 0.0f;
    ParticleEmitSpacing emitSpacing;
};
