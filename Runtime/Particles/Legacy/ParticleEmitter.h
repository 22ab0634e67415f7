#pragma once
// The abstract legacy emitter: owns one array of particles, decides each frame how many to spawn,
// keeps its own position and velocity and a box of its particles, and drives the other legacy
// components of its game object in order (emission, animator, collider, a scene refresh of the
// renderer). Its subclasses decide where new particles start (SetupParticles). Every active emitter
// is in one global list that the player loop walks once a frame. Main thread only.

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Particles/Legacy/Particle.h"

class ParticleRandom;

// The particle a script sees: angles in degrees, colour in floats.
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    float color[4];
};
static_assert(sizeof(ScriptParticle) == 60, "15 floats, as the script record");

struct ParticleEmitterSettings
{
    float minSize = 0.1f, maxSize = 0.1f;
    float minEnergy = 3.0f, maxEnergy = 3.0f;
    float minEmission = 50.0f, maxEmission = 50.0f;
    float emitterVelocityScale = 0.05f;
    Vector3f worldVelocity, localVelocity, tangentVelocity, rndVelocity;
    bool useWorldSpace = true;
    bool rndRotation = false;
    float rndAngularVelocity = 0.0f;  // degrees per second
    float angularVelocity = 0.0f;     // degrees per second
    bool oneShot = false;
};

class ParticleEmitter : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::ParticleEmitter;

    explicit ParticleEmitter(MemoryLabel label);
    ~ParticleEmitter() override;
    // Reseeds the emitter's random after every level load.
    static void InitializeClass();
    static void CleanupClass();

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    // Stored energies and emission rates go below zero or NaN only in damaged data.
    void CheckConsistency() override;
    void OnDeactivating(int mode) override;
    DECLARE_OBJECT_SERIALIZE(ParticleEmitter)

    // Steps every emitter of the global list with the frame's delta time (nothing below 0.0001 s),
    // then sends the collision messages of the walk.
    static void UpdateAllEmitters();
    // One emitter's step; a script's Simulate sends the step's collision messages afterwards.
    void UpdateParticles(float deltaTime);
    void Simulate(float deltaTime);

    void Emit(int count);
    // Angles in degrees; dropped when the emitter is full.
    void EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                      ColorRGBABytes color, float rotation, float angularVelocity);
    void ClearParticles();
    // Particles first … first + count − 1 into out[0 …]; false, with the error logged, when that
    // range is not within the particles or longer than out.
    bool GetParticles(ScriptParticle* out, size_t outLength, int first, int count) const;
    void SetParticles(const ScriptParticle* in, int count);
    void SetEmit(bool emit);
    bool IsEmitting() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void UpdateManagerState(bool active);
    bool IsInGlobalList() const { return m_ListNode.IsInList(); }
    void ResetEmitterPosition();

    ParticleEmitterSettings& GetSettings() { return m_Settings; }
    const ParticleEmitterSettings& GetSettings() const { return m_Settings; }
    ParticleArray& GetParticleArray() { return m_Particles; }
    const ParticleArray& GetParticleArray() const { return m_Particles; }
    EmitterFrameInfo& GetFrameInfo() { return m_FrameInfo; }
    const EmitterFrameInfo& GetFrameInfo() const { return m_FrameInfo; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }

    // How many records a rate or burst reserves.
    int ComputeCapacity() const;
    // The emitter's own generator (seed 5).
    static ParticleRandom& Random();

protected:
    // Fills records firstIndex … end of particles and grows the box by each.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                int firstIndex) = 0;
    void InitParticleEnergy(ParticleRandom& random, Particle& particle, float deltaTime) const;
    // The time manager's, which the set-ups spread new particles over.
    static float FrameDeltaTime();
    // Position, rotation, angular velocity, colour and size of a new record, shared by the set-ups:
    // energy first, then the spread along the emitter's path over the frame.
    void StartParticle(ParticleRandom& random, Particle& particle, const Vector3f& velocity, float deltaTime) const;
    void FinishParticle(ParticleRandom& random, Particle& particle) const;

private:
    void TimedEmit(float deltaTime);
    void EmitParticles(int count, float inverseDeltaTime);
    void CalcEmitterVelocity(Vector3f& velocity, Matrix3x3f& rotation);
    bool IsGameObjectActive() const;

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleArray m_Particles;
    EmitterFrameInfo m_FrameInfo;
    float m_EmissionRemainder = 0.0f;
    ParticleEmitterSettings m_Settings;
    bool m_Enabled = true;
    bool m_Emit = true;
    bool m_FirstEmission = true;
    ListNode<ParticleEmitter> m_ListNode{this};
};

// A random value between a and b from a legacy unit's generator: t·a + (1 − t)·b.
float RandomRange(ParticleRandom& random, float a, float b);
// A point of the unit ball from three draws (height, angle, radius), its radius the cube root of a
// random value between minRange and 1, so that the points spread evenly by volume over the shell;
// minRange 0 gives the whole ball.
Vector3f RandomPointInShell(ParticleRandom& random, float minRange = 0.0f);
// v divided by its length, or zero when that is 1e-05 or less.
Vector3f NormalizeSafe(const Vector3f& v);
