using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineInternal;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Layers, the absent profiler, the refused development calls and the asset calls a player has no
// use for.
public class EngineInfoTests
{
    static string[] Captured(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    [Test]
    public void LayersTranslateBetweenNamesAndNumbers()
    {
        Assert.AreEqual(2, LayerMask.NameToLayer("Ignore Raycast"));
        Assert.AreEqual("Water", LayerMask.LayerToName(4));
        Assert.AreEqual("", LayerMask.LayerToName(31));
        Assert.AreEqual(-1, LayerMask.NameToLayer("No Such Layer"));
        foreach (int bad in new int[] { 32, -1 })
        {
            string name = null;
            string[] messages = Captured(delegate { name = LayerMask.LayerToName(bad); });
            Assert.AreEqual("", name, "layer " + bad);
            Assert.AreEqual(1, messages.Length);
            Assert.AreEqual("Layer index out of bounds", messages[0]);
        }
        LayerMask mask = 5;
        Assert.AreEqual(5, (int)mask);
        Assert.AreEqual(5, mask.value);
        mask.value = 1 << 31;
        Assert.AreEqual(int.MinValue, (int)mask);
    }

    [Test]
    public void TheProfilerIsAbsentButTheMemoryTotalsAdd()
    {
        Assert.IsTrue(!Profiler.supported && !Profiler.enabled && !Profiler.enableBinaryLog, "nothing is on");
        Assert.AreEqual(null, Profiler.logFile);
        Action[] setters = {
            delegate { Profiler.enabled = true; },
            delegate { Profiler.enableBinaryLog = true; },
            delegate { Profiler.logFile = "profile.log"; },
        };
        for (int i = 0; i < setters.Length; ++i)
        {
            string[] messages = Captured(setters[i]);
            Assert.AreEqual(1, messages.Length, "setter " + i);
            Assert.AreEqual("Profiler is not supported in this build", messages[0]);
        }
        Assert.IsTrue(!Profiler.enabled, "still off");
        Assert.AreEqual(0, Captured(delegate {
            Profiler.BeginSample("sample");
            Profiler.BeginSample("sample", null);
            Profiler.EndSample();
            Profiler.AddFramesFromFile("frames");
        }).Length);
        Assert.AreEqual(0u, Profiler.usedHeapSize);
        Assert.AreEqual(0, Profiler.GetRuntimeMemorySize(null));
        Assert.AreEqual(0u, Profiler.GetMonoHeapSize());
        Assert.AreEqual(0u, Profiler.GetMonoUsedSize());
        uint allocated = Profiler.GetTotalAllocatedMemory();
        uint reserved = Profiler.GetTotalReservedMemory();
        Assert.IsTrue(reserved >= allocated, "allocated " + allocated + " of " + reserved);
        Assert.AreEqual(reserved - allocated, Profiler.GetTotalUnusedReservedMemory());
    }

    [Test]
    public void DevelopmentOnlyCallsRaise()
    {
        OrvunException error = Assert.Throws<OrvunException>(delegate { Reproduction.CaptureScreenshot(); });
        Assert.AreEqual("This method only works with internal development builds.", error.Message);
    }

    [Test]
    public void APlayerHasNoAssetPaths()
    {
        Assert.AreEqual(null, Resources.LoadAssetAtPath("Assets/Textures/Hero.png", typeof(Object)));
        Assert.Throws<NullReferenceException>(delegate { Resources.LoadAssetAtPath("Assets/x", null); });
    }

    [Test]
    public void UnloadAssetLeavesSceneObjectsInPlace()
    {
        GameObject scene = new GameObject("StaysLoaded");
        Transform transform = scene.transform;
        foreach (Object refused in new Object[] { scene, transform })
        {
            string[] messages = Captured(delegate { Resources.UnloadAsset(refused); });
            Assert.AreEqual(1, messages.Length);
            Assert.Contains("UnloadAsset can only unload assets", messages[0]);
        }
        Assert.IsTrue(scene != null && transform != null && scene.transform == transform, "both still there");
        Resources.UnloadAsset(null);
    }

    // Without content, every object this host has loaded is one of the engine's managers.
    [Test]
    public void ScriptsCanNotRemoveOrCopyTheEnginesManagers()
    {
        Object[] managers = Resources.FindObjectsOfTypeAll(typeof(Object));
        Assert.IsTrue(managers.Length > 0, "the host has managers");
        foreach (Object manager in managers)
        {
            AssertRefused("UnloadAsset", manager, delegate { Resources.UnloadAsset(manager); });
            AssertRefused("DestroyImmediate", manager, delegate { Object.DestroyImmediate(manager, true); });
            AssertRefused("Destroy", manager, delegate { Object.Destroy(manager); });
            Object copy = manager;
            AssertRefused("Instantiate", manager, delegate { copy = Object.Instantiate(manager); });
            Assert.AreEqual(null, copy);
            AssertRefused("Instantiate", manager, delegate { copy = Object.Instantiate(manager, Vector3.zero, Quaternion.identity); });
            Assert.AreEqual(null, copy);
        }
        SceneNatives.RunFrame(0.1f, 1);
        GameObject created = new GameObject("AfterTheRefusals");
        created.tag = "Untagged";
        Object.Destroy(created);
        SceneNatives.RunFrame(0.1f, 1);
        Assert.IsTrue(created == null, "the engine still runs");
        foreach (Object manager in managers)
            Assert.IsTrue(manager != null, manager.name + " still there");
    }

    static void AssertRefused(string call, Object manager, Action action)
    {
        string[] messages = Captured(action);
        Assert.AreEqual(1, messages.Length);
        Assert.Contains(call + " is not allowed on the engine's managers", messages[0]);
        Assert.IsTrue(manager != null, manager.name + " still there");
    }
}
}
