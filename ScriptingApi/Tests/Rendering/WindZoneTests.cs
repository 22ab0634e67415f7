using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class WindZoneTests
{
    [Test]
    public void AZoneStoresItsSettingsUncheckedAndADestroyedOneThrows()
    {
        GameObject owner = new GameObject("wind");
        WindZone zone = owner.AddComponent<WindZone>();
        Assert.AreEqual(0, zone.mode, "a new zone is directional");
        Assert.AreEqual(20.0f, zone.radius, "a new zone's radius");
        Assert.AreEqual(0.01f, zone.windPulseFrequency, "a new zone's pulse frequency");
        zone.mode = 7;
        zone.radius = -3.0f;
        zone.windMain = 2.5f;
        zone.windTurbulence = 0.25f;
        zone.windPulseMagnitude = -1.0f;
        zone.windPulseFrequency = 4.0f;
        Assert.AreEqual(7, zone.mode, "any other mode is kept");
        Assert.AreEqual(-3.0f, zone.radius, "a negative radius is stored as it is");
        Assert.AreEqual(2.5f, zone.windMain, "main");
        Assert.AreEqual(0.25f, zone.windTurbulence, "turbulence");
        Assert.AreEqual(-1.0f, zone.windPulseMagnitude, "pulse magnitude");
        Assert.AreEqual(4.0f, zone.windPulseFrequency, "pulse frequency");
        Object.DestroyImmediate(zone);
        Assert.Throws<NullReferenceException>(() => zone.radius = 1.0f);
        Assert.Throws<NullReferenceException>(() => { int unused = zone.mode; });
        Object.DestroyImmediate(owner);
    }
}
}
