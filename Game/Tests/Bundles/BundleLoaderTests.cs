using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;
using OrvunGame.Tables;

namespace OrvunEngineTests
{
// The web host's server and main queue.
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Url(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int CountRequests(string path);
    // The last request for the path: "<body>|<the header's value>".
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string LastRequest(string path, string header);
}
}

namespace OrvunGameTests
{
// The loader against the web host's server, which serves one real bundle (main asset the text
// "read me first") at "/game/first.orvun3d", and slowly at "/game/slow.orvun3d".
public class BundleLoaderTests
{
    const string kFirst = "/game/first.orvun3d";
    const string kMissing = "/game/missing.orvun3d";

    static BundleLoader NewLoader()
    {
        return (BundleLoader)SceneNatives.AddScript(new GameObject("loader"), typeof(BundleLoader));
    }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    // Frames until nothing is pending.
    static void RunUntilIdle(BundleLoader loader)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!loader.IsIdle && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        Assert.IsTrue(loader.IsIdle, "the downloads finished");
    }

    // A loader that has fetched the name.
    static BundleLoader Fetched(string name)
    {
        BundleLoader loader = NewLoader();
        loader.RequestBundle(name, 1);
        loader.DownloadQueued();
        RunUntilIdle(loader);
        return loader;
    }

    [Test]
    public void ANameIsQueuedOnceWithItsFirstVersionAndNotAgainOnceLoaded()
    {
        BundleLoader loader = NewLoader();
        Assert.AreEqual(0, loader.PendingCount);
        Assert.IsTrue(loader.IsIdle, "a fresh loader is idle");
        string name = WebNatives.Url(kFirst);
        loader.RequestBundle(name, 1);
        loader.RequestBundle(name, 1);
        loader.RequestBundle(name, 2);
        Assert.AreEqual(1, loader.PendingCount);
        Assert.IsTrue(!loader.IsIdle, "busy while queued");
        string log = Logged(() => { loader.DownloadQueued(); RunUntilIdle(loader); });
        Assert.Contains("BundleLoader: loaded " + name + " version 1", log);
        Assert.IsTrue(loader.IsLoaded(name), "loaded");
        loader.RequestBundle(name, 3);
        Assert.AreEqual(0, loader.PendingCount);
    }

    [Test]
    public void QueuedDownloadsStartedTwiceMakeOneRequestAndKeepOneBundle()
    {
        BundleLoader loader = NewLoader();
        string name = WebNatives.Url(kFirst);
        loader.RequestBundle(name, 1);
        loader.DownloadQueued();
        loader.DownloadQueued();
        RunUntilIdle(loader);
        Assert.AreEqual(1, WebNatives.CountRequests(kFirst));
        TextAsset main = loader.GetMainAsset(name) as TextAsset;
        Assert.IsTrue(main != null, "the main asset is the text");
        Assert.AreEqual("read me first", main.text);
        Assert.IsTrue(loader.GetBundle(name) != null, "the bundle is held");
        Assert.IsTrue(loader.GetError(name) == null, "no failure");
    }

    [Test]
    public void AFailedDownloadLeavesTheQueueAsFailedAndIsFetchedAgainWhenRequestedAgain()
    {
        BundleLoader loader = NewLoader();
        string name = WebNatives.Url(kMissing).Replace("://", "://player:secret@");
        loader.RequestBundle(name, 1);
        string log = Logged(() => { loader.DownloadQueued(); RunUntilIdle(loader); });
        Assert.AreEqual(0, loader.PendingCount);
        Assert.IsTrue(!loader.IsLoaded(name), "not loaded");
        Assert.IsTrue(loader.GetError(name) != null, "kept as failed");
        Assert.Contains("BundleLoader: the bundle " + WebNatives.Url(kMissing) + " (version 1) could not be loaded: " +
                        loader.GetError(name), log);
        Assert.IsTrue(!log.Contains("secret"), "no credentials in the log");
        Assert.AreEqual(WebNatives.Url(kMissing) + ": " + loader.GetError(name), loader.FirstFailure());
        Assert.Throws<KeyNotFoundException>(() => loader.GetMainAsset(name));

        loader.RequestBundle(name, 1);
        Assert.AreEqual(1, loader.PendingCount);
        Assert.IsTrue(loader.GetError(name) == null, "no longer failed once queued again");
        loader.DownloadQueued();
        RunUntilIdle(loader);
        Assert.AreEqual(2, WebNatives.CountRequests(kMissing));
        loader.ForgetFailures();
        Assert.IsTrue(loader.FirstFailure() == null && loader.GetError(name) == null, "a new load starts with no failure");
    }

    [Test]
    public void UnloadingEverythingDestroysTheBundlesObjects()
    {
        string name = WebNatives.Url(kFirst);
        BundleLoader loader = Fetched(name);
        OrvunEngine.Object main = loader.GetMainAsset(name);
        string log = Logged(() => loader.UnloadAll(true));
        Assert.Contains("BundleLoader: unloading " + name, log);
        Assert.IsTrue(main == null, "the main asset is destroyed");
        Assert.IsTrue(!loader.IsLoaded(name), "forgotten");
    }

    [Test]
    public void UnloadingOnlyTheBundlesKeepsTheirObjects()
    {
        string name = WebNatives.Url(kFirst);
        BundleLoader loader = Fetched(name);
        TextAsset main = (TextAsset)loader.GetMainAsset(name);
        loader.UnloadAll(false);
        Assert.IsTrue(main != null, "the main asset stays");
        Assert.AreEqual("read me first", main.text);
        Assert.IsTrue(!loader.IsLoaded(name), "forgotten");
    }

    [Test]
    public void AnEmptyLoaderOnlyCollectsAndUnknownNamesRaiseTheirName()
    {
        BundleLoader loader = NewLoader();
        Assert.AreEqual("", Logged(() => loader.UnloadAll(false)));
        foreach (string name in new[] { "unknown", "" })
        {
            KeyNotFoundException error = Assert.Throws<KeyNotFoundException>(() => loader.GetMainAsset(name));
            Assert.AreEqual(name, error.Message);
            Assert.AreEqual(name, Assert.Throws<KeyNotFoundException>(() => loader.GetBundle(name)).Message);
        }
    }

    [Test]
    public void StoppedDownloadsLeaveTheQueueAsStopped()
    {
        BundleLoader loader = NewLoader();
        string name = WebNatives.Url("/game/slow.orvun3d");
        loader.RequestBundle(name, 1);
        loader.DownloadQueued();
        for (int turn = 0; turn < 3; ++turn)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        Assert.AreEqual(1, loader.PendingCount);
        loader.StopDownloads();
        Assert.AreEqual(0, loader.PendingCount);
        Assert.IsTrue(loader.IsIdle, "idle once stopped");
        Assert.AreEqual("stopped", loader.GetError(name));
        Assert.IsTrue(!loader.IsLoaded(name), "not loaded");
        for (int turn = 0; turn < 3; ++turn)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        Assert.IsTrue(!loader.IsLoaded(name), "nothing stored later");
    }
}
}

namespace OrvunGameTests
{
public class BundleTableTests
{
    [Test]
    public void TablesWhoseBundleIsMissingOrHoldsNoTableAreLoggedAndStayEmpty()
    {
        BundleLoader loader = (BundleLoader)SceneNatives.AddScript(new GameObject("loader"), typeof(BundleLoader));
        MusicItemTable songs = new GameObject("songs").AddComponent<MusicItemTable>();
        Natives.BeginLogCapture();
        Assert.IsTrue(songs.Load(loader), "always true");
        RandomTextTable.Load(loader);
        string log = string.Join("\n", Natives.EndLogCapture());
        Assert.Contains("KeyNotFoundException: " + ContentUrls.DataBundleUrl(BundleNames.Songs), log);
        Assert.Contains("RandomTextTable: " + ContentUrls.DataBundleUrl(BundleNames.Tips), log);
        Assert.AreEqual(0, songs.items.Count);
        Assert.Throws<ArgumentOutOfRangeException>(() => RandomTextTable.GetRandom());
    }
}
}
