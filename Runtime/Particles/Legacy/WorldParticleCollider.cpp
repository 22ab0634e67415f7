/*
 * Bounces an emitter's particles off the scene's colliders by casting a ray along the path of the
 * step just made. UpdateCollisions reflects, slows, ages or kills the particles that hit and
 * queues a record per hit if messages are wanted. SendQueuedCollisionMessages later delivers these
 * to both game objects, so no handler runs while the particle array is being walked. The queue is
 * shared by the colliders.
 */
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

namespace
{
// Holds instance IDs instead of pointers, since either object may be gone by the time the messages
// are sent.
struct QueuedCollision
{
    int ownGameObjectID;
    int colliderID;
};

std::vector<QueuedCollision>& Queue()
{
    static std::vector<QueuedCollision> queue;
    return queue;
}

template <class T>
T* Find(int instanceID)
{
    return instanceID != 0 ? CheckedObjectCast<T>(Object::IDToPointer(instanceID)) : nullptr;
}

void Send(Orvun::GameObject& to, Orvun::GameObject& argument)
{
    MessageData data = MessageData::FromObject(Orvun::GameObject::kClassID, &argument);
    to.SendMessage(kOnParticleCollisionMessage, data);
}
}  // namespace

void WorldParticleCollider::ResetDefaults()
{
    Super::ResetDefaults();
    bounceFactor = 0.5f;
    collisionEnergyLoss = 0.0f;
    collidesWith.m_Bits = ~0u;
    sendCollisionMessage = false;
    minKillVelocity = 0.0f;
}

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(bounceFactor, "m_BounceFactor");
    transfer.Transfer(collisionEnergyLoss, "m_CollisionEnergyLoss");
    transfer.Transfer(collidesWith, "m_CollidesWith");
    transfer.Transfer(sendCollisionMessage, "m_SendCollisionMessage");
    // Pads after the bool so that the float behind it starts aligned; the step is part of the
    // stored layout.
    transfer.Align();
    transfer.Transfer(minKillVelocity, "m_MinKillVelocity");
}

IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

void WorldParticleCollider::UpdateCollisions(const ParticleEmitter& emitter, ParticleArray& particles,
                                             EmitterFrameInfo& info, float deltaTime)
{
    IRaycast* raycast = GetRaycastInterface();
    if (!raycast)
        return;
    // Squared to compare with SqrMagnitude. At 0 no particle dies of low speed, as no square is
    // below 0.
    const float killSpeed = minKillVelocity * minKillVelocity;
    const bool world = info.useWorldSpace;
    Matrix4x4f toWorld = Matrix4x4f::identity, toLocal = Matrix4x4f::identity;
    Orvun::GameObject* gameObject = emitter.GetGameObject();
    if (Transform* transform = gameObject ? gameObject->GetTransform() : nullptr; transform && !world)
    {
        // Without scale, lengths are equal in both spaces, so the particle size can be used in
        // world space as it is.
        toWorld = transform->GetLocalToWorldMatrixNoScale();
        toLocal = transform->GetWorldToLocalMatrixNoScale();
    }
    // The index moves on inside the loop, because after KillAt the same slot has to be looked at
    // again.
    for (size_t i = 0; i < particles.size();)
    {
        Particle& p = particles[i];
        Vector3f d = p.velocity * deltaTime;
        // The particle has already moved, so the ray starts where it was before the step.
        Vector3f start = p.position - d;
        if (!world)
        {
            start = toWorld.MultiplyPoint3(start);
            d = toWorld.MultiplyVector3(d);
        }
        const float length = Magnitude(d);
        RaycastServiceHit hit;
        // The length test comes first and guards the division. Half the size is added so that the
        // particle's edge hits, not its centre: a move of 0.2 at size 0.1 casts 0.25.
        if (length < 1e-05f || !raycast->Raycast(Ray(start, d / length), length + p.size * 0.5f, collidesWith.m_Bits, hit))
        {
            ++i;
            continue;
        }
        const Vector3f v = (world ? p.velocity : toWorld.MultiplyVector3(p.velocity)) * bounceFactor;
        // Mirrors the scaled velocity at the surface: (2, -4, 0) with factor 0.5 is (1, -2, 0),
        // and the normal (0, 1, 0) turns it into (1, 2, 0).
        Vector3f velocity = v - hit.normal * (2.0f * Dot(hit.normal, v));
        // Slightly more than half a size off the surface, so the particle does not rest in contact
        // with it.
        Vector3f position = hit.point + hit.normal * (0.51f * p.size);
        if (!world)
        {
            velocity = toLocal.MultiplyVector3(velocity);
            position = toLocal.MultiplyPoint3(position);
        }
        p.velocity = velocity;
        p.position = position;
        // Queued before the kill test, so a particle that dies of this hit still reports it.
        if (sendCollisionMessage && GetGameObject())
            Queue().push_back(QueuedCollision{GetGameObject()->GetInstanceID(), hit.colliderInstanceID});
        p.energy -= collisionEnergyLoss;
        if (p.energy <= 0.0f || SqrMagnitude(p.velocity) < killSpeed)
        {
            particles.KillAt(i);
            continue;
        }
        info.aabb.Encapsulate(p.position);
        ++i;
    }
}

void WorldParticleCollider::SendQueuedCollisionMessages()
{
    // Handlers may step emitters again and queue more; those wait for the next send.
    std::vector<QueuedCollision> pending;
    pending.swap(Queue());
    for (const QueuedCollision& entry : pending)
    {
        Orvun::GameObject* own = Find<Orvun::GameObject>(entry.ownGameObjectID);
        Orvun::Component* collider = Find<Orvun::Component>(entry.colliderID);
        Orvun::GameObject* other = collider ? collider->GetGameObject() : nullptr;
        if (!own || !other)
            continue;
        // Read before the first message, after which the pointer may no longer be valid.
        const int otherID = other->GetInstanceID();
        Send(*own, *other);
        // The first handler may have destroyed either game object.
        own = Find<Orvun::GameObject>(entry.ownGameObjectID);
        other = Find<Orvun::GameObject>(otherID);
        if (own && other)
            Send(*other, *own);
    }
}

size_t WorldParticleCollider::QueuedCollisionMessageCount()
{
    return Queue().size();
}
