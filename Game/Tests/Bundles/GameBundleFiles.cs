using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;

namespace OrvunEngineTests
{
// The host's main queue, turned where the player would between frames.
public static partial class WebNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void NextTurn();
}
}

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
