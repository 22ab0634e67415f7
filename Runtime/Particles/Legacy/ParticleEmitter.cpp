/*
 * Decides how many particles an emitter spawns per step and drives the components that process
 * them. UpdateAllEmitters walks a shared list of active emitters and calls UpdateParticles, which
 * fills the frame info, emits through TimedEmit and then runs the animator, the collider and the
 * renderer in that order. EmitParticles grows the array and leaves the new records to the
 * subclass's SetupParticles, which builds them with InitParticleEnergy, StartParticle and
 * FinishParticle. The previous and current emitter positions are kept between steps so that a
 * moving emitter spreads its spawns along its path.
 */
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Settings and ScriptParticle hold angles in degrees, Particle holds radians. Conversion happens
// wherever a value crosses between them.
constexpr float kDegreesToRadians = 1.0f / 360.0f * 2.0f * 3.14159265358979f;
constexpr float kRadiansToDegrees = 0.5f / 3.14159265358979f * 360.0f;
constexpr uint32_t kEmitterSeed = 5;

List<ParticleEmitter>& Emitters()
{
    static List<ParticleEmitter> emitters;
    return emitters;
}

ParticleRandom MakeSeeded(uint32_t seed)
{
    ParticleRandom random;
    random.Seed(seed);
    return random;
}

void ReseedEmitterRandom()
{
    ParticleEmitter::Random().Seed(kEmitterSeed);
}

Transform* TransformOf(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// Null without a game object, so callers test the result before using it.
template <class T>
T* Sibling(const Orvun::Component& component)
{
    Orvun::GameObject* gameObject = component.GetGameObject();
    return gameObject ? gameObject->QueryComponent<T>() : nullptr;
}
}  // namespace

// A draw of 0 gives b and 1 gives a. The bounds may come in either order, so a minimum above the
// maximum does no harm.
float RandomRange(ParticleRandom& random, float a, float b)
{
    const float t = random.NextFloat();
    return t * a + (1.0f - t) * b;
}

// Gives evenly spread points: a uniform z with a uniform angle is uniform over the sphere, and the
// cube root makes up for outer shells holding more volume. As minRange is applied before the root,
// it is a share of the volume: 0.125 means an inner radius of 0.5.
Vector3f RandomPointInShell(ParticleRandom& random, float minRange)
{
    const float z = 1.0f - 2.0f * random.NextFloat();
    const float phi = RandomRange(random, 0.0f, 2.0f * 3.14159265358979f);
    const float r = std::cbrt(RandomRange(random, minRange, 1.0f));
    // Rounding could push 1 - z * z just below zero, where sqrt would return NaN.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z)) * r;
    return Vector3f(std::cos(phi) * ring, std::sin(phi) * ring, z * r);
}

// Vectors of length 1e-05 or less become zero instead of being blown up by the division.
Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-05f ? v / length : Vector3f::zero;
}

// The static is seeded on first use and shared by all emitters. ReseedEmitterRandom later restarts
// the same sequence.
ParticleRandom& ParticleEmitter::Random()
{
    static ParticleRandom random = MakeSeeded(kEmitterSeed);
    return random;
}

ParticleEmitter::ParticleEmitter(MemoryLabel label) : Super(label) {}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::InitializeClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&ReseedEmitterRandom);
}

void ParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&ReseedEmitterRandom);
}

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    ParticleEmitterSettings& s = m_Settings;
    const int vector = kMetaFlagVectorValueType;
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden);
    transfer.Transfer(m_Emit, "m_Emit", kMetaFlagScriptField);
    transfer.Align();
    transfer.Transfer(s.minSize, "minSize", kMetaFlagScriptField);
    transfer.Transfer(s.maxSize, "maxSize", kMetaFlagScriptField);
    transfer.Transfer(s.minEnergy, "minEnergy", kMetaFlagScriptField);
    transfer.Transfer(s.maxEnergy, "maxEnergy", kMetaFlagScriptField);
    transfer.Transfer(s.minEmission, "minEmission", kMetaFlagScriptField);
    transfer.Transfer(s.maxEmission, "maxEmission", kMetaFlagScriptField);
    transfer.Transfer(s.worldVelocity, "worldVelocity", kMetaFlagScriptField | vector);
    transfer.Transfer(s.localVelocity, "localVelocity", kMetaFlagScriptField | vector);
    transfer.Transfer(s.rndVelocity, "rndVelocity", kMetaFlagScriptField | vector);
    transfer.Transfer(s.emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(s.tangentVelocity, "tangentVelocity", vector);
    transfer.Transfer(s.angularVelocity, "angularVelocity", kMetaFlagScriptField);
    transfer.Transfer(s.rndAngularVelocity, "rndAngularVelocity", kMetaFlagScriptField);
    transfer.Transfer(s.rndRotation, "rndRotation", kMetaFlagScriptField);
    transfer.Transfer(s.useWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(s.oneShot, "m_OneShot");
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)

void ParticleEmitter::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleEmitterSettings& s = m_Settings;
    // Negative, infinite and NaN values all become 0, so the capacity and count arithmetic in
    // TimedEmit starts from finite numbers.
    for (float* range : {&s.minEnergy, &s.maxEnergy, &s.minEmission, &s.maxEmission, &s.rndAngularVelocity})
        *range = *range >= 0.0f && std::isfinite(*range) ? *range : 0.0f;
}

bool ParticleEmitter::IsGameObjectActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

void ParticleEmitter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Without this the first world-space emission would be spread from a stale position to the
    // present one.
    if (IsGameObjectActive())
        ResetEmitterPosition();
    // TimedEmit fires a burst only into an empty array, so leftover particles would hold it back.
    if (m_Settings.oneShot)
        ClearParticles();
    UpdateManagerState(IsGameObjectActive());
}

void ParticleEmitter::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    // After reactivation the emitter has to emit again before autodestruct state 1 can count it as
    // finished.
    m_FrameInfo.hasEmitted = false;
    UpdateManagerState(false);
}

// The node's own list membership is the state, so repeated calls with the same value do nothing
// and an emitter is never linked twice.
void ParticleEmitter::UpdateManagerState(bool active)
{
    if (active == m_ListNode.IsInList())
        return;
    if (active)
        Emitters().PushBack(m_ListNode);
    else
        m_ListNode.RemoveFromList();
}

void ParticleEmitter::UpdateAllEmitters()
{
    const float deltaTime = FrameDeltaTime();
    // Skips steps that are practically zero, such as when time stands still.
    if (deltaTime < 0.0001f)
        return;
    List<ParticleEmitter>& emitters = Emitters();
    for (ListNode<ParticleEmitter>* node = emitters.First(); node;)
    {
        // An emitter may leave the list during its own update.
        ListNode<ParticleEmitter>* next = emitters.Next(*node);
        node->GetOwner()->UpdateParticles(deltaTime);
        node = next;
    }
    WorldParticleCollider::SendQueuedCollisionMessages();
}

// Steps this one emitter by a chosen time, whether or not it is in the list. UpdateParticles still
// returns early when the object is inactive or the emitter disabled.
void ParticleEmitter::Simulate(float deltaTime)
{
    UpdateParticles(deltaTime);
    WorldParticleCollider::SendQueuedCollisionMessages();
}

void ParticleEmitter::UpdateParticles(float deltaTime)
{
    if (!IsGameObjectActive() || !m_Enabled)
        return;
    // Filled before anything else runs, because CheckAutodestruct and the animator read these
    // values. The energy limits match those in InitParticleEnergy, so maxParticleEnergy bounds the
    // start energies drawn there.
    m_FrameInfo.maxEmitterParticleSize = m_Settings.maxSize;
    m_FrameInfo.maxParticleSize = m_Settings.maxSize;
    m_FrameInfo.maxParticleEnergy = std::min(std::max(m_Settings.maxEnergy, 0.0f), 1e20f);
    m_FrameInfo.useWorldSpace = m_Settings.useWorldSpace;
    // Set here but not cleared when emission stops; only OnDeactivating resets it.
    if (m_Emit)
        m_FrameInfo.hasEmitted = true;
    m_FrameInfo.isEmitting = m_Emit;

    ParticleAnimator* animator = Sibling<ParticleAnimator>(*this);
    if (m_Emit)
    {
        // Keeps a one-shot effect from bursting again once its particles are gone and the animator
        // is about to destroy it. On the first step autodestruct is still 1 and isEmitting is
        // true, so the check fails and the burst goes ahead.
        const bool finishedBurst =
            animator && m_Settings.oneShot && m_Particles.empty() && animator->CheckAutodestruct(m_FrameInfo);
        if (!finishedBurst)
            TimedEmit(deltaTime);
    }
    // Runs after emission, so new particles are aged in the step that creates them.
    // InitParticleEnergy adds deltaTime to allow for that.
    if (animator)
        animator->UpdateAnimator(m_Particles, m_FrameInfo, deltaTime);
    if (WorldParticleCollider* collider = Sibling<WorldParticleCollider>(*this))
        collider->UpdateCollisions(*this, m_Particles, m_FrameInfo, deltaTime);
    if (ParticleRenderer* renderer = Sibling<ParticleRenderer>(*this))
        renderer->SetPendingUpdate(true);
}

// The largest number of particles expected alive at once. A one-shot rounds its burst size to
// nearest; a steady emitter multiplies rate by lifetime and rounds a fraction up, so 10 per second
// living 0.25 s gives 2.5 and thus 3.
int ParticleEmitter::ComputeCapacity() const
{
    const float limit = float(kMaxLegacyParticles);
    if (m_Settings.oneShot)
        return int(uint32_t(std::min(m_Settings.maxEmission, limit) + 0.5f));
    return int(uint32_t(std::min(m_Settings.maxEmission * m_Settings.maxEnergy, limit) + 0.99999994f));
}

void ParticleEmitter::TimedEmit(float deltaTime)
{
    const int capacity = std::max(ComputeCapacity(), 0);
    m_Particles.reserve(size_t(capacity));
    // Drawn anew in every step, so the rate varies between the two bounds over time.
    const float rate = std::min(RandomRange(Random(), m_Settings.minEmission, m_Settings.maxEmission), float(capacity));
    int count = 0;
    if (m_Settings.oneShot)
    {
        if (m_Particles.empty())
            count = int(rate + 0.5f);
    }
    else
    {
        // The fraction that makes no whole particle is carried over. At a steady rate of 10 and
        // steps of 0.25 s, the first step gives 2.5, emits 2 and keeps 0.5; the next reaches 3.0
        // and emits 3.
        const float accumulated = rate * deltaTime + m_EmissionRemainder;
        count = int(accumulated);
        m_EmissionRemainder = accumulated - float(count);
    }
    // May turn negative when scripts have put in more particles than the capacity; the test below
    // then emits nothing. Particles cut here are not carried over.
    count = std::min(count, capacity - int(m_Particles.size()));

    if (m_Settings.useWorldSpace)
    {
        // Shifted even when nothing is emitted, so the span between the two positions covers one
        // step and not all the time since the last spawn.
        m_PreviousEmitterPosition = m_EmitterPosition;
        if (Transform* transform = TransformOf(*this))
            m_EmitterPosition = transform->GetPosition();
    }
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f::zero;
    if (count >= 1)
        EmitParticles(count, deltaTime > 1e-05f ? 1.0f / deltaTime : 1.0f);
}

void ParticleEmitter::EmitParticles(int count, float inverseDeltaTime)
{
    if (count <= 0)
        return;
    // Sets both positions to the emitter's present place, so the first particles are not spread
    // along a path it never took.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const int oldCount = int(m_Particles.size());
    // Added in 64 bits, as a large count from Emit could overflow an int before the limit is
    // applied.
    const int newCount = int(std::min<int64_t>(int64_t(oldCount) + count, kMaxLegacyParticles));
    if (newCount <= oldCount)
        return;
    m_Particles.Resize(size_t(newCount));
    Vector3f velocity;
    Matrix3x3f rotation;
    CalcEmitterVelocity(velocity, rotation);
    // Must follow CalcEmitterVelocity, which refreshes m_EmitterPosition. Distance times inverse
    // time is the emitter's speed: a move of 0.5 in 0.1 s with scale 0.2 adds 0.5 * 10 * 0.2 = 1
    // unit per second.
    velocity += (m_EmitterPosition - m_PreviousEmitterPosition) *
                (m_Settings.useWorldSpace ? inverseDeltaTime * m_Settings.emitterVelocityScale : 0.0f);
    SetupParticles(m_Particles, velocity, rotation, oldCount);
}

void ParticleEmitter::CalcEmitterVelocity(Vector3f& velocity, Matrix3x3f& rotation)
{
    Transform* transform = TransformOf(*this);
    const Quaternionf q = transform ? transform->GetRotation() : Quaternionf::identity;
    if (m_Settings.useWorldSpace)
    {
        if (transform)
            m_EmitterPosition = transform->GetPosition();
        QuaternionToMatrix3x3(q, rotation);
        velocity = rotation.MultiplyVector3(m_Settings.localVelocity) + m_Settings.worldVelocity;
    }
    else
    {
        rotation.SetIdentity();
        // Particles stay in the emitter's space here, so the world velocity is turned back by the
        // inverse rotation and the matrix remains identity.
        velocity = m_Settings.localVelocity + RotateVectorByQuat(Conjugate(q), m_Settings.worldVelocity);
    }
}

// Makes both positions equal, which removes any emitter movement from the next emission. In local
// space the emitter itself is the origin.
void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = TransformOf(*this);
    if (m_Settings.useWorldSpace && transform)
        m_PreviousEmitterPosition = m_EmitterPosition = transform->GetPosition();
    else
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f::zero;
}

void ParticleEmitter::InitParticleEnergy(ParticleRandom& random, Particle& particle, float deltaTime) const
{
    const float energy =
        std::min(std::max(RandomRange(random, m_Settings.minEnergy, m_Settings.maxEnergy), 0.0f), 1e20f);
    particle.startEnergy = energy;
    // The step that spawns a particle also ages it by deltaTime. The extra time cancels that, and
    // the 0.001 keeps even a particle of zero energy alive through that first step.
    particle.energy = energy + 0.001f + deltaTime;
}

float ParticleEmitter::FrameDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? time->GetDeltaTime() : 0.0f;
}

// Imitates a birth at a random moment within the step, with a random distance already flown and a
// random point on the emitter's path. It assigns the position, so a spawn shape has to add its
// offset afterwards.
void ParticleEmitter::StartParticle(ParticleRandom& random, Particle& particle, const Vector3f& velocity,
                                    float deltaTime) const
{
    particle.position = m_PreviousEmitterPosition;
    particle.position += velocity * RandomRange(random, 0.0f, deltaTime);
    particle.position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.NextFloat();
}

// Sets what does not depend on the spawn shape. An angularVelocity of 90 with rndAngularVelocity
// 30 gives 60 to 120 degrees per second, stored in radians. The white colour stays unless an
// animator applies its keys.
void ParticleEmitter::FinishParticle(ParticleRandom& random, Particle& particle) const
{
    particle.rotation = m_Settings.rndRotation ? RandomRange(random, 0.0f, 2.0f * 3.14159265358979f) : 0.0f;
    particle.angularVelocity =
        (m_Settings.angularVelocity + RandomRange(random, -m_Settings.rndAngularVelocity, m_Settings.rndAngularVelocity)) *
        kDegreesToRadians;
    particle.color = ColorRGBABytes(255, 255, 255, 255);
    particle.size = RandomRange(random, m_Settings.minSize, m_Settings.maxSize);
}

void ParticleEmitter::Emit(int count)
{
    // The positions are not tracked while emission is off, so they are refreshed first. The
    // inverse time of 0 likewise adds no emitter speed.
    ResetEmitterPosition();
    EmitParticles(count, 0.0f);
}

// Takes angles in degrees, and silently drops the particle when the array is full. The values are
// used as given, with no allowance for the current step as in InitParticleEnergy.
void ParticleEmitter::EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                                   ColorRGBABytes color, float rotation, float angularVelocity)
{
    if (m_Particles.size() >= size_t(kMaxLegacyParticles))
        return;
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.rotation = rotation * kDegreesToRadians;
    p.angularVelocity = angularVelocity * kDegreesToRadians;
    p.energy = energy;
    p.startEnergy = energy;
    p.color = color;
    m_Particles.push_back(p);
    m_FrameInfo.aabb.Encapsulate(position);
    UpdateManagerState(IsGameObjectActive());
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.resize_uninitialized(0);
    UpdateManagerState(IsGameObjectActive());
}

// All or nothing: a bad range writes no entry to out and returns false. An empty range starting
// right at the end is accepted.
bool ParticleEmitter::GetParticles(ScriptParticle* out, size_t outLength, int first, int count) const
{
    // In 64 bits, so that no sum wraps.
    const int64_t end = int64_t(first) + int64_t(count);
    if (first < 0 || count < 0 || end > int64_t(m_Particles.size()) || uint64_t(count) > outLength)
    {
        ErrorStringObject("Reading out of bounds particles", GetInstanceID());
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const Particle& p = m_Particles[size_t(first + i)];
        ScriptParticle& s = out[i];
        s.position = p.position;
        s.velocity = p.velocity;
        s.size = p.size;
        s.rotation = p.rotation * kRadiansToDegrees;
        s.angularVelocity = p.angularVelocity * kRadiansToDegrees;
        s.energy = p.energy;
        s.startEnergy = p.startEnergy;
        for (int c = 0; c < 4; ++c)
            s.color[c] = p.color[c] / 255.0f;
    }
    return true;
}

// Replaces all particles. Too many are reported and cut off, and a negative count acts as zero.
void ParticleEmitter::SetParticles(const ScriptParticle* in, int count)
{
    if (count > kMaxLegacyParticles)
    {
        ErrorStringObject("You are assigning more than " + std::to_string(kMaxLegacyParticles) + " particles",
                          GetInstanceID());
        count = kMaxLegacyParticles;
    }
    count = std::max(count, 0);
    m_FrameInfo.aabb = AABBMinMax();
    m_Particles.Resize(size_t(count));
    // Counts the live records and marks the next slot to write. An entry without energy does not
    // advance it and is overwritten by the next: energies 1, 0 and 2 leave two records, from the
    // first and third.
    size_t kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const ScriptParticle& s = in[i];
        Particle& p = m_Particles[kept];
        p.position = s.position;
        p.velocity = s.velocity;
        p.size = s.size;
        p.rotation = s.rotation * kDegreesToRadians;
        p.angularVelocity = s.angularVelocity * kDegreesToRadians;
        p.energy = s.energy;
        // Keeps the remaining share of life at 1 or below, which the animator's colour lookup
        // divides by: energy 3 with startEnergy 2 is stored as 3 and 3.
        p.startEnergy = std::max(s.energy, s.startEnergy);
        p.color = ColorRGBABytes::FromFloats(s.color[0], s.color[1], s.color[2], s.color[3]);
        m_FrameInfo.aabb.Encapsulate(s.position);
        if (p.energy > 0.0f)
            ++kept;
    }
    // Cuts off the unused tail, including a dead last entry.
    m_Particles.resize_uninitialized(kept);
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateManagerState(IsGameObjectActive());
    // Skips the distance travelled while emission was off, which would otherwise be filled with
    // particles in the next step.
    if (emit)
        ResetEmitterPosition();
}
