using System;
using System.Collections;
using OrvunEngine;

namespace TextureLoadGame
{
// Downloads an image from the loopback server into a DXT5 texture, prints the format it ended in
// on a line starting "loaded:", shows it through its GUI texture, takes a screenshot and quits.
// Headless frames take no time, so it gives up after half a minute of real time.
public class CompressedLoader : MonoBehaviour
{
    readonly System.Diagnostics.Stopwatch m_Running = System.Diagnostics.Stopwatch.StartNew();

    void Start()
    {
        StartCoroutine(Run());
    }

    void Update()
    {
        if (m_Running.Elapsed.TotalSeconds < 30)
            return;
        Debug.Log("loaded: timed out");
        Application.Quit();
    }

    IEnumerator Run()
    {
        WWW www = new WWW(Environment.GetEnvironmentVariable("ORVUN_WEB_SERVER") + "/files/alpha.png");
        yield return www;
        Texture2D texture = new Texture2D(4, 4, TextureFormat.DXT5, false);
        texture.filterMode = FilterMode.Point;
        www.LoadImageIntoTexture(texture);
        Debug.Log("loaded: " + (www.error ?? "no error") + " format " + (int)texture.format + " " + texture.width +
                  "x" + texture.height);
        www.Dispose();
        GetComponent<GUITexture>().texture = texture;
        yield return null;
        yield return null;
        Application.CaptureScreenshot("shot.png");
        yield return null;
        Application.Quit();
    }
}
}
