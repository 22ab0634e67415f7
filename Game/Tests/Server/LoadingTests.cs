using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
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
    public void EachTargetPreparesItsBundlesAndIsLoadedOnce()
    {
        var cases = new[] {
            new { target = 5, queued = 0 },
            new { target = 9, queued = 0 },
            new { target = 8, queued = 0 },
            new { target = 3, queued = 0 },
            new { target = 4, queued = 1 },
            new { target = 1, queued = 4 },
            new { target = 2, queued = 4 },
            new { target = 6, queued = 4 },
        };
        foreach (var c in cases)
        {
            BundleLoader loader = NewRoot();
            int pending;
            string log = RunScene(c.target, loader, out pending);
            Assert.AreEqual(c.queued, pending, "target " + c.target + " queued");
            Assert.AreEqual(1, Count(log, "Loading: loading level " + c.target), "target " + c.target + " loaded once: " + log);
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
