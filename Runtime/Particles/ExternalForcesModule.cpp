/*
 * Samples the wind zones into plain records and later adds their push to particle velocities.
 * CollectWindZones must run before Update, which reads nothing but the records, the settings and
 * the play state. Records are in world space; Update brings them into the simulation space and
 * applies each zone in turn, so overlapping zones add up.
 */
#include "Runtime/Particles/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Sphere.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/WindZone.h"

void ExternalForcesModule::CollectWindZones(ParticleSystemPlayState& state)
{
    // Emptied first, so that zones removed since the last collection do not keep pushing.
    state.windRecords.clear();
    const float time = float(GetTimeManager().GetCurTime());
    const WindZoneList& zones = GetWindZoneList();
    for (ListNode<WindZone>* node = zones.First(); node; node = zones.Next(*node))
    {
        const WindZone& zone = *node->GetOwner();
        Orvun::GameObject* gameObject = zone.GetGameObject();
        Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
        if (!transform)
            continue;
        const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
        const float a = time * 3.14159265f * zone.GetWindPulseFrequency();
        WindRecord record;
        record.position = transform->GetPosition();
        // The third column of the matrix is the zone's local z axis expressed in world space.
        record.direction = Vector3f(localToWorld.Get(0, 2), localToWorld.Get(1, 2), localToWorld.Get(2, 2));
        record.mode = zone.GetMode();
        record.radius = zone.GetRadius();
        // Three cosines of different frequency make the pulse irregular. Their sum is at most 3,
        // so the factor 0.333 keeps the peak near main * (1 + magnitude): main 2 and magnitude 0.5
        // give about 3 at time 0.
        record.strength = zone.GetWindMain() * (1.0f + zone.GetWindPulseMagnitude() * 0.333f *
                                                           (std::cos(a) + std::cos(0.05f * a) + std::cos(0.375f * a)));
        record.padding = 0.0f;
        state.windRecords.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemPlayState& state,
                                  ParticleBuffer& buffer, size_t first, size_t end, float dt) const
{
    // Takes world space to the simulation space: the inverse of the system's matrix when particles
    // move with the transform, otherwise the identity.
    Matrix4x4f w;
    if (settings.moveWithTransform)
        Matrix4x4f::InvertAffine(state.localToWorld, w);
    else
        w.SetIdentity();
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    for (const WindRecord& record : state.windRecords)
    {
        const Vector3f centre = w.MultiplyPoint3(record.position);
        const float strength = record.strength * multiplier;
        if (record.mode == 0)
        {
            // A directional push does not depend on the position, so it is computed once for the
            // whole range.
            const Vector3f push = w.MultiplyVector3(record.direction) * (strength * dt);
            for (size_t i = first; i < end; ++i)
                buffer.velocity[i] += push;
            continue;
        }
        // A zone without a radius reaches nothing (and would divide by it).
        if (record.mode != 1 || !(record.radius > 0.0f) || !IntersectAABBSphere(bounds, Sphere(centre, record.radius)))
            continue;
        for (size_t i = first; i < end; ++i)
        {
            const Vector3f toCentre = centre - buffer.position[i];
            const float distance = Magnitude(toCentre);
            // A particle practically at the centre has no usable direction and gets no push, which
            // also avoids dividing by zero.
            const Vector3f direction = distance > 1e-5f ? toCentre / distance : Vector3f(0, 0, 0);
            // Clamping makes the fade end at the rim: with radius 10, a particle 5 away gets 1 -
            // 0.25 = 0.75 of the strength, and one 10 or more away gets none, even though the
            // system's bounds touch the sphere.
            const float x = std::min(std::max(distance / record.radius, 0.0f), 1.0f);
            buffer.velocity[i] += direction * (strength * (1.0f - x * x) * dt);
        }
    }
}
