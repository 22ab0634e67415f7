#pragma once
// A source of wind: directional zones blow along their forward axis everywhere, spherical ones
// outwards from their position, fading to nothing at their radius; both pulse over time. Enabled
// zones sit in one list that particle forces and vegetation ask for the wind on a box. Main thread.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListNode.h"

class WindZone : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::WindZone;
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    explicit WindZone(MemoryLabel label) : Super(label), m_Node(this) {}
    ~WindZone() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(WindZone)

    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // xyz the wind vector on the box at the time, w the turbulence.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

private:
    int m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;
    ListNode<WindZone> m_Node;
};

typedef List<WindZone> WindZoneList;
// The enabled zones in registration order.
WindZoneList& GetWindZoneList();
// The sum over the zones at the time since the level was loaded; zero for an empty list.
Vector4f ComputeTotalWind(const WindZoneList& zones, const AABB& bounds);
