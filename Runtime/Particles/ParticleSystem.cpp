/*
 * Connects the particle system component to the engine and to scripts: serialization, loading,
 * teardown, particle access and property setters. Transfer moves the module settings and, on a
 * read, works out whether they allow procedural treatment; OnLoaded then seeds the system and, on
 * an active object, plays or schedules it. Jobs may still be using the particles or a sampled
 * mesh, so mesh callbacks, deactivation and the destruction of a scheduled system sync before they
 * touch anything. Setters that alter emission or motion raise proceduralInvalid, which keeps the
 * system from being culled.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Particles/ParticleSystemScheduler.h"

namespace
{
// A mesh may change or go while a job samples it, so the jobs finish first.
void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().OnMeshDeleted();
}
void OnMeshModified(Object* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildMeshCache();
}
}  // namespace

ParticleSystem::ParticleSystem(MemoryLabel label) : Component(label) {}

ParticleSystem::~ParticleSystem()
{
    // Deactivation normally did this; a system destroyed without it must not stay in the list
    // or be finished by the next sync.
    if (scheduledIndex >= 0)
    {
        SyncJobs();
        Unschedule();
    }
}

void ParticleSystem::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDeleteMessage, &OnMeshDeleted, 0);
    RegisterMessageCallback(kClassID, kOnDidModifyMeshMessage, &OnMeshModified, 0);
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_Settings.Transfer(transfer);
    m_Settings.CheckConsistency();
    // The play state is run-time only and stores nothing.
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    // The name comes from the game object, which a read on the loading thread must not resolve
    // unless the warning needs it.
    const bool tooManyBursts = m_EmissionModule.GetData().burstCount > ParticleSystemEmissionData::kMaxNumBursts;
    m_EmissionModule.CheckConsistency(tooManyBursts ? GetName() : "", GetInstanceID());
    transfer.Transfer(m_SizeModule, "SizeModule");
    transfer.Transfer(m_RotationModule, "RotationModule");
    transfer.Transfer(m_ColorModule, "ColorModule");
    transfer.Transfer(m_UVModule, "UVModule");
    m_UVModule.CheckConsistency();
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(m_ForceModule, "ForceModule");
    transfer.Transfer(m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule.CheckConsistency();
    transfer.Transfer(m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule.CheckConsistency();
    transfer.Transfer(m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule.CheckConsistency();
    transfer.Transfer(m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule.CheckConsistency();
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    m_CollisionModule.CheckConsistency();
    transfer.Transfer(m_SubModule, "SubModule");
    // A freshly read system must not be culled before its first restart.
    if (transfer.IsReading())
    {
        // This has to follow the transfer of all modules, because the computation looks at their
        // enabled flags, curves and modes.
        m_State.proceduralInvalid = true;
        ComputeSupportsProcedural();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

void ParticleSystem::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_InitialModule.ResetSeed(m_Settings);
    m_ShapeModule.OnLoaded(*this, m_Settings);
    Orvun::GameObject* gameObject = GetGameObject();
    // Only the seed and the shape are prepared for an inactive object or for mode 0; playing and
    // scheduling are left out.
    if (!gameObject || !gameObject->IsActive() || mode == 0)
        return;
    ReadEmitterTransform();
    m_State.maxEmittedSize = 0.0f;
    // Clears the mark that a read leaves in Transfer, so that the loaded system can be culled
    // again.
    m_State.proceduralInvalid = false;
    if (IsWorldPlaying() && m_Settings.playOnAwake)
        Play(true);
    // A system that neither plays nor holds particles has nothing to update and stays off the
    // schedule.
    if (m_Particles.array_size() != 0 || m_State.playing)
        ScheduleParticleSystem(*this);
}

// Gives the game object a particle renderer if it has none yet; when the component cannot be
// added, the reason is logged and the reset still completes.
void ParticleSystem::Reset()
{
    Super::Reset();
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || gameObject->GetComponent(ClassID::ParticleSystemRenderer))
        return;
    // The renderer's first material starts as none, which a new renderer already is.
    std::string error;
    if (!Orvun::AddComponentWithChecks(*gameObject, ClassID::ParticleSystemRenderer, nullptr, &error))
        LogMessage(error.c_str(), 0, "", __LINE__, kModeEngineLog, 0, 0);
}

void ParticleSystem::OnDeactivating(int)
{
    // The jobs finish before the system leaves the list, the same order as in the destructor, so
    // that none is still working on a system that has been taken out.
    SyncJobs();
    Unschedule();
}

void ParticleSystem::SyncJobs()
{
    SyncParticleSystemJobs();
}

// Decides from the settings alone whether the system can be handled procedurally. It needs local
// simulation, a lifetime that is a constant or a single curve, no emission by distance, and none
// of the modules listed here. Rotation, velocity and force count only while enabled, and then each
// of their curves must qualify for a polynomial. The result is stored, so a change to any of these
// inputs needs another call.
void ParticleSystem::ComputeSupportsProcedural()
{
    auto qualifies = [](const MinMaxCurve& curve) { return curve.QualifiesForPolynomial(); };
    const int lifetimeMode = m_InitialModule.startLifetime.minMaxState;
    bool supports = m_Settings.moveWithTransform && (lifetimeMode == kMMCScalar || lifetimeMode == kMMCCurve) &&
                    m_EmissionModule.GetData().type != kEmissionTypeDistance && !m_ExternalForcesModule.enabled &&
                    !m_ClampVelocityModule.enabled && !m_RotationBySpeedModule.enabled &&
                    !m_SubModule.enabled && !m_CollisionModule.enabled;
    if (m_RotationModule.enabled)
        supports = supports && qualifies(m_RotationModule.curve);
    if (m_VelocityModule.enabled)
        supports = supports && qualifies(m_VelocityModule.x) && qualifies(m_VelocityModule.y) &&
                   qualifies(m_VelocityModule.z);
    if (m_ForceModule.enabled)
        supports = supports && qualifies(m_ForceModule.x) && qualifies(m_ForceModule.y) &&
                   qualifies(m_ForceModule.z) && !m_ForceModule.randomizePerFrame;
    m_State.supportsProcedural = supports;
}

// Turns on the optional arrays that particle records carry. SetParticles writes the axis and both
// accumulators without checking, so this must run before its copy loop.
void ParticleSystem::SwitchOnForScripts()
{
    m_Particles.SetUsesAxisOfRotation();
    m_Particles.SetEmitAccumulatorCount(ParticleBuffer::kMaxEmitAccumulators);
}

int ParticleSystem::GetParticles(ParticleRecord* records, int n)
{
    SwitchOnForScripts();
    // Limits the count to what exists: asking for 50 of 30 particles returns 30, and a negative
    // count returns 0. The caller's array must hold the returned number of records.
    n = std::min(std::max(n, 0), int(m_Particles.array_size()));
    for (int i = 0; i < n; ++i)
        m_Particles.GetParticle(size_t(i), records[i]);
    return n;
}

// Replaces the whole contents of the buffer with the given records; a count of 0 or less empties
// it.
void ParticleSystem::SetParticles(const ParticleRecord* records, int n)
{
    m_State.proceduralInvalid = true;
    n = std::max(n, 0);
    SwitchOnForScripts();
    m_Particles.array_resize(size_t(n));
    ParticleBuffer& p = m_Particles;
    for (int i = 0; i < n; ++i)
    {
        const ParticleRecord& r = records[i];
        // The maximum only grows here, so replacing large particles with small ones does not lower
        // it.
        m_State.maxEmittedSize = std::max(m_State.maxEmittedSize, r.size);
        p.position[i] = r.position;
        p.velocity[i] = r.velocity;
        p.animatedVelocity[i] = r.animatedVelocity;
        p.axisOfRotation[i] = r.axisOfRotation;
        p.rotation[i] = r.rotation;
        // Rotational speed is the one optional value that is not switched on above; without its
        // array the record's value is ignored.
        if (p.usesRotationalSpeed)
            p.rotationalSpeed[i] = r.rotationalSpeed;
        p.size[i] = r.size;
        p.color[i] = r.color;
        p.randomSeed[i] = r.randomSeed;
        // Keeps the remaining lifetime within the start lifetime, so that the normalized age
        // cannot go below 0: a record with 3 left of 2 is stored as 2 and has age 0.
        p.lifetime[i] = std::min(r.lifetime, r.startLifetime);
        p.startLifetime[i] = r.startLifetime;
        p.emitAccumulator[0][i] = r.emitAccumulator[0];
        p.emitAccumulator[1][i] = r.emitAccumulator[1];
    }
    // Outside an update there are no sub-emitter slots, so no death emission fires.
    for (size_t i = 0; i < p.array_size();)
    {
        // After a removal the index stays, because another particle may now occupy it and must be
        // tested too. This is the buffer's own KillParticle, which bypasses the death emission of
        // the system's method.
        if (p.lifetime[i] < 0.0f)
            p.KillParticle(i);
        else
            ++i;
    }
    if (!m_State.playing)
        UpdateBounds();
}

namespace
{
// The game object of the event's receiver (a rigid body, or a collider without one).
int ReceiverGameObjectID(const ParticleCollisionEvent& event)
{
    Object* receiver = Object::IDToPointer(event.receiverInstanceID);
    Orvun::Component* component = receiver && receiver->IsDerivedFrom(Orvun::Component::kClassID)
                                      ? static_cast<Orvun::Component*>(receiver)
                                      : nullptr;
    Orvun::GameObject* gameObject = component ? component->GetGameObject() : nullptr;
    return gameObject ? gameObject->GetInstanceID() : 0;
}
}  // namespace

// There are two event lists, and readers get the one that is not current: with current 0 this is
// list 1. The size covers the events of all receivers, so an array this large is enough for any
// single query.
int ParticleSystem::GetSafeCollisionEventSize() const
{
    return int(m_Particles.collisionEvents[1 - m_Particles.currentCollisionEvents].size());
}

int ParticleSystem::GetCollisionEvents(int gameObjectInstanceID, ParticleCollisionEvent* events, int capacity) const
{
    const dynamic_array<ParticleCollisionEvent>& readable =
        m_Particles.collisionEvents[1 - m_Particles.currentCollisionEvents];
    // An event whose receiver no longer resolves yields the ID 0, so a query for 0 would otherwise
    // match such events.
    if (gameObjectInstanceID == 0)
        return 0;
    size_t i = 0;
    while (i < readable.size() && ReceiverGameObjectID(readable[i]) != gameObjectInstanceID)
        ++i;
    int copied = 0;
    // Copies one contiguous run and stops at the first other receiver, so it relies on the events
    // of one object lying together. The capacity bounds the writes, and longer runs are cut off.
    for (; i < readable.size() && copied < capacity; ++i)
    {
        if (ReceiverGameObjectID(readable[i]) != gameObjectInstanceID)
            break;
        events[copied++] = readable[i];
    }
    return copied;
}

void ParticleSystem::SetTime(float time)
{
    // Infinity or NaN is reported and leaves the old time in place.
    if (!std::isfinite(time))
    {
        ErrorStringObject("Particle system '" + std::string(GetName()) + "' cannot move to the time " +
                              std::to_string(time) + "; the time must be a finite number.",
                          GetInstanceID());
        return;
    }
    // Only the cycle time moves; no particles are emitted, stepped or removed by the change.
    m_State.cycleTime = time;
}

namespace
{
// Rebuilds the optimized form after the change, so that evaluation does not go on using the old
// scalar. The curve's mode is not changed, so a system's stored procedural support remains valid.
void SetScalar(MinMaxCurve& curve, float value)
{
    curve.scalar = value;
    curve.isOptimized = curve.BuildOptimized();
}
}  // namespace

void ParticleSystem::SetEmissionRate(float rate)
{
    m_State.proceduralInvalid = true;
    SetScalar(m_EmissionModule.GetData().rate, rate);
}

void ParticleSystem::SetEnableEmission(bool enable)
{
    m_State.proceduralInvalid = true;
    m_EmissionModule.enabled = enable;
}

void ParticleSystem::SetStartSpeed(float speed)
{
    m_State.proceduralInvalid = true;
    SetScalar(m_InitialModule.startSpeed, speed);
}

void ParticleSystem::SetStartLifetime(float lifetime)
{
    // Living particles keep the lifetimes stored in the buffer, which this does not touch.
    m_State.proceduralInvalid = true;
    SetScalar(m_InitialModule.startLifetime, lifetime);
}

// Size and rotation do not change where particles go, so a cullable system stays cullable.
void ParticleSystem::SetStartSize(float size)
{
    SetScalar(m_InitialModule.startSize, size);
}

void ParticleSystem::SetStartRotation(float rotation)
{
    SetScalar(m_InitialModule.startRotation, rotation);
}

void ParticleSystem::SetGravityModifier(float modifier)
{
    m_State.proceduralInvalid = true;
    // The modifier is a plain number, so unlike the curve setters there is no optimized form to
    // rebuild.
    m_InitialModule.gravityModifier = modifier;
}
