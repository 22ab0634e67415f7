using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The scripts' members of WWW over real requests to the runner's loopback server.
public class WWWMembersTests
{
    static readonly byte[] kBody = Encoding.ASCII.GetBytes("x=1");

    static WWW Finished(WWW www)
    {
        Requests.Finish(www);
        return www;
    }

    [Test]
    public void AFormPostArrivesWithItsContentType()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("user", "a b");
        form.AddTextField("id", 7);
        using (WWW www = Finished(new WWW(WebNatives.Url("/form"), form)))
        {
            Assert.AreEqual(null, www.error);
            Assert.AreEqual("ok", www.bodyText);
        }
        Assert.AreEqual("user=a+b&id=7|application/x-www-form-urlencoded", WebNatives.LastRequest("/form", "Content-Type"));
    }

    [Test]
    public void AMultipartUploadArrivesByteForByteWithTheBoundaryOfItsHeader()
    {
        OrvunEngine.Random.seed = 31;
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("caption", "caf\u00e9");
        form.AddFileField("pic", WebFiles.Png());
        string drawn = FormPart.BoundaryOf(form);
        // Contents holding the delimiter of the boundary first drawn: the request must carry
        // another, the same in its header and its body.
        form.AddFileField("hostile", Encoding.ASCII.GetBytes("\r\n--" + drawn + "--\r\n"));
        // The raw echo answers with the request's bytes as they reached the server.
        string wire;
        byte[] received;
        using (WWW www = Finished(new WWW(WebNatives.RawEchoUrl("/upload"), form)))
        {
            byte[] echoed = www.bytes;
            wire = Encoding.GetEncoding("iso-8859-1").GetString(echoed);
            int bodyAt = wire.IndexOf("\r\n\r\n", StringComparison.Ordinal) + 4;
            received = new byte[echoed.Length - bodyAt];
            Buffer.BlockCopy(echoed, bodyAt, received, 0, received.Length);
        }
        string boundary = FormPart.BoundaryOf(form);
        Assert.IsTrue(boundary != drawn, "a new boundary");
        Assert.Contains("\r\nContent-Type: multipart/form-data; boundary=\"" + boundary + "\"\r\n", wire);
        Assert.Contains("\r\nContent-Length: " + received.Length + "\r\n", wire);
        Assert.AreEqual(Convert.ToBase64String(form.bodyBytes), Convert.ToBase64String(received));
        List<FormPart> parts = FormPart.Split(received, boundary);
        Assert.AreEqual(3, parts.Count);
        Assert.AreEqual("image/png", parts[1].contentType);
        Assert.AreEqual("form-data; name=\"pic\"; filename=\"pic.png\"", parts[1].disposition);
        Assert.AreEqual(Convert.ToBase64String(WebFiles.Png()), Convert.ToBase64String(parts[1].data));
    }

    [Test]
    public void HeaderTablesTravelAsTextAndOnlyWithABody()
    {
        Hashtable headers = new Hashtable();
        headers["X-Count"] = 7;
        headers[8] = "eight";
        using (WWW post = Finished(new WWW(WebNatives.RawEchoUrl("/h"), kBody, headers)))
        {
            string wire = Requests.Text(post);
            Assert.Contains("\r\nX-Count: 7\r\n", wire);
            Assert.Contains("\r\n8: eight\r\n", wire);
        }
        using (WWW bare = Finished(new WWW(WebNatives.RawEchoUrl("/n"), kBody, null)))
            Assert.AreEqual(-1, Requests.Text(bare).IndexOf("X-Count"));
        using (WWW get = Finished(new WWW(WebNatives.RawEchoUrl("/g"), new byte[0], headers)))
        {
            Assert.IsTrue(Requests.Text(get).StartsWith("GET /g HTTP/1.1\r\n"), "an empty body is a GET");
            Assert.AreEqual(-1, Requests.Text(get).IndexOf("X-Count"), "without the headers");
        }
    }

    [Test]
    public void AMissingFormRaisesBeforeAnyRequest()
    {
        int before = WebNatives.CountRequests("/form");
        Assert.Throws<NullReferenceException>(() => new WWW(WebNatives.Url("/form"), (WWWPostForm)null));
        WebNatives.NextTurn();
        Assert.AreEqual(before, WebNatives.CountRequests("/form"));
    }

    [Test]
    public void AnUnfinishedRequestRefusesItsTextAndHeadersUntilDone()
    {
        using (WWW www = new WWW(WebNatives.Url("/drip/2000?chunks=4&delayMs=100")))
        {
            foreach (string member in new string[] { "bodyText", "dataText", "responseHeaders" })
            {
                OrvunException raised = Assert.Throws<OrvunException>(() => GC.KeepAlive(
                    member == "bodyText" ? www.bodyText : member == "dataText" ? (object)www.dataText : www.responseHeaders));
                Assert.Contains("WWW is not finished downloading yet", raised.Message);
                Assert.Contains(member, raised.Message);
            }
            Assert.AreEqual(0, www.bytes.Length, "bytes");
            Assert.AreEqual(0, www.size, "size");
            Requests.Finish(www);
            Assert.AreEqual(Encoding.UTF8.GetString(www.bytes), www.bodyText, "read once done");
            Assert.AreEqual("application/octet-stream", www.responseHeaders["CONTENT-TYPE"]);
        }
    }

    [Test]
    public void ResponseHeadersAreUpperCasedAndARepeatedOneKeepsItsLastValue()
    {
        using (WWW www = Finished(new WWW(WebNatives.Url("/cookies"))))
        {
            Dictionary<string, string> headers = www.responseHeaders;
            Assert.AreEqual("b", headers["SET-COOKIE"]);
            Assert.AreEqual("text/plain", headers["CONTENT-TYPE"]);
            Assert.AreEqual("7", headers["CONTENT-LENGTH"]);
            Assert.IsTrue(!headers.ContainsKey("Set-Cookie"), "no key in its own case");
            Assert.IsTrue(!ReferenceEquals(headers, www.responseHeaders), "a new table on every read");
        }
    }

    [Test]
    public void BodyTextFollowsTheCharsetOfTheContentType()
    {
        string[][] cases = {
            // path, what is logged
            new string[] { "/text/latin1", null },
            new string[] { "/text/unknown", "Unknown charset 'x-no-such-charset', decoding as UTF-8" },
            new string[] { "/text/untyped", null },
        };
        foreach (string[] row in cases)
        {
            using (WWW www = Finished(new WWW(WebNatives.Url(row[0]))))
            {
                Natives.BeginLogCapture();
                string text = www.bodyText;
                string[] logged = Natives.EndLogCapture();
                Assert.AreEqual("caf\u00e9", text, row[0]);
                Assert.AreEqual("caf\u00e9", www.dataText, row[0] + " dataText");
                Assert.AreEqual(row[1] == null ? 0 : 1, logged.Length, row[0] + " log lines");
                if (row[1] != null)
                    Assert.Contains(row[1], logged[0]);
            }
        }
        using (WWW latin1 = Finished(new WWW(WebNatives.Url("/text/latin1"))))
            Assert.AreEqual("iso-8859-1", latin1.PickTextEncoding().WebName);
    }

    [Test]
    public void HeaderLinesParseIntoATableWithTheStatusLineApart()
    {
        Dictionary<string, string> headers = WWW.ParseHeaderLines(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\nHTTP/1.1 100 Continue\rX:\r\nEmpty: \r\nA: b: c\r\nno separator\nx-lower: Mixed Case\n");
        Assert.AreEqual("HTTP/1.1 200 OK", headers["STATUS"]);
        Assert.AreEqual("text/plain", headers["CONTENT-TYPE"]);
        Assert.AreEqual("", headers["EMPTY"]);
        Assert.AreEqual("b: c", headers["A"]);
        Assert.AreEqual("Mixed Case", headers["X-LOWER"]);
        Assert.IsTrue(!headers.ContainsKey("X") && !headers.ContainsKey("X:"), "X: without a space is skipped");
        Assert.AreEqual(5, headers.Count);
        Dictionary<string, string> noStatus = WWW.ParseHeaderLines("Server: loopback\nHTTP/1.1 200 OK\n");
        Assert.AreEqual(1, noStatus.Count);
        Assert.AreEqual("loopback", noStatus["SERVER"]);
        Assert.AreEqual(0, WWW.ParseHeaderLines("").Count);
        ArgumentException missing = Assert.Throws<ArgumentException>(() => WWW.ParseHeaderLines(null));
        Assert.AreEqual("text", missing.ParamName);
    }

    [Test]
    public void UrlTextIsEscapedAndAnythingWithoutEscapesComesBackAsItIs()
    {
        string plain = "nothing-to.decode";
        Assert.IsTrue(ReferenceEquals(plain, WWW.DecodeUrlText(plain)), "the same object");
        Assert.AreEqual("a b", WWW.DecodeUrlText("a+b"));
        Assert.AreEqual("caf\u00e9 & co", WWW.DecodeUrlText("caf%c3%a9+%26+co"));
        Assert.AreEqual("caf\u00e9", WWW.DecodeUrlText("caf%e9", Encoding.GetEncoding("iso-8859-1")));
        Assert.AreEqual(null, WWW.DecodeUrlText(null));
        Assert.AreEqual("caf%c3%a9+%26+co", WWW.EncodeUrlText("caf\u00e9 & co"));
        Assert.AreEqual("caf%e9", WWW.EncodeUrlText("caf\u00e9", Encoding.GetEncoding("iso-8859-1")));
        Assert.AreEqual("", WWW.EncodeUrlText(""));
        Assert.AreEqual(null, WWW.EncodeUrlText(null));
        Assert.AreEqual(null, WWW.EncodeUrlText("x", null));
        Assert.AreEqual("?", WWW.AsciiEncoding.GetString(new byte[] { 0xE9 }));
        Assert.AreEqual("caf?", Encoding.ASCII.GetString(WWW.AsciiEncoding.GetBytes("caf\u00e9")));
    }

    [Test]
    public void AHeaderTableFlattensInItsOwnOrder()
    {
        Assert.AreEqual(null, WWW.FlattenHeaderTable(null));
        SortedList table = new SortedList();
        table["B"] = 2.5;
        table["A"] = "one";
        Assert.AreEqual("A|one|B|2.5", string.Join("|", WWW.FlattenHeaderTable(table)));
        Assert.AreEqual(0, WWW.FlattenHeaderTable(new Hashtable()).Length);
    }

    [Test]
    public void ADisposedRequestRaisesAndASecondDisposeIsHarmless()
    {
        WWW www = Finished(new WWW(WebNatives.Url("/echo")));
        www.Dispose();
        www.Dispose();
        NullReferenceException raised = Assert.Throws<NullReferenceException>(() => { bool done = www.isDone; });
        Assert.AreEqual("WWW class has already been disposed.", raised.Message);
        Assert.Throws<NullReferenceException>(() => { string text = www.bodyText; });
        Assert.Throws<NullReferenceException>(() => { Dictionary<string, string> headers = www.responseHeaders; });
    }

    [Test]
    public void TexturesAndClipsComeFromTheBody()
    {
        using (WWW png = Finished(new WWW(WebNatives.Url("/files/image.png"))))
        {
            Assert.AreEqual(4, png.texture.width);
            Texture2D fixedTexture = png.textureNonReadable;
            Assert.AreEqual(2, fixedTexture.height);
            Assert.IsTrue(png.texture != png.texture, "a new texture on every read");
        }
        using (WWW wav = Finished(new WWW(WebNatives.Url("/tone.wav"))))
        {
            foreach (AudioClip clip in new AudioClip[] { wav.audioClip, wav.GetAudioClip(false), wav.GetAudioClip(false, false) })
            {
                Assert.IsTrue(clip != null, "a clip");
                WebNatives.MixFrame();
                Assert.AreEqual(22050, clip.samples);
            }
        }
    }

    [Test]
    public void FetchTextureNowDoesNotWaitForTheImage()
    {
        Texture2D early = WWW.FetchTextureNow(WebNatives.Url("/files/image.png"));
        Assert.AreEqual(8, early.width, "the error image");
        Assert.AreEqual(8, early.height, "the error image");
    }
}

public static class WebFiles
{
    // A PNG signature and a few bytes more, with the bytes that tell a text transfer from a binary one.
    public static byte[] Png()
    {
        return new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x0D, 0x0A, 0xFF, 0x2D, 0x2D };
    }
}

// A behaviour whose coroutines wait for requests as the game's request layer does.
public class RequestWaiter : MonoBehaviour
{
    public int resumed;
    public string text;
    public string error;

    public IEnumerator Post(string url, WWWPostForm form)
    {
        WWW www = new WWW(url, form);
        yield return www;
        ++resumed;
        error = www.error;
        text = www.bodyText;
        www.Dispose();
    }

    public IEnumerator Wait(WWW www)
    {
        yield return www;
        ++resumed;
    }
}

public class WWWScriptCoroutineTests
{
    static RequestWaiter NewWaiter()
    {
        return (RequestWaiter)SceneNatives.AddScript(new GameObject("request waiter"), typeof(RequestWaiter));
    }

    static void RunUntil(Func<bool> condition)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!condition() && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
    }

    [Test]
    public void ACoroutinePostsAFormAndReadsTheReplyOnceDone()
    {
        RequestWaiter waiter = NewWaiter();
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("user", "a b");
        waiter.StartCoroutine(waiter.Post(WebNatives.Url("/form"), form));
        Assert.AreEqual(0, waiter.resumed, "not at once");
        RunUntil(() => waiter.resumed > 0);
        Assert.AreEqual(1, waiter.resumed);
        Assert.AreEqual(null, waiter.error);
        Assert.AreEqual("ok", waiter.text);
        Assert.AreEqual("user=a+b|application/x-www-form-urlencoded", WebNatives.LastRequest("/form", "Content-Type"));
    }

    [Test]
    public void ARequestDisposedWhileACoroutineWaitsStillEndsTheWait()
    {
        RequestWaiter waiter = NewWaiter();
        WWW www = new WWW(WebNatives.Url("/drip/4000?chunks=4&delayMs=100"));
        waiter.StartCoroutine(waiter.Wait(www));
        SceneNatives.RunFrame(0.02f, 0);
        www.Dispose();
        RunUntil(() => waiter.resumed > 0);
        Assert.AreEqual(1, waiter.resumed, "resumed once the download ended");
        Assert.Throws<NullReferenceException>(() => { bool done = www.isDone; });
    }

    [Test]
    public void ARequestDisposedBeforeItIsYieldedNeverResumesAndCanBeStopped()
    {
        RequestWaiter waiter = NewWaiter();
        WWW www = new WWW(WebNatives.Url("/echo"));
        www.Dispose();
        waiter.StartCoroutine("Wait", www);
        for (int i = 0; i < 10; ++i)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
        Assert.AreEqual(0, waiter.resumed);
        Natives.BeginLogCapture();
        waiter.StopCoroutine("Wait");
        SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(0, Natives.EndLogCapture().Length, "stopped quietly");
        Assert.AreEqual(0, waiter.resumed);
    }
}
}
