using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class TerrainTests
{
    const BindingFlags kPrivate = BindingFlags.NonPublic | BindingFlags.Instance;

    // An enabled terrain component on a new game object.
    static Terrain NewTerrain(string name)
    {
        return new GameObject(name).AddComponent<Terrain>();
    }

    static IntPtr Handle(Terrain terrain)
    {
        return (IntPtr)typeof(Terrain).GetField("m_TerrainInstance", kPrivate).GetValue(terrain);
    }

    static IntPtr InstanceObject(Terrain terrain)
    {
        return (IntPtr)typeof(Terrain).GetProperty("InstanceObject", kPrivate).GetValue(terrain, null);
    }

    static void Send(Terrain terrain, string message)
    {
        terrain.SendMessage(message, SendMessageOptions.RequireReceiver);
    }

    static void Clear()
    {
        foreach (Terrain terrain in Terrain.activeTerrains)
            Send(terrain, "OnDisable");
    }

    [Test]
    public void EachClassRegistersItsDeclaredCallsOnce()
    {
        BindingRuns.Check(TerrainNatives.RegisteredNames(),
                          new object[][] { new object[] { typeof(Terrain), 46 }, new object[] { typeof(Tree), 2 },
                                           new object[] { typeof(TerrainCollider), 2 },
                                           new object[] { typeof(TerrainData), 66 } },
                          new string[0]);
    }

    [Test]
    public void ANewTerrainReadsTheDefaultsBackFromItsInstance()
    {
        Terrain terrain = NewTerrain("Defaults");
        Assert.AreEqual(5000.0f, terrain.treeDistance);
        Assert.AreEqual(50.0f, terrain.treeBillboardDistance);
        Assert.AreEqual(5.0f, terrain.treeCrossFadeLength);
        Assert.AreEqual(50, terrain.treeMaximumFullLODCount);
        Assert.AreEqual(80.0f, terrain.detailObjectDistance);
        Assert.AreEqual(1.0f, terrain.detailObjectDensity);
        Assert.AreEqual(5.0f, terrain.heightmapPixelError);
        Assert.AreEqual(1000.0f, terrain.basemapDistance);
        Assert.AreEqual(0, terrain.heightmapMaximumLOD);
        Assert.AreEqual(true, terrain.castShadows);
        Assert.AreEqual(-1, terrain.lightmapIndex);
        Assert.AreEqual(1024, terrain.lightmapSize);
        Assert.AreEqual(true, terrain.drawTreesAndFoliage);
        Assert.AreEqual(7, terrain.editorRenderFlags);
        Assert.AreEqual(null, terrain.terrainData);
        Assert.AreEqual(null, terrain.materialTemplate);
        Clear();
    }

    [Test]
    public void SettingsGoThroughTheInstanceWhichClampsDensityAndKeepsItsLightmapSize()
    {
        Terrain terrain = NewTerrain("Settings");
        terrain.lightmapIndex = 3;
        terrain.SendMessage("ShiftLightmapIndex", 2, SendMessageOptions.RequireReceiver);
        Assert.AreEqual(5, terrain.lightmapIndex);
        terrain.splatmapDistance = 250;
        Assert.AreEqual(250.0f, terrain.basemapDistance);
        terrain.basemapDistance = 40;
        Assert.AreEqual(40.0f, terrain.splatmapDistance);
        terrain.lightmapSize = 256;
        Assert.AreEqual(1024, terrain.lightmapSize);
        terrain.detailObjectDensity = -3;
        Assert.AreEqual(0.0f, terrain.detailObjectDensity);
        terrain.detailObjectDensity = 7;
        Assert.AreEqual(1.0f, terrain.detailObjectDensity);
        terrain.detailObjectDensity = float.NaN;
        Assert.AreEqual(0.0f, terrain.detailObjectDensity);
        terrain.treeDistance = 12;
        terrain.heightmapMaximumLOD = 2;
        terrain.editorRenderFlags = 1;
        Assert.AreEqual(12.0f, terrain.treeDistance);
        Assert.AreEqual(2, terrain.heightmapMaximumLOD);
        Assert.AreEqual(1, terrain.editorRenderFlags);
        terrain.castShadows = false;
        Assert.AreEqual(false, terrain.castShadows);
        Clear();
    }

    [Test]
    public void AComponentMakesOneInstanceOnFirstUseAndPassesItsFieldsToIt()
    {
        GameObject gameObject = new GameObject("Fields");
        gameObject.SetActive(false);
        Terrain terrain = gameObject.AddComponent<Terrain>();
        Assert.AreEqual(IntPtr.Zero, Handle(terrain), "no instance before use");
        typeof(Terrain).GetField("m_TreeDistance", kPrivate).SetValue(terrain, 321.0f);
        IntPtr first = InstanceObject(terrain);
        Assert.IsTrue(first != IntPtr.Zero, "an instance on first use");
        Assert.AreEqual(first, InstanceObject(terrain));
        Assert.AreEqual(321.0f, terrain.treeDistance);
        Terrain other = NewTerrain("Other");
        Assert.IsTrue(InstanceObject(other) != first, "each component its own instance");
        Clear();
    }

    [Test]
    public void TheLastEnabledTerrainIsActiveUntilItIsDisabled()
    {
        Clear();
        Terrain a = NewTerrain("A");
        Terrain b = NewTerrain("B");
        Assert.AreEqual(b, Terrain.activeTerrain);
        Assert.AreEqual(2, Terrain.activeTerrains.Length);
        b.enabled = false;
        Assert.AreEqual(null, Terrain.activeTerrain);
        Terrain[] active = Terrain.activeTerrains;
        Assert.AreEqual(1, active.Length);
        Assert.AreEqual(a, active[0]);
        // Enabling twice lists it once.
        Send(a, "OnEnable");
        Assert.AreEqual(1, Terrain.activeTerrains.Length);
        Assert.AreEqual(a, Terrain.activeTerrain);
        Clear();
    }

    [Test]
    public void NeighboursMayBeNullAndAreMadeWhenMissing()
    {
        Terrain terrain = NewTerrain("Middle");
        terrain.SetNeighbors(null, null, null, null);
        GameObject hidden = new GameObject("Right");
        hidden.SetActive(false);
        Terrain right = hidden.AddComponent<Terrain>();
        Assert.AreEqual(IntPtr.Zero, Handle(right));
        terrain.SetNeighbors(null, null, right, null);
        Assert.IsTrue(Handle(right) != IntPtr.Zero, "the neighbour's instance is made");
        Clear();
    }

    [Test]
    public void TerrainDataIsSharedThroughTheInstanceAndItsUsers()
    {
        Clear();
        TerrainData data = TerrainNatives.NewTerrainData();
        GameObject gameObject = new GameObject("Data");
        gameObject.SetActive(false);
        Terrain terrain = gameObject.AddComponent<Terrain>();
        terrain.terrainData = data;
        Assert.AreEqual(data, terrain.terrainData);
        Assert.AreEqual(false, data.HasUser(gameObject));
        gameObject.SetActive(true);
        Assert.AreEqual(true, data.HasUser(gameObject));
        Assert.AreEqual(terrain, Terrain.activeTerrain);
        // A terrain whose data lost it as a user is enabled again; one without data is disabled.
        Send(terrain, "OnDisable");
        Send(terrain, "OnEnable");
        Terrain bare = NewTerrain("Bare");
        Terrain.ReconnectTerrainData();
        Terrain[] active = Terrain.activeTerrains;
        Assert.AreEqual(1, active.Length);
        Assert.AreEqual(terrain, active[0]);
        Assert.AreEqual(true, data.HasUser(gameObject));
        Assert.AreEqual(null, bare.terrainData);
        Clear();
        Assert.AreEqual(false, data.HasUser(gameObject));
    }

    [Test]
    public void ARayOnATerrainColliderHitsItsSurfaceAndGivesItsPlaceOnTheTerrain()
    {
        TerrainData data = TerrainNatives.NewTerrainData();
        data.size = new Vector3(64, 10, 32);
        GameObject ground = new GameObject("Ground", typeof(TerrainCollider));
        ground.transform.position = new Vector3(4, 1, -2);
        TerrainCollider collider = ground.GetComponent<TerrainCollider>();
        collider.terrainData = data;
        Assert.AreEqual(data, collider.terrainData);
        RaycastHit hit;
        Assert.IsTrue(Physics.Raycast(new Vector3(4 + 16, 50, -2 + 24), Vector3.down, out hit, 100), "a hit");
        Assert.AreEqual(collider, hit.collider);
        Assert.AreNear(1.0f, hit.point.y, 1e-4f, "the flat terrain's height at its position");
        Assert.AreNear(0.25f, hit.textureCoord.x, 1e-5f, "u");
        Assert.AreNear(0.75f, hit.textureCoord.y, 1e-5f, "v");
        collider.terrainData = null;
        Assert.IsTrue(!Physics.Raycast(new Vector3(4 + 16, 50, -2 + 24), Vector3.down, out hit, 100), "no terrain");
        OrvunEngine.Object.DestroyImmediate(ground);
    }

    [Test]
    public void CreateTerrainGameObjectMakesAnEnabledTerrainNamedTerrain()
    {
        Clear();
        GameObject made = Terrain.CreateTerrainGameObject(null);
        Assert.AreEqual("Terrain", made.name);
        Terrain terrain = made.GetComponent<Terrain>();
        Assert.IsTrue(terrain != null, "a terrain component");
        Assert.AreEqual(terrain, Terrain.activeTerrain);
        Assert.AreEqual(null, terrain.terrainData);
        Assert.AreEqual(null, made.GetComponent<TerrainCollider>().terrainData);
        Clear();

        TerrainData data = TerrainNatives.NewTerrainData();
        GameObject given = Terrain.CreateTerrainGameObject(data);
        Assert.AreEqual(data, given.GetComponent<Terrain>().terrainData);
        Assert.AreEqual(data, given.GetComponent<TerrainCollider>().terrainData);
        Clear();
    }

    [Test]
    public void ADestroyedTerrainRaisesInsteadOfMakingAnotherInstance()
    {
        Clear();
        Terrain terrain = NewTerrain("Destroyed");
        Assert.AreEqual(terrain, Terrain.activeTerrain);
        OrvunEngine.Object.DestroyImmediate(terrain);
        Assert.AreEqual(null, Terrain.activeTerrain);
        Assert.AreEqual(0, Terrain.activeTerrains.Length);
        Assert.AreEqual(IntPtr.Zero, Handle(terrain));
        Assert.Throws<NullReferenceException>(() => InstanceObjectOf(terrain));
        Assert.AreEqual(IntPtr.Zero, Handle(terrain));

        // Never used: destroying it makes none.
        GameObject hidden = new GameObject("Unused");
        hidden.SetActive(false);
        Terrain unused = hidden.AddComponent<Terrain>();
        OrvunEngine.Object.DestroyImmediate(unused);
        Assert.AreEqual(IntPtr.Zero, Handle(unused));
    }

    static void InstanceObjectOf(Terrain terrain)
    {
        try
        {
            InstanceObject(terrain);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    [Test]
    public void AHandleThatIsNoLiveInstanceRaises()
    {
        Terrain terrain = NewTerrain("Forged");
        Terrain neighbour = NewTerrain("Gone");
        IntPtr gone = InstanceObject(neighbour);
        OrvunEngine.Object.DestroyImmediate(neighbour);
        FieldInfo handle = typeof(Terrain).GetField("m_TerrainInstance", kPrivate);
        // Its old instance is freed: a copy of its handle is refused, as is one never made.
        Terrain forged = NewTerrain("Forger");
        IntPtr own = Handle(forged);
        foreach (IntPtr bad in new IntPtr[] { gone, new IntPtr(0x1000) })
        {
            handle.SetValue(forged, bad);
            Assert.Throws<NullReferenceException>(() => { float unused = forged.treeDistance; });
        }
        handle.SetValue(forged, own);
        Assert.AreEqual(5000.0f, forged.treeDistance);
        Assert.AreEqual(terrain, Terrain.activeTerrains[0]);
        Clear();
    }

    [Test]
    public void ATreeHasNoData()
    {
        Tree tree = new GameObject("Tree").AddComponent<Tree>();
        Assert.AreEqual(null, tree.data);
        tree.data = ScriptableObject.CreateInstance<ScriptableObject>();
        Assert.AreEqual(null, tree.data);
    }
}
}
