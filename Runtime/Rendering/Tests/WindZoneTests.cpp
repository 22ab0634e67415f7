// Wind zones: the force of one zone on a box and the sum over the enabled zones.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/WindZone.h"

namespace
{
// The expected pulse is worked out here from the zone's frequency and magnitude, so a test
// compares two separate calculations. Two of the tests set neither main wind nor turbulence and
// compare the force with the bare pulse, so they rely on both being 1 in a new zone.
class WindZoneTest : public RenderingTest
{
protected:
    WindZone& NewZone(const Vector3f& position, int mode, const Quaternionf& rotation = Quaternionf::identity)
    {
        Orvun::GameObject& owner = NewGameObject("wind", position);
        owner.GetTransform()->SetRotation(rotation);
        WindZone& zone = *static_cast<WindZone*>(AddComponent(owner, WindZone::kClassID));
        zone.SetMode(mode);
        // Activation comes last, so the zone already has its pose and mode when its object becomes
        // active.
        owner.Activate();
        return zone;
    }
    static float Pulse(const WindZone& zone, const AABB& box, float t)
    {
        // Only the box centre's x and z shift the phase: a centre of (3, 4, 5) adds 0.3 + 0.5 =
        // 0.8, and its height adds nothing.
        const float phase =
            t * float(M_PI) * zone.GetWindPulseFrequency() + 0.1f * box.m_Center.x + 0.1f * box.m_Center.z;
        // At phase 0 the three cosines add up to 3, so the factor peaks at 1 + 0.999 * magnitude.
        return 1.0f + zone.GetWindPulseMagnitude() * 0.333f *
                          (std::cos(phase) + std::cos(0.05f * phase) + std::cos(0.375f * phase));
    }
};

TEST_F(WindZoneTest, ADirectionalZoneBlowsAlongItsForwardAxisWithAPulse)
{
    // Turned a quarter about y: forward is +x.
    WindZone& zone = NewZone(Vector3f(100, 0, 0), WindZone::kDirectional,
                             Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    zone.SetWindMain(2.0f);
    zone.SetWindTurbulence(0.5f);
    const AABB box(Vector3f(3, 4, 5), Vector3f(1, 2, 1));
    for (float t : {0.0f, 1.5f, 40.0f})
    {
        const float pulse = Pulse(zone, box, t);
        const Vector4f force = zone.ComputeWindForce(box, t);
        // Main wind scales the direction and turbulence scales w; both share one pulse. The zone
        // stands about 97 units from the box, yet no falloff is expected.
        EXPECT_NEAR(2.0f * pulse, force.x, 1e-5f) << t;
        EXPECT_NEAR(0.0f, force.y, 1e-5f) << t;
        EXPECT_NEAR(0.0f, force.z, 1e-5f) << t;
        EXPECT_NEAR(0.5f * pulse, force.w, 1e-5f) << t;
    }
}

TEST_F(WindZoneTest, OppositeDirectionalZonesCancelInDirectionAndAddInTurbulence)
{
    const AABB box(Vector3f(1, 0, 2), Vector3f(1, 1, 1));
    EXPECT_EQ(Vector4f(), ComputeTotalWind(GetWindZoneList(), box)) << "no zones";
    WindZone& forward = NewZone(Vector3f::zero, WindZone::kDirectional);
    // A half turn about y makes this zone's forward -z, against +z for the first, so the
    // directions cancel while the two turbulences of 1 add up to 2.
    WindZone& back = NewZone(Vector3f::zero, WindZone::kDirectional, Quaternionf(0, 1, 0, 0));
    ASSERT_EQ(&forward, GetWindZoneList().First()->GetOwner()) << "in registration order";
    const Vector4f total = ComputeTotalWind(GetWindZoneList(), box);
    EXPECT_NEAR(0.0f, total.x, 1e-5f);
    EXPECT_NEAR(0.0f, total.z, 1e-5f);
    // The sum takes no time argument, so this expectation holds for a clock at 0.
    EXPECT_NEAR(2.0f * Pulse(forward, box, 0.0f), total.w, 1e-5f);

    back.SetEnabled(false);
    EXPECT_NEAR(Pulse(forward, box, 0.0f), ComputeTotalWind(GetWindZoneList(), box).w, 1e-5f);
    // The other zone is still disabled, so the total drops to zero once this one is gone. The
    // reference `forward` must not be used after this call.
    Orvun::DestroyGameObjectHierarchy(*forward.GetGameObject());
    EXPECT_EQ(Vector4f(), ComputeTotalWind(GetWindZoneList(), box)) << "destroyed zones leave the list";
}

TEST_F(WindZoneTest, ASphericalZoneFadesToNothingAtItsRadius)
{
    WindZone& zone = NewZone(Vector3f(0, 0, 0), WindZone::kSpherical);
    zone.SetRadius(10.0f);
    struct Case
    {
        AABB box;
        float reach; // 1 - squared distance to the box / radius²
        Vector3f direction;
    };
    // Worked with radius 10: the box at z = 11 starts at z = 10, so its reach is 1 - 100 / 100 =
    // 0. The box at x = 6 starts at x = 5, which gives 0.75. The wind aims at the box centre
    // raised by half the y extent, here (6, 0.5, 0), whose length is the root of 36.25.
    const Case cases[] = {
        // Not reaching the box: nothing at all, not even turbulence.
        {AABB(Vector3f(0, 0, 20), Vector3f(1, 1, 1)), 0.0f, Vector3f::zero},
        {AABB(Vector3f(0, 0, 11), Vector3f(1, 1, 1)), 0.0f, Vector3f::zero},
        {AABB(Vector3f(6, 0, 0), Vector3f(1, 1, 1)), 1.0f - 25.0f / 100.0f, Vector3f(6, 0.5f, 0) / std::sqrt(36.25f)},
        // At the zone's centre: straight up towards the box's upper half.
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 1)), 1.0f, Vector3f(0, 1, 0)},
        // Flat and centred: no direction, so no wind rather than NaN; turbulence still pulses.
        {AABB(Vector3f(0, 0, 0), Vector3f(1, 0, 1)), 1.0f, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.box.m_Center.x << " " << c.box.m_Center.z);
        const Vector4f force = zone.ComputeWindForce(c.box, 2.0f);
        const float pulse = Pulse(zone, c.box, 2.0f) * c.reach;
        EXPECT_NEAR(c.direction.x * pulse, force.x, 1e-5f);
        EXPECT_NEAR(c.direction.y * pulse, force.y, 1e-5f);
        EXPECT_NEAR(c.direction.z * pulse, force.z, 1e-5f);
        EXPECT_NEAR(pulse, force.w, 1e-5f);
        EXPECT_FALSE(std::isnan(force.x) || std::isnan(force.y) || std::isnan(force.z));
    }
    // The box encloses the zone, so the squared distance is 0 and dividing it by the squared
    // radius would be 0 / 0; the expected result is a plain zero.
    zone.SetRadius(0.0f);
    EXPECT_EQ(Vector4f(), zone.ComputeWindForce(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0.0f))
        << "a zero radius reaches nothing";
}
}  // namespace
