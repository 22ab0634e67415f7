/*
 * Recolours, moves and resizes an emitter's particles in place, and drops the expired ones on the
 * way. UpdateAnimator works on the array the emitter hands it and writes the new bounding box and
 * largest particle size back into the EmitterFrameInfo. The emitter must fill that struct first,
 * since the simulation space, the base size and the emission flags are read from it. Random forces
 * draw from one generator shared by all animators.
 */
#include "Runtime/Particles/Legacy/ParticleAnimator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Serialize/StoredColor32.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
constexpr uint32_t kAnimatorSeed = 2;
const char* const kColorKeyNames[ParticleAnimator::kColorKeys] = {
    "colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]", "colorAnimation[3]", "colorAnimation[4]"};

void ReseedAnimatorRandom()
{
    ParticleAnimator::Random().Seed(kAnimatorSeed);
}

// A draw of 0 gives extent, 0.5 gives 0 and 1 gives -extent, so the sign of extent does not change
// the range.
float RandomBetween(ParticleRandom& random, float extent)
{
    const float t = random.NextFloat();
    return t * -extent + (1.0f - t) * extent;
}
}  // namespace

ParticleRandom& ParticleAnimator::Random()
{
    static ParticleRandom random = [] {
        ParticleRandom seeded;
        seeded.Seed(kAnimatorSeed);
        return seeded;
    }();
    return random;
}

ParticleAnimator::ParticleAnimator(MemoryLabel label) : Super(label)
{
    // The default keys are white and differ in alpha alone: particles fade in from 10 to 255 at
    // mid-life and back to 10.
    const uint8_t alphas[kColorKeys] = {10, 180, 255, 180, 10};
    for (int k = 0; k < kColorKeys; ++k)
        m_ColorAnimation[k] = ColorRGBABytes(255, 255, 255, alphas[k]);
}

void ParticleAnimator::InitializeClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Register(&ReseedAnimatorRandom);
}

void ParticleAnimator::CleanupClass()
{
    GetGlobalCallbacks()[kLevelWasLoadedCallbacks].Unregister(&ReseedAnimatorRandom);
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const int vector = kMetaFlagVectorValueType;
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int k = 0; k < kColorKeys; ++k)
    {
        // The key passes through a temporary and is copied back, so the same loop serves reading
        // and writing.
        StoredColor32 key(m_ColorAnimation[k]);
        transfer.Transfer(key, kColorKeyNames[k], kMetaFlagScriptField);
        m_ColorAnimation[k] = key;
    }
    transfer.Transfer(worldRotationAxis, "worldRotationAxis", vector);
    transfer.Transfer(localRotationAxis, "localRotationAxis", vector);
    transfer.Transfer(sizeGrow, "sizeGrow", kMetaFlagScriptField);
    transfer.Transfer(rndForce, "rndForce", kMetaFlagScriptField | vector);
    transfer.Transfer(force, "force", kMetaFlagScriptField | vector);
    transfer.Transfer(damping, "damping", kMetaFlagScriptField);
    transfer.Transfer(stopSimulation, "stopSimulation", kMetaFlagHidden);
    // Stored as a plain bool, though it has three states. A stored true keeps a running 2 and
    // otherwise becomes 1, so a transfer does not forget that particles have been seen.
    bool stored = autodestruct != 0;
    transfer.Transfer(stored, "autodestruct");
    autodestruct = !stored ? 0 : (autodestruct == 2 ? 2 : 1);
    // A negative base would make pow return NaN for a fractional time step, and one above 1 would
    // speed particles up.
    damping = std::min(std::max(damping, 0.0f), 1.0f);
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

bool ParticleAnimator::CheckAutodestruct(const EmitterFrameInfo& info) const
{
    // State 2 is enough by itself. In state 1 the emitter must have emitted and then been switched
    // off, so an effect that has not started yet is kept.
    return autodestruct != 0 && IsWorldPlaying() && (autodestruct == 2 || (info.hasEmitted && !info.isEmitting));
}

// The caller's array must hold kColorKeys entries, here and in SetColorAnimation.
void ParticleAnimator::GetColorAnimation(ColorRGBA* colors) const
{
    for (int k = 0; k < kColorKeys; ++k)
    {
        const ColorRGBABytes& c = m_ColorAnimation[k];
        colors[k] = ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

void ParticleAnimator::SetColorAnimation(const ColorRGBA* colors)
{
    for (int k = 0; k < kColorKeys; ++k)
        m_ColorAnimation[k] = ColorRGBABytes::FromFloats(colors[k].r, colors[k].g, colors[k].b, colors[k].a);
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, EmitterFrameInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (CheckAutodestruct(info))
            DestroyObjectDelayed(GetGameObject(), -100.0f);
        return;
    }
    // Done before the stopSimulation exit, so a frozen effect also records that it has held
    // particles.
    if (autodestruct == 1)
        autodestruct = 2;
    if (stopSimulation)
        return;
    info.aabb = AABBMinMax();

    const float dt = deltaTime;
    const Vector3f f = force * dt;
    // Raising to the power dt makes the result independent of the step length: with damping 0.25,
    // one step of 1 s keeps 0.25, and two of 0.5 s keep 0.5 each. The growth factor below works
    // the same way.
    const float k = std::pow(damping, dt);
    const float grow = std::pow(1.0f + sizeGrow, dt);
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    const Quaternionf rotation = transform ? transform->GetRotation() : Quaternionf::identity;
    // Both axes are brought into the space the particles live in: the local one is rotated out for
    // world space, the world one rotated back for local space.
    const Vector3f axis = (info.useWorldSpace ? worldRotationAxis + RotateVectorByQuat(rotation, localRotationAxis)
                                              : localRotationAxis + RotateVectorByQuat(Conjugate(rotation), worldRotationAxis)) *
                          dt;
    const Vector3f q = rndForce * dt;
    ColorRGBABytes keys[kColorKeys];
    // Reversed because the lookup below runs on remaining energy, which is highest at birth. The
    // first colour key thus lands at the top end.
    for (int j = 0; j < kColorKeys; ++j)
        keys[j] = m_ColorAnimation[kColorKeys - 1 - j];
    ParticleRandom& random = Random();

    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        // Written as a negation so that a NaN energy also removes the particle.
        if (!(p.energy > 0.0f))
        {
            particles.KillAt(i);
            // KillAt has moved the last record into slot i, so i must not advance or that record
            // would miss its step.
            continue;
        }
        if (doesAnimateColor)
        {
            // The cap keeps key at 3 or below, so key + 1 stays inside the five entries. It takes
            // effect for new particles, whose energy starts slightly above startEnergy.
            float t = std::min(p.energy * 4.0f / p.startEnergy, 3.99999f);
            // A negative start energy would index below the first key.
            if (!(t >= 0.0f))
                t = 0.0f;
            const int key = int(t);
            // With default keys, startEnergy 4 and energy 2.5, t is 2.5, key is 2 and w is 128.
            // Alpha goes from 255 towards 180: step is -75 * 128 = -9600, which floors to -38 and
            // gives 217.
            const int w = int((t - float(key)) * 255.0f + 0.5f);
            for (int c = 0; c < 4; ++c)
            {
                const int from = keys[key][c];
                const int to = keys[key + 1][c];
                // Floor division, as the channel steps down towards a smaller key.
                const int step = (to - from) * w;
                p.color[c] = uint8_t(from + (step >= 0 ? step / 256 : -((-step + 255) / 256)));
            }
        }
        p.velocity = p.velocity * k + f;
        p.velocity.x += RandomBetween(random, q.x);
        p.velocity.y += RandomBetween(random, q.y);
        p.velocity.z += RandomBetween(random, q.z);
        // The turn comes after damping and forces, so it acts on the updated velocity, and the
        // position then moves by the turned one.
        p.velocity += Cross(axis, p.velocity);
        p.position += p.velocity * dt;
        p.size *= grow;
        info.aabb.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // An upper bound for the particle size: growing particles are largest at the end of the
    // longest life, shrinking ones at birth. With size 2, sizeGrow 1 and energy 3 it is 2 * 2^3 =
    // 16.
    info.maxParticleSize = sizeGrow < 0.0f ? info.maxEmitterParticleSize
                                           : info.maxEmitterParticleSize * std::pow(1.0f + sizeGrow, info.maxParticleEnergy);
}
