#pragma once
// The run-time state a system's playback shares with its simulation step and its modules. Not
// stored; owned by one system and touched by its job only while the job runs.

#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/EmissionModule.h"

// One wind zone as the external forces module sees it during one update.
struct WindRecord
{
    Vector3f position;
    // The zone's forward axis.
    Vector3f direction;
    int mode;
    float radius;
    float strength;
    // Keeps the record at ten words.
    float padding;
};

class ParticleSystem;

enum SubEmitterKind
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
    kSubEmitterKindCount = 3,
};

// A request, made while a job runs, to emit into a sub-emitter target when the update finishes.
struct DeferredEmission
{
    ParticleEmitSpacing spacing;
    // In the world.
    Vector3f position;
    Vector3f velocity;
    int kind;
    // The target's place among the targets of its kind.
    int index;
    int count;
    // Of count, how many spread over the step.
    int spread;
    float stepTime;
    float cycleTime;
    // Since the request was made; the new particles catch up with it.
    float age;
};

// What one update needs of a sub-emitter target, copied in the pre-update.
struct SubEmitterSlot
{
    ParticleSystemEmissionData emission;
    // Birth slots only.
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    // The largest float for a looping target.
    float duration = 0.0f;
    ParticleSystem* target = nullptr;
};

// Particles emitted on the closed-form path: kept as their emission and aged, and rebuilt from it.
struct ProceduralEmission
{
    float cycleTime;
    // Advanced by every sub-step since the emission.
    float age;
    float spacingRemainder;
    // The spacing step times the step time.
    float spacingStep;
    int count;
    int spread;
};

struct ParticleSystemPlayState
{
    ParticleSystemPlayState();

    float pendingTime = 0.0f;
    float delayRemaining = 0.0f;
    // Set by the pre-update when the coming update cannot show all its time: the pending time it
    // keeps and simulates, the rest being passed over; negative when it simulates all.
    float visibleTime = -1.0f;
    bool playing = false;
    bool stopped = true;
    bool emissionStopped = false;
    // Particles that may still raycast this frame, and where the next raycast window starts (kept
    // across frames, so that successive frames raycast successive windows).
    int raycastBudget = 0;
    int raycastCursor = 0;
    // The collision quality seen last frame, and the frames between raycasting frames it gives.
    int raycastQuality = -1;
    int raycastInterval = 0;
    int raycastCountdown = 0;
    bool isSubEmitter = false;
    bool updatingInJob = false;
    bool supportsProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    // An update of the system has passed the bound on sub-steps and said so.
    bool stepBoundReported = false;
    // Collision events a job had no room for since the last finishing.
    size_t droppedCollisionEvents = 0;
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
    // Collected in the pre-update, released when the update finishes.
    dynamic_array<WindRecord> windRecords{kMemParticles};
    // The collision planes in simulation space, of unit normal; likewise one frame's.
    dynamic_array<Plane> collisionPlanes{kMemParticles};
    // Emptied with the particles.
    dynamic_array<ProceduralEmission> proceduralEmissions{kMemParticles};
    // From the pre-update to the finishing: the slots of each kind, and the requests queued while the
    // job runs, at most deferredCapacity of them (sized in the pre-update, so the job never
    // allocates).
    std::vector<SubEmitterSlot> subEmitterSlots[kSubEmitterKindCount];
    std::vector<DeferredEmission> deferredEmissions;
    size_t deferredCapacity = 0;
};
