using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Scenes;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The loading scene's script on a root of the game's services, in the host that keeps a frame
// clock. The host has no levels, so the load it asks for is seen in its log line.
public class LoadingTests
{
    internal static BundleLoader NewRoot()
    {
        GameObject root = ServiceRoot.New();
        root.AddComponent<MusicItemTable>();
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = root.transform;
        utility.AddComponent<GameUtil>();
        return root.AddComponent<BundleLoader>();
    }

    // Runs the loading scene for the target: what its start queued, and the log of seven frames.
    static string RunScene(int target, BundleLoader loader, out int pendingAfterStart)
    {
        Loading.SetTargetLevel(target);
        Natives.BeginLogCapture();
        GameObject scene = new GameObject("loading");
        scene.AddComponent<Loading>();
        SceneNatives.RunFrame(0.02f, 0);
        pendingAfterStart = loader.PendingCount;
        loader.StopDownloads();
        for (int i = 0; i < 6; ++i)
            SceneNatives.RunFrame(0.02f, 0);
        string log = string.Join("\n", Natives.EndLogCapture());
        OrvunEngine.Object.DestroyImmediate(scene);
        return log;
    }

    static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part, StringComparison.Ordinal); at >= 0; at = text.IndexOf(part, at + 1, StringComparison.Ordinal))
            ++count;
        return count;
    }

    [Test]
    public void EachTargetPreparesItsBundlesAndIsLoadedOnceUnlessOneOfThemFailed()
    {
        // The test stops the downloads, so each queued bundle ends as failed: a target that needs
        // one is not loaded but the alert shown; the first scene goes on, its own scripts do without.
        var cases = new[] {
            new { target = 5, queued = 0, loaded = true },
            new { target = 9, queued = 0, loaded = true },
            new { target = 8, queued = 0, loaded = true },
            new { target = 3, queued = 0, loaded = true },
            new { target = 4, queued = 1, loaded = false },
            new { target = 1, queued = 4, loaded = true },
            new { target = 2, queued = 4, loaded = false },
            new { target = 6, queued = 4, loaded = false },
        };
        foreach (var c in cases)
        {
            BundleLoader loader = NewRoot();
            int pending;
            string log = RunScene(c.target, loader, out pending);
            string what = "target " + c.target + ": " + log;
            Assert.AreEqual(c.queued, pending, "target " + c.target + " queued");
            Assert.AreEqual(c.loaded ? 1 : 0, Count(log, "Loading: loading level " + c.target), what);
            Assert.AreEqual(c.loaded ? 0 : 1, Count(log, "Loading: level " + c.target + " is not loaded, its content is missing ("), what);
            Assert.AreEqual(c.loaded ? 0 : 1, Count(log, "Some of the game's content could not be loaded."), what);
        }
    }

    [Test]
    public void TheTableBundlesAreTheStepsItemsSongsAndEffects()
    {
        BundleLoader loader = NewRoot();
        Loading.SetTargetLevel(1);
        GameObject scene = new GameObject("loading");
        scene.AddComponent<Loading>();
        SceneNatives.RunFrame(0.02f, 0);
        foreach (string name in new[] { BundleNames.Steps, BundleNames.Items, BundleNames.Songs, BundleNames.Effects })
        {
            string url = ContentUrls.DataBundleUrl(name);
            Assert.IsTrue(loader.PendingCount == 4, "four queued");
            loader.RequestBundle(url, 5);
            Assert.AreEqual(4, loader.PendingCount);
        }
        loader.StopDownloads();
        OrvunEngine.Object.DestroyImmediate(scene);
    }

    // Slots: 1 tops, 2 legs, 9 sets. The set's own bundle is the cap's, at a version of its own.
    const string kItems = "<Table>" +
        "<Equip id='10001' name='top-m01_shirt' detail='' equip='' item='' number1='0' number3='0' kind='1' version='1' number2='0' label=''/>" +
        "<Equip id='10002' name='legs-m01_trousers' detail='' equip='' item='' number1='0' number3='0' kind='2' version='1' number2='0' label=''/>" +
        "<Equip id='20001' name='top-f01_blouse' detail='' equip='50' item='' number1='0' number3='1' kind='1' version='1' number2='0' label=''/>" +
        "<Equip id='20002' name='legs-f01_skirt' detail='' equip='' item='' number1='0' number3='1' kind='2' version='1' number2='0' label=''/>" +
        "<Equip id='50' name='cap-01_cap' detail='' equip='20002|20001' item='' number1='0' number3='0' kind='9' version='2' number2='0' label=''/>" +
        "</Table>";

    // The dancers' tool-built bundles in the streaming-assets folder, where the loading scene's
    // locations point.
    static void ProvideDancerContent()
    {
        Assert.IsTrue(!string.IsNullOrEmpty(Application.streamingAssetsPath), "the host has a streaming-assets folder");
        foreach (string folder in new[] { "Numbered", "Named", "Equip" })
        {
            string target = Path.Combine(Application.streamingAssetsPath, folder);
            Directory.CreateDirectory(target);
            foreach (string file in Directory.GetFiles(Path.Combine(GameTestPaths.GameStreamingAssets, folder)))
                File.Copy(file, Path.Combine(target, Path.GetFileName(file)), true);
        }
    }

    // The loading scene for the target until its downloads ended and the target was asked for.
    static string RunToTheEnd(int target, BundleLoader loader)
    {
        Loading.SetTargetLevel(target);
        Natives.BeginLogCapture();
        GameObject scene = new GameObject("loading");
        scene.AddComponent<Loading>();
        SceneNatives.RunFrame(0.02f, 0);
        DateTime deadline = DateTime.Now.AddSeconds(30);
        while (loader.PendingCount != 0 && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        for (int i = 0; i < 3; ++i)
            SceneNatives.RunFrame(0.02f, 0);
        string log = string.Join("\n", Natives.EndLogCapture());
        OrvunEngine.Object.DestroyImmediate(scene);
        Assert.AreEqual(0, loader.PendingCount, "the downloads ended: " + log);
        return log;
    }

    // The local dancer's bundles, each at its version, and nothing else: its gender's idle clip, its
    // outfit with each item's members, its gender's default outfit without members, its body. The
    // lobby then builds it from them. A part that is no number or an unknown id ends the step and
    // keeps what was queued before it; the target is loaded all the same.
    [Test]
    public void TheAvatarRoomLoadsTheLocalDancersBundles()
    {
        ProvideDancerContent();
        var cases = new[] {
            new { gender = false, outfit = "50|10001", builds = true, error = "", loaded = new[] {
                "Named/Idle0.named.orvun3d 0", "Equip/cap-01_cap.equip.orvun3d 2", "Equip/legs-f01_skirt.equip.orvun3d 1",
                "Equip/top-f01_blouse.equip.orvun3d 1", "Equip/top-m01_shirt.equip.orvun3d 1",
                "Equip/legs-m01_trousers.equip.orvun3d 1", "Numbered/0.numbered.orvun3d 0" } },
            new { gender = true, outfit = "", builds = true, error = "", loaded = new[] {
                "Named/Idle1.named.orvun3d 0", "Equip/top-f01_blouse.equip.orvun3d 1", "Equip/legs-f01_skirt.equip.orvun3d 1",
                "Numbered/1.numbered.orvun3d 0" } },
            new { gender = false, outfit = "10001|x", builds = false, error = "FormatException", loaded = new[] {
                "Named/Idle0.named.orvun3d 0", "Equip/top-m01_shirt.equip.orvun3d 1" } },
            new { gender = false, outfit = "10001|777", builds = false, error = "NullReferenceException: 777", loaded = new[] {
                "Named/Idle0.named.orvun3d 0", "Equip/top-m01_shirt.equip.orvun3d 1" } },
        };
        foreach (var c in cases)
        {
            string what = "gender " + c.gender + ", outfit '" + c.outfit + "'";
            BundleLoader loader = NewRoot();
            loader.gameObject.AddComponent<EquipItemTable>().Load("items", () => kItems);
            GameUtil util = PanelAccess.GetGameUtil();
            GameUtil.userId = 31;
            util.GetOrCreateDancer(31, c.gender, "Ana", 3).equipment = c.outfit;
            try
            {
                string log = RunToTheEnd(3, loader);
                foreach (string bundle in c.loaded)
                {
                    string[] pathAndVersion = bundle.Split(' ');
                    Assert.Contains("BundleLoader: loaded " + GameBundleFiles.Location(pathAndVersion[0]) + " version " +
                                    pathAndVersion[1] + "\n", log + "\n");
                }
                Assert.AreEqual(c.loaded.Length, Count(log, "BundleLoader: loaded "), what + ": " + log);
                Assert.AreEqual(0, Count(log, "could not be loaded"), what + ": " + log);
                Assert.AreEqual(1, Count(log, "Loading: loading level 3"), what);
                if (c.error.Length > 0)
                    Assert.Contains(c.error, log);
                if (!c.builds)
                    continue;
                AvatarModel dancer = util.GetLocalPlayer();
                Assert.IsTrue(dancer.Build(Vector3.zero, Vector3.one * 0.6f, new Vector3(0, 180, 0)), what);
                Assert.IsTrue(dancer.HasModel(), what + " is built");
                dancer.PlayIdle();
                Assert.IsTrue(dancer.model.animation.IsPlaying(DancerNames.IdleClip(c.gender)), what + " idles");
            }
            finally
            {
                GameUtil.userId = 0;
                loader.UnloadAll(true);
            }
        }
    }

    [Test]
    public void ALevelAtOrAboveTheLevelCountChangesNothing()
    {
        NewRoot();
        Loading.SetTargetLevel(2);
        PanelAccess.LoadLevel(Application.levelCount);
        PanelAccess.LoadLevel(Application.levelCount + 40);
        Assert.AreEqual(2, Loading.GetTargetLevel());
    }
}
}
