/*
 * Turns registered wind zones into one wind vector for a box. Registering links a zone's own node
 * into a process-wide list, and ComputeTotalWind walks a list, asks each zone for its force at one
 * shared time and adds the results component by component. A zone's force comes from its
 * transform, its settings and the box; nothing is cached between calls.
 */
#include "Runtime/Rendering/WindZone.h"

#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// A box centred on a spherical zone with no height has no direction: no wind rather than NaN.
Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}
}  // namespace

WindZoneList& GetWindZoneList()
{
    static WindZoneList s_Zones;
    return s_Zones;
}

WindZone::~WindZone()
{
    m_Node.RemoveFromList();
}

template <class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Mode);
    TRANSFER(m_Radius);
    TRANSFER(m_WindMain);
    TRANSFER(m_WindTurbulence);
    TRANSFER(m_WindPulseMagnitude);
    TRANSFER(m_WindPulseFrequency);
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)

void WindZone::RegisterWithManager()
{
    // Unlinking first means a repeated registration moves the zone to the end instead of linking
    // one node twice.
    m_Node.RemoveFromList();
    GetWindZoneList().PushBack(m_Node);
}

void WindZone::UnregisterFromManager()
{
    m_Node.RemoveFromList();
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    Orvun::GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return Vector4f();
    const Vector3f& c = bounds.m_Center;
    // The box's x and z shift the phase, so boxes pulse out of step: 10 units along x add 1
    // radian.
    const float phase = time * float(M_PI) * m_WindPulseFrequency + 0.1f * c.x + 0.1f * c.z;
    // The cosines sum to between -3 and 3, so a magnitude of 0.5 keeps the pulse between about 0.5
    // and 1.5.
    float pulse = 1.0f + m_WindPulseMagnitude * 0.333f *
                             (std::cos(phase) + std::cos(0.05f * phase) + std::cos(0.375f * phase));
    Vector3f direction;
    if (m_Mode == kDirectional)
        direction = NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1)));
    else
    {
        const Vector3f position = transform->GetPosition();
        // Measured to the box, not its centre: with radius 20 and a distance of 10, reach is 1 -
        // 100 / 400 = 0.75.
        const float reach = 1.0f - SqrDistancePointAABB(position, bounds) / (m_Radius * m_Radius);
        // Also a zero radius, whose reach is not a number or minus infinity.
        if (!(reach > 0.0f))
            return Vector4f();
        // Aims above the centre, so a zone level with the box's centre also lifts it a little.
        direction = NormalizeSafe(Vector3f(c.x, c.y + bounds.m_Extent.y / 2.0f, c.z) - position);
        pulse *= reach;
    }
    const Vector3f wind = direction * (m_WindMain * pulse);
    return Vector4f(wind.x, wind.y, wind.z, m_WindTurbulence * pulse);
}

Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds)
{
    const TimeManager* time = GetTimeManagerPtr();
    const float now = time ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
    Vector4f total;
    for (ListNode<WindZone>* node = zones.First(); node; node = zones.Next(*node))
    {
        const Vector4f force = node->GetOwner()->ComputeWindForce(bounds, now);
        total = Vector4f(total.x + force.x, total.y + force.y, total.z + force.z, total.w + force.w);
    }
    return total;
}
