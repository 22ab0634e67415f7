using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;

namespace OrvunGameTests
{
// The tool-built game bundle's streaming assets, read as the player reads them and handed to a
// loader under the location the game asks for.
static class GameBundleFiles
{
    public static void Add(BundleLoader loader, string relativePath, string location)
    {
        WWW download = new WWW("file://" + GameTestPaths.GameStreamingAssets + "/" + relativePath);
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!download.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(download.error == null, relativePath + " read: " + download.error);
        loader.AddLoaded(location, download);
        Assert.IsTrue(loader.IsLoaded(location), relativePath + " holds a bundle");
    }
}
}
