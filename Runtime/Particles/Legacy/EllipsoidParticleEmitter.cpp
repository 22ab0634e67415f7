/*
 * Emits particles in an ellipsoidal shell around the emitter. SetupParticles gives each new
 * particle its energy and start state, then a random point of the shell, a random velocity and a
 * velocity relative to the shell. All emitters of this type draw from one shared generator, so
 * what one of them emits shifts the values the next one gets. A callback reseeds that generator
 * when a level is loaded, which makes the sequence start over from the same point.
 */
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"

#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kEllipsoidSeed = 3;

void ReseedEllipsoidRandom()
{
    EllipsoidParticleEmitter::Random().Seed(kEllipsoidSeed);
}
}  // namespace

// Seeded on first use, so the generator is ready even before any level load has run the callback.
ParticleRandom& EllipsoidParticleEmitter::Random()
{
    static ParticleRandom random = [] {
        ParticleRandom seeded;
        seeded.Seed(kEllipsoidSeed);
        return seeded;
    }();
    return random;
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label) : Super(label) {}

void EllipsoidParticleEmitter::InitializeClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&ReseedEllipsoidRandom);
}

// Must name the same function that InitializeClass registered, or the callback would stay in the
// list.
void EllipsoidParticleEmitter::CleanupClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&ReseedEllipsoidRandom);
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Part of the stored layout, as is the order of the fields; changing either changes how
    // existing data is read.
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", kMetaFlagScriptField | kMetaFlagVectorValueType);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocity,
                                              const Matrix3x3f& rotation, int firstIndex)
{
    ParticleRandom& random = Random();
    const float deltaTime = FrameDeltaTime();
    const ParticleEmitterSettings& s = GetSettings();
    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        InitParticleEnergy(random, p, deltaTime);
        StartParticle(random, p, velocity, deltaTime);
        // Kept in the emitter's local axes, because the tangent directions below are built from it
        // before the rotation.
        const Vector3f shell = Scale(RandomPointInShell(random, m_MinEmitterRange), m_Ellipsoid);
        p.position += rotation.MultiplyVector3(shell);
        // Assigned rather than added, so it replaces any velocity set earlier in the loop, and the
        // tangent part must come after it.
        p.velocity = velocity + rotation.MultiplyVector3(Scale(RandomPointInShell(random), s.rndVelocity));
        // The x part runs around the local y axis, at right angles to the shell point: a point at
        // (1, 0, 0) gives (0, 0, -1). The z part points straight away from the centre.
        const Vector3f tangent = NormalizeSafe(Vector3f(shell.z, 0.0f, -shell.x)) * s.tangentVelocity.x +
                                 NormalizeSafe(Vector3f(shell.x, 0.0f, -shell.y)) * s.tangentVelocity.y +
                                 NormalizeSafe(shell) * s.tangentVelocity.z;
        p.velocity += rotation.MultiplyVector3(tangent);
        FinishParticle(random, p);
        // Grows the bounds by each particle's position once the steps above are done with it.
        GetFrameInfo().aabb.Encapsulate(p.position);
    }
}
