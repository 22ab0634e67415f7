using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;

namespace WebFormGame
{
// Posts forms to the loopback server as the game's request layer does: each request in a
// coroutine that yields it, reads its error, text and headers once resumed, and disposes of it.
// Prints what it read on lines starting "answer:", then quits. Headless frames take no time, so
// it gives up after half a minute of real time, not after a number of frames.
public class FormPoster : MonoBehaviour
{
    readonly System.Diagnostics.Stopwatch m_Running = System.Diagnostics.Stopwatch.StartNew();

    static readonly byte[] kPicture = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x0D, 0x0A, 0xFF, 0x2D, 0x2D };

    int m_Waited;

    static string Server { get { return Environment.GetEnvironmentVariable("ORVUN_WEB_SERVER"); } }

    static void Print(string text)
    {
        Debug.Log("answer: " + text);
    }

    static string Read(WWW www)
    {
        string reply;
        www.responseHeaders.TryGetValue("X-REPLY", out reply);
        return (www.error ?? "no error") + "|" + www.bodyText + "|" + reply;
    }

    void Start()
    {
        StartCoroutine(Run());
    }

    void Update()
    {
        if (m_Running.Elapsed.TotalSeconds < 30)
            return;
        Print("timed out");
        Application.Quit();
    }

    IEnumerator Run()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("user", "a b");
        form.AddTextField("id", 7);
        WWW post = new WWW(Server + "/submit", form);
        yield return post;
        Print("form " + Read(post));
        post.Dispose();

        WWWPostForm upload = new WWWPostForm();
        upload.AddTextField("caption", "caf\u00e9");
        upload.AddFileField("pic", kPicture);
        WWW sent = new WWW(Server + "/upload", upload);
        yield return sent;
        Print("upload " + Read(sent));
        sent.Dispose();

        // Disposed while another coroutine waits on it: the wait still ends.
        WWW slow = new WWW(Server + "/drip/3000?chunks=3&delayMs=50");
        StartCoroutine(Wait(slow));
        slow.Dispose();
        while (m_Waited == 0)
            yield return null;
        Print("waited " + m_Waited);

        // Never disposed: its finalizer releases it.
        new WWW(Server + "/echo");
        Application.Quit();
    }

    IEnumerator Wait(WWW www)
    {
        yield return www;
        ++m_Waited;
    }
}
}
