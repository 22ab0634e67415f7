using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class CachingTests
{
    const string kBundlePath = "/bundles/webtests.orvun3d";

    // The sandbox's library folder holds the caches: it is the documents folder's neighbour.
    static string CacheRoot()
    {
        string documents = Application.persistentDataPath.TrimEnd('/');
        return Path.Combine(Path.Combine(Directory.GetParent(documents).FullName, "Library"), "OrvunCache");
    }

    static void WaitUntilReady()
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!Caching.ready && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(Caching.ready, "the scan ended");
    }

    static void WriteCacheInfo(string name, long expiration)
    {
        string folder = Path.Combine(CacheRoot(), name);
        Directory.CreateDirectory(folder);
        File.WriteAllText(Path.Combine(folder, "__info"), expiration + "\n1\n0\n");
    }

    static long Now()
    {
        return (long)(DateTime.UtcNow - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds;
    }

    [Test]
    public void ReadyTurnsTrueWhenTheScanEnds()
    {
        WaitUntilReady();
        Assert.IsTrue(Caching.enabled, "enabled by default");
        Assert.AreEqual(long.MaxValue, Caching.maximumAvailableDiskSpace);
    }

    [Test]
    public void DeleteFromCacheIsFalseAndTheBundleStaysCached()
    {
        WaitUntilReady();
        string url = WebNatives.Url(kBundlePath);
        WWW www = WWW.OpenCachedOrDownload(url, 5);
        Requests.Finish(www);
        Assert.IsTrue(www.error == null, "no error");
        AssetBundle bundle = www.assetBundle;
        Assert.IsTrue(bundle != null, "the bundle");
        bundle.Unload(true);
        www.Dispose();
        Assert.IsTrue(Caching.IsVersionCached(url, 5), "cached");
        Assert.IsTrue(!Caching.IsVersionCached(url, 6), "another version is not");
        Assert.IsTrue(!Caching.DeleteFromCache(url), "nothing is deleted");
        Assert.IsTrue(Caching.IsVersionCached(url, 5), "still cached");
        Assert.AreEqual(-1, Caching.GetVersionFromCache(url));
        Assert.AreEqual(-1, Caching.GetVersionFromCache("http://nowhere.example/none"));
        Assert.IsTrue(Caching.MarkAsUsed(url, 5), "a cached version is marked");
        Assert.IsTrue(!Caching.MarkAsUsed(url, 6), "an uncached one is not");
        Assert.IsTrue(Caching.spaceOccupied > 0, "the entry takes room");
        Assert.AreEqual((int)Caching.spaceOccupied, Caching.spaceUsed);
    }

    [Test]
    public void ExpirationDelayIsClampedToOneHundredFiftyDays()
    {
        Natives.BeginLogCapture();
        Caching.expirationDelay = 12960001;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(12960000, Caching.expirationDelay);
        Assert.Contains("Cache expiration may not be higher then 12960000", string.Join("\n", log));
        Caching.expirationDelay = 100;
        Assert.AreEqual(100, Caching.expirationDelay);
        Caching.expirationDelay = 12960000;
    }

    [Test]
    public void SpaceAvailableIsTheLowHalfOfTheFreeSize()
    {
        WaitUntilReady();
        long occupied = Caching.spaceOccupied;
        Assert.AreEqual(long.MaxValue - occupied, Caching.spaceFree);
        Assert.AreEqual(unchecked((int)(long.MaxValue - occupied)), Caching.spaceAvailable);
        Assert.AreEqual(unchecked(-1 - (int)occupied), Caching.spaceAvailable);
        Caching.maximumAvailableDiskSpace = 5000000000L + occupied;
        Assert.AreEqual(5000000000L, Caching.spaceFree);
        Assert.AreEqual(unchecked((int)5000000000L), Caching.spaceAvailable);
        Caching.maximumAvailableDiskSpace = long.MaxValue;
    }

    [Test]
    public void TheIndexListsTheCachesThatHaveNotExpired()
    {
        Directory.CreateDirectory(Path.Combine(CacheRoot(), "Shared"));
        // One reading of the clock: a second boundary between two would change the expected time.
        long now = Now();
        WriteCacheInfo("Other", now + 1000);
        WriteCacheInfo("Gone", now - 1000);
        CacheIndex[] index = Caching.index;
        Assert.AreEqual(2, index.Length);
        Assert.AreEqual("Other", index[0].name);
        Assert.AreEqual("Shared", index[1].name);
        Assert.AreEqual((int)(now + 1000), index[0].expires, "read from its info");
        Assert.IsTrue(!Directory.Exists(Path.Combine(CacheRoot(), "Gone")), "the expired cache is deleted");
        Assert.IsTrue(Caching.CleanNamedCache("Other"), "cleaned");
        Assert.IsTrue(!Directory.Exists(Path.Combine(CacheRoot(), "Other")), "gone");
    }

    [Test]
    public void CleanNamedCacheRefusesAPathOutsideTheCache()
    {
        string outside = Path.Combine(Directory.GetParent(CacheRoot()).FullName, "x");
        Directory.CreateDirectory(outside);
        Natives.BeginLogCapture();
        bool cleaned = Caching.CleanNamedCache("../x");
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(!cleaned, "refused");
        Assert.IsTrue(Directory.Exists(outside), "the folder is untouched");
        Assert.Contains("refused the cache name '../x'", string.Join("\n", log));
        Directory.Delete(outside);
    }
}
}
