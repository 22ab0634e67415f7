using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public static partial class WebNatives
{
    // The LZMA bundle the runner serves at "/bundles/webtests.orvun3d": the text assets "Readme"
    // (the main asset, "read me first") and "Notes" ("notes"), and the game object "Prop" with its
    // transform.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static byte[] BundleBytes();
}

public class AssetBundleTests
{
    const string kBundlePath = "/bundles/webtests.orvun3d";

    static AssetBundle FromMemory()
    {
        AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(WebNatives.BundleBytes());
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!request.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(request.isDone, "the request ended");
        Assert.AreEqual(1.0f, request.progress, "progress at the end");
        Assert.IsTrue(request.assetBundle != null, "the request made its bundle");
        return request.assetBundle;
    }

    [Test]
    public void NullBytesGiveNoRequest()
    {
        Assert.IsTrue(AssetBundle.CreateFromMemory(null) == null, "no request for null");
    }

    [Test]
    public void BytesThatAreNoArchiveEndTheRequestAtOnceWithoutABundle()
    {
        Natives.BeginLogCapture();
        AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(new byte[] {1, 2, 3, 4, 5, 6, 7, 8});
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(request.isDone, "done at once");
        Assert.AreEqual(1.0f, request.progress, "progress");
        Assert.IsTrue(request.assetBundle == null, "no bundle");
        Assert.Contains("Error parsing asset bundle", string.Join("\n", log));
    }

    [Test]
    public void LoadsByNameInAnyCaseAndByType()
    {
        AssetBundle bundle = FromMemory();
        try
        {
            Assert.IsTrue(bundle.Contains("README"), "Contains in another case");
            Assert.IsTrue(!bundle.Contains("read"), "no prefix match");
            TextAsset readme = bundle.Load<TextAsset>("rEaDmE");
            Assert.IsTrue(readme != null, "loaded");
            Assert.AreEqual("read me first", readme.text);
            Assert.AreEqual("Readme", readme.name);
            Assert.IsTrue(bundle.Load("readme", typeof(Texture2D)) == null, "no texture of that name");
            Assert.IsTrue(bundle.Load("missing") == null, "no such name");
            Assert.AreEqual(readme, bundle.mainAsset);
            Assert.AreEqual(readme, bundle.Load("Readme"));
        }
        finally
        {
            bundle.Unload(true);
        }
    }

    [Test]
    public void ANullTypeRaisesTheNullReferenceError()
    {
        AssetBundle bundle = FromMemory();
        try
        {
            NullReferenceException load = Assert.Throws<NullReferenceException>(() => bundle.Load("readme", null));
            Assert.AreEqual("(null)", load.Message);
            NullReferenceException all = Assert.Throws<NullReferenceException>(() => bundle.LoadAll(null));
            Assert.AreEqual("(null)", all.Message);
        }
        finally
        {
            bundle.Unload(true);
        }
    }

    [Test]
    public void LoadAllGivesEveryAssetOfTheTypeAndTheGenericFormATypedArray()
    {
        AssetBundle bundle = FromMemory();
        try
        {
            TextAsset[] texts = bundle.LoadAll<TextAsset>();
            Assert.AreEqual(typeof(TextAsset[]), texts.GetType());
            Assert.AreEqual(2, texts.Length);
            // Container order: by lower-case name.
            Assert.AreEqual("notes", texts[0].text);
            Assert.AreEqual("read me first", texts[1].text);
            // Of every object: the game object, then its first component.
            OrvunEngine.Object[] all = bundle.LoadAll();
            Assert.AreEqual(typeof(OrvunEngine.Object[]), all.GetType());
            Assert.AreEqual(4, all.Length);
            Assert.AreEqual(typeof(GameObject), all[1].GetType());
            Assert.AreEqual("Prop", all[1].name);
            Assert.AreEqual(typeof(Transform), all[2].GetType());
            Assert.AreEqual(0, bundle.LoadAll(typeof(Texture2D)).Length);
            Transform[] transforms = bundle.LoadAll<Transform>();
            Assert.AreEqual(1, transforms.Length);
            Assert.AreEqual("Prop", transforms[0].gameObject.name);
            Assert.AreEqual(transforms[0], bundle.Load<Transform>("PROP"));
        }
        finally
        {
            bundle.Unload(true);
        }
    }

    [Test]
    public void LoadAsyncOfALoadedEntryIsAlreadyDone()
    {
        AssetBundle bundle = FromMemory();
        try
        {
            TextAsset notes = bundle.Load<TextAsset>("notes");
            AssetBundleRequest request = bundle.LoadAsync("NOTES", typeof(TextAsset));
            Assert.IsTrue(request.isDone, "done at once");
            Assert.AreEqual(notes, request.requestedAsset);
            AssetBundleRequest unknown = bundle.LoadAsync("missing", typeof(TextAsset));
            Assert.IsTrue(unknown.isDone, "an unknown name has nothing to load");
            Assert.IsTrue(unknown.requestedAsset == null, "and gives nothing");
        }
        finally
        {
            bundle.Unload(true);
        }
    }

    [Test]
    public void UnloadKeepsOrDestroysTheLoadedObjectsAndASecondUnloadSaysSo()
    {
        AssetBundle first = FromMemory();
        TextAsset kept = first.Load<TextAsset>("readme");
        first.Unload(false);
        Assert.IsTrue(first == null, "the bundle object is gone");
        Assert.IsTrue(kept != null, "its loaded asset stays");
        Assert.AreEqual("read me first", kept.text);
        Natives.BeginLogCapture();
        first.Unload(false);
        Assert.Contains("Resource file has already been unloaded.", string.Join("\n", Natives.EndLogCapture()));

        AssetBundle second = FromMemory();
        TextAsset again = second.Load<TextAsset>("readme");
        Assert.IsTrue(again != kept, "a reload makes a new object");
        second.Unload(true);
        Assert.IsTrue(again == null, "unloading all objects destroys it");
        OrvunEngine.Object.DestroyImmediate(kept, true);
    }

    [Test]
    public void ACachedDownloadGivesItsBundleAndNoData()
    {
        WWW www = WWW.OpenCachedOrDownload(WebNatives.Url(kBundlePath), 1);
        Requests.Finish(www);
        Assert.IsTrue(www.error == null, "no error");
        Assert.AreEqual(WebNatives.Url(kBundlePath), www.url);
        Natives.BeginLogCapture();
        byte[] bytes = www.bytes;
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(bytes == null, "no data");
        Assert.Contains("WWWCached data can only be accessed using the assetBundle property!", string.Join("\n", log));
        AssetBundle bundle = www.assetBundle;
        Assert.IsTrue(bundle != null, "the bundle");
        Assert.AreEqual(bundle, www.assetBundle);
        Assert.AreEqual("read me first", bundle.Load<TextAsset>("README").text);
        bundle.Unload(true);
        www.Dispose();
        Assert.Throws<NullReferenceException>(() => { AssetBundle none = www.assetBundle; });
    }

    [Test]
    public void APlainDownloadOfABundleGivesItsBundleToo()
    {
        WWW www = new WWW(WebNatives.Url(kBundlePath));
        Requests.Finish(www);
        AssetBundle bundle = www.assetBundle;
        Assert.IsTrue(bundle != null, "the bundle");
        Assert.AreEqual("notes", bundle.Load<TextAsset>("Notes").text);
        bundle.Unload(true);
        www.Dispose();
    }
}
}
