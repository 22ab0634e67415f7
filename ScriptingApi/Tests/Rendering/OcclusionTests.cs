using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class OcclusionTests
{
    [Test]
    public void AnAreaStoresItsBoxAsGiven()
    {
        GameObject owner = new GameObject("area");
        OcclusionArea area = owner.AddComponent<OcclusionArea>();
        Assert.AreEqual(Vector3.one, area.size, "a new area's size");
        area.center = new Vector3(1, -2, 3);
        area.size = new Vector3(-4, 0, 5);
        Assert.AreEqual(new Vector3(1, -2, 3), area.center, "centre");
        Assert.AreEqual(new Vector3(-4, 0, 5), area.size, "a negative size is stored as it is");
        Object.DestroyImmediate(area);
        Assert.Throws<NullReferenceException>(() => area.center = Vector3.zero);
        Assert.Throws<NullReferenceException>(() => { Vector3 unused = area.size; });
        Object.DestroyImmediate(owner);
    }

    [Test]
    public void APortalSwitchesItsBitOnlyWhileItIsPartOfTheData()
    {
        GameObject door = new GameObject("door");
        OcclusionPortal portal = door.AddComponent<OcclusionPortal>();
        Assert.IsTrue(portal.open, "a new portal is open");
        portal.open = false;
        RenderingNatives.UseOcclusionData(2, new OcclusionPortal[] { null, portal });
        Assert.IsTrue(!RenderingNatives.PortalOpen(1), "mapping the data writes the stored state");
        portal.open = true;
        Assert.IsTrue(RenderingNatives.PortalOpen(1), "opened");
        Assert.IsTrue(!RenderingNatives.PortalOpen(0), "the other portal untouched");
        door.SetActive(false);
        portal.open = false;
        Assert.IsTrue(RenderingNatives.PortalOpen(1), "on an inactive game object the portal lets visibility through");
        Assert.IsTrue(!portal.open, "the flag is kept");
        door.SetActive(true);
        Assert.IsTrue(!RenderingNatives.PortalOpen(1), "activation writes the stored state again");
        Object.DestroyImmediate(door);
        Assert.IsTrue(RenderingNatives.PortalOpen(1), "a destroyed door is open");
        RenderingNatives.UseOcclusionData(0, null);
    }

    [Test]
    public void APortalOutsideTheOcclusionDataLogsAndKeepsItsFlag()
    {
        GameObject door = new GameObject("door");
        OcclusionPortal portal = door.AddComponent<OcclusionPortal>();
        RenderingNatives.UseOcclusionData(3, new OcclusionPortal[] { null, null, portal });
        // The next scene's data has one portal and does not name this one, which keeps index 2.
        RenderingNatives.UseOcclusionData(1, null);
        string[] logged = Rendering.Logged(() => portal.open = false);
        Assert.AreEqual(1, logged.Length, "one error");
        Assert.Contains("Invalid portal index", logged[0]);
        Assert.IsTrue(!portal.open, "the flag is stored");
        Assert.IsTrue(!RenderingNatives.PortalOpen(0), "the one portal of the data untouched");
        RenderingNatives.UseOcclusionData(3, null);
        Object.DestroyImmediate(door);
        RenderingNatives.UseOcclusionData(0, null);
    }

    [Test]
    public void PortalCallsOnADestroyedPortalRaise()
    {
        GameObject door = new GameObject("door");
        OcclusionPortal portal = door.AddComponent<OcclusionPortal>();
        Object.DestroyImmediate(door);
        Assert.Throws<NullReferenceException>(() => portal.open = true);
        Assert.Throws<NullReferenceException>(() => { bool unused = portal.open; });
    }
}
}
