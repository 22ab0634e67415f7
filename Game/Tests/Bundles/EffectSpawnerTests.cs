using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Effects;
using OrvunGame.Items;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The spawner on a service root whose loader holds the game's tool-built effect bundle (a prefab
// named by the effect), under the frames' virtual clock.
public class EffectSpawnerTests
{
    const float kFrame = 0.1f;

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    // The root with a table of timed, permanent and attached effects, all drawn from bundle 1009.
    static EffectSpawner NewSpawner()
    {
        GameObject root = ServiceRoot.New();
        BundleLoader loader = root.AddComponent<BundleLoader>();
        EffectItemTable table = root.AddComponent<EffectItemTable>();
        table.Load("effects", () => "<Table>" +
            "<Effect id='1009' kind='1' approach='1' version='1' item='' name='1009'/>" +
            "<Effect id='3000' kind='2' approach='0' version='1' item='' name='1009'/>" +
            "<Effect id='3009' kind='2' approach='1' version='1' item='NoSuchPart' name='1009'/>" +
            "<Effect id='3012' kind='2' approach='1' version='1' item='' name='missing'/>" +
            "</Table>");
        GameBundleFiles.Add(loader, "Effect/1009.effect.orvun3d", ContentUrls.EffectBundleUrl("1009"));
        EffectSpawner spawner = root.AddComponent<EffectSpawner>();
        SceneNatives.RunFrame(kFrame, 0);
        Assert.IsTrue(spawner.table == table, "the spawner took the table at start");
        return spawner;
    }

    static int Count(Transform parent, string name)
    {
        int count = 0;
        foreach (Transform child in parent)
            count += child.name == name ? 1 : 0;
        return count;
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            SceneNatives.RunFrame(kFrame, 0);
    }

    [Test]
    public void OnceModeShowsOneInstanceUntilTheDurationHasPassed()
    {
        EffectSpawner spawner = NewSpawner();
        Transform step = new GameObject("Step").transform;
        spawner.Show(1009, step, true);
        spawner.Show(1009, step, true);
        Frames(1);
        Assert.AreEqual(1, Count(step, "1009"));
        Assert.IsTrue(spawner.activeOnce.ContainsKey(1009), "showing");
        Frames(12);
        Assert.AreEqual(0, Count(step, "1009"));
        Assert.AreEqual(0, spawner.activeOnce.Count);
        spawner.Show(1009, step, true);
        Frames(1);
        Assert.AreEqual(1, Count(step, "1009"));
        Assert.AreEqual(Vector3.zero, step.Find("1009").localPosition);
        OrvunEngine.Object.DestroyImmediate(step.gameObject);
    }

    [Test]
    public void WithoutOnceModeEachShowHasItsOwnInstance()
    {
        EffectSpawner spawner = NewSpawner();
        Transform step = new GameObject("Step").transform;
        spawner.Show(1009, step, false);
        spawner.Show(1009, step, false);
        Frames(1);
        Assert.AreEqual(2, Count(step, "1009"));
        Frames(12);
        Assert.AreEqual(0, Count(step, "1009"));
        OrvunEngine.Object.DestroyImmediate(step.gameObject);
    }

    [Test]
    public void APermanentEffectStaysUnderItsParentButNotAtAPosition()
    {
        EffectSpawner spawner = NewSpawner();
        Transform step = new GameObject("Step").transform;
        spawner.Show(3000, step, true);
        Frames(20);
        Assert.AreEqual(1, Count(step, "3000"));
        spawner.PlayAt(3000, new Vector3(1, 2, 3));
        Assert.AreEqual(1, Count(spawner.transform, "3000"));
        Assert.AreEqual(new Vector3(1, 2, 3), spawner.transform.Find("3000").position);
        Frames(2);
        Assert.AreEqual(0, Count(spawner.transform, "3000"));
        OrvunEngine.Object.DestroyImmediate(step.gameObject);
    }

    [Test]
    public void AnAttachTargetThatIsNotThereParentsToTheSpawner()
    {
        EffectSpawner spawner = NewSpawner();
        spawner.PlayAttached(3009);
        Frames(1);
        Assert.AreEqual(1, Count(spawner.transform, "3009"));
        Frames(12);
        Assert.AreEqual(0, Count(spawner.transform, "3009"));
    }

    [Test]
    public void StoppingMidShowLeavesNoInstanceAndNoStuckId()
    {
        EffectSpawner spawner = NewSpawner();
        Transform step = new GameObject("Step").transform;
        spawner.Show(1009, step, true);
        spawner.PlayAt(1009, Vector3.one);
        Frames(1);
        Assert.AreEqual(1, Count(step, "1009"));
        spawner.StopAll();
        Frames(1);
        Assert.AreEqual(0, Count(step, "1009"));
        Assert.AreEqual(0, Count(spawner.transform, "1009"));
        Assert.AreEqual(0, spawner.activeOnce.Count);
        spawner.Show(1009, step, true);
        Frames(1);
        Assert.AreEqual(1, Count(step, "1009"));
        OrvunEngine.Object.DestroyImmediate(step.gameObject);
    }

    // A show whose bundle is not there, or whose id is unknown, is logged and leaves nothing held.
    [Test]
    public void AFailingShowIsLoggedAndFreesItsOnceModeId()
    {
        EffectSpawner spawner = NewSpawner();
        Transform step = new GameObject("Step").transform;
        var cases = new[] {
            new { what = "no bundle", show = (Action)(() => spawner.Show(3012, step, true)), logged = "missing.effect.orvun3d" },
            new { what = "unknown id", show = (Action)(() => spawner.Show(4242, step, true)), logged = "4242" },
            new { what = "unknown id at a position", show = (Action)(() => spawner.PlayAt(4242, Vector3.one)), logged = "4242" },
        };
        foreach (var c in cases)
        {
            string log = Logged(() => { c.show(); Frames(1); });
            Assert.Contains(c.logged, log);
            Assert.AreEqual(0, spawner.activeOnce.Count, c.what);
            Assert.AreEqual(0, step.childCount, c.what);
        }
        OrvunEngine.Object.DestroyImmediate(step.gameObject);
    }
}
}
