using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Bundles;
using OrvunGame.Tables;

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

    // The same under the location the game gives the file's folder and name.
    public static void Add(BundleLoader loader, string relativePath)
    {
        Add(loader, relativePath, Location(relativePath));
    }

    public static string Location(string relativePath)
    {
        string folder = relativePath.Substring(0, relativePath.IndexOf('/'));
        string file = relativePath.Substring(folder.Length + 1);
        string name = file.Substring(0, file.IndexOf('.'));
        switch (folder)
        {
            case "Numbered": return ContentUrls.NumberedBundleUrl(name);
            case "Named": return ContentUrls.NamedBundleUrl(name);
            case "Equip": return ContentUrls.EquipBundleUrl(name);
            case "Effect": return ContentUrls.EffectBundleUrl(name);
            case "Data": return ContentUrls.DataBundleUrl(name);
            case "Music": return ContentUrls.MusicBundleUrl(name);
        }
        throw new ArgumentException("No kind of bundle lives in the folder " + folder, "relativePath");
    }
}
}
