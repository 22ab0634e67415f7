#pragma once
// The component that gives a game object a module-based particle effect. It owns its stored
// settings, its modules, its two particle buffers and its play state; nothing is shared between
// systems. Main thread only, except Update, which runs on a worker job of the frame's particle
// update and then touches only this system's buffers and play state. Everything a script or the
// main thread does to a system first waits for the jobs (SyncJobs).

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRenderArrays.h"
#include "Runtime/Particles/ParticleSystemPlayState.h"
#include "Runtime/Particles/ParticleSystemSettings.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/SubModule.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"

class ParticleSystemRenderer;

class ParticleSystem : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::ParticleSystem;

    explicit ParticleSystem(MemoryLabel label);
    // Waits for the jobs and leaves the scheduled list when still in it.
    ~ParticleSystem() override;
    // The mesh messages reach the shape module.
    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void Reset() override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(ParticleSystem)

    // Playback, main thread.
    void Play(bool allowPrewarm = true);
    void Stop();
    void Pause();
    void Clear(bool finish = true);
    bool IsAlive() const;
    // time must be finite; anything else is refused with an error and changes nothing.
    void Simulate(float time, bool restart);
    void Emit(int count);
    // Ignored when its lifetime (lowered to its start lifetime) is not above 0.
    void EmitParticle(const ParticleRecord& record);
    // Plays with emission stopped: what is emitted on request lives out its life.
    void Wake();
    void Unschedule();
    // Suspended while invisible, to be fast-forwarded in closed form when seen again: not with a
    // stretched renderer (whose tails the closed-form bounds leave out), settings that have no
    // closed form, or changes made at run time.
    bool CanCull() const;
    void Cull();
    void OnBecameVisible();
    void OnBecameInvisible();

    // The most sub-steps one update takes; past it an update's sub-steps grow longer.
    static constexpr int kMaxSubStepsPerUpdate = 5000;
    struct UpdateForecast
    {
        // The most particles the buffer holds during the update.
        size_t particles = 0;
        int steps = 0;
        // What the sub-emitters' deferred list is sized by, for each slot.
        int64_t deferredEstimate = 5;
    };
    // What the next update of the delta time takes, from the state after the pre-update.
    UpdateForecast ForecastUpdate(float deltaTime, bool fixedSteps) const;

    // The frame's particle update (ParticleSystemScheduler) and its main-thread form.
    void PreUpdate(float deltaTime, bool fixedSteps);
    void Update(float deltaTime, bool fixedSteps, bool procedural, int raycastBudget);
    void FinishUpdate();
    void UpdateNow(float deltaTime, bool fixedSteps, bool procedural, int raycastBudget);
    // Waits for the jobs in flight and finishes every scheduled system.
    static void SyncJobs();
    // The box of particles [0, count) as a sub-step's own pass found it, while nothing has moved
    // them since: the bounds then read only the particles after them.
    struct SteppedBox
    {
        Vector3f low, high;
        size_t count = 0;
        bool valid = false;
    };
    // Runs every module's step over particles [first, count), integrates, kills the dead; fills the
    // box when given and the pass can tell it.
    void StepParticles(size_t first, float step, SteppedBox* box = nullptr);
    // Particle i of the particles dies: its death sub-emitters fire, the last particle takes its
    // slot and the count drops by one.
    void KillParticle(size_t i);
    // A collision's or a death's emission into every target of the kind, from a particle's position
    // and velocity in this system's space.
    void EmitEventSubEmitters(int kind, const Vector3f& position, const Vector3f& velocity);
    void EmitParticles(ParticleBuffer& buffer, float cycleTime, float step, int spread, int count, int timeOffset);

    // Sub-emitters. A particle's emission through slot index of the kind, from its position and
    // velocity in this system's space over [t0, t1] of a cycle of the duration: at once into the
    // target's pending particles outside a job, else queued (dropped when the queue is full).
    void EmitSubEmitter(int kind, int index, const Vector3f& position, const Vector3f& velocity,
                        ParticleEmitSpacing& spacing, float t0, float t1, float step, float duration);
    // Main thread: emits a request into this system, framed along its velocity; its particles catch
    // up with its age.
    void EmitDeferred(const DeferredEmission& request, bool intoPending);
    void FlushDeferredEmissions();
    // The accepted targets of a kind, in slot order, when the sub-emitter module is enabled;
    // returns their number. Main thread.
    int CollectSubEmitterTargets(int kind, ParticleSystem* out[2]) const;

    // The render-time pass over [first, end): start colours and sizes through the colour and size
    // modules, and the sheet positions. Main thread, after SyncJobs.
    void ComputeRenderAttributes(const ParticleBuffer& buffer, ParticleRenderArrays& arrays, size_t first,
                                 size_t end) const;
    // 1 by 1 without the sheet animation.
    void GetNumTiles(int& x, int& y) const;

    // What scripts reach (after SyncJobs). GetParticles writes the first n and returns n.
    int GetParticles(ParticleRecord* records, int n);
    void SetParticles(const ParticleRecord* records, int n);
    // The events of the last finished update whose receiver belongs to the game object: from the
    // first such event, those directly after it while they belong to it, at most capacity of them.
    int GetCollisionEvents(int gameObjectInstanceID, ParticleCollisionEvent* events, int capacity) const;
    int GetSafeCollisionEventSize() const;
    // Refused (with an error naming the value) unless finite.
    void SetTime(float time);
    float GetTime() const { return m_State.cycleTime; }
    // Read back as set; every use caps at max(0, value).
    void SetMaxParticles(int count) { m_InitialModule.maxNumParticles = count; }
    int GetMaxParticles() const { return m_InitialModule.maxNumParticles; }
    void SetEmissionRate(float rate);
    void SetEnableEmission(bool enable);
    void SetStartSpeed(float speed);
    void SetStartLifetime(float lifetime);
    void SetStartSize(float size);
    void SetStartRotation(float rotation);
    void SetGravityModifier(float modifier);
    // 0 local, anything else world; only local space has a closed form.
    void SetSimulationSpace(int space)
    {
        m_Settings.moveWithTransform = space == 0;
        ComputeSupportsProcedural();
    }
    int GetSimulationSpace() const { return m_Settings.moveWithTransform ? 0 : 1; }

    const ParticleSystemSettings& GetSettings() const { return m_Settings; }
    ParticleSystemSettings& GetSettings() { return m_Settings; }
    const ParticleSystemPlayState& GetPlayState() const { return m_State; }
    ParticleSystemPlayState& GetPlayState() { return m_State; }
    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return m_SizeModule; }
    RotationModule& GetRotationModule() { return m_RotationModule; }
    ColorModule& GetColorModule() { return m_ColorModule; }
    UVModule& GetUVModule() { return m_UVModule; }
    VelocityModule& GetVelocityModule() { return m_VelocityModule; }
    ForceModule& GetForceModule() { return m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return m_CollisionModule; }
    SubModule& GetSubModule() { return m_SubModule; }
    const SubModule& GetSubModule() const { return m_SubModule; }
    const ParticleBuffer& GetParticles() const { return m_Particles; }
    // Drawing sorts it in place; the simulation goes on in that order.
    ParticleBuffer& GetParticles() { return m_Particles; }
    ParticleBuffer& GetPendingParticles() { return m_PendingParticles; }

    // The system's slot in the scheduled list, -1 when absent; kept by ParticleSystemScheduler.
    int scheduledIndex = -1;
    // The frame delta time handed to this system's job.
    float jobDeltaTime = 1.0f;

private:
    // The update's scaled time and its sub-step time, bounded; false when the update does nothing.
    // wantedSteps, when asked, receives the sub-steps the update would take without the bound.
    bool ComputeUpdateSteps(float deltaTime, bool fixedSteps, float& scaled, float& stepTime,
                            float* wantedSteps = nullptr) const;
    // Pre-update: the error of the first update of the system that passes the bound.
    void ReportStepBound(float deltaTime, bool fixedSteps);
    // Pre-update of a job: the room the update grows into.
    void ReserveForJob(size_t slotCount, float deltaTime, bool fixedSteps);
    // Pre-update: the time the coming update may pass over unseen (none below the bound on
    // sub-steps), and its passing in the update.
    void PlanSkippedTime(float deltaTime, bool fixedSteps);
    void SkipUnseen();
    void RunSubSteps(float stepTime, bool procedural, SteppedBox& box);
    // Instead of emitting on the closed-form path.
    void RecordProceduralEmission(float cycleTime, float stepTime, int spread, int count);
    // The particles again from the emission records, through the closed forms.
    void RebuildProcedural();
    // After every read: whether the settings have a closed form.
    void ComputeSupportsProcedural();
    void UpdateClosedFormBounds(Vector3f& low, Vector3f& high) const;
    // The box of the positions and of the tails a stretched renderer draws behind them.
    void AddStretchedTails(const ParticleSystemRenderer& renderer, Vector3f& low, Vector3f& high) const;
    // Pre-update: the slots, their targets marked as sub-emitters; returns their number.
    size_t BuildSubEmitterSlots();
    void ReleaseSubEmitters();
    // Start values, speed and the placement of [first, count) inside the step.
    void StartParticles(ParticleBuffer& buffer, size_t first, const Matrix4x4f& emissionMatrix, float cycleTime,
                        const Vector3f& emitterVelocity, const ParticleEmitSpacing& spacing, float step, int spread,
                        int timeOffset);
    // The enabled modules' step of [first, end) before integration.
    void UpdateModules(ParticleBuffer& buffer, size_t first, size_t end, float dt);
    void MergePendingParticles();
    void UpdateBounds(const SteppedBox* box = nullptr);
    // The play state's emitter matrices and scale from the transform.
    void ReadEmitterTransform();
    bool ComputeFastForward(float time, float& length);
    // The longest a particle lives through the chains of sub-emitters that start from this system,
    // its own particles living parentLife; 0 without sub-emitters. A chain coming back to a system
    // already on it is cut there.
    float LongestSubEmitterLifetime(float parentLife) const;
    struct SubEmitterChains;
    // The longest sum of start lifetimes along a chain of targets below this system, -infinity
    // without targets.
    float LongestChainBelow(SubEmitterChains& chains) const;
    void Prewarm();
    // Axes of rotation and both accumulators, which the 21-word records carry.
    void SwitchOnForScripts();

    ParticleBuffer m_Particles;
    // Receives particles emitted into this system while jobs run; merged at the next step.
    ParticleBuffer m_PendingParticles;
    ParticleSystemSettings m_Settings;
    ParticleSystemPlayState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule m_SizeModule;
    RotationModule m_RotationModule;
    ColorModule m_ColorModule;
    UVModule m_UVModule;
    VelocityModule m_VelocityModule;
    ForceModule m_ForceModule;
    ExternalForcesModule m_ExternalForcesModule;
    ClampVelocityModule m_ClampVelocityModule;
    SizeBySpeedModule m_SizeBySpeedModule;
    RotationBySpeedModule m_RotationBySpeedModule;
    ColorBySpeedModule m_ColorBySpeedModule;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;
};
