#pragma once
// Lets the particles of the legacy emitter on its game object bounce off the physics world: one ray
// per moving particle along the path of its last step. Hits that send "OnParticleCollision" are
// queued and sent when the emitters' walk (or a script's Simulate) ends, so that a handler cannot
// change an array being walked.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/Legacy/Particle.h"
#include "Runtime/Rendering/BitField.h"

class ParticleEmitter;

class WorldParticleCollider : public Orvun::Component
{
public:
    typedef Orvun::Component Super;
    static constexpr int kClassID = ClassID::WorldParticleCollider;

    explicit WorldParticleCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(WorldParticleCollider)

    void UpdateCollisions(const ParticleEmitter& emitter, ParticleArray& particles, EmitterFrameInfo& info,
                          float deltaTime);
    // Sends the queued messages in hit order; a party destroyed by then is skipped.
    static void SendQueuedCollisionMessages();
    static size_t QueuedCollisionMessageCount();

    float bounceFactor = 0.5f;
    float collisionEnergyLoss = 0.0f;
    BitField collidesWith;
    bool sendCollisionMessage = false;
    float minKillVelocity = 0.0f;
};
