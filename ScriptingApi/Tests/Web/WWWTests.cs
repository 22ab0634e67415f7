using System;
using System.Collections;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public static partial class WebNatives
{
    // Addresses on the runner's loopback server; the raw echo answers with the request's bytes.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Url(string path);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string RawEchoUrl(string path);
    // One turn of the host's main queue, where the requests' events arrive.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void NextTurn();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int CountRequests(string path);
}

// Requests made and disposed through the internal calls, as the managed members will.
public static class Requests
{
    const BindingFlags kPrivate = BindingFlags.NonPublic | BindingFlags.Instance;

    public static WWW Start(string url, byte[] body, string[] headers)
    {
        WWW www = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
        typeof(WWW).GetMethod("InitWWW", kPrivate).Invoke(www, new object[] {url, body, headers});
        return www;
    }

    public static WWW Get(string url) { return Start(url, null, null); }

    public static void Destroy(WWW www, bool cancel)
    {
        typeof(WWW).GetMethod("DestroyWWW", kPrivate).Invoke(www, new object[] {cancel});
    }

    public static Texture2D Texture(WWW www)
    {
        return (Texture2D)typeof(WWW).GetMethod("GetTexture", kPrivate).Invoke(www, new object[] {false});
    }

    public static void Finish(WWW www)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!www.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(www.isDone, "the request ended");
    }

    public static string Text(WWW www) { return Encoding.UTF8.GetString(www.bytes); }

    public static int Count(string text, string part)
    {
        int count = 0;
        for (int at = text.IndexOf(part); at >= 0; at = text.IndexOf(part, at + 1))
            ++count;
        return count;
    }
}

public class WWWTests
{
    static readonly byte[] kBody = Encoding.ASCII.GetBytes("x=1");

    [Test]
    public void HeaderStringsPairUpAndTheLaterValueWins()
    {
        WWW odd = Requests.Start(WebNatives.RawEchoUrl("/a"), kBody, new string[] {"A", "1", "B"});
        WWW twice = Requests.Start(WebNatives.RawEchoUrl("/b"), kBody, new string[] {"A", "1", "A", "2"});
        Requests.Finish(odd);
        Requests.Finish(twice);
        string oddWire = Requests.Text(odd);
        Assert.Contains("\r\nA: 1\r\n", oddWire);
        Assert.AreEqual(-1, oddWire.IndexOf("\r\nB"), "the odd name is dropped");
        string twiceWire = Requests.Text(twice);
        Assert.Contains("\r\nA: 2\r\n", twiceWire);
        Assert.AreEqual(1, Requests.Count(twiceWire, "\r\nA:"), "one A header");
        Assert.Contains("\r\nContent-Length: 3\r\n", twiceWire);
        Requests.Destroy(odd, false);
        Requests.Destroy(twice, false);
    }

    [Test]
    public void ANullOrEmptyBodyIsAGetWithoutTheHeaders()
    {
        foreach (byte[] body in new byte[][] {null, new byte[0]})
        {
            WWW www = Requests.Start(WebNatives.RawEchoUrl("/get"), body, new string[] {"A", "1"});
            Requests.Finish(www);
            string wire = Requests.Text(www);
            Assert.IsTrue(wire.StartsWith("GET /get HTTP/1.1\r\n"), wire);
            Assert.AreEqual(-1, wire.IndexOf("\r\nA: 1"), "no caller header on a GET");
            Assert.AreEqual(1.0f, www.uploadProgress);
            Requests.Destroy(www, false);
        }
    }

    [Test]
    public void SizeAndBytesWaitForTheEndWhileBytesDownloadedCounts()
    {
        WWW www = Requests.Get(WebNatives.Url("/drip/40000?chunks=20&delayMs=30"));
        bool seenRunning = false;
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!www.isDone && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            if (www.bytesDownloaded > 0 && !www.isDone)
            {
                seenRunning = true;
                Assert.AreEqual(0, www.size, "size while running");
                Assert.AreEqual(0, www.bytes.Length, "bytes while running");
                // Progress is read before the count: the last bytes may land between the two reads,
                // and a progress of 1 then comes with every byte counted.
                float progress = www.progress;
                int downloaded = www.bytesDownloaded;
                Assert.IsTrue(progress > 0.0f && (progress < 1.0f || downloaded == 40000), "progress while running");
            }
        }
        Assert.IsTrue(seenRunning, "a running download was seen");
        Assert.AreEqual(40000, www.size);
        Assert.AreEqual(40000, www.bytes.Length);
        Assert.AreEqual(40000, www.bytesDownloaded);
        Assert.AreEqual(null, www.error);
        Requests.Destroy(www, true);
    }

    [Test]
    public void AnErrorStatusIsReadFromErrorWithTheHeaders()
    {
        WWW www = Requests.Get(WebNatives.Url("/status/404"));
        Requests.Finish(www);
        Assert.AreEqual("404 Not Found", www.error);
        Assert.Contains("Content-Type: text/plain\n", www.responseHeadersString);
        Assert.AreEqual(WebNatives.Url("/status/404"), www.url);
        Requests.Destroy(www, false);
    }

    static WWW s_Dropped;

    static void StartDropped() { s_Dropped = Requests.Get(WebNatives.Url("/drip/40000?chunks=20&delayMs=30")); }

    // The collector's thread frees nothing: the main thread's connection callbacks still call
    // through the download until its frame releases it.
    [Test]
    public void ADroppedRunningRequestIsReleasedOnTheMainThread()
    {
        StartDropped();
        WebNatives.NextTurn();
        Assert.IsTrue(!s_Dropped.isDone, "still running when dropped");
        int queued = SceneNatives.FinaliseAbandoned(() => { s_Dropped = null; });
        for (int i = 0; i < 10 && queued == 0; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            queued = SceneNatives.QueuedReleases();
        }
        Assert.IsTrue(queued >= 1, "the finaliser queued the download's release");
        for (int i = 0; i < 5; ++i)
            WebNatives.NextTurn();
        SceneNatives.ReleaseFinalizedRecords();
        Assert.AreEqual(0, SceneNatives.QueuedReleases(), "released at the main thread's frame");
        WWW next = Requests.Get(WebNatives.Url("/echo"));
        Requests.Finish(next);
        Assert.AreEqual(null, next.error, "requests go on after the release");
        Requests.Destroy(next, false);
    }

    [Test]
    public void ADisposedRequestRaisesAndASecondDisposeDoesNothing()
    {
        WWW www = Requests.Get(WebNatives.Url("/echo"));
        Requests.Finish(www);
        Requests.Destroy(www, false);
        Requests.Destroy(www, false);
        NullReferenceException raised = Assert.Throws<NullReferenceException>(() => { string url = www.url; });
        Assert.AreEqual("WWW class has already been disposed.", raised.Message);
        Assert.Throws<NullReferenceException>(() => { bool done = www.isDone; });
        Assert.Throws<NullReferenceException>(() => { www.threadPriority = ThreadPriority.Low; });
    }

    [Test]
    public void ThreadPriorityStartsNormalAndKeepsWhatIsSet()
    {
        WWW www = Requests.Get(WebNatives.Url("/echo"));
        Assert.AreEqual(ThreadPriority.Normal, www.threadPriority);
        www.threadPriority = ThreadPriority.High;
        Assert.AreEqual(ThreadPriority.High, www.threadPriority);
        Requests.Destroy(www, true);
    }

    [Test]
    public void ImagesLoadIntoTexturesAndOtherBytesGiveTheErrorImage()
    {
        WWW png = Requests.Get(WebNatives.Url("/files/image.png"));
        WWW gif = Requests.Get(WebNatives.Url("/files/image.gif"));
        Texture2D early = Requests.Texture(png);
        Assert.AreEqual(8, early.width, "the error image before the end");
        Requests.Finish(png);
        Requests.Finish(gif);
        Texture2D fromPng = Requests.Texture(png);
        Assert.AreEqual(4, fromPng.width);
        Assert.AreEqual(2, fromPng.height);
        Natives.BeginLogCapture();
        Texture2D fromGif = Requests.Texture(gif);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(8, fromGif.width);
        Assert.AreEqual(8, fromGif.height);
        Assert.AreEqual(1, logged.Length);
        // A compressed texture stays compressed (the host's device record offers S3TC, and a PNG
        // keeps its alpha in DXT5); any other takes the decoded format.
        Texture2D compressed = new Texture2D(16, 16, TextureFormat.DXT5, false);
        Texture2D plain = new Texture2D(16, 16, TextureFormat.RGBA32, false);
        png.LoadImageIntoTexture(compressed);
        png.LoadImageIntoTexture(plain);
        Assert.AreEqual(TextureFormat.DXT5, compressed.format);
        Assert.AreEqual(TextureFormat.ARGB32, plain.format);
        Color32[] blocks = compressed.GetPixels32();
        Color32[] pixels = plain.GetPixels32();
        Assert.AreEqual(8, blocks.Length);
        // The served image is white, which the blocks hold exactly.
        for (int i = 0; i < pixels.Length; ++i)
            Assert.AreEqual(pixels[i], blocks[i], "pixel " + i);
        Assert.AreEqual(4, compressed.width);
        Assert.AreEqual(2, compressed.height);
        Assert.Throws<NullReferenceException>(() => png.LoadImageIntoTexture(null));
        Requests.Destroy(png, false);
        Requests.Destroy(gif, false);
    }

    [Test]
    public void GetURLDoesNotWaitForTheDownload()
    {
        Assert.AreEqual("", WWW.GetURL(WebNatives.Url("/drip/1000?chunks=2&delayMs=100")));
    }
}

// A behaviour that waits for a request in a coroutine.
public class DownloadWaiter : MonoBehaviour
{
    public int resumed;

    public IEnumerator Wait(WWW www)
    {
        yield return www;
        ++resumed;
    }
}

public class WWWCoroutineTests
{
    [Test]
    public void ACoroutineResumesOnceAfterTheDownloadEvenWhenTheScriptDisposesIt()
    {
        DownloadWaiter waiter = (DownloadWaiter)SceneNatives.AddScript(new GameObject("waiter"), typeof(DownloadWaiter));
        WWW www = Requests.Get(WebNatives.Url("/echo"));
        waiter.StartCoroutine(waiter.Wait(www));
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(0, waiter.resumed, "not while running");
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!www.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.AreEqual(0, waiter.resumed, "not before the next frame");
        // The coroutine's own reference keeps the download.
        string body = Requests.Text(www);
        Requests.Destroy(www, false);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(1, waiter.resumed, "resumed the frame after");
        SceneNatives.RunFrame(0.02f, 0);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(1, waiter.resumed, "once");
        Assert.Contains("GET", body);
    }

    [Test]
    public void ADisposedRequestIsNotWaitedFor()
    {
        DownloadWaiter waiter = (DownloadWaiter)SceneNatives.AddScript(new GameObject("waiter"), typeof(DownloadWaiter));
        WWW www = Requests.Get(WebNatives.Url("/echo"));
        Requests.Destroy(www, true);
        waiter.StartCoroutine(waiter.Wait(www));
        for (int i = 0; i < 5; ++i)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        Assert.AreEqual(0, waiter.resumed);
    }
}
}

namespace OrvunEngineTests
{
public static partial class WebNatives
{
    // One frame of the audio module's mix.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void MixFrame();
}

public class WWWAudioTests
{
    [Test]
    public void AClipStreamsAWavFileAsItArrives()
    {
        WWW www = Requests.Get(WebNatives.Url("/tone.wav"));
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (www.bytesDownloaded == 0 && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(!www.isDone, "the first pieces are there, not all");
        AudioClip streamed = www.GetAudioClip(false, true, AudioType.WAV);
        AudioClip whole = www.GetAudioClip(false, false, AudioType.UNKNOWN);
        Assert.IsTrue(streamed != null, "a streamed clip");
        Assert.IsTrue(whole != null, "a clip typed by the address");
        Assert.IsTrue(!whole.isReadyToPlay, "not before the end");
        while (!www.isDone && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            WebNatives.MixFrame();
        }
        WebNatives.MixFrame();
        Assert.IsTrue(whole.isReadyToPlay, "ready at the end");
        Assert.AreEqual(22050, whole.samples);
        Assert.AreEqual(44100, whole.frequency);
        Assert.AreEqual(1, whole.channels);
        Assert.IsTrue(streamed.isReadyToPlay, "the streamed clip too");
        Requests.Destroy(www, false);
    }
}
}
