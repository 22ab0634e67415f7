using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The members a component offers through its game object, the prefab guard, the asset classes'
// generic forms and the small constant members.
public class ManagedComponentTests
{
    [Test]
    public void AComponentReachesItsGameObjectsComponents()
    {
        GameObject top = new GameObject("ComponentTop", typeof(ProbeBase));
        GameObject inner = new GameObject("ComponentInner", typeof(ProbeDerived));
        inner.transform.parent = top.transform;
        SceneNatives.RegisterScript(typeof(ProbeDerived));
        ProbeBase probe = top.GetComponent<ProbeBase>();

        Assert.IsTrue(probe.transform == probe.gameObject.transform, "transform is the game object's");
        Assert.IsTrue(probe.GetComponent("Transform") == top.transform, "by class name");
        Assert.AreEqual(null, probe.GetComponent("ProbeDerived"));
        Assert.IsTrue(probe.GetComponentInSubtree<ProbeDerived>() == inner.GetComponent<ProbeDerived>(), "below");
        Assert.AreEqual(2, probe.GetComponentsInSubtree(typeof(ProbeBase)).Length);
        Assert.AreEqual(2, probe.GetComponentsInSubtree<ProbeBase>().Length);
        inner.SetActive(false);
        Assert.AreEqual(1, probe.GetComponentsInSubtree(typeof(ProbeBase)).Length, "inactive left out");
        Assert.AreEqual(2, probe.GetComponentsInSubtree<ProbeBase>(true).Length, "inactive taken");
        Assert.AreEqual(null, probe.GetComponentInSubtree(typeof(ProbeDerived)));
        Assert.AreEqual(null, probe.light);
        Assert.AreEqual(null, probe.renderer);
        Assert.AreEqual(null, probe.particleSystem);
    }

    [Test]
    public void APrefabAssetIsNeverMadeActive()
    {
        GameObject prefab = new GameObject("PrefabAsset");
        prefab.SetActive(false);
        SceneNatives.SetPersistent(prefab, true);
        Natives.BeginLogCapture();
        prefab.SetActiveRecursively(true);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("Prefab GameObject's can not be made active! (PrefabAsset)", messages[0]);
        Assert.IsTrue(!prefab.activeSelf && !prefab.activeInHierarchy, "left inactive");
        SceneNatives.SetPersistent(prefab, false);
    }

    [Test]
    public void TheGenericAssetFormsCastToTheirType()
    {
        Assert.IsTrue(ResourcesNatives.WriteFiles(), "the resource files are written");
        TextAsset map = Resources.Load<TextAsset>("LEVELS/MAP");
        Assert.AreEqual("map", map.name);
        TextAsset[] texts = Resources.LoadAll<TextAsset>("characters/hero");
        Assert.AreEqual(typeof(TextAsset[]), texts.GetType());
        Assert.AreEqual(2, texts.Length);
        TextAsset[] none = Resources.LoadAll<TextAsset>("nothing/here");
        Assert.IsTrue(none != null && none.Length == 0 && none.GetType() == typeof(TextAsset[]), "an empty T[]");
        Assert.AreEqual(null, Resources.LoadAssetAtPath<TextAsset>("Assets/Levels/map.txt"));
        Assert.IsTrue(Resources.FindObjectsOfTypeAll<TextAsset>().Length >= 2, "the loaded texts");
    }

    [Test]
    public void SetDirtyNeedsALiveScriptObject()
    {
        SceneNatives.RegisterScript(typeof(TestData));
        TestData data = ScriptableObject.CreateInstance<TestData>();
        data.SetDirty();
        Object.DestroyImmediate(data);
        NullReferenceException error = Assert.Throws<NullReferenceException>(delegate { data.SetDirty(); });
        Assert.AreEqual("", error.Message);
    }

    [Test]
    public void InertLightSettingsReadAsConstants()
    {
        // Managed only: a wrapper without a native light is enough.
        Light detached = new Light();
        detached.inertFloatProperty1 = 5.0f;
        detached.inertFloatProperty2 = 3.0f;
        detached.inertBoolProperty = false;
        Assert.AreEqual(0.0f, detached.inertFloatProperty1);
        Assert.AreEqual(0.0f, detached.inertFloatProperty2);
        Assert.AreEqual(true, detached.inertBoolProperty);
    }

    [Test]
    public void ANetworkPlayerFromAnAddressIsTheServerAndSaysSo()
    {
        for (int i = 0; i < 2; ++i)
        {
            Natives.BeginLogCapture();
            NetworkPlayer player = new NetworkPlayer("10.0.0." + i, 25000 + i);
            string[] messages = Natives.EndLogCapture();
            Assert.AreEqual(1, messages.Length, "one error per construction");
            Assert.AreEqual("0", player.ToString());
            Assert.IsTrue(player.Equals(default(NetworkPlayer)), "index 0");
        }
    }
}
}
